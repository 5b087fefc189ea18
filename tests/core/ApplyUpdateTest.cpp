#include "ClientDataSet.h"
#include "DmTest.h"

class ApplyUpdateTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        EXPECT_TRUE(dm->execsql("CREATE TABLE head (fid integer primary key, code varchar(20), remark varchar(50))"));
        EXPECT_TRUE(dm->execsql("CREATE TABLE line (fid integer primary key, billid integer, qty numeric(18,4) not null)"));
        EXPECT_TRUE(dm->execsql("INSERT INTO head VALUES (1, 'R001', 'first')"));
        EXPECT_TRUE(dm->execsql("INSERT INTO line VALUES (10, 1, 5)"));
        EXPECT_TRUE(dm->execsql("INSERT INTO line VALUES (11, 1, 6)"));
    }
    void load(ClientDataSet &ds, const QString &sql) { ds.setData(dm->GetLargeData(sql, 0)); }
    // QList::value returns a default QVariant rather than failing, so a select that finds no row
    // gives an invalid value.
    QVariant value(const QString &sql) { return dm->GetLargeData(sql, 1).rows.value(0).values.value(0); }
};
VELLUMARK_ON_ENGINES(ApplyUpdateTest);

TEST_P(ApplyUpdateTest, WritesInsertsUpdatesAndDeletesByKey) {
    ClientDataSet ds;
    load(ds, "select * from line order by fid");
    ds.First();
    ds.Edit();
    ds.FieldByName("qty").setValue("7.25");
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName("fid").setValue(12);
    ds.FieldByName("billid").setValue(1);
    ds.FieldByName("qty").setValue(1);
    ds.Post();
    // The delta holds three changes, each found by fid: the edit of row 10, the delete of row 11
    // and the insert of row 12.
    ASSERT_TRUE(dm->ApplyUpdateDelta(ds.Delta(), "line", "fid"));
    ds.MergeChangeLog();
    EXPECT_EQ(value("select qty from line where fid=10").value<Decimal>(), *Decimal::parse("7.25"));
    EXPECT_EQ(dm->existsrow("line", "fid", 11), 0);
    EXPECT_EQ(dm->existsrow("line", "fid", 12), 1);
}

TEST_P(ApplyUpdateTest, AChangeToNullIsWritten) {
    ClientDataSet ds;
    load(ds, "select * from head");
    ds.Edit();
    // Clear makes remark null, and the null must be written as a change, not skipped as an empty
    // value.
    ds.FieldByName("remark").Clear();
    ds.Post();
    ASSERT_TRUE(dm->ApplyUpdateDelta(ds.Delta(), "head", "fid"));
    EXPECT_TRUE(isNullValue(value("select remark from head where fid=1")));
}

TEST_P(ApplyUpdateTest, DeltasThatWriteNothingGiveFalse) {
    // An empty packet has no rows to write.
    EXPECT_FALSE(dm->ApplyUpdateDelta(DataPacket(), "head", "fid"));

    ClientDataSet view;  // a column the table lacks
    load(view, "select fid, code, 'x' as extra from head");
    view.Edit();
    view.FieldByName("extra").setValue("y");
    view.Post();
    // Only extra changed, and head has no such column, so no statement is written.
    EXPECT_FALSE(dm->ApplyUpdateDelta(view.Delta(), "head", "fid"));

    ClientDataSet empty;  // an inserted row with every column null
    load(empty, "select * from head");
    empty.Append();
    empty.Post();
    EXPECT_FALSE(dm->ApplyUpdateDelta(empty.Delta(), "head", "fid"));
    // The count stays at 1, so the all-null insert added no row.
    EXPECT_EQ(dm->getrecordcount("select * from head"), 1);
}

TEST_P(ApplyUpdateTest, KeyWithAQuote) {
    EXPECT_TRUE(dm->execsql("CREATE TABLE k (code varchar(10) primary key, name varchar(10))"));
    // The doubled quote stores the key O'N, so the key in the update must be quoted for the row to
    // be found.
    EXPECT_TRUE(dm->execsql("INSERT INTO k VALUES ('O''N', 'a')"));
    ClientDataSet ds;
    load(ds, "select * from k");
    ds.Edit();
    ds.FieldByName("name").setValue("b");
    ds.Post();
    ASSERT_TRUE(dm->ApplyUpdateDelta(ds.Delta(), "k", "code"));
    EXPECT_EQ(value("select name from k").toString(), "b");
}

TEST_P(ApplyUpdateTest, MasterAndDetailAreAllOrNothing) {
    ClientDataSet head, lines;
    load(head, "select * from head");
    load(lines, "select * from line order by fid");
    head.Edit();
    head.FieldByName("remark").setValue("changed");
    head.Post();
    lines.First();
    lines.Edit();
    lines.FieldByName("qty").setValue(9);
    lines.Post();
    lines.Next();
    lines.Edit();
    lines.FieldByName("qty").Clear();  // qty is not null: this statement fails
    lines.Post();
    EXPECT_FALSE(dm->ApplyUpdateMD(head.Delta(), "head", "fid", lines.Delta(), "line", "fid"));
    EXPECT_EQ(value("select remark from head").toString(), "first");
    EXPECT_EQ(value("select qty from line where fid=10").value<Decimal>(), Decimal(5));
    EXPECT_FALSE(dm->IntransAction());

    // CancelUpdates drops both line changes, while the head delta is still pending and is sent
    // again.
    lines.CancelUpdates();
    lines.First();
    lines.Edit();
    lines.FieldByName("qty").setValue(9);
    lines.Post();
    EXPECT_TRUE(dm->ApplyUpdateMD(head.Delta(), "head", "fid", lines.Delta(), "line", "fid"));
    EXPECT_EQ(value("select remark from head").toString(), "changed");
    EXPECT_EQ(value("select qty from line where fid=10").value<Decimal>(), Decimal(9));
    // Without detail rows nothing is written.
    EXPECT_FALSE(dm->ApplyUpdateMD(head.Delta(), "head", "fid", DataPacket(), "line", "fid"));
}
