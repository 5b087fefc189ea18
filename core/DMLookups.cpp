// System values and single-value lookups of the data module.
#include "DM.h"

#include "Base_C.h"
#include "DataProcess.h"
#include "OpenSql.h"
#include "frmconst.h"

// The query is closed before its SQL is replaced, so one shared query can serve each lookup in
// turn. Callers that pass tempqry lose the rows of any earlier lookup.
void TrmtDM::opentempqry(Query &query, const QString &sql) {
    query.Close();
    query.setSql(sql);
    query.Open();
}

int TrmtDM::getsystemvalue(const QString &strname) {
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    Topensql(q.get(), "select ivalue from systemset where name=" + VarToSqlText(strname)).Execute();
    // A missing name and a stored 0 both come back as 0, so a caller cannot tell them apart.
    return q->IsEmpty() ? 0 : int(q->FieldByName("ivalue").AsInteger());
}

// setsysemcrtdate reports this message when its update finds no row to change.
const QString TrmtDM::kStartDateClosed =
    QStringLiteral("第一期已经扎帐，系统启用初始日期不能再修改，没有保存。");

// An update that finds no row to change stores nothing: false, saying so.
bool TrmtDM::setsystemid(const QString &idname, int id) {
    const int rows = execsqlrows("update systemset set ivalue=" + VarToSqlText(id) + " where name=" + VarToSqlText(idname));
    if (rows == 0) lastError_ = QStringLiteral("帐套中没有系统参数“%1”，没有保存。").arg(idname);
    // On success lastError_ is left as it was, so it may still hold an earlier message.
    return rows > 0;
}

bool TrmtDM::setsysemcrtdate(const QDateTime &datetime) {
    // Only the row of period 1 carries the start date. When no row changes, the save is refused
    // with kStartDateClosed.
    const int rows = execsqlrows("update currentpid set crtdate=" + VarToSqlText(datetime) + " where periodid=1");
    if (rows == 0) lastError_ = kStartDateClosed;
    return rows > 0;
}

Decimal TrmtDM::getdefaultbalance() {
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    // Rows are ordered by fid, so when several currencies are marked as balance the one with the
    // lowest fid is used. When none are marked, a default Decimal is returned.
    Topensql(q.get(), "select tobalance from currencyset where isbalance=1 and visibled=1 order by fid").Execute();
    return q->IsEmpty() ? Decimal() : q->FieldByName("tobalance").AsDecimal();
}

Decimal TrmtDM::gettablevalue(const QString &tablename, const QString &Ffieldname, qlonglong Fid,
                              const QString &refieldname) {
    OpenindicatinnDB(accdbname);
    // Only the id is formatted, as a number. The table and column names go into the SQL text
    // unchanged.
    opentempqry(tempqry, "select " + refieldname + " from " + tablename + " where " + Ffieldname + "="
                             + QString::number(Fid));
    // The first column of the first row is read as a Decimal. An empty result gives a default
    // Decimal.
    return tempqry.IsEmpty() ? Decimal() : tempqry.Fields(0).AsDecimal();
}

Decimal TrmtDM::gettablevaluetwo(const QString &tablename, const QString &kfieldname1, const QString &kfieldname2,
                                 qlonglong kid1, qlonglong kid2, const QString &refieldname) {
    OpenindicatinnDB(accdbname);
    opentempqry(tempqry, "select " + refieldname + " from " + tablename + " where " + kfieldname1 + "="
                             + QString::number(kid1) + " and " + kfieldname2 + "=" + QString::number(kid2));
    return tempqry.IsEmpty() ? Decimal() : tempqry.Fields(0).AsDecimal();
}

qlonglong TrmtDM::getfieldvalue(const QString &tablename, const QString &Ffieldname) {
    OpenindicatinnDB(accdbname);
    // With no where clause, the first row the engine returns is used, and an empty table gives 0.
    opentempqry(tempqry, "select " + Ffieldname + " from " + tablename);
    return tempqry.IsEmpty() ? 0 : tempqry.Fields(0).AsInteger();
}

bool TrmtDM::getvaluebycode(const QString &tablename, const QString &JMvalue, const QString &IDfieldname,
                            const QString &strfieldname, qlonglong &fid, QString &strname) {
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    Topensql(q.get(), "select " + IDfieldname + "," + strfieldname + " from " + tablename + " where Fcode ="
                          + VarToSqlText(JMvalue))
        .Execute();
    // Exactly one row is required. No match or a duplicate code returns false and leaves fid and
    // strname untouched.
    if (q->RecordCount() != 1) return false;
    fid = q->FieldByName(IDfieldname).AsInteger();
    strname = q->FieldByName(strfieldname).AsString();
    return true;
}

bool TrmtDM::exitfieldvalue(const QString &tablename, const QString &kfieldname, qlonglong Kid) {
    // The value existsrow returns must equal 1 exactly; any other result is false.
    return existsrow(tablename, kfieldname, Kid) == 1;
}
