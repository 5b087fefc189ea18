// Period closing of the data module.
#include "DM.h"

#include "Base_C.h"
#include "ClosingDates.h"
#include "DataProcess.h"
#include "OpenSql.h"
#include "StoredDecimal.h"
#include "frmconst.h"

#include <QDebug>

namespace {
// Every closing empties the turnover issue lines but its carried ones: where
// the engine keeps deleted rows until a vacuum, their room is made usable
// again, so that the table and its reads do not grow with the closings. The
// closing is committed by then: a failure here leaves it closed and is logged.
void reclaimissuelines(Connection &con) {
    const QString sql = con.dialect().reclaimDeletedRows("cyldetaillist");
    if (sql.isEmpty()) return;
    try {
        (void)con.exec(sql);  // no rows to count; a failure is logged below
    } catch (const std::exception &e) {
        qWarning().noquote() << "the turnover issue lines were not vacuumed:" << e.what();
    }
}
}

bool TrmtDM::billbalance(const QDateTime &pbdate, const QDateTime &pedate, const QDateTime &newbdate) {
    lastError_.clear();
    try {
        OpenindicatinnDB(accdbname);
        {
            const auto gate = writergate(true);
            if (!runInTransaction([&] { return balanceperiod(pbdate, pedate, newbdate); })) return false;
        }
        reclaimissuelines(ADOCon);
        curpid = int(GetID("pid"));
        monthid = getsystemvalue("monthid");
        return true;
    } catch (...) {
        failed(std::current_exception());
        return false;
    }
}

// The turnover lines carried into the next period sum each department's lines
// of a material: every sum must be one the columns hold.
bool TrmtDM::carriesfit(qlonglong pid) {
    const QString qty = "round(sum(qty),4)", cost = "round(sum(coalesce(cost,0)),4)";
    // The bound as a number literal: a bound text would compare as a text on SQLite.
    const QString largest = StoredDecimal::kLargest.toString();
    const DataPacket wide = ADOCon.select("select mid," + qty + "," + cost + " from cyldetaillist where pid=?"
                                              " group by dptid,mid having abs(" + qty + ")>" + largest + " or abs("
                                              + cost + ")>" + largest,
                                          {pid}, 1);
    if (!wide.rowCount()) return true;
    const PacketRow &r = wide.rows[0];
    const qlonglong mid = r.values[0].toLongLong();
    return figuresfit({{u"结转数量", decimalof(r.values[1])}, {u"结转金额", decimalof(r.values[2])}}, mid);
}

DataPacket TrmtDM::getcurrentperiod() { return gettabledata("currentpid", "periodid", "1=1", 20); }

bool TrmtDM::balanceperiod(const QDateTime &pbdate, const QDateTime &pedate, const QDateTime &newbdate) {
    // 2. The period being closed, locked first so that a closing on another
    // workstation waits and then finds it closed, and postings, bill saves
    // and 系统参数 wait until it is closed; and the next one.
    holdperiod(true);
    // 1. The bill types, for the new pool, as stored once no save of them can come between.
    const DataPacket types = gettabledata("billtype", "fid", "fid>0", 20);
    QStringList codes;
    for (const PacketRow &row : types.rows) codes << row.values[types.fieldIndex("code")].toString();
    if (codes.isEmpty()) {
        lastError_ = "请先在“系统参数”->“票据编号分类设置”中设置票据类型！";
        return false;
    }
    const TransientQuery locked(newquery());
    Topensql(locked.get(), "select id from IDlist where IDname='pid'" + ADOCon.dialect().forUpdate()).Execute();
    const qlonglong old = locked->IsEmpty() ? 0 : locked->FieldByName("id").AsInteger();
    if (old != curpid) {
        // The program's copies follow the stored ones for the next try.
        curpid = int(old);
        monthid = getsystemvalue("monthid");
        lastError_ = "本期已在其他工作站扎帐！";
        return false;
    }
    // The period's start as stored, read under the period's lock: a closing
    // ends no earlier than the period began, and the next period starts after it.
    const DataPacket period = ADOCon.select("select crtdate from currentpid where periodid=?", {old});
    const QDateTime start = period.rowCount() && !isNullValue(period.rows[0].values[0])
        ? toFieldType(period.rows[0].values[0], FieldType::DateTime).toDateTime()
        : QDateTime();
    lastError_ = closingdaterefusal(start, pedate, newbdate);
    if (!lastError_.isEmpty()) return false;
    const qlonglong next = GetnewID("pid");
    if (next != old + 1) return false;
    const QString o = VarToSqlText(old), n = VarToSqlText(next);
    // 3. The one current-period row, and the bill month that restarts after 12.
    for (const QString &sql :
         {"update currentpid set periodid=" + n + ",crtdate=" + VarToSqlText(newbdate) + " where periodid=" + o,
          QString("update systemset set ivalue=case when ivalue>=12 then 1 else ivalue+1 end where name='monthid'")})
        if (execsqlrows(sql) != 1) {
            if (lastError_.isEmpty()) lastError_ = "当前期间或票据月份的记录不完整！";
            return false;
        }

    const QStringList steps = {
        // Period list.
        "insert into periodlist (pid,crtdate,enddate) values (" + o + "," + VarToSqlText(start.isValid() ? start : pbdate) + ","
            + VarToSqlText(pedate) + ")",
        // 4. Opening ledger rows of the new period, dated today.
        "insert into imexsrglist (mid,Pid,bdate,Comment,srgQty,srgcost) select mid," + n + ","
            + VarToSqlText(GetToday()) + "," + VarToSqlText("期末结转") + ",qty,cost from msrglist",
        // 5. Stock snapshot.
        "insert into premsrglist (pid,mid,qty,cost,preqty,precost) select " + QString::number(old)
            + ",mid,qty,cost,preqty,precost from msrglist",
        // 6. The closing stock becomes the opening stock; rows that already
        // hold it (stock that did not move) are left as they are.
        "update msrglist set preqty=qty,precost=cost where mid>0 and (preqty<>qty or precost<>cost"
        " or (preqty is null)<>(qty is null) or (precost is null)<>(cost is null))",
        // 7, 8. Turnover stock and department holdings snapshots.
        "insert into precyldb (pid,mid,qty,cost,srgqty,srgcost,eqty,ecost) select " + o
            + ",mid,qty,cost,srgqty,srgcost,eqty,ecost from cyldb",
        "insert into precyldptlist (pid,dptid,mid,qty,cost) select " + o + ",dptid,mid,qty,cost from cyldptlist",
        // 9. Turnover issue lines: snapshot, one carried line per department and material, the rest removed.
        "insert into precyldetaillist (pid,dptid,mid,crtdate,enddate,qty,cost,remark) select " + o
            + ",dptid,mid,crtdate," + VarToSqlText(pedate) + ",qty,cost,remark from cyldetaillist",
        "insert into cyldetaillist (pid,dptid,mid,crtdate,qty,cost,remark) select " + n + ",dptid,mid,"
            + VarToSqlText(newbdate) + ",round(sum(qty),4),round(sum(cost),4)," + VarToSqlText("上月结存")
            + " from cyldetaillist where pid=" + o + " group by dptid,mid",
        "delete from cyldetaillist where pid<>" + n,
        // 10. Copies of the working report item lists.
        "insert into predptlist (fid,pid,dptname) select fid," + o + ",dptname from predptlist where pid=0",
        "insert into prepjtlist (fid,pid,pjtname) select fid," + o + ",pjtname from prepjtlist where pid=0",
        "insert into prebreedlist (fid,pid,code,bparent,prtname) select fid," + o
            + ",code,bparent,prtname from prebreedlist where pid=0",
        "insert into precflist (fid,pid,code,bparent,prtname) select fid," + o
            + ",code,bparent,prtname from precflist where pid=0",
    };
    if (!carriesfit(old)) return false;
    for (const QString &sql : steps)
        if (!execsql(sql)) return false;

    // 11. A fresh bill-number pool.
    return deletebilltypelist() && createnewbilltypelist(codes);
}
