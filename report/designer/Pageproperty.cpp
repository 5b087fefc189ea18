/*
 * Builds the page-properties dialog: two spin boxes for paper width and height and four for the
 * margins, all in millimetres, plus a two-choice bill kind group. Values go in through
 * setProperties or setdatavalue and come out through properties or getdatavalue. The dialog itself
 * changes nothing; the caller applies the values after an accepted close. It centres itself on its
 * parent when the program shows it.
 */
#include "Pageproperty.h"

#include "DialogParts.h"
#include "RadioGroup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmPageproperty::TfrmPageproperty(QWidget *owner) : TfrmBase(owner) {
    setObjectName("frmPageproperty");
    setWindowTitle(QStringLiteral("页面属性"));
    auto *paper = new QGroupBox(QStringLiteral("纸张设置"), this);
    // Paper sides allow 0, which setTemplatePaper reads as keeping the current paper.
    widthedit = spinEdit(paper, "widthedit", 0, 9999, 0);
    heightedit = spinEdit(paper, "heightedit", 0, 9999, 0);
    auto *paperGrid = new QGridLayout(paper);
    addMillimetreRow(paperGrid, 0, QStringLiteral("页宽"), widthedit);
    addMillimetreRow(paperGrid, 1, QStringLiteral("页高"), heightedit);

    auto *margins = new QGroupBox(QStringLiteral("页边距设置"), this);
    // Margins are limited to 3 to 50 mm; a value set outside that is clamped by the spin box.
    LeftEdit = spinEdit(margins, "LeftEdit", 3, 50, 3);
    RightEdit = spinEdit(margins, "RightEdit", 3, 50, 3);
    TopEdit = spinEdit(margins, "TopEdit", 3, 50, 3);
    BottomEdit = spinEdit(margins, "BottomEdit", 3, 50, 3);
    auto *marginGrid = new QGridLayout(margins);
    addMillimetreRow(marginGrid, 0, QStringLiteral("左边"), LeftEdit);
    addMillimetreRow(marginGrid, 1, QStringLiteral("右边"), RightEdit);
    addMillimetreRow(marginGrid, 2, QStringLiteral("上边"), TopEdit);
    addMillimetreRow(marginGrid, 3, QStringLiteral("下边"), BottomEdit);

    // Index 0 is receipt and 1 issue, the two billtype values pickerItems tells apart.
    RadioGroup1 = new RadioGroup(QStringLiteral("票据类型"), {QStringLiteral("入库单"), QStringLiteral("出库单")}, 2, this);
    RadioGroup1->setObjectName("RadioGroup1");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paper);
    layout->addWidget(margins);
    layout->addWidget(RadioGroup1);
    layout->addLayout(okCancelRow(this, Button2, Button1));
    // 确定 only accepts; reading and applying the values is left to the caller.
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    resize(300, 380);
}

void TfrmPageproperty::setdatavalue(int Pagewidth, int pageheight, int nLeftMargin, int nTopMargin,
                                    int nRightMargin, int nBottomMargin) {
    widthedit->setValue(Pagewidth);
    heightedit->setValue(pageheight);
    LeftEdit->setValue(nLeftMargin);
    TopEdit->setValue(nTopMargin);
    RightEdit->setValue(nRightMargin);
    BottomEdit->setValue(nBottomMargin);
}

void TfrmPageproperty::getdatavalue(int &Pagewidth, int &pageheight, int &nLeftMargin, int &nTopMargin,
                                    int &nRightMargin, int &nBottomMargin) const {
    Pagewidth = widthedit->value();
    pageheight = heightedit->value();
    nLeftMargin = LeftEdit->value();
    nTopMargin = TopEdit->value();
    nRightMargin = RightEdit->value();
    nBottomMargin = BottomEdit->value();
}

PageProperties TfrmPageproperty::properties() const {
    PageProperties values;
    // getdatavalue's parameter order is width, height, left, top, right, bottom, not the order in
    // which the edits are declared.
    getdatavalue(values.width, values.height, values.left, values.top, values.right, values.bottom);
    values.billtype = RadioGroup1->itemIndex();
    return values;
}

void TfrmPageproperty::setProperties(const PageProperties &values) {
    setdatavalue(values.width, values.height, values.left, values.top, values.right, values.bottom);
    RadioGroup1->setItemIndex(values.billtype);
}

void TfrmPageproperty::showEvent(QShowEvent *event) {
    TfrmBase::showEvent(event);
    // Centred on the window that opened it.
    if (QWidget *owner = parentWidget(); owner && !event->spontaneous())
        move(owner->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}
