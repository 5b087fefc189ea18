/*
 * The receipt return chooser. Its ReceiptReturnChooser is built for the cfid of the owner's bill
 * header, and its columns follow imbilltype. 选择 closes the dialog with mrNo only when the chooser
 * reports a line taken.
 */
#include "imdetail_R.h"

#include "DM.h"
#include "DataGrid.h"
#include "ReturnChooser.h"
#include "ReturnColumns.h"
#include "frmconst.h"

#include <QPushButton>

namespace {
// The source of the bill being entered: its lines are the ones offered.
qlonglong billsource(ClientDataSet *header) {
    // Gives 0 when there is no header, or it is inactive or empty.
    return header && header->Active() && !header->IsEmpty() ? header->FieldByName("cfid").AsInteger() : 0;
}
}

Tfrmimdetail_R::Tfrmimdetail_R(QWidget *owner)
    : TfrmBasicdetail(owner, std::make_unique<ReceiptReturnChooser>(*rmtDM, billsource(billheader(owner)))) {
    setObjectName("frmimdetail_R");
    setWindowTitle(QStringLiteral("选择退货材料项"));
    Button2->setText(QStringLiteral("选择"));
    setgridheadtitle();
    resize(850, height());
}

void Tfrmimdetail_R::setgridheadtitle() { DBGridEh1->setColumns(receiptreturncolumns(imbilltype)); }

void Tfrmimdetail_R::Button2Click() {
    // When the chooser returns false the dialog stays open for another pick.
    if (chooser().Button2Click()) done(mrNo);
}
