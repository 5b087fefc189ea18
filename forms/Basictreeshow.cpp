/*
 * Builds a pick dialog: a read-only tree of the table's coded nodes with OK and Cancel buttons,
 * filled through TRSNodes each time the dialog shows. Every change of current node copies its id,
 * code and name into the shared selection globals, so OK, a click and cancel all leave the last
 * selected node there. A single click accepts at once, while a double click goes to TRSNodes.
 */
#include "Basictreeshow.h"

#include "PickLayout.h"
#include "TreeImages.h"
#include "frmconst.h"

#include <QPushButton>
#include <QTreeWidget>

TfrmBasictreeshow::TfrmBasictreeshow(QWidget *aowner, const QString &atablename)
    : TfrmBase_C(aowner), tablename(atablename) {
    treelist = new QTreeWidget(this);
    treelist->setObjectName("treelist");
    treelist->setHeaderHidden(true);
    treelist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treelist->setSelectionBehavior(QAbstractItemView::SelectRows);
    treelist->setIndentation(19);
    // Must be set before the tree is loaded: leaves show a page, parents a folder.
    setTreeImages(treelist, codedTreeImages(style()));

    const PickButtons buttons = layoutpick(this, treelist, 206, 234);
    Button1 = buttons.Button1;
    Button1->setDefault(true);
    Button2 = buttons.Button2;

    rsnodes = std::make_unique<TRSNodes>(treelist, tablename);

    connect(treelist, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { treelistChange(current); });
    connect(treelist, &QTreeWidget::itemClicked, this, [this] { treelistClick(); });
    connect(treelist, &QTreeWidget::itemDoubleClicked, this, [this] { treelistDbClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmBasictreeshow::~TfrmBasictreeshow() = default;

void TfrmBasictreeshow::showEvent(QShowEvent *event) {
    TfrmBase_C::showEvent(event);
    // This runs after the base show on every show event, so the tree is reloaded and node 1
    // selected again each time.
    FormShow();
}

void TfrmBasictreeshow::loadtree() { rsnodes->showrschildren(rsnodes->showboot()); }

void TfrmBasictreeshow::FormShow() {
    loadtree();
    rsnodes->setselectnode(1);
    // The selection is copied out here directly, not only through the change signal.
    takeselected();
}

void TfrmBasictreeshow::takeselected() {
    const TCodedNode *node = TCodedNodes::nodeof(treelist->currentItem());
    // With no current item, the selection globals keep what they held.
    if (!node) return;
    // The node's fid is narrowed to int for the shared global.
    selectnodeid = int(node->fid);
    selectnodecode = node->code;
    selectnodename = node->prtname;
}

void TfrmBasictreeshow::treelistChange(QTreeWidgetItem *Node) {
    rsnodes->onTreeViewChange(treelist, Node);
    takeselected();
}

void TfrmBasictreeshow::treelistClick() { accept(); }

void TfrmBasictreeshow::treelistDbClick() { rsnodes->onTreeViewDbClick(treelist); }

void TfrmBasictreeshow::Button1Click() { accept(); }
