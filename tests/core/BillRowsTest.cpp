/*
 * Tests reading, saving and deleting bills through TrmtDM, against a fixture that stores one
 * unposted receipt with one line and ties it to slot 1 of the "img" pool column. Each write is
 * built from what a window would hold: remarkchange turns the stored header into a change log,
 * read takes header and lines, and deleteas passes that read to deletebill. Every test checks the
 * BillWrite outcome and then the tables, including the billtypelist flag, where 1 means the slot
 * is taken.
 */
#include "CommitRefusal.h"
#include "PostingFixture.h"
#include "frmconst.h"

#include "ClientDataSet.h"

#include <functional>

namespace {
class BillRowsTest : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        ASSERT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('钢材','g',1,1)"));
        ASSERT_TRUE(dm->rebuildbilltypelist({"g"}));
        // The pool is fresh, so the first draw must be slot 1; the test asserts this so later
        // checks on "fid=1" look at this bill's slot.
        slot = dm->reservebillcode("img").slot;
        ASSERT_EQ(slot, 1);
        bill = book->receipt({line(2, "1", "5")}, 2);
        // The receipt is stored without pool fields, so the header is pointed at slot 1 here;
        // saves and deletes then have a slot to move or give back.
        ASSERT_TRUE(dm->execsql("update ibmaster set bcode='img',bcodeid=1 where fid=" + n(bill.fid)));
    }
    // The header of the bill with its remark changed, and its slot when given
    // (a window names the number it holds in the header), as a change log.
    DataPacket remarkchange(const QString &remark, qlonglong renumbered = 0) {
        ClientDataSet head;
        head.setData(dm->getbillrows("vibmaster", "fid", "fid", bill.fid));
        head.Edit();
        head.FieldByName("remark").setValue(remark);
        // With renumbered left at 0 the header keeps the bcodeid it was read with, which is slot
        // 1.
        if (renumbered) head.FieldByName("bcodeid").setValue(renumbered);
        head.Post();
        return head.Delta();
    }
    // A bill as a window reads it, and its delete from that read.
    struct Read {
        DataPacket head, lines;
    };
    // A window on either workstation reads both rows; the one-argument overload below reads
    // through dm.
    Read read(TrmtDM &from, qlonglong fid) {
        return {from.getbillrows("vibmaster", "fid", "fid", fid), from.getbillrows("vibdetail", "fid", "iid", fid)};
    }
    Read read(qlonglong fid) { return read(*dm, fid); }
    TrmtDM::BillWrite deleteas(TrmtDM &by, qlonglong fid, const Read &r) {
        return by.deletebill("ibmaster", "ibdetail", "iid", fid, r.head, r.lines);
    }
    TrmtDM::BillWrite deleteas(qlonglong fid, const Read &r) { return deleteas(*dm, fid, r); }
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
    // The next free slot, 2, drawn as a window would draw it before renumbering the bill.
    const qlonglong other = dm->reservebillcode("img").slot;
    // A window that holds another number than the stored one read the bill before it was renumbered.
    EXPECT_EQ(dm->savebill("ibmaster", remarkchange("a"), "ibdetail", DataPacket(), bill.fid, other, "img"),
              TrmtDM::BillWrite::Changed);
    // The refused save left the stored bill's slot 1 taken.
    EXPECT_EQ(row("select img from billtypelist where fid=1").join(""), "1");
    EXPECT_EQ(dm->savebill("ibmaster", remarkchange("a", other), "ibdetail", DataPacket(), bill.fid, other, "img"),
              TrmtDM::BillWrite::Done);
    EXPECT_EQ(row("select remark,bcodeid from ibmaster").join(" "), "a " + n(other));
    EXPECT_EQ(row("select img from billtypelist where fid=1").join(""), "0");  // the old slot went back

    ASSERT_TRUE(book->post(bill));
    // Once posted, a save or delete returns Posted and changes nothing: the remark stays "a" and
    // the line stays.
    EXPECT_EQ(dm->savebill("ibmaster", remarkchange("b"), "ibdetail", DataPacket(), bill.fid, other, "img"),
              TrmtDM::BillWrite::Posted);
    EXPECT_EQ(row("select remark from ibmaster").join(""), "a");
    EXPECT_EQ(deleteas(bill.fid, read(bill.fid)), TrmtDM::BillWrite::Posted);
    EXPECT_EQ(count("ibdetail"), 1);
    // An empty change log writes nothing, so it is Done even on a posted bill.
    EXPECT_EQ(dm->savebill("ibmaster", DataPacket(), "ibdetail", DataPacket(), bill.fid, other, "img"),
              TrmtDM::BillWrite::Done);  // nothing to write

    ASSERT_TRUE(book->cancel(bill));
    // The change and the read are taken while the bill still exists, so both writes below reach
    // rows that are gone and return Missing.
    const DataPacket change = remarkchange("c");
    const Read before = read(bill.fid);
    ASSERT_TRUE(dm->execsql("delete from ibdetail"));
    ASSERT_TRUE(dm->execsql("delete from ibmaster"));
    EXPECT_EQ(dm->savebill("ibmaster", change, "ibdetail", DataPacket(), bill.fid, other, "img"),
              TrmtDM::BillWrite::Missing);
    EXPECT_EQ(deleteas(bill.fid, before), TrmtDM::BillWrite::Missing);
}

TEST_P(BillRowsTest, DeletesLinesHeaderAndSlotTogether) {
    EXPECT_EQ(deleteas(bill.fid, read(bill.fid)), TrmtDM::BillWrite::Done);
    EXPECT_EQ(count("ibmaster") + count("ibdetail"), 0);
    EXPECT_EQ(count("billtypelist", "img=1"), 0);

    // A bill of an earlier period holds no slot of the pool made since.
    const BillRef old = book->receipt({line(2, "1", "5")}, 2, 0, 7);
    // Slot 1 was given back by the delete above, so the pool hands it out again.
    ASSERT_EQ(dm->reservebillcode("img").slot, 1);
    ASSERT_TRUE(dm->execsql("update ibmaster set bcode='img',bcodeid=1 where fid=" + n(old.fid)));
    EXPECT_EQ(deleteas(old.fid, read(old.fid)), TrmtDM::BillWrite::Done);
    // Deleting the earlier period's bill leaves slot 1 of this pool taken.
    EXPECT_EQ(count("billtypelist", "img=1"), 1);
}

// A write whose commit the engine refuses (a deferred check that fails only
// at the commit) is not done, whatever its statements did, and stores nothing:
// the bill stays as it was and its slot stays taken.
TEST_P(BillRowsTest, AWriteWhoseCommitFailsIsNotDoneAndStoresNothing) {
    // Set before the baseline rows are read, so each case below is compared with the bill as the
    // fixture stored it.
    refusecommits(dm->ADOCon, "ibmaster");
    const Rows stored = rows("select fid,remark,bcode,bcodeid from ibmaster");
    const Rows lines = rows("select fid,qty from ibdetail");
    ClientDataSet line;
    line.setData(dm->getbillrows("vibdetail", "fid", "iid", bill.fid));
    line.Edit();
    // A changed quantity gives the cases that write lines a non-empty lines change log.
    line.FieldByName("qty").setValue(QVariant::fromValue(dec("7")));
    line.Post();
    const struct {
        const char *what;
        std::function<bool()> write;
    } cases[] = {
        {"a bill saved", [&] {
             return dm->savebill("ibmaster", remarkchange("boom"), "ibdetail", line.Delta(), bill.fid, slot, "img")
                 == TrmtDM::BillWrite::Done;
         }},
        {"a bill deleted", [&] { return deleteas(bill.fid, read(bill.fid)) == TrmtDM::BillWrite::Done; }},
        {"a change log", [&] { return dm->ApplyUpdateDelta(remarkchange("boom"), "ibmaster", "fid"); }},
        {"header and lines", [&] {
             return dm->ApplyUpdateMD(remarkchange("boom"), "ibmaster", "fid", line.Delta(), "ibdetail", "fid");
         }},
        {"a statement", [&] { return dm->execsql("update ibmaster set remark='boom'"); }},
    };
    // Each case must fail and leave no open transaction, an error message set, header, lines and
    // slot 1 exactly as before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages->shown.clear();
        EXPECT_FALSE(c.write());
        EXPECT_FALSE(dm->IntransAction());
        EXPECT_FALSE(dm->lastError().isEmpty());
        EXPECT_EQ(rows("select fid,remark,bcode,bcodeid from ibmaster"), stored);
        EXPECT_EQ(rows("select fid,qty from ibdetail"), lines);
        EXPECT_EQ(refusedrows(dm->ADOCon), 0);
        EXPECT_EQ(count("billtypelist", "img=1"), 1);
    }
    // The connection goes on working after the refusals.
    EXPECT_EQ(dm->savebill("ibmaster", remarkchange("fine"), "ibdetail", line.Delta(), bill.fid, slot, "img"),
              TrmtDM::BillWrite::Done);
    EXPECT_EQ(row("select remark from ibmaster"), QStringList{"fine"});
    EXPECT_EQ(row("select qty from ibdetail"), QStringList{"7"});
}
