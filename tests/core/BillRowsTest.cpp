#include "PostingFixture.h"
#include "frmconst.h"

#include "ClientDataSet.h"

namespace {
class BillRowsTest : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        ASSERT_TRUE(dm->rebuildbilltypelist({"g"}));
        slot = dm->reservebillcode("img");
        ASSERT_EQ(slot, 1);
        bill = book->receipt({line(2, "1", "5")}, 2);
        ASSERT_TRUE(dm->execsql("update ibmaster set bcode='img',bcodeid=1 where fid=" + n(bill.fid)));
    }
    // The header of the bill with its remark changed, as a change log.
    DataPacket remarkchange(const QString &remark) {
        ClientDataSet head;
        head.setData(dm->getbillrows("vibmaster", "fid", "fid", bill.fid));
        head.Edit();
        head.FieldByName("remark").setValue(remark);
        head.Post();
        return head.Delta();
    }
    qlonglong slot = 0;
    BillRef bill;
};
VELLUMARK_ON_ENGINES(BillRowsTest);
}

TEST_P(BillRowsTest, ReadsABillAndItsLinesByIdAndTheEmptyShapeOfANewOne) {
    EXPECT_EQ(dm->getbillrows("vibmaster", "fid", "fid", bill.fid).rowCount(), 1);
    const DataPacket lines = dm->getbillrows("vibdetail", "fid", "iid", bill.fid);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.value(0, "mname").toString(), "材料2");
    const DataPacket empty = dm->getemptybill("vebmaster", "fid");
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_GE(empty.fieldIndex("dptname"), 0);
    EXPECT_TRUE(dm->getbillrows("vibmaster;", "fid", "fid", 1).isNull());
    EXPECT_EQ(dm->getbillstate("ibmaster", bill.fid), TrmtDM::BillRow::Unposted);
    EXPECT_EQ(dm->getbillstate("ibmaster", 999), TrmtDM::BillRow::Missing);
}

TEST_P(BillRowsTest, SavesOnlyAnUnpostedBillAndMovesItsSlotInTheSameStep) {
    const qlonglong other = dm->reservebillcode("img");
    EXPECT_EQ(dm->savebill("ibmaster", remarkchange("a"), "ibdetail", DataPacket(), bill.fid, other, "img"),
              TrmtDM::BillWrite::Done);
    EXPECT_EQ(row("select remark from ibmaster").join(""), "a");
    EXPECT_EQ(row("select img from billtypelist where fid=1").join(""), "0");  // the old slot went back
    ASSERT_TRUE(dm->execsql("update ibmaster set bcodeid=" + n(other)));

    ASSERT_TRUE(book->post(bill));
    EXPECT_EQ(dm->savebill("ibmaster", remarkchange("b"), "ibdetail", DataPacket(), bill.fid, other, "img"),
              TrmtDM::BillWrite::Posted);
    EXPECT_EQ(row("select remark from ibmaster").join(""), "a");
    EXPECT_EQ(dm->deletebill("ibmaster", "ibdetail", "iid", bill.fid), TrmtDM::BillWrite::Posted);
    EXPECT_EQ(count("ibdetail"), 1);
    EXPECT_EQ(dm->savebill("ibmaster", DataPacket(), "ibdetail", DataPacket(), bill.fid, other, "img"),
              TrmtDM::BillWrite::Done);  // nothing to write

    ASSERT_TRUE(book->cancel(bill));
    const DataPacket change = remarkchange("c");
    ASSERT_TRUE(dm->execsql("delete from ibmaster"));
    EXPECT_EQ(dm->savebill("ibmaster", change, "ibdetail", DataPacket(), bill.fid, other, "img"),
              TrmtDM::BillWrite::Missing);
    EXPECT_EQ(dm->deletebill("ibmaster", "ibdetail", "iid", bill.fid), TrmtDM::BillWrite::Missing);
}

TEST_P(BillRowsTest, DeletesLinesHeaderAndSlotTogether) {
    EXPECT_EQ(dm->deletebill("ibmaster", "ibdetail", "iid", bill.fid), TrmtDM::BillWrite::Done);
    EXPECT_EQ(count("ibmaster") + count("ibdetail"), 0);
    EXPECT_EQ(count("billtypelist", "img=1"), 0);

    // A bill of an earlier period holds no slot of the pool made since.
    const BillRef old = book->receipt({line(2, "1", "5")}, 2, 0, 7);
    ASSERT_EQ(dm->reservebillcode("img"), 1);
    ASSERT_TRUE(dm->execsql("update ibmaster set bcode='img',bcodeid=1 where fid=" + n(old.fid)));
    EXPECT_EQ(dm->deletebill("ibmaster", "ibdetail", "iid", old.fid), TrmtDM::BillWrite::Done);
    EXPECT_EQ(count("billtypelist", "img=1"), 1);
}
