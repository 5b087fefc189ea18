/*
 * Ties a dataset to a connection: Open fills it from a select of at most MaxRecords rows, and
 * ExecSQL runs a statement and records how many rows it changed.
 */
#include "Query.h"

#include "Connection.h"
#include "DbError.h"

Query::Query(Connection *connection, QObject *parent) : ClientDataSet(parent), connection_(connection) {}

void Query::Open() {
    Close();
    if (!connection_) throw DbError("query without connection", sql_);
    setData(connection_->select(sql_, {}, MaxRecords > 0 ? MaxRecords : -1));
}

void Query::ExecSQL() {
    Close();
    if (!connection_) throw DbError("query without connection", sql_);
    rowsAffected_ = connection_->exec(sql_);
}
