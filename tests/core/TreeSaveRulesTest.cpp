#include "CodedTreeWrite.h"
#include "PostingFixture.h"
#include "SaveRules.h"
#include "StockInvariants.h"

#include "frmconst.h"

#include <functional>

// Two workstations on one account set: one edits a coded tree, the other
// posts bills or saves the same tree. The tree save decides its rules again
// inside its own transaction, so what the other did between the early check
// and the save refuses the whole save with the rule's reason.
class TreeSaveRules : public TwoWorkstations {
protected:
    // Every row that names a row which is not there.
    QStringList dangling() { return danglingrefs(); }
};
VELLUMARK_ON_ENGINES(TreeSaveRules);

TEST_P(TreeSaveRules, WhatAnotherWorkstationDidSinceTheEarlyCheckRefusesTheWholeSave) {
    struct Case {
        const char *what;
        QString table;
        // The early check this workstation makes: it lets the change through.
        std::function<bool()> early;
        // This workstation's writes, read before the other's work.
        std::function<QVector<CodedTreeWrite>()> writes;
        // The other workstation's work.
        std::function<void()> elsewhere;
        TrmtDM::TreeSave outcome;
        QString reason;     // a part of it
        qlonglong refused;  // the node refused
        QString kept;       // rows that stand as the other left them
    };
    // Master rows that nothing names yet: sources 7 and 15, source 16 with its
    // child 17; category 10 with its sub-category 11 and its material 12; a
    // first-in-first-out category 13 with its material 14.
    book->source(7, "S7", "07");
    book->source(15, "S15", "015");
    book->source(16, "S16", "016");
    book->source(17, "S17", "01617");
    ASSERT_TRUE(dm->execsql("update cflist set bparent=1 where fid=16"));
    ASSERT_TRUE(dm->execsql("update cflist set pfid=16,tlevel=2 where fid=17"));
    for (const qlonglong bid : {10, 11, 13}) book->category(bid, 0, 0);
    ASSERT_TRUE(dm->execsql("update breedlist set bparent=1 where fid=10"));
    ASSERT_TRUE(dm->execsql("update breedlist set pfid=10,code='01011',tlevel=2 where fid=11"));
    book->material(12, 11, "材料12");
    book->material(14, 13, "材料14");
    const auto received = [&](qlonglong mid, qlonglong cfid) {
        return [=, this] { ASSERT_TRUE(otherbook->post(otherbook->receipt({line(mid, "10", "10")}, cfid))); };
    };
    const auto savedelsewhere = [&](const QString &table, const QVector<CodedTreeWrite> &writes) {
        QString reason;
        qlonglong refused = 0;
        ASSERT_EQ(other.savecodedtree(table, writes, reason, refused), TrmtDM::TreeSave::Done) << reason.toStdString();
    };
    const Case cases[] = {
        {"a source named by a receipt posted meanwhile", "cflist", [&] { return dm->deleterefusal("cflist", 7).isEmpty(); },
         [&] { return QVector{treeremove("cflist", 7)}; }, received(2, 7), TrmtDM::TreeSave::Refused, "入库单", 7,
         "select fid from cflist where fid=7"},
        {"a category whose sub-category's material was received meanwhile", "breedlist",
         // The early word names only the material standing under it.
         [&] { return dm->deleterefusal("breedlist", 10) == SaveRules::kCategoryHoldsMaterials; },
         [&] { return QVector{treeremove("breedlist", 10)}; },
         received(12, 2), TrmtDM::TreeSave::Refused, "库存", 10, "select fid from breedlist where fid in (10,11) order by fid"},
        {"the valuation mode of a category whose material was received meanwhile", "breedlist",
         [&] { return !dm->categoryholdsstock(13); }, [&] { return QVector{treeupdate("breedlist", 13, {{"pricemodal", 1}})}; },
         received(14, 2), TrmtDM::TreeSave::Refused, "该分类的材料还有库存，不能改变计价方式！", 13,
         "select pricemodal from breedlist where fid=13"},
        {"a node renamed elsewhere, in the case of one letter", "cflist", [] { return true; },
         [&] { return QVector{treeupdate("cflist", 15, {{"remark", "备"}})}; },
         [&] { savedelsewhere("cflist", {treeupdate("cflist", 15, {{"prtname", "s15"}})}); }, TrmtDM::TreeSave::Changed,
         "此记录已在别处修改！", 15, "select prtname,remark from cflist where fid=15"},
        {"a node removed elsewhere", "cflist", [] { return true; },
         [&] { return QVector{treeupdate("cflist", 15, {{"prtname", "新"}})}; },
         [&] { savedelsewhere("cflist", {treeremove("cflist", 15)}); }, TrmtDM::TreeSave::Changed, "此记录已在别处修改！", 15,
         "select fid from cflist where fid=15"},
        // The only child goes here, the parent turning leaf, while another child is added elsewhere.
        {"a parent made a leaf while a child was added elsewhere", "cflist", [] { return true; },
         [&] { return QVector{treeupdate("cflist", 16, {{"bparent", false}}), treeremove("cflist", 17)}; },
         [&] {
             savedelsewhere("cflist", {{CodedTreeWrite::Kind::Insert, 18,
                                        {{"fid", 18}, {"pfid", 16}, {"code", "01618"}, {"tlevel", 2}, {"bparent", false},
                                         {"prtname", "S18"}, {"prtcode", ""}, {"remark", ""}, {"visibled", true}}, {}}});
         },
         TrmtDM::TreeSave::Changed, "此记录已在别处修改！", 16, "select fid,bparent from cflist where pfid=16 or fid=16 order by fid"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.early());
        const QVector<CodedTreeWrite> writes = c.writes();
        c.elsewhere();
        const Rows afterother = rows(c.kept);
        QString reason;
        qlonglong refused = 0;
        EXPECT_EQ(dm->savecodedtree(c.table, writes, reason, refused), c.outcome);
        EXPECT_TRUE(reason.contains(c.reason)) << reason.toStdString();
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(rows(c.kept), afterother);
        EXPECT_EQ(dangling(), QStringList());
        EXPECT_EQ(brokeninvariants(*dm), QStringList());
    }
}

// Without the other's work the same kinds of save go through.
TEST_P(TreeSaveRules, TheSameSavesPassWhenNothingHappenedElsewhere) {
    book->source(7, "S7", "07");
    book->category(13, 0, 0);
    book->material(14, 13, "材料14");
    book->category(20, 0, 0);
    QString reason;
    qlonglong refused = 0;
    EXPECT_EQ(dm->savecodedtree("breedlist", {treeupdate("breedlist", 13, {{"pricemodal", 1}}), treeremove("breedlist", 20)},
                                reason, refused),
              TrmtDM::TreeSave::Done)
        << reason.toStdString();
    EXPECT_EQ(row("select pricemodal from breedlist where fid=13"), QStringList{"1"});
    EXPECT_EQ(count("breedlist", "fid=20"), 0);
    EXPECT_EQ(dm->savecodedtree("cflist", {treeremove("cflist", 7), treeupdate("cflist", 2, {{"prtname", "S1'"}})}, reason, refused),
              TrmtDM::TreeSave::Done)
        << reason.toStdString();
    EXPECT_EQ(row("select prtname from cflist where fid=2"), QStringList{"S1'"});
    EXPECT_EQ(count("cflist", "fid=7"), 0);
}
