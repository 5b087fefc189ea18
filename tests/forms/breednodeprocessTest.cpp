/*
 * Tests TbreedNodes, the coded-tree manager for the breedlist category table, once per database
 * engine. SetUp flags the seeded root as a parent and stores one category row, fid 2 with code
 * "02". That row has visibled 0 and holds the extra category columns pricemodal, breedtype and
 * adminrate. SetUp then shows the root and loads its first level, so `leaf` is the item of fid 2.
 * The tests check that the extra columns are read, inserted and updated, that hidden rows keep the
 * plain selected images, and that a deletion saves only the subtree.
 */
#include "CodedTreeTest.h"
#include "TreeImages.h"
#include "breednodeprocess.h"

namespace {
// The seeded root of breedlist is fid 1, code "0", level 0.
class TbreedNodesTest : public CodedTreeTest {
protected:
    void SetUp() override {
        CodedTreeTest::SetUp();
        nodes = std::make_unique<TbreedNodes>(&tree, "breedlist");
        // The root is given bparent 1 so that it matches the child row inserted next, the way a
        // stored parent would be.
        exec("update breedlist set bparent=1 where fid=1");
        exec("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,prtcode,remark,pricemodal,breedtype,"
             "adminrate,visibled) values (2,1,'02',1,0,'钢材','G','原',1,1,5,0)");
        // showboot creates only the root item; showrschild then reads the root's direct children,
        // which makes child(0) the item of fid 2.
        root = nodes->showboot();
        nodes->showrschild(root);
        leaf = root->child(0);
    }
    void TearDown() override {
        // The manager is released before the base fixture tears down the tree and the database it
        // works on.
        nodes.reset();
        CodedTreeTest::TearDown();
    }
    // Items carry the base node type; this cast holds because every item here was built by a
    // TbreedNodes.
    static TbreedNode *nodeof(QTreeWidgetItem *item) {
        return static_cast<TbreedNode *>(TCodedNodes::nodeof(item));
    }

    std::unique_ptr<TbreedNodes> nodes;
    QTreeWidgetItem *root = nullptr;
    QTreeWidgetItem *leaf = nullptr;
};
VELLUMARK_ON_ENGINES(TbreedNodesTest);

TEST_P(TbreedNodesTest, LoadsTheCategoryColumns) {
    ASSERT_NE(leaf, nullptr);
    // The item text is prtcode, two spaces, then prtname.
    EXPECT_EQ(leaf->text(0), "G  钢材");
    const TbreedNode *node = nodeof(leaf);
    EXPECT_EQ(node->pricemodal, 1);
    EXPECT_EQ(node->breedtype, 1);
    EXPECT_EQ(node->adminrate, 5);
    EXPECT_EQ(node->remark, "原");
}

TEST_P(TbreedNodesTest, ANewCategoryUnderALeafWritesEveryColumn) {
    TbreedNode *parent = nodeof(leaf);
    auto added = std::make_unique<TbreedNode>("breedlist");
    // Moves the BID counter beyond the hand-made fid 2, so the next id cannot clash with a stored
    // row.
    exec("update IDlist set id=100 where IDname='BID'");  // past the row made by hand
    added->fid = dm->GetnewID("BID");
    added->Pfid = parent->fid;
    // The child code is the parent code followed by the fid digits; with fid 101 it is "02" +
    // "101" = "02101".
    added->code = parent->code + QString::number(added->fid);
    added->tlevel = parent->tlevel + 1;
    added->prtname = "圆钢";
    added->prtcode = "G1";
    added->remark = "注";
    added->pricemodal = 2;
    added->breedtype = 1;
    added->adminrate = 3;
    const qlonglong fid = added->fid;
    nodes->addrsnode(leaf, std::move(added));
    EXPECT_EQ(parent->rnstate, NodeState::Changed);
    ASSERT_TRUE(nodes->saversnode());

    const DataPacket stored = dm->GetLargeData("select * from breedlist where fid=" + QString::number(fid), 0);
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_EQ(stored.value(0, "pfid").toLongLong(), 2);
    EXPECT_EQ(stored.value(0, "code").toString(), "02" + QString::number(fid));
    EXPECT_EQ(stored.value(0, "tlevel").toInt(), 2);
    EXPECT_EQ(stored.value(0, "bparent").toInt(), 0);
    EXPECT_EQ(stored.value(0, "prtname").toString(), "圆钢");
    EXPECT_EQ(stored.value(0, "prtcode").toString(), "G1");
    EXPECT_EQ(stored.value(0, "remark").toString(), "注");
    EXPECT_EQ(stored.value(0, "pricemodal").toInt(), 2);
    EXPECT_EQ(stored.value(0, "breedtype").toInt(), 1);
    EXPECT_EQ(stored.value(0, "adminrate").toInt(), 3);
    // The insert does not name visibled, so the stored row takes the column default.
    EXPECT_EQ(stored.value(0, "visibled").toInt(), 1);  // the column's default
    EXPECT_EQ(value("select bparent from breedlist where fid=2").toInt(), 1);
}

TEST_P(TbreedNodesTest, AChangedCategoryRewritesAllItsColumns) {
    // Changed in memory besides its valuation mode: the update writes the node's values over all of them.
    TbreedNode *node = nodeof(leaf);
    node->code = "x";
    node->tlevel = 9;
    node->prtname = "y";
    node->prtcode = "z";
    node->remark = "w";
    node->breedtype = 0;
    node->adminrate = 0;
    node->pricemodal = 0;
    // saversnode writes only nodes whose state says so, and that is why the state is set by hand
    // here.
    node->rnstate = NodeState::Changed;
    ASSERT_TRUE(nodes->saversnode());
    const DataPacket stored = dm->GetLargeData("select * from breedlist where fid=2", 0);
    EXPECT_EQ(stored.value(0, "code").toString(), "x");
    EXPECT_EQ(stored.value(0, "tlevel").toInt(), 9);
    EXPECT_EQ(stored.value(0, "prtname").toString(), "y");
    EXPECT_EQ(stored.value(0, "prtcode").toString(), "z");
    EXPECT_EQ(stored.value(0, "remark").toString(), "w");
    EXPECT_EQ(stored.value(0, "pricemodal").toInt(), 0);
    EXPECT_EQ(stored.value(0, "breedtype").toInt(), 0);
    EXPECT_EQ(stored.value(0, "adminrate").toInt(), 0);
    // The update leaves visibled out, so the value 0 set in SetUp survives.
    EXPECT_EQ(stored.value(0, "visibled").toInt(), 0);  // not a column of categories
    EXPECT_EQ(node->rnstate, NodeState::Loaded);
}

TEST_P(TbreedNodesTest, UpdateCopiesTheCategoryColumns) {
    TbreedNode edited("breedlist");
    edited.prtname = "型材";
    edited.tlevel = 1;
    edited.pricemodal = 2;
    edited.breedtype = 0;
    edited.adminrate = 7;
    // Only the shown columns are copied: fid stays 2 and the state stays Loaded. With an empty
    // prtcode the text is the name alone, with no separator.
    nodes->updatersnode(leaf, edited);
    const TbreedNode *node = nodeof(leaf);
    EXPECT_EQ(leaf->text(0), "型材");
    EXPECT_EQ(node->pricemodal, 2);
    EXPECT_EQ(node->breedtype, 0);
    EXPECT_EQ(node->adminrate, 7);
    EXPECT_EQ(node->fid, 2);
    EXPECT_EQ(node->rnstate, NodeState::Loaded);
}

TEST_P(TbreedNodesTest, HiddenRowsShowNoHiddenImages) {
    // For category nodes a hidden leaf gets selected image 2, where a hidden source node in cflist
    // would get 4; the parent root gets 3.
    nodes->onTreeViewChange(&tree, leaf);  // its row has visibled 0
    EXPECT_EQ(itemSelectedIndex(leaf), 2);
    nodes->onTreeViewChange(&tree, root);
    EXPECT_EQ(itemSelectedIndex(root), 3);
}

TEST_P(TbreedNodesTest, DeletingACategoryTakesItsSubtree) {
    // Fid 21 has code "021", which begins with the deleted node's code "02". It checks that
    // deletion follows parent links, not code prefixes.
    exec("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) "
         "values (3,2,'023',2,0,'子',0,0)");
    exec("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) "
         "values (21,1,'021',1,0,'邻',0,0)");
    // Loads the whole subtree, so root and leaf are taken again from the tree's first top-level
    // item.
    nodes->showrschildren(nodes->showboot());
    root = tree.topLevelItem(0);
    leaf = root->child(0);
    nodes->deletersnode(leaf);
    // The root keeps child 21, so it stays a parent after fid 2 is deleted.
    EXPECT_TRUE(nodeof(root)->bparent);
    ASSERT_TRUE(nodes->saversnode());
    EXPECT_EQ(ids("breedlist"), (QList<qlonglong>{1, 21}));
    EXPECT_EQ(value("select bparent from breedlist where fid=1").toInt(), 1);
}
}
