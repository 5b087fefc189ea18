#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

// Rows inserted into one table many at a time: each statement carries up to
// a batch of rows, and the statement of a full batch is the same text every
// time, so the connection prepares it once and binds each batch to it. Errors
// throw DbError from the connection.
class BatchInsert {
public:
    BatchInsert(Connection &con, const QString &table, const QStringList &columns, int batchRows);
    // One row's values, in the order of the columns; a full batch is written.
    void add(const QVariantList &row);
    // Writes the rows held.
    void flush();

private:
    QString statement(int rows) const;

    Connection &con_;
    QString head_;
    QString row_;
    qsizetype columns_;
    int batchRows_;
    QVariantList values_;
    QString full_;
};
