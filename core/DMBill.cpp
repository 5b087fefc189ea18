// Reading, saving and deleting bills for the bill windows.
#include "DM.h"

#include "Base_C.h"
#include "DataProcess.h"
#include "DecimalSql.h"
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
    const TransientQuery q(createadoquery());
    Topensql(q.get(), "select brecorded from " + table + " where fid=" + idtext(fid)).Execute();
    if (q->IsEmpty()) return BillRow::Missing;
    return q->FieldByName("brecorded").AsInteger() != 0 ? BillRow::Posted : BillRow::Unposted;
}

bool TrmtDM::lockbillhead(const QString &table, qlonglong fid, bool &recorded, qlonglong &bcodeid, QString &bcode) {
    const TransientQuery q(createadoquery());
    Topensql(q.get(), "select brecorded,bcodeid,bcode,pid from " + table + " where fid=" + idtext(fid)
                          + ADOCon.dialect().forUpdate())
        .Execute();
    if (q->IsEmpty()) return false;
    recorded = q->FieldByName("brecorded").AsInteger() != 0;
    // The pool is made again when a period closes: a slot of an earlier
    // period's bill is no longer in it.
    const bool current = q->FieldByName("pid").AsInteger() == curpid;
    bcodeid = current ? q->FieldByName("bcodeid").AsInteger() : 0;
    bcode = current ? q->FieldByName("bcode").AsString() : QString();
    return true;
}

namespace {
bool insertsrow(const DataPacket &delta) {
    for (const PacketRow &r : delta.rows)
        if (r.status == RowStatus::Inserted) return true;
    return false;
}
}

TrmtDM::BillWrite TrmtDM::writebill(const QString &mtable, const DataPacket &mdelta, const QString &dtable,
                                    const DataPacket &ddelta, qlonglong fid, qlonglong bcodeid, const QString &bcode) {
    bool recorded = false;
    qlonglong heldid = 0;
    QString held;
    if (lockbillhead(mtable, fid, recorded, heldid, held)) {
        if (recorded) return BillWrite::Posted;
    } else if (!insertsrow(mdelta)) {
        return BillWrite::Missing;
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
    // The stored header's slot goes back only now that the header names another.
    const bool moved = !held.isEmpty() && (held.compare(bcode, Qt::CaseInsensitive) != 0 || heldid != bcodeid);
    if (moved && !ESCbillcodeid(heldid, held)) return BillWrite::Failed;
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
        bool recorded = false;
        qlonglong bcodeid = 0;
        QString bcode;
        if (!lockbillhead(mtable, fid, recorded, bcodeid, bcode)) return BillWrite::Missing;
        if (recorded) return BillWrite::Posted;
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
        return ESCbillcodeid(bcodeid, bcode) ? BillWrite::Done : BillWrite::Failed;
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

qlonglong TrmtDM::reservebillcode(const QString &code) {
    try {
        const qlonglong slot = getbillcodeid(code);
        if (slot != 0) return slot;
        return Addnewcodeidline(code) ? getbillcodeid(code) : 0;
    } catch (...) {
        return 0;
    }
}
