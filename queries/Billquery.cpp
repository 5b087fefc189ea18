/*
 * Runs receipt or issue bill queries through the data module and shows either lines or totals. It
 * remembers the bill style a result was read with, so that 打印 exports it under the matching head.
 * The quick query and the condition dialog both feed runquery. Printing with no result shown
 * exports only the head for the current style.
 */
#include "Billquery.h"

#include "BillQuerySheet.h"
#include "ClientDataSet.h"
#include "DM.h"
#include "ExcelWorkbook.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QLineEdit>

TfrmBillquery::TfrmBillquery(QWidget *owner, bool receipt) : TfrmBasicquery(owner), receipt_(receipt) {}

void TfrmBillquery::acQueryExecute() {
    BillQuery query;
    query.mname = Edit1->text().trimmed();
    // The account set's open period, the one new bills are given.
    query.pids = {rmtDM->GetID("pid")};
    query.recorded = CheckBox1->isChecked();
    // Kept in step with the box, because this path reads the box rather than relying on toggled.
    bquerytotal = CheckBox2->isChecked();
    runquery(query, bquerytotal);
}

void TfrmBillquery::acQueryExExecute() {
    TfrmBasicquery::acQueryExExecute();
    // Runs only after 确定; querybill and bquerytotal are used as the dialog left them.
    if (bqueryok) runquery(querybill, bquerytotal);
}

void TfrmBillquery::runquery(const BillQuery &query, bool totals) {
    // Read once, so the first page, the final result and resultstyle_ all use the same style.
    const int style = billstyle();
    if (totals)
        setgridtotaltitle();
    else
        setgriddetailtitle();
    // Lines are ordered by "bdate"; totals keep the order they are read in.
    const QString sortfield = totals ? QString() : QStringLiteral("bdate");
    // A long result shows its first page while the rest is read.
    const auto firstpage = [&](const DataPacket &page) {
        resultstyle_ = style;
        showresult(page, Result::Rows, sortfield);
    };
    DataPacket rows;
    if (!runread([&] {
            rows = totals ? rmtDM->getbilltotals(receipt_, query) : rmtDM->getbilllines(receipt_, query, style, firstpage);
        })) {
        // A failed read leaves an empty grid and no result, even after a first page was shown.
        showresult({}, Result::None);
        return;
    }
    // The full result replaces any first page already shown.
    resultstyle_ = style;
    showresult(rows, totals ? Result::Totals : Result::Rows, sortfield);
}

void TfrmBillquery::acPrintExecute() {
    const bool totals = result() == Result::Totals;
    const BillQueryExport layout = billqueryexport(receipt_, totals, result() == Result::None ? billstyle() : resultstyle_);
    ClientDataSet *rows = result() == Result::None ? nullptr : cdsdetail;
    RunExcelExport(layout.title, [&](Workbook &book) { BillQuerySheet(book, layout, rows); });
}
