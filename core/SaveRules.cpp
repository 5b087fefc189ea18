#include "SaveRules.h"

#include "DM.h"
#include "DataPacket.h"
#include "DbError.h"
#include "Dialect.h"
#include "frmconst.h"

#include <QSet>
#include <algorithm>
#include <map>

const QString SaveRules::kMaterialInUse = QStringLiteral("该材料已有票据、库存或价格记录，不能删除！");
const QString SaveRules::kLastManager = QStringLiteral("不能删除最后一个帐套管理员！");
const QString SaveRules::kMovedInStock = QStringLiteral("该材料还有库存，不能移到计价方式不同的分类！");

namespace {
// Master tables in the order their rows are locked.
const QStringList kLockOrder{"dptlist", "pjtlist", "emylist", "cflist", "breedlist", "mtrlist", "userpw"};

void requiresafe(const QString &table) {
    if (!Dialect::isSafeIdentifier(table)) throw DbError("not a table name: " + table);
}

qlonglong idof(const QVariant &value) { return toFieldType(value, FieldType::Integer).toLongLong(); }
}

QString SaveRules::mastername(const QString &table) {
    const QString t = table.toLower();
    if (t == "dptlist") return QStringLiteral("领用单位");
    if (t == "pjtlist") return QStringLiteral("使用项目");
    if (t == "emylist") return QStringLiteral("往来人员");
    if (t == "cflist") return QStringLiteral("材料来源");
    if (t == "breedlist") return QStringLiteral("材料分类");
    return QStringLiteral("材料");
}

int SaveRules::lockrank(const QString &table) {
    const int rank = int(kLockOrder.indexOf(table.toLower()));
    return rank < 0 ? int(kLockOrder.size()) : rank;
}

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

void SaveRules::lockwhere(const QString &table, const QString &condition, const QVariantList &params) {
    requiresafe(table);
    locks_ << Lock{table.toLower(), condition, params};
}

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
        // One statement a table, its rows in fid order, the tables in lock order.
        std::map<int, std::map<QString, QPair<QStringList, QVariantList>>> tables;
        for (const Lock &l : locks_) {
            auto &[conditions, params] = tables[lockrank(l.table)][l.table];
            conditions << "(" + l.condition + ")";
            params << l.params;
        }
        for (const auto &[rank, bytable] : tables)
            for (const auto &[table, where] : bytable)
                dm.ADOCon.select("select fid from " + table + " where " + where.first.join(" or ") + " order by fid"
                                     + d.forUpdate(),
                                 where.second);
    }
    return check(When::BeforeWrites);
}

QString SaveRules::check(When when) const {
    for (const Guard &g : checks_)
        if (g.when == when)
            if (QString refusal = g.check(); !refusal.isEmpty()) return refusal;
    return QString();
}

void SaveRules::deleting(TrmtDM &dm, const QString &table, qlonglong fid) {
    const QString t = table.toLower();
    if (t == "mtrlist") {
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

void SaveRules::keepmanager(TrmtDM &dm) {
    for (const Lock &l : locks_)
        if (l.table == "userpw" && l.condition == "isadmin=1") return;
    // Every manager row, so that two saves each removing one run one after the other.
    lockwhere("userpw", "isadmin=1");
    add(When::AfterWrites, [&dm] {
        const DataPacket p = dm.ADOCon.select("select count(*) from userpw where isadmin=1");
        return p.rowCount() && idof(p.rows[0].values[0]) > 0 ? QString() : kLastManager;
    });
}

void SaveRules::movingmaterial(TrmtDM &dm, qlonglong mid, qlonglong frombid, qlonglong tobid) {
    lockrows("breedlist", {frombid, tobid});
    add("mtrlist", {mid}, [&dm, mid, tobid] {
        // The stored category, as the locked row holds it now.
        const DataPacket p = dm.ADOCon.select(
            "select count(*) from mtrlist a, breedlist f, breedlist t, msrglist s where a.fid=? and f.fid=a.bid"
            " and t.fid=? and f.pricemodal<>t.pricemodal and s.mid=a.fid and (s.qty<>0 or s.cost<>0)",
            {mid, tobid});
        return p.rowCount() && idof(p.rows[0].values[0]) > 0 ? kMovedInStock : QString();
    });
}

SaveRules SaveRules::ofchangelog(TrmtDM &dm, const DataPacket &delta, const QString &table) {
    SaveRules rules;
    const QString t = table.toLower();
    static const QStringList referred{"dptlist", "pjtlist", "emylist", "cflist", "breedlist", "mtrlist"};
    const bool users = t == "userpw";
    if (delta.isNull() || (!users && !referred.contains(t))) return rules;
    const int key = delta.fieldIndex("fid"), bid = delta.fieldIndex("bid"), admin = delta.fieldIndex("isadmin");
    if (key < 0) return rules;
    const PacketRow *old = nullptr;
    for (const PacketRow &row : delta.rows) {
        switch (row.status) {
        case RowStatus::Deleted:
            if (users) rules.deletinguser(dm, idof(row.values[key]));
            else rules.deleting(dm, t, idof(row.values[key]));
            break;
        case RowStatus::ModifiedOld: old = &row; break;
        case RowStatus::ModifiedNew: {
            const auto changed = [&](int field) {
                return field >= 0 && (field < row.changed.size() ? row.changed.testBit(field)
                                                                 : !isNullValue(row.values[field]));
            };
            if (!old) break;
            if (t == "mtrlist" && changed(bid) && idof(old->values[bid]) != idof(row.values[bid]))
                rules.movingmaterial(dm, idof(old->values[key]), idof(old->values[bid]), idof(row.values[bid]));
            if (users && changed(admin)) rules.keepmanager(dm);
            break;
        }
        case RowStatus::Inserted:
        case RowStatus::Unmodified: break;
        }
    }
    return rules;
}

QString SaveRules::gonerefusal(const QString &table) {
    return QStringLiteral("票据所用的") + mastername(table) + QStringLiteral("已在别处删除！");
}

// One statement a table, its ids bound, so that it is prepared once on the
// connection for every bill.
QString SaveRules::holdnamed(TrmtDM &dm, QVector<Named> rows) {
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
            const QString marks = ids.size() == 1 ? "=?" : " in (" + QStringList(ids.size(), "?").join(",") + ")";
            const DataPacket found =
                dm.ADOCon.select("select fid from " + table + " where fid" + marks + " order by fid" + d.forShare(), params);
            if (found.rowCount() != ids.size()) return gonerefusal(table);
        }
    return QString();
}

QString SaveRules::holdbill(TrmtDM &dm, const QString &mtable, qlonglong fid, BillRows which) {
    const bool receipt = mtable.compare("ibmaster", Qt::CaseInsensitive) == 0;
    QVector<Named> named;
    const QStringList tables = receipt ? QStringList{"cflist", "emylist"} : QStringList{"dptlist", "pjtlist", "emylist"};
    static const Statement receipthead("select cfid, ckid from ibmaster where fid=?");
    static const Statement issuehead("select dptid, pjtid, rcid from ebmaster where fid=?");
    const DataPacket head = dm.ADOCon.select(receipt ? receipthead : issuehead, {fid});
    if (head.rowCount())
        for (int i = 0; i < tables.size(); ++i) named << Named{tables[i], idof(head.rows[0].values[i])};
    if (const QString gone = holdnamed(dm, named); !gone.isEmpty() || which == BillRows::Header) return gone;
    // The materials of the lines, all in one statement by the bill's id.
    const QString lines = receipt ? " from ibdetail where iid=? and mid<>0" : " from ebdetail where eid=? and mid<>0";
    const DataPacket wanted = dm.ADOCon.select("select count(distinct mid)" + lines, {fid});
    const DataPacket found = dm.ADOCon.select(
        "select fid from mtrlist where fid in (select mid" + lines + ") order by fid" + dm.ADOCon.dialect().forShare(), {fid});
    return wanted.rowCount() && idof(wanted.rows[0].values[0]) == found.rowCount() ? QString() : gonerefusal("mtrlist");
}
