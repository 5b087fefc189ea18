#include "GridDelegate.h"

#include "ClientDataSet.h"
#include "DataGrid.h"
#include "DataGridModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QRegularExpressionValidator>

namespace {
const char *const typingProperty = "gridTyping";

// Fills a drop-down list with the names of a lookup list, the keys as item data.
void fillLookup(QComboBox *box, const GridColumn &column) {
    box->clear();
    ClientDataSet *list = column.lookupList;
    if (!list || !list->Active()) return;
    const int k = list->fieldIndex(column.lookupKey), n = list->fieldIndex(column.lookupName);
    if (k < 0 || n < 0) return;
    for (int r = 0; r < list->RecordCount(); ++r) box->addItem(list->textAt(r, n), list->valueAt(r, k));
}
}

GridDelegate::GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const {
    DataGridModel *model = grid_->gridModel();
    const GridColumn &column = model->columns().at(index.column());
    const int field = model->fieldOf(index.column());
    if (field < 0) return nullptr;
    if (column.lookupList) {
        auto *box = new QComboBox(parent);
        fillLookup(box, column);
        const QPersistentModelIndex at(index);
        connect(box, &QComboBox::activated, this, [model, at, box] {
            if (at.isValid()) model->setData(at, box->currentData(), Qt::EditRole);
        });
        return box;
    }
    const FieldType type = model->dataSet()->fields().at(field).type;
    if (type == FieldType::DateTime) {
        auto *date = new QDateEdit(parent);
        date->setDisplayFormat("yyyy-MM-dd");
        date->setCalendarPopup(true);
        return date;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (column.maxLength > 0) edit->setMaxLength(column.maxLength);
    if (type == FieldType::Decimal)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(-?\d*(\.\d{0,4})?)"), edit));
    else if (type == FieldType::Integer)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(-?\d*)"), edit));
    const QPersistentModelIndex at(index);
    connect(edit, &QLineEdit::textEdited, this, [model, at, edit, type](const QString &text) {
        if (!at.isValid()) return;
        try {
            if (!text.trimmed().isEmpty()) toFieldType(text, type);
        } catch (const std::invalid_argument &) {
            return;  // not yet a value; it is checked when the editor closes
        }
        edit->setProperty(typingProperty, true);
        model->setData(at, text, Qt::EditRole);
        edit->setProperty(typingProperty, false);
        // A field rule that changed what was typed (a quantity capped) shows
        // in the editor, so the commit does not write the typed value again.
        const QString shown = model->data(at, Qt::EditRole).toString();
        const QVariant now = shown.isEmpty() ? QVariant() : toFieldType(shown, type);
        const QVariant typed = text.trimmed().isEmpty() ? QVariant() : toFieldType(text, type);
        if (!sameValue(now, typed)) edit->setText(shown);
    });
    return edit;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    if (editor->property(typingProperty).toBool()) return;
    const QVariant value = index.data(Qt::EditRole);
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        box->setCurrentIndex(box->findData(value));
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDateTime d = isNullValue(value) ? QDateTime() : toFieldType(value, FieldType::DateTime).toDateTime();
        date->setDate(d.isValid() ? d.date() : QDate::currentDate());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        if (edit->text() != value.toString()) edit->setText(value.toString());
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        if (box->currentIndex() >= 0) model->setData(index, box->currentData(), Qt::EditRole);
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        model->setData(index, QDateTime(date->date(), QTime(0, 0)), Qt::EditRole);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
    }
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            grid_->EnterKey();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
