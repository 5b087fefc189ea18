/*
 * Creates and drives the grid's cell editors. createEditor picks a lookup combo, a date box or a
 * line edit by column and field type. The line edit sends each edit that parses as the field's
 * type to the model through the grid's queued write, so the dataset is written from the event
 * loop. setEditorData shows the model value unless a queued write is being applied. setModelData
 * flushes that queue and commits. eventFilter hands the navigation keys to the grid. Every step
 * here that reaches the dataset runs inside guarded.
 */
#include "GridDelegate.h"

#include "ClientDataSet.h"
#include "DataGrid.h"
#include "DataGridModel.h"
#include "DecimalValidator.h"
#include "DateBox.h"
#include "GridErrors.h"
#include "LookupItems.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace {
// Set on a line edit only while its own queued write is applied, so setEditorData does not
// overwrite the text the clerk is typing.
const char *const typingProperty = "gridTyping";
}

GridDelegate::GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const {
    DataGridModel *model = grid_->gridModel();
    const GridColumn &column = model->columns().at(index.column());
    const int field = model->fieldOf(index.column());
    // A column with no dataset field gets no editor, so its cells cannot be edited.
    if (field < 0) return nullptr;
    if (column.lookupList) {
        auto *box = new QComboBox(parent);
        fillLookupItems(box, column.lookupList, column.lookupKey, column.lookupName);
        const QPersistentModelIndex at(index);
        DataGrid *grid = grid_;
        // Only a choice the user activates writes, and it is queued to the event loop; the
        // persistent index is checked because the row may be gone by then.
        connect(box, &QComboBox::activated, this, [grid, model, at, box] {
            grid->queueEditorWrite([model, at, value = box->currentData()] {
                if (at.isValid()) model->setData(at, value, Qt::EditRole);
            });
        });
        return box;
    }
    const FieldType type = model->dataSet()->fields().at(field).type;
    if (type == FieldType::DateTime) {
        auto *date = new QDateEdit(parent);
        setupDateBox(date);
        return date;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (column.maxLength > 0) edit->setMaxLength(column.maxLength);
    // The column's own rule explains a refused key unless the field is a number, whose validator
    // brings its own reason.
    QString rule = column.inputRule;
    if (type == FieldType::Decimal) {
        edit->setValidator(new DecimalValidator(edit));
        rule = DecimalValidator::rule();
    } else if (type == FieldType::Integer) {
        // An optional leading minus and digits only; a lone "-" is accepted while typing.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(-?\d*)"), edit));
        rule = QStringLiteral("只能输入整数");
    } else if (!column.inputPattern.isEmpty()) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(column.inputPattern), edit));
    }
    // A refused key is said at the cell, not dropped without a word.
    connect(edit, &QLineEdit::inputRejected, edit, [edit, rule, caption = column.caption()] {
        // Full once the text has reached the limit (32767 when none was set); then, or when there
        // is no rule, the reason given is the length limit, otherwise the caption followed by the
        // rule.
        const bool full = edit->text().size() >= edit->maxLength();
        const QString reason = full || rule.isEmpty()
            ? caption + QStringLiteral("最多") + QString::number(edit->maxLength()) + QStringLiteral("个字")
            : caption + rule;
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), reason, edit);
    });
    const QPersistentModelIndex at(index);
    DataGrid *grid = grid_;
    const QPointer<QLineEdit> guard(edit);
    // The guard lets the queued write notice that the editor was closed before it ran.
    connect(edit, &QLineEdit::textEdited, this, [grid, model, at, guard, type](const QString &text) {
        // Not yet a value: it is checked when the editor closes.
        if (type == FieldType::Decimal) {
            // A partial number such as "1." is left in the editor and not written.
            if (!DecimalValidator::value(text)) return;
        } else {
            try {
                // Blank text counts as a null value and is written; other text must convert to the
                // field's type.
                if (!text.trimmed().isEmpty()) toFieldType(text, type);
            } catch (const std::invalid_argument &) {
                return;
            }
        }
        // Queued, so the dataset's events and any message box run outside the key event.
        grid->queueEditorWrite([model, at, guard, type, text] {
            if (!at.isValid()) return;
            // While the model applies the write, its echo into setEditorData is ignored.
            if (guard) guard->setProperty(typingProperty, true);
            model->setData(at, text, Qt::EditRole);
            if (!guard) return;
            guard->setProperty(typingProperty, false);
            // A field rule that changed what was typed (a quantity capped) shows
            // in the editor, so the commit does not write the typed value again.
            const QString shown = model->data(at, Qt::EditRole).toString();
            // Example: "15" typed into a quantity capped at 10 reads back "10", which differs, so
            // the editor shows "10".
            const QVariant now = shown.isEmpty() ? QVariant() : toFieldType(shown, type);
            const QVariant typed = text.trimmed().isEmpty() ? QVariant() : toFieldType(text, type);
            if (!sameValue(now, typed)) guard->setText(shown);
        });
    });
    return edit;
}

namespace {
// What the cell's field holds, as a value of its type.
QVariant heldValue(const DataGridModel *model, const QModelIndex &index) {
    const int f = model->fieldOf(index.column());
    return f < 0 || !model->dataSet() ? QVariant() : model->dataSet()->valueAt(index.row(), f);
}
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    // Skipped after leaveGrid and during the editor's own queued write.
    if (!grid_ || editor->property(typingProperty).toBool()) return;
    guarded([&] {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // findData gives -1 for a key not in the list, which clears the selection.
            box->setCurrentIndex(box->findData(index.data(Qt::EditRole)));
        } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            showDateBox(date, heldValue(grid_->gridModel(), index));
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            // Setting the same text again would reset the caret and selection.
            if (edit->text() != text) edit->setText(text);
        }
    });
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const {
    if (!grid_) return;
    guarded([&] {
        // A write still queued from typing lands first, so the commit follows it and is not
        // overtaken by it.
        grid_->flushEditorWrite();
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // No item chosen writes nothing.
            if (box->currentIndex() >= 0) grid_->writeCell(index, box->currentData());
        } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            // Passing through the cell writes nothing: its value stays as it is, time and all.
            const QVariant held = heldValue(grid_->gridModel(), index);
            const QVariant shown = dateBoxValue(date, held);
            if (!sameValue(shown, held)) grid_->writeCell(index, shown);
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // The line edit is always written, even when unchanged.
            grid_->writeCell(index, edit->text());
        }
    });
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const {
    const int inset = DataGrid::cellFrame;
    // Inset by the cell frame on every side.
    editor->setGeometry(option.rect.adjusted(inset, inset, -inset, -inset));
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event) {
    // An editor torn down with its grid neither commits nor closes into it.
    if (!grid_) return false;
    auto *editor = qobject_cast<QWidget *>(object);
    if (!editor) return QStyledItemDelegate::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::Hide:
        // A box of the field's rules has the focus: the editor stays open as it is.
        if (grid_->writingFromEditor()) return false;
        break;
    // A click into the editor counts as editing, so Left and Right then move the caret.
    case QEvent::MouseButtonPress: editor->setProperty(editingProperty, true); break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool editing = editor->property(editingProperty).toBool();
        const bool line = qobject_cast<QLineEdit *>(editor);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        // These keys always leave the editor through the grid, queued, and are consumed here.
        case Qt::Key_Backtab: grid_->queueEditorKey(key->key()); return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // A combo or date box being edited keeps Up and Down to step its value; otherwise the
            // grid moves row.
            if (editing && !line) break;
            grid_->queueEditorKey(key->key());
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // With any modifier but the keypad's, such as Shift to select, the key stays with the
            // editor.
            if (editing || (key->modifiers() & ~Qt::KeypadModifier)) break;
            grid_->queueEditorKey(key->key());
            return true;
        case Qt::Key_F2:
            editor->setProperty(editingProperty, true);
            // The caret goes to the end without selecting, as when F2 starts editing.
            if (auto *edit = qobject_cast<QLineEdit *>(editor)) edit->end(false);
            return true;
        case Qt::Key_Backspace:
        case Qt::Key_Delete: editor->setProperty(editingProperty, true); break;
        default:
            // Any printable key starts editing; the key itself still reaches the editor.
            if (!key->text().isEmpty() && key->text().at(0).isPrint()) editor->setProperty(editingProperty, true);
            break;
        }
        break;
    }
    default: break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
