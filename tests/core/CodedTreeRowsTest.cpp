/*
 * Tests the coded-tree reads and saves on cflist in the acc_test database. getcodedchildren lists
 * a parent's children, with or without hidden rows. savecodedtree applies inserts, updates with
 * their old values, and deletes of whole subtrees even when the parent links loop. Table and
 * column names that are not plain are refused by an exception before anything is written. Row 1
 * already exists before each test.
 */
#include "CodedTreeWrite.h"
#include "DmTest.h"
#include "frmconst.h"

namespace {
class CodedTreeRowsTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        dm->ADOCon.switchDatabase("acc_test");
    }
    QList<qlonglong> ids(const DataPacket &p) {
        QList<qlonglong> out;
        for (int r = 0; r < p.rowCount(); ++r) out << p.value(r, "fid").toLongLong();
        return out;
    }
    QList<qlonglong> stored() { return ids(dm->GetLargeData("select fid from cflist order by fid", 0)); }
    // The refusal reason and the refused id are discarded; only the TreeSave result is returned.
    TrmtDM::TreeSave save(const QVector<CodedTreeWrite> &writes) {
        QString reason;
        qlonglong refused = 0;
        return dm->savecodedtree("cflist", writes, reason, refused);
    }
    void row(qlonglong fid, qlonglong pfid, bool visibled) {
        // Inserts a level-1 leaf with code 0 plus its id and a name holding a quote.
        ASSERT_EQ(save({{CodedTreeWrite::Kind::Insert, fid,
                         {{"fid", fid}, {"pfid", pfid}, {"code", "0" + QString::number(fid)}, {"tlevel", 1},
                          {"bparent", false}, {"prtname", "名'称"}, {"prtcode", ""}, {"remark", ""}, {"visibled", visibled}},
                         {}}}),
                  TrmtDM::TreeSave::Done);
    }
};
VELLUMARK_ON_ENGINES(CodedTreeRowsTest);
}

TEST_P(CodedTreeRowsTest, ChildrenAreReadByParentWithOrWithoutTheHiddenOnes) {
    row(5, 1, true);
    row(3, 1, false);
    row(7, 5, true);
    EXPECT_EQ(ids(dm->getcodedchildren("cflist", 0, false)), QList<qlonglong>{1});
    EXPECT_EQ(ids(dm->getcodedchildren("cflist", 1, false)), QList<qlonglong>({3, 5}));
    // With true, hidden rows are left out, so the hidden row 3 drops from the list.
    EXPECT_EQ(ids(dm->getcodedchildren("cflist", 1, true)), QList<qlonglong>{5});
    EXPECT_EQ(dm->getcodedchildren("cflist", 1, false).value(0, "prtname").toString(), "名'称");

    // An update carries the new values and then the values last read.
    ASSERT_EQ(save({{CodedTreeWrite::Kind::Update, 3, {{"prtname", "新"}, {"visibled", true}},
                     {{"prtname", "名'称"}, {"visibled", false}}}}),
              TrmtDM::TreeSave::Done);
    EXPECT_EQ(ids(dm->getcodedchildren("cflist", 1, true)), QList<qlonglong>({3, 5}));
}

TEST_P(CodedTreeRowsTest, ASubtreeGoesWholeEvenWhenItsParentLinksLoop) {
    row(5, 1, true);
    row(51, 1, true);
    row(6, 5, true);
    row(8, 6, true);
    // A damaged table: 5 names its own grandchild as its parent.
    ASSERT_TRUE(dm->execsql("update cflist set pfid=8 where fid=5"));
    ASSERT_EQ(save({{CodedTreeWrite::Kind::Delete, 6, {}, {}}}), TrmtDM::TreeSave::Done);
    EXPECT_EQ(stored(), QList<qlonglong>({1, 51}));
}

TEST_P(CodedTreeRowsTest, NamesThatAreNotPlainAreRefused) {
    EXPECT_THROW(dm->getcodedchildren("cflist;drop table cflist", 0, false), std::exception);
    EXPECT_THROW(save({{CodedTreeWrite::Kind::Update, 1, {{"prtname=1,remark", "x"}}, {}}}), std::exception);
    EXPECT_THROW(save({{CodedTreeWrite::Kind::Delete, 1, {}, {{"prtname is null or 1", 1}}}}), std::exception);
    QString reason;
    qlonglong refused = 0;
    EXPECT_THROW(static_cast<void>(dm->savecodedtree("cflist t,cflist", {}, reason, refused)), std::exception);
    // None of the refused calls changed the table.
    EXPECT_EQ(stored(), QList<qlonglong>{1});
}
