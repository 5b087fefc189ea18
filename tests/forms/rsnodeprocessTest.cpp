/*
 * Tests TRSNodes, the coded-tree manager over the cflist table of material sources, once per
 * engine. The helpers store rows by hand. smalltree builds root 1 with child 2, which has child 4,
 * and leaf 3. newnode builds an unsaved child whose code and level are derived from its parent.
 * The tests follow how nodes reach memory: showboot and showrschild load one level on request,
 * showrschildren loads a whole subtree, and the visibled variants load only offered rows. Add,
 * delete and update work on items and nodes and set each node's state. saversnode then writes
 * every pending state in one go; it is undone entirely when a statement fails or a stored row no
 * longer matches what was read.
 */
#include "CodedTreeTest.h"
#include "TreeImages.h"
#include "rsnodeprocess.h"

namespace {
// The seeded root of cflist is fid 1, code "0", level 0.
class TRSNodesTest : public CodedTreeTest {
protected:
    void SetUp() override {
        CodedTreeTest::SetUp();
        nodes = std::make_unique<TRSNodes>(&tree, "cflist");
    }
    void TearDown() override {
        // The manager goes first so its nodes let go of the items before the base fixture clears
        // the tree.
        nodes.reset();
        CodedTreeTest::TearDown();
    }
    // A stored source row under a parent.
    void row(qlonglong fid, qlonglong pfid, const QString &code, int tlevel, bool bparent, const QString &name,
             bool visibled = true) {
        // prtcode is "P" followed by the fid, so row 2 named 甲 shows as "P2  甲". The name is
        // placed between quotes as it is, so fixture names contain no quote marks.
        exec(QString("insert into cflist (fid,pfid,code,tlevel,bparent,prtname,prtcode,visibled) values "
                     "(%1,%2,'%3',%4,%5,'%6','P%1',%7)")
                 .arg(fid).arg(pfid).arg(code).arg(tlevel).arg(int(bparent)).arg(name).arg(int(visibled)));
    }
    // Root 1 with sources 2 (with child 4) and 3 (a leaf).
    void smalltree() {
        // The root gets bparent 1 because smalltree gives it children.
        exec("update cflist set bparent=1 where fid=1");
        row(2, 1, "02", 1, true, "甲");
        row(3, 1, "03", 1, false, "乙");
        row(4, 2, "024", 2, false, "丙");
    }
    std::unique_ptr<TRSNode> newnode(qlonglong fid, const TRSNode &parent, const QString &name) {
        auto node = std::make_unique<TRSNode>("cflist");
        node->fid = fid;
        node->Pfid = parent.fid;
        // Code is the parent code plus the fid digits, e.g. parent "03" and fid 101 give "03101";
        // level is the parent level plus 1.
        node->code = parent.code + QString::number(fid);
        node->tlevel = parent.tlevel + 1;
        node->prtname = name;
        node->visibled = true;
        return node;
    }
    static TRSNode *nodeof(QTreeWidgetItem *item) { return static_cast<TRSNode *>(TCodedNodes::nodeof(item)); }

    std::unique_ptr<TRSNodes> nodes;
};
VELLUMARK_ON_ENGINES(TRSNodesTest);

TEST_P(TRSNodesTest, ATableWithoutRootGivesAnEmptyTree) {
    exec("delete from cflist");
    // With no root row nothing is built, and selecting by id finds nothing.
    EXPECT_EQ(nodes->showboot(), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_TRUE(nodes->Frsnodes.empty());
    EXPECT_FALSE(nodes->setselectnode(1));
}

TEST_P(TRSNodesTest, LevelsAreLoadedOnceOnDemand) {
    smalltree();
    QTreeWidgetItem *root = nodes->showboot();
    ASSERT_NE(root, nullptr);
    // The root shows a fixed caption, not its prtname, and gets image 1 because bparent is set;
    // its children stay unread until requested.
    EXPECT_EQ(root->text(0), "材料来源");
    EXPECT_EQ(itemImageIndex(root), 1);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(nodeof(root)->code, "0");
    EXPECT_EQ(nodeof(root)->rnstate, NodeState::Loaded);

    nodes->showrschild(root);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "P2  甲");
    EXPECT_EQ(root->child(1)->text(0), "P3  乙");
    EXPECT_EQ(itemImageIndex(root->child(0)), 1);
    // Image index follows bparent: 1 for parent 2 and 0 for leaf 3.
    EXPECT_EQ(itemImageIndex(root->child(1)), 0);
    TRSNode *first = nodeof(root->child(0));
    EXPECT_EQ(first->fid, 2);
    EXPECT_EQ(first->Pfid, 1);
    EXPECT_EQ(first->code, "02");
    EXPECT_EQ(first->tlevel, 1);
    EXPECT_EQ(first->tablename, "cflist");
    EXPECT_EQ(first->ftreenode, root->child(0));
    // bexpend records that the level has been read; it is what stops a second read.
    EXPECT_TRUE(nodeof(root)->bexpend);

    // Row 5 is stored after the level was read, so it stays unseen because the flag is already
    // set.
    row(5, 1, "05", 1, false, "丁");  // a loaded level is not read again
    nodes->showrschild(root);
    EXPECT_EQ(root->childCount(), 2);
    // A null item is accepted and does nothing.
    nodes->showrschild(nullptr);
}

TEST_P(TRSNodesTest, DoubleClickingALeafAsksEachTime) {
    smalltree();
    QTreeWidgetItem *root = nodes->showboot();
    // With no current item a double click reads nothing.
    nodes->onTreeViewDbClick(&tree);  // nothing selected
    EXPECT_EQ(root->childCount(), 0);

    tree.setCurrentItem(root);
    nodes->onTreeViewDbClick(&tree);
    EXPECT_TRUE(root->isExpanded());
    QTreeWidgetItem *leaf = root->child(1);
    tree.setCurrentItem(leaf);
    nodes->onTreeViewDbClick(&tree);
    EXPECT_EQ(leaf->childCount(), 0);
    EXPECT_FALSE(nodeof(leaf)->bexpend);

    row(5, 3, "035", 2, false, "丁");
    nodes->onTreeViewDbClick(&tree);
    ASSERT_EQ(leaf->childCount(), 1);
    EXPECT_EQ(nodeof(leaf->child(0))->fid, 5);
}

TEST_P(TRSNodesTest, WholeSubtreeLoadsAndExpands) {
    smalltree();
    row(5, 4, "0245", 3, false, "丁");
    exec("update cflist set bparent=1 where fid=4");
    // With a null item a new root is built and everything below it is read.
    nodes->showrschildren(nullptr);  // no selection: from a new root
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    QList<qlonglong> order;
    for (const auto &node : nodes->Frsnodes) order << node->fid;
    // Nodes are kept level by level: 2 and 3 before 4, and 4 before 5.
    EXPECT_EQ(order, (QList<qlonglong>{1, 2, 3, 4, 5}));  // parents before their children
    QTreeWidgetItem *deepest = root->child(0)->child(0)->child(0);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->text(0), "P5  丁");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(root->child(0)->child(0)->isExpanded());
}

TEST_P(TRSNodesTest, VisibleVariantsReadOfferedRowsOnly) {
    smalltree();
    row(5, 1, "05", 1, false, "丁", false);
    row(6, 2, "026", 2, false, "戊", false);
    QTreeWidgetItem *root = nodes->showbootvisibled();
    ASSERT_NE(root, nullptr);
    tree.setCurrentItem(root);
    // Hidden rows 5 and 6 are skipped, so the root shows 2 and 3, and node 2 shows only 4.
    nodes->showrschildrenvisibled(root);
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->childCount(), 1);

    tree.clear();
    exec("update cflist set visibled=0 where fid=1");
    // A hidden root gives no tree in the visibled variant, while showboot still reads it.
    EXPECT_EQ(nodes->showbootvisibled(), nullptr);
    EXPECT_NE(nodes->showboot(), nullptr);
}

TEST_P(TRSNodesTest, AChildUnderALeafMakesItAParent) {
    smalltree();
    QTreeWidgetItem *root = nodes->showboot();
    nodes->showrschild(root);
    QTreeWidgetItem *leaf = root->child(1);
    TRSNode *parent = nodeof(leaf);
    exec("update IDlist set id=100 where IDname='CFID'");  // past the rows made by hand
    const qlonglong fid = dm->GetnewID("CFID");
    // GetnewID advances the counter from the 100 set above and returns 101.
    EXPECT_EQ(fid, 101);
    auto added = newnode(fid, *parent, "新");
    added->remark = "它's";
    TRSNode *child = added.get();
    nodes->addrsnode(leaf, std::move(added));
    EXPECT_EQ(parent->rnstate, NodeState::Changed);
    EXPECT_TRUE(parent->bparent);
    EXPECT_EQ(itemImageIndex(leaf), 1);
    // A leaf that gains a child takes the parent images: 1, and 3 when selected. The new child
    // shows the leaf images 0 and 2.
    EXPECT_EQ(itemSelectedIndex(leaf), 3);
    ASSERT_EQ(leaf->childCount(), 1);
    EXPECT_EQ(child->ftreenode, leaf->child(0));
    EXPECT_EQ(child->rnstate, NodeState::New);
    EXPECT_EQ(leaf->child(0)->text(0), "新");
    EXPECT_EQ(itemImageIndex(leaf->child(0)), 0);
    EXPECT_EQ(itemSelectedIndex(leaf->child(0)), 2);

    ASSERT_TRUE(nodes->saversnode());
    EXPECT_EQ(value("select bparent from cflist where fid=3").toInt(), 1);
    const DataPacket stored = dm->GetLargeData("select * from cflist where fid=" + QString::number(fid), 0);
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_EQ(stored.value(0, "pfid").toLongLong(), 3);
    EXPECT_EQ(stored.value(0, "code").toString(), "03" + QString::number(fid));
    EXPECT_EQ(stored.value(0, "tlevel").toInt(), 2);
    EXPECT_EQ(stored.value(0, "remark").toString(), "它's");
    EXPECT_EQ(stored.value(0, "visibled").toInt(), 1);
    // After a successful save every node is back to Loaded, so the next save writes nothing again.
    for (const auto &node : nodes->Frsnodes) EXPECT_EQ(node->rnstate, NodeState::Loaded);
}

TEST_P(TRSNodesTest, ATopLevelNodeWithoutParent) {
    nodes->showboot();
    auto added = std::make_unique<TRSNode>("cflist");
    added->fid = 9;
    added->code = "9";
    added->prtname = "外";
    // A null parent adds a second top-level item beside the root; the unset Pfid is stored as 0.
    nodes->addrsnode(nullptr, std::move(added));
    EXPECT_EQ(tree.topLevelItemCount(), 2);
    ASSERT_TRUE(nodes->saversnode());
    EXPECT_EQ(value("select pfid from cflist where fid=9").toInt(), 0);
}

TEST_P(TRSNodesTest, DeletingTheOnlyChildMakesTheParentALeaf) {
    smalltree();
    // Row 5 is never loaded, but the save must still remove it together with 4.
    row(5, 4, "0245", 3, false, "丁");  // stored below, never loaded
    QTreeWidgetItem *root = nodes->showboot();
    nodes->showrschild(root);
    QTreeWidgetItem *parentitem = root->child(0);
    nodes->showrschild(parentitem);
    TRSNode *child = nodeof(parentitem->child(0));
    nodes->deletersnode(parentitem->child(0));
    EXPECT_EQ(parentitem->childCount(), 0);
    EXPECT_EQ(child->rnstate, NodeState::Deleted);
    // The node outlives its item: it stays in Frsnodes marked Deleted with no item, so the save
    // can delete its row.
    EXPECT_EQ(child->ftreenode, nullptr);
    EXPECT_EQ(nodeof(parentitem)->rnstate, NodeState::Changed);
    // Losing its only child makes the parent a leaf again: bparent false, images 0 and 2, state
    // Changed.
    EXPECT_FALSE(nodeof(parentitem)->bparent);
    EXPECT_EQ(itemImageIndex(parentitem), 0);
    EXPECT_EQ(itemSelectedIndex(parentitem), 2);

    ASSERT_TRUE(nodes->saversnode());
    EXPECT_EQ(ids("cflist"), (QList<qlonglong>{1, 2, 3}));
    EXPECT_EQ(value("select bparent from cflist where fid=2").toInt(), 0);
}

TEST_P(TRSNodesTest, DeletionTakesDescendantsNotSiblingsWithTheSameDigits) {
    exec("update cflist set bparent=1 where fid=1");
    row(5, 1, "05", 1, true, "五");
    row(51, 1, "051", 1, true, "五一");
    row(7, 5, "057", 2, true, "七");
    // Rows 51 and 52 have codes beginning with "05". Deleting 5 removes 7 and 8 by descent, and
    // leaves 51 and 52.
    row(8, 7, "0578", 3, false, "八");
    row(52, 51, "05152", 2, false, "五二");
    QTreeWidgetItem *root = nodes->showboot();
    nodes->showrschild(root);
    nodes->deletersnode(root->child(0));
    // The root still has child 51, so its bparent and state stay as loaded.
    EXPECT_EQ(nodeof(root)->rnstate, NodeState::Loaded);  // the root keeps a child
    ASSERT_TRUE(nodes->saversnode());
    EXPECT_EQ(ids("cflist"), (QList<qlonglong>{1, 51, 52}));
}

TEST_P(TRSNodesTest, UnsavedNodesBelowADeletedOneAreNotWritten) {
    smalltree();
    QTreeWidgetItem *root = nodes->showboot();
    nodes->showrschild(root);
    QTreeWidgetItem *doomed = root->child(0);
    nodes->showrschild(doomed);
    nodes->addrsnode(doomed, newnode(20, *nodeof(doomed), "新"));
    TRSNode *changed = nodeof(doomed->child(0));
    changed->prtname = "改";
    changed->rnstate = NodeState::Changed;
    // New node 20 and its in-memory change are dropped with their deleted parent 2: no insert or
    // update is issued for them.
    nodes->deletersnode(doomed);
    ASSERT_TRUE(nodes->saversnode());
    EXPECT_EQ(ids("cflist"), (QList<qlonglong>{1, 3}));
    // Node 20 is no longer shown, so it cannot be selected.
    EXPECT_FALSE(nodes->setselectnode(20));
}

// Nodes added and deleted again before 保存 were never stored: the save has
// nothing of them to remove and passes; the leaf they were added under is a
// leaf again, and a stored node deleted beside them goes as before.
TEST_P(TRSNodesTest, NodesAddedAndDeletedBeforeASaveAreNotWritten) {
    // Node 20 is added under leaf 3 and 21 under 20, then 20 is deleted with 21. Node 22 is added
    // under the root and deleted again, and stored 4 is deleted. Only 4 has a row to remove.
    smalltree();
    QTreeWidgetItem *root = nodes->showboot();
    nodes->showrschild(root);
    QTreeWidgetItem *leaf = root->child(1);
    nodes->addrsnode(leaf, newnode(20, *nodeof(leaf), "新"));
    nodes->addrsnode(leaf->child(0), newnode(21, *nodeof(leaf->child(0)), "新下"));
    nodes->deletersnode(leaf->child(0));
    nodes->addrsnode(root, newnode(22, *nodeof(root), "又新"));
    nodes->deletersnode(root->child(2));
    nodes->showrschild(root->child(0));
    nodes->deletersnode(root->child(0)->child(0));  // stored node 4
    ASSERT_TRUE(nodes->saversnode()) << nodes->refusal().toStdString();
    EXPECT_EQ(nodes->refusal(), "");
    EXPECT_EQ(ids("cflist"), (QList<qlonglong>{1, 2, 3}));
    // Node 3 was made a parent and then a leaf again, so it is stored as a leaf. Node 2 lost its
    // only child 4, so it is stored as a leaf too.
    EXPECT_EQ(value("select bparent from cflist where fid=3").toInt(), 0);
    EXPECT_EQ(value("select bparent from cflist where fid=2").toInt(), 0);
    // The next save has nothing left to write either.
    ASSERT_TRUE(nodes->saversnode());
}

TEST_P(TRSNodesTest, AFailingStatementUndoesTheWholeSave) {
    smalltree();
    QTreeWidgetItem *root = nodes->showboot();
    nodes->showrschild(root);
    TRSNode *renamed = nodeof(root->child(1));
    renamed->prtname = "改";
    renamed->rnstate = NodeState::Changed;
    // Fid 1 duplicates the root, so the insert fails after the update and the delete have been
    // issued in the same save.
    auto clash = newnode(1, *renamed, "重");  // fid 1 is the root's
    TRSNode *added = clash.get();
    nodes->addrsnode(root->child(1), std::move(clash));
    nodes->deletersnode(root->child(0));

    EXPECT_FALSE(nodes->saversnode());
    // The failure rolls back the deletion of 2 and 4, the rename of 3 and its new bparent.
    EXPECT_EQ(ids("cflist"), (QList<qlonglong>{1, 2, 3, 4}));
    EXPECT_EQ(value("select prtname from cflist where fid=3").toString(), "乙");
    EXPECT_EQ(value("select bparent from cflist where fid=3").toInt(), 0);
    EXPECT_EQ(renamed->rnstate, NodeState::Changed);
    // In-memory states are kept, so the same changes can be saved again once corrected.
    EXPECT_EQ(added->rnstate, NodeState::New);
    ASSERT_FALSE(messages->shown.isEmpty());
    // The error shown quotes the statement that failed.
    EXPECT_TRUE(messages->shown.last().text.contains("insert into cflist"));

    added->fid = 30;  // corrected, the same nodes save
    // Fid 30 with code "03" + "30" no longer clashes, and the pending delete, update and insert
    // all succeed.
    added->code = "0330";
    ASSERT_TRUE(nodes->saversnode());
    EXPECT_EQ(ids("cflist"), (QList<qlonglong>{1, 3, 30}));  // 2 went with its child 4
    EXPECT_EQ(value("select prtname from cflist where fid=3").toString(), "改");
}

TEST_P(TRSNodesTest, UpdateCopiesTheShownColumnsAndKeepsTheState) {
    smalltree();
    QTreeWidgetItem *root = nodes->showboot();
    nodes->showrschild(root);
    TRSNode edited("cflist");
    edited.fid = 99;
    edited.code = "099";
    edited.prtname = "新名";
    edited.prtcode = "X";
    edited.remark = "注";
    edited.tlevel = 1;
    // Only the shown columns are copied: fid 99 and code "099" are ignored, and the state stays
    // Loaded, so this change alone is not saved.
    nodes->updatersnode(root->child(1), edited);
    TRSNode *node = nodeof(root->child(1));
    EXPECT_EQ(root->child(1)->text(0), "X  新名");
    EXPECT_EQ(node->fid, 3);
    EXPECT_EQ(node->code, "03");
    EXPECT_EQ(node->remark, "注");
    EXPECT_FALSE(node->visibled);
    EXPECT_EQ(node->rnstate, NodeState::Loaded);
}

TEST_P(TRSNodesTest, SelectingByIdSkipsNodesNoLongerShown) {
    smalltree();
    QTreeWidgetItem *root = nodes->showboot();
    nodes->showrschild(root);
    tree.setCurrentItem(root);
    // An unknown id returns false and leaves the current item unchanged.
    EXPECT_FALSE(nodes->setselectnode(42));
    EXPECT_EQ(tree.currentItem(), root);
    EXPECT_TRUE(nodes->setselectnode(3));
    EXPECT_EQ(tree.currentItem(), root->child(1));
    nodes->deletersnode(root->child(0));
    // A deleted node cannot be selected, neither before nor after the save.
    EXPECT_FALSE(nodes->setselectnode(2));
    ASSERT_TRUE(nodes->saversnode());
    EXPECT_FALSE(nodes->setselectnode(2));
}

TEST_P(TRSNodesTest, SelectedImagesFollowChildrenAndVisibility) {
    const struct {
        bool bparent, visibled;
        int selected;
    } cases[] = {{false, true, 2}, {true, true, 3}, {false, false, 4}, {true, false, 5}};
    for (const auto &c : cases) {
        exec(QString("update cflist set bparent=%1, visibled=%2 where fid=1").arg(int(c.bparent)).arg(int(c.visibled)));
        QTreeWidgetItem *root = nodes->showboot();
        nodes->onTreeViewChange(&tree, root);
        EXPECT_EQ(itemSelectedIndex(root), c.selected) << c.bparent << c.visibled;
    }
}

TEST_P(TRSNodesTest, ImagesComeFromTheTreesImageList) {
    QList<QIcon> images;
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue, Qt::yellow}) {
        QPixmap pixmap(16, 16);
        pixmap.fill(colour);
        images << QIcon(pixmap);
    }
    // Icons come from the list attached to the tree. This root is a visible leaf, so Normal uses
    // entry 0 (red) and Selected uses entry 2 (blue).
    setTreeImages(&tree, images);
    QTreeWidgetItem *root = nodes->showboot();
    nodes->onTreeViewChange(&tree, root);
    const QIcon icon = root->icon(0);
    EXPECT_EQ(icon.pixmap(16, 16, QIcon::Normal).toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(16, 16, QIcon::Selected).toImage().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_P(TRSNodesTest, ItemsKeepNoNodeWhenTheManagerGoesFirst) {
    QTreeWidgetItem *root = nodes->showboot();
    ASSERT_NE(TCodedNodes::nodeof(root), nullptr);
    nodes.reset();
    // Destroying the manager detaches its nodes from the items, and later lookups return null.
    EXPECT_EQ(TCodedNodes::nodeof(root), nullptr);
}
}

// Stored rows are written only while they hold what the tree read of them;
// after a save the tree's copy is what is stored, so the next save passes.
TEST_P(TRSNodesTest, ANodeChangedElsewhereRefusesTheWholeSaveAndKeepsTheStates) {
    // Row 3 is renamed in memory and node 20 is added under 2. The stored prtname of 3 is then
    // changed, so the check against the values read fails.
    smalltree();
    QTreeWidgetItem *root = nodes->showboot();
    nodes->showrschild(root);
    TRSNode *renamed = nodeof(root->child(1));
    renamed->prtname = "改";
    renamed->rnstate = NodeState::Changed;
    nodes->addrsnode(root->child(0), newnode(20, *nodeof(root->child(0)), "新"));
    exec("update cflist set prtname='Z' where fid=3");  // another workstation

    // The refusal covers the whole save: node 20 is not inserted and 3 keeps both its stored value
    // and its Changed state.
    EXPECT_FALSE(nodes->saversnode());
    EXPECT_EQ(nodes->refusal(), "此记录已在别处修改！");
    EXPECT_EQ(ids("cflist"), (QList<qlonglong>{1, 2, 3, 4}));
    EXPECT_EQ(value("select prtname from cflist where fid=3").toString(), "Z");
    EXPECT_EQ(renamed->rnstate, NodeState::Changed);

    // Once the stored value matches what was read again, the pending changes go through.
    exec("update cflist set prtname='乙' where fid=3");  // as it was read
    ASSERT_TRUE(nodes->saversnode());
    EXPECT_EQ(nodes->refusal(), "");
    renamed->prtname = "再改";
    renamed->rnstate = NodeState::Changed;
    nodeof(root->child(0)->child(0))->remark = "注";
    nodeof(root->child(0)->child(0))->rnstate = NodeState::Changed;
    // After the save the tree's copies equal the stored rows, so further edits to 3 and to the
    // newly inserted 20 pass the check.
    ASSERT_TRUE(nodes->saversnode());
    EXPECT_EQ(value("select prtname from cflist where fid=3").toString(), "再改");
    EXPECT_EQ(value("select remark from cflist where fid=20").toString(), "注");
}

TEST_P(TRSNodesTest, ANodeDeletedBeforeItsParentGoesWithTheParent) {
    smalltree();
    nodes->showrschildren(nodes->showboot());
    QTreeWidgetItem *root = tree.topLevelItem(0);
    // Child 4 is already Deleted when its parent 2 is deleted; the save still passes and removes
    // both rows.
    nodes->deletersnode(root->child(0)->child(0));
    nodes->deletersnode(root->child(0));
    ASSERT_TRUE(nodes->saversnode()) << nodes->refusal().toStdString();
    EXPECT_EQ(ids("cflist"), (QList<qlonglong>{1, 3}));
}
