#pragma once
#include "ClientDataSet.h"

class Connection;

// A statement on a connection: executed, or opened into its result rows,
// which it then holds as a dataset.
class Query : public ClientDataSet {
    Q_OBJECT
public:
    explicit Query(Connection *connection = nullptr, QObject *parent = nullptr);

    Connection *connection() const { return connection_; }
    void setConnection(Connection *connection) { connection_ = connection; }
    const QString &sql() const { return sql_; }
    void setSql(const QString &sql) { sql_ = sql; }
    // At most this many rows are read by Open; 0 reads all.
    int MaxRecords = 0;

    void Open();     // throws DbError
    void ExecSQL();  // throws DbError
    int RowsAffected() const { return rowsAffected_; }

private:
    Connection *connection_;
    QString sql_;
    int rowsAffected_ = 0;
};
