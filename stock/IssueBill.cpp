/*
 * Ties an issue bill to the ebmaster and ebdetail tables and keeps each line's quantity and
 * amounts consistent as its fields change. bindfields attaches handlers to the line fields qty,
 * rsprice and sprice and to the header flags breverse and breb. The qty handler first lets
 * capreturnline cap a return line, then caps the quantity at tempqty, the stock held when the line
 * was made, and only then prices the line. When a line takes that whole quantity, its amounts come
 * from the stored tempdprice and tempamount instead of quantity times price. Saving, recording and
 * reversing check header fields or hand the bill to dm_.
 */
#include "IssueBill.h"

#include "DM.h"
#include "DataProcess.h"
#include "Messages.h"
#include "ReturnCap.h"
#include "frmconst.h"

#include <QDateTime>

namespace {
Decimal value(ClientDataSet &ds, const char *field) { return ds.FieldByName(field).AsDecimal(); }
void setdecimal(ClientDataSet &ds, const char *field, Decimal v) { ds.FieldByName(field).setValue(QVariant::fromValue(v)); }
// Rounds to the bill's amount decimals, taken from billdots(dpricedots).
Decimal rd(Decimal x) { return rounddots(x, billdots(dpricedots)); }
}

IssueBill::IssueBill(TrmtDM &dm, QObject *owner) : BillDocument(dm, owner) {
    fmastertable = "ebmaster";
    fdetailtable = "ebdetail";
    vmastertable = "vebmaster";
    vdetailtable = "vebdetail";
    fdfkey = "eid";
    billtype = true;
}

// Any exbilltype other than 2 gives style 1, and only style 2 also keeps the purchase-currency
// amount rdprice.
int IssueBill::style() const { return exbilltype == 2 ? 2 : 1; }

void IssueBill::FormShow() {
    cdsdpt.setData(dm_.getvisiblerows("dptlist"));
    cdsPJt.setData(dm_.getvisiblerows("pjtlist"));
    cdsemy.setData(dm_.getvisiblerows("emylist"));
}

void IssueBill::bindfields() {
    // A dataset with no fields yet gets no handlers; this call binds them only once its fields
    // exist.
    if (CDSdetail.FieldCount() > 0) {
        CDSdetail.setOnFieldChange("qty", [this](Field) { CDSdetailqtyChange(); });
        CDSdetail.setOnFieldChange("rsprice", [this](Field) { CDSdetailrspriceChange(); });
        CDSdetail.setOnFieldChange("sprice", [this](Field) { CDSdetailspriceChange(); });
    }
    if (cdsmaster.FieldCount() > 0) {
        cdsmaster.setOnFieldChange("breverse", [this](Field) { returnboxesChange(); });
        cdsmaster.setOnFieldChange("breb", [this](Field) { returnboxesChange(); });
    }
}

void IssueBill::cdsmasterAfterInsert() {
    newheader("eid");
    for (const char *f : {"breb", "bcylm"}) cdsmaster.FieldByName(f).setValue(false);
}

// True when the line takes exactly the quantity it was made from, e.g. qty 5 with tempqty 5; then
// the stored snapshot amounts are used unchanged.
bool IssueBill::wholesnapshot() { return value(CDSdetail, "qty") == value(CDSdetail, "tempqty"); }

void IssueBill::CDSdetailqtyChange() {
    ClientDataSet &d = CDSdetail;
    // A capped quantity is set first, which prices the line again, so that
    // the line under the warning shows what it keeps.
    const QString returned = capreturnline(dm_, d, false);
    // A non-empty text means capreturnline capped the line; only the warning is left to do here.
    if (!returned.isEmpty()) {
        warncapped(returned);
        return;
    }
    const Decimal qty = value(d, "qty"), tempqty = value(d, "tempqty");
    // A quantity above the snapshot is cut back and nothing is priced here, e.g. qty 12 with
    // tempqty 10 sets qty to 10 and warns with both figures.
    if (qty > tempqty) {
        setdecimal(d, "qty", tempqty);
        // Both figures are written with up to 15 significant digits.
        warncapped(QStringLiteral("出库量(") + QString::number(qty.toDouble(), 'g', 15)
                   + QStringLiteral(")>制单时的库存量(") + QString::number(tempqty.toDouble(), 'g', 15)
                   + QStringLiteral(")！"));
        return;
    }
    // Both amounts go through linefigure before either is set. For example, qty 3 with sprice 2.5
    // gives a dprice of 7.5, rounded to the bill's decimals, unless tempqty is also 3, in which
    // case the rounded tempdprice is used.
    const Decimal dprice = linefigure(d, "复价", wholesnapshot() ? rd(value(d, "tempdprice")) : rd(qty * value(d, "sprice")));
    if (style() == 2) {
        const Decimal rdprice = linefigure(d, "采购币种复价", rd(qty * value(d, "rsprice")));
        setdecimal(d, "rdprice", rdprice);
    }
    setdecimal(d, "dprice", dprice);
}

// The purchase-currency amount follows the same rule as dprice: the rounded tempamount for a whole
// snapshot, otherwise qty times rsprice.
void IssueBill::CDSdetailrspriceChange() {
    ClientDataSet &d = CDSdetail;
    setdecimal(d, "rdprice",
               linefigure(d, "采购币种复价", wholesnapshot() ? rd(value(d, "tempamount"))
                                                          : rd(value(d, "qty") * value(d, "rsprice"))));
}

void IssueBill::CDSdetailspriceChange() {
    ClientDataSet &d = CDSdetail;
    setdecimal(d, "dprice",
               linefigure(d, "复价", wholesnapshot() ? rd(value(d, "tempdprice")) : rd(value(d, "qty") * value(d, "sprice"))));
}

// breverse wins: whichever flag is set, breb is cleared while breverse is true.
void IssueBill::returnboxesChange() {
    if (cdsmaster.FieldByName("breverse").AsBoolean() && cdsmaster.FieldByName("breb").AsBoolean())
        cdsmaster.FieldByName("breb").setValue(false);
}

QString IssueBill::modifyform() {
    if (cdsmaster.FieldByName("breverse").AsBoolean()) {
        // A return keeps its department in returndptid before naming the return chooser.
        returndptid = int(cdsmaster.FieldByName("dptid").AsInteger());
        return QStringLiteral("Tfrmexdetail_R");
    }
    // A bill marked breb opens the receipt bill's chooser Tfrmimdetail.
    if (cdsmaster.FieldByName("breb").AsBoolean()) return QStringLiteral("Tfrmimdetail");
    return QStringLiteral("Tfrmexdetail");
}

void IssueBill::btlistdelClick() {
    // With no line there is nothing to delete or unlock.
    if (!CDSdetail.Active() || CDSdetail.IsEmpty()) return;
    // When dm_ cannot clear the flag of the line's lot (rpid), the line is kept.
    if (!dm_.setmrplistlock(CDSdetail.FieldByName("rpid").AsInteger(), false)) return;
    BillDocument::btlistdelClick();
}

bool IssueBill::savecheck() {
    // Saving needs a nonzero dptid and pjtid and a non-empty billnum; otherwise the message is
    // shown and false is returned.
    if (cdsmaster.FieldByName("dptid").AsInteger() != 0 && cdsmaster.FieldByName("pjtid").AsInteger() != 0
        && !cdsmaster.FieldByName("billnum").AsString().isEmpty())
        return true;
    showMessage(MsgKind::Confirmation, QString(), QStringLiteral("单位、项目及编号不能为空,做到了吗？"), MbYes, MbYes);
    return false;
}

bool IssueBill::billrecord() { return dm_.exbillrecord(cdsmaster, CDSdetail); }

bool IssueBill::billreverse() { return dm_.exbillreverse(cdsmaster, CDSdetail); }
