#pragma once
#include "Decimal.h"

#include <QHash>
#include <QString>
#include <utility>

// A quantity and an amount.
struct NumCost {
    Decimal num;
    Decimal cost;
};

// The sums of one statistics read over many keys at once: per category code
// or material id, and per source, department or project where the read is
// split by one (item 0 where it is not). A key that has no row sums to zero.
class StatisticsSums {
public:
    NumCost at(const QString &key, qlonglong item = 0) const { return sums_.value({key, item}); }
    NumCost at(qlonglong key, qlonglong item = 0) const { return at(QString::number(key), item); }
    void set(const QString &key, qlonglong item, const NumCost &sums) { sums_.insert({key, item}, sums); }
    qsizetype size() const { return sums_.size(); }

private:
    QHash<std::pair<QString, qlonglong>, NumCost> sums_;
};
