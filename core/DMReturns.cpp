// What a return may still take back of the receipt or issue line it returns:
// the line's quantity less what the posted returns linked to it took back
// (receipt returns through idid, issue returns through edid).
#include "DM.h"

#include "ClientDataSet.h"
#include "DataProcess.h"
#include "frmconst.h"

#include <QHash>

namespace {
struct ReturnTables {
    explicit ReturnTables(bool receipt)
        : lines(receipt ? "ibdetail" : "ebdetail"), heads(receipt ? "ibmaster" : "ebmaster"),
          owner(receipt ? "iid" : "eid"), link(receipt ? "idid" : "edid") {}
    QString lines, heads, owner, link;
    // The sums of the columns over the posted returns of each returned line, as a table (link, columns...).
    QString taken(const QStringList &columns) const {
        QStringList sums;
        for (const QString &c : columns) sums << "sum(r." + c + ") as " + c;
        return "(select r." + link + "," + sums.join(",") + " from " + lines + " r," + heads + " h where h.fid=r." + owner
            + " and h.brecorded=1 and r." + link + ">0 group by r." + link + ")";
    }
};
}

QString TrmtDM::returnleftcolumns(bool receipt, const QStringList &columns, QString &from) {
    const ReturnTables t(receipt);
    from = " left join " + t.taken(columns) + " t on t." + t.link + "=c.fid";
    QStringList left;
    for (const QString &c : columns) left << "round(c." + c + "+coalesce(t." + c + ",0),4) as " + c;
    return left.join(",");
}

Decimal TrmtDM::returnleft(bool receipt, qlonglong lineid) {
    const ReturnTables t(receipt);
    OpenindicatinnDB(accdbname);
    const DataPacket rows = ADOCon.select(
        "select c.qty,(select sum(r.qty) from " + t.lines + " r," + t.heads + " h where h.fid=r." + t.owner
            + " and h.brecorded=1 and r." + t.link + "=c.fid) as taken from " + t.lines + " c where c.fid=?",
        {lineid});
    if (rows.rows.isEmpty()) return Decimal();
    return decimalof(rows.rows[0].values[0]) + decimalof(rows.rows[0].values[1]);
}

bool TrmtDM::returnsfit(bool receipt, qlonglong billid, ClientDataSet &detail) {
    // The lines are the stored ones here: a bill that returns nothing needs no look.
    const int link = detail.fieldIndex(receipt ? "idid" : "edid");
    bool returns = false;
    for (int row = 0; link >= 0 && row < detail.RecordCount() && !returns; ++row)
        returns = detail.valueAt(row, link).toLongLong() > 0;
    if (!returns) return true;
    const ReturnTables t(receipt);
    const QString returned = "(select " + t.link + " from " + t.lines + " where " + t.owner + "=? and " + t.link + ">0)";
    // The returned lines are locked first, so that a return of the same line
    // posted on another workstation waits and then counts what this one took.
    const DataPacket sources = ADOCon.select("select c.fid,c.qty from " + t.lines + " c where c.fid in " + returned
                                                 + " order by c.fid" + ADOCon.dialect().forUpdate(),
                                             {billid});
    if (sources.rows.isEmpty()) return true;
    // This bill is marked posted already, so its own lines are among the sums.
    const DataPacket taken = ADOCon.select(
        "select r." + t.link + ",sum(r.qty),sum(case when r." + t.owner + "=? then r.qty else 0 end) from " + t.lines
            + " r," + t.heads + " h where h.fid=r." + t.owner + " and h.brecorded=1 and r." + t.link + " in " + returned
            + " group by r." + t.link,
        {billid, billid});
    QHash<qlonglong, QPair<Decimal, Decimal>> sums;
    for (const PacketRow &r : taken.rows)
        sums.insert(r.values[0].toLongLong(), {decimalof(r.values[1]), decimalof(r.values[2])});
    for (const PacketRow &s : sources.rows) {
        const auto [all, here] = sums.value(s.values[0].toLongLong());
        const Decimal qty = decimalof(s.values[1]);
        if (qty + all < Decimal()) {
            lastError_ = "退回数量(" + (-here).toString() + ")超过了原票据该项余下的数量(" + (qty + all - here).toString()
                + ")！";
            notify(MsgKind::Plain, lastError_);
            return false;
        }
    }
    return true;
}
