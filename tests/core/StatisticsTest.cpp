/*
 * Tests the data module's stock statistics against a small category tree built by hand. It covers
 * per-category and per-material opening, closing, receipt and issue figures, and breakdowns by
 * source, department and project. It also covers turnover holdings in use, and reads of a closed
 * period from the rows saved at its close. SetUp writes categories, materials and stock rows
 * straight into the tables with reference checks dropped; the bill helper writes posted or
 * unposted bill headers and lines. Later tests compare the batched readers typesums, mtrsums and
 * cylsums with the single-figure getters, inside and outside a StatisticsScope.
 */
#include "DmTest.h"
#include "References.h"
#include "frmconst.h"
#include "NativeStatement.h"

// Categories: the root "0"; 2 "02" with child 5 "025"; 21 "021" under the root,
// whose code begins with "02" without being in category 2.
class StatisticsTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        // Made-up bills and stock naming masters no list holds: no reference is checked.
        dm->OpenindicatinnDB(accdbname);
        dropReferenceChecks(dm->ADOCon);
        // All stock rows and bills below belong to period 1; the closed-period test expects
        // billbalance to move curpid to 2.
        curpid = 1;
        category(2, 1, "02");
        category(5, 2, "025");
        category(21, 1, "021");
        material(100, 2);
        material(101, 5);
        material(102, 21);
        // In msrglist, qty and cost hold the closing stock and preqty and precost the opening.
        // Material 101 leaves the opening columns unset, which the tests read as 0.
        exec("insert into msrglist (mid,qty,cost,preqty,precost) values (100,'10','100','4','40')");
        exec("insert into msrglist (mid,qty,cost) values (101,'1','3')");
        exec("insert into msrglist (mid,qty,cost,preqty,precost) values (102,'7','70','7','70')");
    }
    // A failing statement is a fatal failure that prints its SQL. As an ASSERT inside a helper, it
    // returns from exec only, not from the calling test.
    void exec(const QString &sql) { ASSERT_TRUE(dm->execsql(sql)) << sql.toStdString(); }
    // Inserts category fid under parent pfid with the given code; the other columns take fixed
    // values and the print name is "c" plus the id.
    void category(int fid, int pfid, const QString &code) {
        exec(QString("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) "
                     "values (%1,%2,'%3',1,0,'c%1',1,0)").arg(fid).arg(pfid).arg(code));
    }
    // Every material gets code "x" and the name "m" plus its id, which the getbreedmaterials test
    // reads back as m100, m101 and m102.
    void material(int fid, int bid) {
        exec(QString("insert into mtrlist (fid,bid,code,mname) values (%1,%2,'x','m%1')").arg(fid).arg(bid));
    }
    // A receipt (issue when out) of one line in period pid, posted or not.
    void bill(bool out, int fid, int pid, bool posted, int mid, const char *qty, const char *amount) {
        // Issues go into ebmaster and ebdetail with department 3, project 4 and a November 2026
        // date; receipts go into ibmaster and ibdetail with source 6. The bill's fid doubles as
        // its line's parent id, and the amount argument is stored in dprice.
        if (out) {
            exec(QString("insert into ebmaster (fid,pid,bdate,dptid,pjtid,brecorded) values (%1,%2,'2026-11-05 00:00:00',3,4,%3)")
                     .arg(fid).arg(pid).arg(posted ? 1 : 0));
            exec(QString("insert into ebdetail (eid,mid,qty,dprice) values (%1,%2,'%3','%4')").arg(fid).arg(mid).arg(qty, amount));
        } else {
            exec(QString("insert into ibmaster (fid,pid,cfid,brecorded) values (%1,%2,6,%3)").arg(fid).arg(pid).arg(posted ? 1 : 0));
            exec(QString("insert into ibdetail (iid,mid,qty,dprice) values (%1,%2,'%3','%4')").arg(fid).arg(mid).arg(qty, amount));
        }
    }
    // Joins quantity and amount as "n/c" so one EXPECT_EQ compares both and prints both on a
    // mismatch.
    static QString pair(const Decimal &a, const Decimal &b) { return a.toString() + "/" + b.toString(); }
};
VELLUMARK_ON_ENGINES(StatisticsTest);

TEST_P(StatisticsTest, CategoriesTakeInTheirSubCategoriesOnly) {
    Decimal n, c;
    // Category "02" takes in material 100 (category 2) and material 101 (category 5, a child of
    // 2): 10 + 1 = 11 and 100 + 3 = 103.
    dm->GetTypeendnumcost(n, c, "02", 1);
    EXPECT_EQ(pair(n, c), "11/103");  // 100 and 101, not 102 of category "021"
    dm->GetTypeinitnumcost(n, c, "02", 1);
    EXPECT_EQ(pair(n, c), "4/40");  // a material without opening counts 0
    // The root sums all three materials: 10 + 1 + 7 = 18 and 100 + 3 + 70 = 173.
    dm->GetTypeendnumcost(n, c, "0", 1);
    EXPECT_EQ(pair(n, c), "18/173");
    // An unknown code gives zeros, not a failure.
    dm->GetTypeendnumcost(n, c, "nosuch", 1);
    EXPECT_EQ(pair(n, c), "0/0");
    // The per-material getters take the period first and the material id second.
    dm->Getmtrendnumcost(n, c, 1, 102);
    EXPECT_EQ(pair(n, c), "7/70");
    dm->Getmtrinitnumcost(n, c, 1, 101);
    EXPECT_EQ(pair(n, c), "0/0");
}

TEST_P(StatisticsTest, ReceiptsAndIssuesCountPostedBillsOfThePeriod) {
    // Only posted bills of period 1 are counted.
    bill(false, 1, 1, true, 100, "5", "50");
    bill(false, 2, 1, false, 100, "9", "90");  // not posted
    bill(false, 3, 2, true, 100, "9", "90");   // another period
    bill(false, 4, 1, true, 101, "2", "6");
    bill(true, 1, 1, true, 100, "1.5", "15");
    bill(true, 2, 1, false, 100, "9", "90");
    Decimal n, c;
    dm->Getmtrinnumcost(n, c, 1, 100);
    EXPECT_EQ(pair(n, c), "5/50");
    // Receipts under "02" are 5 of material 100 plus 2 of material 101, so 7; the amounts are 50 +
    // 6 = 56.
    dm->GetTypeInnumcost(n, c, "02", 1);
    EXPECT_EQ(pair(n, c), "7/56");
    // Every receipt bill carries source 6, so source 6 gives the whole 7/56 and source 7 gives
    // nothing.
    dm->getinnumcostbycf(n, c, "02", 6, 1);
    EXPECT_EQ(pair(n, c), "7/56");
    dm->getinnumcostbycf(n, c, "02", 7, 1);
    EXPECT_EQ(pair(n, c), "0/0");
    // Issue 2 is not posted, so only the 1.5/15 of issue 1 counts.
    dm->Getmtrexnumcost(n, c, 1, 100);
    EXPECT_EQ(pair(n, c), "1.5/15");
    dm->GetTypeexnumcost(n, c, "02", 1);
    EXPECT_EQ(pair(n, c), "1.5/15");
    // The bill helper files every issue under department 3 and project 4, so department 3 finds
    // the issue and project 5 does not.
    dm->Getexnumcostbydpt(n, c, "02", 3, 1);
    EXPECT_EQ(pair(n, c), "1.5/15");
    dm->GetExnumcostbypjt(n, c, "02", 5, 1);
    EXPECT_EQ(pair(n, c), "0/0");
    // Material 102, the only one under "021", has no bills in this test.
    dm->GetTypeInnumcost(n, c, "021", 1);
    EXPECT_EQ(pair(n, c), "0/0");
}

TEST_P(StatisticsTest, AClosedPeriodReadsItsSnapshots) {
    exec("insert into billtype (typename,code) values ('入库','R1')");
    exec("insert into dptlist (dptname) values ('一队')");
    // Turnover holdings of material 100: 2/20 in department 1 and 1/10 in department 2, 3/30 in
    // all.
    exec("insert into cyldptlist (dptid,mid,qty,cost) values (1,100,'2','20')");
    exec("insert into cyldptlist (dptid,mid,qty,cost) values (2,100,'1','10')");
    ASSERT_TRUE(dm->billbalance(QDateTime(QDate(2026, 11, 1), QTime(0, 0)), QDateTime(QDate(2026, 11, 30), QTime(0, 0)),
                                QDateTime(QDate(2026, 12, 1), QTime(0, 0))));
    ASSERT_EQ(curpid, 2);
    // These updates touch only the live rows after the close. Period 1 must still read what the
    // close saved, while period 2 reads the new values.
    exec("update msrglist set qty='99',cost='990' where mid=100");
    exec("update cyldptlist set qty='50',cost='500' where dptid=1");
    Decimal n, c;
    // Period 1 closing is the saved 10/100 and period 2 closing the live 99/990; period 2 opening
    // equals period 1 closing, 10/100.
    dm->Getmtrendnumcost(n, c, 1, 100);
    EXPECT_EQ(pair(n, c), "10/100");
    dm->Getmtrendnumcost(n, c, 2, 100);
    EXPECT_EQ(pair(n, c), "99/990");
    dm->Getmtrinitnumcost(n, c, 2, 100);
    EXPECT_EQ(pair(n, c), "10/100");
    dm->GetTypeendnumcost(n, c, "02", 1);
    EXPECT_EQ(pair(n, c), "11/103");
    // Arguments are material, department, then period.
    dm->getcyldptmuncostbymid(100, 1, 1, n, c);
    EXPECT_EQ(pair(n, c), "2/20");
    dm->getcyldptmuncostbymid(100, 1, 2, n, c);
    EXPECT_EQ(pair(n, c), "50/500");
    dm->getcylmuncostbymid(100, 1, n, c);
    EXPECT_EQ(pair(n, c), "3/30");
    // Period 2 in use is department 1's live 50/500 plus department 2's 1/10, so 51/510.
    dm->getcylmuncostbymid(100, 2, n, c);
    EXPECT_EQ(pair(n, c), "51/510");
}

TEST_P(StatisticsTest, ReadsOverEveryCategoryAtOnceGiveTheFiguresOfEachCategory) {
    exec("update breedlist set pfid=5 where fid=2");  // a damaged tree: 2 and 5 are each other's parent
    exec("insert into billtype (typename,code) values ('入库','R1')");
    bill(false, 1, 1, true, 100, "5", "50");
    bill(false, 2, 1, false, 100, "9", "90");
    bill(false, 4, 1, true, 101, "2", "6");
    bill(false, 5, 1, true, 102, "3.5", "35");
    bill(true, 1, 1, true, 100, "1.5", "15");
    bill(true, 3, 1, true, 101, "1", "3");
    // Category 22 sits under the root, so material 103's receipt of 4/8 counts only for "0" and
    // for the code written "0X" below.
    category(22, 1, "0x");
    material(103, 22);
    bill(false, 6, 1, true, 103, "4", "8");
    exec("insert into cyldptlist (dptid,mid,qty,cost) values (1,100,'2','20')");
    exec("insert into cyldptlist (dptid,mid,qty,cost) values (2,100,'1','10')");
    // The list repeats "02" and holds "nosuch", so the batched reader must handle repeated and
    // unknown codes as the single getters do.
    const QStringList codes = {"0", "02", "025", "021", "nosuch", "02", "0X"};  // codes ignore case
    const QVector<qlonglong> mids = {100, 101, 102, 103};
    using Flow = TrmtDM::StatFlow;
    using By = TrmtDM::StatBy;
    using PerCode = void (TrmtDM::*)(Decimal &, Decimal &, const QString &, qlonglong);
    using PerMaterial = void (TrmtDM::*)(Decimal &, Decimal &, qlonglong, qlonglong);
    // Pairs each flow with the single-category and single-material getters it must agree with,
    // called through member-function pointers.
    const struct {
        Flow flow;
        PerCode category;
        PerMaterial material;
    } flows[] = {{Flow::Opening, &TrmtDM::GetTypeinitnumcost, &TrmtDM::Getmtrinitnumcost},
                 {Flow::Closing, &TrmtDM::GetTypeendnumcost, &TrmtDM::Getmtrendnumcost},
                 {Flow::Receipts, &TrmtDM::GetTypeInnumcost, &TrmtDM::Getmtrinnumcost},
                 {Flow::Issues, &TrmtDM::GetTypeexnumcost, &TrmtDM::Getmtrexnumcost}};
    // For period p, compares every batched result with its single-figure getter. This covers four
    // flows by category and by material, receipts by source, and issues by department and project
    // for items 3 to 7. It also covers turnover holdings in use, overall and per department.
    const auto check = [&](qlonglong p) {
        Decimal n, c;
        for (const auto &f : flows) {
            // The category sums are looked up by code with at(code); the breakdowns below are
            // looked up by code and item.
            const StatisticsSums categories = dm->typesums(f.flow, codes, p);
            for (const QString &code : codes) {
                (dm.get()->*f.category)(n, c, code, p);
                EXPECT_EQ(pair(categories.at(code).num, categories.at(code).cost), pair(n, c)) << code.toStdString();
            }
            const StatisticsSums materials = dm->mtrsums(f.flow, p);
            for (const qlonglong mid : mids) {
                (dm.get()->*f.material)(n, c, p, mid);
                EXPECT_EQ(pair(materials.at(mid).num, materials.at(mid).cost), pair(n, c)) << mid;
            }
        }
        const StatisticsSums sources = dm->typesums(Flow::Receipts, codes, p, By::Source);
        const StatisticsSums departments = dm->typesums(Flow::Issues, codes, p, By::Department);
        const StatisticsSums projects = dm->typesums(Flow::Issues, codes, p, By::Project);
        for (const QString &code : codes)
            for (const qlonglong item : {3, 4, 5, 6, 7}) {
                dm->getinnumcostbycf(n, c, code, item, p);
                EXPECT_EQ(pair(sources.at(code, item).num, sources.at(code, item).cost), pair(n, c));
                dm->Getexnumcostbydpt(n, c, code, item, p);
                EXPECT_EQ(pair(departments.at(code, item).num, departments.at(code, item).cost), pair(n, c));
                dm->GetExnumcostbypjt(n, c, code, item, p);
                EXPECT_EQ(pair(projects.at(code, item).num, projects.at(code, item).cost), pair(n, c));
            }
        // With false the holdings are summed per material and read with at(mid); with true they
        // are summed per material and department and read with at(mid, dptid).
        const StatisticsSums inuse = dm->cylsums(p, false);
        const StatisticsSums bydpt = dm->cylsums(p, true);
        for (const qlonglong mid : mids) {
            dm->getcylmuncostbymid(mid, p, n, c);
            EXPECT_EQ(pair(inuse.at(mid).num, inuse.at(mid).cost), pair(n, c));
            for (const qlonglong dptid : {1, 2, 3}) {
                dm->getcyldptmuncostbymid(mid, dptid, p, n, c);
                EXPECT_EQ(pair(bydpt.at(mid, dptid).num, bydpt.at(mid, dptid).cost), pair(n, c));
            }
        }
    };
    check(1);
    const StatisticsSums receipts = dm->typesums(Flow::Receipts, codes, 1);
    // Despite the loop between categories 2 and 5, "02" counts 5 from material 100 plus 2 from
    // material 101, giving 7; "0X" counts material 103's 4.
    EXPECT_EQ(pair(receipts.at("02").num, receipts.at("0X").num), "7/4");  // 2 and 5 once each
    ASSERT_TRUE(dm->billbalance(QDateTime(QDate(2026, 11, 1), QTime(0, 0)), QDateTime(QDate(2026, 11, 30), QTime(0, 0)),
                                QDateTime(QDate(2026, 12, 1), QTime(0, 0))));
    // Changed after the close, so period 1 must keep its saved figures while period 2 sees the new
    // ones.
    exec("update msrglist set qty='99',cost='990' where mid=100");
    exec("update cyldptlist set qty='50',cost='500' where dptid=1");
    check(1);  // closed: the snapshots
    check(2);
    const TrmtDM::StatisticsScope kept(*dm);  // the same figures from rows read once
    check(1);
    check(2);
}

TEST_P(StatisticsTest, AScopeKeepsTheRowsItReadUntilItEnds) {
    using Flow = TrmtDM::StatFlow;
    // Reads material 100's closing quantity and category "02"'s together; before the update they
    // are 10 and 10 + 1 = 11.
    const auto closing = [&] {
        return pair(dm->mtrsums(Flow::Closing, 1).at(100).num, dm->typesums(Flow::Closing, {"02"}, 1).at("02").num);
    };
    {
        const TrmtDM::StatisticsScope kept(*dm);
        EXPECT_EQ(closing(), "10/11");
        { const TrmtDM::StatisticsScope inner(*dm); }  // leaves the outer scope's rows
        // The live row changes while the outer scope is still open, so the reads keep the rows
        // read before and still give 10/11.
        exec("update msrglist set qty='20' where mid=100");
        EXPECT_EQ(closing(), "10/11");
        // Opening comes from preqty, still 4.
        EXPECT_EQ(dm->mtrsums(Flow::Opening, 1).at(100).num.toString(), "4");
    }
    // Once the scope ends, the update shows: 20 for material 100 and 20 + 1 = 21 for "02".
    EXPECT_EQ(closing(), "20/21");
}

TEST_P(StatisticsTest, TheMaterialsOfManyCategoriesAreReadAtOnceThroughTheParentLinks) {
    const QStringList codes{"02", "021", "nosuch"};
    QStringList found;
    // The callback runs once per material of any listed code. Column 0 is the code's index in the
    // list, column 1 the material id and column 2 its name.
    dm->getbreedmaterials(codes, [&](const ResultRow &row) {
        found << codes.at(row.integer(0)) + ":" + QString::number(row.integer(1)) + ":" + row.text(2);
    });
    // Sorted so the comparison does not depend on the order of the callbacks.
    found.sort();
    // Code "02" reaches 101 through its child category 5, and "nosuch" matches nothing.
    EXPECT_EQ(found, (QStringList{"021:102:m102", "02:100:m100", "02:101:m101"}));
    int none = 0;
    // An empty list of codes never calls the callback.
    dm->getbreedmaterials({}, [&](const ResultRow &) { ++none; });
    EXPECT_EQ(none, 0);
}

TEST_P(StatisticsTest, MaterialIdsFarApartAndMaterialsWithoutARowSumAsTheSingleFiguresDo) {
    using Flow = TrmtDM::StatFlow;
    exec("insert into msrglist (mid,qty,cost) values (104,'2','9')");  // no material row: no category
    // Inside a StatisticsScope, compares batched closing sums with the single getters. It checks
    // two codes and four material ids, among them 104, which has stock but no material row, and
    // 5000000.
    const auto check = [&] {
        const TrmtDM::StatisticsScope kept(*dm);
        Decimal n, c;
        const StatisticsSums categories = dm->typesums(Flow::Closing, {"0", "025"}, 1);
        const StatisticsSums materials = dm->mtrsums(Flow::Closing, 1);
        for (const QString &code : {"0", "025"}) {
            dm->GetTypeendnumcost(n, c, code, 1);
            EXPECT_EQ(pair(categories.at(code).num, categories.at(code).cost), pair(n, c)) << code.toStdString();
        }
        // Before material 5000000 is added, it has no rows, so both readers must give zeros for
        // it.
        for (const qlonglong mid : {100, 101, 104, 5000000}) {
            dm->Getmtrendnumcost(n, c, 1, mid);
            EXPECT_EQ(pair(materials.at(mid).num, materials.at(mid).cost), pair(n, c)) << mid;
        }
    };
    check();  // ids close together: kept in place
    // Put under category 5, so "0" and "025" now also take in its 0.5/1.25.
    material(5000000, 5);
    exec("insert into msrglist (mid,qty,cost) values (5000000,'0.5','1.25')");
    check();  // one far away: hashed
}
