#pragma once
#include <QString>
#include <QStringList>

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
    // Appended to a select whose rows must not change until the transaction
    // ends, while other transactions may read them the same way.
    QString forShare() const;

    // Column types of table definitions that the engines spell differently.
    QString dateTimeType() const;
    // Text of at most size characters; ignoreCase: compared and matched by
    // LIKE without regard to (ASCII) case. The column's name is needed where
    // the engine keeps the size as a check of its own.
    QString textType(const QString &column, int size, bool ignoreCase) const;
    // A quoted text literal that compares with such a column of ignoreCase
    // text the way the column compares, also where the other side is no column.
    QString ignoreCaseText(const QString &literal) const;
    // The column whose length check an engine's refusal names, or "".
    static QString tooLongColumn(const QString &engineMessage);
    // An integer column numbered by the server that never gives an id twice,
    // not even the id of a deleted last row; primaryKey names its key
    // constraint, none when empty.
    QString identityColumn(const QString &primaryKey) const;
    // Statements that table definitions with these types need first.
    QStringList ddlPrerequisites() const;

    // Database names: a letter, then letters, digits or '_', at most 50, never "master".
    static bool isValidDatabaseName(const QString &name);
    // Identifiers built from data (letters, digits or '_', starting with a letter or '_').
    static bool isSafeIdentifier(const QString &name);

private:
    static QString lengthCheckPrefix();
    Engine engine_;
};
