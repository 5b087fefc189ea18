/*
 * Builds the base of the bill condition dialogs and turns its widgets into BillConditions. Each
 * checkbox enables the filter it heads. getconditions reads every widget into a BillConditions and
 * restoreconditions writes one back; derived dialogs extend both for their picked conditions.
 * Remembered conditions round-trip through readbillconditions and writebillconditions keyed by
 * receipt(). Button1Click builds querybill and sets bqueryok, and Button3Click resets the widgets.
 */
#include "querydetail.h"

#include "ClientDataSet.h"
#include "ConditionParts.h"
#include "DM.h"
#include "DataGrid.h"
#include "Messages.h"
#include "RadioGroup.h"
#include "ShowModal.h"
#include "dateform.h"
#include "frmconst.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// pickers_ is initialised last, and addpicker needs it, so pickers can only be added from the
// constructor body or from derived constructors.
Tfrmquerydetail::Tfrmquerydetail(QWidget *owner)
    : ConditionDialog(owner),
      GroupBox1(new QGroupBox(QStringLiteral("   结算周期"), panel3)),
      CheckBox1(new QCheckBox(QStringLiteral("按结算周期查询"), GroupBox1)),
      DBGridEh2(new DataGrid(GroupBox1)),
      ClientDataSet1(new ClientDataSet(this)),
      GroupBox2(new QGroupBox(QStringLiteral("选择日期"), panel3)),
      CheckBox4(new QCheckBox(QStringLiteral("按日期查询"), GroupBox2)),
      Edit6(new QLineEdit(GroupBox2)),
      Edit7(new QLineEdit(GroupBox2)),
      SpeedButton3(pickbutton(GroupBox2, "SpeedButton3")),
      SpeedButton4(pickbutton(GroupBox2, "SpeedButton4")),
      GroupBox3(new QGroupBox(QStringLiteral("基本信息"), panel3)),
      Edit1(new QLineEdit(GroupBox3)),
      Edit2(new QLineEdit(GroupBox3)),
      Edit3(new QLineEdit(GroupBox3)),
      GroupBox4(new QGroupBox(QStringLiteral("其它条件"), panel3)),
      CheckBox3(new QCheckBox(GroupBox4)),
      Edit4(pickedit(GroupBox4, "Edit4")),
      SpeedButton2(pickbutton(GroupBox4, "SpeedButton2")),
      CheckBox5(new QCheckBox(GroupBox4)),
      Edit5(pickedit(GroupBox4, "Edit5")),
      SpeedButton1(pickbutton(GroupBox4, "SpeedButton1")),
      GroupBox5(new QGroupBox(QStringLiteral("查询结果"), panel3)),
      CheckBox6(new QCheckBox(QStringLiteral("反冲帐处理"), GroupBox5)),
      CheckBox2(new QCheckBox(QStringLiteral("汇总统计"), GroupBox5)),
      RadioGroup1(new RadioGroup(QString(), {QStringLiteral(" 未记帐"), QStringLiteral(" 已记帐")}, 2, GroupBox5)),
      pickers_(new QGridLayout(GroupBox4)) {
    setObjectName("frmquerydetail");
    resize(560, 470);
    Button1->setDefault(false);

    CheckBox1->setObjectName("CheckBox1");
    DBGridEh2->setObjectName("DBGridEh2");
    ClientDataSet1->setObjectName("ClientDataSet1");
    // Extended selection lets several periods be chosen at once; selectedpids collects all of
    // them.
    setupperiodgrid(DBGridEh2, ClientDataSet1, QAbstractItemView::ExtendedSelection);
    auto *periods = new QVBoxLayout(GroupBox1);
    periods->addWidget(CheckBox1);
    periods->addWidget(DBGridEh2, 1);

    CheckBox4->setObjectName("CheckBox4");
    // The date edits are filled only through the date picker and stay disabled until CheckBox4
    // enables them.
    for (QLineEdit *e : {Edit6, Edit7}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    Edit6->setObjectName("Edit6");
    Edit7->setObjectName("Edit7");
    auto *dates = new QGridLayout(GroupBox2);
    dates->addWidget(CheckBox4, 0, 0, 1, 3);
    dates->addWidget(new QLabel(QStringLiteral("从"), GroupBox2), 1, 0);
    dates->addWidget(Edit6, 1, 1);
    dates->addWidget(SpeedButton3, 1, 2);
    dates->addWidget(new QLabel(QStringLiteral("到"), GroupBox2), 2, 0);
    dates->addWidget(Edit7, 2, 1);
    dates->addWidget(SpeedButton4, 2, 2);

    Edit1->setObjectName("Edit1");
    Edit2->setObjectName("Edit2");
    Edit3->setObjectName("Edit3");
    auto *basics = new QGridLayout(GroupBox3);
    const struct {
        const char *label;
        QLineEdit *edit;
    } filters[] = {{"材料名称", Edit1}, {"规格型号", Edit2}, {"票据编号", Edit3}};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromUtf8(filters[i].label), GroupBox3);
        label->setBuddy(filters[i].edit);
        basics->addWidget(label, i, 0);
        basics->addWidget(filters[i].edit, i, 1);
    }

    CheckBox3->setObjectName("CheckBox3");
    CheckBox5->setObjectName("CheckBox5");
    // Each addpicker call appends rows below the existing ones, so the order of these calls, and
    // of derived dialogs' calls after them, fixes the order in 其它条件.
    addpicker(CheckBox3, Edit4, SpeedButton2);
    addpicker(CheckBox5, Edit5, SpeedButton1);

    CheckBox6->setObjectName("CheckBox6");
    CheckBox2->setObjectName("CheckBox2");
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setItemIndex(1);
    auto *outcome = new QVBoxLayout(GroupBox5);
    outcome->addWidget(CheckBox6);
    outcome->addWidget(CheckBox2);
    outcome->addWidget(RadioGroup1);

    auto *client = new QGridLayout(panel3);
    client->addWidget(GroupBox1, 0, 0, 2, 1);
    client->addWidget(GroupBox2, 0, 1);
    client->addWidget(GroupBox3, 1, 1);
    client->addWidget(GroupBox4, 2, 0);
    client->addWidget(GroupBox5, 2, 1);
    client->setColumnStretch(0, 1);
    client->setColumnStretch(1, 1);

    connect(CheckBox1, &QCheckBox::toggled, this, &Tfrmquerydetail::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &Tfrmquerydetail::CheckBox2Click);
    // The lambdas call the virtual CheckBox3Click and CheckBox5Click, so a derived dialog's
    // override runs.
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { CheckBox3Click(); });
    connect(CheckBox5, &QCheckBox::toggled, this, [this] { CheckBox5Click(); });
    connect(CheckBox4, &QCheckBox::toggled, this, &Tfrmquerydetail::CheckBox4Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tfrmquerydetail::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &Tfrmquerydetail::SpeedButton4Click);
}

void Tfrmquerydetail::addpicker(QCheckBox *box, QLineEdit *edit, QToolButton *button) {
    // rowCount gives the row after earlier pickers: the box spans both columns on that row, and
    // the edit and its button share the next one.
    const int row = pickers_->rowCount();
    pickers_->addWidget(box, row, 0, 1, 2);
    pickers_->addWidget(edit, row + 1, 0);
    pickers_->addWidget(button, row + 1, 1);
}

// Remembered conditions are read and written per bill kind, chosen by receipt().
void Tfrmquerydetail::restoreremembered() { restoreconditions(readbillconditions(receipt())); }

void Tfrmquerydetail::storeremembered() const { writebillconditions(receipt(), getconditions()); }

void Tfrmquerydetail::CheckBox1Click() {
    // The query periods come from rmtDM through the lambda given to fillperiods; the selection is
    // then cleared, so no period counts until the user picks one.
    fillperiods(CheckBox1->isChecked(), DBGridEh2, ClientDataSet1, [] { return rmtDM->getqueryperiods(); });
    DBGridEh2->clearSelection();
}

void Tfrmquerydetail::CheckBox2Click() { bquerytotal = CheckBox2->isChecked(); }

void Tfrmquerydetail::CheckBox3Click() { enablepicker(CheckBox3->isChecked(), Edit4, SpeedButton2); }

void Tfrmquerydetail::CheckBox5Click() { enablepicker(CheckBox5->isChecked(), Edit5, SpeedButton1); }

void Tfrmquerydetail::CheckBox4Click() {
    const bool on = CheckBox4->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(Edit6), static_cast<QWidget *>(Edit7),
                       static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(SpeedButton4)})
        w->setEnabled(on);
    // Unchecking also clears both dates, so getconditions then returns empty bdate and edate.
    if (!on) {
        Edit6->clear();
        Edit7->clear();
    }
}

// Opens the date dialog on the edit's current date. Text that is not an ISO date is reported and
// no dialog opens. A picked date is written back as ISO text, the form this check reads, and a
// cancelled dialog leaves the edit unchanged.
void Tfrmquerydetail::pickdate(QLineEdit *edit) {
    Tfrmdateform dialog(this);
    if (!edit->text().isEmpty()) {
        const QDate d = QDate::fromString(edit->text(), Qt::ISODate);
        if (!d.isValid()) {
            showMessage(MsgKind::Error, QString(), QStringLiteral("'%1' 不是有效的日期").arg(edit->text()));
            return;
        }
        dialog.setDate(d);
    }
    if (showModal(dialog) == QDialog::Accepted) edit->setText(dialog.date().toString(Qt::ISODate));
}

void Tfrmquerydetail::SpeedButton3Click() { pickdate(Edit6); }

void Tfrmquerydetail::SpeedButton4Click() { pickdate(Edit7); }

void Tfrmquerydetail::Button1Click() {
    bquerytotal = CheckBox2->isChecked();
    // querybill is set before bqueryok, so the query is in place by the time the flag says it is
    // ready.
    querybill = billquery(getconditions(), receipt());
    bqueryok = true;
}

void Tfrmquerydetail::Button3Click() {
    // setChecked fires toggled only on a change, so CheckBox4Click clears the dates only if dates
    // were on; ClientDataSet1 is closed either way.
    CheckBox1->setChecked(false);
    ClientDataSet1->Close();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    CheckBox4->setChecked(false);
    RadioGroup1->setItemIndex(1);
    CheckBox6->setChecked(false);
    CheckBox2->setChecked(false);
    CheckBox3->setChecked(false);
    CheckBox5->setChecked(false);
}

// Returns the pid of each selected period row in selection-model order, or none when periods are
// off or the period set is not open.
QVector<qlonglong> Tfrmquerydetail::selectedpids() const {
    QVector<qlonglong> pids;
    if (!CheckBox1->isChecked() || !ClientDataSet1->Active()) return pids;
    const int pid = ClientDataSet1->fieldIndex("pid");
    for (const QModelIndex &row : DBGridEh2->selectionModel()->selectedRows())
        pids << ClientDataSet1->valueAt(row.row(), pid).toLongLong();
    return pids;
}

BillConditions Tfrmquerydetail::getconditions() const {
    BillConditions c;
    c.bcheckcycle = CheckBox1->isChecked();
    c.pids = selectedpids();
    c.mname = Edit1->text();
    c.mtype = Edit2->text();
    c.billnum = Edit3->text();
    c.bcheckdate = CheckBox4->isChecked();
    c.bdate = Edit6->text();
    c.edate = Edit7->text();
    // Radio index 0 maps to brecorded 0 and any other index to 1; restoreconditions maps back,
    // with any nonzero value selecting index 1.
    c.brecorded = RadioGroup1->itemIndex() == 0 ? 0 : 1;
    c.bcheckrevese = CheckBox6->isChecked();
    c.bchecktotal = CheckBox2->isChecked();
    return c;
}

// Dates are written only when bcheckdate is set, after CheckBox4 has enabled the edits; otherwise
// the edits keep their text.
void Tfrmquerydetail::restoreconditions(const BillConditions &c) {
    CheckBox1->setChecked(c.bcheckcycle);
    Edit1->setText(c.mname);
    Edit2->setText(c.mtype);
    Edit3->setText(c.billnum);
    CheckBox4->setChecked(c.bcheckdate);
    if (c.bcheckdate) {
        Edit6->setText(c.bdate);
        Edit7->setText(c.edate);
    }
    RadioGroup1->setItemIndex(c.brecorded == 0 ? 0 : 1);
    CheckBox6->setChecked(c.bcheckrevese);
    CheckBox2->setChecked(c.bchecktotal);
    // bquerytotal is set directly because setChecked fires CheckBox2Click only when the state
    // changes.
    bquerytotal = c.bchecktotal;
}

