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

// A refusal or failure in the engine's or its driver's own words (which may
// quote SQL), as opposed to the program's own words for what it refuses.
class EngineError : public DbError {
public:
    using DbError::DbError;
};
