/*
 * Builds the new-table dialog from a two-choice bill radio group and four spin boxes, and reads
 * them back as one TableSettings. Only Button2 is connected to accept here.
 */
#include "tableset.h"

#include "DialogParts.h"
#include "RadioGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Tfrmtableset::Tfrmtableset(QWidget *owner) : TfrmBase(owner) {
    setObjectName("frmtableset");
    setWindowTitle(QStringLiteral("纸张与表格定义"));
    RadioGroup1 = new RadioGroup(QStringLiteral("设置打印票据种类"), {QStringLiteral("入库单"), QStringLiteral("出库单")}, 2,
                                 this);
    RadioGroup1->setObjectName("RadioGroup1");
    // Index 0 is the first choice, and settings() passes the index through unchanged as billtype.
    RadioGroup1->setItemIndex(0);
    // Paper sizes may run from 0 to 9999 millimetres and start at TableSettings' defaults of 240
    // by 138.
    widthedit = spinEdit(this, "widthedit", 0, 9999, 240);
    heightedit = spinEdit(this, "heightedit", 0, 9999, 138);
    // Lines and cells are held to 3 to 25, so settings read back from this dialog always pass
    // applyTo's check for at least one of each.
    rowEdit = spinEdit(this, "rowEdit", 3, 25, 10);
    colEdit = spinEdit(this, "colEdit", 3, 25, 10);

    auto *grid = new QGridLayout;
    addMillimetreRow(grid, 0, QStringLiteral("页宽"), widthedit);
    addMillimetreRow(grid, 1, QStringLiteral("页高"), heightedit);
    grid->addWidget(new QLabel(QStringLiteral("行数"), this), 2, 0);
    grid->addWidget(rowEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("列数"), this), 3, 0);
    grid->addWidget(colEdit, 3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(grid);
    layout->addLayout(okCancelRow(this, Button2, Button1));
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    resize(300, 260);
}

TableSettings Tfrmtableset::settings() const {
    // The brace order must follow TableSettings' field order: billtype, width, height, rows, cols.
    return {RadioGroup1->itemIndex(), widthedit->value(), heightedit->value(), rowEdit->value(), colEdit->value()};
}
