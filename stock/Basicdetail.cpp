/*
 * Builds the material chooser window: a category tree on the left, a read-only grid of the
 * chooser's rows on the right, a toolbar of eight actions and the 确定/取消 buttons. Each user action
 * is passed on to the DetailChooser held in logic_. After that, applystate asks the chooser which
 * actions are allowed and enables the toolbar to match. The constructor finds the owner's
 * "dsdetail" dataset and gives it to the chooser as the lines that receive chosen rows. The tree
 * is filled once, on the first non-spontaneous show, with its signals blocked so that filling it
 * does not fire a category change.
 */
#include "Basicdetail.h"

#include "ClientDataSet.h"
#include "DataGrid.h"
#include "InputBox.h"
#include "ShortcutTip.h"
#include "ShowModal.h"
#include "TreeImages.h"
#include "breednodeprocess.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The owner's child of that name, compared without regard to case.
ClientDataSet *ownerdataset(QWidget *owner, const QString &name) {
    // With no owner there is nothing to search, and a null result is what reaches logic_->lines
    // when the owner has no such child.
    if (!owner) return nullptr;
    // findChildren searches recursively, so a dataset nested anywhere under the owner matches;
    // among names that differ only in case, the first one returned wins.
    for (ClientDataSet *ds : owner->findChildren<ClientDataSet *>())
        if (ds->objectName().compare(name, Qt::CaseInsensitive) == 0) return ds;
    return nullptr;
}
}

// logic_ is moved in before the body runs, so the grid can be bound to the chooser's dataset
// below; a null logic would be dereferenced there.
TfrmBasicdetail::TfrmBasicdetail(QWidget *owner, std::unique_ptr<DetailChooser> logic)
    : TfrmBase_C(owner), Parentform(owner), logic_(std::move(logic)) {
    setObjectName("frmBasicdetail");
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTreeImages(TreeView1, codedTreeImages(style()));
    Fbreednodes = std::make_unique<TbreedNodes>(TreeView1, "breedlist");

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setFitColumns(true);
    DBGridEh1->setContentWidths(true);
    // The grid shows the chooser's own cdsbaseinfo dataset, not the bill's lines.
    DBGridEh1->setDataSet(&logic_->cdsbaseinfo);

    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName("ToolBar2");
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets its tool button from the toolbar; the button takes no focus, so clicking it
    // leaves focus in the tree or grid.
    auto action = [this](const QString &text, const char *name, const char *button, QToolButton *&tool) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        ToolBar2->addAction(a);
        tool = qobject_cast<QToolButton *>(ToolBar2->widgetForAction(a));
        tool->setObjectName(button);
        tool->setFocusPolicy(Qt::NoFocus);
        return a;
    };
    acInsert = action(QStringLiteral("新增"), "acInsert", "sbinsert", sbinsert);
    acEdit = action(QStringLiteral("修改"), "acEdit", "sbedit", sbedit);
    acCancel = action(QStringLiteral("放弃"), "acCancel", "sbcancel", sbcancel);
    acDelete = action(QStringLiteral("删除"), "acDelete", "sbdelete", sbdelete);
    ToolBar2->addSeparator();
    acSave = action(QStringLiteral("保存"), "acSave", "sbsave", sbsave);
    ToolBar2->addSeparator();
    acRefrsh = action(QStringLiteral("刷新"), "acRefrsh", "sbrefrsh", sbrefrsh);
    acQuery = action(QStringLiteral("寻找"), "acQuery", "sbquery", sbquery);
    ToolBar2->addSeparator();
    acExit = action(QStringLiteral("退出"), "acExit", "sbexit", sbexit);
    acQuery->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    acRefrsh->setShortcut(QKeySequence(Qt::Key_F5));
    acSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // WindowShortcut lets the shortcuts fire anywhere in this window; acExit has no shortcut set
    // here, so its tip is given Escape explicitly.
    for (QAction *a : ToolBar2->actions()) {
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(shortcuttip(a->text(), a == acExit ? QKeySequence(Qt::Key_Escape) : a->shortcut()));
    }

    Button2 = new QPushButton(QStringLiteral("确定"), this);
    Button2->setObjectName("Button2");
    Button1 = new QPushButton(QStringLiteral("取消"), this);
    Button1->setObjectName("Button1");
    // With autoDefault off, Enter in the tree or grid does not press a button through
    // default-button handling; Enter in the grid reaches enterPressed instead.
    for (QPushButton *b : {Button2, Button1}) b->setAutoDefault(false);

    auto *right = new QWidget(this);
    right->setObjectName("pnright");
    rightlayout = new QVBoxLayout(right);
    rightlayout->setContentsMargins(0, 0, 0, 0);
    rightlayout->addWidget(DBGridEh1, 1);
    auto *split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // 200 + 550 matches the 750-pixel width the window is resized to; the stretch factor sends
    // later growth to the right side.
    split->setSizes({200, 550});
    // Kept as members so that subclasses can add widgets to the right side and buttons to the
    // bottom row.
    bottomlayout = new QHBoxLayout;
    bottomlayout->addStretch(1);
    bottomlayout->addWidget(Button2);
    bottomlayout->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(ToolBar2);
    layout->addWidget(split, 1);
    layout->addLayout(bottomlayout);

    // currentItemChanged also fires with a null item when the current item is cleared; those calls
    // are skipped.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item) treeview1Change(item);
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TfrmBasicdetail::TreeView1DblClick);
    // Double-click and Enter on a row both take the same choosing path.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { DBGridEh1DblClick(); });
    connect(DBGridEh1, &DataGrid::enterPressed, this, [this] { DBGridEh1DblClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, &TfrmBasicdetail::Button1Click);
    connect(acInsert, &QAction::triggered, this, &TfrmBasicdetail::acInsertExecute);
    connect(acEdit, &QAction::triggered, this, &TfrmBasicdetail::acEditExecute);
    connect(acCancel, &QAction::triggered, this, &TfrmBasicdetail::acCancelExecute);
    connect(acDelete, &QAction::triggered, this, &TfrmBasicdetail::acDeleteExecute);
    connect(acSave, &QAction::triggered, this, &TfrmBasicdetail::acSaveExecute);
    connect(acRefrsh, &QAction::triggered, this, &TfrmBasicdetail::acRefrshExecute);
    connect(acQuery, &QAction::triggered, this, [this] { acQueryExecute(); });
    connect(acExit, &QAction::triggered, this, &TfrmBasicdetail::acExitExecute);

    // FormCreate: the size, and the bill's lines that receive the chosen rows.
    resize(750, 500);
    // Found by name on the owner; it stays null when the owner has no such dataset.
    dsdetail = ownerdataset(owner, "dsdetail");
    logic_->lines = dsdetail;
}

TfrmBasicdetail::~TfrmBasicdetail() = default;

ClientDataSet *TfrmBasicdetail::billheader(QWidget *owner) { return ownerdataset(owner, "cdsmaster"); }

GridColumn choosercolumn(const char *field, const QString &title, int width, bool centred) {
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    // Without centring, the column keeps GridColumn's default alignment.
    if (centred) c.alignment = Qt::AlignCenter;
    return c;
}

void TfrmBasicdetail::showEvent(QShowEvent *event) {
    TfrmBase_C::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore; shown_ makes FormShow run
    // only on the first show requested by the application.
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmBasicdetail::FormShow() {
    {
        // Blocking signals keeps the filling and the clearing of the current item from loading any
        // category's rows before the user picks one.
        const QSignalBlocker quiet(TreeView1);
        // The children are shown only when showboot gives a root item.
        if (QTreeWidgetItem *root = Fbreednodes->showboot()) Fbreednodes->showrschildren(root);
        TreeView1->setCurrentItem(nullptr);
    }
    TreeView1->setFocus(Qt::OtherFocusReason);
    // Passes the starting state to the chooser and applies the result to the toolbar.
    setbtnstate(10);
}

bool TfrmBasicdetail::eventFilter(QObject *watched, QEvent *event) {
    // Enter on a category goes on to its rows.
    if (watched == TreeView1 && event->type() == QEvent::KeyPress
        && isEnterKey(static_cast<QKeyEvent *>(event))) {
        // pickgrid is virtual, so a subclass can send Enter to a different grid.
        DataGrid *grid = pickgrid();
        grid->setFocus(Qt::TabFocusReason);
        // Making the first row current ensures that a following Enter in the grid has a row to act
        // on.
        if (grid->model()->rowCount() > 0 && !grid->currentIndex().isValid())
            grid->setCurrentIndex(grid->model()->index(0, 0));
        // Returning true keeps the tree from also handling the Enter key.
        return true;
    }
    return TfrmBase_C::eventFilter(watched, event);
}

ChooserCategory TfrmBasicdetail::categoryof(QTreeWidgetItem *Node) {
    ChooserCategory c;
    const auto *node = dynamic_cast<const TbreedNode *>(TCodedNodes::nodeof(Node));
    // A node that is not a TbreedNode yields the default-constructed category.
    if (!node) return c;
    c.fid = node->fid;
    c.code = node->code;
    c.bparent = node->bparent;
    c.prtname = node->prtname;
    c.pricemodal = node->pricemodal;
    c.breedtype = node->breedtype;
    c.adminrate = node->adminrate;
    return c;
}

bool TfrmBasicdetail::selectcategory(qlonglong fid) { return Fbreednodes->setselectnode(fid); }

void TfrmBasicdetail::treeview1Change(QTreeWidgetItem *Node) {
    // The node helper updates the tree first; then the chooser loads that category's rows, and
    // only then is the toolbar refreshed.
    Fbreednodes->onTreeViewChange(TreeView1, Node);
    logic_->treeview1Change(categoryof(Node));
    applystate();
}

void TfrmBasicdetail::TreeView1DblClick() { Fbreednodes->onTreeViewDbClick(TreeView1); }

void TfrmBasicdetail::DBGridEh1DblClick() {
    logic_->DBGridEh1DblClick();
    applystate();
}

void TfrmBasicdetail::Button2Click() {
    // The window closes with OK only when the chooser accepts; otherwise it stays open and the
    // toolbar shows the chooser's new state.
    if (logic_->Button2Click()) accept();
    else applystate();
}

// Only forwards to the chooser; nothing here closes the window.
void TfrmBasicdetail::Button1Click() { logic_->Button1Click(); }

void TfrmBasicdetail::setbtnstate(int state) {
    logic_->setbtnstate(state);
    applystate();
}

void TfrmBasicdetail::applystate() {
    // Each toolbar action is paired with the chooser's matching enum value; an action missing from
    // this table is never enabled or disabled.
    const std::pair<QAction *, DetailChooser::Action> actions[] = {
        {acInsert, DetailChooser::acInsert}, {acEdit, DetailChooser::acEdit},     {acCancel, DetailChooser::acCancel},
        {acDelete, DetailChooser::acDelete}, {acSave, DetailChooser::acSave},     {acRefrsh, DetailChooser::acRefrsh},
        {acQuery, DetailChooser::acQuery},   {acExit, DetailChooser::acExit}};
    for (const auto &[a, which] : actions) a->setEnabled(logic_->enabled(which));
}

void TfrmBasicdetail::acInsertExecute() {
    // The dialog opens only when the chooser agrees and a ModifyForm factory is set;
    // insertdialogclosed follows whatever the dialog's result is.
    if (logic_->acInsertExecute() && ModifyForm) {
        std::unique_ptr<QDialog> dialog = ModifyForm(this);
        showModal(*dialog);
        logic_->insertdialogclosed();
    }
    applystate();
}

void TfrmBasicdetail::acEditExecute() {
    if (logic_->acEditExecute() && ModifyForm) {
        std::unique_ptr<QDialog> dialog = ModifyForm(this);
        // The chooser learns whether the dialog closed with mrNo (返回); the dialog is destroyed
        // when the unique_ptr leaves scope.
        logic_->editdialogclosed(showModal(*dialog) == mrNo);
    }
    applystate();
}

void TfrmBasicdetail::acCancelExecute() {
    logic_->acCancelExecute();
    applystate();
}

void TfrmBasicdetail::acDeleteExecute() {
    logic_->acDeleteExecute();
    applystate();
}

void TfrmBasicdetail::acSaveExecute() {
    logic_->acSaveExecute();
    applystate();
}

void TfrmBasicdetail::acQueryExecute() {
    const QString typed = InputBox(QStringLiteral("输入查找材料名称"), QStringLiteral("输入材料名称"), QString());
    // Empty input is still passed to the chooser; focus moves to the grid only when something was
    // typed.
    logic_->acQueryExecute(typed);
    applystate();
    if (!typed.isEmpty()) pickgrid()->setFocus(Qt::OtherFocusReason);
}

void TfrmBasicdetail::acRefrshExecute() {
    logic_->acRefrshExecute();
    applystate();
}

void TfrmBasicdetail::acExitExecute() { close(); }
