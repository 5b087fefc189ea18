// The posting's checks that what a line moves of a lot or a stock is carried
// by its quantity, by the one rule of LotValue.h.
#include "DM.h"

#include "BillLineName.h"
#include "BillStock.h"
#include "DataPacket.h"
#include "LotValue.h"
#include "Messages.h"
#include "PriceModal.h"
#include "frmconst.h"

#include <map>

// The message starts with what figureline_ returns when one is set, otherwise with the material
// id. It is stored in lastError_, shown as a warning, and the result is always false.
bool TrmtDM::linerefused(const QString &why, qlonglong mid) {
    lastError_ = (figureline_ ? figureline_() : QStringLiteral("材料%1的").arg(mid)) + why;
    notify(MsgKind::Warning, lastError_);
    return false;
}

// Clearing figureline_ first makes the refusal name the material rather than a line. Any lot whose
// quantity is zero while its value or currency value is not fails the check. Among stocks, only a
// stocked moving-average material is held to it.
bool TrmtDM::heldbyquantity(const BillStock &stock) {
    const auto refuse = [&](const QString &what, qlonglong mid) {
        figureline_ = nullptr;
        return linerefused(what + QStringLiteral("数量为0而金额不为0：没有数量的金额不能留在库存中！"), mid);
    };
    for (const PriceLot &lot : stock.lots())
        if (lot.qty.isZero() && !(lot.dprice.isZero() && lot.rdprice.isZero()))
            return refuse(QStringLiteral("价格批次"), lot.mid);
    for (const auto &[mid, m] : stock.materials())
        if (m.pricemodal == PriceModal::MovingAverage && m.stocked && m.qty.isZero() && !m.cost.isZero())
            return refuse(QStringLiteral("库存"), mid);
    return true;
}

namespace {
// Fills Holding in the order quantity, value (dprice), currency value (rdprice), then the two unit
// prices.
Holding holdingof(const PriceLot &lot) { return {lot.qty, lot.dprice, lot.rdprice, lot.sprice, lot.rsprice}; }
}

// Receipts key the lot by iid and take only a positive link; issues key it by fid and take any
// nonzero link. The average holding exists only for a stocked, averaged material and has no
// currency parts. The result is true when valuation gives no refusal.
bool TrmtDM::linevalued(BillStock &stock, const MaterialStock &m, bool receipt, qlonglong link, const LineFigures &l) {
    std::optional<Holding> lot, average;
    const LotKey key = receipt ? LotKey::iid : LotKey::fid;
    if (m.bylot() && (receipt ? link > 0 : link != 0)) {
        if (!lotofmaterial(stock, key, link, m.mid)) return false;
        lot = holdingof(*stock.lot(key, link));
    }
    if (m.averaged && m.stocked) average = Holding{m.qty, m.cost, Decimal(), m.average, Decimal()};
    const QString why = valuerefusal(valuation(receipt, link > 0, m.pricemodal, l, lot ? &*lot : nullptr,
                                               average ? &*average : nullptr),
                                     spricedots, dpricedots);
    return why.isEmpty() || linerefused(why, m.mid);
}

// The stored lines of a bill being saved, each held to its rule against the
// lots and stocks as stored, moved by the lines before it as a posting would.
QString TrmtDM::linesvaluerefusal(const QString &mtable, qlonglong fid) {
    // Currency figures count for every issue, and for receipts only when imbilltype is 3.
    const bool receipt = mtable == "ibmaster";
    const bool currency = !receipt || imbilltype == 3;
    const QString lines = receipt ? "ibdetail" : "ebdetail";
    const QString lot = receipt ? "l.iid=c.idid and c.idid>0" : "l.fid=c.rpid and c.rpid<>0";
    const DataPacket rows = ADOCon.select(
        "select c.fid,c.mid,a.mname,b.pricemodal,c.qty,c.sprice,c.dprice,c.rsprice,c."
            + QString(receipt ? "amount,c.idid" : "rdprice,0")
            + ",s.mid,s.qty,s.cost,p.mid,p.maprice,l.fid,l.qty,l.dprice,l.rdprice,l.sprice,l.rsprice from " + lines
            + " c left join mtrlist a on a.fid=c.mid left join breedlist b on b.fid=a.bid"
              " left join msrglist s on s.mid=c.mid left join maplist p on p.mid=c.mid left join mrplist l on " + lot
            + " and l.mid=c.mid where c." + (receipt ? "iid" : "eid") + "=? order by c.fid,l.fid",
        {fid});
    // These maps are shared by all lines, so each line is checked against the lots and stocks as
    // moved by the lines before it. try_emplace keeps the stored figures from the first row that
    // names a lot or material.
    std::map<qlonglong, Holding> lots, stocks;
    qlonglong lastline = 0;
    int row = -1;
    for (const PacketRow &r : rows.rows) {
        const auto v = [&](int i) { return decimalof(r.values[i]); };
        const qlonglong line = r.values[0].toLongLong(), mid = r.values[1].toLongLong();
        // The join with the lots may repeat a line; only its first row is used, and row counts
        // lines from 0.
        if (row >= 0 && line == lastline) continue;  // the first of a line's rows
        lastline = line;
        ++row;
        // A null pricemodal counts as 0; otherwise the decimal's whole-number part is taken.
        const int pricemodal = isNullValue(r.values[3]) ? 0 : int(v(3).units() / Decimal::kScale);
        const LineFigures l{v(4), v(5), v(6), currency ? v(7) : Decimal(), currency ? v(8) : Decimal()};
        Holding *held = nullptr, *average = nullptr;
        if (!isNullValue(r.values[15]))
            held = &lots.try_emplace(r.values[15].toLongLong(), Holding{v(16), v(17), v(18), v(19), v(20)}).first->second;
        // An average holding needs both a stock row and an average-price row.
        if (!isNullValue(r.values[10]) && !isNullValue(r.values[13]))
            average = &stocks.try_emplace(mid, Holding{v(11), v(12), Decimal(), v(14), Decimal()}).first->second;
        // Column 9 holds idid for receipts and a constant 0 for issues, so an issue line is never
        // returning.
        const bool returning = r.values[9].toLongLong() > 0;
        const QString why =
            valuerefusal(valuation(receipt, returning, pricemodal, l, held, average), spricedots, dpricedots);
        if (!why.isEmpty()) return billlinename(row, r.values[2].toString(), mid) + why;
        // What the line moves, as its posting will.
        const int sign = receipt ? 1 : -1;
        for (Holding *h : {held, average})
            if (h) {
                h->qty = h->qty + l.qty * Decimal(sign);
                h->value = h->value + l.dprice * Decimal(sign);
                if (h == held) h->currencyvalue = h->currencyvalue + l.rdprice * Decimal(sign);
            }
    }
    return QString();
}
