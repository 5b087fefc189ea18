// Statistics read for many categories or materials at once: each table of
// the period read once, its rows summed per material here, then per
// category and over each code's sub-tree, whatever the size of the tree.
#include "DM.h"

#include "DataProcess.h"
#include "DbError.h"
#include "EAbort.h"
#include "RowStream.h"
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

Decimal decimalof(const QVariant &v) {
    if (isNullValue(v)) return {};
    return toFieldType(v, FieldType::Decimal).value<Decimal>();
}

void add(NumCost &to, const NumCost &sums) {
    to.num = to.num + sums.num;
    to.cost = to.cost + sums.cost;
}

struct RowKey {
    qlonglong id, a, b;
    bool operator==(const RowKey &o) const { return id == o.id && a == o.a && b == o.b; }
};
size_t qHash(const RowKey &k, size_t seed = 0) { return qHashMulti(seed, k.id, k.a, k.b); }

// The table's rows as read, added to out. A bill without a source keeps it
// apart: it counts in its material's and category's figures, never for a
// source. Missing departments and projects count as 0.
void addflowrows(QVector<KeptFlowRow> &out, const DataPacket &rows, Table table) {
    const int items = itemcount(table);
    const int pairs = table == Table::Stock ? 2 : 1;
    for (const PacketRow &row : rows.rows) {
        KeptFlowRow &r = out.emplace_back();
        r.mid = row.values[0].toLongLong();
        for (int i = 0; i < items; ++i) {
            const QVariant &v = row.values[1 + i];
            r.item[i] = table == Table::Receipts && isNullValue(v) ? kNoSource : v.toLongLong();
        }
        for (int k = 0; k < pairs; ++k)
            r.sums[k] = {decimalof(row.values[1 + items + 2 * k]), decimalof(row.values[2 + items + 2 * k])};
    }
}

// The rows summed per category and items; a material without a category
// counts for none.
QVector<KeptFlowRow> categoryrows(const QVector<KeptFlowRow> &rows, const QHash<qlonglong, qlonglong> &categoryof) {
    QVector<KeptFlowRow> out;
    QHash<RowKey, qsizetype> at;
    for (const KeptFlowRow &r : rows) {
        const auto category = categoryof.constFind(r.mid);
        if (category == categoryof.constEnd()) continue;
        const RowKey key{*category, r.item[0], r.item[1]};
        const auto it = at.constFind(key);
        if (it == at.constEnd()) {
            at.insert(key, out.size());
            out.push_back(r);
            out.back().mid = *category;
            continue;
        }
        for (int k = 0; k < 2; ++k) add(out[*it].sums[k], r.sums[k]);
    }
    return out;
}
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

const QVector<KeptFlowRow> &TrmtDM::keptrows(StatisticsKept &kept, int table, qlonglong periodno) {
    const std::pair<int, qlonglong> key{table, periodno};
    auto it = kept.flows.find(key);
    if (it == kept.flows.end()) {
        QVector<KeptFlowRow> rows;
        statisticsparts(tablerows(Table(table), periodno),
                        [&](const DataPacket &part) { addflowrows(rows, part, Table(table)); });
        it = kept.flows.insert(key, rows);
    }
    return *it;
}

const QVector<KeptFlowRow> &TrmtDM::keptcategories(StatisticsKept &kept, int table, qlonglong periodno) {
    const std::pair<int, qlonglong> key{table, periodno};
    auto it = kept.categories.find(key);
    if (it == kept.categories.end()) {
        const QVector<KeptFlowRow> &rows = keptrows(kept, table, periodno);
        it = kept.categories.insert(key, categoryrows(rows, keptlinks(kept.categoryof, "select fid,bid from mtrlist")));
    }
    return *it;
}

const QHash<qlonglong, qlonglong> &TrmtDM::keptlinks(std::optional<QHash<qlonglong, qlonglong>> &links,
                                                     const QString &sql) {
    if (!links) {
        const DataPacket rows = statisticsrows(sql);
        links.emplace();
        links->reserve(rows.rowCount());
        for (const PacketRow &row : rows.rows) links->insert(row.values[0].toLongLong(), row.values[1].toLongLong());
    }
    return *links;
}

// A long read is taken a part at a time, so that its rows need not all be
// held as read.
void TrmtDM::statisticsparts(const QString &sql, const std::function<void(DataPacket &)> &take) {
    constexpr int part = 4096;
    try {
        OpenindicatinnDB(accdbname);
        RowStream rows(ADOCon, sql);
        for (DataPacket p = rows.take(part);; p = rows.take(part)) {
            take(p);
            if (p.rowCount() < part) break;
        }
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
    const QVector<KeptFlowRow> &rows = keptcategories(*kept, int(table), periodno);
    const QHash<qlonglong, qlonglong> *sourceparent =
        by == StatBy::Source ? &keptlinks(kept->sourceparent, "select fid,pfid from cflist") : nullptr;
    QHash<qlonglong, QHash<qlonglong, NumCost>> percategory;  // category -> item -> sums
    QHash<qlonglong, QVector<qlonglong>> above;               // source -> itself and the sources above it
    for (const KeptFlowRow &r : rows) {
        QHash<qlonglong, NumCost> &items = percategory[r.mid];
        if (!sourceparent) {
            add(items[item < 0 ? 0 : r.item[item]], r.sums[pair]);
            continue;
        }
        if (r.item[0] == kNoSource) continue;
        auto chain = above.find(r.item[0]);
        if (chain == above.end()) {
            QVector<qlonglong> ids{r.item[0]};
            for (auto up = sourceparent->constFind(ids.last());
                 up != sourceparent->constEnd() && *up != 0 && !ids.contains(*up);
                 up = sourceparent->constFind(ids.last()))
                ids << *up;
            chain = above.insert(r.item[0], ids);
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

namespace {
// Sums per material, or per material and the item at place item.
StatisticsSums permaterial(const QVector<KeptFlowRow> &rows, int pair, int item) {
    StatisticsSums sums;
    sums.reserve(rows.size());
    for (const KeptFlowRow &r : rows) add(sums.of(r.mid, item < 0 ? 0 : r.item[item]), r.sums[pair]);
    return sums;
}
}

StatisticsSums TrmtDM::mtrsums(StatFlow flow, qlonglong periodno) {
    const auto [table, pair] = tableof(flow);
    const std::shared_ptr<StatisticsKept> kept = keptstatistics();
    return permaterial(keptrows(*kept, int(table), periodno), pair, -1);
}

StatisticsSums TrmtDM::cylsums(qlonglong periodno, bool bydpt) {
    const std::shared_ptr<StatisticsKept> kept = keptstatistics();
    return permaterial(keptrows(*kept, int(Table::Turnover), periodno), 0, bydpt ? 0 : -1);
}

DataPacket TrmtDM::getbreedmaterials(const QStringList &codes) {
    DataPacket rows;
    getbreedmaterials(codes, [&](const DataPacket &part) {
        if (rows.fields.isEmpty()) rows.fields = part.fields;
        rows.rows += part.rows;
    });
    return rows;
}

void TrmtDM::getbreedmaterials(const QStringList &codes, const std::function<void(const DataPacket &)> &take) {
    if (codes.isEmpty()) return;
    statisticsparts(categoryclosure(codes)
                        + "select s.n as code,a.fid,a.mname,a.mtype,a.munit from sub s,mtrlist a "
                          "where a.bid=s.fid order by a.fid",
                    [&](DataPacket &part) {
                        if (!part.fields.isEmpty()) part.fields[0].type = FieldType::Text;
                        for (PacketRow &row : part.rows) row.values[0] = codes.at(row.values[0].toLongLong());
                        take(part);
                    });
}
