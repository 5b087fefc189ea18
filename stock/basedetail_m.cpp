/*
 * Builds a modal edit dialog whose controls sit in a grid on pnedit, and each names its column
 * through a dynamic "Hint" property set by addcontrol or sethint. On every code-driven show,
 * FormShow binds those controls to the parent chooser's cdsbaseinfo row through the FieldBinder,
 * using the field lengths that gettablefields reports for Maintable. The confirm and return
 * buttons leave the decision to the chooser's dialogok and dialogreturn, and the dialog closes
 * only when those agree. Controls must be added before the dialog is shown, because binding
 * happens only in FormShow.
 */
#include "basedetail_m.h"

#include "Basicdetail.h"
#include "ClientDataSet.h"
#include "DM.h"
#include "FieldBinder.h"
#include "frmconst.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// sethint writes this property and hintof reads it, so both must use the same name.
const char *const hintProperty = "Hint";

// Trimmed so that a hint with stray spaces still matches its column. An unset property gives an
// empty string, which FormShow skips.
QString hintof(const QWidget *control) { return control->property(hintProperty).toString().trimmed(); }
}

Tfrmbasedetail_m::Tfrmbasedetail_m(TfrmBasicdetail *owner)
    : TfrmBase_C(owner), ParentForm(owner), pnedit(new QFrame(this)),
      Button1(new QPushButton(QStringLiteral("确定"), this)), Button3(new QPushButton(QStringLiteral("返回"), this)),
      binder(new FieldBinder(this)) {
    setObjectName("frmbasedetail_m");
    pnedit->setObjectName("pnedit");
    pnedit->setFrameShape(QFrame::StyledPanel);
    editlayout = new QGridLayout(pnedit);
    Button1->setObjectName("Button1");
    Button3->setObjectName("Button3");
    // With auto-default off, neither button becomes the dialog's default when it takes the focus.
    for (QPushButton *b : {Button1, Button3}) b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnedit, 1);
    layout->addLayout(buttons);
    // Goes through the virtual Button1Click, so a derived dialog's override is the one that runs.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, &Tfrmbasedetail_m::Button3Click);
    FormCreate();
}

void Tfrmbasedetail_m::FormCreate() {
    resize(420, 320);
    isEdit = false;
}

void Tfrmbasedetail_m::sethint(QWidget *control, const QString &column) { control->setProperty(hintProperty, column); }

void Tfrmbasedetail_m::addcontrol(const QString &label, QWidget *control, const QString &hint) {
    const int row = editlayout->rowCount();
    auto *caption = new QLabel(label, pnedit);
    caption->setBuddy(control);
    editlayout->addWidget(caption, row, 0);
    editlayout->addWidget(control, row, 1);
    sethint(control, hint);
    // Only the first QLineEdit added becomes firstedit. Combos, date edits and later line edits
    // never take that role.
    if (!firstedit && qobject_cast<QLineEdit *>(control)) firstedit = control;
}

void Tfrmbasedetail_m::showEvent(QShowEvent *event) {
    TfrmBase_C::showEvent(event);
    // Window-system shows, such as restoring a minimised window, are spontaneous. Only a show from
    // code rebinds the controls.
    if (!event->spontaneous()) FormShow();
}

void Tfrmbasedetail_m::FormShow() {
    ClientDataSet &rows = ParentForm->chooser().cdsbaseinfo;
    binder->setDataSet(&rows);
    const DataPacket fields = rmtDM->gettablefields(Maintable);
    // fieldIndex gives -1 for a missing column. With no "fieldname" the loop below does nothing,
    // and with no "flength" every length is 0.
    const int name = fields.fieldIndex("fieldname"), length = fields.fieldIndex("flength");
    QHash<QString, int> lengths;
    for (int r = 0; name >= 0 && r < fields.rowCount(); ++r) {
        // Keys are lowered so that lookups ignore case. For example, "BName " is stored as
        // "bname".
        const QString column = fields.rows[r].values[name].toString().trimmed().toLower();
        if (!column.isEmpty()) lengths[column] = length >= 0 ? fields.rows[r].values[length].toInt() : 0;
    }
    // Only direct children of pnedit are bound. addcontrol's layout parents its controls there,
    // and their caption labels carry no hint, so they are skipped.
    for (QWidget *control : pnedit->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QString column = hintof(control);
        if (column.isEmpty() || rows.fieldIndex(column) < 0) continue;
        // Date editors name their column without a Tablefield row.
        if (auto *date = qobject_cast<QDateEdit *>(control)) {
            binder->bindDateEdit(date, column);
            continue;
        }
        // Every control except a date editor needs a Tablefield row for Maintable; without one it
        // stays unbound.
        if (!lengths.contains(column.toLower())) continue;
        auto *edit = qobject_cast<QLineEdit *>(control);
        // A decimal field in a line edit gets decimal binding, which takes no length.
        if (edit && rows.FieldByName(column).DataType() == FieldType::Decimal) binder->bindDecimalEdit(edit, column);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) binder->bindMemo(memo, column, lengths[column.toLower()]);
        else binder->bind(control, column, lengths[column.toLower()]);
    }
    // isEdit is true only while the chooser's row is being edited. Any other state leaves it
    // false.
    isEdit = rows.state() == ClientDataSet::State::Edit;
    if (firstedit) firstedit->setFocus(Qt::OtherFocusReason);
}

void Tfrmbasedetail_m::Button1Click() {
    // When dialogok refuses, the dialog stays open and the focus returns to the first edit so the
    // user can correct the row.
    if (ParentForm->chooser().dialogok()) accept();
    else if (firstedit) firstedit->setFocus(Qt::OtherFocusReason);
}

void Tfrmbasedetail_m::Button3Click() {
    // When dialogreturn refuses, the dialog stays open.
    if (ParentForm->chooser().dialogreturn()) done(mrNo);
}
