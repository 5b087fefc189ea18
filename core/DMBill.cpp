// Reading, saving and deleting bills for the bill windows.
#include "DM.h"

#include "Base_C.h"
#include "DataProcess.h"
#include "DecimalSql.h"
#include "OldValues.h"
#include "OpenSql.h"
#include "SaveRules.h"
#include "frmconst.h"

namespace {
bool safe(const QString &name) { return Dialect::isSafeIdentifier(name); }
const int kBillPage = 20;
}

DataPacket TrmtDM::getbillrows(const QString &view, const QString &keyField, const QString &linkField, qlonglong id) {
    if (!safe(view) || !safe(keyField) || !safe(linkField)) return DataPacket();
    return gettabledata(view, keyField, linkField + "=" + VarToSqlText(id), kBillPage);
}

DataPacket TrmtDM::getemptybill(const QString &view, const QString &keyField) {
    if (!safe(view) || !safe(keyField)) return DataPacket();
    return gettabledata(view, keyField, "1=0", kBillPage);
}

DataPacket TrmtDM::getvisiblerows(const QString &table) {
    if (!safe(table)) return DataPacket();
    return gettabledata(table, "fid", "visibled=1", kBillPage);
}

TrmtDM::BillRow TrmtDM::getbillstate(const QString &table, qlonglong fid) {
    if (!safe(table)) return BillRow::Missing;
    OpenindicatinnDB(accdbname);
    const TransientQuery q(createadoquery(ADOCon));
    Topensql(q.get(), "select brecorded from " + table + " where fid=" + idtext(fid)).Execute();
    if (q->IsEmpty()) return BillRow::Missing;
    return q->FieldByName("brecorded").AsInteger() != 0 ? BillRow::Posted : BillRow::Unposted;
}

TrmtDM::StoredHead TrmtDM::lockbillhead(const QString &table, qlonglong fid, qlonglong period) {
    const TransientQuery q(createadoquery(ADOCon));
    Topensql(q.get(), "select brecorded,bcodeid,bcode,pid from " + table + " where fid=" + idtext(fid)
                          + ADOCon.dialect().forUpdate())
        .Execute();
    StoredHead head;
    if (q->IsEmpty()) return head;
    head.found = true;
    head.recorded = q->FieldByName("brecorded").AsInteger() != 0;
    // The pool is made again when a period closes: a slot of an earlier
    // period's bill is no longer in it, whatever this workstation last saw.
    head.current = q->FieldByName("pid").AsInteger() == period;
    head.bcodeid = q->FieldByName("bcodeid").AsInteger();
    head.bcode = q->FieldByName("bcode").AsString();
    return head;
}

namespace {
const PacketRow *insertedrow(const DataPacket &delta) {
    for (const PacketRow &r : delta.rows)
        if (r.status == RowStatus::Inserted) return &r;
    return nullptr;
}
}

// A new header belongs to the period its number was drawn in, which must
// still be the current one: a closing since then made the pool again.
bool TrmtDM::newbillcurrent(const DataPacket &mdelta, const PacketRow &inserted, qlonglong period) {
    const int field = mdelta.fieldIndex("pid");
    const qlonglong pid = field < 0 ? 0 : toFieldType(inserted.values[field], FieldType::Integer).toLongLong();
    if (pid == period) return true;
    lastError_ = QStringLiteral("本期已在别处扎帐，已重新读取本期；这张新票据的编号作废，请重新选择票据编号后再保存！");
    return false;
}

const QString TrmtDM::kBillTypeChanged =
    QStringLiteral("票据编号分类已在别处修改或删除，这个票据编号作废，请重新选择票据编号！");

std::optional<qlonglong> TrmtDM::billtypestart(const QString &column) {
    const bool issue = column.startsWith("ex", Qt::CaseInsensitive);
    if (!issue && !column.startsWith("im", Qt::CaseInsensitive)) return std::nullopt;
    const DataPacket p = ADOCon.select(QString("select ") + (issue ? "ebnum" : "ibnum")
                                           + " from billtype where lower(code)=?" + ADOCon.dialect().forShare(),
                                       {column.mid(2).trimmed().toLower()});
    if (!p.rowCount()) return std::nullopt;
    return toFieldType(p.rows[0].values[0], FieldType::Integer).toLongLong();
}

TrmtDM::BillWrite TrmtDM::writebill(const QString &mtable, const DataPacket &mdelta, const QString &dtable,
                                    const DataPacket &ddelta, qlonglong fid, qlonglong bcodeid, const QString &bcode) {
    const qlonglong period = heldstate().pid;
    const StoredHead head = lockbillhead(mtable, fid, period);
    if (head.found) {
        if (head.recorded) return BillWrite::Posted;
    } else if (const PacketRow *inserted = insertedrow(mdelta); !inserted) {
        return BillWrite::Missing;
    } else if (!newbillcurrent(mdelta, *inserted, period)) {
        return BillWrite::Stale;
    }
    int statements = 0;
    for (const auto &[delta, table] : {std::pair{&mdelta, &mtable}, std::pair{&ddelta, &dtable}})
        switch (writedelta(*delta, *table, "fid", &statements)) {
        case DeltaWrite::Done: break;
        case DeltaWrite::Changed: return BillWrite::Changed;
        case DeltaWrite::Failed: return BillWrite::Failed;
        }
    // The rows the stored bill names stay until it is committed; one deleted meanwhile refuses it.
    if (const QString gone = SaveRules::holdbill(*this, mtable, fid, SaveRules::BillRows::Both); !gone.isEmpty()) {
        lastError_ = gone;
        return BillWrite::Failed;
    }
    // The number the stored header names now, whatever the window last read:
    // a copy that differs was read before another workstation renumbered the
    // bill or changed its type's code.
    const StoredHead now = lockbillhead(mtable, fid, period);
    if (now.bcode.compare(bcode, Qt::CaseInsensitive) != 0 || now.bcodeid != bcodeid) {
        lastError_ = kChangedElsewhere;
        return BillWrite::Changed;
    }
    const bool renumbered = !head.found ? now.bcodeid != 0
                                        : head.bcode.compare(now.bcode, Qt::CaseInsensitive) != 0 || head.bcodeid != now.bcodeid;
    if (!renumbered) return BillWrite::Done;
    // A number drawn now is one of the current pool, whose slots the
    // bills of the current period hold: a bill of a closed period keeps its own.
    if (head.found && !head.current) {
        lastError_ = QStringLiteral("本期已扎帐，这张票据属于已扎帐的期间，不能换用本期的票据编号！已恢复原编号。");
        return BillWrite::Stale;
    }
    // A number of a type whose code changed since it was drawn is void.
    if (!now.bcode.isEmpty() && !billtypestart(now.bcode)) {
        lastError_ = kBillTypeChanged;
        return BillWrite::Stale;
    }
    // The stored header's slot goes back only now that the header names another.
    if (head.found && !ESCbillcodeid(head.bcodeid, head.bcode)) return BillWrite::Failed;
    return BillWrite::Done;
}

TrmtDM::BillWrite TrmtDM::savebill(const QString &mtable, const DataPacket &mdelta, const QString &dtable,
                                   const DataPacket &ddelta, qlonglong fid, qlonglong bcodeid, const QString &bcode) {
    if (mdelta.isNull() && ddelta.isNull()) return BillWrite::Done;
    if (!safe(mtable) || !safe(dtable)) return BillWrite::Failed;
    return billwrite([&] { return writebill(mtable, mdelta, dtable, ddelta, fid, bcodeid, bcode); });
}

namespace {
// The rows as read, each to be deleted only while it still holds what was read.
DataPacket asdeleted(DataPacket read) {
    for (PacketRow &r : read.rows) r.status = RowStatus::Deleted;
    return read;
}
}

TrmtDM::BillWrite TrmtDM::deletebill(const QString &mtable, const QString &dtable, const QString &linkField,
                                     qlonglong fid, const DataPacket &head, const DataPacket &lines) {
    if (!safe(mtable) || !safe(dtable) || !safe(linkField) || head.rowCount() != 1) return BillWrite::Failed;
    return billwrite([&] {
        const StoredHead stored = lockbillhead(mtable, fid, heldstate().pid);
        if (!stored.found) return BillWrite::Missing;
        if (stored.recorded) return BillWrite::Posted;
        int statements = 0;
        const auto gone = [&](const DataPacket &rows, const QString &table) {
            const DeltaWrite written = writedelta(asdeleted(rows), table, "fid", &statements);
            return written == DeltaWrite::Done ? BillWrite::Done
                 : written == DeltaWrite::Changed ? BillWrite::Changed : BillWrite::Failed;
        };
        if (const BillWrite w = gone(lines, dtable); w != BillWrite::Done) return w;
        // A line another workstation added since the read is not deleted with the rest.
        if (countrows("select count(*) from " + dtable + " where " + linkField + "=?", {fid}) != 0) {
            lastError_ = QStringLiteral("此票据已在别处修改！");
            return BillWrite::Changed;
        }
        if (const BillWrite w = gone(head, mtable); w != BillWrite::Done) return w;
        return !stored.current || ESCbillcodeid(stored.bcodeid, stored.bcode) ? BillWrite::Done : BillWrite::Failed;
    });
}

TrmtDM::BillWrite TrmtDM::billwrite(const std::function<BillWrite()> &worker) {
    BillWrite result = BillWrite::Failed;
    try {
        OpenindicatinnDB(accdbname);
        const bool committed = runInTransaction([&] {
            result = worker();
            return result == BillWrite::Done;
        });
        // A bill is written only when its commit succeeded.
        if (result == BillWrite::Done && !committed) result = writelost_ ? BillWrite::Lost : BillWrite::Failed;
    } catch (...) {
        failed(std::current_exception());
        return BillWrite::Failed;
    }
    return result;
}

TrmtDM::BillNumber TrmtDM::reservebillcode(const QString &code) {
    BillNumber drawn;
    try {
        OpenindicatinnDB(accdbname);
        const bool committed = runInTransaction([&] {
            const SetState state = heldstate();
            // The type as stored, held until the slot is taken: a change of
            // its code elsewhere carries the slot along, or comes first.
            const std::optional<qlonglong> start = billtypestart(code);
            if (!start) {
                drawn.refusal = kBillTypeChanged;
                return false;
            }
            drawn = {getbillcodeid(code), state.pid, state.month, *start, {}};
            if (drawn.slot == 0 && Addnewcodeidline(code)) drawn.slot = getbillcodeid(code);
            return drawn.slot != 0;
        });
        if (!committed) drawn.slot = 0;
    } catch (...) {
        failed(std::current_exception());
        drawn.slot = 0;
    }
    return drawn;
}

bool TrmtDM::releasebillcode(const QString &code, qlonglong slot, qlonglong pid) {
    if (code.isEmpty()) return true;
    if (!Dialect::isSafeIdentifier(code)) return false;
    try {
        OpenindicatinnDB(accdbname);
        return runInTransaction([&] {
            if (heldstate().pid != pid) return true;
            // Only a slot no stored bill of the period holds: a window gives
            // back what it drew, never a saved bill's number.
            const QString held = "select 1 from %1 where pid=? and lower(bcode)=? and bcodeid=?";
            const QVariantList params{pid, code.toLower(), slot};
            return execboundrows("update billtypelist set " + ADOCon.dialect().quoteIdent(code) + "=0 where fid=? and not exists ("
                                     + QString(held).arg("ibmaster") + ") and not exists (" + QString(held).arg("ebmaster") + ")",
                                 QVariantList{slot} + params + params)
                >= 0;
        });
    } catch (...) {
        failed(std::current_exception());
        return false;
    }
}
