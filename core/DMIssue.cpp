// Posting an issue bill and cancelling its posting.
#include "DM.h"

#include "ClientDataSet.h"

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

struct TrmtDM::IssueItem {
    explicit IssueItem(ClientDataSet &d)
        : fid(d.FieldByName("fid").AsInteger()), mid(d.FieldByName("mid").AsInteger()),
          rpid(d.FieldByName("rpid").AsInteger()), currency(d.FieldByName("currency").AsString()),
          qty(d.FieldByName("qty").AsDecimal()), rsprice(d.FieldByName("rsprice").AsDecimal()),
          rdprice(d.FieldByName("rdprice").AsDecimal()), sprice(d.FieldByName("sprice").AsDecimal()),
          dprice(d.FieldByName("dprice").AsDecimal()), remark(d.FieldByName("remark").AsString()) {}
    qlonglong fid, mid, rpid;
    QString currency;
    Decimal qty, rsprice, rdprice, sprice, dprice;
    QString remark;
};

bool TrmtDM::exbillrecord(ClientDataSet &master, ClientDataSet &detail) {
    return billtransaction([&] { return postexbill(master, detail); });
}

bool TrmtDM::exbillreverse(ClientDataSet &master, ClientDataSet &detail) {
    return billtransaction([&] { return reverseexbill(master, detail); });
}

// The chosen lot (rpid), or else the lot the line makes itself, gives the line
// out (post) or takes it back. A chosen lot must be one of the line's material.
bool TrmtDM::issuelot(const IssueHead &h, const IssueItem &l, bool post) {
    const Decimal qty = post ? l.qty : -l.qty, rdprice = post ? l.rdprice : -l.rdprice;
    const Decimal dprice = post ? l.dprice : -l.dprice;
    if (l.rpid != 0) return lotofmaterial("fid", l.rpid, l.mid) && expricelist(l.rpid, qty, rdprice, dprice);
    if (post && existsrow("mrplist", "eid", l.fid) == 0)
        return addpricelist(l.mid, h.billnum, h.bdate, 0, l.fid, -l.qty, l.currency, l.rsprice, -l.rdprice, l.sprice,
                            -l.dprice, h.dptname + "退库", l.remark, h.pid, QString(""));
    const QVector<Decimal> lot = lotvalues("eid", l.fid);
    return updatepricelistbyeid_1(l.fid, lot[0] - qty, lot[1] - rdprice, lot[2] - dprice);
}

bool TrmtDM::postexbill(ClientDataSet &master, ClientDataSet &detail) {
    const IssueHead h(master);
    const QString dptprj = h.dptname + "(" + master.FieldByName("pjtname").AsString() + ")";
    return runbilllines("ebmaster", true, h.pid, h.fid, detail, [&] {
        const IssueItem l(detail);
        const int modal = getpricemodal(l.mid);
        const int kind = getbreedtype(l.mid);
        if (!exaddimexsrglist(h.pid, l.fid, l.mid, h.billnum, h.bdate, "出库", dptprj, l.qty, l.sprice, l.dprice,
                              l.remark))
            return false;
        // The average is taken on the stock before the line moves it.
        if (modal == PriceModal::MovingAverage) {
            const bool priced = existsrow("maplist", "mid", l.mid) ? updateavgprice(l.mid, -l.qty, -l.dprice)
                                                                    : addnewavgprice(l.mid, l.sprice);
            if (!priced) return false;
        }
        const bool stocked = existsrow("msrglist", "mid", l.mid) ? exaddstorage(l.mid, l.qty, l.dprice)
                                                                 : addnewstorage(l.mid, -l.qty, -l.dprice);
        if (!stocked) return false;
        if ((modal == PriceModal::Fifo || modal == PriceModal::Planned) && !issuelot(h, l, true)) return false;
        if (kind != BreedType::Turnover) return true;
        if (h.bcylm) return bcylmexcycledatabase(l.mid, l.qty, l.dprice);
        if (!excycledatabase(l.mid, l.qty, l.dprice)) return false;
        const bool held = existsrowtwo("cyldptlist", "mid", "dptid", l.mid, h.dptid)
            ? excycledptlist(h.dptid, l.mid, l.qty, l.dprice)
            : addnewcycledptlist(h.dptid, l.mid, l.qty, l.dprice);
        return held && exaddnewcycledetaillist(h.pid, l.fid, l.mid, h.dptid, h.bdate, l.qty, l.remark);
    });
}

bool TrmtDM::reverseexbill(ClientDataSet &master, ClientDataSet &detail) {
    const IssueHead h(master);
    const QString dptprj = h.dptname + "退库";
    return runbilllines("ebmaster", false, h.pid, h.fid, detail, [&] {
        const IssueItem l(detail);
        const int modal = getpricemodal(l.mid);
        const int kind = getbreedtype(l.mid);
        if (!exaddimexsrglist(h.pid, l.fid, l.mid, h.billnum, h.bdate, "取消出库", dptprj, -l.qty, l.sprice, -l.dprice,
                              l.remark))
            return false;
        // The average is taken on the stock before the line comes back.
        if (modal == PriceModal::MovingAverage && !updateavgprice(l.mid, l.qty, l.dprice)) return false;
        if (!imaddstorage(l.mid, l.qty, l.dprice)) return false;
        if ((modal == PriceModal::Fifo || modal == PriceModal::Planned) && !issuelot(h, l, false)) return false;
        if (kind != BreedType::Turnover) return true;
        if (h.bcylm) return bcylmreverseexcycledb(l.mid, l.qty, l.dprice);
        return reverseexcycledb(l.mid, l.qty, l.dprice) && reverseexcycledptlist(h.dptid, l.mid, l.qty, l.dprice)
            && reverseexcycledetaillist(l.fid);
    });
}
