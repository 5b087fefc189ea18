/*
 * Keeps rows as one flat list of bound values and sends them as multi-row inserts; the full-batch
 * text is built once in the constructor and reused, while a short last batch gets its own text at
 * flush.
 */
#include "BatchInsert.h"

#include "Connection.h"
#include "DbError.h"

BatchInsert::BatchInsert(Connection &con, const QString &table, const QStringList &columns, int batchRows)
    : con_(con), head_("insert into " + table + " (" + columns.join(',') + ") values "),
      row_("(" + QStringList(columns.size(), "?").join(',') + ")"), columns_(columns.size()), batchRows_(batchRows) {
    full_ = statement(batchRows_);
    values_.reserve(columns_ * batchRows_);
}

QString BatchInsert::statement(int rows) const { return head_ + QStringList(rows, row_).join(','); }

void BatchInsert::add(const QVariantList &row) {
    if (row.size() != columns_) throw DbError("a batch row of " + QString::number(row.size()) + " values for "
                                              + QString::number(columns_) + " columns");
    values_ << row;
    // With 3 columns and batchRows 100, the 100th row brings the list to 300 values and writes it.
    if (values_.size() == columns_ * batchRows_) flush();
}

void BatchInsert::flush() {
    const int rows = int(values_.size() / columns_);
    if (rows == 0) return;
    // The connection's count of rows touched must equal the rows sent.
    if (con_.exec(rows == batchRows_ ? full_ : statement(rows), values_) != rows)
        throw DbError("the rows inserted are not the rows given", full_);
    values_.clear();
}
