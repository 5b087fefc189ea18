// Posting an issue bill and cancelling its posting.
#include "DM.h"

#include "BillStock.h"
#include "ClientDataSet.h"
#include "StoredBill.h"

#include <optional>

// Read once from the stored bill's head and shared by all of its lines.
struct TrmtDM::IssueHead {
    explicit IssueHead(ClientDataSet &m)
        : pid(m.FieldByName("pid").AsInteger()), fid(m.FieldByName("fid").AsInteger()),
          dptid(m.FieldByName("dptid").AsInteger()), billnum(m.FieldByName("billnum").AsString()),
          bdate(m.FieldByName("bdate").AsDateTime()), dptname(m.FieldByName("dptname").AsString()),
          bcylm(m.FieldByName("bcylm").AsBoolean()) {}
    qlonglong pid, fid, dptid;
    QString billnum;
    QDateTime bdate;
    QString dptname;
    bool bcylm;
};

// The fields are found once for a bill and read on each line in turn.
struct TrmtDM::IssueItem {
    // The field handles are looked up on the detail set once. Each IssueItem built from them reads
    // the values of the row the set currently stands on.
    struct Fields {
        explicit Fields(ClientDataSet &d)
            : fid(d.FieldByName("fid")), mid(d.FieldByName("mid")), rpid(d.FieldByName("rpid")),
              currency(d.FieldByName("currency")), qty(d.FieldByName("qty")), rsprice(d.FieldByName("rsprice")),
              rdprice(d.FieldByName("rdprice")), sprice(d.FieldByName("sprice")), dprice(d.FieldByName("dprice")),
              remark(d.FieldByName("remark")) {}
        Field fid, mid, rpid, currency, qty, rsprice, rdprice, sprice, dprice, remark;
    };
    explicit IssueItem(const Fields &f)
        : fid(f.fid.AsInteger()), mid(f.mid.AsInteger()), rpid(f.rpid.AsInteger()), currency(f.currency.AsString()),
          qty(f.qty.AsDecimal()), rsprice(f.rsprice.AsDecimal()), rdprice(f.rdprice.AsDecimal()),
          sprice(f.sprice.AsDecimal()), dprice(f.dprice.AsDecimal()), remark(f.remark.AsString()) {}
    qlonglong fid, mid, rpid;
    QString currency;
    Decimal qty, rsprice, rdprice, sprice, dprice;
    QString remark;
};

// Holds the quantity and the four prices of the line to figuresfit for its material.
bool TrmtDM::linefits(const IssueItem &l) {
    return figuresfit({{u"数量", l.qty}, {u"单价", l.sprice}, {u"复价", l.dprice}, {u"采购币种单价", l.rsprice},
                       {u"采购币种复价", l.rdprice}},
                      l.mid);
}

// Posting and cancelling each run their whole bill inside billtransaction.
bool TrmtDM::exbillrecord(ClientDataSet &master, ClientDataSet &detail) {
    return billtransaction([&] { return postexbill(master, detail); });
}

bool TrmtDM::exbillreverse(ClientDataSet &master, ClientDataSet &detail) {
    return billtransaction([&] { return reverseexbill(master, detail); });
}

// The chosen lot (rpid), or else the lot the line makes itself, gives the line
// out (post) or takes it back. A chosen lot must be one of the line's material.
bool TrmtDM::issuelot(BillStock &stock, const IssueHead &h, const IssueItem &l, bool post) {
    // Posting moves the line's own figures and cancelling moves their negation, so the same
    // subtractions below serve both. A lot of 20 posted for 5 becomes 15, and the cancel (qty -5)
    // brings it back to 20.
    const Decimal qty = post ? l.qty : -l.qty, rdprice = post ? l.rdprice : -l.rdprice;
    const Decimal dprice = post ? l.dprice : -l.dprice;
    // For a chosen lot, the lot must be of the line's material and the figures left after the move
    // must fit. expricelist is written first, and only then is the in-memory lot moved, so later
    // lines of the bill see it.
    if (l.rpid != 0) {
        if (!lotofmaterial(stock, LotKey::fid, l.rpid, l.mid)) return false;
        const PriceLot &chosen = *stock.lot(LotKey::fid, l.rpid);
        if (!lotfits(l.mid, chosen.qty - qty, chosen.rdprice - rdprice, chosen.dprice - dprice)
            || !expricelist(l.rpid, qty, rdprice, dprice))
            return false;
        stock.movelots(LotKey::fid, l.rpid, -qty, -rdprice, -dprice);
        return true;
    }
    // Without a chosen lot, the lot is the one keyed by the line's own fid (eid).
    const PriceLot *found = stock.lot(LotKey::eid, l.fid);
    // A posting that finds no such lot makes one with the quantity and values negated, for example
    // qty -5 for a line of 5. The same lot is also added to the in-memory stock.
    if (post && !found) {
        if (!addpricelist(l.mid, h.billnum, h.bdate, 0, l.fid, -l.qty, l.currency, l.rsprice, -l.rdprice, l.sprice,
                          -l.dprice, h.dptname + "退库", l.remark, h.pid, QString("")))
            return false;
        stock.addlot({0, l.mid, 0, l.fid, -l.qty, -l.rdprice, -l.dprice});
        return true;
    }
    // A cancel with no lot found works from an all-zero lot, so 0 - (-5) leaves qty 5.
    const PriceLot lot = found ? *found : PriceLot{};
    const Decimal q = lot.qty - qty, rd = lot.rdprice - rdprice, d = lot.dprice - dprice;
    if (!lotfits(l.mid, q, rd, d) || !updatepricelistbyeid_1(l.fid, q, rd, d)) return false;
    stock.setlots(LotKey::eid, l.fid, q, rd, d);
    return true;
}

// The head and the field handles are built on the first line only and reused by every later line.
bool TrmtDM::postexbill(ClientDataSet &master, ClientDataSet &detail) {
    std::optional<IssueHead> head;
    QString dptprj;
    std::optional<IssueItem::Fields> fields;
    return runbilllines("ebmaster", true, master, detail, [&](BillStock &stock, StoredBill &bill) {
        if (!fields) fields.emplace(detail);
        if (!head) {
            head.emplace(bill.head);
            dptprj = head->dptname + "(" + bill.head.FieldByName("pjtname").AsString() + ")";
        }
        const IssueHead &h = *head;
        const IssueItem l(*fields);
        if (!linefits(l)) return false;
        // Writes the ledger row first, passing the material's stock figures as they stand before
        // the line moves them.
        MaterialStock &m = stock.material(l.mid);
        if (!addledgerrow(false, h.pid, l.fid, l.mid, h.billnum, h.bdate, "出库", dptprj, l.qty, l.sprice, l.dprice,
                          l.remark, m.qty, m.cost))
            return false;
        // The average is taken on the stock before the line moves it.
        if (m.pricemodal == PriceModal::MovingAverage
            && !updatedormade(avgpricerows(l.mid, m.qty - l.qty, m.cost - l.dprice, bill.places),
                              [&] { return addnewavgprice(l.mid, l.sprice); }))
            return false;
        // A material with a stock row is moved by the negated figures; one without gets a new
        // stock row holding them.
        const bool stocked = m.stocked ? movestock(m, -l.qty, -l.dprice) : newstock(m, -l.qty, -l.dprice);
        if (!stocked) return false;
        if (m.bylot() && !issuelot(stock, h, l, true)) return false;
        // Only turnover materials go on to the cycle records. A bcylm head takes its own single
        // call and skips the department list and the detail list.
        if (m.breedtype != BreedType::Turnover) return true;
        if (h.bcylm) return bcylmexcycledatabase(l.mid, l.qty, l.dprice);
        if (!excycledatabase(l.mid, l.qty, l.dprice)) return false;
        if (!updatedormade(excycledptlist(h.dptid, l.mid, l.qty, l.dprice),
                           [&] { return addnewcycledptlist(h.dptid, l.mid, l.qty, l.dprice); }))
            return false;
        return exaddnewcycledetaillist(h.pid, l.fid, l.mid, h.dptid, h.bdate, l.qty, l.remark);
    });
}

// Takes back what the posting wrote, by the decimals it applied.
bool TrmtDM::reverseexbill(ClientDataSet &master, ClientDataSet &detail) {
    // Cancelling mirrors postexbill with negated ledger figures and a stock move in the opposite
    // direction.
    std::optional<IssueHead> head;
    QString dptprj;
    std::optional<IssueItem::Fields> fields;
    return runbilllines("ebmaster", false, master, detail, [&](BillStock &stock, StoredBill &bill) {
        if (!fields) fields.emplace(detail);
        if (!head) {
            head.emplace(bill.head);
            dptprj = head->dptname + "退库";
        }
        const IssueHead &h = *head;
        const IssueItem l(*fields);
        if (!linefits(l)) return false;
        MaterialStock &m = stock.material(l.mid);
        if (!addledgerrow(false, h.pid, l.fid, l.mid, h.billnum, h.bdate, "取消出库", dptprj, -l.qty, l.sprice,
                          -l.dprice, l.remark, m.qty, m.cost))
            return false;
        // The average is taken on the stock before the line comes back.
        if (m.pricemodal == PriceModal::MovingAverage
            && !writeavgprice(l.mid, m.qty + l.qty, m.cost + l.dprice, bill.places))
            return false;
        // Cancelling always moves the existing stock row, by the positive figures; it never makes
        // one.
        if (!movestock(m, l.qty, l.dprice)) return false;
        if (m.bylot() && !issuelot(stock, h, l, false)) return false;
        if (m.breedtype != BreedType::Turnover) return true;
        if (h.bcylm) return bcylmreverseexcycledb(l.mid, l.qty, l.dprice);
        return reverseexcycledb(l.mid, l.qty, l.dprice) && reverseexcycledptlist(h.dptid, l.mid, l.qty, l.dprice)
            && reverseexcycledetaillist(l.fid);
    });
}
