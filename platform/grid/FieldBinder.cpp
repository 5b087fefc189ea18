/*
 * Keeps form controls in step with the current row of a dataset, in both directions. Each bind
 * call records a Binding (control, field, kind) and connects the control's edit signal to write,
 * which puts the row into edit state and sets the field. The dataset's reset, current-move and
 * current-row-change signals run refresh, which calls show for each control. Two guards keep the
 * directions from feeding each other: showing_ makes write ignore changes that show itself causes,
 * and writing_ keeps show from redrawing the control whose write is running. Bindings are looked
 * up by control on every use, since signal handlers can bind, unbind or free controls meanwhile.
 */
#include "FieldBinder.h"

#include "ClientDataSet.h"
#include "DecimalValidator.h"
#include "DateBox.h"
#include "GridErrors.h"
#include "LookupItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolTip>

FieldBinder::FieldBinder(QObject *parent) : QObject(parent) {}

// Old connections are cut first; the refresh shows the new dataset's current row, or blanks when
// it is detached.
void FieldBinder::setDataSet(ClientDataSet *dataset) {
    for (auto &c : connections_) disconnect(c);
    dataset_ = dataset;
    if (dataset_) {
        connections_[0] = connect(dataset_, &ClientDataSet::contentReset, this, &FieldBinder::refresh);
        connections_[1] = connect(dataset_, &ClientDataSet::currentMoved, this, &FieldBinder::refresh);
        connections_[2] = connect(dataset_, &ClientDataSet::rowChanged, this, [this](int row) {
            // Only a change to the current row redraws the controls.
            if (dataset_ && row == dataset_->RecNo() - 1) refresh();
        });
    }
    refresh();
}

FieldBinder::Binding *FieldBinder::find(const QWidget *control) {
    for (Binding &b : bindings_)
        if (b.control == control) return &b;
    return nullptr;
}

FieldBinder::Binding *FieldBinder::add(QWidget *control, const QString &field, Kind kind) {
    // A control holds at most one binding: binding it again removes the old one first.
    unbind(control);
    bindings_.push_back(Binding{control, field.trimmed(), kind, -1, nullptr, {}, {}, {}});
    // A control that is freed takes its binding with it.
    connect(control, &QObject::destroyed, this, [this, control] { forget(control); });
    return &bindings_.back();
}

void FieldBinder::unbind(QWidget *control) {
    // A control bound again keeps none of its old connections: they would
    // write its old field, or the new one twice.
    if (control) disconnect(control, nullptr, this, nullptr);
    forget(control);
}

void FieldBinder::forget(const QWidget *control) {
    // Bindings whose control is already gone are swept out as well, with their list-reset
    // connections.
    for (const Binding &b : bindings_)
        if (b.control == control || !b.control) disconnect(b.listReset);
    std::erase_if(bindings_, [control](const Binding &b) { return b.control == control || !b.control; });
}

QString FieldBinder::fieldOf(const QWidget *control) const {
    for (const Binding &b : bindings_)
        if (b.control == control) return b.field;
    return QString();
}

QVariant FieldBinder::current(const Binding &binding) const {
    // RecNo 0 means no current row, and the value is empty.
    if (!dataset_ || !dataset_->Active() || dataset_->RecNo() == 0) return {};
    const int f = dataset_->fieldIndex(binding.field);
    if (f < 0) return {};
    return dataset_->Fields(f).Value();
}

void FieldBinder::write(QWidget *control, const QVariant &value) {
    // Changes made while showing are ignored, so filling a control never writes the field back.
    if (showing_ || !dataset_ || !dataset_->Active()) return;
    Binding *binding = find(control);
    if (!binding) return;
    const QString field = binding->field;
    // writing_ lets a redraw caused by this write (rowChanged for the current row) skip the
    // control, so the text typed in it is left alone.
    writing_ = control;
    const bool written = guarded([&] {
        dataset_->Edit();
        dataset_->FieldByName(field).setValue(value);
    });
    writing_ = nullptr;
    // A refused value, or one the field's rules changed: the control shows
    // the field as it stands after the rules ran.
    if (Binding *b = find(control); b && (!written || !holds(*b, value))) show(control);
}

bool FieldBinder::holds(const Binding &binding, const QVariant &value) const {
    const int f = dataset_ && dataset_->Active() ? dataset_->fieldIndex(binding.field) : -1;
    // A field the dataset lacks counts as held, so the control is not redrawn.
    if (f < 0) return true;
    const FieldType type = dataset_->fields().at(f).type;
    try {
        // Both sides are compared as text of the field's type, so the text "5" written to an
        // integer field now holding 5 counts as held; a value that cannot be converted counts as
        // not held.
        return valueText(current(binding), type) == valueText(toFieldType(value, type), type);
    } catch (const std::invalid_argument &) {
        return false;
    }
}

void FieldBinder::bindLineEdit(QLineEdit *edit, const QString &field, int maxLength) {
    add(edit, field, Kind::Line);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString &text) {
        // Empty text is written as null.
        write(edit, text.isEmpty() ? QVariant() : QVariant(text));
    });
    show(edit);
}

void FieldBinder::bindPasswordEdit(QLineEdit *edit, const QString &field, int maxLength) {
    edit->setEchoMode(QLineEdit::Password);
    bindLineEdit(edit, field, maxLength);
}

void FieldBinder::bindDecimalEdit(QLineEdit *edit, const QString &field, int places) {
    add(edit, field, Kind::Decimal)->places = places;
    edit->setValidator(new DecimalValidator(edit));
    edit->setAlignment(Qt::AlignRight);
    // A refused key is said at the edit, which keeps what the field holds.
    connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), DecimalValidator::rule(), edit);
    });
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString &text) {
        // A text that is no number yet, such as "-", writes nothing; the field keeps its value
        // until the text parses.
        if (const auto v = DecimalValidator::value(text)) write(edit, *v);
    });
    show(edit);
}

void FieldBinder::bindMemo(QPlainTextEdit *memo, const QString &field, int maxLength) {
    add(memo, field, Kind::Memo);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, maxLength] {
        QString text = memo->toPlainText();
        // Text over the limit is cut; setPlainText raises textChanged again, and that second call
        // writes the cut text.
        if (maxLength > 0 && text.size() > maxLength) {
            text.truncate(maxLength);
            memo->setPlainText(text);
            memo->moveCursor(QTextCursor::End);
            return;  // the change made here writes the field
        }
        write(memo, text.isEmpty() ? QVariant() : QVariant(text));
    });
    show(memo);
}

void FieldBinder::bindDateEdit(QDateEdit *date, const QString &field) {
    add(date, field, Kind::Date);
    setupDateBox(date);
    connect(date, &QDateEdit::dateChanged, this, [this, date] {
        // The held value goes along so that, while the date is unchanged, its time is kept.
        if (Binding *b = find(date)) write(date, dateBoxValue(date, current(*b)));
    });
    show(date);
}

void FieldBinder::bindSpinBox(QSpinBox *spin, const QString &field) {
    add(spin, field, Kind::Spin);
    connect(spin, &QSpinBox::valueChanged, this, [this, spin](int v) { write(spin, qlonglong(v)); });
    show(spin);
}

void FieldBinder::bindCheckBox(QCheckBox *check, const QString &field) {
    add(check, field, Kind::Check);
    connect(check, &QCheckBox::clicked, this, [this, check](bool checked) {
        // A click leaves the partly checked state a null showed: the box becomes two-state with
        // the clicked value.
        check->setTristate(false);
        check->setChecked(checked);
        write(check, checked ? 1 : 0);
    });
    show(check);
}

void FieldBinder::bindLookupCombo(QComboBox *combo, const QString &field, ClientDataSet *list, const QString &keyField,
                                  const QString &listField) {
    Binding *b = add(combo, field, Kind::Lookup);
    b->list = list;
    b->keyField = keyField;
    b->listField = listField;
    combo->setEditable(false);
    if (list) {
        // When the list's content is reset, the items are filled again and the field's item chosen
        // anew.
        b->listReset = connect(list, &ClientDataSet::contentReset, this, [this, combo] {
            fillLookup(combo);
            show(combo);
        });
    }
    // activated comes only from the clerk's choice, and the item's key data is written.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) { write(combo, combo->itemData(index)); });
    fillLookup(combo);
    show(combo);
}

void FieldBinder::bindComboText(QComboBox *combo, const QString &field) {
    add(combo, field, Kind::ComboText);
    connect(combo, &QComboBox::textActivated, this, [this, combo](const QString &text) {
        write(combo, text.isEmpty() ? QVariant() : QVariant(text));
    });
    if (combo->isEditable())
        connect(combo, &QComboBox::editTextChanged, this, [this, combo](const QString &text) {
            write(combo, text.isEmpty() ? QVariant() : QVariant(text));
        });
    show(combo);
}

void FieldBinder::prepareLookup(QComboBox *combo, ClientDataSet *list, const QString &keyField,
                                const QString &listField) {
    // Any earlier entry for the combo, and entries whose combo is gone, are dropped; a combo is
    // bound as a lookup only when prepared here before bind is called.
    std::erase_if(lookups_, [combo](const Lookup &l) { return l.combo == combo || !l.combo; });
    lookups_.push_back(Lookup{combo, list, keyField, listField});
}

bool FieldBinder::bind(QWidget *control, const QString &field, int maxLength) {
    auto *edit = qobject_cast<QLineEdit *>(control);
    const int f = edit && dataset_ ? dataset_->fieldIndex(field.trimmed()) : -1;
    // A line edit on a decimal field takes the decimal binding; other controls bind by widget
    // type, and an unsupported one returns false.
    if (f >= 0 && dataset_->fields().at(f).type == FieldType::Decimal) bindDecimalEdit(edit, field);
    else if (edit) bindLineEdit(edit, field, maxLength);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) bindMemo(memo, field, maxLength);
    else if (auto *date = qobject_cast<QDateEdit *>(control)) bindDateEdit(date, field);
    else if (auto *spin = qobject_cast<QSpinBox *>(control)) bindSpinBox(spin, field);
    else if (auto *check = qobject_cast<QCheckBox *>(control)) bindCheckBox(check, field);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const auto l = std::find_if(lookups_.begin(), lookups_.end(), [combo](const Lookup &x) { return x.combo == combo; });
        if (l != lookups_.end()) bindLookupCombo(combo, field, l->list, l->keyField, l->listField);
        else bindComboText(combo, field);
    } else return false;
    return true;
}

void FieldBinder::fillLookup(QComboBox *combo) {
    const Binding *binding = find(combo);
    if (!binding) return;
    // A copy: what the combo's signals start may bind or unbind controls.
    const QPointer<ClientDataSet> list = binding->list;
    const QString keyField = binding->keyField, listField = binding->listField;
    const bool wasShowing = showing_;
    // showing_ keeps the index changes made while filling from writing the field; its earlier
    // value is restored, so a nested call does not end an outer show.
    showing_ = true;
    fillLookupItems(combo, list, keyField, listField);
    showing_ = wasShowing;
}

void FieldBinder::show(QWidget *control) {
    // The control whose write is running is skipped.
    const Binding *found = control && control != writing_ ? find(control) : nullptr;
    if (!found) return;
    // The binding is copied before any control is touched: a control's
    // signals can lead back here (a lookup's current index moving a dataset
    // whose refresh binds, unbinds or shows again), and the bindings may be
    // changed under this call meanwhile.
    const Binding binding = *found;
    const QVariant value = current(binding);
    const bool null = isNullValue(value);
    const bool wasShowing = showing_;
    // A control's signals can free this binder, so showing_ is restored only when it still exists.
    const QPointer<FieldBinder> alive(this);
    showing_ = true;
    switch (binding.kind) {
    case Kind::Line: {
        auto *edit = static_cast<QLineEdit *>(control);
        const QString text = null ? QString() : dataset_->FieldByName(binding.field).AsString();
        if (edit->text() != text) edit->setText(text);
        break;
    }
    case Kind::Decimal: {
        auto *edit = static_cast<QLineEdit *>(control);
        QString text;
        if (!null) {
            const Decimal d = toFieldType(value, FieldType::Decimal).value<Decimal>();
            text = binding.places >= 0 ? d.toString(binding.places) : d.toString();
        }
        if (edit->text() != text) edit->setText(text);
        break;
    }
    case Kind::Memo: {
        auto *memo = static_cast<QPlainTextEdit *>(control);
        const QString text = null ? QString() : value.toString();
        if (memo->toPlainText() != text) memo->setPlainText(text);
        break;
    }
    case Kind::Date: {
        showDateBox(static_cast<QDateEdit *>(control), value);
        break;
    }
    // A null value shows as 0.
    case Kind::Spin: static_cast<QSpinBox *>(control)->setValue(null ? 0 : int(value.toLongLong())); break;
    case Kind::Check: {
        auto *check = static_cast<QCheckBox *>(control);
        if (null) {
            check->setCheckState(Qt::PartiallyChecked);
        } else {
            check->setTristate(false);
            check->setChecked(toFieldType(value, FieldType::Flag).toBool());
        }
        break;
    }
    case Kind::Lookup: {
        auto *combo = static_cast<QComboBox *>(control);
        int at = -1;
        for (int i = 0; !null && i < combo->count(); ++i)
            if (valueText(combo->itemData(i), FieldType::Text) == valueText(value, FieldType::Text)) at = i;
        combo->setCurrentIndex(at);
        break;
    }
    case Kind::ComboText: {
        auto *combo = static_cast<QComboBox *>(control);
        const QString text = null ? QString() : value.toString();
        if (combo->isEditable()) combo->setEditText(text);
        else combo->setCurrentIndex(combo->findText(text));
        break;
    }
    }
    if (alive) showing_ = wasShowing;
}

void FieldBinder::refresh() {
    // The controls as they are bound now; each is looked up again as its turn
    // comes, since showing one can bind, unbind or free others, or this binder.
    std::vector<QPointer<QWidget>> controls;
    controls.reserve(bindings_.size());
    for (const Binding &b : bindings_) controls.emplace_back(b.control);
    const QPointer<FieldBinder> alive(this);
    for (const QPointer<QWidget> &control : controls) {
        // The binder can be freed by a control shown before, so the loop stops then; controls
        // freed meanwhile are passed over.
        if (!alive) return;
        if (control) show(control);
    }
}
