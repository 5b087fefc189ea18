// Turnover-material records of the data module: the store and use split of
// each material, the holdings of departments and the issue lines in use.
#include "DM.h"

#include "DataProcess.h"
#include "DecimalSql.h"

bool TrmtDM::addnewcycledatabase(qlonglong materialid, Decimal totalqty, Decimal totalcost) {
    // A new row holds all its quantity and cost in store, with nothing in use.
    static const Statement sql("insert into cyldb (mid,qty,cost,srgqty,srgcost,eqty,ecost) values (?,?,?,?,?,0,0)");
    return execbound(sql, {materialid, bound(totalqty), bound(totalcost), bound(totalqty), bound(totalcost)});
}

// The moves are relative: what the row holds after them (given back by the
// update itself) must be what the columns hold, or the posting rolls back.
int TrmtDM::movecycledbrows(qlonglong materialid, Decimal storeqty, Decimal storecost, bool inuse, Decimal partqty,
                            Decimal partcost) {
    // With an empty part the total columns move; with "e" the in-use columns move. The store
    // columns move either way.
    const auto text = [](const QString &part) {
        return "update cyldb set " + movedcolumn("srgqty") + "," + movedcolumn("srgcost") + ","
            + movedcolumn(part + "qty") + "," + movedcolumn(part + "cost") + " where mid=? returning srgqty,srgcost,"
            + part + "qty," + part + "cost";
    };
    // Both statements are built once on first use and then kept.
    static const Statement total(text("")), used(text("e"));
    DataPacket held;
    // held receives the values that the update returns for each changed row.
    const int rows = execwrittenrows(inuse ? used : total,
                                     {bound(storeqty), bound(storecost), bound(partqty), bound(partcost), materialid}, held);
    // No row, or an error result, passes through unchecked.
    if (rows <= 0) return rows;
    // The labels name the columns that this move changed.
    const QStringView qty = inuse ? QStringView(u"周转材料在用数量") : QStringView(u"周转材料总数量");
    const QStringView cost = inuse ? QStringView(u"周转材料在用金额") : QStringView(u"周转材料总金额");
    // Every returned row is checked, and the first that does not fit gives -1.
    for (const PacketRow &r : held.rows)
        if (!figuresfit({{u"周转材料在库数量", decimalof(r.values[0])}, {u"周转材料在库金额", decimalof(r.values[1])},
                         {qty, decimalof(r.values[2])}, {cost, decimalof(r.values[3])}},
                        materialid))
            return -1;
    return rows;
}

int TrmtDM::imcycledatabase(qlonglong materialid, Decimal imqty, Decimal imcost) {
    // A receipt raises both the store and the total columns.
    return movecycledbrows(materialid, imqty, imcost, false, imqty, imcost);
}

bool TrmtDM::reverseimcycledb(qlonglong materialid, Decimal imqty, Decimal imcost) {
    // The exact negation of a receipt.
    return movecycledbrows(materialid, -imqty, -imcost, false, -imqty, -imcost) >= 0;
}

bool TrmtDM::excycledatabase(qlonglong materialid, Decimal exqty, Decimal excost) {
    // An issue moves amounts from store to in use. Store 10 with 0 in use and an issue of 4 leaves
    // 6 in store and 4 in use.
    return movecycledbrows(materialid, -exqty, -excost, true, exqty, excost) >= 0;
}

bool TrmtDM::reverseexcycledb(qlonglong materialid, Decimal exqty, Decimal excost) {
    // Moves the amounts back from in use to store.
    return movecycledbrows(materialid, exqty, excost, true, -exqty, -excost) >= 0;
}

bool TrmtDM::bcylmexcycledatabase(qlonglong materialid, Decimal exqty, Decimal excost) {
    // Lowers both store and total, so the in-use columns stay untouched.
    return movecycledbrows(materialid, -exqty, -excost, false, -exqty, -excost) >= 0;
}

bool TrmtDM::bcylmreverseexcycledb(qlonglong materialid, Decimal exqty, Decimal excost) {
    // Raises store and total again by the same amounts.
    return movecycledbrows(materialid, exqty, excost, false, exqty, excost) >= 0;
}

bool TrmtDM::addnewcycledptlist(qlonglong departmentid, qlonglong materialid, Decimal imqty, Decimal imcost) {
    // Inserts a department's holding of the material.
    static const Statement sql("insert into cyldptlist (dptid,mid,qty,cost) values (?,?,?,?)");
    return execbound(sql, {departmentid, materialid, bound(imqty), bound(imcost)});
}

int TrmtDM::movecycledptlistrows(qlonglong departmentid, qlonglong materialid, Decimal qty, Decimal cost) {
    // The update returns the new qty and cost so that they can be checked.
    static const Statement sql("update cyldptlist set " + movedcolumn("qty") + "," + movedcolumn("cost")
                               + " where dptid=? and mid=? returning qty,cost");
    DataPacket held;
    const int rows = execwrittenrows(sql, {bound(qty), bound(cost), departmentid, materialid}, held);
    if (rows <= 0) return rows;
    for (const PacketRow &r : held.rows)
        if (!figuresfit({{u"部门在用数量", decimalof(r.values[0])}, {u"部门在用金额", decimalof(r.values[1])}}, materialid))
            return -1;
    return rows;
}

int TrmtDM::excycledptlist(qlonglong departmentid, qlonglong materialid, Decimal exqty, Decimal excost) {
    // The signs are passed as given, and the int result lets a caller tell no row (0) from a
    // figure that does not fit (-1).
    return movecycledptlistrows(departmentid, materialid, exqty, excost);
}

bool TrmtDM::reverseexcycledptlist(qlonglong departmentid, qlonglong materialid, Decimal exqty, Decimal excost) {
    // Negates the amounts of an issue to the department.
    return movecycledptlistrows(departmentid, materialid, -exqty, -excost) >= 0;
}

bool TrmtDM::exaddnewcycledetaillist(qlonglong pid, qlonglong exdetailid, qlonglong materialid, qlonglong dptid,
                                     const QDateTime &bdate, Decimal quantity, const QString &remark) {
    // The bill date is stored as crtdate.
    static const Statement sql("insert into cyldetaillist (eid,mid,dptid,crtdate,qty,remark,pid) values (?,?,?,?,?,?,?)");
    return execbound(sql, {exdetailid, materialid, dptid, bdate, bound(quantity), boundtext(remark), pid});
}

bool TrmtDM::reverseexcycledetaillist(qlonglong exdetailid) {
    // Removes every in-use line of this issue detail.
    static const Statement sql("DELETE FROM cyldetaillist where eid=?");
    return execbound(sql, {exdetailid});
}
