// Reading, saving and deleting bills for the bill windows.
#include "DM.h"

#include "Base_C.h"
#include "DataProcess.h"
#include "DecimalSql.h"
#include "OpenSql.h"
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
    // The stored header's slot goes back only now that the header names another.
    const bool moved = !held.isEmpty() && (held.compare(bcode, Qt::CaseInsensitive) != 0 || heldid != bcodeid);
    if (moved && !ESCbillcodeid(heldid, held)) return BillWrite::Failed;
    return BillWrite::Done;
}

TrmtDM::BillWrite TrmtDM::savebill(const QString &mtable, const DataPacket &mdelta, const QString &dtable,
                                   const DataPacket &ddelta, qlonglong fid, qlonglong bcodeid, const QString &bcode) {
    if (mdelta.isNull() && ddelta.isNull()) return BillWrite::Done;
    if (!safe(mtable) || !safe(dtable)) return BillWrite::Failed;
    BillWrite result = BillWrite::Failed;
    try {
        OpenindicatinnDB(accdbname);
        runInTransaction([&] {
            result = writebill(mtable, mdelta, dtable, ddelta, fid, bcodeid, bcode);
            return result == BillWrite::Done;
        });
    } catch (...) {
        return BillWrite::Failed;
    }
    return result;
}

TrmtDM::BillWrite TrmtDM::deletebill(const QString &mtable, const QString &dtable, const QString &linkField,
                                     qlonglong fid) {
    if (!safe(mtable) || !safe(dtable) || !safe(linkField)) return BillWrite::Failed;
    BillWrite result = BillWrite::Failed;
    try {
        OpenindicatinnDB(accdbname);
        runInTransaction([&] {
            bool recorded = false;
            qlonglong bcodeid = 0;
            QString bcode;
            if (!lockbillhead(mtable, fid, recorded, bcodeid, bcode)) {
                result = BillWrite::Missing;
                return false;
            }
            if (recorded) {
                result = BillWrite::Posted;
                return false;
            }
            const bool done = ESCbillcodeid(bcodeid, bcode)
                && execboundrows("delete from " + dtable + " where " + linkField + "=?", {fid}) >= 0
                && execboundrows("delete from " + mtable + " where fid=?", {fid}) == 1;
            result = done ? BillWrite::Done : BillWrite::Failed;
            return done;
        });
    } catch (...) {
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
