/*
 * Builds and runs the edit dialog of a list window's current row: a coloured picture strip on top,
 * the pnedit panel holding the data controls, and two buttons below. When shown by the program,
 * FormShow binds each control on pnedit whose hint matches a Tablefield column of Maintable to
 * ParentForm's dataset through the binder, then focuses the first bindable control. Both buttons
 * work on that shared dataset: Button2 posts an edit and closes, or keeps an inserted row and
 * appends the next one, while every reject cancels the pending row. ParentForm has to be set
 * before the buttons are used, since their handlers read its dataset directly.
 */
#include "baselist_m.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "FieldBinder.h"
#include "GridErrors.h"
#include "baselist.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const char *const hintProperty = "Hint";

// The controls bound through their hint: edits, combo boxes, check boxes and memos.
bool bindable(const QWidget *control) {
    // Only these four kinds are matched against hints; labels and other controls on pnedit are
    // passed over even when they carry a hint.
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control)
        || qobject_cast<const QCheckBox *>(control) || qobject_cast<const QPlainTextEdit *>(control);
}
}

Tfrmbaselist_m::Tfrmbaselist_m(QWidget *owner)
    : TfrmBase_C(owner), Image1(new QLabel(this)), Image2(new QLabel(this)), pnedit(new QFrame(this)),
      Button2(new QPushButton(QStringLiteral("确定"), this)), Button3(new QPushButton(QStringLiteral("返回"), this)),
      binder(new FieldBinder(this)) {
    setObjectName("frmbaselist_m");
    Image1->setObjectName("Image1");
    Image2->setObjectName("Image2");
    pnedit->setObjectName("pnedit");
    pnedit->setFrameShape(QFrame::StyledPanel);
    Button2->setObjectName("Button2");
    Button3->setObjectName("Button3");
    // Neither button becomes the default when it takes the focus, so Enter is left to the form's
    // key handling, which moves on to the next input control.
    Button2->setAutoDefault(false);
    Button3->setAutoDefault(false);

    auto *strip = new QFrame(this);
    strip->setObjectName("Panel1");
    strip->setFixedHeight(31);
    strip->setStyleSheet("#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                         " stop:0 #1f4e8c, stop:1 #a9c4e6); }");
    auto *pictures = new QHBoxLayout(strip);
    pictures->setContentsMargins(0, 0, 0, 0);
    // Both images are reparented to the strip so its horizontal layout can hold them, and Image2
    // takes the remaining width through its stretch of 1.
    Image1->setParent(strip);
    Image2->setParent(strip);
    pictures->addWidget(Image1);
    pictures->addWidget(Image2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 8);
    whole->addWidget(strip);
    // The panel takes all spare height; the buttons sit right-aligned below it, behind the
    // stretch.
    whole->addWidget(pnedit, 1);
    whole->addLayout(buttons);

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    FormCreate();
}

// FormShow compares this value with the column name case-insensitively and ignores surrounding
// spaces.
void Tfrmbaselist_m::sethint(QWidget *control, const QString &column) { control->setProperty(hintProperty, column); }

void Tfrmbaselist_m::FormCreate() { isEdit = false; }

void Tfrmbaselist_m::showEvent(QShowEvent *event) {
    TfrmBase_C::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized dialog;
    // only a show made by the program runs FormShow and its binding.
    if (!event->spontaneous()) FormShow();
}

void Tfrmbaselist_m::FormShow() {
    // Without a list window there is no dataset, and the dialog's controls stay unbound.
    if (!ParentForm) return;
    ClientDataSet *rows = ParentForm->CDSbaseinfo;
    binder->setDataSet(rows);
    const DataPacket fields = rmtDM->gettablefields(Maintable);
    // Either index is -1 when that column is absent from the Tablefield rows: without fieldname
    // nothing is bound, and without flength every control is bound with length 0.
    const int name = fields.fieldIndex("fieldname"), length = fields.fieldIndex("flength");
    for (int r = 0; name >= 0 && r < fields.rowCount(); ++r) {
        const QString column = fields.rows[r].values[name].toString().trimmed();
        if (column.isEmpty()) continue;
        const int flength = length >= 0 ? fields.rows[r].values[length].toInt() : 0;
        // Only direct children of pnedit are searched, so controls inside a group box or sub-panel
        // on it are never bound.
        for (QWidget *control : pnedit->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!bindable(control)) continue;
            // For example, a hint of " name " matches the column "NAME".
            if (control->property(hintProperty).toString().trimmed().toUpper() != column.toUpper()) continue;
            // Every matching control is bound, so two controls with the same hint both take that
            // column.
            binder->bind(control, column, flength);
        }
    }
    // isEdit becomes true only when the dataset is in Edit state; an insert leaves it as
    // FormCreate set it.
    if (rows->state() == ClientDataSet::State::Edit) isEdit = true;
    // The clerk types into the first field at once.
    for (QWidget *control : pnedit->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (bindable(control) && control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
            // Disabled controls and those that never take the focus are skipped, so the focus
            // lands on the first one that can take it, in child order.
            control->setFocus(Qt::OtherFocusReason);
            break;
        }
}

// In any state other than Edit or Insert the click does nothing.
void Tfrmbaselist_m::Button2Click() {
    ClientDataSet *rows = ParentForm->CDSbaseinfo;
    if (rows->state() == ClientDataSet::State::Edit) {
        // Only a post that guarded reports as successful closes the dialog; a refused one leaves
        // it open with the row still in edit.
        if (guarded([rows] { rows->Post(); })) accept();
    } else if (rows->state() == ClientDataSet::State::Insert) {
        // The row entered is kept when something was typed into it; the next one is offered.
        if (guarded([rows] { rows->CheckBrowseMode(); })) rows->Append();
    }
}

// The back button goes through reject, so it cancels the row exactly as closing the window does.
void Tfrmbaselist_m::Button3Click() { reject(); }

void Tfrmbaselist_m::reject() {
    // The pending edit or insert on the list's dataset is dropped before the dialog closes.
    if (ParentForm) ParentForm->CDSbaseinfo->Cancel();
    TfrmBase_C::reject();
}

// Button4 and Button5 move the list's current record forward and back in the shared dataset.
void Tfrmbaselist_m::Button4Click() { ParentForm->CDSbaseinfo->Next(); }

void Tfrmbaselist_m::Button5Click() { ParentForm->CDSbaseinfo->Prior(); }
