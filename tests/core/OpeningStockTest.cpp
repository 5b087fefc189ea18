/*
 * Tests saveopeningstock, which writes imported opening stock into one category: a material row
 * for each line, plus stock, ledger, price and turnover records chosen by the category's price
 * mode and type, all in one transaction. checkopeningstockrow checks each line before anything is
 * written, and its last argument turns off the figure checks when only the material list is
 * imported. The fixture sets the material id counter to 100, so new materials get ids from 101 in
 * line order. The last fixture uses two workstations to show that a category changed by the other
 * one after the window read it is reported and nothing is written.
 */
#include "OpeningStock.h"
#include "PostingFixture.h"

// Opening stock imported into the leaf categories of the standard master data:
// 2 first in first out, 3 moving average, 4 planned cost, 5 a turnover material.
class OpeningStockTest : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        // Pinning the counter lets the expected rows name fids 101, 102 and so on.
        ASSERT_TRUE(dm->execsql("update IDlist set id=100 where IDname='MID'"));
    }
    // Builds the category as the import window would read it; the code is "0" followed by the id,
    // so bid 2 gives "02".
    static OpeningCategory category(qlonglong bid, int pricemodal, int breedtype) {
        return {bid, "0" + QString::number(bid), pricemodal, breedtype};
    }
    // Every line shares the type, unit and remark, so only the name, quantity and amount vary.
    static OpeningStockRow stockrow(const QString &name, const char *qty, const char *amount) {
        return {name, QStringLiteral("Φ12"), QStringLiteral("吨"), dec(qty), dec(amount), QStringLiteral("期初")};
    }
};
VELLUMARK_ON_ENGINES(OpeningStockTest);

TEST_P(OpeningStockTest, EachValuationModeGetsItsPriceRecord) {
    ASSERT_EQ(saveopeningstock(*dm, category(2, 0, 0), {stockrow(QStringLiteral("螺纹钢"), "4", "10")}, false),
              OpeningStockSave::Saved);
    ASSERT_EQ(saveopeningstock(*dm, category(3, 1, 0), {stockrow(QStringLiteral("角钢"), "3", "10")}, false),
              OpeningStockSave::Saved);
    ASSERT_EQ(saveopeningstock(*dm, category(4, 2, 0), {stockrow(QStringLiteral("铁钉"), "8", "1")}, false),
              OpeningStockSave::Saved);
    ASSERT_EQ(saveopeningstock(*dm, category(5, 0, 1), {stockrow(QStringLiteral("钢模板"), "20", "2000")}, false),
              OpeningStockSave::Saved);
    // Each material gets its category's bid and code, and the ids follow the order of the calls.
    EXPECT_EQ(rows("select fid,bid,code,mname,mtype,munit,remark from mtrlist where fid>100 order by fid"),
              (Rows{{"101", "2", "02", "螺纹钢", "Φ12", "吨", "期初"},
                    {"102", "3", "03", "角钢", "Φ12", "吨", "期初"},
                    {"103", "4", "04", "铁钉", "Φ12", "吨", "期初"},
                    {"104", "5", "05", "钢模板", "Φ12", "吨", "期初"}}));
    EXPECT_EQ(rows("select mid,qty,cost from msrglist where mid>100 order by mid"),
              (Rows{{"101", "4", "10"}, {"102", "3", "10"}, {"103", "8", "1"}, {"104", "20", "2000"}}));
    // The unit price is the amount divided by the quantity, kept to three decimals: 10/4=2.5,
    // 10/3=3.333, 1/8=0.125, 2000/20=100.
    EXPECT_EQ(rows("select pid,mid,bnum,iqty,isprice,idprice,srgqty,srgcost,remark from imexsrglist order by mid"),
              (Rows{{"1", "101", "初始倒入", "4", "2.5", "10", "4", "10", "期初"},
                    {"1", "102", "初始倒入", "3", "3.333", "10", "3", "10", "期初"},
                    {"1", "103", "初始倒入", "8", "0.125", "1", "8", "1", "期初"},
                    {"1", "104", "初始倒入", "20", "100", "2000", "20", "2000", "期初"}}));
    // Only the categories with pricemodal 0 (2 and 5) get a lot row; 3 gets a moving-average price
    // and 4 a planned price instead.
    EXPECT_EQ(rows("select mid,bnum,orgqty,qty,sprice,dprice,comefrom,pid,cfcode from mrplist order by mid"),
              (Rows{{"101", "初始倒入", "4", "4", "2.5", "10", "以前帐本", "1", "0"},
                    {"104", "初始倒入", "20", "20", "100", "2000", "以前帐本", "1", "0"}}));
    // Moving-average price 10/3 → 3.333, and planned price 1/8 → 0.125.
    EXPECT_EQ(dm->getaprice(102), dec("3.333"));
    EXPECT_EQ(dm->getpprice(103), dec("0.125"));
    // Only the turnover category 5 gets a cyldb row, with equal current and stored figures.
    EXPECT_EQ(rows("select mid,qty,cost,srgqty,srgcost from cyldb"), (Rows{{"104", "20", "2000", "20", "2000"}}));

    // The stock statistics show it.
    Decimal qty, cost;
    // End quantity and cost of material 101 in period 1.
    dm->Getmtrendnumcost(qty, cost, 1, 101);
    EXPECT_EQ(qty, dec("4"));
    EXPECT_EQ(cost, dec("10"));
    // End quantity and cost of category code '05' in period 1.
    dm->GetTypeendnumcost(qty, cost, "05", 1);
    EXPECT_EQ(qty, dec("20"));
    EXPECT_EQ(cost, dec("2000"));
}

TEST_P(OpeningStockTest, ListOnlyWritesMaterialsAlone) {
    // With list-only set to true, lines without quantity or amount are accepted and only material
    // rows are written.
    ASSERT_EQ(saveopeningstock(*dm, category(2, 0, 0),
                               {{QStringLiteral("螺纹钢"), "", QStringLiteral("吨"), {}, {}, {}},
                                {QStringLiteral("角钢"), "L50", QStringLiteral("吨"), {}, {}, {}}},
                               true),
              OpeningStockSave::Saved);
    EXPECT_EQ(count("mtrlist", "fid>100"), 2);
    EXPECT_EQ(count("msrglist", "mid>100"), 0);
    EXPECT_EQ(count("imexsrglist"), 0);
    EXPECT_EQ(count("mrplist"), 0);
}

TEST_P(OpeningStockTest, ARefusedRowWritesNothing) {
    // No lines at all give Empty.
    EXPECT_EQ(saveopeningstock(*dm, category(2, 0, 0), {}, false), OpeningStockSave::Empty);
    const QVector<OpeningStockRow> zero = {stockrow(QStringLiteral("螺纹钢"), "4", "10"),
                                           stockrow(QStringLiteral("角钢"), "0", "10")};
    // The second line has quantity 0, so the check refuses the whole save.
    EXPECT_EQ(saveopeningstock(*dm, category(2, 0, 0), zero, false), OpeningStockSave::Failed);
    // A write that fails half-way rolls back the rows before it.
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (102,2,'02','已有')"));
    const QVector<OpeningStockRow> clash = {stockrow(QStringLiteral("螺纹钢"), "4", "10"),
                                            stockrow(QStringLiteral("角钢"), "1", "1")};
    // The first line is written as 101 before the clash; the rollback removes it, which leaves
    // only the 102 inserted above.
    EXPECT_NE(saveopeningstock(*dm, category(2, 0, 0), clash, false), OpeningStockSave::Saved);
    EXPECT_EQ(count("mtrlist", "fid>100"), 1);
    EXPECT_EQ(count("msrglist", "mid>100"), 0);
    EXPECT_EQ(count("imexsrglist"), 0);
}

TEST(OpeningStockRowCheck, TextsLongerThanTheirColumnsAndZeroQuantities) {
    // A valid line with quantity 1 and amount 0.
    const OpeningStockRow ok{QStringLiteral("螺纹钢"), "", QStringLiteral("吨"), 1, 0, ""};
    EXPECT_EQ(checkopeningstockrow(ok, 1, false), "");
    OpeningStockRow r = ok;
    // 51 CJK characters: the limit of 50 counts characters, not bytes.
    r.mname = QString(51, QChar(0x94A2));
    EXPECT_EQ(checkopeningstockrow(r, 3, false), QStringLiteral("第3行：材料名称超过50个字"));
    r = ok;
    r.remark = QString(51, 'x');
    EXPECT_EQ(checkopeningstockrow(r, 2, false), QStringLiteral("第2行：备注超过50个字"));
    r = ok;
    r.qty = 0;
    EXPECT_EQ(checkopeningstockrow(r, 4, false), QStringLiteral("第4行：数量为0，不能倒入"));
    // List-only skips the zero-quantity check.
    EXPECT_EQ(checkopeningstockrow(r, 4, true), "");
}

// A quantity, amount or unit price that the columns cannot hold exactly is
// refused by its row and column, and not at all when only the list is read.
TEST(OpeningStockRowCheck, FiguresTheColumnsCannotHold) {
    // Worked unit prices: 0.0001 and 99999999999 give 999999999990000; 0.0001 and 10000000 give
    // 100000000000, which has 12 integer digits; 0.001 and 99999999 give 99999999000, which has 11
    // and passes.
    const QString rule = QStringLiteral("超出范围（最多11位整数、4位小数），倒入无效！");
    const struct {
        const char *qty, *amount;
        QString said;
    } cases[] = {{"99999999999.9999", "99999999999.9999", ""},
                 {"100000000000", "1", QStringLiteral("第6行：数量") + rule},
                 {"1", "-100000000000", QStringLiteral("第6行：金额") + rule},
                 {"0.0001", "99999999999", QStringLiteral("第6行：单价") + rule},
                 {"0.0001", "10000000", QStringLiteral("第6行：单价") + rule},
                 {"0.001", "99999999", ""}};
    for (const auto &c : cases) {
        const OpeningStockRow r{QStringLiteral("螺纹钢"), "", QStringLiteral("吨"), dec(c.qty), dec(c.amount), ""};
        EXPECT_EQ(checkopeningstockrow(r, 6, false), c.said) << c.qty << " " << c.amount;
        // In list-only mode every case passes.
        EXPECT_EQ(checkopeningstockrow(r, 6, true), "");
    }
}

TEST_P(OpeningStockTest, AFigureTheColumnsCannotHoldWritesNothing) {
    const QVector<OpeningStockRow> rows = {stockrow(QStringLiteral("螺纹钢"), "4", "10"),
                                           stockrow(QStringLiteral("角钢"), "100000000000", "10")};
    // The second line fails the range check, so the first line is not written either, and neither
    // is its moving-average price.
    EXPECT_EQ(saveopeningstock(*dm, category(3, 1, 0), rows, false), OpeningStockSave::Failed);
    EXPECT_EQ(count("mtrlist", "fid>100"), 0);
    EXPECT_EQ(count("msrglist", "mid>100"), 0);
    EXPECT_EQ(count("maplist", "mid>100"), 0);
}

// More rows than one batch holds: each row keeps its own values and ids, the
// progress hears every batch, and a failure in the last batch leaves nothing
// of the ones before it, the id counter included.
TEST_P(OpeningStockTest, ManyRowsGoInBatchesAndAllOrNothing) {
    QVector<OpeningStockRow> many;
    for (int i = 1; i <= 1100; ++i)
        many << stockrow(QStringLiteral("材料%1").arg(i), QByteArray::number(i).constData(), "7.5");
    QVector<QPair<int, int>> heard;
    ASSERT_EQ(saveopeningstock(*dm, category(6, 1, 1), many, false,
                               [&](int done, int total) { heard << qMakePair(done, total); }),
              OpeningStockSave::Saved);
    // 1100 lines in batches of 500: progress is reported after 500, after 1000 and after the last
    // 100.
    EXPECT_EQ(heard, (QVector<QPair<int, int>>{{500, 1100}, {1000, 1100}, {1100, 1100}}));
    // The counter stands at 100 plus the 1100 new ids.
    EXPECT_EQ(dm->GetID("mid"), 1200);
    EXPECT_EQ(count("mtrlist", "fid>100"), 1100);
    // pricemodal 1 and breedtype 1 give each material stock, a ledger row, a moving-average price
    // and a turnover row.
    for (const char *table : {"msrglist", "imexsrglist", "maplist", "cyldb"}) EXPECT_EQ(count(table, "mid>100"), 1100) << table;
    // 7.5 / 600 = 0.0125 rounds away from zero.
    EXPECT_EQ(rows("select a.fid,a.mname,b.qty,b.cost,c.maprice,d.isprice,d.srgqty from mtrlist a "
                   "join msrglist b on b.mid=a.fid join maplist c on c.mid=a.fid join imexsrglist d on d.mid=a.fid "
                   "where a.fid in (101,250,700,1200) order by a.fid"),
              (Rows{{"101", "材料1", "1", "7.5", "7.5", "7.5", "1"},
                    {"250", "材料150", "150", "7.5", "0.05", "0.05", "150"},
                    {"700", "材料600", "600", "7.5", "0.013", "0.013", "600"},
                    {"1200", "材料1100", "1100", "7.5", "0.007", "0.007", "1100"}}));

    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (2290,2,'02','已有')"));
    EXPECT_EQ(saveopeningstock(*dm, category(2, 0, 0), many, false), OpeningStockSave::Failed);
    // The id counter rolls back to 1200 along with the rows.
    EXPECT_EQ(dm->GetID("mid"), 1200);
    // Only the material inserted above remains above 1200.
    EXPECT_EQ(count("mtrlist", "fid>1200"), 1);
    // A category-2 import writes lots, but none of them remain after the rollback.
    EXPECT_EQ(count("mrplist"), 0);
    // The table the rows went through is gone with the transaction: the next import starts afresh.
    ASSERT_EQ(saveopeningstock(*dm, category(2, 0, 0), {stockrow(QStringLiteral("螺纹钢"), "4", "10")}, false),
              OpeningStockSave::Saved);
    // The single-line import writes its lot, which shows that nothing from the failed import is
    // left in the way.
    EXPECT_EQ(count("mrplist"), 1);
}

// The import window read an empty category; another workstation then changes
// it. The import writes by the category as stored, and a category that is no
// longer what the window read is said, with nothing written.
class OpeningStockElsewhere : public TwoWorkstations {
protected:
    // Saves tree changes through the other workstation's connection and requires them to be
    // accepted.
    void othertree(const QVector<CodedTreeWrite> &writes) {
        QString reason;
        qlonglong refused = 0;
        ASSERT_EQ(other.savecodedtree("breedlist", writes, reason, refused), TrmtDM::TreeSave::Done) << reason.toStdString();
    }
};
VELLUMARK_ON_ENGINES(OpeningStockElsewhere);

TEST_P(OpeningStockElsewhere, ACategoryChangedSinceTheWindowReadItIsSaidAndNothingIsWritten) {
    ASSERT_TRUE(dm->execsql("update IDlist set id=100 where IDname='MID'"));
    // The category as the window read it: id 9, code "09", pricemodal 0 and breedtype 0.
    const OpeningCategory read{9, "09", 0, 0, 0};
    const QVector<OpeningStockRow> stock{{QStringLiteral("钢模板"), {}, QStringLiteral("块"), dec("5"), dec("100"), {}}};
    const struct {
        const char *what;
        std::function<void()> elsewhere;
        QString refusal;
    } cases[] = {
        {"moving average and turnover", [&] { othertree({treeupdate("breedlist", 9, {{"pricemodal", 1}, {"breedtype", 1}})}); },
         kOpeningCategoryChanged},
        {"a fee", [&] { othertree({treeupdate("breedlist", 9, {{"adminrate", 5}})}); }, kOpeningCategoryChanged},
        {"a sub-category", [&] { ASSERT_TRUE(other.execsql("update breedlist set bparent=1 where fid=9")); },
         kOpeningCategoryChanged},
        {"deleted", [&] { othertree({treeremove("breedlist", 9)}); }, kOpeningCategoryGone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Creates category 9 as it was read, before the other workstation changes it.
        book->category(9, 0, 0);
        c.elsewhere();
        QString reason;
        // A change is detected before writing: the result is Changed, and the reason says whether
        // the category changed or is gone.
        EXPECT_EQ(saveopeningstock(*dm, read, stock, false, {}, &reason), OpeningStockSave::Changed);
        EXPECT_EQ(reason, c.refusal);
        EXPECT_EQ(count("mtrlist", "fid>100"), 0);
        EXPECT_EQ(count("msrglist", "mid>100"), 0);
        // Removes the category so the next case starts from a new one.
        ASSERT_TRUE(dm->execsql("delete from breedlist where fid=9"));
    }

    // Read again, the category as stored now: its moving average and turnover rows.
    book->category(9, 1, 1);
    // The read now matches the stored category, so the save goes through.
    ASSERT_EQ(saveopeningstock(*dm, {9, "09", 1, 1, 0}, stock, false), OpeningStockSave::Saved);
    const qlonglong mid = id("select fid from mtrlist where bid=9");
    // Moving-average price 100/5 = 20.
    EXPECT_EQ(dm->getaprice(mid), dec("20"));
    EXPECT_EQ(row("select qty,cost,srgqty,srgcost from cyldb where mid=" + n(mid)), (QStringList{"5", "100", "5", "100"}));
    // Moving average writes no lot.
    EXPECT_EQ(count("mrplist"), 0);
    // Issues all 5 at price 20.
    ASSERT_TRUE(book->post(book->issue({line(mid, "5", "20")}, 1, 2)));
    // Stock drops to zero, and the turnover material's 5 and 100 move to cyldptlist.
    EXPECT_EQ(row("select qty,cost from msrglist where mid=" + n(mid)), (QStringList{"0", "0"}));
    EXPECT_EQ(row("select qty,cost from cyldptlist where mid=" + n(mid)), (QStringList{"5", "100"}));
    EXPECT_EQ(danglingrefs(), QStringList());
}
