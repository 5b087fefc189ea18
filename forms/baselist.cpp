/*
 * Runs a one-table list window: a toolbar of seven actions over a read-only grid bound to
 * CDSbaseinfo. Rows are read from MainTable on show, on refresh and after a name search; inserts
 * and edits go through ModifyForm into the dataset's pending changes and are written together by
 * 保存. Every action ends in setbtnstate, whose table both enables the actions and records a
 * previous state. Reading rows, checking a delete, writing and adjusting columns are each kept in
 * a method of their own.
 */
#include "baselist.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "DataGrid.h"
#include "GridErrors.h"
#include "InputBox.h"
#include "Messages.h"
#include "ShowModal.h"
#include "TablefieldColumns.h"
#include "frmconst.h"

#include <QAction>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The toolbar states: 新增 修改 放弃 删除 刷新 保存 退出 (1 on, 0 off, -1 as it was) and the recorded state.
struct ButtonState {
    // The state number setbtnstate looks up.
    quint8 state;
    // One entry per action, in the order of the actions array in setbtnstate.
    int buttons[7];
    quint8 recorded;
};
// A state missing from this table changes neither the actions nor fprestate, though Fbtnstate
// still takes it. Example: state 3 enables 新增 修改 删除 退出, disables 放弃 保存 and leaves 刷新 as it was;
// state 9 records 6.
constexpr ButtonState kStates[] = {
    {1, {1, 1, 1, 0, 0, 1, 1}, 1}, {2, {1, 1, 1, 1, 0, 1, 1}, 2}, {3, {1, 1, 0, 1, -1, 0, 1}, 3},
    {4, {1, 1, 0, 1, -1, 0, 1}, 4}, {5, {1, 1, 1, 1, 1, 1, 1}, 5}, {6, {1, 1, 0, 1, 1, 0, 1}, 6},
    {9, {1, 1, 0, 0, 0, 0, 1}, 6},
};
}

// The actions are made first and then added through toolbutton, so the toolbar shows them in the
// order of these calls.
Tfrmbaselist::Tfrmbaselist(QWidget *owner)
    : TfrmBase_C(owner), CDSbaseinfo(new ClientDataSet(this)), DBGridEh1(new DataGrid(this)),
      ToolBar1(new QToolBar(this)) {
    setObjectName("frmbaselist");
    CDSbaseinfo->setObjectName("CDSbaseinfo");
    DBGridEh1->setObjectName("DBGridEh1");
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto action = [this](const QString &text, const char *name) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    acInsert = action(QStringLiteral("新增"), "acInsert");
    acEdit = action(QStringLiteral("修改"), "acEdit");
    acCancel = action(QStringLiteral("放弃"), "acCancel");
    acDelete = action(QStringLiteral("删除"), "acDelete");
    acrefrsh = action(QStringLiteral("刷新"), "acrefrsh");
    acSave = action(QStringLiteral("保存"), "acSave");
    acExit = action(QStringLiteral("退出"), "acExit");
    sbinsert = toolbutton(acInsert, "sbinsert");
    sbedit = toolbutton(acEdit, "sbedit");
    sbcancel = toolbutton(acCancel, "sbcancel");
    sbdelete = toolbutton(acDelete, "sbdelete");
    sbrefrsh = toolbutton(acrefrsh, "sbrefrsh");
    sbsave = toolbutton(acSave, "sbsave");
    sbexit = toolbutton(acExit, "sbexit");
    connect(acInsert, &QAction::triggered, this, [this] { acInsertExecute(); });
    connect(acEdit, &QAction::triggered, this, [this] { acEditExecute(); });
    connect(acCancel, &QAction::triggered, this, [this] { acCancelExecute(); });
    connect(acDelete, &QAction::triggered, this, [this] { acDeleteExecute(); });
    connect(acrefrsh, &QAction::triggered, this, [this] { acrefrshExecute(); });
    connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
    connect(acExit, &QAction::triggered, this, [this] { acExitExecute(); });

    // The grid only displays; changes reach the dataset through the modify dialog.
    DBGridEh1->setDataSet(CDSbaseinfo);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setFitColumns(true);
    DBGridEh1->setTitleSort(true);  // a title click orders the loaded rows
    CDSbaseinfo->OnNewRecord = [this](ClientDataSet &ds) { CDSbaseinfoNewRecord(ds); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGridEh1, 1);
}

// The action must be on the toolbar before widgetForAction can give the button made for it.
QToolButton *Tfrmbaselist::toolbutton(QAction *action, const char *name) {
    ToolBar1->addAction(action);
    auto *button = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(action));
    button->setObjectName(name);
    return button;
}

// FormShow runs only for shows the program asks for, not for those the window system sends, such
// as a restore from minimized.
void Tfrmbaselist::showEvent(QShowEvent *event) {
    TfrmBase_C::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Each show clears the search text, so the list is read again unfiltered, and ends in state 3.
void Tfrmbaselist::FormShow() {
    resize(680, 490);
    setWindowTitle(FormCaption);
    Finputstr.clear();
    loaddata();
    setbtnstate(3);
}

// The lookup field is passed only with a search text; an empty text reads without a filter.
DataPacket Tfrmbaselist::readrows() {
    return rmtDM->getlistdata(MainTable, KeyField, Ftiao, Finputstr.isEmpty() ? QString() : lookupfield, Finputstr,
                              20);
}

// The columns are built again after every read, since the packet sets the dataset's fields; the
// cursor then goes to the first row.
void Tfrmbaselist::loaddata() {
    CDSbaseinfo->setData(readrows());
    setfieldtitle(MainTable);
    CDSbaseinfo->First();
}

// An empty table name skips the titles. Otherwise the columns come from the dataset's fields, take
// titles from the table field list, and pass through adjustcolumns before the grid takes them.
bool Tfrmbaselist::setfieldtitle(const QString &table) {
    if (table.isEmpty()) return true;
    QVector<GridColumn> columns = DataGridModel::columnsOfFields(*CDSbaseinfo);
    applyTablefield(columns, rmtDM->gettablefields(MainTable));
    adjustcolumns(columns);
    DBGridEh1->setColumns(columns);
    return true;
}

// Every entry matching the state is applied; a -1 leaves that action as it was.
void Tfrmbaselist::setbtnstate(quint8 state) {
    Fbtnstate = state;
    for (const ButtonState &s : kStates) {
        if (s.state != state) continue;
        QAction *actions[] = {acInsert, acEdit, acCancel, acDelete, acrefrsh, acSave, acExit};
        for (int i = 0; i < 7; ++i)
            if (s.buttons[i] >= 0) actions[i]->setEnabled(s.buttons[i] == 1);
        fprestate = s.recorded;
    }
}

// The result is whether the dataset has any pending change, not how the dialog closed, so a dialog
// that posts nothing leaves the buttons alone. Without ModifyForm no dialog opens.
bool Tfrmbaselist::opendialog() {
    if (ModifyForm) {
        std::unique_ptr<QDialog> dialog = ModifyForm(this);
        showModal(*dialog);
    }
    return CDSbaseinfo->ChangeCount() > 0;
}

// A pending edit is posted first; if that fails, no row is appended.
void Tfrmbaselist::acInsertExecute() {
    if (!postpending()) return;
    CDSbaseinfo->Append();
    if (opendialog()) setbtnstate(1);
}

void Tfrmbaselist::acEditExecute() {
    if (CDSbaseinfo->IsEmpty()) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("不能对空表进行修改"));
        return;
    }
    CDSbaseinfo->Edit();
    if (opendialog()) setbtnstate(2);
}

QString Tfrmbaselist::deleterefusal() {
    return rmtDM->deleterefusal(MainTable, CDSbaseinfo->FieldByName(KeyField).AsInteger());
}

// Only a row already stored is checked for a delete refusal; a row still pending insert is deleted
// at once. When guarded reports a failure the state stays; state 5 follows only while changes
// remain pending.
void Tfrmbaselist::acDeleteExecute() {
    if (CDSbaseinfo->IsEmpty()) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("空表不能删除"));
        return;
    }
    if (showMessage(MsgKind::Confirmation, QString(), QStringLiteral("真的要删除吗"), MbOk | MbCancel,
                    MbCancel)
        != MbOk)
        return;
    if (CDSbaseinfo->UpdateStatus() != RowStatus::Inserted) {
        const QString refusal = deleterefusal();
        if (!refusal.isEmpty()) {
            showMessage(MsgKind::Warning, QString(), refusal);
            return;
        }
    }
    if (!guarded([this] { CDSbaseinfo->Delete(); })) return;
    if (CDSbaseinfo->ChangeCount() > 0) setbtnstate(5);
}

void Tfrmbaselist::acCancelExecute() {
    // A list not read yet (shown empty until a choice is made) has nothing to take back.
    if (CDSbaseinfo->Active()) CDSbaseinfo->CancelUpdates();
    // Ends in state 4 whether or not the list had been read.
    setbtnstate(4);
}

// Posts an open insert or edit; false when posting fails, which stops the caller.
bool Tfrmbaselist::postpending() {
    return guarded([this] { CDSbaseinfo->CheckBrowseMode(); });
}

// The error text is taken only on failure; reason is left untouched otherwise.
bool Tfrmbaselist::applyupdates(const DataPacket &delta, QString &reason) {
    const bool saved = rmtDM->ApplyUpdateDelta(delta, MainTable, KeyField);
    if (!saved) reason = rmtDM->lastError();
    return saved;
}

// The columns stay as read unless a subclass changes them here.
void Tfrmbaselist::adjustcolumns(QVector<GridColumn> &) {}

// Posting comes first so that the change count includes an open edit; with no changes the window
// reports it and goes back to state 3.
void Tfrmbaselist::acSaveExecute() {
    if (!postpending()) return;
    if (CDSbaseinfo->ChangeCount() == 0) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("数据没有修改！"));
        setbtnstate(3);
        return;
    }
    // A failed save keeps the edits pending, so that they can be mended and saved again.
    QString reason;
    if (!applyupdates(CDSbaseinfo->Delta(), reason)) {
        // A rule the save broke, decided inside it: nothing was written and the edits stay.
        if (!rmtDM->saverefusal().isEmpty()) {
            showMessage(MsgKind::Warning, QString(), rmtDM->saverefusal());
            return;
        }
        // Rows another workstation changed meanwhile: nothing was written; the list shows what is stored now.
        // The connection went with the reply: the list shows what the server holds.
        if (rmtDM->changedelsewhere() || rmtDM->writelost()) {
            showMessage(MsgKind::Warning, QString(),
                        rmtDM->writelost() ? reason : QStringLiteral("此记录已在别处修改！"));
            setbtnstate(6);
            loaddata();
            return;
        }
        showMessage(MsgKind::Error, QString(),
                    QStringLiteral("数据保存失败！") + (reason.isEmpty() ? QString() : "\n" + reason));
        return;
    }
    // Only after a successful write is the change log merged, then the list is read again in state
    // 6.
    CDSbaseinfo->MergeChangeLog();
    showMessage(MsgKind::Information, QString(), QStringLiteral("数据保存成功！"));
    setbtnstate(6);
    loaddata();
}

// The grid takes no input while its rows are replaced; the search text stays, so a refresh keeps
// the filter.
void Tfrmbaselist::acrefrshExecute() {
    DBGridEh1->setEnabled(false);
    loaddata();
    DBGridEh1->setEnabled(true);
    setbtnstate(9);
}

void Tfrmbaselist::acExitExecute() { close(); }

// Only a dataset with a visibled field gets it set to true on a new row.
void Tfrmbaselist::CDSbaseinfoNewRecord(ClientDataSet &dataset) {
    bool found = false;
    Field visibled = dataset.FindField("visibled", &found);
    if (found) visibled.setValue(true);
}

// Cancelling the prompt keeps the previous text and rows; an accepted empty text reads every row
// again, and the button state stays as it was.
void Tfrmbaselist::btpriorClick() {
    QString typed;
    if (!InputQuery(QStringLiteral("输入查找名称"), QStringLiteral("输入名称"), typed)) return;
    Finputstr = typed;
    DBGridEh1->setEnabled(false);
    loaddata();
    DBGridEh1->setEnabled(true);
}

// Closes the window, the same as 退出.
void Tfrmbaselist::btexitClick() { close(); }
