/*
 * Helpers that build and toggle the picker controls and the period grid of condition dialogs, read
 * periods into a data set, and place and run a coded-tree picker just above its edit.
 */
#include "ConditionParts.h"

#include "Basictreeshow.h"
#include "ClientDataSet.h"
#include "ControlBottomLeft.h"
#include "DataGrid.h"
#include "Messages.h"
#include "ShowModal.h"
#include "frmconst.h"

#include <QLineEdit>
#include <algorithm>
#include <QToolButton>

QToolButton *pickbutton(QWidget *parent, const char *name) {
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText("...");
    // Starts disabled to match its unchecked box; enablepicker turns it on.
    b->setEnabled(false);
    return b;
}

QLineEdit *pickedit(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setEnabled(false);
    return e;
}

void enablepicker(bool on, QLineEdit *edit, QToolButton *button) {
    edit->setEnabled(on);
    button->setEnabled(on);
    // Emptied on uncheck so that an earlier pick no longer shows as a condition.
    if (!on) edit->clear();
}

void setupperiodgrid(DataGrid *grid, ClientDataSet *periods, QAbstractItemView::SelectionMode mode) {
    GridColumn start, end;
    start.field = "crtdate";
    start.title = QStringLiteral("起始日期");
    start.width = 67;
    end.field = "enddate";
    end.title = QStringLiteral("终止日期");
    end.width = 67;
    grid->setColumns({start, end});
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->setSelectionMode(mode);
    grid->setDataSet(periods);
    grid->setEnabled(false);
}

void fillperiods(bool on, DataGrid *grid, ClientDataSet *periods, const std::function<DataPacket()> &read) {
    grid->setEnabled(on);
    // Closed first, so unchecking, or a read that throws, leaves the grid empty.
    periods->Close();
    if (!on) return;
    try {
        periods->setData(read());
        periods->First();
    } catch (const std::exception &e) {
        // The error is shown here and not rethrown; the data set stays closed.
        showMessage(MsgKind::Error, QString(), QStringLiteral("读取结算周期出错！\n") + QString::fromStdString(e.what()));
    }
}

void placepick(QDialog &pick, QWidget *edit, QWidget *button) {
    // At least 184 wide. For example, an edit of 120 and a button of 25 give 145, so 184 is used.
    const int width = std::max(184, edit->width() + button->width());
    pick.resize(width, pick.height());
    const QPoint bottomleft = GetControlBottomLeft(edit);
    // Subtracting the dialog's and the edit's heights from the point GetControlBottomLeft gives,
    // plus 1, puts the dialog's bottom edge one pixel above the edit's top.
    pick.move(bottomleft.x(), bottomleft.y() - pick.height() - edit->height() - 1);
}

QString picknode(QWidget *owner, const QString &table, QLineEdit *edit, QWidget *button) {
    TfrmBasictreeshow pick(owner, table);
    placepick(pick, edit, button);
    showModal(pick);
    // selectnodename and selectnodecode are read whatever way the dialog closed.
    edit->setText(selectnodename);
    return selectnodecode;
}
