// Reads of the statistics reports and the writing of their item lists.
#include "DM.h"

#include "DataProcess.h"
#include "DbError.h"
#include "frmconst.h"

namespace {
// requireItemTable accepts only these names, so getreportitems and savereportitems check a table
// against this list before its name goes into SQL.
const QStringList kItemTables = {"prebreedlist", "precflist", "predptlist", "prepjtlist"};

// Throws DbError for any name outside kItemTables.
void requireItemTable(const QString &table) {
    if (!kItemTables.contains(table)) throw DbError("not a report item list: " + table);
}
}

// Opens the database if needed before starting the read snapshot on the connection.
void TrmtDM::BeginReadTrans() {
    OpenindicatinnDB(accdbname);
    ADOCon.beginReadSnapshot();
}

// For the current period the rows with pid 0 are read; for any other period, the rows with that
// period's pid.
DataPacket TrmtDM::getreportitems(const QString &table, qlonglong periodno) {
    requireItemTable(table);
    // Period closing copies the working lists (pid 0) under the closed period's id.
    const QString condition = periodno == curpid ? QString("pid=0") : "pid=" + QString::number(periodno);
    return gettabledata(table, "id", condition, 20);
}

DataPacket TrmtDM::getperiodlist() { return gettabledata("periodlist", "fid", "1=1", 20); }

// Any table other than dptlist or pjtlist is refused with a DbError.
DataPacket TrmtDM::getreportchoices(const QString &table) {
    if (table != "dptlist" && table != "pjtlist") throw DbError("not a list of report choices: " + table);
    return gettabledata(table, "fid", "1=1", 20);
}

// The current period reads cyldb with no pid condition; an earlier period reads precyldb limited
// to its pid.
DataPacket TrmtDM::getcylmaterials(qlonglong periodno) {
    const bool current = periodno == curpid;
    return getsqldata(QString("select b.mname,b.mtype,b.munit,a.qty,a.cost,a.srgqty,a.srgcost,a.eqty,a.ecost,a.mid,b.fid "
                              "from %1 a,mtrlist b")
                          .arg(current ? "cyldb" : "precyldb"),
                      "a.mid", "mid", current ? QString("a.mid=b.fid") : "a.mid=b.fid and a.pid=" + QString::number(periodno),
                      20);
}

// A maxrows of 0 or less adds no limit to the statement.
DataPacket TrmtDM::getcylissues(qlonglong periodno, int maxrows) {
    const bool current = periodno == curpid;
    DataPacket lines = GetLargeData(
        QString("select c.dptname,b.mname,b.mtype,b.munit,a.crtdate,a.qty,a.enddate as edate,a.qty,a.remark,c.fid,a.mid "
                "from %1 a,mtrlist b,dptlist c where a.mid=b.fid and a.dptid=c.fid")
                .arg(current ? "cyldetaillist" : "precyldetaillist")
            + (current ? QString() : " and a.pid=" + QString::number(periodno)) + " order by c.fid,a.mid"
            // The server keeps only the first rows of its sort and sends no more.
            + (maxrows > 0 ? ADOCon.dialect().limit(maxrows) : QString()),
        maxrows);
    // Lines still in use end today.
    const int edate = lines.fieldIndex("edate");
    // Only the current period's lines are changed, and only when the edate column exists. The
    // column is retyped as DateTime and every row gets today at midnight.
    if (current && edate >= 0) {
        lines.fields[edate].type = FieldType::DateTime;
        for (PacketRow &row : lines.rows) row.values[edate] = QDateTime(GetToday(), QTime(0, 0));
    }
    return lines;
}

// Every table is checked before anything is written, so a wrong name throws before any change.
// When all deltas are null, nothing is opened and the result is true.
bool TrmtDM::savereportitems(const QVector<ItemListDelta> &lists) {
    bool changed = false;
    for (const ItemListDelta &list : lists) {
        requireItemTable(list.table);
        changed = changed || !list.delta.isNull();
    }
    if (!changed) return true;
    OpenindicatinnDB(accdbname);
    changedelsewhere_ = false;
    // All lists are written in one transaction. A failed writedelta ends the body with false, and
    // the later lists are not written.
    return runInTransaction([&] {
        int statements = 0;
        for (const ItemListDelta &list : lists)
            if (!done(writedelta(list.delta, list.table, "id", &statements))) return false;
        return true;
    });
}
