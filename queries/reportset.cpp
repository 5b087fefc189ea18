/*
 * Builds the report-item settings form, where each of four tabs pairs a chooser with the grid of
 * items the reports use. The chooser is a category or source tree, or the full department or
 * project list. The constructor creates the datasets, grids and tabs and wires the tree and grid
 * signals to handlers. FormCreate then builds the two TRSNodes helpers over the trees and loads
 * every list from rmtDM. Double clicks add or delete rows in the in-memory item datasets only;
 * rmtDM sees them when Button1Click saves the four item lists together.
 */
#include "reportset.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "DataGrid.h"
#include "Messages.h"
#include "ReportItemLists.h"
#include "frmconst.h"
#include "rsnodeprocess.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
ClientDataSet *dataset(QObject *owner, const char *name) {
    auto *ds = new ClientDataSet(owner);
    ds->setObjectName(name);
    return ds;
}

// A read-only, whole-row-selecting grid bound to ds that shows the single column field under title
// at the given pixel width.
DataGrid *grid(QWidget *parent, const char *name, ClientDataSet *ds, const QString &field, const QString &title,
               int width) {
    auto *g = new DataGrid(parent);
    g->setObjectName(name);
    g->setDataSet(ds);
    GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    g->setColumns({column});
    g->setReadOnly(true);
    g->setRowSelect(true);
    return g;
}

QTreeWidget *tree(QWidget *parent, const char *name) {
    auto *t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setHeaderHidden(true);
    return t;
}

// A page: the choices on the left, the item list on the right.
void page(QTabWidget *pages, const QString &caption, QWidget *left, QWidget *right) {
    auto *p = new QWidget(pages);
    auto *layout = new QHBoxLayout(p);
    // Left and right were created as children of the tab widget, so they are moved onto the page
    // before the layout takes them; the equal stretch of 1 gives each half the width.
    left->setParent(p);
    right->setParent(p);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    pages->addTab(p, caption);
}
}

// The initializers run in the header's declaration order, so PageControl1 exists before the two
// trees that take it as parent.
Tfrmreportset::Tfrmreportset(QWidget *owner)
    : TfrmBaseform(owner),
      PageControl1(new QTabWidget(Panel3)),
      TreeView1(tree(PageControl1, "TreeView1")),
      TreeView2(tree(PageControl1, "TreeView2")),
      cdsprecflist(dataset(this, "cdsprecflist")),
      cdsprebreedlist(dataset(this, "cdsprebreedlist")),
      cdspredptlist(dataset(this, "cdspredptlist")),
      cdsprepjtlist(dataset(this, "cdsprepjtlist")),
      cdsdptlist(dataset(this, "cdsdptlist")),
      cdspjtlist(dataset(this, "cdspjtlist")) {
    setObjectName("frmreportset");
    setWindowTitle(QStringLiteral("报表内容项设置"));
    Button1->setText(QStringLiteral("保存"));
    Button2->setText(QStringLiteral("返回"));
    PageControl1->setObjectName("PageControl1");
    DBGridEh1 = grid(PageControl1, "DBGridEh1", cdsdptlist, "dptname", QStringLiteral("领用单位名"), 215);
    DBGridEh2 = grid(PageControl1, "DBGridEh2", cdspjtlist, "pjtname", QStringLiteral("使用项目名"), 214);
    DBGridEh3 = grid(PageControl1, "DBGridEh3", cdsprebreedlist, "prtname",
                     QStringLiteral("材料分类项（报表设置项）"), 255);
    DBGridEh4 = grid(PageControl1, "DBGridEh4", cdsprecflist, "prtname", QStringLiteral("材料来源名（报表设置项）"),
                     255);
    DBGridEh5 = grid(PageControl1, "DBGridEh5", cdspredptlist, "dptname", QStringLiteral("领用单位名（报表设置项）"),
                     254);
    DBGridEh6 = grid(PageControl1, "DBGridEh6", cdsprepjtlist, "pjtname", QStringLiteral("使用项目名（报表设置项）"),
                     252);
    // The tabs come in the order categories, sources, departments, projects; the left side always
    // chooses and the right side always lists the report items.
    page(PageControl1, QStringLiteral("材料分类"), TreeView1, DBGridEh3);
    page(PageControl1, QStringLiteral("材料来源"), TreeView2, DBGridEh4);
    page(PageControl1, QStringLiteral("领用单位"), DBGridEh1, DBGridEh5);
    page(PageControl1, QStringLiteral("使用项目"), DBGridEh2, DBGridEh6);
    auto *layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    // The signal also carries the previous item, which the lambda drops; only the new current item
    // reaches the handler.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *n) { TreeView1Change(n); });
    connect(TreeView2, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *n) { TreeView2Change(n); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
    connect(TreeView2, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView2DblClick(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { DBGridEh1DblClick(); });
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this] { DBGridEh2DblClick(); });
    // The four item grids share one handler, which receives the grid so it deletes from that
    // grid's own dataset.
    for (DataGrid *items : {DBGridEh3, DBGridEh4, DBGridEh5, DBGridEh6})
        connect(items, &QAbstractItemView::doubleClicked, this, [this, items] { DBGridEhDblClick(items); });
    // Runs after every widget and connection exists, because it builds the node helpers over the
    // trees and fills the datasets the grids show.
    FormCreate();
}

Tfrmreportset::~Tfrmreportset() = default;

void Tfrmreportset::FormCreate() {
    resize(680, 490);
    // Each handler dereferences these helpers, so they must exist before any tree signal or
    // showEvent arrives; cfnodes drives the source tree, breednodes the category tree.
    cfnodes = std::make_unique<TRSNodes>(TreeView2, "cflist");
    breednodes = std::make_unique<TRSNodes>(TreeView1, "breedlist");
    loaditems();
}

void Tfrmreportset::loaditems() {
    // The lists load one after another; an exception stops at the list that threw, so the lists
    // read before it keep their new data and the rest keep what they had.
    try {
        loadreportitems(*rmtDM, *cdsprecflist, "precflist");
        loadreportitems(*rmtDM, *cdsprebreedlist, "prebreedlist");
        loadreportitems(*rmtDM, *cdspredptlist, "predptlist");
        loadreportitems(*rmtDM, *cdsprepjtlist, "prepjtlist");
        cdsdptlist->setData(rmtDM->getreportchoices("dptlist"));
        cdspjtlist->setData(rmtDM->getreportchoices("pjtlist"));
    } catch (const std::exception &e) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("读取报表项出错！\n") + QString::fromStdString(e.what()));
    }
}

void Tfrmreportset::showEvent(QShowEvent *event) {
    TfrmBaseform::showEvent(event);
    // Only a show the program itself triggers fills the trees; a spontaneous show from the window
    // system, such as after minimising, does not reload them.
    if (!event->spontaneous()) FormShow();
}

void Tfrmreportset::FormShow() {
    // A tree whose root comes back null is left empty.
    for (TRSNodes *nodes : {breednodes.get(), cfnodes.get()})
        if (QTreeWidgetItem *root = nodes->showboot()) nodes->showrschildren(root);
}

void Tfrmreportset::TreeView1Change(QTreeWidgetItem *Node) { breednodes->onTreeViewChange(TreeView1, Node); }

void Tfrmreportset::TreeView2Change(QTreeWidgetItem *Node) { cfnodes->onTreeViewChange(TreeView2, Node); }

// The helper handles the double click first, and only then is the current item read; nothing is
// appended when it is not a coded node or the item list is closed.
void Tfrmreportset::addnode(TRSNodes &nodes, QTreeWidget *tree, ClientDataSet &list) {
    nodes.onTreeViewDbClick(tree);
    const TCodedNode *node = TCodedNodes::nodeof(tree->currentItem());
    if (!node || !list.Active()) return;
    appendnodeitem(list, node->fid, node->prtname, node->code, node->bparent);
}

void Tfrmreportset::TreeView1DblClick() { addnode(*breednodes, TreeView1, *cdsprebreedlist); }

void Tfrmreportset::TreeView2DblClick() { addnode(*cfnodes, TreeView2, *cdsprecflist); }

void Tfrmreportset::DBGridEh1DblClick() {
    if (cdspredptlist->Active()) appendchoiceitem(*cdspredptlist, *cdsdptlist, "dptname");
}

void Tfrmreportset::DBGridEh2DblClick() {
    if (cdsprepjtlist->Active()) appendchoiceitem(*cdsprepjtlist, *cdspjtlist, "pjtname");
}

void Tfrmreportset::DBGridEhDblClick(DataGrid *Sender) {
    ClientDataSet *list = Sender->dataSet();
    // A missing, closed or empty dataset asks nothing; the question defaults to No, so only an
    // explicit Yes deletes the current row.
    if (!list || !list->Active() || list->IsEmpty()) return;
    if (showMessage(MsgKind::Confirmation, QString(), QStringLiteral("要删除你双击的该项吗？"), MbYes | MbNo, MbNo)
        == MbYes)
        list->Delete();
}

void Tfrmreportset::Button1Click() {
    // A true result means the save went through, and the method returns at once.
    if (savereportitems(*rmtDM, {{"precflist", cdsprecflist},
                                 {"prebreedlist", cdsprebreedlist},
                                 {"predptlist", cdspredptlist},
                                 {"prepjtlist", cdsprepjtlist}}))
        return;
    // When the lists were changed elsewhere, the local edits are discarded by reloading every list
    // from rmtDM.
    if (rmtDM->changedelsewhere()) {
        showMessage(MsgKind::Warning, QString(), QStringLiteral("报表项已在别处修改！"));
        loaditems();
    } else {
        showMessage(MsgKind::Error, QString(), QStringLiteral("报表项保存失败，没有写入任何改动！"));
    }
    // Both failure paths end here, resetting the modal result so the click does not close the form
    // as a completed save.
    setModalResultNone();
}
