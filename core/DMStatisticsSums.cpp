// Statistics read for many categories or materials at once: each table of
// the period read once, its rows summed per material here, then per
// category and over each code's sub-tree, whatever the size of the tree.
#include "DM.h"

#include "DataProcess.h"
#include "DbError.h"
#include "EAbort.h"
#include "NativeStatement.h"
#include "StatisticsKept.h"
#include "frmconst.h"

namespace {
QString num(qlonglong v) { return QString::number(v); }

using Table = StatisticsKept::Table;

// The table a figure is read from, and which of its sums it is.
std::pair<Table, int> tableof(TrmtDM::StatFlow flow) {
    switch (flow) {
    case TrmtDM::StatFlow::Opening: return {Table::Stock, 0};
    case TrmtDM::StatFlow::Closing: return {Table::Stock, 1};
    case TrmtDM::StatFlow::Receipts: return {Table::Receipts, 0};
    case TrmtDM::StatFlow::Issues: return {Table::Issues, 0};
    }
    throw DbError("unknown statistics figure");
}

// The rows of a table in a period: material, items, then quantity and amount
// pairs.
QString tablerows(Table table, qlonglong periodno) {
    const bool current = periodno == curpid;
    switch (table) {
    case Table::Stock:
        return current ? QString("select mid,preqty,precost,qty,cost from msrglist")
                       : "select mid,preqty,precost,qty,cost from premsrglist where pid=" + num(periodno);
    case Table::Receipts:
        return "select b.mid,a.cfid,b.qty,b.dprice from ibmaster a,ibdetail b where a.fid=b.iid and a.pid="
            + num(periodno) + " and a.brecorded=1";
    case Table::Issues:
        return "select b.mid,a.dptid,a.pjtid,b.qty,b.dprice from ebmaster a,ebdetail b where a.fid=b.eid and a.pid="
            + num(periodno) + " and a.brecorded=1";
    case Table::Turnover:
        return current ? QString("select mid,dptid,qty,cost from cyldptlist")
                       : "select mid,dptid,qty,cost from precyldptlist where pid=" + num(periodno);
    }
    throw DbError("unknown statistics table");
}

int itemcount(Table table) {
    switch (table) {
    case Table::Stock: return 0;
    case Table::Receipts:
    case Table::Turnover: return 1;
    case Table::Issues: return 2;
    }
    return 0;
}

// Where a row keeps the item a figure is split by; -1 when it is not split.
int itemplace(Table table, TrmtDM::StatBy by) {
    switch (by) {
    case TrmtDM::StatBy::None: return -1;
    case TrmtDM::StatBy::Source:
        if (table == Table::Receipts) return 0;
        break;
    case TrmtDM::StatBy::Department:
        if (table == Table::Issues) return 0;
        break;
    case TrmtDM::StatBy::Project:
        if (table == Table::Issues) return 1;
        break;
    }
    throw DbError("this statistics figure is not split that way");
}

void add(NumCost &to, const NumCost &sums) {
    to.num = to.num + sums.num;
    to.cost = to.cost + sums.cost;
}

// Sums a table's rows as they are read: per material (and department for
// turnover), and per category and items. A bill without a source keeps it
// apart: it counts in its material's and category's figures, never for a
// source. Missing departments and projects count as 0; a material without a
// category counts for none.
class TableSummer {
public:
    // Without categories, only the sums per material.
    TableSummer(Table table, const MaterialCategories *categoryof)
        : table_(table), items_(itemcount(table)), pairs_(table == Table::Stock ? 2 : 1), categoryof_(categoryof) {
        if (!categoryof) return;
        kept_.materials[0].spread(categoryof->first(), categoryof->count());
        if (table == Table::Stock) kept_.materials[1].spread(categoryof->first(), categoryof->count());
    }

    void add(const ResultRow &row) {
        const qlonglong mid = row.integer(0);
        qlonglong item[2] = {0, 0};
        for (int i = 0; i < items_; ++i)
            item[i] = table_ == Table::Receipts && row.isNull(1 + i) ? kNoSource : row.integer(1 + i);
        NumCost sums[2];
        for (int k = 0; k < pairs_; ++k) sums[k] = {row.decimal(1 + items_ + 2 * k), row.decimal(2 + items_ + 2 * k)};
        switch (table_) {
        case Table::Stock:
            ::add(kept_.materials[1].of(mid, 0), sums[1]);
            [[fallthrough]];
        case Table::Receipts:
        case Table::Issues: ::add(kept_.materials[0].of(mid, 0), sums[0]); break;
        case Table::Turnover:
            ::add(kept_.materials[0].of(mid, 0), sums[0]);
            ::add(kept_.materials[1].of(mid, item[0]), sums[0]);
            return;
        }
        qlonglong category = 0;
        if (!categoryof_->find(mid, category)) return;
        for (int split = 0; split <= items_; ++split) {
            const std::pair<qlonglong, qlonglong> key{category, split == 0 ? 0 : item[split - 1]};
            QVector<KeptCategoryRow> &rows = kept_.categories[split];
            const auto at = at_[split].constFind(key);
            if (at == at_[split].constEnd()) {
                at_[split].insert(key, rows.size());
                rows.push_back({key.first, key.second, {sums[0], sums[1]}});
                continue;
            }
            for (int k = 0; k < pairs_; ++k) ::add(rows[*at].sums[k], sums[k]);
        }
    }
    KeptTable take() { return std::move(kept_); }

private:
    Table table_;
    int items_, pairs_;
    const MaterialCategories *categoryof_;
    KeptTable kept_;
    QHash<std::pair<qlonglong, qlonglong>, qsizetype> at_[3];  // the place of each key's row in categories
};
}

// While a scope lives, the figures are computed from the rows it keeps.
TrmtDM::StatisticsScope::StatisticsScope(TrmtDM &dm) : dm_(dm) {
    if (dm_.keptstatistics_) return;
    dm_.keptstatistics_ = std::make_shared<StatisticsKept>();
    owner_ = true;
}

TrmtDM::StatisticsScope::~StatisticsScope() {
    if (owner_) dm_.keptstatistics_.reset();
}

// The rows kept by the scope, or read for this figure alone.
std::shared_ptr<StatisticsKept> TrmtDM::keptstatistics() {
    return keptstatistics_ ? keptstatistics_ : std::make_shared<StatisticsKept>();
}

const KeptTable &TrmtDM::kepttable(StatisticsKept &kept, int table, qlonglong periodno) {
    const std::pair<int, qlonglong> key{table, periodno};
    auto it = kept.tables.find(key);
    if (it == kept.tables.end()) {
        const Table read = Table(table);
        if (read != Table::Turnover && !kept.categoryof) {
            QVector<std::pair<qlonglong, qlonglong>> links;
            statisticsscan("select fid,bid from mtrlist",
                           [&](const ResultRow &row) { links.push_back({row.integer(0), row.integer(1)}); });
            kept.categoryof.emplace(links);
        }
        TableSummer sums(read, read == Table::Turnover ? nullptr : &*kept.categoryof);
        statisticsscan(tablerows(read, periodno), [&](const ResultRow &row) { sums.add(row); });
        it = kept.tables.insert(key, sums.take());
    }
    return *it;
}

const QHash<qlonglong, qlonglong> &TrmtDM::keptlinks(std::optional<QHash<qlonglong, qlonglong>> &links,
                                                     const QString &sql) {
    if (!links) {
        QHash<qlonglong, qlonglong> read;
        statisticsscan(sql, [&](const ResultRow &row) { read.insert(row.integer(0), row.integer(1)); });
        links = std::move(read);
    }
    return *links;
}

// A long read handed over row by row as the engine holds it.
void TrmtDM::statisticsscan(const QString &sql, const std::function<void(const ResultRow &)> &take) {
    try {
        OpenindicatinnDB(accdbname);
        ADOCon.scan(sql, take);
    } catch (const std::exception &e) {
        laststatisticserror_ = QString::fromStdString(e.what());
        throw EAbort();
    }
}

// Each code asked for is numbered by its place in the list; it is compared
// as the code column compares (without regard to ASCII case). UNION keeps
// each pair once, so a category reached twice counts once, and a damaged
// table whose links make a cycle still ends.
QString TrmtDM::categoryclosure(const QStringList &codes) const {
    QStringList rows;
    for (int n = 0; n < codes.size(); ++n)
        rows << QString("(%1,%2)").arg(n).arg(ADOCon.dialect().ignoreCaseText(VarToSqlText(codes[n])));
    return "with recursive want(n,code) as (values " + rows.join(",")
        + "), sub(n,fid) as (select w.n,b.fid from want w,breedlist b where b.code=w.code"
          " union select s.n,b.fid from sub s,breedlist b where b.pfid=s.fid) ";
}

DataPacket TrmtDM::statisticsrows(const QString &sql) {
    try {
        OpenindicatinnDB(accdbname);
        return ADOCon.select(sql);
    } catch (const std::exception &e) {
        laststatisticserror_ = QString::fromStdString(e.what());
        throw EAbort();
    }
}

// The figure is summed per material first (the table's rows read once), then
// per category, then over each code's sub-tree. By source, a bill counts for
// its source and for every source above it, as the bill query's source
// condition takes a source's whole sub-tree; a source missing from the tree
// counts for itself.
StatisticsSums TrmtDM::typesums(StatFlow flow, const QStringList &codes, qlonglong periodno, StatBy by) {
    if (codes.isEmpty()) return {};
    const auto [table, pair] = tableof(flow);
    const int item = itemplace(table, by);
    const std::shared_ptr<StatisticsKept> kept = keptstatistics();
    const QVector<KeptCategoryRow> &rows = kepttable(*kept, int(table), periodno).categories[item + 1];
    const QHash<qlonglong, qlonglong> *sourceparent =
        by == StatBy::Source ? &keptlinks(kept->sourceparent, "select fid,pfid from cflist") : nullptr;
    QHash<qlonglong, QHash<qlonglong, NumCost>> percategory;  // category -> item -> sums
    QHash<qlonglong, QVector<qlonglong>> above;               // source -> itself and the sources above it
    for (const KeptCategoryRow &r : rows) {
        QHash<qlonglong, NumCost> &items = percategory[r.category];
        if (!sourceparent) {
            add(items[r.item], r.sums[pair]);
            continue;
        }
        if (r.item == kNoSource) continue;
        auto chain = above.find(r.item);
        if (chain == above.end()) {
            QVector<qlonglong> ids{r.item};
            for (auto up = sourceparent->constFind(ids.last());
                 up != sourceparent->constEnd() && *up != 0 && !ids.contains(*up);
                 up = sourceparent->constFind(ids.last()))
                ids << *up;
            chain = above.insert(r.item, ids);
        }
        for (const qlonglong source : *chain) add(items[source], r.sums[pair]);
    }
    auto closure = kept->closures.find(codes);
    if (closure == kept->closures.end()) {
        QVector<std::pair<int, qlonglong>> pairs;
        for (const PacketRow &row : statisticsrows(categoryclosure(codes) + "select n,fid from sub").rows)
            pairs.push_back({row.values[0].toInt(), row.values[1].toLongLong()});
        closure = kept->closures.insert(codes, pairs);
    }
    QHash<std::pair<int, qlonglong>, NumCost> percode;
    for (const auto &[n, category] : *closure) {
        const auto items = percategory.constFind(category);
        if (items == percategory.constEnd()) continue;
        for (auto it = items->constBegin(); it != items->constEnd(); ++it) add(percode[{n, it.key()}], it.value());
    }
    StatisticsSums sums;
    for (auto it = percode.constBegin(); it != percode.constEnd(); ++it)
        sums.set(codes.at(it.key().first), it.key().second, it.value());
    return sums;
}

StatisticsSums TrmtDM::mtrsums(StatFlow flow, qlonglong periodno) {
    const auto [table, pair] = tableof(flow);
    const std::shared_ptr<StatisticsKept> kept = keptstatistics();
    return kepttable(*kept, int(table), periodno).materials[pair];
}

StatisticsSums TrmtDM::cylsums(qlonglong periodno, bool bydpt) {
    const std::shared_ptr<StatisticsKept> kept = keptstatistics();
    return kepttable(*kept, int(Table::Turnover), periodno).materials[bydpt ? 1 : 0];
}

void TrmtDM::getbreedmaterials(const QStringList &codes, const std::function<void(const ResultRow &)> &take) {
    if (codes.isEmpty()) return;
    statisticsscan(categoryclosure(codes)
                       + "select s.n,a.fid,a.mname,a.mtype,a.munit from sub s,mtrlist a where a.bid=s.fid",
                   take);
}
