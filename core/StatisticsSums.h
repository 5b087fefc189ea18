#pragma once
#include "Decimal.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <utility>

// A quantity and an amount.
struct NumCost {
    Decimal num;
    Decimal cost;
};

// The sums of one statistics read over many keys at once: per category code
// or material id, and per source, department or project where the read is
// split by one (item 0 where it is not). A key that has no row sums to zero.
// The ids of a range given by spread are kept in place (item 0), the others
// hashed.
class StatisticsSums {
public:
    NumCost at(const QString &code, qlonglong item = 0) const { return codes_.value({code, item}); }
    NumCost at(qlonglong id, qlonglong item = 0) const {
        const qlonglong k = id - first_;
        if (item == 0 && k >= 0 && k < dense_.size()) return dense_[k];
        return ids_.value({id, item});
    }
    void set(const QString &code, qlonglong item, const NumCost &sums) { codes_.insert({code, item}, sums); }
    // The sums of a material id and item, to be added to.
    NumCost &of(qlonglong id, qlonglong item) {
        const qlonglong k = id - first_;
        if (item == 0 && k >= 0 && k < dense_.size()) return dense_[k];
        return ids_[{id, item}];
    }
    // Keeps the ids from first to first + count - 1 in place; before any sum is added.
    void spread(qlonglong first, qsizetype count) {
        first_ = first;
        dense_.resize(count);
    }

private:
    QHash<std::pair<QString, qlonglong>, NumCost> codes_;
    QHash<std::pair<qlonglong, qlonglong>, NumCost> ids_;
    qlonglong first_ = 0;
    QVector<NumCost> dense_;
};
