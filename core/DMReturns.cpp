// What a return may still take back of the receipt or issue line it returns:
// the line's quantity less what the posted returns linked to it took back
// (receipt returns through idid, issue returns through edid).
#include "DM.h"

#include "ClientDataSet.h"
#include "DataProcess.h"
#include "PriceModal.h"
#include "frmconst.h"

#include <QHash>

struct TrmtDM::ReturnTables {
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

TrmtDM::ReceiptLeft TrmtDM::receiptleft(qlonglong lineid) {
    QString taken;
    const QString left = returnleftcolumns(true, {"qty", "expense"}, taken);
    OpenindicatinnDB(accdbname);
    const DataPacket rows = ADOCon.select("select " + left + " from ibdetail c" + taken + " where c.fid=?", {lineid});
    if (rows.rows.isEmpty()) return {};
    return {decimalof(rows.rows[0].values[0]), decimalof(rows.rows[0].values[1])};
}

// The bills a return takes back from must stay posted while it is: their
// headers are locked, so that a cancelling on another workstation, which
// marks its header first, either finishes before this read or waits for it.
bool TrmtDM::returnedposted(const ReturnTables &t, qlonglong billid, int found) {
    const QString returned = "(select " + t.link + " from " + t.lines + " where " + t.owner + "=? and " + t.link + ">0)";
    const DataPacket linked =
        ADOCon.select("select count(distinct " + t.link + ") from " + t.lines + " where " + t.owner + "=? and " + t.link
                          + ">0",
                      {billid});
    if (linked.rowCount() && linked.rows[0].values[0].toLongLong() != found) {
        lastError_ = QStringLiteral("所退的票据已被删除，不能记帐！");
        notify(MsgKind::Plain, lastError_);
        return false;
    }
    const DataPacket heads = ADOCon.select("select h.fid,h.billnum,h.brecorded from " + t.heads + " h where h.fid in (select "
                                               + t.owner + " from " + t.lines + " where fid in " + returned
                                               + ") order by h.fid" + ADOCon.dialect().forUpdate(),
                                           {billid});
    for (const PacketRow &h : heads.rows)
        if (!toFieldType(h.values[2], FieldType::Flag).toBool()) {
            lastError_ = QStringLiteral("所退的票据(") + h.values[1].toString()
                + QStringLiteral(")没有记帐，不能记帐！");
            notify(MsgKind::Plain, lastError_);
            return false;
        }
    return true;
}

bool TrmtDM::noreturnsposted(bool receipt, qlonglong billid) {
    const ReturnTables t(receipt);
    // This bill's header is marked already, so a return being posted elsewhere
    // either committed before this read or waits on the header and refuses.
    const DataPacket returns = ADOCon.select("select h.billnum from " + t.lines + " r," + t.heads + " h where h.fid=r."
                                                 + t.owner + " and h.brecorded=1 and r." + t.link + " in (select fid from "
                                                 + t.lines + " where " + t.owner + "=?) order by h.fid",
                                             {billid}, 1);
    if (returns.rows.isEmpty()) return true;
    lastError_ = QStringLiteral("此票据已有记帐的退货票据(") + returns.rows[0].values[0].toString()
        + QStringLiteral(")，不能反记帐！");
    notify(MsgKind::Plain, lastError_);
    return false;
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
    const DataPacket sources = ADOCon.select("select c.fid,c.qty,c." + t.link + " from " + t.lines + " c where c.fid in "
                                                 + returned + " order by c.fid" + ADOCon.dialect().forUpdate(),
                                             {billid});
    // A return takes back what a bill brought; a line that is itself a return
    // brought nothing back to take.
    for (const PacketRow &s : sources.rows)
        if (s.values[2].toLongLong() > 0 || decimalof(s.values[1]) < Decimal()) {
            lastError_ = QStringLiteral("不能退回退货单的材料！");
            notify(MsgKind::Plain, lastError_);
            return false;
        }
    if (!returnedposted(t, billid, sources.rowCount())) return false;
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

QString TrmtDM::receiptinstore(QString &from, QString &cost) {
    from = " left join mrplist l on l.iid=c.fid left join msrglist s on s.mid=c.mid";
    const QString bylot = "case when d.pricemodal in (" + QString::number(int(PriceModal::Fifo)) + ","
        + QString::number(int(PriceModal::Planned)) + ")";
    cost = "coalesce(" + bylot + " then l.dprice else s.cost end,0)";
    return "coalesce(" + bylot + " then l.qty else s.qty end,0)";
}

TrmtDM::StoreHolding TrmtDM::receiptinstore(qlonglong lineid) {
    QString from, cost;
    const QString qty = receiptinstore(from, cost);
    OpenindicatinnDB(accdbname);
    const DataPacket rows = ADOCon.select("select " + qty + "," + cost + " from ibdetail c" + from
                                              + ",mtrlist a,breedlist d where c.fid=? and a.fid=c.mid and d.fid=a.bid",
                                          {lineid});
    if (rows.rows.isEmpty()) return {};
    return {decimalof(rows.rows[0].values[0]), decimalof(rows.rows[0].values[1])};
}

void TrmtDM::capatstore(DataPacket &lines) {
    const int qty = lines.fieldIndex("qty"), instore = lines.fieldIndex("instore"), cost = lines.fieldIndex("instorecost");
    const int dprice = lines.fieldIndex("dprice"), amount = lines.fieldIndex("amount"), expense = lines.fieldIndex("expense");
    for (PacketRow &r : lines.rows) {
        const Decimal left = decimalof(r.values[qty]), held = decimalof(r.values[instore]);
        if (held > left) continue;
        // No more is left in store than the return could take back: the line
        // offers what is there, at the amount the store holds for it.
        r.values[qty] = QVariant::fromValue(held);
        r.values[dprice] = r.values[cost];
        for (const int f : {amount, expense})
            if (f >= 0 && !isNullValue(r.values[f]))
                r.values[f] = QVariant::fromValue(proportion(decimalof(r.values[f]), held, left, dpricedots));
    }
}
