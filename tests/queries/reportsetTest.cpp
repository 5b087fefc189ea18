/*
 * Drives the report item settings window against the statistics fixture's database: two trees list
 * categories and companies, a grid lists departments, and four tabs hold the chosen items of each
 * list. Double clicks on a tree or a source grid append to a chosen list, and double clicks on a
 * chosen grid ask before removing. The save button writes every list back, and stored reads the
 * lists again through dm. Each test gets a freshly shown form from SetUp; one test rebuilds it
 * after changing the data so the form loads the changed tables.
 */
#include "ClientDataSet.h"
#include "DataGrid.h"
#include "QueriesWindows.h"
#include "StatisticsFixture.h"
#include "WindowRegistry.h"
#include "frmconst.h"
#include "reportset.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTreeWidget>

namespace {
class ReportsetTest : public StatisticsFixture {
protected:
    void SetUp() override {
        StatisticsFixture::SetUp();
        // Created after the fixture is set up and destroyed in TearDown before the fixture is torn
        // down, so the form never outlives the dm and data it reads.
        form = std::make_unique<Tfrmreportset>();
        form->show();
    }
    void TearDown() override {
        form.reset();
        StatisticsFixture::TearDown();
    }
    QStringList stored(const QString &table, const QString &name) {
        // Rows come back in the order getreportitems gives them, and the tests compare whole
        // lists, so that order is part of what they check: added items follow the stored ones.
        const DataPacket rows = dm->getreportitems(table, curpid);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, "fid").toString() + ":" + rows.value(r, name).toString();
        return out;
    }
    static QTreeWidgetItem *find(QTreeWidget *tree, const QString &caption) {
        // MatchContains finds the caption as a substring and MatchRecursive searches children too,
        // so nested items are found; the first match wins, and no match gives nullptr.
        const auto items = tree->findItems(caption, Qt::MatchContains | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    std::unique_ptr<Tfrmreportset> form;
};
// The TEST_P cases below run once for each parameter this macro instantiates the fixture with.
VELLUMARK_ON_ENGINES(ReportsetTest);
}

TEST_P(ReportsetTest, ShowsTheFourListsBesideTheirChoices) {
    registerQueriesWindows();
    // After registration the window can also be created by its class name, not only directly.
    EXPECT_NE(createWindow("Tfrmreportset", nullptr), nullptr);
    EXPECT_EQ(form->windowTitle(), "报表内容项设置");
    EXPECT_EQ(form->size(), QSize(680, 490));
    EXPECT_EQ(form->PageControl1->count(), 4);
    EXPECT_EQ(form->PageControl1->tabText(2), "领用单位");
    EXPECT_EQ(form->Button1->text(), "保存");
    EXPECT_EQ(form->Button2->text(), "返回");
    // The fixture data holds three stored categories and two departments.
    EXPECT_EQ(form->cdsprebreedlist->RecordCount(), 3);
    EXPECT_EQ(form->cdsdptlist->RecordCount(), 2);
    EXPECT_NE(find(form->TreeView1, "钢材"), nullptr);  // both trees shown whole
    EXPECT_NE(find(form->TreeView2, "乙公司"), nullptr);
}

TEST_P(ReportsetTest, AdditionsAndRemovalsAreSavedAndReadBack) {
    QTreeWidgetItem *steel = find(form->TreeView1, "钢材");
    ASSERT_NE(steel, nullptr);
    form->TreeView1->setCurrentItem(steel);
    // Each call adds the current tree item, so steel is stored twice more after the three existing
    // categories.
    form->TreeView1DblClick();
    form->TreeView1DblClick();  // each double click adds, duplicates too
    form->cdsdptlist->First();
    form->DBGridEh1DblClick();
    form->cdsprecflist->First();
    // The queued answers serve the two confirmation boxes in order.
    messages->answers = {MbNo, MbYes};
    form->DBGridEhDblClick(form->DBGridEh4);  // No: kept
    form->DBGridEhDblClick(form->DBGridEh4);  // Yes: 甲公司 goes
    ASSERT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(messages->shown[0].text, "要删除你双击的该项吗？");

    form->Button1->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The three stored categories keep their order, and the two added copies of steel follow, each
    // with fid 2.
    EXPECT_EQ(stored("prebreedlist", "prtname"), (QStringList{"1:库存材料", "2:钢材", "3:模板", "2:钢材", "2:钢材"}));
    EXPECT_EQ(stored("precflist", "prtname"), QStringList{"3:乙公司"});
    // DBGridEh1DblClick appended the first department again after the two already stored.
    EXPECT_EQ(stored("predptlist", "dptname"), (QStringList{"1:一队", "2:二队", "1:一队"}));
    EXPECT_EQ(stored("prepjtlist", "pjtname"), QStringList{"2:大桥"});
    // A row appended from the tree also stores code 02 and pid 0.
    const DataPacket category = dm->getreportitems("prebreedlist", curpid);
    EXPECT_EQ(category.value(4, "code").toString(), "02");
    EXPECT_EQ(category.value(4, "pid").toInt(), 0);
}

TEST_P(ReportsetTest, AFailedSaveSaysSoAndKeepsTheWindowOpenWithTheChanges) {
    form->cdsprecflist->First();
    form->cdspredptlist->First();
    messages->answers = {MbYes, MbYes};
    form->DBGridEhDblClick(form->DBGridEh4);  // written first
    form->DBGridEhDblClick(form->DBGridEh5);  // then fails
    // Dropping the table makes the write of predptlist fail after precflist is queued.
    exec("drop table predptlist");
    form->Button1->click();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(messages->shown.size(), 3);
    EXPECT_EQ(messages->shown.last().kind, MsgKind::Error);
    // Both pending removals stay in the change logs, so the edits are not lost.
    EXPECT_EQ(form->cdsprecflist->ChangeCount(), 1);
    EXPECT_EQ(form->cdspredptlist->ChangeCount(), 1);
    // The removal from precflist was not written either: the lists are saved all together or not
    // at all.
    EXPECT_EQ(stored("precflist", "prtname"), (QStringList{"2:甲公司", "3:乙公司"}));  // nothing written
}

TEST_P(ReportsetTest, ReturningWritesNothingAndAnEmptyListIgnoresADoubleClick) {
    exec("delete from predptlist");
    // Rebuilt so the new form loads the emptied predptlist.
    form = std::make_unique<Tfrmreportset>();
    form->show();
    // A double click on the empty chosen grid neither asks nor removes anything.
    form->DBGridEhDblClick(form->DBGridEh5);
    EXPECT_TRUE(messages->shown.isEmpty());
    form->cdsdptlist->First();
    form->DBGridEh1DblClick();
    // Return discards the department added just before.
    form->Button2->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(stored("predptlist", "dptname").isEmpty());
}

// A real double click on a category with children adds it and leaves it
// expanded: the tree's own toggle does not fold it up again.
TEST_P(ReportsetTest, ADoubleClickedCategoryStaysExpanded) {
    QTreeWidgetItem *root = form->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->childCount(), 0);
    // Collapsed first, so any expansion afterwards can only come from the double click.
    form->TreeView1->collapseItem(root);
    const int before = form->cdsprebreedlist->RecordCount();
    const QPoint at = form->TreeView1->visualItemRect(root).center();
    // A single click precedes the double click on the item's centre, as in a real click sequence.
    QTest::mouseClick(form->TreeView1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->TreeView1->viewport(), Qt::LeftButton, {}, at);
    // Lets queued events, such as an expand or collapse the tree schedules, run before the checks.
    QApplication::processEvents();
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(form->cdsprebreedlist->RecordCount(), before + 1);
}
