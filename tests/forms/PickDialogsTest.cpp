/*
 * These tests drive the list and tree pick dialogs on real tables. Each seeds rows, builds a
 * dialog and shows it, then confirms, cancels, clicks or presses keys. It then reads the dialog's
 * result and visibility and the shared pick values selectlistid, selectlistname, selectnodeid,
 * selectnodecode and selectnodename. The list dialogs show billtype rows. TfrmBasictreeshow shows
 * every cflist row, while Tfrmbilltreeshow shows only visible rows and is expected to take only a
 * leaf.
 */
#include "Basictreeshow.h"
#include "CodedTreeTest.h"
#include "basiclistbox.h"
#include "billtreeshow.h"
#include "billtypelistbox.h"
#include "frmconst.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
class PickDialogsTest : public CodedTreeTest {
protected:
    void SetUp() override {
        CodedTreeTest::SetUp();
        // No dialog should produce these values, so a test can tell a pick the dialog left alone
        // from one it wrote.
        selectlistid = -7;
        selectlistname = "before";
        selectnodeid = -7;
        selectnodecode = selectnodename = "before";
    }
    // Bill types named 类1.. with codes C1.., in the order of their ids.
    void billtypes(int count) {
        // The table assigns the ids, so tests look them up by code or min(fid) instead of assuming
        // 1 to count.
        for (int i = 1; i <= count; ++i)
            exec(QString("insert into billtype (typename,code) values ('类%1','C%1')").arg(i));
    }
    static void clickrow(QTableWidget *grid, int row) {
        // Scrolling first brings a row below the visible page into the viewport, so its
        // visualItemRect is where the click lands.
        grid->scrollToItem(grid->item(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
    }
    static void clickitem(QTreeWidget *tree, QTreeWidgetItem *item) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // Source root 1 with a parent 2 (leaf 4 below it, hidden 5), a leaf 3 and a hidden parent 6.
    void sources() {
        // The root row fid 1 already exists; it is made a visible parent so the inserted rows hang
        // under it.
        exec("update cflist set bparent=1, visibled=1 where fid=1");
        // Columns are fid, pfid, code, tlevel, bparent, prtname, visibled. Rows 5 and 6 have
        // visibled 0, which separates the dialog that shows hidden nodes from the one that does
        // not.
        const char *rows[] = {"(2,1,'02',1,1,'甲',1)", "(3,1,'03',1,0,'乙',1)", "(4,2,'024',2,0,'丙',1)",
                              "(5,2,'025',2,0,'丁',0)", "(6,1,'06',1,1,'戊',0)"};
        for (const char *row : rows)
            exec(QString("insert into cflist (fid,pfid,code,tlevel,bparent,prtname,visibled) values ") + row);
    }
};
VELLUMARK_ON_ENGINES(PickDialogsTest);

TEST_P(PickDialogsTest, ListShowsEveryRowInIdOrderAndConfirmsTheCurrentOne) {
    billtypes(23);  // more than one page of the read
    Tfrmbasiclistbox dialog(nullptr, "billtype", "fid", "typename");
    // All 23 rows are in the grid, in one column.
    ASSERT_EQ(dialog.DBGridEh1->rowCount(), 23);
    EXPECT_EQ(dialog.DBGridEh1->columnCount(), 1);
    EXPECT_EQ(dialog.DBGridEh1->horizontalHeaderItem(0)->text(), "选择列表名称");
    EXPECT_EQ(dialog.DBGridEh1->item(0, 0)->text(), "类1");
    EXPECT_EQ(dialog.DBGridEh1->item(22, 0)->text(), "类23");
    const qlonglong first = value("select min(fid) from billtype").toLongLong();

    dialog.show();
    // Button1 without any move confirms row 0, the lowest fid.
    dialog.Button1->click();  // the first row when the user moved nowhere
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selectlistid, first);
    EXPECT_EQ(selectlistname, "类1");
}

TEST_P(PickDialogsTest, EnterInTheListConfirmsTheCurrentRow) {
    billtypes(3);
    Tfrmbasiclistbox dialog(nullptr, "billtype", "fid", "typename");
    dialog.show();
    dialog.DBGridEh1->setFocus();
    // Row 1 holds 类2, so Return must confirm the current row and not the first one.
    dialog.DBGridEh1->setCurrentCell(1, 0);
    QTest::keyClick(dialog.DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selectlistname, "类2");
}

TEST_P(PickDialogsTest, TreeNodesShowWhetherTheyAreLeavesOrParents) {
    sources();
    TfrmBasictreeshow dialog(nullptr, "cflist");
    dialog.show();
    QTreeWidgetItem *root = dialog.treelist->topLevelItem(0);
    QTreeWidgetItem *parent = childnamed(root, "甲");
    ASSERT_NE(parent, nullptr);
    // Rendering both icons at 16×16 gives images that compare pixel for pixel; the parent and its
    // leaf child must differ.
    const QImage folder = parent->icon(0).pixmap(16, 16).toImage();
    const QImage leaf = parent->child(0)->icon(0).pixmap(16, 16).toImage();
    EXPECT_FALSE(folder.isNull());
    EXPECT_FALSE(leaf.isNull());
    EXPECT_NE(folder, leaf);
}

TEST_P(PickDialogsTest, EscapeCancelsAndLeavesThePickAsItWas) {
    billtypes(2);
    Tfrmbasiclistbox dialog(nullptr, "billtype", "fid", "typename");
    dialog.show();
    // Moving to row 1 before Escape shows that changing the current row alone writes no pick.
    dialog.DBGridEh1->setCurrentCell(1, 0);
    QTest::keyClick(dialog.DBGridEh1, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(selectlistid, -7);
    EXPECT_EQ(selectlistname, "before");
}

TEST_P(PickDialogsTest, ClickingABillTypeTakesItsIdNameAndCode) {
    billtypes(3);
    Tfrmbilltypelistbox dialog(nullptr, "billtype", "fid", "typename");
    dialog.show();
    clickrow(dialog.DBGridEh1, 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selectlistid, value("select fid from billtype where code='C3'").toLongLong());
    EXPECT_EQ(selectlistname, "类3");
    EXPECT_EQ(dialog.Fcode, "C3");
}

TEST_P(PickDialogsTest, ConfirmingAnEmptyListGivesNoPick) {
    Tfrmbilltypelistbox dialog(nullptr, "billtype", "fid", "typename");
    // A stale Fcode shows that confirming an empty list clears the code as well as the id and
    // name.
    dialog.Fcode = "old";
    dialog.show();
    EXPECT_EQ(dialog.DBGridEh1->rowCount(), 0);
    dialog.Button1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selectlistid, 0);
    EXPECT_EQ(selectlistname, "");
    EXPECT_EQ(dialog.Fcode, "");
}

TEST_P(PickDialogsTest, TreeShowsTheWholeTreeAndKeepsTheLastSelectionOnCancel) {
    sources();
    TfrmBasictreeshow dialog(nullptr, "cflist");
    dialog.show();
    QTreeWidgetItem *root = dialog.treelist->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    // Opening selects the root and writes its values before any click.
    EXPECT_EQ(dialog.treelist->currentItem(), root);
    EXPECT_EQ(selectnodeid, 1);
    EXPECT_EQ(selectnodecode, "0");
    EXPECT_EQ(selectnodename, "材料来源");
    // That is 甲, 乙 and 戊 under the root, and 丙 and 丁 under 甲.
    ASSERT_EQ(root->childCount(), 3);  // every row, hidden ones too, loaded and expanded
    QTreeWidgetItem *parent = childnamed(root, "甲");
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->isExpanded());
    EXPECT_EQ(parent->childCount(), 2);

    // Setting the current item writes that node's values. Button2 rejects without restoring them,
    // so 4, 024 and 丙 remain.
    dialog.treelist->setCurrentItem(parent->child(0));
    dialog.Button2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(selectnodeid, 4);
    EXPECT_EQ(selectnodecode, "024");
    EXPECT_EQ(selectnodename, "丙");
}

TEST_P(PickDialogsTest, ClickingATreeNodeTakesIt) {
    sources();
    TfrmBasictreeshow dialog(nullptr, "cflist");
    dialog.show();
    QTreeWidgetItem *root = dialog.treelist->topLevelItem(0);
    // In this dialog a single click on a parent node accepts it.
    clickitem(dialog.treelist, childnamed(root, "甲"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selectnodeid, 2);
    EXPECT_EQ(selectnodecode, "02");
}

TEST_P(PickDialogsTest, SourcePickShowsOfferedNodesAndTakesOnlyALeaf) {
    sources();
    Tfrmbilltreeshow dialog(nullptr, "cflist");
    dialog.show();
    QTreeWidgetItem *root = dialog.treelist->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(selectnodeid, 1);
    // 戊 is hidden, so it is missing, and 甲 shows only 丙.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(childnamed(root, "戊"), nullptr);
    QTreeWidgetItem *parent = childnamed(root, "甲");
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->childCount(), 1);

    // A click on a parent moves the pick to it (id 2) but leaves the dialog open, and Button1 does
    // not close the dialog on a parent either.
    clickitem(dialog.treelist, parent);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(selectnodeid, 2);
    dialog.Button1->click();
    EXPECT_TRUE(dialog.isVisible());

    clickitem(dialog.treelist, parent->child(0));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selectnodeid, 4);
    EXPECT_EQ(selectnodename, "丙");
}

TEST_P(PickDialogsTest, SourcePickConfirmsALeafWithTheButton) {
    sources();
    Tfrmbilltreeshow dialog(nullptr, "cflist");
    dialog.show();
    // 乙, fid 3, is a leaf directly under the root, so Button1 accepts it.
    dialog.treelist->setCurrentItem(childnamed(dialog.treelist->topLevelItem(0), "乙"));
    dialog.Button1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selectnodeid, 3);
}
}  // namespace
