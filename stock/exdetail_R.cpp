/*
 * The issue return chooser: an IssueReturnChooser for returndptid, with grid columns from
 * issuereturncolumns for the current exbilltype and a width of 850.
 */
#include "exdetail_R.h"

#include "DM.h"
#include "DataGrid.h"
#include "ReturnChooser.h"
#include "ReturnColumns.h"
#include "frmconst.h"

Tfrmexdetail_R::Tfrmexdetail_R(QWidget *owner)
    : TfrmBasicdetail(owner, std::make_unique<IssueReturnChooser>(*rmtDM, returndptid)) {
    setObjectName("frmexdetail_R");
    setWindowTitle(QString());
    setgridheadtitle();
    resize(850, height());
}

void Tfrmexdetail_R::setgridheadtitle() { DBGridEh1->setColumns(issuereturncolumns(exbilltype)); }
