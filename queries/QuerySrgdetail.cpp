/*
 * Builds the stock query's condition dialog and moves its state to and from SrgConditions.
 * restoreremembered and storeremembered link the widgets to the remembered INI section through
 * restoreconditions and getconditions. 确定 (Button1Click) turns the same conditions into the
 * StockFilter the window reads, together with bquerycfsrg and bqueryok. The codes picked by the
 * two pickers are held in cfid and bid, beside the edits that show their names.
 */
#include "QuerySrgdetail.h"

#include "ClientDataSet.h"
#include "ConditionParts.h"
#include "DM.h"
#include "DataGrid.h"
#include "frmconst.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TfrmQuerySrgdetail::TfrmQuerySrgdetail(QWidget *owner)
    : ConditionDialog(owner),
      GroupBox1(new QGroupBox(QStringLiteral("   结算周期"), panel3)),
      CheckBox1(new QCheckBox(QStringLiteral("按结算周期查询"), GroupBox1)),
      DBGridEh2(new DataGrid(GroupBox1)),
      ClientDataSet1(new ClientDataSet(this)),
      GroupBox3(new QGroupBox(QStringLiteral("基本信息"), panel3)),
      Edit1(new QLineEdit(GroupBox3)),
      Edit2(new QLineEdit(GroupBox3)),
      GroupBox4(new QGroupBox(QStringLiteral("其它条件"), panel3)),
      CheckBox3(new QCheckBox(QStringLiteral("按材料来源查寻"), GroupBox4)),
      Edit4(pickedit(GroupBox4, "Edit4")),
      SpeedButton2(pickbutton(GroupBox4, "SpeedButton2")),
      CheckBox5(new QCheckBox(QStringLiteral("按材料分类进查寻"), GroupBox4)),
      Edit5(pickedit(GroupBox4, "Edit5")),
      SpeedButton1(pickbutton(GroupBox4, "SpeedButton1")) {
    setObjectName("frmQuerySrgdetail");
    setWindowTitle(QStringLiteral("frmQuerySrgdetail"));
    resize(480, 400);
    CheckBox1->setObjectName("CheckBox1");
    DBGridEh2->setObjectName("DBGridEh2");
    ClientDataSet1->setObjectName("ClientDataSet1");
    // Single selection, so getconditions reads the pid of one current row.
    setupperiodgrid(DBGridEh2, ClientDataSet1, QAbstractItemView::SingleSelection);
    auto *periods = new QVBoxLayout(GroupBox1);
    periods->addWidget(CheckBox1);
    periods->addWidget(DBGridEh2, 1);

    Edit1->setObjectName("Edit1");
    Edit2->setObjectName("Edit2");
    auto *basics = new QGridLayout(GroupBox3);
    // Labels and their edits are laid out row by row from this table. setBuddy lets each label
    // pass focus to its edit.
    const struct {
        const char *label;
        QLineEdit *edit;
    } filters[] = {{"材料名称", Edit1}, {"规格型号", Edit2}};
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromUtf8(filters[i].label), GroupBox3);
        label->setBuddy(filters[i].edit);
        basics->addWidget(label, i, 0);
        basics->addWidget(filters[i].edit, i, 1);
    }

    CheckBox3->setObjectName("CheckBox3");
    CheckBox5->setObjectName("CheckBox5");
    auto *pickers = new QGridLayout(GroupBox4);
    pickers->addWidget(CheckBox3, 0, 0, 1, 2);
    pickers->addWidget(Edit4, 1, 0);
    pickers->addWidget(SpeedButton2, 1, 1);
    pickers->addWidget(CheckBox5, 2, 0, 1, 2);
    pickers->addWidget(Edit5, 3, 0);
    pickers->addWidget(SpeedButton1, 3, 1);

    auto *client = new QGridLayout(panel3);
    // The period box spans both rows of the left column, and the basic and other conditions stack
    // on the right. The two columns share the width equally.
    client->addWidget(GroupBox1, 0, 0, 2, 1);
    client->addWidget(GroupBox3, 0, 1);
    client->addWidget(GroupBox4, 1, 1);
    client->setColumnStretch(0, 1);
    client->setColumnStretch(1, 1);

    // Connected to toggled rather than clicked, so these handlers also run when setChecked is
    // called in Button3Click and restoreconditions.
    connect(CheckBox1, &QCheckBox::toggled, this, &TfrmQuerySrgdetail::CheckBox1Click);
    connect(CheckBox3, &QCheckBox::toggled, this, &TfrmQuerySrgdetail::CheckBox3Click);
    connect(CheckBox5, &QCheckBox::toggled, this, &TfrmQuerySrgdetail::CheckBox5Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmQuerySrgdetail::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmQuerySrgdetail::SpeedButton1Click);
}

void TfrmQuerySrgdetail::restoreremembered() { restoreconditions(readsrgconditions()); }

void TfrmQuerySrgdetail::storeremembered() const { writesrgconditions(getconditions()); }

// Only closed periods are listed: the current stock is the query without a period.
void TfrmQuerySrgdetail::CheckBox1Click() {
    // The period list is handed over as a lambda, so fillperiods decides when to read it.
    fillperiods(CheckBox1->isChecked(), DBGridEh2, ClientDataSet1, [] { return rmtDM->getperiodlist(); });
}

void TfrmQuerySrgdetail::CheckBox3Click() {
    enablepicker(CheckBox3->isChecked(), Edit4, SpeedButton2);
    // bquerycfsrg follows the box as soon as it is toggled, not only on 确定.
    bquerycfsrg = CheckBox3->isChecked();
}

void TfrmQuerySrgdetail::CheckBox5Click() { enablepicker(CheckBox5->isChecked(), Edit5, SpeedButton1); }

void TfrmQuerySrgdetail::SpeedButton2Click() {
    cfid = picknode(this, "cflist", Edit4, SpeedButton2);
}

void TfrmQuerySrgdetail::SpeedButton1Click() {
    bid = picknode(this, "breedlist", Edit5, SpeedButton1);
}

void TfrmQuerySrgdetail::Button1Click() {
    // The conditions are read from the widgets at this moment, so the filter matches what the
    // dialog shows, under the window's imbilltype.
    querystock = stockfilter(getconditions(), imbilltype);
    bquerycfsrg = CheckBox3->isChecked();
    bqueryok = true;
}

void TfrmQuerySrgdetail::Button3Click() {
    CheckBox1->setChecked(false);
    // Closing the data set empties the period list. Unchecking the boxes also runs their toggled
    // handlers, which pass false to enablepicker. cfid and bid keep their values.
    ClientDataSet1->Close();
    Edit1->clear();
    Edit2->clear();
    CheckBox3->setChecked(false);
    CheckBox5->setChecked(false);
}

SrgConditions TfrmQuerySrgdetail::getconditions() const {
    SrgConditions c;
    c.bcheckcycle = CheckBox1->isChecked();
    // pid is set only when the period box is checked and a row is present. RecNo counts from 1,
    // hence the -1; for example, record 3 is row index 2.
    if (c.bcheckcycle && ClientDataSet1->Active() && !ClientDataSet1->IsEmpty())
        c.pid = ClientDataSet1->valueAt(ClientDataSet1->RecNo() - 1, ClientDataSet1->fieldIndex("pid")).toLongLong();
    c.mname = Edit1->text();
    c.mtype = Edit2->text();
    c.bcheckbreed = CheckBox3->isChecked();
    c.mcf = Edit4->text();
    // cfid and bid are passed even when their box is unchecked. stockfilter and the reader look at
    // them only when the flag is set.
    c.cfid = cfid;
    c.bcheckbalance = CheckBox5->isChecked();
    c.mbreed = Edit5->text();
    c.bid = bid;
    return c;
}

void TfrmQuerySrgdetail::restoreconditions(const SrgConditions &c) {
    CheckBox1->setChecked(c.bcheckcycle);
    Edit1->setText(c.mname);
    Edit2->setText(c.mtype);
    CheckBox3->setChecked(c.bcheckbreed);
    bquerycfsrg = c.bcheckbreed;
    // Codes and names are restored only for checked boxes. An unchecked box leaves whatever cfid,
    // bid and edit text the dialog already held.
    if (c.bcheckbreed) {
        cfid = c.cfid;
        Edit4->setText(c.mcf);
    }
    CheckBox5->setChecked(c.bcheckbalance);
    if (c.bcheckbalance) {
        bid = c.bid;
        Edit5->setText(c.mbreed);
    }
}
