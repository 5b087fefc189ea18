/*
 * Gathers, for one save, the rows to lock and the checks that may refuse it, then applies them.
 * ofchangelog reads a change log and, row by row, records locks and checks through deleting,
 * naming, movingmaterial, changingcategory and keepmanager, without touching the database.
 * lockandcheck then issues the locks in a fixed table order, each table's rows in fid order, and
 * runs the checks meant for before the writes; check(When::AfterWrites) runs the remaining ones.
 * holdnamed and holdbill share-lock the rows a bill names and refuse when one is gone. Checks keep
 * a reference to the data module, which must outlive the rules.
 */
#include "SaveRules.h"

#include "DM.h"
#include "DataPacket.h"
#include "AccountSetSchema.h"
#include "DbError.h"
#include "Dialect.h"
#include "References.h"
#include "frmconst.h"

#include <QSet>
#include <algorithm>
#include <map>

// The refusal texts the checks return; a check that returns an empty string lets the save go on.
const QString SaveRules::kMaterialInUse = QStringLiteral("该材料已有票据、库存或价格记录，不能删除！");
const QString SaveRules::kLastManager = QStringLiteral("不能删除最后一个帐套管理员！");
const QString SaveRules::kMovedInStock = QStringLiteral("该材料还有库存，不能移到计价方式不同的分类！");
const QString SaveRules::kMovedKindInStock = QStringLiteral("该材料还有库存或在用数，不能移到材料种类不同的分类！");
const QString SaveRules::kKindInStock = QStringLiteral("该分类的材料还有库存或在用数，不能改变材料种类！");
const QString SaveRules::kValuationPosted =
    QStringLiteral("该分类的材料本期有已记帐的票据，反记帐会按原来的计价方式退回库存，本期扎帐前不能改变计价方式！");
const QString SaveRules::kKindPosted =
    QStringLiteral("该分类的材料本期有已记帐的票据，反记帐会按原来的材料种类退回库存，本期扎帐前不能改变材料种类！");
const QString SaveRules::kMovedPosted =
    QStringLiteral("该材料本期有已记帐的票据，本期扎帐前不能移到计价方式或材料种类不同的分类！");
const QString SaveRules::kCategoryHoldsMaterials = QStringLiteral("该材料分类或其下级分类下还有材料，不能删除！");

namespace {
// Master tables in the order their rows are locked.
const QStringList kLockOrder{"dptlist", "pjtlist", "emylist", "cflist", "breedlist", "mtrlist", "userpw"};

// Table names are pasted into SQL, so a name that fails the dialect's identifier test throws
// DbError before any statement is built.
void requiresafe(const QString &table) {
    if (!Dialect::isSafeIdentifier(table)) throw DbError("not a table name: " + table);
}

qlonglong idof(const QVariant &value) { return toFieldType(value, FieldType::Integer).toLongLong(); }
}

// The name is lowercased first; any table not listed, mtrlist among them, gets the material name.
QString SaveRules::mastername(const QString &table) {
    const QString t = table.toLower();
    if (t == "dptlist") return QStringLiteral("领用单位");
    if (t == "pjtlist") return QStringLiteral("使用项目");
    if (t == "emylist") return QStringLiteral("往来人员");
    if (t == "cflist") return QStringLiteral("材料来源");
    if (t == "breedlist") return QStringLiteral("材料分类");
    if (t == "currencyset") return QStringLiteral("币种");
    if (t == "ibmaster" || t == "ibdetail") return QStringLiteral("入库单");
    if (t == "ebmaster" || t == "ebdetail") return QStringLiteral("出库单");
    if (t == "mrplist") return QStringLiteral("分批价格");
    return QStringLiteral("材料");
}

// For example, "cflist" ranks 3, and a table outside the list, such as currencyset, ranks 7, after
// every listed table.
int SaveRules::lockrank(const QString &table) {
    const int rank = int(kLockOrder.indexOf(table.toLower()));
    return rank < 0 ? int(kLockOrder.size()) : rank;
}

// One placeholder per fid, bound in the given order, with duplicates kept; an empty list records
// nothing.
void SaveRules::lockrows(const QString &table, const QVector<qlonglong> &fids) {
    if (fids.isEmpty()) return;
    QStringList marks;
    QVariantList params;
    for (const qlonglong fid : fids) {
        marks << "?";
        params << fid;
    }
    lockwhere(table, "fid in (" + marks.join(",") + ")", params);
}

// Only records the lock; no statement runs until lockandcheck.
void SaveRules::lockwhere(const QString &table, const QString &condition, const QVariantList &params) {
    requiresafe(table);
    locks_ << Lock{table.toLower(), condition, params};
}

void SaveRules::sharerows(const QString &table, const QVector<qlonglong> &fids) {
    if (fids.isEmpty()) return;
    lockrows(table, fids);
    // This relies on lockrows having appended exactly one lock, which holds because both return
    // early on an empty list.
    locks_.last().shared = true;
}

// Checks run in the order they were added.
void SaveRules::add(When when, Check check) { checks_ << Guard{when, std::move(check)}; }

void SaveRules::add(const QString &table, const QVector<qlonglong> &fids, Check check, When when) {
    lockrows(table, fids);
    add(when, std::move(check));
}

QString SaveRules::lockandcheck(TrmtDM &dm) const {
    const Dialect &d = dm.ADOCon.dialect();
    // Where a transaction that writes holds the whole database, it already
    // waited for every other writer when it began.
    if (!d.writeHoldsDatabase()) {
        // One statement a table and kind of lock (its own rows first), its
        // rows in fid order, the tables in lock order.
        std::map<int, std::map<QString, std::map<bool, QPair<QStringList, QVariantList>>>> tables;
        for (const Lock &l : locks_) {
            auto &[conditions, params] = tables[lockrank(l.table)][l.table][l.shared];
            conditions << "(" + l.condition + ")";
            params << l.params;
        }
        // Example: a breedlist fid lock and an mtrlist bid lock make two statements, breedlist
        // first; several conditions on one table are joined with "or", and their parameters follow
        // in the same order.
        for (const auto &[rank, bytable] : tables)
            for (const auto &[table, bykind] : bytable)
                for (const auto &[shared, where] : bykind)
                    dm.ADOCon.select("select fid from " + table + " where " + where.first.join(" or ")
                                         + " order by fid" + (shared ? d.forShare() : d.forUpdate()),
                                     where.second);
    }
    return check(When::BeforeWrites);
}

QString SaveRules::check(When when) const {
    // The first non-empty refusal wins, and later checks are not run.
    for (const Guard &g : checks_)
        if (g.when == when)
            if (QString refusal = g.check(); !refusal.isEmpty()) return refusal;
    return QString();
}

void SaveRules::deleting(TrmtDM &dm, const QString &table, qlonglong fid) {
    const QString t = table.toLower();
    // A table that nothing refers to needs no lock or check.
    if (accountSetSchema().referencesTo(t).isEmpty()) return;
    if (t == "mtrlist") {
        // A material uses materialinuse instead of deleterefusal.
        add(t, {fid}, [&dm, fid] { return dm.materialinuse(fid) ? kMaterialInUse : QString(); });
        return;
    }
    if (t == "breedlist" || t == "cflist") {
        // A coded tree's row goes with the rows under it (their codes begin
        // with its code); a category's materials are what bills name.
        const QString subtree = "code like (select code from " + t + " where fid=?) || '%'";
        lockwhere(t, subtree, {fid});
        if (t == "breedlist") lockwhere("mtrlist", "bid in (select fid from breedlist where " + subtree + ")", {fid});
    }
    add(t, {fid}, [&dm, t, fid] { return dm.deleterefusal(t, fid); });
}

void SaveRules::deletinguser(TrmtDM &dm, qlonglong fid) {
    add("userpw", {fid}, [&dm, fid] { return dm.deleterefusal("userpw", fid); });
    keepmanager(dm);
}

// Only one manager lock and one count check are added per rules, however many rows call this.
void SaveRules::keepmanager(TrmtDM &dm) {
    for (const Lock &l : locks_)
        if (l.table == "userpw" && l.condition == "isadmin=1") return;
    // Every manager row, so that two saves each removing one run one after the other.
    lockwhere("userpw", "isadmin=1");
    add(When::AfterWrites, [&dm] {
        const DataPacket p = dm.ADOCon.select("select count(*) from userpw where isadmin=1");
        // Runs after the writes so that it sees this save's own deletions and changes; no row, or
        // a count of 0, refuses.
        return p.rowCount() && idof(p.rows[0].values[0]) > 0 ? QString() : kLastManager;
    });
}

void SaveRules::naming(TrmtDM &dm, const QString &table, const QVector<QPair<QString, qlonglong>> &values) {
    for (const ReferenceDef &r : accountSetSchema().referencesFrom(table))
        for (const auto &[column, value] : values) {
            if (column.compare(r.column, Qt::CaseInsensitive) != 0) continue;
            // With Never, every value is checked, 0 included; with ZeroOrNull, any non-zero value,
            // negatives included; otherwise only positive values.
            const bool names = r.none == ReferenceDef::None::Never || (r.none == ReferenceDef::None::ZeroOrNull ? value != 0 : value > 0);
            if (!names) continue;
            // The parent row is share-locked until commit, so no other save can delete it after
            // the existence check; sharerows also runs r.parent through requiresafe.
            sharerows(r.parent, {value});
            add(When::BeforeWrites, [&dm, r, value] {
                return dm.ADOCon.select("select fid from " + r.parent + " where fid=?", {value}).rowCount()
                    ? QString()
                    : referenceMissingText(r);
            });
        }
}

QString SaveRules::holdings(const QString &mid) {
    // mid is pasted in as an SQL expression, e.g. "a.fid"; the result is true when any stock, lot
    // or in-use table holds a non-zero amount for it.
    return "(exists (select 1 from msrglist s where s.mid=" + mid + " and (s.qty<>0 or s.cost<>0))"
           " or exists (select 1 from mrplist l where l.mid=" + mid + " and (l.qty<>0 or l.dprice<>0))"
           " or exists (select 1 from cyldb c where c.mid=" + mid
        + " and (c.qty<>0 or c.cost<>0 or c.srgqty<>0 or c.srgcost<>0 or c.eqty<>0 or c.ecost<>0))"
          " or exists (select 1 from cyldptlist h where h.mid=" + mid + " and (h.qty<>0 or h.cost<>0))"
          " or exists (select 1 from cyldetaillist u where u.mid=" + mid + " and (u.qty<>0 or u.cost<>0)))";
}

QString SaveRules::postedinperiod(const QString &mid) {
    const QString period = "(select periodid from currentpid)";
    // The current period is taken from currentpid inside the SQL.
    return "(exists (select 1 from ibdetail d, ibmaster h where d.mid=" + mid
        + " and h.fid=d.iid and h.brecorded=1 and h.pid=" + period + ")"
          " or exists (select 1 from ebdetail d, ebmaster h where d.mid=" + mid
        + " and h.fid=d.eid and h.brecorded=1 and h.pid=" + period + "))";
}

void SaveRules::movingmaterial(TrmtDM &dm, qlonglong mid, qlonglong frombid, qlonglong tobid) {
    // frombid is only locked; the check reads the material's stored bid.
    lockrows("breedlist", {frombid, tobid});
    add("mtrlist", {mid}, [&dm, mid, tobid] {
        // The stored category, as the locked row holds it now.
        const DataPacket p = dm.ADOCon.select(
            "select case when " + holdings("a.fid") + " then (case when f.pricemodal<>t.pricemodal then 1 else 2 end)"
            " when " + postedinperiod("a.fid") + " then 3 else 0 end"
            " from mtrlist a, breedlist f, breedlist t"
            " where a.fid=? and f.fid=a.bid and t.fid=? and (f.pricemodal<>t.pricemodal or f.breedtype<>t.breedtype)",
            {mid, tobid});
        // No row comes back when the two categories share mode and kind, and that case gives 0,
        // which allows the move.
        switch (p.rowCount() ? toFieldType(p.rows[0].values[0], FieldType::Integer).toInt() : 0) {
        case 1: return kMovedInStock;
        case 2: return kMovedKindInStock;
        case 3: return kMovedPosted;
        default: return QString();
        }
    });
}

void SaveRules::changingcategory(TrmtDM &dm, qlonglong bid, bool valuation, bool kind) {
    // A change to neither mode nor kind needs no lock.
    if (!valuation && !kind) return;
    lockrows("breedlist", {bid});
    lockwhere("mtrlist", "bid=?", {bid});
    add(When::BeforeWrites, [&dm, bid, valuation] { return dm.categorychangerefusal(bid, valuation); });
}

SaveRules SaveRules::ofchangelog(TrmtDM &dm, const DataPacket &delta, const QString &table) {
    SaveRules rules;
    const QString t = table.toLower();
    const SchemaDef &schema = accountSetSchema();
    const bool users = t == "userpw", named = !schema.referencesTo(t).isEmpty();
    const QVector<ReferenceDef> naming = schema.referencesFrom(t);
    // A null log, or a table no rule concerns, gives empty rules.
    if (delta.isNull() || (!users && !named && naming.isEmpty())) return rules;
    const int key = delta.fieldIndex("fid"), bid = delta.fieldIndex("bid"), admin = delta.fieldIndex("isadmin");
    const int pricemodal = delta.fieldIndex("pricemodal"), breedtype = delta.fieldIndex("breedtype");
    if (key < 0 && (users || named)) return rules;
    // old holds the ModifiedOld row that the next ModifiedNew row pairs with; a new row without
    // one is skipped.
    const PacketRow *old = nullptr;
    for (const PacketRow &row : delta.rows) {
        // Uses the changed bits when they cover the field; otherwise a non-null value counts as
        // written.
        const auto changed = [&](int field) {
            return field >= 0 && (field < row.changed.size() ? row.changed.testBit(field)
                                                             : !isNullValue(row.values[field]));
        };
        // The reference columns the row writes, with their values.
        const auto written = [&] {
            QVector<QPair<QString, qlonglong>> values;
            // An inserted row writes every reference column present in the log; a modified row
            // writes only the changed ones.
            for (const ReferenceDef &r : naming)
                if (const int field = delta.fieldIndex(r.column);
                    field >= 0 && (row.status == RowStatus::Inserted || changed(field)))
                    values.append({r.column, idof(row.values[field])});
            return values;
        };
        switch (row.status) {
        case RowStatus::Deleted:
            if (users) rules.deletinguser(dm, idof(row.values[key]));
            else if (named) rules.deleting(dm, t, idof(row.values[key]));
            break;
        case RowStatus::ModifiedOld: old = &row; break;
        case RowStatus::ModifiedNew: {
            if (!old) break;
            rules.naming(dm, t, written());
            const auto differs = [&](int field) {
                // A field counts as different only when it was written and its id changed.
                return changed(field) && idof(old->values[field]) != idof(row.values[field]);
            };
            if (t == "mtrlist" && differs(bid))
                rules.movingmaterial(dm, idof(old->values[key]), idof(old->values[bid]), idof(row.values[bid]));
            if (t == "breedlist") rules.changingcategory(dm, idof(old->values[key]), differs(pricemodal), differs(breedtype));
            // A change to isadmin could remove the last manager, so the count check is added.
            if (users && changed(admin)) rules.keepmanager(dm);
            break;
        }
        case RowStatus::Inserted: rules.naming(dm, t, written()); break;
        case RowStatus::Unmodified: break;
        }
    }
    return rules;
}

QString SaveRules::gonerefusal(const QString &table) {
    // Example: for cflist the text names the material source a bill uses as deleted elsewhere.
    return QStringLiteral("票据所用的") + mastername(table) + QStringLiteral("已在别处删除！");
}

// One statement a table, its ids bound, so that it is prepared once on the
// connection for every bill.
QString SaveRules::holdnamed(TrmtDM &dm, QVector<Named> rows) {
    // The set drops duplicates, and a fid of 0 names nothing and is skipped.
    std::map<int, std::map<QString, QSet<qlonglong>>> tables;
    for (const Named &n : rows)
        if (n.fid != 0) {
            requiresafe(n.table);
            tables[lockrank(n.table)][n.table.toLower()].insert(n.fid);
        }
    const Dialect &d = dm.ADOCon.dialect();
    for (const auto &[rank, bytable] : tables)
        for (const auto &[table, fids] : bytable) {
            QList<qlonglong> ids = fids.values();
            std::sort(ids.begin(), ids.end());
            const QVariantList params(ids.begin(), ids.end());
            // One id uses "=?", more use a list, so an equal count gives the same statement text.
            const QString marks = ids.size() == 1 ? "=?" : " in (" + QStringList(ids.size(), "?").join(",") + ")";
            const DataPacket found =
                dm.ADOCon.select("select fid from " + table + " where fid" + marks + " order by fid" + d.forShare(), params);
            // Stops at the first table whose rows come back short.
            if (found.rowCount() != ids.size()) return gonerefusal(table);
        }
    return QString();
}

QString SaveRules::holdbill(TrmtDM &dm, const QString &mtable, qlonglong fid, BillRows which) {
    // Any table other than ibmaster is treated as an issue.
    const bool receipt = mtable.compare("ibmaster", Qt::CaseInsensitive) == 0;
    QVector<Named> named;
    const QStringList tables = receipt ? QStringList{"cflist", "emylist"} : QStringList{"dptlist", "pjtlist", "emylist"};
    // Column order matches the tables list: cfid with cflist and ckid with emylist; dptid, pjtid
    // and rcid with the issue tables.
    static const Statement receipthead("select cfid, ckid from ibmaster where fid=?");
    static const Statement issuehead("select dptid, pjtid, rcid from ebmaster where fid=?");
    const DataPacket head = dm.ADOCon.select(receipt ? receipthead : issuehead, {fid});
    // A header that is not found names nothing, so only the lines are checked.
    if (head.rowCount())
        for (int i = 0; i < tables.size(); ++i) named << Named{tables[i], idof(head.rows[0].values[i])};
    if (const QString gone = holdnamed(dm, named); !gone.isEmpty() || which == BillRows::Header) return gone;
    // The materials of the lines, all in one statement by the bill's id.
    const QString lines = receipt ? " from ibdetail where iid=? and mid<>0" : " from ebdetail where eid=? and mid<>0";
    const DataPacket wanted = dm.ADOCon.select("select count(distinct mid)" + lines, {fid});
    const DataPacket found = dm.ADOCon.select(
        "select fid from mtrlist where fid in (select mid" + lines + ") order by fid" + dm.ADOCon.dialect().forShare(), {fid});
    // The distinct non-zero materials of the lines must all be found and locked; any shortfall
    // refuses with the material name.
    return wanted.rowCount() && idof(wanted.rows[0].values[0]) == found.rowCount() ? QString() : gonerefusal("mtrlist");
}
