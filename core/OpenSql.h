#pragma once
#include <QString>
#include <exception>
#include <functional>

class Query;
class Topensql;
using TopensqlEvent = std::function<void(Topensql *sender, Query *query)>;

// Opens one statement on a query, which then holds the rows; a failure is kept
// and raised to the caller as the silent abort.
class Topensql {
public:
    Topensql(Query *Fadoq, const QString &tmpSql) : Fadoquery(Fadoq), Fsql(tmpSql) {}
    virtual ~Topensql() = default;
    void Execute();

    Query *Fadoquery;  // not owned
    QString Fsql;
    std::exception_ptr FopensqlException;
    TopensqlEvent FopensqlEvent;
};
