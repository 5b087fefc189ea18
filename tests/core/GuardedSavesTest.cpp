#include "ClientDataSet.h"
#include "PostingFixture.h"
#include "SaveRules.h"
#include "StockInvariants.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QProcess>
#include <functional>

// Two workstations on one account set: one marks a master row deleted (or
// moves a material) while nothing stops it, the other writes bills that
// depend on that row, then the first saves. The rules of the save are
// decided inside its transaction, so the save is refused whole and the other
// workstation's work keeps every row it names.
class GuardedSaves : public TwoWorkstations {
protected:
    void SetUp() override {
        TwoWorkstations::SetUp();
        book->material(7, 2, "材料7");
        book->material(8, 3, "材料8");
        book->project(3, "P3");
        book->source(3, "S3", "03");
        ASSERT_TRUE(dm->execsql("insert into emylist (fid,emyname,visibled) values (7,'E7',1)"));
        ASSERT_TRUE(dm->execsql("insert into userpw (uname,password,isadmin) values ('mgr2','',1)"));
    }

    // Posts a receipt of a material on the other workstation; its line's lot.
    qlonglong stockup(qlonglong mid, const char *qty, const char *price, qlonglong ckid = 0, qlonglong cfid = 2) {
        const BillRef r = otherbook->receipt({line(mid, qty, price)}, cfid);
        if (ckid) EXPECT_TRUE(other.execsql("update ibmaster set ckid=" + n(ckid) + " where fid=" + n(r.fid)));
        EXPECT_TRUE(otherbook->post(r));
        return lotof("iid", otherbook->lineids(r)[0]);
    }

    // Every row that names a master row which is not there, and an account
    // set without a manager.
    QStringList dangling() {
        QStringList found = danglingrefs();
        if (count("userpw", "isadmin=1") == 0) found << "no manager";
        return found;
    }
};
VELLUMARK_ON_ENGINES(GuardedSaves);

TEST_P(GuardedSaves, ASaveIsRefusedByWhatAnotherWorkstationWroteAfterItsEarlyCheck) {
    struct Case {
        const char *what;
        QString table;
        std::function<QString()> early;  // the check at 删除: passes while nothing refers to the row
        std::function<void(ClientDataSet &)> edit;
        std::function<void()> write;     // the other workstation's work
        QString refusal;
        QString kept;  // a condition on table that still holds after the refusal
    };
    const Case cases[] = {
        {"a department an issue of turnover material goes to", "dptlist", [&] { return dm->deleterefusal("dptlist", 1); },
         removing("fid", 1),
         [&] {
             const qlonglong lot = stockup(5, "4", "10");
             ASSERT_TRUE(otherbook->post(otherbook->issue({line(5, "4", "10", lot)}, 1, 2)));
         },
         "该领用单位已被出库单、周转材料引用，不能删除；可以改为不在票据中显示。", "fid=1"},
        {"a project an issue is charged to", "pjtlist", [&] { return dm->deleterefusal("pjtlist", 3); },
         removing("fid", 3),
         [&] {
             const qlonglong lot = stockup(7, "2", "5");
             ASSERT_TRUE(otherbook->post(otherbook->issue({line(7, "1", "5", lot)}, 2, 3)));
         },
         "该使用项目已被出库单引用，不能删除；可以改为不在票据中显示。", "fid=3"},
        {"an employee who handed over a receipt", "emylist", [&] { return dm->deleterefusal("emylist", 7); },
         removing("fid", 7), [&] { stockup(4, "1", "3", 7); },
         "该往来人员已被入库单引用，不能删除；可以改为不在票据中显示。", "fid=7"},
        {"a source a receipt comes from", "cflist", [&] { return dm->deleterefusal("cflist", 3); }, removing("fid", 3),
         [&] { stockup(4, "1", "3", 0, 3); }, "该材料来源或其下级已被入库单引用，不能删除；可以改为不在票据中显示。",
         "fid=3"},
        {"a category a receipt of its material is posted for", "breedlist",
         // The early word names only the material standing under it.
         [&] { return dm->deleterefusal("breedlist", 6) == SaveRules::kCategoryHoldsMaterials ? QString() : "?"; },
         removing("fid", 6), [&] { stockup(6, "1", "3"); },
         "该材料分类或其下级分类的材料已被入库单、库存、周转材料引用，不能删除；可以改为不在票据中显示。", "fid=6"},
        {"one of two managers while the other deletes the second", "userpw",
         [&] { return dm->deleterefusal("userpw", 1); }, removing("uname", "admin"),
         [&] { EXPECT_EQ(save(other, "userpw", edited(other, "userpw", removing("uname", "mgr2"))), ""); },
         SaveRules::kLastManager, "uname='admin'"},
        {"a material a receipt of 7 is posted for", "mtrlist",
         [&] { return dm->materialinuse(2) ? SaveRules::kMaterialInUse : QString(); }, removing("fid", 2),
         [&] { stockup(2, "7", "10"); }, SaveRules::kMaterialInUse, "fid=2"},
        {"a material moved to a category of another valuation mode", "mtrlist",
         [&] { return dm->categoryholdsstock(3) ? SaveRules::kMovedInStock : QString(); },
         [](ClientDataSet &rows) {
             ASSERT_TRUE(rows.Locate("fid", 8));
             rows.Edit();
             rows.FieldByName("bid").setValue(2);
             rows.FieldByName("code").setValue("02");
             rows.Post();
         },
         [&] { stockup(8, "7", "10"); }, SaveRules::kMovedInStock, "fid=8 and bid=3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DataPacket delta = edited(*dm, c.table, c.edit);
        EXPECT_EQ(c.early(), "");
        c.write();
        EXPECT_EQ(save(*dm, c.table, delta), c.refusal);
        EXPECT_EQ(count(c.table, c.kept), 1);
    }
    EXPECT_EQ(row("select qty,cost from cyldptlist where dptid=1 and mid=5"), (QStringList{"4", "40"}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"7", "70"}));
    EXPECT_EQ(count("mrplist", "mid=2"), 1);
    EXPECT_EQ(dangling(), QStringList());
    EXPECT_EQ(brokeninvariants(*dm), QStringList());
}

TEST_P(GuardedSaves, SavesThatKeepTheirRulesAreWritten) {
    book->category(9, 1, 0);
    const struct {
        const char *what;
        QString table;
        std::function<void(ClientDataSet &)> edit;
        QString gone;
    } cases[] = {
        {"a department nothing names", "dptlist", removing("fid", 2), "fid=2"},
        {"one of two managers", "userpw", removing("uname", "mgr2"), "uname='mgr2'"},
        {"a material without stock", "mtrlist", removing("fid", 7), "fid=7"},
        {"a material with stock to a category of its own mode", "mtrlist",
         [&](ClientDataSet &rows) {
             stockup(8, "1", "1");
             ASSERT_TRUE(rows.Locate("fid", 8));
             rows.Edit();
             rows.FieldByName("bid").setValue(9);
             rows.Post();
         },
         "fid=8 and bid=3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(save(*dm, c.table, edited(*dm, c.table, c.edit)), "");
        EXPECT_EQ(count(c.table, c.gone), 0);
    }
}

// The other way round: the master row went first, then a bill naming it is
// saved from what that workstation still shows; a row a stored bill names
// is not deleted at all.
TEST_P(GuardedSaves, ABillNamingARowDeletedMeanwhileIsNeitherSavedNorPosted) {
    // A stored bill's project is not deleted, whatever statement tries.
    const BillRef stored = book->issue({line(3, "1", "1")}, 2, 3);
    EXPECT_FALSE(dm->execsql("delete from pjtlist where fid=3"));
    EXPECT_EQ(dm->lastError(), "该使用项目已被出库单引用，不能删除！");
    EXPECT_EQ(count("pjtlist", "fid=3"), 1);
    EXPECT_EQ(count("ebmaster", "fid=" + n(stored.fid)), 1);
    ASSERT_EQ(save(*dm, "mtrlist", edited(*dm, "mtrlist", removing("fid", 7))), "");

    ClientDataSet head, lines;
    head.setData(other.getemptybill("ebmaster", "fid"));
    lines.setData(other.getemptybill("ebdetail", "fid"));
    const qlonglong fid = other.GetnewID("EID");
    head.Append();
    const QList<QPair<QString, QVariant>> values{{"fid", fid},      {"pid", 1},          {"bdate", QDateTime(QDate(2026, 1, 10), QTime())},
                                                 {"dptid", 2},      {"pjtid", 2},        {"billnum", "E-new"},
                                                 {"brecorded", 0},  {"breverse", 0},     {"bcylm", 0}, {"breb", 0}};
    for (const auto &[field, value] : values) head.FieldByName(field).setValue(value);
    head.Post();
    lines.Append();
    lines.FieldByName("eid").setValue(fid);
    lines.FieldByName("mid").setValue(7);
    lines.FieldByName("qty").setValue(QVariant::fromValue(dec("1")));
    lines.Post();
    EXPECT_EQ(other.savebill("ebmaster", head.Delta(), "ebdetail", lines.Delta(), fid, 0, QString()),
              TrmtDM::BillWrite::Failed);
    EXPECT_EQ(other.lastError(), "票据所用的材料已在别处删除！");
    EXPECT_EQ(count("ebmaster", "fid=" + n(fid)), 0);
}

// The other workstation is a program of its own, in the middle of posting an
// issue to the department: its transaction is open and holds its locks. The
// department list's save waits for it, then finds the posted issue and its
// holding and is refused.
TEST_P(GuardedSaves, ASaveWaitsForAPostingUnderWayThenRefuses) {
    const DataPacket delta = edited(*dm, "dptlist", removing("fid", 2));
    ASSERT_EQ(dm->deleterefusal("dptlist", 2), "");
    const qlonglong lot = stockup(5, "4", "10");
    const BillRef issue = otherbook->issue({line(5, "4", "10", lot)}, 2, 2);

    QProcess poster;
    poster.setProcessEnvironment(workerEnvironment(database->settings()));
    poster.setProcessChannelMode(QProcess::MergedChannels);
    poster.start(POSTING_PEER, workerArguments(database->settings())
                                   << accdbname << "0" << "0" << "hold:issue:" + n(issue.fid));
    QByteArray said;
    while (!said.contains("holding\n") && poster.waitForReadyRead(30000)) said += poster.readAll();
    ASSERT_TRUE(said.contains("holding\n")) << said.toStdString();
    if (engine() == Engine::SQLite) {
        poster.write("go\n");
        ASSERT_TRUE(poster.waitForBytesWritten(30000));
    }

    EXPECT_EQ(save(*dm, "dptlist", delta), "该领用单位已被出库单、周转材料引用，不能删除；可以改为不在票据中显示。");
    ASSERT_TRUE(poster.waitForFinished(30000));
    said += poster.readAll();
    EXPECT_EQ(poster.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("posted")) << said.toStdString();
    EXPECT_EQ(count("dptlist", "fid=2"), 1);
    EXPECT_EQ(row("select qty,cost from cyldptlist where dptid=2 and mid=5"), (QStringList{"4", "40"}));
    EXPECT_EQ(dangling(), QStringList());
    EXPECT_EQ(brokeninvariants(*dm), QStringList());
}
