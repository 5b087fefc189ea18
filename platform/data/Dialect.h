#pragma once
#include <QString>

enum class Engine { SQLite, PostgreSQL };

// What the two engines spell differently; everything else is written once.
class Dialect {
public:
    explicit Dialect(Engine engine) : engine_(engine) {}
    Engine engine() const { return engine_; }

    // A validated identifier in the engine's quotes.
    QString quoteIdent(const QString &name) const;
    // " LIMIT n" appended to a select.
    QString limit(int rows) const;
    // Appended to a select that reads rows it will write in the same transaction.
    QString forUpdate() const;

    // Database names: a letter, then letters, digits or '_', at most 50, never "master".
    static bool isValidDatabaseName(const QString &name);
    // Identifiers built from data (letters, digits or '_', starting with a letter or '_').
    static bool isSafeIdentifier(const QString &name);

private:
    Engine engine_;
};
