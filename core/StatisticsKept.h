#pragma once
#include "StatisticsSums.h"

#include <QHash>
#include <QVector>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

// The sums of a table's rows of a category, or of a category and one of the
// items a figure may be split by.
struct KeptCategoryRow {
    qlonglong category = 0;
    qlonglong item = 0;  // receipts: source; issues: department or project
    NumCost sums[2];     // stock: opening, closing; the others: the figure
};

// Source ids are never this; a receipt without a source keeps it.
constexpr qlonglong kNoSource = std::numeric_limits<qlonglong>::min();

// The category of each material: in place by id where the ids lie close
// together, as the id counter gives them, else hashed.
class MaterialCategories {
public:
    explicit MaterialCategories(const QVector<std::pair<qlonglong, qlonglong>> &links) {  // (material, category)
        if (links.isEmpty()) return;
        const auto [low, high] = std::minmax_element(links.cbegin(), links.cend());
        const qlonglong first = low->first, span = high->first - first + 1;
        if (span > 0 && span <= 2 * links.size() + 4096) {
            first_ = first;
            dense_.fill(kNone, span);
            for (const auto &[mid, bid] : links) dense_[mid - first] = bid;
            return;
        }
        hashed_.reserve(links.size());
        for (const auto &[mid, bid] : links) hashed_.insert(mid, bid);
    }
    // The category of a material, false when it has none.
    bool find(qlonglong mid, qlonglong &category) const {
        const qlonglong k = mid - first_;
        if (k >= 0 && k < dense_.size()) category = dense_[k];
        else if (const auto it = hashed_.constFind(mid); it != hashed_.constEnd()) category = *it;
        else return false;
        return category != kNone;
    }
    // The ids kept in place: count of them from first.
    qlonglong first() const { return first_; }
    qsizetype count() const { return dense_.size(); }

private:
    static constexpr qlonglong kNone = std::numeric_limits<qlonglong>::min();
    qlonglong first_ = 0;
    QVector<qlonglong> dense_;
    QHash<qlonglong, qlonglong> hashed_;
};

// A table of a period, summed as it was read.
struct KeptTable {
    // Per material: stock opening and closing; turnover per material, and per
    // material and department; the bills per material in [0].
    StatisticsSums materials[2];
    // [0] per category; [1 + i] per category and the row's item i (receipts:
    // source; issues: department, project). None for turnover.
    QVector<KeptCategoryRow> categories[3];
};

// The sums of a period's statistics, each table read once; the category of
// each material, the parent of each source, and the sub-trees of the codes
// asked for.
struct StatisticsKept {
    enum class Table { Stock, Receipts, Issues, Turnover };
    QHash<std::pair<int, qlonglong>, KeptTable> tables;            // (table, period)
    std::optional<MaterialCategories> categoryof;
    std::optional<QHash<qlonglong, qlonglong>> sourceparent;       // source -> parent
    QHash<QStringList, QVector<std::pair<int, qlonglong>>> closures;  // codes -> (place, category)
};
