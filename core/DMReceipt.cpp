// Posting a receipt bill and cancelling its posting.
#include "DM.h"

#include "ClientDataSet.h"
#include "frmconst.h"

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
// style (3), on posting and on cancelling alike.
struct TrmtDM::ReceiptItem {
    ReceiptItem(ClientDataSet &d, bool currency)
        : fid(d.FieldByName("fid").AsInteger()), mid(d.FieldByName("mid").AsInteger()),
          idid(d.FieldByName("idid").AsInteger()), qty(d.FieldByName("qty").AsDecimal()),
          rsprice(currency ? d.FieldByName("Rsprice").AsDecimal() : Decimal()),
          amount(currency ? d.FieldByName("amount").AsDecimal() : Decimal()), sprice(d.FieldByName("sprice").AsDecimal()),
          dprice(d.FieldByName("dprice").AsDecimal()), remark(d.FieldByName("remark").AsString()) {}
    qlonglong fid, mid, idid;
    Decimal qty, rsprice, amount, sprice, dprice;
    QString remark;
};

bool TrmtDM::imbillrecord(ClientDataSet &master, ClientDataSet &detail) {
    return billtransaction([&] { return postimbill(master, detail); });
}

bool TrmtDM::imbillreverse(ClientDataSet &master, ClientDataSet &detail) {
    return billtransaction([&] { return reverseimbill(master, detail); });
}

// The lot of the line (idid 0) or of the earlier receipt line it changes
// (idid > 0) takes the line in (post) or gives it back.
bool TrmtDM::receiptlot(const ReceiptHead &h, const ReceiptItem &l, bool post) {
    const Decimal qty = post ? l.qty : -l.qty, amount = post ? l.amount : -l.amount;
    const Decimal dprice = post ? l.dprice : -l.dprice;
    if (l.idid < 0) return true;
    if (l.idid > 0) {
        if (!lotofmaterial("iid", l.idid, l.mid)) return false;
        const QVector<Decimal> lot = lotvalues("iid", l.idid);
        return updatepricelistbyiid_1(l.idid, lot[0] + qty, lot[1] + amount, lot[2] + dprice);
    }
    if (post && existsrow("mrplist", "iid", l.fid) == 0)
        return addpricelist(l.mid, h.billnum, h.bdate, l.fid, 0, l.qty, h.cryname, l.rsprice, l.amount, l.sprice,
                            l.dprice, h.prtname, l.remark, h.pid, h.cfcode);
    const QVector<Decimal> lot = lotvalues("iid", l.fid);
    const Decimal left = lot[0] + qty, leftdprice = lot[2] + dprice;
    // Posted again, the lot starts from the line itself; cancelled, from what is left.
    return updatepricelistbyiid(l.fid, h.billnum, h.bdate, left, h.cryname, l.rsprice, lot[1] + amount, l.sprice,
                                leftdprice, h.prtname, l.remark, h.cfcode, post ? l.qty : left,
                                post ? l.dprice : leftdprice);
}

bool TrmtDM::postimbill(ClientDataSet &master, ClientDataSet &detail) {
    const ReceiptHead h(master);
    return runbilllines("ibmaster", true, h.pid, h.fid, detail, [&] {
        const ReceiptItem l(detail, imbilltype == 3);
        const int modal = getpricemodal(l.mid);
        const int kind = getbreedtype(l.mid);
        if (!imaddimexsrglist(h.pid, l.fid, l.mid, h.billnum, h.bdate, "入库", h.prtname, l.qty, l.sprice, l.dprice,
                              l.remark))
            return false;
        if (modal == PriceModal::MovingAverage) {
            const bool priced = existsrow("maplist", "mid", l.mid) ? updateavgprice(l.mid, l.qty, l.dprice)
                                                                    : addnewavgprice(l.mid, l.sprice);
            if (!priced) return false;
        }
        if (modal == PriceModal::Planned && existsrow("mpplist", "mid", l.mid) == 0 && !addnewplanprice(l.mid, l.sprice))
            return false;
        if ((modal == PriceModal::Fifo || modal == PriceModal::Planned) && !receiptlot(h, l, true)) return false;
        if (kind == BreedType::Turnover) {
            const bool moved = existsrow("cyldb", "mid", l.mid) ? imcycledatabase(l.mid, l.qty, l.dprice)
                                                                 : addnewcycledatabase(l.mid, l.qty, l.dprice);
            if (!moved) return false;
        }
        return existsrow("msrglist", "mid", l.mid) ? imaddstorage(l.mid, l.qty, l.dprice)
                                                   : addnewstorage(l.mid, l.qty, l.dprice);
    });
}

bool TrmtDM::reverseimbill(ClientDataSet &master, ClientDataSet &detail) {
    const ReceiptHead h(master);
    return runbilllines("ibmaster", false, h.pid, h.fid, detail, [&] {
        const ReceiptItem l(detail, imbilltype == 3);
        const int modal = getpricemodal(l.mid);
        const int kind = getbreedtype(l.mid);
        if (!imaddimexsrglist(h.pid, l.fid, l.mid, h.billnum, h.bdate, "取消入库", h.prtname, -l.qty, l.sprice,
                              -l.dprice, l.remark))
            return false;
        if (modal == PriceModal::MovingAverage && !updateavgprice(l.mid, -l.qty, -l.dprice)) return false;
        if (!exaddstorage(l.mid, l.qty, l.dprice)) return false;
        if ((modal == PriceModal::Fifo || modal == PriceModal::Planned) && !receiptlot(h, l, false)) return false;
        return kind != BreedType::Turnover || reverseimcycledb(l.mid, l.qty, l.dprice);
    });
}
