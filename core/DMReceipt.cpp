// Posting a receipt bill and cancelling its posting.
#include "DM.h"

#include "BillStock.h"
#include "ClientDataSet.h"
#include "StoredBill.h"
#include "frmconst.h"

#include <optional>

// Reads the header values of the master dataset's current record once; postimbill and
// reverseimbill build it on the first line of a bill and give the same copy to every later line.
struct TrmtDM::ReceiptHead {
    explicit ReceiptHead(ClientDataSet &m)
        : pid(m.FieldByName("pid").AsInteger()), fid(m.FieldByName("fid").AsInteger()),
          billnum(m.FieldByName("billnum").AsString()), bdate(m.FieldByName("bdate").AsDateTime()),
          cryname(m.FieldByName("cryname").AsString()), prtname(m.FieldByName("prtname").AsString()),
          cfcode(m.FieldByName("cfcode").AsString()) {}
    qlonglong pid, fid;
    QString billnum;
    QDateTime bdate;
    QString cryname, prtname, cfcode;
};

// The purchase-currency price and amount count only in the multi-currency
// style (3), on posting and on cancelling alike. The fields are found once
// for a bill and read on each line in turn.
struct TrmtDM::ReceiptItem {
    // Looks up the detail dataset's fields by name once per bill. When currency is false, rsprice
    // and amount are bound to the qty field and Rsprice and amount are never looked up, so the
    // other styles need not have those columns.
    struct Fields {
        Fields(ClientDataSet &d, bool currency)
            : currency(currency), fid(d.FieldByName("fid")), mid(d.FieldByName("mid")), idid(d.FieldByName("idid")),
              qty(d.FieldByName("qty")), rsprice(currency ? d.FieldByName("Rsprice") : qty),
              amount(currency ? d.FieldByName("amount") : qty), sprice(d.FieldByName("sprice")),
              dprice(d.FieldByName("dprice")), remark(d.FieldByName("remark")) {}
        bool currency;
        Field fid, mid, idid, qty, rsprice, amount, sprice, dprice, remark;
    };
    // Reads the row the detail dataset is on when it is built. Outside the multi-currency style
    // rsprice and amount are zero Decimals and the fields bound to them are not read.
    explicit ReceiptItem(const Fields &f)
        : fid(f.fid.AsInteger()), mid(f.mid.AsInteger()), idid(f.idid.AsInteger()), qty(f.qty.AsDecimal()),
          rsprice(f.currency ? f.rsprice.AsDecimal() : Decimal()), amount(f.currency ? f.amount.AsDecimal() : Decimal()),
          sprice(f.sprice.AsDecimal()), dprice(f.dprice.AsDecimal()), remark(f.remark.AsString()) {}
    qlonglong fid, mid, idid;
    Decimal qty, rsprice, amount, sprice, dprice;
    QString remark;
};

// Checks all five figures of a line with figuresfit for its material. In a single-currency line
// the two purchase-currency figures are zero.
bool TrmtDM::linefits(const ReceiptItem &l) {
    return figuresfit({{u"数量", l.qty}, {u"单价", l.sprice}, {u"复价", l.dprice}, {u"采购币种单价", l.rsprice},
                       {u"采购币种复价", l.amount}},
                      l.mid);
}

// The result is billtransaction's result with postimbill as its body, so a false from any line
// makes the whole posting report false.
bool TrmtDM::imbillrecord(ClientDataSet &master, ClientDataSet &detail) {
    return billtransaction([&] { return postimbill(master, detail); });
}

// The same wrapping for cancelling, with reverseimbill as the body.
bool TrmtDM::imbillreverse(ClientDataSet &master, ClientDataSet &detail) {
    return billtransaction([&] { return reverseimbill(master, detail); });
}

// The lot of the line (idid 0) or of the earlier receipt line it changes
// (idid > 0) takes the line in (post) or gives it back.
bool TrmtDM::receiptlot(BillStock &stock, const ReceiptHead &h, const ReceiptItem &l, bool post) {
    // Posting adds the line's figures to the lot and cancelling subtracts them. For example, a
    // line of qty 5 gives +5 on posting and -5 on cancelling.
    const Decimal qty = post ? l.qty : -l.qty, amount = post ? l.amount : -l.amount;
    const Decimal dprice = post ? l.dprice : -l.dprice;
    // A line with a negative idid changes no lot.
    if (l.idid < 0) return true;
    // The lot of the earlier receipt line must belong to the same material, and its new totals
    // must pass lotfits before they are written. For example, a lot qty of 10 and a posted line of
    // -3 give 7.
    if (l.idid > 0) {
        if (!lotofmaterial(stock, LotKey::iid, l.idid, l.mid)) return false;
        const PriceLot lot = *stock.lot(LotKey::iid, l.idid);
        const Decimal q = lot.qty + qty, rd = lot.rdprice + amount, d = lot.dprice + dprice;
        if (!lotfits(l.mid, q, rd, d) || !updatepricelistbyiid_1(l.idid, q, rd, d)) return false;
        stock.setlots(LotKey::iid, l.idid, q, rd, d);
        return true;
    }
    // A line with idid 0 has its own lot, keyed by the line's fid.
    const PriceLot *found = stock.lot(LotKey::iid, l.fid);
    // At the first posting no lot exists yet. The price-list row is made from the line's full
    // figures, and the same lot is registered in stock so later lines of this bill find it.
    if (post && !found) {
        if (!addpricelist(l.mid, h.billnum, h.bdate, l.fid, 0, l.qty, h.cryname, l.rsprice, l.amount, l.sprice,
                          l.dprice, h.prtname, l.remark, h.pid, h.cfcode))
            return false;
        stock.addlot({0, l.mid, l.fid, 0, l.qty, l.amount, l.dprice});
        return true;
    }
    // When the line is posted again or cancelled, the signed figures are added to the existing
    // lot, or to an empty lot if none is found.
    const PriceLot lot = found ? *found : PriceLot{};
    const Decimal left = lot.qty + qty, leftrdprice = lot.rdprice + amount, leftdprice = lot.dprice + dprice;
    if (!lotfits(l.mid, left, leftrdprice, leftdprice)) return false;
    // Posted again, the lot starts from the line itself; cancelled, from what is left.
    if (!updatepricelistbyiid(l.fid, h.billnum, h.bdate, left, h.cryname, l.rsprice, leftrdprice, l.sprice, leftdprice,
                              h.prtname, l.remark, h.cfcode, post ? l.qty : left, post ? l.dprice : leftdprice))
        return false;
    // Keeps the lot values held in stock equal to what was written, for the bill's later lines.
    stock.setlots(LotKey::iid, l.fid, left, leftrdprice, leftdprice);
    return true;
}

// Per line, in this order: check the figures, write the ledger row with the stock before the line,
// the moving-average price, a planned price, the lot and the turnover row. The material's stock is
// moved last, so every earlier step still sees the quantities from before the line.
bool TrmtDM::postimbill(ClientDataSet &master, ClientDataSet &detail) {
    // These are built on the first line only, because bill.imbilltype and bill.head are only known
    // inside the callback.
    std::optional<ReceiptHead> head;
    std::optional<ReceiptItem::Fields> fields;
    return runbilllines("ibmaster", true, master, detail, [&](BillStock &stock, StoredBill &bill) {
        if (!fields) fields.emplace(detail, bill.imbilltype == 3);
        if (!head) head.emplace(bill.head);
        const ReceiptHead &h = *head;
        const ReceiptItem l(*fields);
        if (!linefits(l)) return false;
        MaterialStock &m = stock.material(l.mid);
        if (!addledgerrow(true, h.pid, l.fid, l.mid, h.billnum, h.bdate, "入库", h.prtname, l.qty, l.sprice, l.dprice,
                          l.remark, m.qty, m.cost))
            return false;
        // The average uses the stock after the line. For example, m.qty 10 and m.cost 100 with a
        // line of qty 5 and dprice 60 give 15 and 160. The lambda passed to updatedormade adds a
        // row with those same values.
        if (m.pricemodal == PriceModal::MovingAverage
            && !updatedormade(avgpricerows(l.mid, m.qty + l.qty, m.cost + l.dprice, bill.places),
                              [&] { return addavgpriceofstock(l.mid, m.qty + l.qty, m.cost + l.dprice, bill.places); }))
            return false;
        // m.planned lives in the shared stock, so the planned price is added only once per
        // material even when several lines carry it.
        if (m.pricemodal == PriceModal::Planned && !m.planned) {
            if (!addnewplanprice(l.mid, l.sprice)) return false;
            m.planned = true;
        }
        if (m.bylot() && !receiptlot(stock, h, l, true)) return false;
        if (m.breedtype == BreedType::Turnover
            && !updatedormade(imcycledatabase(l.mid, l.qty, l.dprice),
                              [&] { return addnewcycledatabase(l.mid, l.qty, l.dprice); }))
            return false;
        // An existing stock record is moved; otherwise a new one is made from the line.
        return m.stocked ? movestock(m, l.qty, l.dprice) : newstock(m, l.qty, l.dprice);
    });
}

// Takes back what the posting wrote, by the receipt style and decimals it applied.
bool TrmtDM::reverseimbill(ClientDataSet &master, ClientDataSet &detail) {
    // Unlike posting, the stock is moved before the lot is given back. The ledger row carries the
    // negated qty and dprice.
    std::optional<ReceiptHead> head;
    std::optional<ReceiptItem::Fields> fields;
    return runbilllines("ibmaster", false, master, detail, [&](BillStock &stock, StoredBill &bill) {
        if (!fields) fields.emplace(detail, bill.imbilltype == 3);
        if (!head) head.emplace(bill.head);
        const ReceiptHead &h = *head;
        const ReceiptItem l(*fields);
        if (!linefits(l)) return false;
        MaterialStock &m = stock.material(l.mid);
        if (!addledgerrow(true, h.pid, l.fid, l.mid, h.billnum, h.bdate, "取消入库", h.prtname, -l.qty, l.sprice,
                          -l.dprice, l.remark, m.qty, m.cost))
            return false;
        // The average is rewritten from the stock less the line. For example, 15 and 160 less a
        // line of 5 and 60 give 10 and 100.
        if (m.pricemodal == PriceModal::MovingAverage
            && !writeavgprice(l.mid, m.qty - l.qty, m.cost - l.dprice, bill.places))
            return false;
        if (!movestock(m, -l.qty, -l.dprice)) return false;
        if (m.bylot() && !receiptlot(stock, h, l, false)) return false;
        // A material that is not turnover needs no further write.
        return m.breedtype != BreedType::Turnover || reverseimcycledb(l.mid, l.qty, l.dprice);
    });
}
