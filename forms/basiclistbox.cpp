/*
 * Shows the rows of one table as a single column of names in a read-only grid and lets the user
 * pick one. The constructor reads the rows once, fills grid row i from dataset record i + 1, and
 * keeps the dataset's current record following the grid's current cell. A cell click, Button1 or
 * Enter copies the current record through takecurrent and accepts, while Button2 rejects and
 * leaves the pick as it was.
 */
#include "basiclistbox.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "EnterKey.h"
#include "PickLayout.h"
#include "frmconst.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

Tfrmbasiclistbox::Tfrmbasiclistbox(QWidget *aowner, const QString &atablename, const QString &listidname,
                                   const QString &listname)
    : TfrmBase_C(aowner), tablename(atablename), listidname(listidname), listname(listname),
      CDSlist(createclientdataset()) {
    DBGridEh1 = new QTableWidget(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setFrameShape(QFrame::NoFrame);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setColumnCount(1);
    auto *title = new QTableWidgetItem("选择列表名称");
    title->setTextAlignment(Qt::AlignCenter);
    DBGridEh1->setHorizontalHeaderItem(0, title);

    const PickButtons buttons = layoutpick(this, DBGridEh1, 178, 268);
    Button1 = buttons.Button1;
    Button2 = buttons.Button2;

    // The rows are read from tablename by its id column; the names shown come from the listname
    // column.
    CDSlist->setData(rmtDM->getlistrows(tablename, listidname));
    const int namefield = CDSlist->fieldIndex(listname);
    DBGridEh1->setRowCount(CDSlist->RecordCount());
    for (int row = 0; row < CDSlist->RecordCount(); ++row)
        DBGridEh1->setItem(row, 0, new QTableWidgetItem(CDSlist->valueAt(row, namefield).toString()));
    CDSlist->First();
    // First makes record 1 current, so cell 0,0 is made current to match it; an empty list leaves
    // the grid with no current cell.
    if (!CDSlist->IsEmpty()) DBGridEh1->setCurrentCell(0, 0);

    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Grid rows count from 0 and record numbers from 1, so grid row 2 is record 3; row -1
        // comes when the current cell is cleared and is ignored.
        if (row >= 0) CDSlist->setRecNo(row + 1);
    });
    connect(DBGridEh1, &QTableWidget::cellClicked, this, [this] { DBGridEh1CellClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Enter in the grid picks the current row as Button1 does.
    onEnterKey(DBGridEh1, [this] { Button1Click(); });
}

// The current record follows the grid's current cell, so this takes the highlighted row.
void Tfrmbasiclistbox::takecurrent() {
    const bool found = CDSlist->Active() && !CDSlist->IsEmpty();
    selectlistid = found ? int(CDSlist->FieldByName(listidname).AsInteger()) : 0;
    selectlistname = found ? CDSlist->FieldByName(listname).AsString() : QString();
}

void Tfrmbasiclistbox::DBGridEh1CellClick() {
    // A click on an inactive dataset is ignored, whereas Button1 still accepts with the empty
    // pick.
    if (!CDSlist->Active()) return;
    takecurrent();
    accept();
}

void Tfrmbasiclistbox::Button1Click() {
    takecurrent();
    accept();
}

// Rejecting leaves selectlistid and selectlistname as they were before the dialog opened.
void Tfrmbasiclistbox::Button2Click() { reject(); }
