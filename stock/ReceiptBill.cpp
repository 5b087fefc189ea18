/*
 * Ties a receipt bill to the ibmaster and ibdetail tables and prices each line through
 * receiptlineprices, with per-material data cached in categories_. Style 3 adds a purchase
 * currency: curbalance comes from the header's cid through currencyset.tobalance, and FormShow
 * loads defaultbalance. Changing the quantity first caps the line; styles 2 and 3 then take a
 * freight share, and every style prices the line and takes the store amount. Changing rprice or
 * expense prices the line again, changing sprice sets dprice alone, and changing the header
 * currency prices every line again inside one ChangeGroup.
 */
#include "ReceiptBill.h"

#include "DM.h"
#include "DataProcess.h"
#include "Messages.h"
#include "ReceiptLinePrice.h"
#include "ReturnCap.h"
#include "frmconst.h"

#include <QDateTime>

namespace {
void setdecimal(ClientDataSet &ds, const char *field, Decimal value) {
    ds.FieldByName(field).setValue(QVariant::fromValue(value));
}
}

ReceiptBill::ReceiptBill(TrmtDM &dm, QObject *owner) : BillDocument(dm, owner) {
    fmastertable = "ibmaster";
    fdetailtable = "ibdetail";
    vmastertable = "vibmaster";
    vdetailtable = "vibdetail";
    fdfkey = "iid";
    billtype = false;
}

// An imbilltype outside 1 to 3 falls back to style 1.
int ReceiptBill::style() const { return imbilltype >= 1 && imbilltype <= 3 ? imbilltype : 1; }

void ReceiptBill::FormShow() {
    cdsemply.setData(dm_.getvisiblerows("emylist"));
    // Only style 3 loads the currencies and the default balance.
    if (style() != 3) return;
    cdscurrency.setData(dm_.getvisiblerows("currencyset"));
    defaultbalance = dm_.getdefaultbalance().toDouble();
    if (defaultbalance == 0)
        showMessage(MsgKind::Warning, QString(),
                    QStringLiteral("没有设置结算币种，折合结算币种的价格都将为0，请先设置结算币种！"));
}

void ReceiptBill::bindfields() {
    // The cache is cleared on each bind, so each material's pricing data is read afresh for the
    // bill just bound.
    categories_.clear();
    // A bill started or loaded prices at its own currency's rate, 0 while it has none.
    if (cdsmaster.FieldCount() > 0 && style() == 3) takecurrencyrate();
    if (CDSdetail.FieldCount() == 0) return;
    CDSdetail.setOnFieldChange("qty", [this](Field) { CDSdetailqtyChange(); });
    for (const char *f : {"rprice", "expense"})
        CDSdetail.setOnFieldChange(f, [this](Field) { CDSdetailrpriceChange(); });
    CDSdetail.setOnFieldChange("sprice", [this](Field) { CDSdetailspriceChange(); });
    CDSdetail.setOnFieldChange("mid", [this](Field) { CDSdetailmidChange(); });
    if (cdsmaster.FieldCount() > 0)
        cdsmaster.setOnFieldChange("cid", [this](Field) { cdscurrencyfidChange(); });
}

// After a cancel, the rate is taken again from the header's cid.
void ReceiptBill::cancelled() {
    if (style() == 3) takecurrencyrate();
}

void ReceiptBill::cdsmasterAfterInsert() {
    newheader("iid");
}

// The first lookup of a mid asks dm_ for its price modal and admin rate; a Planned material also
// gets its plan price and whether mpplist has a row for it. Later lookups reuse the cached entry.
const ReceiptBill::Category &ReceiptBill::category(qlonglong mid) {
    auto found = categories_.find(mid);
    if (found != categories_.end()) return found->second;
    Category c;
    c.pricemodal = dm_.getpricemodal(mid);
    c.adminrate = dm_.GetAdmiRate(mid);
    if (c.pricemodal == PriceModal::Planned) {
        // A material counts as planned only when existsrow returns exactly 1.
        c.planned = dm_.existsrow("mpplist", "mid", mid) == 1;
        c.planprice = dm_.getpprice(mid);
    }
    return categories_.emplace(mid, c).first->second;
}

void ReceiptBill::CDSdetailrpriceChange() {
    ClientDataSet &d = CDSdetail;
    const qlonglong mid = d.FieldByName("mid").AsInteger();
    const Category &c = category(mid);
    ReceiptPriceInput in;
    in.style = style();
    in.pricemodal = c.pricemodal;
    in.adminrate = c.adminrate;
    in.planprice = c.planprice;
    in.curbalance = Decimal::fromDouble(curbalance);
    in.defaultbalance = Decimal::fromDouble(defaultbalance);
    in.spricedots = billdots(spricedots);
    in.dpricedots = billdots(dpricedots);
    in.qty = d.FieldByName("qty").AsDecimal();
    in.rprice = d.FieldByName("rprice").AsDecimal();
    in.expense = d.FieldByName("expense").AsDecimal();
    in.sprice = d.FieldByName("sprice").AsDecimal();
    const ReceiptPrices out = receiptlineprices(in);
    // Every figure is checked before any is set, so a refused one changes nothing.
    linefigure(d, "金额", out.amount);
    linefigure(d, "采购币种单价", out.rsprice);
    linefigure(d, "单价", out.sprice);
    linefigure(d, "复价", out.dprice);
    // The flags returned by receiptlineprices decide which of amount, rsprice and sprice are
    // written; dprice is always written.
    if (out.setsAmount) setdecimal(d, "amount", out.amount);
    if (out.setsRsprice) setdecimal(d, "rsprice", out.rsprice);
    if (out.setsSprice) setdecimal(d, "sprice", out.sprice);
    setdecimal(d, "dprice", out.dprice);
}

void ReceiptBill::CDSdetailqtyChange() {
    // A capped quantity is set first, which prices the line again, so that
    // the line under the warning shows what it keeps.
    const QString capped = capreturnline(dm_, CDSdetail, true);
    if (!capped.isEmpty()) {
        warncapped(capped);
        return;
    }
    // Style 1 takes no freight share.
    if (style() != 1) takefreightshare(dm_, CDSdetail, billdots(dpricedots));
    CDSdetailrpriceChange();
    // The store amount is taken after the line has been priced.
    takestoreamount(dm_, CDSdetail);
}

void ReceiptBill::CDSdetailspriceChange() {
    ClientDataSet &d = CDSdetail;
    // For example, sprice 1.25 with qty 4 gives a dprice of 5, rounded to the bill's amount
    // decimals.
    setdecimal(d, "dprice",
               linefigure(d, "复价",
                          rounddots(d.FieldByName("sprice").AsDecimal() * d.FieldByName("qty").AsDecimal(),
                                    billdots(dpricedots))));
}

void ReceiptBill::CDSdetailmidChange() {
    const qlonglong mid = CDSdetail.FieldByName("mid").AsInteger();
    // A line with no material yet (mid 0) gets no check.
    if (mid == 0) return;
    const Category &c = category(mid);
    // This is only a warning; the line keeps the material.
    if (c.pricemodal == PriceModal::Planned && !c.planned)
        showMessage(MsgKind::Warning, QString(), QStringLiteral("此材料按计划成本计价，但还没有计划价格，请先定义计划价格！"));
}

void ReceiptBill::takecurrencyrate() {
    const qlonglong cid = cdsmaster.FieldByName("cid").AsInteger();
    // With no currency chosen (cid 0) the rate is 0.
    curbalance = cid == 0 ? 0 : dm_.gettablevalue("currencyset", "fid", cid, "tobalance").toDouble();
}

void ReceiptBill::cdscurrencyfidChange() {
    ClientDataSet &d = CDSdetail;
    // A line the new rate cannot price refuses the whole change: the rate and
    // every line priced before it are put back (the header's currency is put
    // back by its field).
    ChangeGroup change(d);
    change.alsoundo([this, rate = curbalance] { curbalance = rate; });
    takecurrencyrate();
    // The open line is posted first, so the walk starts from a posted dataset and that line is
    // priced again along with the rest.
    if (d.state() == ClientDataSet::State::Edit || d.state() == ClientDataSet::State::Insert) d.Post();
    for (d.First(); !d.Eof(); d.Next()) {
        d.Edit();
        CDSdetailrpriceChange();
        d.Post();
    }
    // Reached only after every line has been priced; the group's changes then stay.
    change.keep();
}

void ReceiptBill::setsource(qlonglong cfid, const QString &name, const QString &cfcode) {
    // Ignored unless the bill is being edited; a header in Browse state is put into Edit first.
    if (!editing()) return;
    if (cdsmaster.state() == ClientDataSet::State::Browse) cdsmaster.Edit();
    cdsmaster.FieldByName("cfid").setValue(cfid);
    cdsmaster.FieldByName("prtname").setValue(name);
    cdsmaster.FieldByName("cfcode").setValue(cfcode);
}

QString ReceiptBill::modifyform() {
    // Style 3 needs a currency before the chooser can open; the empty name opens nothing.
    if (style() == 3 && cdsmaster.FieldByName("cid").AsInteger() == 0) {
        showMessage(MsgKind::Confirmation, QString(), QStringLiteral("别猴急，先选择采购币种!"), MbYes, MbYes);
        return QString();
    }
    // A return bill opens Tfrmimdetail_R; any other bill opens Tfrmimdetail.
    return cdsmaster.FieldByName("breverse").AsBoolean() ? QStringLiteral("Tfrmimdetail_R")
                                                         : QStringLiteral("Tfrmimdetail");
}

bool ReceiptBill::savecheck() {
    // Saving needs a nonzero source cfid and a non-empty billnum; otherwise the message is shown
    // and false is returned.
    if (cdsmaster.FieldByName("cfid").AsInteger() != 0 && !cdsmaster.FieldByName("billnum").AsString().isEmpty())
        return true;
    showMessage(MsgKind::Confirmation, QString(), QStringLiteral("来源及编号不能为空、照旧吧！"), MbYes, MbYes);
    return false;
}

bool ReceiptBill::billrecord() { return dm_.imbillrecord(cdsmaster, CDSdetail); }

bool ReceiptBill::billreverse() { return dm_.imbillreverse(cdsmaster, CDSdetail); }
