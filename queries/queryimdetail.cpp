/*
 * Adds the receipt query's conditions: a material source and a material category, both picked
 * through picknode. Their codes, cfid and bid, go into the base conditions with the edits' text,
 * and restoreconditions reapplies them when they were saved checked.
 */
#include "queryimdetail.h"

#include "ConditionParts.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

Tfrmqueryimdetail::Tfrmqueryimdetail(QWidget *owner) : Tfrmquerydetail(owner) {
    setObjectName("frmqueryimdetail");
    setWindowTitle(QStringLiteral("查询组合条件"));
    CheckBox3->setText(QStringLiteral("按材料来源查寻"));
    CheckBox5->setText(QStringLiteral("按材料分类进查寻"));
    // Only the pick buttons are connected here; the checkboxes keep the base handlers.
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrmqueryimdetail::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrmqueryimdetail::SpeedButton1Click);
}

void Tfrmqueryimdetail::SpeedButton2Click() {
    cfid = picknode(this, "cflist", Edit4, SpeedButton2);
}

void Tfrmqueryimdetail::SpeedButton1Click() {
    bid = picknode(this, "breedlist", Edit5, SpeedButton1);
}

BillConditions Tfrmqueryimdetail::getconditions() const {
    BillConditions c = Tfrmquerydetail::getconditions();
    c.bcheckcf = CheckBox3->isChecked();
    c.mcf = Edit4->text();
    c.cfid = cfid;
    // The category goes in bcheckbalance, mbreed and bid, the same fields the issue dialog uses
    // for its category.
    c.bcheckbalance = CheckBox5->isChecked();
    c.mbreed = Edit5->text();
    c.bid = bid;
    return c;
}

void Tfrmqueryimdetail::restoreconditions(const BillConditions &c) {
    Tfrmquerydetail::restoreconditions(c);
    CheckBox3->setChecked(c.bcheckcf);
    if (c.bcheckcf) {
        cfid = c.cfid;
        Edit4->setText(c.mcf);
    }
    CheckBox5->setChecked(c.bcheckbalance);
    if (c.bcheckbalance) {
        bid = c.bid;
        Edit5->setText(c.mbreed);
    }
}
