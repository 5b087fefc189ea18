/*
 * Exercises the material and stock choosers through their methods, without widgets, over the
 * account set the posting fixture builds. Each test calls the chooser's handlers (category change,
 * insert, dialog ok or return, save, double clicks) in the order its window would. It then checks
 * the button state, the chooser's own datasets, the rows stored and the last message shown. Picks
 * are appended to receiptlines or issuelines, the empty line datasets SetUp opens. Stock tests
 * first create or post receipts through the fixture's book so that stock and lots exist to choose
 * from.
 */
#include "MaterialChooser.h"
#include "PostingFixture.h"
#include "StockChooser.h"

#include "DataProcess.h"
#include "Clock.h"
#include "frmconst.h"

namespace {
// Builds a category whose code is "0" plus the id, so fid 2 gives "02", the code a material added
// under it is stored with. In these tests pricemodal 1 goes with the moving-average pick and 0
// with the lot view.
ChooserCategory category(qlonglong fid, int pricemodal, bool bparent = false) {
    ChooserCategory c;
    c.fid = fid;
    c.code = "0" + QString::number(fid);
    c.bparent = bparent;
    c.pricemodal = pricemodal;
    return c;
}
}

// The choosers over an account set with the standard master data, appending
// to an issue bill's (or a receipt bill's) line dataset.
class ChooserLogic : public PostingFixture {
protected:
    // The "1=0" filter returns no rows, so each line dataset starts empty but carries the view's
    // fields for the chooser to append to.
    void SetUp() override {
        PostingFixture::SetUp();
        receiptlines.setData(dm->gettabledata("vibdetail", "fid", "1=0", 20));
        issuelines.setData(dm->gettabledata("vebdetail", "fid", "1=0", 20));
    }
    // Fails the test at once and prints the statement, so a bad SQL text shows in the output.
    void exec(const QString &sql) { ASSERT_TRUE(dm->execsql(sql)) << sql.toStdString(); }
    // Gives an empty string when nothing has been shown yet, so the comparison fails instead of
    // reading an empty list.
    QString lastmessage() const { return messages->shown.isEmpty() ? QString() : messages->shown.last().text; }
    // Non-null decimals are compared by their decimal text, e.g. "3.33" or "10"; nulls and other
    // types go through AsString.
    QString value(ClientDataSet &ds, const char *field) {
        const Field f = ds.FieldByName(field);
        return f.DataType() == FieldType::Decimal && !f.IsNull() ? f.AsDecimal().toString() : f.AsString();
    }
    ClientDataSet receiptlines, issuelines;
};
// Instantiates the parameterized TEST_P cases below for this fixture.
VELLUMARK_ON_ENGINES(ChooserLogic);

// Without a category, insert is refused. A parent category leaves button state 10 with insert off.
// Child category 2 gives state 3 and lists the one material the fixture stored there.
TEST_P(ChooserLogic, MaterialsAreListedAddedAndPicked) {
    MaterialChooser c(*dm);
    c.lines = &receiptlines;
    c.setbtnstate(10);
    EXPECT_FALSE(c.acInsertExecute());
    EXPECT_EQ(lastmessage(), "先选择材料分类项！");

    c.treeview1Change(category(1, 0, true));
    EXPECT_EQ(c.FbtnState, 10);
    EXPECT_FALSE(c.enabled(DetailChooser::acInsert));
    EXPECT_FALSE(c.acInsertExecute());
    EXPECT_EQ(lastmessage(), "只能选择子节点才能新增材料清单！");

    c.treeview1Change(category(2, 0));
    EXPECT_EQ(c.FbtnState, 3);
    exec("update IDlist set id=100 where IDname='mid'");  // past the materials the fixture wrote
    ASSERT_EQ(c.cdsbaseinfo.RecordCount(), 1);
    // The insert advances the mid counter by exactly one, and the new row takes counter + 1 as its
    // fid.
    const qlonglong counter = dm->GetID("mid");
    ASSERT_TRUE(c.acInsertExecute());
    EXPECT_EQ(dm->GetID("mid"), counter + 1);
    // A name without a unit is refused and the row stays open for the unit.
    c.cdsbaseinfo.FieldByName("mname").setValue("钢管");
    EXPECT_FALSE(c.dialogok());
    EXPECT_EQ(lastmessage(), "材料名称和计量单位都不能为空！");
    EXPECT_EQ(c.cdsbaseinfo.state(), ClientDataSet::State::Insert);
    c.cdsbaseinfo.FieldByName("munit").setValue("根");
    // The posted row and the fresh empty row each took an id, hence counter + 2.
    EXPECT_FALSE(c.dialogok());  // posted; the next empty row is open
    EXPECT_EQ(dm->GetID("mid"), counter + 2);
    EXPECT_TRUE(c.dialogreturn());  // the untouched row goes
    c.insertdialogclosed();
    // After the insert dialog closes with unsaved rows the state is 1; after the save it is 9.
    EXPECT_EQ(c.FbtnState, 1);
    ASSERT_EQ(c.cdsbaseinfo.RecordCount(), 2);
    c.cdsbaseinfo.Last();
    EXPECT_EQ(c.cdsbaseinfo.FieldByName("fid").AsInteger(), counter + 1);
    EXPECT_EQ(value(c.cdsbaseinfo, "code"), "02");

    // Not saved yet: not picked.
    EXPECT_FALSE(c.DBGridEh1DblClick());
    EXPECT_EQ(lastmessage(), "养成好习惯，在新添加的材料清单后一定记住要保存！");
    EXPECT_TRUE(receiptlines.IsEmpty());
    ASSERT_TRUE(c.acSaveExecute());
    EXPECT_EQ(lastmessage(), "保存成功啊！");
    EXPECT_EQ(c.FbtnState, 9);
    // bid 2 and code "02" come from the category chosen with category(2, 0).
    EXPECT_EQ(row("select bid,code,mname,munit from mtrlist where fid=" + n(counter + 1)),
              (QStringList{"2", "02", "钢管", "根"}));
    ASSERT_TRUE(c.cdsbaseinfo.Locate("fid", counter + 1));
    EXPECT_FALSE(c.Button2Click());  // "选择" stays open
    EXPECT_EQ(receiptlines.FieldByName("mid").AsInteger(), counter + 1);
    EXPECT_EQ(value(receiptlines, "mname"), "钢管");
    EXPECT_EQ(value(receiptlines, "munit"), "根");
    // A second pick posts the first line; "取消" takes only the second.
    c.DBGridEh1DblClick();
    EXPECT_EQ(receiptlines.RecordCount(), 2);
    c.Button1Click();
    EXPECT_EQ(receiptlines.RecordCount(), 1);
}

// A material added in the chooser with a NUL in its name is refused with the
// NUL message before anything is written; the row stays open for the name.
TEST_P(ChooserLogic, AMaterialNameWithANulIsRefusedWithTheNulMessage) {
    MaterialChooser c(*dm);
    c.treeview1Change(category(2, 0));
    exec("update IDlist set id=100 where IDname='mid'");
    ASSERT_TRUE(c.acInsertExecute());
    const qlonglong fid = c.cdsbaseinfo.FieldByName("fid").AsInteger();
    QString refused;
    try {
        c.cdsbaseinfo.FieldByName("mname").setValue(QString("钢") + QChar(0) + "管");
    } catch (const std::invalid_argument &e) {
        refused = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(refused, "字段 mname 含有空字符，不能保存！");
    EXPECT_EQ(c.cdsbaseinfo.state(), ClientDataSet::State::Insert);
    EXPECT_TRUE(c.cdsbaseinfo.FieldByName("mname").IsNull());
    c.cdsbaseinfo.FieldByName("mname").setValue("钢管");
    c.cdsbaseinfo.FieldByName("munit").setValue("根");
    c.cdsbaseinfo.Post();
    ASSERT_TRUE(c.acSaveExecute());
    EXPECT_EQ(row("select mname,munit from mtrlist where fid=" + n(fid)), (QStringList{"钢管", "根"}));
}

// Clearing the unit and leaving by return discards the edit: no pending change, unit kept. The
// receipt of material 2 below is only created, not posted, and that bill alone is enough for the
// delete to be refused. MbYes answers the confirmation question.
TEST_P(ChooserLogic, AChangedMaterialIsRefusedNotDeletedAndAUsedOneStays) {
    MaterialChooser c(*dm);
    c.treeview1Change(category(2, 0));
    ASSERT_TRUE(c.acEditExecute());
    c.cdsbaseinfo.FieldByName("munit").setValue("");
    EXPECT_TRUE(c.dialogreturn());  // 返回 leaves; the material keeps its unit
    c.editdialogclosed(true);
    EXPECT_FALSE(c.cdsbaseinfo.FieldByName("munit").AsString().isEmpty());
    EXPECT_EQ(c.cdsbaseinfo.RecordCount(), 1);
    EXPECT_EQ(c.cdsbaseinfo.ChangeCount(), 0);

    book->receipt({line(2, "1", "1")}, 2);
    messages->answers << MbYes;
    c.acDeleteExecute();
    EXPECT_EQ(lastmessage(), "该材料已有票据、库存或价格记录，不能删除！");
    EXPECT_EQ(c.cdsbaseinfo.RecordCount(), 1);
    EXPECT_EQ(c.cdsbaseinfo.ChangeCount(), 0);
}

TEST_P(ChooserLogic, AMovingAverageRowBecomesALineAtOnce) {
    // 3 at 3.3333 stores 9.9999. The pick copies that amount and quantity, and sprice is 9.9999 /
    // 3 rounded to 3.33.
    ASSERT_TRUE(book->post(book->receipt({line(3, "3", "3.3333")}, 2)));
    StockChooser c(*dm);
    c.lines = &issuelines;
    // With no category chosen the query leaves the stock dataset closed.
    c.acQueryExecute("材料");  // nothing before a category
    EXPECT_FALSE(c.ClientDataSet1.Active());
    c.treeview1Change(category(3, 1));
    ASSERT_EQ(c.ClientDataSet1.RecordCount(), 1);
    ASSERT_TRUE(c.DBGridEh1DblClick());
    EXPECT_FALSE(c.lotview);
    EXPECT_EQ(value(issuelines, "mid"), "3");
    EXPECT_EQ(value(issuelines, "sprice"), "3.33");  // the average: 9.9999 / 3 at two decimals
    EXPECT_EQ(value(issuelines, "tempqty"), "3");
    EXPECT_EQ(value(issuelines, "tempdprice"), "9.9999");
    EXPECT_EQ(value(issuelines, "qty"), "3");
    // Unlike the material chooser, state 3 keeps insert and save off here.
    c.setbtnstate(3);
    EXPECT_FALSE(c.enabled(DetailChooser::acInsert));
    EXPECT_FALSE(c.enabled(DetailChooser::acSave));
}

// A category lists the stock of its whole subtree: each material is picked by
// its own category's mode, not by the mode of the category that lists it.
TEST_P(ChooserLogic, AMaterialListedUnderACategoryOfAnotherModeIsPickedByItsOwn) {
    // Material 3 comes in at 4 x 2.5 = 10 and material 2 at 2 x 1. The root category, with code
    // "0", lists both. The dataset is reset on each pass so each check sees one line.
    ASSERT_TRUE(book->post(book->receipt({line(3, "4", "2.5"), line(2, "2", "1")}, 2)));
    for (const int listing : {0, 2}) {
        SCOPED_TRACE(listing);
        issuelines.setData(dm->gettabledata("vebdetail", "fid", "1=0", 20));
        // Under listing mode 2 a purchase price of 9 exists for material 3, yet the pick still
        // uses its 2.5 average.
        if (listing == 2) exec("insert into mpplist (mid,pprice) values (3,9)");
        StockChooser c(*dm);
        c.lines = &issuelines;
        ChooserCategory all = category(1, listing, true);
        all.code = "0";
        c.treeview1Change(all);
        ASSERT_TRUE(c.ClientDataSet1.Locate("fid", 3));
        const int shown = messages->shown.size();
        ASSERT_TRUE(c.DBGridEh1DblClick());
        EXPECT_EQ(messages->shown.size(), shown);
        EXPECT_FALSE(c.lotview);
        for (auto [field, expected] : {std::pair{"mid", "3"}, {"sprice", "2.5"}, {"tempqty", "4"}, {"qty", "4"},
                                       {"tempdprice", "10"}})
            EXPECT_EQ(value(issuelines, field), expected) << field;
    }
}

TEST_P(ChooserLogic, LotsAreComparedWithTheStockAndPicked) {
    exbilltype = 2;
    // Two lots of material 2: 0.1 x 0.1 = 0.01 and 0.2 x 0.1 = 0.02, so the stock cost Fcost is
    // 0.03.
    ASSERT_TRUE(book->post(book->receipt({line(2, "0.1", "0.1"), line(2, "0.2", "0.1")}, 2)));
    // Every lot gets these values, so the pick must copy them onto the issue line.
    exec("update mrplist set rsprice=2.5, rdprice=10, currency='USD'");
    StockChooser c(*dm);
    c.lines = &issuelines;
    c.treeview1Change(category(2, 0));
    ASSERT_EQ(c.ClientDataSet1.RecordCount(), 1);
    EXPECT_EQ(c.Fcost.toString(), "0.03");
    const int shown = messages->shown.size();
    EXPECT_FALSE(c.DBGridEh1DblClick());
    EXPECT_TRUE(c.lotview);
    EXPECT_TRUE(c.upenabled);
    EXPECT_FALSE(c.enabled(DetailChooser::acQuery));
    EXPECT_EQ(c.cdsbaseinfo.RecordCount(), 2);
    EXPECT_EQ(messages->shown.size(), shown);  // 0.01 + 0.02 is the stock amount exactly

    c.cdsbaseinfo.Last();
    ASSERT_TRUE(c.DBGridEh2DblClick());
    const qlonglong lot = c.cdsbaseinfo.FieldByName("fid").AsInteger();
    for (auto [field, expected] : {std::pair{"mid", "2"}, {"mname", "材料2"}, {"tempqty", "0.2"}, {"tempdprice", "0.02"},
                                   {"tempamount", "10"}, {"qty", "0.2"}, {"rsprice", "2.5"}, {"rdprice", "10"},
                                   {"currency", "USD"}, {"sprice", "0.1"}, {"dprice", "0.02"}})
        EXPECT_EQ(value(issuelines, field), expected) << field;
    // rpid ties the issue line to the lot it draws from.
    EXPECT_EQ(issuelines.FieldByName("rpid").AsInteger(), lot);

    // Back to the stock list. The second lot's amount then becomes 0.05, so the lots sum to 0.01 +
    // 0.05 = 0.06 against a stock of 0.03, and the mismatch message names both figures.
    c.Button3Click();
    EXPECT_FALSE(c.lotview);
    EXPECT_TRUE(c.enabled(DetailChooser::acQuery));
    exec("update mrplist set dprice=0.05 where fid=" + n(lot));
    c.DBGridEh1DblClick();
    EXPECT_EQ(lastmessage(), "注意：各分批金额合价合计(0.06)与库存金额(0.03)不符，请改正！！！");
}

TEST_P(ChooserLogic, LotsKeptUpInTheLotView) {
    // One lot of 2 at 5, amount 10.
    ASSERT_TRUE(book->post(book->receipt({line(2, "2", "5")}, 2)));
    StockChooser c(*dm);
    c.treeview1Change(category(2, 0));
    c.DBGridEh1DblClick();
    ASSERT_EQ(c.cdsbaseinfo.RecordCount(), 1);

    // A lot being changed keeps its date and cannot be posted with quantity 0.
    ASSERT_TRUE(c.acEditExecute());
    LotEntry::shown(c.cdsbaseinfo);
    EXPECT_EQ(c.cdsbaseinfo.FieldByName("bdate").AsDateTime().date(), QDate(2026, 1, 5));
    c.cdsbaseinfo.FieldByName("qty").setValue(QVariant::fromValue(Decimal()));
    EXPECT_FALSE(c.dialogok());
    EXPECT_EQ(lastmessage(), "分批的数量不能为0！");
    EXPECT_TRUE(c.dialogreturn());  // 返回 leaves; the lot keeps its quantity
    c.editdialogclosed(true);
    EXPECT_EQ(c.cdsbaseinfo.RecordCount(), 1);
    EXPECT_EQ(value(c.cdsbaseinfo, "qty"), "2");

    // A new lot is dated today, priced from quantity and unit price, its source only from an accepted pick.
    ASSERT_TRUE(c.acInsertExecute());
    LotEntry::shown(c.cdsbaseinfo);
    EXPECT_EQ(c.cdsbaseinfo.FieldByName("bdate").AsDateTime().date(), GetToday());
    EXPECT_EQ(c.cdsbaseinfo.FieldByName("mid").AsInteger(), 2);
    // Before quantity and price are set the amount is 0; then 3 x 2.5 = 7.5.
    LotEntry::recomputeamount(c.cdsbaseinfo);
    EXPECT_EQ(value(c.cdsbaseinfo, "dprice"), "0");
    c.cdsbaseinfo.FieldByName("qty").setValue(3);
    c.cdsbaseinfo.FieldByName("sprice").setValue(QVariant::fromValue(*Decimal::parse("2.5")));
    LotEntry::recomputeamount(c.cdsbaseinfo);
    EXPECT_EQ(value(c.cdsbaseinfo, "dprice"), "7.5");
    selectnodecode = "02";
    selectnodename = "S1";
    // The source is copied from selectnodename and selectnodecode only when the flag says the pick
    // was accepted.
    LotEntry::takesource(c.cdsbaseinfo, false);
    EXPECT_TRUE(c.cdsbaseinfo.FieldByName("comefrom").IsNull());
    LotEntry::takesource(c.cdsbaseinfo, true);
    EXPECT_EQ(value(c.cdsbaseinfo, "comefrom"), "S1");
    EXPECT_FALSE(c.dialogok());
    EXPECT_TRUE(c.dialogreturn());  // the empty next lot goes
    c.insertdialogclosed();
    EXPECT_EQ(c.cdsbaseinfo.RecordCount(), 2);
    ASSERT_TRUE(c.acSaveExecute());
    // iid is null selects the lot added here rather than the lot the receipt made.
    EXPECT_EQ(row("select qty,dprice,comefrom,cfcode from mrplist where mid=2 and iid is null"),
              (QStringList{"3", "7.5", "S1", "02"}));
    EXPECT_EQ(c.cdsbaseinfo.RecordCount(), 2);
}
