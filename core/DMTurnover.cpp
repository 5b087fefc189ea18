// Turnover-material records of the data module: the store and use split of
// each material, the holdings of departments and the issue lines in use.
#include "DM.h"

#include "DataProcess.h"
#include "DecimalSql.h"

bool TrmtDM::addnewcycledatabase(qlonglong materialid, Decimal totalqty, Decimal totalcost) {
    return execsql("insert into cyldb (mid,qty,cost,srgqty,srgcost,eqty,ecost) values (" + idtext(materialid) + ","
                   + decimaltext(totalqty) + "," + decimaltext(totalcost) + "," + decimaltext(totalqty) + ","
                   + decimaltext(totalcost) + ",0,0)");
}

bool TrmtDM::movecycledb(qlonglong materialid, Decimal storeqty, Decimal storecost, const QString &part,
                         Decimal partqty, Decimal partcost) {
    return execsql(" update cyldb set " + movedcolumn("srgqty", storeqty) + "," + movedcolumn("srgcost", storecost) + ","
                   + movedcolumn(part + "qty", partqty) + "," + movedcolumn(part + "cost", partcost)
                   + " where mid=" + idtext(materialid));
}

bool TrmtDM::imcycledatabase(qlonglong materialid, Decimal imqty, Decimal imcost) {
    return movecycledb(materialid, imqty, imcost, "", imqty, imcost);
}

bool TrmtDM::reverseimcycledb(qlonglong materialid, Decimal imqty, Decimal imcost) {
    return movecycledb(materialid, -imqty, -imcost, "", -imqty, -imcost);
}

bool TrmtDM::excycledatabase(qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledb(materialid, -exqty, -excost, "e", exqty, excost);
}

bool TrmtDM::reverseexcycledb(qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledb(materialid, exqty, excost, "e", -exqty, -excost);
}

bool TrmtDM::bcylmexcycledatabase(qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledb(materialid, -exqty, -excost, "", -exqty, -excost);
}

bool TrmtDM::bcylmreverseexcycledb(qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledb(materialid, exqty, excost, "", exqty, excost);
}

bool TrmtDM::addnewcycledptlist(qlonglong departmentid, qlonglong materialid, Decimal imqty, Decimal imcost) {
    return execsql("insert into  cyldptlist (dptid,mid,qty,cost) values (" + idtext(departmentid) + ","
                   + idtext(materialid) + "," + decimaltext(imqty) + "," + decimaltext(imcost) + ")");
}

bool TrmtDM::movecycledptlist(qlonglong departmentid, qlonglong materialid, Decimal qty, Decimal cost) {
    return execsql("update cyldptlist set " + movedcolumn("qty", qty) + "," + movedcolumn("cost", cost) + " where dptid="
                   + idtext(departmentid) + " and mid=" + idtext(materialid));
}

bool TrmtDM::excycledptlist(qlonglong departmentid, qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledptlist(departmentid, materialid, exqty, excost);
}

bool TrmtDM::reverseexcycledptlist(qlonglong departmentid, qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledptlist(departmentid, materialid, -exqty, -excost);
}

bool TrmtDM::exaddnewcycledetaillist(qlonglong pid, qlonglong exdetailid, qlonglong materialid, qlonglong dptid,
                                     const QDateTime &bdate, Decimal quantity, const QString &remark) {
    return execsql("insert into cyldetaillist (eid,mid,dptid,crtdate,qty,remark,pid) values (" + idtext(exdetailid) + ","
                   + idtext(materialid) + "," + idtext(dptid) + "," + VarToSqlText(bdate) + "," + decimaltext(quantity)
                   + "," + VarToSqlText(remark) + "," + VarToSqlText(pid) + ")");
}

bool TrmtDM::reverseexcycledetaillist(qlonglong exdetailid) {
    return execsql("DELETE FROM cyldetaillist where eid=" + idtext(exdetailid));
}
