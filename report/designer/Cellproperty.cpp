/*
 * Builds the cell-properties dialog and keeps its controls consistent while the user edits. The
 * type group switches the picker button and the text box's read-only state. The picker button
 * fills a floating list from CellProperties::pickerItems, using the bill kind read when the dialog
 * is shown and the line kind set by the two radio buttons; a pick writes the text box. On 确定 the
 * screen values go through CellProperties::applyTo to the parent designer's grid, and the dialog
 * closes accepted even when nothing was set.
 */
#include "Cellproperty.h"

#include "DialogParts.h"
#include "Messages.h"
#include "PrintSet.h"
#include "RadioGroup.h"
#include "TReportControl.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCellproperty::TfrmCellproperty(TfrmPrintSet *parentform) : TfrmBase(parentform), parentform(parentform) {
    setObjectName("frmCellproperty");
    setWindowTitle(QStringLiteral("方格属性"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    Label1 = new QLabel(QStringLiteral("单元格显示值"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    // The text box holds at most as many characters as the report control takes for a cell's text.
    Edit1->setMaxLength(TReportControl::kTakenText);
    Label1->setBuddy(Edit1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("…"));
    // Disabled until varraygroupClick sees a type that uses the picker.
    SpeedButton1->setEnabled(false);

    // The captions must follow the numbers of VarrayType, since values passes the group's
    // itemIndex on as the cell's type unchanged.
    varraygroup = new RadioGroup(QStringLiteral("单元格显示类型"),
                                 {QStringLiteral("固定常量"), QStringLiteral("数据变量"), QStringLiteral("页数变量"),
                                  QStringLiteral("时间变量"), QStringLiteral("总计变量"), QStringLiteral("大写变量")},
                                 2, this);
    varraygroup->setObjectName("varraygroup");

    auto *lineKind = new QGroupBox(QStringLiteral("单元格使在行类型"), this);
    RadioButton1 = new QRadioButton(QStringLiteral("表头或表脚"), lineKind);
    RadioButton1->setObjectName("RadioButton1");
    // Checking a button here sends no clicked signal, so the caller runs RadioButton1Click or
    // RadioButton2Click itself to set Fmord and the row spin box.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("主体行"), lineKind);
    RadioButton2->setObjectName("RadioButton2");
    Label2 = new QLabel(QStringLiteral("行数"), lineKind);
    // Body rows a page range from 2 to 20, starting at 5.
    linenum = spinEdit(lineKind, "linenum", 2, 20, 5);
    Label2->setBuddy(linenum);
    auto *lineRow = new QHBoxLayout(lineKind);
    lineRow->addWidget(RadioButton1);
    lineRow->addWidget(RadioButton2);
    lineRow->addWidget(Label2);
    lineRow->addWidget(linenum);

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(Label1);
    textRow->addWidget(Edit1, 1);
    textRow->addWidget(SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(textRow);
    layout->addWidget(varraygroup);
    layout->addWidget(lineKind);
    layout->addLayout(okCancelRow(this, Button2, Button1));

    // The placeholder list floats over the dialog below the text box.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(107, 35, 180, 160);
    ListBox1->hide();
    // The event filter hides the list once it loses focus or the mouse leaves it.
    ListBox1->installEventFilter(this);

    connect(varraygroup, &RadioGroup::clicked, this, &TfrmCellproperty::varraygroupClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmCellproperty::SpeedButton1Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &TfrmCellproperty::ListBox1Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TfrmCellproperty::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TfrmCellproperty::RadioButton2Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmCellproperty::Button2Click);
    resize(400, 250);
}

CellProperties TfrmCellproperty::values() const {
    return {Edit1->text(), varraygroup->itemIndex(), RadioButton2->isChecked(), linenum->value()};
}

void TfrmCellproperty::showEvent(QShowEvent *event) {
    TfrmBase::showEvent(event);
    // Only a show the program asks for rereads the bill kind; a spontaneous show from the window
    // system does not.
    if (!event->spontaneous()) FormShow();
}

// The bill kind is read from the designer's grid, so the picker follows the page-properties
// dialog's latest choice.
void TfrmCellproperty::FormShow() { fbilltype = parentform->ReportControl1->billtype(); }

void TfrmCellproperty::varraygroupClick() {
    const int type = varraygroup->itemIndex();
    SpeedButton1->setEnabled(CellProperties::pickerEnabled(type));
    Edit1->setReadOnly(CellProperties::textReadOnly(type));
}

void TfrmCellproperty::SpeedButton1Click() {
    const int type = varraygroup->itemIndex();
    // Page-number and date types fall inside pickerEnabled's range but have no list, so pressing
    // the button for them only disables it.
    if (type == VarrayType::PageNumbers || type == VarrayType::PrintDate) {
        SpeedButton1->setEnabled(false);
        return;
    }
    // The list is reset to the same spot and refilled on every press, so a change of type or line
    // kind shows up next time.
    ListBox1->move(107, 35);
    ListBox1->clear();
    ListBox1->addItems(CellProperties::pickerItems(fbilltype, Fmord, type));
    ListBox1->show();
    ListBox1->raise();
    ListBox1->setFocus();
}

void TfrmCellproperty::ListBox1Click(QListWidgetItem *item) {
    // A null item only closes the list and leaves the text as it was.
    if (item) Edit1->setText(item->text());
    ListBox1->hide();
}

void TfrmCellproperty::ListBox1Exit() { ListBox1->hide(); }

bool TfrmCellproperty::eventFilter(QObject *watched, QEvent *event) {
    // Moving the mouse off the list also hides it, so a pick must be made without leaving it.
    if (watched == ListBox1 && (event->type() == QEvent::FocusOut || event->type() == QEvent::Leave))
        ListBox1Exit();
    return TfrmBase::eventFilter(watched, event);
}

void TfrmCellproperty::RadioButton1Click() {
    Label2->setEnabled(false);
    linenum->setEnabled(false);
    // Fmord 0 makes pickerItems offer the head and foot placeholders; 1 makes it offer the body
    // ones.
    Fmord = 0;
}

void TfrmCellproperty::RadioButton2Click() {
    Label2->setEnabled(true);
    linenum->setEnabled(true);
    Fmord = 1;
}

void TfrmCellproperty::Button2Click() {
    // With no single cell selected nothing changes and a plain message says so; the dialog still
    // closes as accepted.
    if (!values().applyTo(*parentform->ReportControl1))
        showMessage(MsgKind::Plain, QString(), QStringLiteral("没有进行设置"));
    accept();
}
