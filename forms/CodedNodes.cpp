/*
 * Reads a coded tree table level by level into nodes owned by Frsnodes and shows them as tree
 * items, each item holding a raw pointer to its node under NodeRole. boot reads the first root,
 * loadchildren reads one parent's children once, and loadsubtree walks down through every parent.
 * addnode and deletersnode change items and node states in memory only. saversnode gathers each
 * node's write, leaving out nodes that go with a deleted ancestor, and sends them in one call;
 * after a refusal, showkeeping reads the tree again and lays the unsaved nodes over it. A node
 * whose item is gone keeps ftreenode null, which is how later steps tell shown nodes from detached
 * ones.
 */
#include "CodedNodes.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "TreeImages.h"
#include "frmconst.h"


namespace {
// Data role of column 0 that holds the node pointer as a quintptr; the image indices of TreeImages
// sit in the two roles just above it.
constexpr int NodeRole = Qt::UserRole;
}

// Fdataset is made once here and reused for every query of the table.
TCodedNodes::TCodedNodes(QTreeWidget *Atreeview, const QString &atablename)
    : Fdataset(createclientdataset()), Ftreeview(Atreeview), Ftablename(atablename) {
    // The double click loads and expands a node here; the view's own toggle,
    // which runs after the handlers, would fold it up again.
    if (Ftreeview) Ftreeview->setExpandsOnDoubleClick(false);
}

// Clears the pointer each shown item holds, because the nodes die with Frsnodes while the items
// stay in the view; nodeof then gives null for them. Nothing is done once the view itself is gone
// and the QPointer is null.
TCodedNodes::~TCodedNodes() {
    if (!Ftreeview) return;
    for (const auto &node : Frsnodes)
        if (node->ftreenode) node->ftreenode->setData(0, NodeRole, QVariant());
}

// Reads back the pointer stored by showitem; an item with no NodeRole data converts to 0 and so
// gives null.
TCodedNode *TCodedNodes::nodeof(const QTreeWidgetItem *item) {
    return item ? reinterpret_cast<TCodedNode *>(item->data(0, NodeRole).value<quintptr>()) : nullptr;
}

// Each call replaces the dataset's rows; the nodes move into Frsnodes for ownership and their raw
// pointers come back in row order for the caller to show.
std::vector<TCodedNode *> TCodedNodes::readnodes(qlonglong pfid, bool visibleonly) {
    Fdataset->setData(rmtDM->getcodedchildren(Ftablename, pfid, visibleonly));
    std::vector<TCodedNode *> read;
    for (Fdataset->First(); !Fdataset->Eof(); Fdataset->Next()) {
        auto node = newnode();
        node->readrow(*Fdataset);
        read.push_back(node.get());
        Frsnodes.push_back(std::move(node));
    }
    return read;
}

// Adds the item under parent, or at the top of tree when parent is null, and links node and item
// both ways; renewcaption must follow setData because it finds the node through the item.
QTreeWidgetItem *TCodedNodes::showitem(TCodedNode *node, QTreeWidgetItem *parent, QTreeWidget *tree) {
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    renewcaption(item);
    node->ftreenode = item;
    return item;
}

// Drops every node and item before reading, clearing each ftreenode first so no node points at an
// item the clear deletes. Returns null when the table has no row under fid 0.
QTreeWidgetItem *TCodedNodes::boot(bool visibleonly) {
    for (auto &node : Frsnodes) node->ftreenode = nullptr;
    Frsnodes.clear();
    Ftreeview->clear();
    Fdataset->setData(rmtDM->getcodedchildren(Ftablename, 0, visibleonly));
    if (Fdataset->IsEmpty()) return nullptr;
    // Only the first root is shown.
    Fdataset->First();
    auto node = newnode();
    node->readrow(*Fdataset);
    QTreeWidgetItem *root = showitem(node.get(), nullptr, Ftreeview);
    // The new item has no selected index yet, so itemSelectedIndex gives 0 here; onTreeViewChange
    // sets the node's own selected image when the item becomes current.
    setItemImages(root, node->bparent ? 1 : 0, itemSelectedIndex(root));
    Frsnodes.push_back(std::move(node));
    return root;
}

QTreeWidgetItem *TCodedNodes::showboot() { return boot(false); }

// Does nothing for an item of no node or for a parent already loaded, so expanding it again costs
// no query.
void TCodedNodes::loadchildren(QTreeWidgetItem *treenode, bool visibleonly) {
    TCodedNode *parent = nodeof(treenode);
    if (!parent || parent->bexpend) return;
    const auto children = readnodes(parent->fid, visibleonly);
    for (TCodedNode *child : children) {
        QTreeWidgetItem *item = showitem(child, treenode, nullptr);
        setItemImages(item, child->bparent ? 1 : 0, itemSelectedIndex(item));
    }
    // A node without children is asked again next time.
    if (!children.empty()) parent->bexpend = true;
}

void TCodedNodes::showrschild(QTreeWidgetItem *treenode) { loadchildren(treenode, false); }

// Without a current item the tree is booted again and the walk starts from the new root instead of
// treenode.
void TCodedNodes::loadsubtree(QTreeWidgetItem *treenode, bool visibleonly) {
    QTreeWidgetItem *start = treenode;
    if (!Ftreeview->currentItem()) start = boot(visibleonly);
    if (!start) return;
    // Depth first with an explicit stack: children are pushed last to first so the first child is
    // loaded first, and only children flagged bparent are visited.
    std::vector<QTreeWidgetItem *> pending{start};
    while (!pending.empty()) {
        QTreeWidgetItem *item = pending.back();
        pending.pop_back();
        loadchildren(item, visibleonly);
        for (int i = item->childCount() - 1; i >= 0; --i)
            if (nodeof(item->child(i))->bparent) pending.push_back(item->child(i));
    }
    expandall(start);
}

void TCodedNodes::showrschildren(QTreeWidgetItem *treenode) { loadsubtree(treenode, false); }

// Expands the item and every item below it.
void TCodedNodes::expandall(QTreeWidgetItem *item) {
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) expandall(item->child(i));
}

// Nodes without an item are skipped; when several shown nodes share the fid, the last one in
// Frsnodes ends up current. False when none is shown.
bool TCodedNodes::setselectnode(qlonglong fid) {
    bool found = false;
    for (const auto &node : Frsnodes) {
        if (node->fid != fid || !node->ftreenode) continue;
        Ftreeview->setCurrentItem(node->ftreenode);
        found = true;
    }
    return found;
}

void TCodedNodes::renewcaption(QTreeWidgetItem *item) { item->setText(0, nodeof(item)->caption()); }

// Only a loaded node becomes changed; a new node stays new so it is still inserted, and a deleted
// one stays deleted.
void TCodedNodes::markchanged(TCodedNode *node) {
    if (node->rnstate == NodeState::Loaded) node->rnstate = NodeState::Changed;
}

// The new item gets leaf images 0 and 2 and the node becomes New whatever state it had. A null
// ptreenode puts it at the top of the view. A parent with a node is flagged as having children,
// marked changed and given images 1 and 3. Ownership moves to Frsnodes last, after rsnode.get()
// has been used.
void TCodedNodes::addnode(QTreeWidgetItem *ptreenode, std::unique_ptr<TCodedNode> rsnode) {
    QTreeWidgetItem *item = showitem(rsnode.get(), ptreenode, Ftreeview);
    setItemImages(item, 0, 2);
    rsnode->rnstate = NodeState::New;
    if (TCodedNode *parent = nodeof(ptreenode)) {
        parent->bparent = true;
        markchanged(parent);
        setItemImages(ptreenode, 1, 3);
    }
    Frsnodes.push_back(std::move(rsnode));
}

// Clears the node pointer of the item and of every item below it, recursively.
void TCodedNodes::forget(QTreeWidgetItem *item) {
    if (TCodedNode *node = nodeof(item)) node->ftreenode = nullptr;
    for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
}

// When treenode is its parent's only child, the parent loses its bparent flag and its parent
// images before the item goes. The node stays in Frsnodes as Deleted so saving removes its row;
// forget clears the pointers of it and every item below before delete, which takes the child items
// with it.
void TCodedNodes::deletersnode(QTreeWidgetItem *treenode) {
    TCodedNode *node = nodeof(treenode);
    if (!node) return;
    QTreeWidgetItem *parentitem = treenode->parent();
    if (parentitem && parentitem->childCount() == 1) {
        TCodedNode *parent = nodeof(parentitem);
        parent->bparent = false;
        markchanged(parent);
        setItemImages(parentitem, 0, 2);
    }
    node->rnstate = NodeState::Deleted;
    forget(treenode);
    delete treenode;
}

// True when the node is left out: a shown node never is, a node without an item that is not itself
// deleted always is, and a deleted one is only when some ancestor is deleted too. Example: A
// deleted under B deleted gives true; A deleted under a loaded B gives false, so A's own delete is
// written. The walk up stops after byfid.size() steps, so a cycle in Pfid cannot loop forever.
bool TCodedNodes::goeswithancestor(const TCodedNode &node, const QHash<qlonglong, const TCodedNode *> &byfid) {
    if (node.ftreenode) return false;
    if (node.rnstate != NodeState::Deleted) return true;
    const TCodedNode *parent = byfid.value(node.Pfid);
    for (qsizetype steps = 0; parent && steps < byfid.size(); ++steps, parent = byfid.value(parent->Pfid))
        if (parent->rnstate == NodeState::Deleted) return true;
    return false;
}

// Clears the last refusal, indexes the nodes by fid and collects the writes in Frsnodes order.
bool TCodedNodes::saversnode() {
    Frefusal.clear();
    Frefused = 0;
    QHash<qlonglong, const TCodedNode *> byfid;
    for (const auto &node : Frsnodes) byfid.insert(node->fid, node.get());
    QVector<CodedTreeWrite> writes;
    for (const auto &node : Frsnodes) {
        // A node that left the view with a deleted ancestor goes with that
        // ancestor's subtree: nothing of it is written on its own.
        if (goeswithancestor(*node, byfid)) continue;
        if (const auto write = node->write()) writes << *write;
    }
    TrmtDM::TreeSave saved = TrmtDM::TreeSave::Failed;
    QString reason;
    qlonglong refused = 0;
    try {
        saved = rmtDM->savecodedtree(Ftablename, writes, reason, refused);
    } catch (const std::exception &) {
        // The account set could not be made current: nothing was written.
        return false;
    }
    // The refusal text and node are kept only for an outcome other than Done or Failed; on Failed,
    // as after an exception, refusal() stays empty.
    if (saved != TrmtDM::TreeSave::Done) {
        if (saved != TrmtDM::TreeSave::Failed) {
            Frefusal = reason;
            Frefused = refused;
        }
        return false;
    }
    // Only after Done does every node take its saved state.
    for (auto &node : Frsnodes) node->saved();
    return true;
}

// Takes out of Frsnodes each New, Changed or Deleted node except the refused one and those going
// with a deleted ancestor, reads and loads the whole tree again, then lays each kept node over
// what was read.
QTreeWidgetItem *TCodedNodes::showkeeping() {
    std::vector<std::unique_ptr<TCodedNode>> pending;
    QHash<qlonglong, const TCodedNode *> byfid;
    for (const auto &node : Frsnodes) byfid.insert(node->fid, node.get());
    for (auto &node : Frsnodes) {
        const NodeState state = node->rnstate;
        const bool unsaved = state == NodeState::New || state == NodeState::Changed || state == NodeState::Deleted;
        if (unsaved && node->fid != Frefused && !goeswithancestor(*node, byfid)) pending.push_back(std::move(node));
    }
    // The moved-from slots hold null pointers; they are erased before boot walks the list.
    std::erase(Frsnodes, nullptr);
    // Their old items are deleted by the boot that follows.
    for (auto &node : pending) node->ftreenode = nullptr;
    QTreeWidgetItem *root = boot(false);
    if (root) loadsubtree(root, false);
    // Gives the owning slot of a shown node by fid, so the kept node can replace it in place.
    const auto shown = [this](qlonglong fid) -> std::unique_ptr<TCodedNode> * {
        for (auto &node : Frsnodes)
            if (node->fid == fid && node->ftreenode) return &node;
        return nullptr;
    };
    for (auto &node : pending) {
        const NodeState state = node->rnstate;
        if (state == NodeState::New) {
            // Under its parent as it is shown now; gone with a parent removed elsewhere.
            if (const auto parent = shown(node->Pfid)) addnode((*parent)->ftreenode, std::move(node));
            continue;
        }
        // The clerk's node in the place of the one read now, with what was
        // read of it before: a row changed elsewhere since is still refused.
        const auto stored = shown(node->fid);
        if (!stored) continue;
        QTreeWidgetItem *item = (*stored)->ftreenode;
        // Its children as they are read now; what the clerk's own adds and deletes make of them follows.
        node->bparent = (*stored)->bparent;
        node->bexpend = (*stored)->bexpend;
        node->ftreenode = item;
        // The item now points at the kept node; the node just read is destroyed when the slot is
        // assigned below.
        item->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node.get())));
        renewcaption(item);
        setItemImages(item, node->bparent ? 1 : 0, node->selectedimage());
        *stored = std::move(node);
        // A kept delete is made again on the new item, updating its parent as a fresh delete
        // would.
        if (state == NodeState::Deleted) deletersnode(item);
    }
    Frefusal.clear();
    Frefused = 0;
    return root;
}

// Renews the item's selected image from its node; an item of no node is left alone.
void TCodedNodes::onTreeViewChange(QObject *, QTreeWidgetItem *Node) {
    if (const TCodedNode *node = nodeof(Node)) setItemSelectedImage(Node, node->selectedimage());
}

// Loads the current item's children if not loaded yet, then expands it and everything under it.
void TCodedNodes::openselected(bool visibleonly) {
    QTreeWidgetItem *selected = Ftreeview->currentItem();
    if (!selected) return;
    loadchildren(selected, visibleonly);
    expandall(selected);
}

// Reads every row, not only the visible ones.
void TCodedNodes::onTreeViewDbClick(QObject *) { openselected(false); }
