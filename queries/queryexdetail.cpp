/*
 * Adds the issue query's conditions to the base dialog: a department and a project picked from
 * lists, and a material category picked through picknode. Each picked id is kept in a member
 * beside its display edit. Unchecking a condition resets its id, getconditions adds all three to
 * the base conditions, and restoreconditions clears the ids before reapplying saved ones.
 */
#include "queryexdetail.h"

#include "ConditionParts.h"
#include "ShowModal.h"
#include "basiclistbox.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>

Tfrmqueryexdetail::Tfrmqueryexdetail(QWidget *owner)
    : Tfrmquerydetail(owner),
      CheckBox7(new QCheckBox(QStringLiteral("按材料分类查询"), GroupBox4)),
      Edit8(new QLineEdit(GroupBox4)),
      SpeedButton5(new QToolButton(GroupBox4)) {
    setObjectName("frmqueryexdetail");
    setWindowTitle(QStringLiteral("查询组合条件"));
    CheckBox3->setText(QStringLiteral("按领用单位查询"));
    CheckBox5->setText(QStringLiteral("按使用部位查询"));
    CheckBox7->setObjectName("CheckBox7");
    Edit8->setObjectName("Edit8");
    Edit8->setReadOnly(true);
    Edit8->setEnabled(false);
    SpeedButton5->setObjectName("SpeedButton5");
    SpeedButton5->setText("...");
    SpeedButton5->setEnabled(false);
    // This third picker is added after the base's two, so it sits below them in 其它条件.
    addpicker(CheckBox7, Edit8, SpeedButton5);
    connect(CheckBox7, &QCheckBox::toggled, this, &Tfrmqueryexdetail::CheckBox7Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrmqueryexdetail::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrmqueryexdetail::SpeedButton1Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &Tfrmqueryexdetail::SpeedButton5Click);
}

void Tfrmqueryexdetail::CheckBox3Click() {
    Tfrmquerydetail::CheckBox3Click();
    if (!CheckBox3->isChecked()) dptid = 0;
}

void Tfrmqueryexdetail::CheckBox5Click() {
    Tfrmquerydetail::CheckBox5Click();
    if (!CheckBox5->isChecked()) pjtid = 0;
}

void Tfrmqueryexdetail::CheckBox7Click() {
    const bool on = CheckBox7->isChecked();
    Edit8->setEnabled(on);
    SpeedButton5->setEnabled(on);
    if (!on) {
        Edit8->clear();
        bid.clear();
    }
}

void Tfrmqueryexdetail::SpeedButton2Click() {
    Tfrmbasiclistbox pick(this, "dptlist", "fid", "dptname");
    placepick(pick, Edit4, SpeedButton2);
    // selectlistid and selectlistname are read once the list dialog closes, whatever way it was
    // closed.
    showModal(pick);
    dptid = selectlistid;
    Edit4->setText(selectlistname);
}

void Tfrmqueryexdetail::SpeedButton1Click() {
    Tfrmbasiclistbox pick(this, "pjtlist", "fid", "pjtname");
    placepick(pick, Edit5, SpeedButton1);
    showModal(pick);
    pjtid = selectlistid;
    Edit5->setText(selectlistname);
}

void Tfrmqueryexdetail::SpeedButton5Click() {
    // picknode fills Edit8 and returns the category code, which replaces bid whatever it returns.
    bid = picknode(this, "breedlist", Edit8, SpeedButton5);
}

void Tfrmqueryexdetail::Button3Click() {
    Tfrmquerydetail::Button3Click();
    // CheckBox7 is outside the base reset, so it is unchecked here, which clears Edit8 and bid
    // through CheckBox7Click.
    CheckBox7->setChecked(false);
}

BillConditions Tfrmqueryexdetail::getconditions() const {
    BillConditions c = Tfrmquerydetail::getconditions();
    c.bcheckdpt = CheckBox3->isChecked();
    c.dptname = Edit4->text();
    c.dptid = dptid;
    c.bcheckpjt = CheckBox5->isChecked();
    c.pjtname = Edit5->text();
    c.pjtid = pjtid;
    c.bcheckbalance = CheckBox7->isChecked();
    c.mbreed = Edit8->text();
    c.bid = bid;
    return c;
}

void Tfrmqueryexdetail::restoreconditions(const BillConditions &c) {
    // The ids are reset first so that a condition saved unchecked leaves no id from an earlier
    // pick, even when setChecked fires no handler.
    dptid = 0;
    pjtid = 0;
    bid.clear();
    Tfrmquerydetail::restoreconditions(c);
    CheckBox3->setChecked(c.bcheckdpt);
    if (c.bcheckdpt) {
        dptid = c.dptid;
        Edit4->setText(c.dptname);
    }
    CheckBox5->setChecked(c.bcheckpjt);
    if (c.bcheckpjt) {
        pjtid = c.pjtid;
        Edit5->setText(c.pjtname);
    }
    CheckBox7->setChecked(c.bcheckbalance);
    if (c.bcheckbalance) {
        bid = c.bid;
        Edit8->setText(c.mbreed);
    }
}
