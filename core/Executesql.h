#pragma once
#include <QString>
#include <exception>
#include <functional>

class Query;
class Texecsql;
using TexecsqlEvent = std::function<void(Texecsql *sender, Query *query)>;

// Runs one statement that returns no rows on a query; a failure is kept and
// raised to the caller as the silent abort.
class Texecsql {
public:
    Texecsql(Query *fadoq, const QString &tmpsql) : Fadoquery(fadoq), Fsql(tmpsql) {}
    virtual ~Texecsql() = default;
    void Execute();

    Query *Fadoquery;  // not owned
    QString Fsql;
    std::exception_ptr FexecsqlException;
    TexecsqlEvent FexecsqlEvent;
};
