/*
 * Lists the stock of a category in ClientDataSet1, read by the valuation mode the category sets,
 * and the lots of one material in cdsbaseinfo. lotview decides which of the two the grid, the
 * choose button and refresh work on. Choosing a moving-average stock row appends a line at once.
 * Choosing a lot-valued or planned row opens its lots and warns when their amounts do not add up
 * to the stock amount. Choosing a lot appends a line from it. The LotEntry functions hold the
 * rules of the dialogs that enter and change lots.
 */
#include "StockChooser.h"

#include "DM.h"
#include "DataProcess.h"
#include "Messages.h"
#include "frmconst.h"

namespace {
// The fields typed into a lot; a row with all of them blank counts as untouched.
const QStringList kTyped{"bnum", "qty", "sprice", "dprice", "rsprice", "rdprice", "currency", "comefrom", "remark"};
}

StockChooser::StockChooser(TrmtDM &dm) : DetailChooser(dm) {
    MainTable = "mrplist";
    KeyField = "fid";
    // Fcost follows the current stock row, and is zero when the rows have no cost field or none at
    // all; the lot sum is checked against it.
    ClientDataSet1.AfterScroll = [this](ClientDataSet &ds) {
        bool found = false;
        const Field cost = ds.FindField("cost", &found);
        Fcost = found && !ds.IsEmpty() ? cost.AsDecimal() : Decimal();
    };
}

DataPacket StockChooser::readrows(const ChooserFilter &filter) {
    return dm.getchooserstock(stockmodal, Fcode, filter);
}

void StockChooser::readstock(const ChooserFilter &filter) {
    // Before any category is chosen stockmodal is -1, and no stock is read.
    if (stockmodal < 0) return;
    load(ClientDataSet1, [&] { return readrows(filter); });
}

void StockChooser::readlots() {
    load(cdsbaseinfo, [&] { return dm.getchooserlots(mid); });
}

void StockChooser::showlots(bool on) {
    lotview = on;
    setenabled(acQuery, !on);
    upenabled = on;
}

void StockChooser::treeview1Change(const ChooserCategory &category) {
    // The base handler's changes to fbparent and Fadminrate are undone by restoring them after it.
    const bool bparent = fbparent;
    const int adminrate = Fadminrate;
    DetailChooser::treeview1Change(category);
    fbparent = bparent;
    Fadminrate = adminrate;
    showlots(false);
    // A category whose mode lies outside the valued range keeps the mode read before.
    if (category.pricemodal >= int(PriceModal::Fifo) && category.pricemodal <= int(PriceModal::Planned)) stockmodal = category.pricemodal;
    readstock({});
}

bool StockChooser::DBGridEh1DblClick() {
    if (!ClientDataSet1.Active() || ClientDataSet1.IsEmpty()) return false;
    ClientDataSet &s = ClientDataSet1;
    // The material is valued by its own category, whichever category lists it.
    const int pricemodal = int(s.FieldByName("pricemodal").AsInteger());
    if (pricemodal == PriceModal::MovingAverage) {
        showlots(false);
        // Editing actions are shut off for good here, unlike the "上层" button, which only disables
        // them.
        for (Action a : {acInsert, acEdit, acCancel, acDelete, acSave}) disableforgood(a);
        if (!lines) return false;
        // The stock line comes whole or not at all, as a lot's.
        ChangeGroup whole(*lines);
        beginline(s);
        setline("sprice", s.FieldByName("maprice").Value());
        setline("tempqty", s.FieldByName("qty").Value());
        setline("tempdprice", s.FieldByName("cost").Value());
        setline("qty", s.FieldByName("qty").Value());
        whole.keep();
        return true;
    }
    // Any other mode appends nothing and leaves the view as it is.
    if (pricemodal != PriceModal::Fifo && pricemodal != PriceModal::Planned) return false;
    setbtnstate(3);
    showlots(true);
    mid = s.FieldByName("fid").AsInteger();
    DBEdit1 = s.FieldByName("mname").AsString();
    DBEdit2 = s.FieldByName("mtype").AsString();
    DBEdit3 = s.FieldByName("munit").AsString();
    DBEdit4 = s.FieldByName("remark").AsString();
    readlots();
    const Decimal sum = lotsum();
    // Only a warning: lots of 40 and 60 against a stock amount of 100 pass, while against 90 they
    // warn, and the lot view stays open in both cases.
    if (sum != Fcost)
        showMessage(MsgKind::Plain, QString(),
                    "注意：各分批金额合价合计(" + sum.toString() + ")与库存金额(" + Fcost.toString() + ")不符，请改正！！！");
    // False because no line was appended; the user picks a lot next.
    return false;
}

Decimal StockChooser::lotsum() {
    Decimal sum;
    // An inactive lot set sums to zero, and lots without an amount are skipped.
    if (!cdsbaseinfo.Active()) return sum;
    const int f = cdsbaseinfo.fieldIndex("dprice");
    for (int i = 0; i < cdsbaseinfo.RecordCount(); ++i) {
        const QVariant v = cdsbaseinfo.valueAt(i, f);
        if (!isNullValue(v)) sum += v.value<Decimal>();
    }
    return sum;
}

bool StockChooser::DBGridEh2DblClick() {
    // Lots can be chosen only while the lot view is shown.
    if (!lines || !lotview || !cdsbaseinfo.Active() || cdsbaseinfo.IsEmpty()) return false;
    ClientDataSet &lot = cdsbaseinfo;
    // The lot's line comes whole or not at all: a value its rules refuse
    // takes it out again and leaves the line before it as it was.
    ChangeGroup whole(*lines);
    beginline(mid, DBEdit1, DBEdit2, DBEdit3);
    setline("tempqty", lot.FieldByName("qty").Value());
    setline("tempdprice", lot.FieldByName("dprice").Value());
    // tempamount takes the lot's amount in the purchase currency.
    setline("tempamount", lot.FieldByName("rdprice").Value());
    setline("qty", lot.FieldByName("qty").Value());
    // The purchase-currency fields are copied only in issue style 2, the style whose columns show
    // them.
    if (exbilltype == 2) {
        setline("rsprice", lot.FieldByName("rsprice").Value());
        setline("rdprice", lot.FieldByName("rdprice").Value());
        setline("currency", lot.FieldByName("currency").Value());
    }
    setline("sprice", lot.FieldByName("sprice").Value());
    setline("dprice", lot.FieldByName("dprice").Value());
    // rpid ties the line to the lot it was taken from.
    setline("rpid", lot.FieldByName("fid").Value());
    whole.keep();
    return true;
}

bool StockChooser::Button2Click() {
    if (lotview) DBGridEh2DblClick();
    else DBGridEh1DblClick();
    // Always false, so the chooser stays open for another pick.
    return false;
}

void StockChooser::Button3Click() {
    showlots(false);
    // These actions are only disabled and can be enabled again, whereas the moving-average path
    // disables them for good.
    for (Action a : {acInsert, acEdit, acCancel, acDelete, acSave}) setenabled(a, false);
}

bool StockChooser::acSaveExecute() {
    if (!DetailChooser::acSaveExecute()) return false;
    // The lots are read again after a save so the list shows what was stored.
    if (lotview) readlots();
    return true;
}

void StockChooser::acRefrshExecute() {
    if (lotview) readlots();
    else readstock(scoped(ChooserFilter::Scope::Subtree, Finputstr));
}

void StockChooser::acQueryExecute(const QString &typed) {
    // The text is kept even when no query runs, so a later refresh uses it.
    Finputstr = typed;
    if (typed.isEmpty() || stockmodal < 0) return;
    showlots(false);
    readstock(scoped(ChooserFilter::Scope::Subtree, typed));
}

void StockChooser::afterinsert(ClientDataSet &row) { row.FieldByName("mid").setValue(mid); }

// A lot with zero quantity is refused, with the text from refusal.
bool StockChooser::incomplete(ClientDataSet &row) { return row.FieldByName("qty").AsDecimal().isZero(); }

bool StockChooser::untouched(ClientDataSet &row) { return blankfields(row, kTyped); }

QString StockChooser::refusal() const { return "分批的数量不能为0！"; }

void LotEntry::shown(ClientDataSet &lot) {
    // A new lot is dated today at midnight.
    if (lot.state() == ClientDataSet::State::Insert) lot.FieldByName("bdate").setValue(QDateTime(GetToday(), QTime(0, 0)));
}

void LotEntry::recomputeamount(ClientDataSet &lot) {
    const Decimal amount = lot.FieldByName("qty").AsDecimal() * lot.FieldByName("sprice").AsDecimal();
    // For example, a quantity of 3 and a unit price of 2.50 give 7.50.
    lot.FieldByName("dprice").setValue(QVariant::fromValue(rounddots(amount, dpricedots)));
}

void LotEntry::takesource(ClientDataSet &lot, bool picked) {
    if (!picked) return;
    lot.FieldByName("cfcode").setValue(selectnodecode);
    lot.FieldByName("comefrom").setValue(selectnodename);
}
