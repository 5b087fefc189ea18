#include "ReturnChooser.h"

#include "DM.h"
#include "frmconst.h"

ReturnChooser::ReturnChooser(TrmtDM &dm) : DetailChooser(dm) {
    for (Action a : {acInsert, acEdit, acCancel, acDelete, acSave}) disableforgood(a);
}

ReceiptReturnChooser::ReceiptReturnChooser(TrmtDM &dm, qlonglong cfid) : ReturnChooser(dm), cfid(cfid) {}

DataPacket ReceiptReturnChooser::readrows(const ChooserFilter &filter) {
    return dm.getreceiptreturnlines(cfid, curpid - 2, filter);
}

void ReceiptReturnChooser::treeview1Change(const ChooserCategory &category) {
    DetailChooser::treeview1Change(category);
    load(cdsbaseinfo, [&] { return readrows(scoped(ChooserFilter::Scope::Subtree)); });
}

bool ReceiptReturnChooser::DBGridEh1DblClick() {
    if (!lines) return false;
    // The return line comes whole or not at all: a value its rules refuse
    // takes it out again and leaves the line before it as it was.
    ChangeGroup whole(*lines);
    DetailChooser::DBGridEh1DblClick();
    if (!hasrows()) {
        whole.keep();
        return false;
    }
    ClientDataSet &r = cdsbaseinfo;
    auto negated = [&](const char *field) { return QVariant::fromValue(-r.FieldByName(field).AsDecimal()); };
    setline("idid", r.FieldByName("idid").Value());
    setline("qty", negated("qty"));
    // Amount and expense are negated too, so that the return takes back what
    // the receipt put into the lot in every style.
    if (imbilltype != 1) {
        setline("rprice", r.FieldByName("rprice").Value());
        setline("expense", negated("expense"));
        setline("amount", negated("amount"));
    }
    setline("sprice", r.FieldByName("sprice").Value());
    setline("dprice", negated("dprice"));
    setline("remark", "反冲帐或退货");
    whole.keep();
    return true;
}

bool ReceiptReturnChooser::Button2Click() {
    if (hasrows()) DBGridEh1DblClick();
    return true;
}

IssueReturnChooser::IssueReturnChooser(TrmtDM &dm, qlonglong dptid) : ReturnChooser(dm), dptid(dptid) {}

DataPacket IssueReturnChooser::readrows(const ChooserFilter &filter) {
    return dm.getissuereturnlines(dptid, Fcode, curpid - 2, filter);
}

void IssueReturnChooser::treeview1Change(const ChooserCategory &category) {
    const bool bparent = fbparent;
    const int adminrate = Fadminrate;
    DetailChooser::treeview1Change(category);
    fbparent = bparent;
    Fadminrate = adminrate;
    load(cdsbaseinfo, [&] { return readrows({}); });
}

void IssueReturnChooser::acQueryExecute(const QString &typed) {
    if (categorychosen()) DetailChooser::acQueryExecute(typed);
}

void IssueReturnChooser::acRefrshExecute() {
    if (categorychosen()) DetailChooser::acRefrshExecute();
}

bool IssueReturnChooser::DBGridEh1DblClick() {
    if (!lines) return false;
    ChangeGroup whole(*lines);  // whole or not at all, as a receipt's return line
    DetailChooser::DBGridEh1DblClick();
    if (!hasrows()) {
        whole.keep();
        return false;
    }
    ClientDataSet &r = cdsbaseinfo;
    auto negated = [&](const char *field) { return QVariant::fromValue(-r.FieldByName(field).AsDecimal()); };
    // The issue line returned is remembered, so that its returns never take back more than it issued.
    setline("edid", r.FieldByName("edid").Value());
    setline("rpid", r.FieldByName("rpid").Value());
    setline("tempqty", r.FieldByName("qty").Value());
    setline("qty", negated("qty"));
    setline("currency", r.FieldByName("currency").Value());
    setline("rsprice", r.FieldByName("rsprice").Value());
    setline("rdprice", negated("rdprice"));
    setline("sprice", r.FieldByName("sprice").Value());
    setline("dprice", negated("dprice"));
    setline("remark", "直接退仓库");
    whole.keep();
    return true;
}
