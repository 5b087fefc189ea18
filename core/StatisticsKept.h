#pragma once
#include "StatisticsSums.h"

#include <QHash>
#include <QVector>
#include <limits>
#include <optional>
#include <utility>

// The rows of a period's statistics, each table read once: per material and
// the items a figure may be split by, its sums; the category of each
// material, the parent of each source, and the sub-trees of the codes asked
// for.
struct KeptFlowRow {
    qlonglong mid = 0;           // or the category, summed per category
    qlonglong item[2] = {0, 0};  // receipts: source; issues: department, project; turnover: department
    NumCost sums[2];             // stock: opening, closing; the others: the figure
};

// Source ids are never this; a receipt without a source keeps it.
constexpr qlonglong kNoSource = std::numeric_limits<qlonglong>::min();

struct StatisticsKept {
    enum class Table { Stock, Receipts, Issues, Turnover };
    QHash<std::pair<int, qlonglong>, QVector<KeptFlowRow>> flows;       // (table, period): rows as read
    QHash<std::pair<int, qlonglong>, QVector<KeptFlowRow>> categories;  // the same summed per category and items
    std::optional<QHash<qlonglong, qlonglong>> categoryof;         // material -> category
    std::optional<QHash<qlonglong, qlonglong>> sourceparent;       // source -> parent
    QHash<QStringList, QVector<std::pair<int, qlonglong>>> closures;  // codes -> (place, category)
};
