#pragma once
#include <QString>
#include <stdexcept>

// A failed database operation: the engine's message and the statement.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &statement = {})
        : std::runtime_error((statement.isEmpty() ? message : message + "\n" + statement).toStdString()),
          message_(message), statement_(statement) {}
    const QString &message() const { return message_; }
    const QString &statement() const { return statement_; }

private:
    QString message_;
    QString statement_;
};

// A write whose reply was lost with the connection: the server may have
// stored it or not, so it is never run again blindly.
class LostWrite : public DbError {
public:
    using DbError::DbError;
};

// Runs work; a DbError out of it passes on with the engine's message alone,
// for a box that tells a clerk what failed without the statement.
template <typename Work>
void withoutStatement(Work work) {
    try {
        work();
    } catch (const DbError &e) {
        if (e.statement().isEmpty()) throw;
        throw DbError(e.message());
    }
}
