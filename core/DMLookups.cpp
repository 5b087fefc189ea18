// System values and single-value lookups of the data module.
#include "DM.h"

#include "Base_C.h"
#include "DataProcess.h"
#include "OpenSql.h"
#include "frmconst.h"

void TrmtDM::opentempqry(Query &query, const QString &sql) {
    query.Close();
    query.setSql(sql);
    query.Open();
}

int TrmtDM::getsystemvalue(const QString &strname) {
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    Topensql(q.get(), "select ivalue from systemset where name=" + VarToSqlText(strname)).Execute();
    return q->IsEmpty() ? 0 : int(q->FieldByName("ivalue").AsInteger());
}

bool TrmtDM::setsystemid(const QString &idname, int id) {
    return execsql("update systemset set ivalue=" + VarToSqlText(id) + " where name=" + VarToSqlText(idname));
}

bool TrmtDM::setsysemcrtdate(const QDateTime &datetime) {
    return execsql("update currentpid set crtdate=" + VarToSqlText(datetime) + " where periodid=1");
}

Decimal TrmtDM::getdefaultbalance() {
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    Topensql(q.get(), "select tobalance from currencyset where isbalance=1 and visibled=1 order by fid").Execute();
    return q->IsEmpty() ? Decimal() : q->FieldByName("tobalance").AsDecimal();
}

Decimal TrmtDM::gettablevalue(const QString &tablename, const QString &Ffieldname, qlonglong Fid,
                              const QString &refieldname) {
    OpenindicatinnDB(accdbname);
    opentempqry(tempqry, "select " + refieldname + " from " + tablename + " where " + Ffieldname + "="
                             + QString::number(Fid));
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
    if (q->RecordCount() != 1) return false;
    fid = q->FieldByName(IDfieldname).AsInteger();
    strname = q->FieldByName(strfieldname).AsString();
    return true;
}

bool TrmtDM::exitfieldvalue(const QString &tablename, const QString &kfieldname, qlonglong Kid) {
    return existsrow(tablename, kfieldname, Kid) == 1;
}
