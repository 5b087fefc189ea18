#include "PostingFixture.h"
#include "References.h"
#include "SaveRules.h"
#include "StockInvariants.h"

#include "frmconst.h"

#include <functional>

// Two workstations on one account set: this one reads a list or a tree,
// the other then posts stock or changes master data, and this one saves
// what it read. The save's rules are decided in its transaction, so the
// kind and valuation of a material stay with its stock, and no row is left
// naming a row that is gone.
class KindsAndReferences : public TwoWorkstations {
protected:

    // A material moved to another category in the list.
    static std::function<void(ClientDataSet &)> moving(qlonglong mid, qlonglong bid) {
        return [=](ClientDataSet &rows) {
            ASSERT_TRUE(rows.Locate("fid", mid));
            rows.Edit();
            rows.FieldByName("bid").setValue(bid);
            rows.Post();
        };
    }
    // A row added to a list.
    static std::function<void(ClientDataSet &)> adding(const QList<QPair<QString, QVariant>> &values) {
        return [=](ClientDataSet &rows) {
            rows.Append();
            for (const auto &[field, value] : values) rows.FieldByName(field).setValue(value);
            rows.Post();
        };
    }
    // The refusal of this workstation's tree save, "" when saved.
    QString savetree(const QString &table, const QVector<CodedTreeWrite> &writes) {
        QString reason;
        qlonglong refused = 0;
        return dm->savecodedtree(table, writes, reason, refused) == TrmtDM::TreeSave::Done ? QString() : reason;
    }
    void received(qlonglong mid, const char *qty) {
        ASSERT_TRUE(otherbook->post(otherbook->receipt({line(mid, qty, "10")}, 2)));
    }
};
VELLUMARK_ON_ENGINES(KindsAndReferences);

TEST_P(KindsAndReferences, ASaveFromWhatThisWorkstationReadIsRefusedByWhatTheOtherDidSince) {
    // Categories: 2 first-in-first-out consumable, 5 first-in-first-out
    // turnover (standard); 9 and 10 with nothing under them; 4 planned cost
    // with material 61.
    book->category(9, 0, 0);
    book->category(10, 2, 0);
    book->material(61, 4, "材料61");
    const auto mpplistrow = [](qlonglong mid) {
        return QList<QPair<QString, QVariant>>{{"mid", mid}, {"pprice", QVariant::fromValue(dec("5"))}};
    };
    const QString namedgone = referenceMissingText({"mpplist", "mid", "mtrlist"});
    struct Case {
        const char *what;
        // This workstation reads; the save it will make of what it read.
        std::function<std::function<QString()>()> read;
        std::function<void()> elsewhere;
        QString refusal;
        QString kept;  // a condition on the set as the other left it: one row
    };
    const Case cases[] = {
        {"a consumable material moved to a turnover category while received",
         [&] {
             const DataPacket delta = edited(*dm, "mtrlist", moving(2, 5));
             return [=, this] { return save(*dm, "mtrlist", delta); };
         },
         [&] { received(2, "6"); }, SaveRules::kMovedKindInStock,
         "select fid from mtrlist where fid=2 and bid=2"},
        {"a turnover material that a department holds moved to a consumable category",
         [&] {
             const DataPacket delta = edited(*dm, "mtrlist", moving(5, 2));
             return [=, this] { return save(*dm, "mtrlist", delta); };
         },
         [&] {
             const BillRef r = otherbook->receipt({line(5, "4", "10")}, 2);
             ASSERT_TRUE(otherbook->post(r));
             const qlonglong lot = lotof("iid", otherbook->lineids(r)[0]);
             ASSERT_TRUE(otherbook->post(otherbook->issue({line(5, "4", "10", lot)}, 1, 2)));
             ASSERT_EQ(row("select qty from msrglist where mid=5"), QStringList{"0"});
         },
         SaveRules::kMovedKindInStock, "select fid from mtrlist where fid=5 and bid=5"},
        {"the kind of a category changed in the tree while its material was received",
         [&] {
             const QVector<CodedTreeWrite> writes{treeupdate("breedlist", 3, {{"breedtype", 1}})};
             return [=, this] { return savetree("breedlist", writes); };
         },
         [&] { received(3, "2"); }, SaveRules::kKindInStock, "select fid from breedlist where fid=3 and breedtype=0"},
        {"a material added in a list under a category deleted meanwhile",
         [&] {
             const DataPacket delta = edited(*dm, "mtrlist",
                                             adding({{"fid", 50}, {"bid", 9}, {"code", "09"}, {"mname", "材料50"}}));
             return [=, this] { return save(*dm, "mtrlist", delta); };
         },
         [&] { ASSERT_EQ(save(other, "breedlist", edited(other, "breedlist", removing("fid", 9))), ""); },
         referenceMissingText({"mtrlist", "bid", "breedlist"}), "select 1 where not exists (select 1 from mtrlist where fid=50)"},
        {"a category deleted in the tree while a material and its planned price were added under it",
         [&] {
             EXPECT_EQ(dm->deleterefusal("breedlist", 10), "");
             const QVector<CodedTreeWrite> writes{treeremove("breedlist", 10)};
             return [=, this] { return savetree("breedlist", writes); };
         },
         [&] {
             ASSERT_EQ(save(other, "mtrlist",
                            edited(other, "mtrlist", adding({{"fid", 60}, {"bid", 10}, {"code", "010"}, {"mname", "材料60"}}))),
                       "");
             ASSERT_EQ(save(other, "mpplist", edited(other, "mpplist", adding(mpplistrow(60)))), "");
         },
         "该材料分类或其下级分类的材料已被计划价格引用，不能删除；可以改为不在票据中显示。",
         "select a.fid from mtrlist a, mpplist p where a.fid=60 and a.bid=10 and p.mid=a.fid"},
        {"a planned price saved for a material deleted meanwhile",
         [&] {
             const DataPacket delta = edited(*dm, "mpplist", adding(mpplistrow(61)));
             return [=, this] { return save(*dm, "mpplist", delta); };
         },
         [&] { ASSERT_EQ(save(other, "mtrlist", edited(other, "mtrlist", removing("fid", 61))), ""); }, namedgone,
         "select 1 where not exists (select 1 from mpplist where mid=61)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::function<QString()> saving = c.read();
        c.elsewhere();
        EXPECT_EQ(saving(), c.refusal);
        EXPECT_EQ(rows(c.kept).size(), 1);
    }
    EXPECT_EQ(danglingrefs(), QStringList());
    EXPECT_EQ(brokeninvariants(*dm), QStringList());
}

// Without the other's work the same saves go through, and a material
// without stock moves between kinds.
TEST_P(KindsAndReferences, TheSameSavesPassWhenNothingHappenedElsewhere) {
    book->category(9, 0, 0);
    EXPECT_EQ(save(*dm, "mtrlist", edited(*dm, "mtrlist", moving(2, 5))), "");
    EXPECT_EQ(savetree("breedlist", {treeupdate("breedlist", 3, {{"breedtype", 1}})}), "");
    EXPECT_EQ(save(*dm, "mtrlist",
                   edited(*dm, "mtrlist", adding({{"fid", 50}, {"bid", 9}, {"code", "09"}, {"mname", "材料50"}}))),
              "");
    EXPECT_EQ(save(*dm, "mpplist",
                   edited(*dm, "mpplist", adding({{"mid", 50}, {"pprice", QVariant::fromValue(dec("5"))}}))),
              "");
    EXPECT_EQ(count("mtrlist", "fid=50 and bid=9"), 1);
    EXPECT_EQ(count("breedlist", "fid=3 and breedtype=1"), 1);
    EXPECT_EQ(danglingrefs(), QStringList());
}

// A receipt and the issue of all of it, both posted in the open period, leave
// no stock, but cancelling either would bring it back under the valuation
// mode and kind it was posted in: every way of changing them is refused until
// no such posting is left, and the cancels then bring back what was posted.
TEST_P(KindsAndReferences, NoModeOrKindChangesUnderPostingsOfThePeriodThatACancelWouldBringBack) {
    const auto categoryset = [](const char *column, int value) {
        return [=](ClientDataSet &rows) {
            ASSERT_TRUE(rows.Locate("fid", 2));
            rows.Edit();
            rows.FieldByName(column).setValue(value);
            rows.Post();
        };
    };
    struct Case {
        const char *what;
        std::function<std::function<QString()>()> read;
        QString refusal;
    };
    const Case cases[] = {
        {"the valuation mode in the tree",
         [&] {
             const QVector<CodedTreeWrite> writes{treeupdate("breedlist", 2, {{"pricemodal", 1}})};
             return [=, this] { return savetree("breedlist", writes); };
         },
         SaveRules::kValuationPosted},
        {"the kind in the tree",
         [&] {
             const QVector<CodedTreeWrite> writes{treeupdate("breedlist", 2, {{"breedtype", 1}})};
             return [=, this] { return savetree("breedlist", writes); };
         },
         SaveRules::kKindPosted},
        {"the valuation mode in the category list",
         [&] {
             const DataPacket delta = edited(*dm, "breedlist", categoryset("pricemodal", 1));
             return [=, this] { return save(*dm, "breedlist", delta); };
         },
         SaveRules::kValuationPosted},
        {"the material moved to a moving-average category",
         [&] {
             const DataPacket delta = edited(*dm, "mtrlist", moving(2, 3));
             return [=, this] { return save(*dm, "mtrlist", delta); };
         },
         SaveRules::kMovedPosted},
        {"the material moved to a turnover category",
         [&] {
             const DataPacket delta = edited(*dm, "mtrlist", moving(2, 5));
             return [=, this] { return save(*dm, "mtrlist", delta); };
         },
         SaveRules::kMovedPosted},
    };
    QVector<std::function<QString()>> saves;
    for (const Case &c : cases) saves << c.read();
    const BillRef receipt = otherbook->receipt({line(2, "10", "5")}, 2);
    ASSERT_TRUE(otherbook->post(receipt));
    const qlonglong lot = lotof("iid", otherbook->lineids(receipt)[0]);
    const BillRef issue = otherbook->issue({line(2, "10", "5", lot)}, 1, 2);
    ASSERT_TRUE(otherbook->post(issue));
    ASSERT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"0", "0"}));
    for (int i = 0; i < saves.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(saves[i](), cases[i].refusal);
    }
    EXPECT_EQ(count("breedlist", "fid=2 and pricemodal=0 and breedtype=0"), 1);
    EXPECT_EQ(count("mtrlist", "fid=2 and bid=2"), 1);

    // The cancel brings the stock back into its lot, as it was posted.
    ASSERT_TRUE(otherbook->cancel(issue));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"10", "50"}));
    EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)), (QStringList{"10", "50"}));
    EXPECT_EQ(brokeninvariants(*dm), QStringList());
    ASSERT_TRUE(otherbook->cancel(receipt));
    // Nothing left that a cancel could bring back: the mode changes.
    EXPECT_EQ(savetree("breedlist", {treeupdate("breedlist", 2, {{"pricemodal", 1}})}), "");
    EXPECT_EQ(danglingrefs(), QStringList());
    EXPECT_EQ(brokeninvariants(*dm), QStringList());
}
