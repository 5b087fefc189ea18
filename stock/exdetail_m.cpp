/*
 * Edits one lot of the chooser's cdsbaseinfo, stored in mrplist under fid. The protected
 * constructor lays out date and number. The public one then adds the ordinary fields and marks the
 * ordinary style; the multi-currency subclass adds its own fields. FormShow hands the lot set to
 * LotEntry. F5 or the ... button opens a category-tree source pick above the source edit, and
 * LotEntry takes its answer.
 */
#include "exdetail_m.h"

#include "Basicdetail.h"
#include "ControlBottomLeft.h"
#include "ShowModal.h"
#include "StockChooser.h"
#include "billtreeshow.h"

#include <algorithm>

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Delegating first puts date and number in the rows above quantity. Only this constructor sets
// ordinary_, so the subclass never recomputes.
Tfrmexdetail_m::Tfrmexdetail_m(TfrmBasicdetail *owner) : Tfrmexdetail_m(owner, false) {
    addedit(QStringLiteral("数量"), "qty");
    addedit(QStringLiteral("单价"), "sprice");
    addedit(QStringLiteral("金额"), "dprice");
    addsource();
    addedit(QStringLiteral("备注"), "remark");
    ordinary_ = true;
}

// The bool only selects this overload; the body never reads it.
Tfrmexdetail_m::Tfrmexdetail_m(TfrmBasicdetail *owner, bool) : Tfrmbasedetail_m(owner) {
    setObjectName("frmexdetail_m");
    setWindowTitle(QStringLiteral("编辑出库材料项"));
    Maintable = "mrplist";
    MasterField = "fid";
    DBDateTimeEditEh1 = new QDateEdit(pnedit);
    DBDateTimeEditEh1->setObjectName("DBDateTimeEditEh1");
    DBDateTimeEditEh1->setDisplayFormat("yyyy-MM-dd");
    DBDateTimeEditEh1->setCalendarPopup(true);
    addcontrol(QStringLiteral("日期期"), DBDateTimeEditEh1, "bdate");
    bnumedit = addedit(QStringLiteral("编号"), "bnum");
}

QLineEdit *Tfrmexdetail_m::addedit(const QString &label, const QString &hint) {
    auto *edit = new QLineEdit(pnedit);
    edit->setObjectName(hint + "edit");
    bindFocusColouring(edit);
    addcontrol(label, edit, hint);
    return edit;
}

void Tfrmexdetail_m::addsource() {
    comefromedit = new QLineEdit(pnedit);
    comefromedit->setObjectName("comefromedit");
    comefromedit->setReadOnly(true);
    SpeedButton2 = new QToolButton(pnedit);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText("...");
    SpeedButton2->setToolTip(QStringLiteral("选择来源 (F5)"));
    addcontrol(QStringLiteral("来源"), comefromedit, "comefrom");
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Takes the source edit out of the cell addcontrol gave it and puts it, with the ... button,
    // in a row layout in that same last row, column 1.
    editlayout->removeWidget(comefromedit);
    row->addWidget(comefromedit, 1);
    row->addWidget(SpeedButton2);
    editlayout->addLayout(row, editlayout->rowCount() - 1, 1);
    auto *pickkey = new QAction(this);
    pickkey->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(pickkey);
    connect(pickkey, &QAction::triggered, this, &Tfrmexdetail_m::SpeedButton2Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrmexdetail_m::SpeedButton2Click);
}

void Tfrmexdetail_m::FormShow() {
    Tfrmbasedetail_m::FormShow();
    LotEntry::shown(ParentForm->chooser().cdsbaseinfo);
    // After the binding, so that the number typed is in the lot first.
    if (ordinary_) connect(bnumedit, &QLineEdit::textEdited, this, &Tfrmexdetail_m::DBEdit2KeyPress, Qt::UniqueConnection);
}

void Tfrmexdetail_m::DBEdit2KeyPress() { LotEntry::recomputeamount(ParentForm->chooser().cdsbaseinfo); }

int Tfrmexdetail_m::showpick(QDialog &pick) { return showModal(pick); }

void Tfrmexdetail_m::SpeedButton2Click() {
    ClientDataSet &lot = ParentForm->chooser().cdsbaseinfo;
    // The pick opens only while the lot set is active and being edited or inserted; in Browse
    // state it returns at once.
    if (lot.state() == ClientDataSet::State::Browse || !lot.Active()) return;
    Tfrmbilltreeshow pick(this, "cflist");
    const QPoint corner = GetControlBottomLeft(comefromedit);
    // The pick is at least 184 wide and sits above the edit. For example, with the edit's
    // bottom-left y at 300, an edit 24 high and a pick 200 high, it is moved to y = 300-200-24-1 =
    // 75.
    const int width = std::max(184, comefromedit->width() + SpeedButton2->width());
    pick.resize(width, pick.height());
    pick.move(corner.x(), corner.y() - pick.height() - comefromedit->height() - 1);
    // LotEntry is told whether the pick was accepted.
    LotEntry::takesource(lot, showpick(pick) == QDialog::Accepted);
}
