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
    NumCost at(const QString &code, qlonglong item = 0) const { return codes_.value({code, item}); }
    NumCost at(qlonglong id, qlonglong item = 0) const { return ids_.value({id, item}); }
    void set(const QString &code, qlonglong item, const NumCost &sums) { codes_.insert({code, item}, sums); }
    // The sums of a material id and item, to be added to.
    NumCost &of(qlonglong id, qlonglong item) { return ids_[{id, item}]; }
    void reserve(qsizetype ids) { ids_.reserve(ids); }
    qsizetype size() const { return codes_.size() + ids_.size(); }

private:
    QHash<std::pair<QString, qlonglong>, NumCost> codes_;
    QHash<std::pair<qlonglong, qlonglong>, NumCost> ids_;
};
