/*
 * Tests the window that reads tab-separated material rows from the clipboard into a grid and saves
 * them as materials, opening stock and stock lines of the chosen category. Each case runs once per
 * engine on the standard master data, with the window made through the window registry. Message
 * boxes go to the recorder: its answers list answers each question in order, and shown keeps every
 * text for the checks. A case picks a category, pastes, then triggers the save and inspects the
 * grid, its footers and the written tables.
 */
#include "BillBook.h"
#include "ClientDataSet.h"
#include "DataGrid.h"
#include "DmTest.h"
#include "StockWindows.h"
#include "WindowRegistry.h"
#include "breednodeprocess.h"
#include "exceltosrglist.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The import window on the standard master data: root 1 with the leaf
// categories 2 (first in first out), 3 (moving average), 4 (planned cost) and
// 5 (a turnover material), logged in as a manager.
class ExceltosrglistTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        // The data module works on the account set that DmTest made, so every query of the window
        // and of count goes to it.
        dm->ADOCon.switchDatabase("acc_test");
        BillBook::postingState("管理员");
        BillBook(*dm).standardMasterData();
        // Marks root 1 as a parent category; the refusal case relies on this to show that a parent
        // category cannot take an import.
        ASSERT_TRUE(dm->execsql("update breedlist set bparent=1 where fid=1"));
        // With the material counter at 100, each material the window creates gets a fid above 100,
        // which keeps it apart from the seeded materials 2 to 6 in the counts below.
        ASSERT_TRUE(dm->execsql("update IDlist set id=100 where IDname='MID'"));
        // A program-wide flag; the refusal case shows that with it false a save stops after one
        // message and writes nothing.
        bmanager = true;
        registerStockWindows();
        // The registry gives a QDialog. The cast is checked before ownership moves into form, so a
        // wrong class fails the setup rather than crashing later.
        std::unique_ptr<QDialog> window = createWindow("Tfrmexceltosrglist", nullptr);
        ASSERT_TRUE(dynamic_cast<Tfrmexceltosrglist *>(window.get()));
        form.reset(static_cast<Tfrmexceltosrglist *>(window.release()));
        form->show();
    }
    void TearDown() override {
        // The window goes before the data module and database it reads are torn down.
        form.reset();
        bmanager = false;
        DmTest::TearDown();
    }
    // ASSERT inside a void helper ends only the helper, so a case goes on even when the node could
    // not be selected.
    void choose(qlonglong fid) { ASSERT_TRUE(form->breednodes->setselectnode(fid)); }
    // Pastes the text and presses 倒入, answering the question with Yes.
    void paste(const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        // The single answer goes to the confirmation asked before the rows are kept.
        messages->answers = {MbYes};
        form->acinsert->trigger();
    }
    QStringList texts() const {
        QStringList shown;
        for (const auto &m : messages->shown) shown << m.text;
        return shown;
    }
    // Counts the rows the query returns on the current account set.
    int count(const QString &sql) { return int(dm->GetLargeData(sql, 0).rowCount()); }

    std::unique_ptr<Tfrmexceltosrglist> form;
};
// Instantiates every case below once for SQLite and once for PostgreSQL.
VELLUMARK_ON_ENGINES(ExceltosrglistTest);

// Four rows of name, spec, unit, quantity, unit price and remark. The last row has no unit, and
// the expectations show it is not kept: three records, with quantity footer 4+5+8 = 17 and price
// footer 10+0+1 = 11.
const QString kPasted = QStringLiteral(
    "螺纹钢\tΦ12\t吨\t4\t10\t期初\r\n"
    "角钢\tL50\t吨\t5\t\t\r\n"
    "铁钉\t50mm\t公斤\t8\t1\t\r\n"
    "钢管\tΦ48\t\t1\t1\t\r\n");

TEST_P(ExceltosrglistTest, ReadsThePastedRowsAndSavesThemOnce) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("倒入初始材料库存数据"));
    choose(2);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("类2"));
    paste(kPasted);
    EXPECT_EQ(messages->shown.at(0).text, QStringLiteral("核实要倒入数据正确吗"));
    EXPECT_EQ(messages->shown.at(1).text, QStringLiteral("倒入完成"));
    ASSERT_EQ(form->cdsdetail->RecordCount(), 3);
    EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 3);
    EXPECT_EQ(form->DBGridEh1->gridModel()->footerText(0), QStringLiteral("合计"));
    EXPECT_EQ(form->DBGridEh1->gridModel()->footerText(3), "17");
    EXPECT_EQ(form->DBGridEh1->gridModel()->footerText(4), "11");
    EXPECT_EQ(form->cdsdetail->valueAt(0, form->cdsdetail->fieldIndex("Mname")).toString(), QStringLiteral("螺纹钢"));

    messages->shown.clear();
    messages->answers = {MbYes};
    form->acSave->trigger();
    // The confirmation names the chosen category by its prtname, which BillBook::category sets to
    // "类" followed by the id.
    EXPECT_EQ(texts(), QStringList({QStringLiteral("注意：倒入材料清单属于***类2***分类吗?"), QStringLiteral("倒入成功！！！")}));
    // A successful save empties the grid. The second save below relies on this and finds nothing
    // left to write.
    EXPECT_EQ(form->cdsdetail->RecordCount(), 0);
    EXPECT_EQ(count("select fid from mtrlist where bid=2 and fid>100"), 3);
    EXPECT_EQ(count("select fid from mrplist where bnum='初始倒入'"), 3);
    EXPECT_EQ(count("select mid from msrglist where mid>100"), 3);

    // A second 保存 writes nothing twice.
    messages->shown.clear();
    messages->answers = {MbYes};
    form->acSave->trigger();
    // mid(1) skips the confirmation that opens the save, which was answered Yes.
    EXPECT_EQ(texts().mid(1), QStringList({QStringLiteral("空表，没有数据保存"), QStringLiteral("倒入失败！！！")}));
    EXPECT_EQ(count("select fid from mtrlist where fid>100"), 3);
}

TEST_P(ExceltosrglistTest, ListOnlyHidesTheStockColumnsAndWritesMaterials) {
    choose(5);
    // Checking the box turns the import into a plain material list, so the fourth column ("不读") is
    // not read as a quantity.
    form->CheckBox1->setChecked(true);
    QStringList hidden;
    for (const GridColumn &c : form->DBGridEh1->columns())
        if (!c.visible) hidden << c.field;
    EXPECT_EQ(hidden, QStringList({"Qty", "dprice", "remark"}));
    paste(QStringLiteral("钢模板\tP3015\t块\t不读\n"));
    messages->answers = {MbYes};
    form->acSave->trigger();
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("倒入成功！！！"));
    EXPECT_EQ(count("select fid from mtrlist where bid=5 and fid>100"), 1);
    // Category 5 is a turnover material, yet a list-only import writes no cyldb row for the new
    // material.
    EXPECT_EQ(count("select fid from cyldb where mid>100"), 0);
}

TEST_P(ExceltosrglistTest, RefusalsComeBeforeAnyQuestion) {
    // An empty clipboard gives an error message and no question.
    QGuiApplication::clipboard()->setText(QString());
    form->acinsert->trigger();
    EXPECT_EQ(messages->shown.last().kind, MsgKind::Error);
    // A negative quantity refuses the paste by row number, and none of its rows stay in the grid.
    paste(QStringLiteral("螺纹钢\tΦ12\t吨\t-5\t10\n"));
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("第1行：**数量**倒入非数据值，倒入无效！"));
    EXPECT_EQ(form->cdsdetail->RecordCount(), 0);
    paste(kPasted);

    messages->shown.clear();
    // Neither refusal asks the question, so the two shown texts are the same refusal.
    form->acSave->trigger();  // no category chosen
    choose(1);
    form->acSave->trigger();  // a parent category
    EXPECT_EQ(texts(), QStringList(2, QStringLiteral("倒入所属分类必须为子分类，请重新选择!")));

    messages->shown.clear();
    choose(3);
    // Answering No to the confirmation ends the save after that one message, and the three rows
    // stay.
    messages->answers = {MbNo};
    form->acSave->trigger();
    EXPECT_EQ(messages->shown.size(), 1);
    bmanager = false;
    form->acSave->trigger();
    EXPECT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(count("select fid from mtrlist where fid>100"), 0);
    EXPECT_EQ(form->cdsdetail->RecordCount(), 3);

    // This button clears the grid without writing anything.
    form->ToolButton4->click();
    EXPECT_EQ(form->cdsdetail->RecordCount(), 0);
}

// The pasted rows stand in the grid while the question is asked; 否 takes them out again.
TEST_P(ExceltosrglistTest, ThePastedRowsAreShownBeforeTheQuestion) {
    choose(2);
    for (const MsgButton answer : {MbNo, MbYes}) {
        int shownRows = -1;
        // The hook runs while the confirmation is open, so it sees the grid as it stands before
        // the answer is given.
        messages->onShow = [&](const MessageRecorder::Shown &m) {
            if (m.text == QStringLiteral("核实要倒入数据正确吗")) shownRows = form->DBGridEh1->model()->rowCount();
        };
        QGuiApplication::clipboard()->setText(kPasted);
        messages->answers = {answer};
        form->acinsert->trigger();
        messages->onShow = nullptr;
        EXPECT_EQ(shownRows, 3) << answer;
        EXPECT_EQ(form->cdsdetail->RecordCount(), answer == MbYes ? 3 : 0) << answer;
    }
}

// A figure the columns cannot hold exactly is refused by its row and column
// on both engines, and nothing of it is written.
TEST_P(ExceltosrglistTest, AFigureTheColumnsCannotHoldIsRefusedByItsRow) {
    choose(2);
    // The second row's quantity has 15 integer digits, more than the 11 the message allows. The
    // first row is kept, which shows the refusal takes out only the offending row.
    paste(QStringLiteral("螺纹钢\tΦ12\t吨\t4\t10\t\r\n角钢\tL50\t吨\t922337203685477.9\t10\t\r\n"));
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("第2行：数量超出范围（最多11位整数、4位小数），倒入无效！"));
    ASSERT_EQ(form->cdsdetail->RecordCount(), 1);
    form->ToolButton4->click();
    paste(QStringLiteral("角钢\tL50\t吨\t922337203685477.9\t10\t\r\n"));
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("第1行：数量超出范围（最多11位整数、4位小数），倒入无效！"));
    messages->shown.clear();
    messages->answers = {MbYes};
    form->acSave->trigger();
    // With the bad row as the only row, nothing was kept, so the save finds an empty table.
    EXPECT_EQ(texts().mid(1), QStringList({QStringLiteral("空表，没有数据保存"), QStringLiteral("倒入失败！！！")}));
    EXPECT_EQ(count("select fid from mtrlist where fid>100"), 0);
    EXPECT_EQ(count("select mid from msrglist where mid>100"), 0);
}

// A paste that fails on its way (a name the fields refuse) leaves the grid as
// it was: the rows read before the failing one go again, earlier rows stay.
TEST_P(ExceltosrglistTest, APasteThatFailsOnItsWayLeavesTheGridAsItWas) {
    choose(2);
    paste(kPasted);
    ASSERT_EQ(form->cdsdetail->RecordCount(), 3);
    messages->shown.clear();
    // The NUL in the second row's name makes that row fail after the first row of this paste was
    // already read.
    QGuiApplication::clipboard()->setText(QStringLiteral("铁丝\tΦ2\t公斤\t3\t6\t\r\n角") + QChar(0)
                                          + QStringLiteral("钢\tL50\t吨\t5\t\t\r\n"));
    form->acinsert->trigger();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("倒入出错，请检查是否符合程序要求的数据格式")});
    // The dataset is back in Browse, so no half-written record is left open for editing, and the
    // footer still shows the earlier sum of 17.
    EXPECT_EQ(form->cdsdetail->state(), ClientDataSet::State::Browse);
    EXPECT_EQ(form->cdsdetail->RecordCount(), 3);
    EXPECT_EQ(form->DBGridEh1->model()->rowCount(), 3);
    EXPECT_EQ(form->DBGridEh1->gridModel()->footerText(3), "17");
}

}  // namespace
