#include "frmBase_C.h"

#include "DataGrid.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>

namespace {
const char *const focusColouringProperty = "focusColouring";

// The controls that are coloured while they hold the focus: single-line edits and list boxes.
bool takesFocusColour(const QWidget *control) {
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QListView *>(control);
}

void setBaseColour(QWidget *control, const QColor &colour) {
    QPalette colours = control->palette();
    colours.setColor(QPalette::Base, colour);
    control->setPalette(colours);
}

// A light shade of the selection colour, as the caption of an active window.
QColor focusColour() {
    const QPalette colours = QApplication::palette();
    const QColor highlight = colours.color(QPalette::Highlight);
    const QColor base = colours.color(QPalette::Base);
    return QColor::fromRgbF(0.3f * highlight.redF() + 0.7f * base.redF(),
                            0.3f * highlight.greenF() + 0.7f * base.greenF(),
                            0.3f * highlight.blueF() + 0.7f * base.blueF());
}
}

TfrmBase_C::TfrmBase_C(QWidget *owner) : TfrmBase(owner) {
    setObjectName("frmBase_C");
    // Key preview: the form sees the keys of its controls before they do.
    qApp->installEventFilter(this);
}

bool TfrmBase_C::isInputControl() const {
    const QWidget *control = focusWidget();
    if (!control || activeGrid()) return false;
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QTextEdit *>(control)
        || qobject_cast<const QPlainTextEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control)
        || qobject_cast<const QComboBox *>(control) || qobject_cast<const QListView *>(control))
        return true;
    return qobject_cast<const QRadioButton *>(control) && qobject_cast<const QGroupBox *>(control->parentWidget());
}

void TfrmBase_C::FormKeyPress(QObject *, QChar &Key) {
    if (Key != QChar('\r')) return;
    if (isInputControl()) {
        Key = QChar();
        focusNextChild();
        return;
    }
    QTableView *grid = activeGrid();
    if (!grid || !grid->model()) return;
    // The data grid walks its cells and rows itself.
    if (auto *data = qobject_cast<DataGrid *>(grid)) {
        data->EnterKey();
        Key = QChar();
        return;
    }
    const int columns = grid->model()->columnCount(grid->rootIndex());
    if (columns == 0 || grid->model()->rowCount(grid->rootIndex()) == 0) return;
    const QModelIndex current = grid->currentIndex();
    const int column = current.column() >= columns - 1 ? 0 : current.column() + 1;
    const bool inCellEditor = focusWidget() != grid;
    grid->setCurrentIndex(grid->model()->index(current.isValid() ? current.row() : 0, column, grid->rootIndex()));
    // The move closes an editor open in a cell, and the key is spent with it;
    // otherwise the key goes on to the grid.
    if (inCellEditor) Key = QChar();
}

void TfrmBase_C::onFocusEnter(QWidget *Sender) {
    if (takesFocusColour(Sender)) setBaseColour(Sender, focusColour());
}

void TfrmBase_C::onFocusExit(QWidget *Sender) {
    if (takesFocusColour(Sender)) setBaseColour(Sender, QApplication::palette().color(QPalette::Base));
}

void TfrmBase_C::bindFocusColouring(QWidget *control) { control->setProperty(focusColouringProperty, true); }

bool TfrmBase_C::eventFilter(QObject *watched, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The key reaches the focused control first and then each parent that
        // ignores it; the form handles it once, on its way to the focused control.
        if (widget != focusWidget() || !isEnterKey(static_cast<QKeyEvent *>(event))) return false;
        QChar key('\r');
        FormKeyPress(widget, key);
        return key.isNull();
    }
    case QEvent::FocusIn:
        if (widget->property(focusColouringProperty).toBool()) onFocusEnter(widget);
        return false;
    case QEvent::FocusOut:
        if (widget->property(focusColouringProperty).toBool()) onFocusExit(widget);
        return false;
    default:
        return false;
    }
}

QTableView *TfrmBase_C::activeGrid() const {
    for (QWidget *control = focusWidget(); control && control != this; control = control->parentWidget())
        if (auto *grid = qobject_cast<QTableView *>(control)) return grid;
    return nullptr;
}
