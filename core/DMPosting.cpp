// What posting and cancelling of receipt and issue bills share: the
// transaction, the period check, the once-only mark of the header and the
// locks that keep other instances off the bill's materials.
#include "DM.h"

#include "Base_C.h"
#include "DecimalSql.h"
#include "Messages.h"
#include "OpenSql.h"
#include "frmconst.h"

#include <set>

bool TrmtDM::billtransaction(const std::function<bool()> &worker) {
    lastError_.clear();
    try {
        OpenindicatinnDB(accdbname);
        return runInTransaction(worker);
    } catch (...) {
        failed(std::current_exception());
        return false;
    }
}

bool TrmtDM::runbilllines(const QString &table, bool post, qlonglong pid, qlonglong fid, ClientDataSet &detail,
                          const std::function<bool()> &line) {
    // Another workstation may have closed the period since this one read it:
    // the database's period decides, and the program's copy follows it.
    const qlonglong current = storedperiod();
    if (pid != current) {
        curpid = int(current);
        lastError_ = post ? "不允许审核非本期的票据！！！" : "不允许反审核结转过的票据！！！";
        notify(MsgKind::Plain, lastError_);
        return false;
    }
    if (detail.IsEmpty()) return false;
    // Only a header in the other state changes, so a bill that another
    // instance or a stale window has already moved is refused here.
    if (!setbillrecorded(table, "fid", post ? 1 : 0, fid)) return false;
    lockmaterials(detail);
    for (detail.First(); !detail.Eof(); detail.Next())
        if (!line()) return false;
    return setbillassessor(table, fid, post ? username : QString(""));
}

qlonglong TrmtDM::storedperiod() {
    const TransientQuery q(newquery());
    Topensql(q.get(), "select id from IDlist where IDname='pid'" + ADOCon.dialect().forShare()).Execute();
    return q->IsEmpty() ? 0 : q->FieldByName("id").AsInteger();
}

void TrmtDM::lockmaterials(ClientDataSet &detail) {
    // A transaction that holds the write lock of the whole database needs no row locks.
    if (ADOCon.dialect().writeHoldsDatabase()) return;
    const int field = detail.FieldByName("mid").Index();
    std::set<qlonglong> mids;
    for (int row = 0; row < detail.RecordCount(); ++row) mids.insert(detail.valueAt(row, field).toLongLong());
    QStringList ids;
    for (const qlonglong mid : mids) ids << idtext(mid);
    const TransientQuery q(newquery());
    Topensql(q.get(), "select fid from mtrlist where fid in (" + ids.join(",") + ") order by fid"
                          + ADOCon.dialect().forUpdate())
        .Execute();
}

bool TrmtDM::lotofmaterial(const QString &keyfield, qlonglong key, qlonglong mid) {
    return existsrowtwo("mrplist", keyfield, "mid", key, mid) == 1;
}

QVector<Decimal> TrmtDM::lotvalues(const QString &keyfield, qlonglong key) {
    return lockedvalues("mrplist", keyfield + "=" + idtext(key), {"qty", "rdprice", "dprice"});
}
