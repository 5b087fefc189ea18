#include "BatchInsert.h"

#include "Connection.h"
#include "DbError.h"

BatchInsert::BatchInsert(Connection &con, const QString &table, const QStringList &columns)
    : con_(con), head_("insert into " + table + " (" + columns.join(',') + ") values "),
      row_("(" + QStringList(columns.size(), "?").join(',') + ")"), columns_(columns.size()) {
    full_ = statement(kBatchRows);
    values_.reserve(columns_ * kBatchRows);
}

QString BatchInsert::statement(int rows) const { return head_ + QStringList(rows, row_).join(','); }

void BatchInsert::add(const QVariantList &row) {
    if (row.size() != columns_) throw DbError("a batch row of " + QString::number(row.size()) + " values for "
                                              + QString::number(columns_) + " columns");
    values_ << row;
    if (values_.size() == columns_ * kBatchRows) flush();
}

void BatchInsert::flush() {
    const int rows = int(values_.size() / columns_);
    if (rows == 0) return;
    con_.exec(rows == kBatchRows ? full_ : statement(rows), values_);
    values_.clear();
}
