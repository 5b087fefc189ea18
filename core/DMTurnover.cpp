// Turnover-material records of the data module: the store and use split of
// each material, the holdings of departments and the issue lines in use.
#include "DM.h"

#include "DataProcess.h"
#include "DecimalSql.h"

bool TrmtDM::addnewcycledatabase(qlonglong materialid, Decimal totalqty, Decimal totalcost) {
    static const Statement sql("insert into cyldb (mid,qty,cost,srgqty,srgcost,eqty,ecost) values (?,?,?,?,?,0,0)");
    return execbound(sql, {materialid, bound(totalqty), bound(totalcost), bound(totalqty), bound(totalcost)});
}

int TrmtDM::movecycledbrows(qlonglong materialid, Decimal storeqty, Decimal storecost, const QString &part,
                            Decimal partqty, Decimal partcost) {
    const auto text = [](const QString &part) {
        return "update cyldb set " + movedcolumn("srgqty") + "," + movedcolumn("srgcost") + ","
            + movedcolumn(part + "qty") + "," + movedcolumn(part + "cost") + " where mid=?";
    };
    static const Statement total(text("")), used(text("e"));
    const QVariantList values{bound(storeqty), bound(storecost), bound(partqty), bound(partcost), materialid};
    const int rows = part.isEmpty() || part == "e" ? execboundrows(part.isEmpty() ? total : used, values)
                                                   : execboundrows(text(part), values);
    if (rows <= 0) return rows;
    // The moves are relative: what the row holds now must be what the columns
    // hold, or the posting rolls back.
    const QVector<Decimal> held = lockedvalues("cyldb", "mid=" + idtext(materialid),
                                               {"srgqty", "srgcost", part + "qty", part + "cost"});
    const QString kind = part.isEmpty() ? QStringLiteral("周转材料总") : QStringLiteral("周转材料在用");
    return figuresfit({{"周转材料在库数量", held[0]}, {"周转材料在库金额", held[1]}, {kind + "数量", held[2]},
                       {kind + "金额", held[3]}},
                      materialid)
        ? rows
        : -1;
}

int TrmtDM::imcycledatabase(qlonglong materialid, Decimal imqty, Decimal imcost) {
    return movecycledbrows(materialid, imqty, imcost, "", imqty, imcost);
}

bool TrmtDM::reverseimcycledb(qlonglong materialid, Decimal imqty, Decimal imcost) {
    return movecycledbrows(materialid, -imqty, -imcost, "", -imqty, -imcost) >= 0;
}

bool TrmtDM::excycledatabase(qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledbrows(materialid, -exqty, -excost, "e", exqty, excost) >= 0;
}

bool TrmtDM::reverseexcycledb(qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledbrows(materialid, exqty, excost, "e", -exqty, -excost) >= 0;
}

bool TrmtDM::bcylmexcycledatabase(qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledbrows(materialid, -exqty, -excost, "", -exqty, -excost) >= 0;
}

bool TrmtDM::bcylmreverseexcycledb(qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledbrows(materialid, exqty, excost, "", exqty, excost) >= 0;
}

bool TrmtDM::addnewcycledptlist(qlonglong departmentid, qlonglong materialid, Decimal imqty, Decimal imcost) {
    static const Statement sql("insert into cyldptlist (dptid,mid,qty,cost) values (?,?,?,?)");
    return execbound(sql, {departmentid, materialid, bound(imqty), bound(imcost)});
}

int TrmtDM::movecycledptlistrows(qlonglong departmentid, qlonglong materialid, Decimal qty, Decimal cost) {
    static const Statement sql("update cyldptlist set " + movedcolumn("qty") + "," + movedcolumn("cost")
                               + " where dptid=? and mid=?");
    const int rows = execboundrows(sql, {bound(qty), bound(cost), departmentid, materialid});
    if (rows <= 0) return rows;
    const QVector<Decimal> held = lockedvalues("cyldptlist", "dptid=" + idtext(departmentid) + " and mid=" + idtext(materialid),
                                               {"qty", "cost"});
    return figuresfit({{"部门在用数量", held[0]}, {"部门在用金额", held[1]}}, materialid) ? rows : -1;
}

int TrmtDM::excycledptlist(qlonglong departmentid, qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledptlistrows(departmentid, materialid, exqty, excost);
}

bool TrmtDM::reverseexcycledptlist(qlonglong departmentid, qlonglong materialid, Decimal exqty, Decimal excost) {
    return movecycledptlistrows(departmentid, materialid, -exqty, -excost) >= 0;
}

bool TrmtDM::exaddnewcycledetaillist(qlonglong pid, qlonglong exdetailid, qlonglong materialid, qlonglong dptid,
                                     const QDateTime &bdate, Decimal quantity, const QString &remark) {
    static const Statement sql("insert into cyldetaillist (eid,mid,dptid,crtdate,qty,remark,pid) values (?,?,?,?,?,?,?)");
    return execbound(sql, {exdetailid, materialid, dptid, bdate, bound(quantity), boundtext(remark), pid});
}

bool TrmtDM::reverseexcycledetaillist(qlonglong exdetailid) {
    static const Statement sql("DELETE FROM cyldetaillist where eid=?");
    return execbound(sql, {exdetailid});
}
