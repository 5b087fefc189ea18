/*
 * Drives the stock issue window, IssueBill, through whole bills against the database BillFixture
 * seeds. Most tests put detail lines on the lot received in SetUp and check the prices the field
 * rules derive. They also check what a save writes to ebmaster and ebdetail, and how posting,
 * unposting, returns and deletion move the stock rows in msrglist and mrplist. exbilltype and
 * returndptid are globals shared with the window, so a test that changes exbilltype sets it back
 * to 1 before it ends.
 */
#include "BillFixture.h"
#include "IssueBill.h"
#include "frmconst.h"

namespace {
class IssueBillTest : public BillFixture {
protected:
    void SetUp() override {
        BillFixture::SetUp();
        // Stock of material 2: one lot of 10 at 33.34.
        receipt = book->receipt({line(2, "10", "3.334")}, 2);
        // Posting must succeed before the receipt has a lot to read back.
        ASSERT_TRUE(book->post(receipt));
        // The lot is found through the receipt's first line id; a zero result stops SetUp, since
        // every test prices from this lot.
        lot = lotof("iid", book->lineids(receipt).value(0));
        ASSERT_NE(lot, 0);
    }
    // Joins the material's stock quantity and cost, e.g. "1 3.37" once 9 of the 10 are issued.
    QString stock(qlonglong mid) { return row("select qty,cost from msrglist where mid=" + n(mid)).join(" "); }
    QString field(IssueBill &bill, const char *name) { return bill.CDSdetail.FieldByName(name).AsDecimal().toString(); }
    // A line as the issue chooser makes it from the lot.
    void lotline(IssueBill &bill) {
        // The temp fields hold the lot as it stood when the line was made. Issuing the whole lot
        // takes tempdprice 33.34 rather than 10 × 3.33 = 33.30.
        addline(bill, 2, {{"rpid", lot}, {"tempqty", d("10")}, {"tempdprice", d("33.34")}, {"tempamount", d("0")},
                          {"sprice", d("3.33")}, {"qty", d("10")}});
    }
    // Posting the edit is what runs the qty rule, which may refuse the value.
    void setqty(IssueBill &bill, const char *qty) {
        bill.CDSdetail.Edit();
        bill.CDSdetail.FieldByName("qty").setValue(d(qty));
        bill.CDSdetail.Post();
    }
    BillRef receipt;
    qlonglong lot = 0;
};
VELLUMARK_ON_ENGINES(IssueBillTest);
}

TEST_P(IssueBillTest, NewBillWithinTheLotSavedPostedCancelledAndDeleted) {
    IssueBill bill(*dm);
    bill.FormShow();
    // FormShow fills the department and project choosers; the fixture seeds two of each.
    EXPECT_EQ(bill.cdsdpt.RecordCount(), 2);
    EXPECT_EQ(bill.cdsPJt.RecordCount(), 2);
    bill.newbill();
    const qlonglong id = bill.BillID;
    EXPECT_EQ(bill.modifyform(), "Tfrmexdetail");
    lotline(bill);
    EXPECT_EQ(field(bill, "dprice"), "33.34");
    // Draining the messages shown so far lets the next said() hold only the refusal.
    said();
    // 12 is past the snapshot's 10, so the rule refuses it and the line keeps its qty and amount.
    setqty(bill, "12");
    EXPECT_EQ(said(), QStringList{"出库量(12)>制单时的库存量(10)！"});
    EXPECT_EQ(field(bill, "qty") + " " + field(bill, "dprice"), "10 33.34");
    setqty(bill, "9");
    // Below the whole lot the amount is recomputed: 9 × 3.33 = 29.97.
    EXPECT_EQ(field(bill, "dprice"), "29.97");

    // The bill code, department and project are all still empty.
    EXPECT_FALSE(bill.acSaveExecute());
    EXPECT_EQ(said(), QStringList{"单位、项目及编号不能为空,做到了吗？"});
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    // A second bill on this code gets 钢材 3-2, as the return test shows.
    EXPECT_EQ(bill.cdsmaster.FieldByName("billnum").AsString(), "钢材 3-1");
    bill.cdsmaster.FieldByName("dptid").setValue(1);
    bill.cdsmaster.FieldByName("pjtid").setValue(2);
    ASSERT_TRUE(bill.acSaveExecute());
    EXPECT_EQ(row("select billnum,bcode,dptid,pjtid,brecorded from ebmaster where fid=" + n(id)),
              QStringList({"钢材 3-1", "exgancai", "1", "2", "0"}));
    EXPECT_EQ(row("select eid,rpid,qty,sprice,dprice,tempqty from ebdetail").join(" "),
              n(id) + " " + n(lot) + " 9 3.33 29.97 10");

    // Posting subtracts the line from both the material and the lot: 10 − 9 = 1 left, and 33.34 −
    // 29.97 = 3.37 of cost left.
    ASSERT_TRUE(bill.acAuditingExecute());
    EXPECT_EQ(bill.FbtnState, BillState::Posted);
    EXPECT_EQ(stock(2), "1 3.37");
    EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)).join(" "), "1 3.37");
    EXPECT_EQ(row("select comment,dptprj,eqty,esprice,edprice,srgqty,srgcost from imexsrglist where eid>0").join(" "),
              "出库 D1(P1) 9 3.33 29.97 1 3.37");

    // On a posted bill the same action unposts it and gives the 9 and 29.97 back.
    ASSERT_TRUE(bill.acAuditingExecute());
    EXPECT_EQ(bill.FbtnState, BillState::Unposted);
    EXPECT_EQ(stock(2), "10 33.34");
    EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)).join(" "), "10 33.34");

    ASSERT_TRUE(bill.acEditExecute());
    // Blocking the lot here shows that deleting an unposted bill leaves the lot's block alone.
    ASSERT_TRUE(dm->execsql("update mrplist set block=1 where fid=" + n(lot)));
    // Queues the Yes reply to the delete confirmation.
    messages->answers << MbYes;
    ASSERT_TRUE(bill.acDeleteExecute());
    EXPECT_EQ(bill.FbtnState, BillState::Deleted);
    EXPECT_EQ(count("ebmaster") + count("ebdetail"), 0);
    EXPECT_EQ(row("select block from mrplist where fid=" + n(lot)).join(""), "1");  // no lot touched
    EXPECT_EQ(pool("exgancai"), "000");
    EXPECT_EQ(pool("imgancai"), "000");
}

TEST_P(IssueBillTest, PurchaseCurrencyAmountsOfStyle2) {
    // Style 2 makes the line carry rsprice and rdprice beside sprice and dprice.
    exbilltype = 2;
    IssueBill bill(*dm);
    bill.newbill();
    addline(bill, 2, {{"rpid", lot}, {"tempqty", d("4")}, {"tempdprice", d("65")}, {"tempamount", d("10")},
                      {"currency", "USD"}, {"rsprice", d("2.5")}, {"sprice", d("16.25")}, {"qty", d("4")}});
    // At the whole lot of 4, both amounts start from the snapshot: tempdprice 65 and tempamount
    // 10.
    EXPECT_EQ(field(bill, "dprice") + " " + field(bill, "rdprice"), "65 10");
    setqty(bill, "3");
    // Below the lot both are recomputed: 3 × 16.25 = 48.75 and 3 × 2.5 = 7.5.
    EXPECT_EQ(field(bill, "dprice") + " " + field(bill, "rdprice"), "48.75 7.5");
    bill.CDSdetail.Edit();
    bill.CDSdetail.FieldByName("rsprice").setValue(d("2.6"));
    // 3 × 2.6 = 7.8.
    EXPECT_EQ(field(bill, "rdprice"), "7.8");
    bill.CDSdetail.FieldByName("qty").setValue(d("4"));
    // Back at the whole lot, dprice returns to 65 while rdprice is 4 × 2.6 = 10.4.
    EXPECT_EQ(field(bill, "dprice") + " " + field(bill, "rdprice"), "65 10.4");
    bill.CDSdetail.FieldByName("rsprice").setValue(d("2.7"));
    EXPECT_EQ(field(bill, "rdprice"), "10");  // the whole lot takes the snapshot's amount
    // exbilltype is global; resetting it keeps later tests on style 1.
    exbilltype = 1;
}

TEST_P(IssueBillTest, ReturnBoxesExcludeEachOtherAndChooseTheChooser) {
    IssueBill bill(*dm);
    bill.newbill();
    ClientDataSet &m = bill.cdsmaster;
    m.FieldByName("dptid").setValue(2);
    // breb on its own picks the Tfrmimdetail chooser.
    m.FieldByName("breb").setValue(true);
    EXPECT_EQ(bill.modifyform(), "Tfrmimdetail");
    // breverse clears breb, and breb stays false while breverse is set. The chooser follows
    // breverse, and the global returndptid takes the bill's department 2.
    m.FieldByName("breverse").setValue(true);
    EXPECT_FALSE(m.FieldByName("breb").AsBoolean());
    m.FieldByName("breb").setValue(true);
    EXPECT_FALSE(m.FieldByName("breb").AsBoolean());
    EXPECT_EQ(bill.modifyform(), "Tfrmexdetail_R");
    EXPECT_EQ(returndptid, 2);
}

TEST_P(IssueBillTest, DeletingALineFreesItsLotFirst) {
    // The lot is blocked beforehand so that its release by the line delete can be seen.
    ASSERT_TRUE(dm->execsql("update mrplist set block=1 where fid=" + n(lot)));
    IssueBill bill(*dm);
    bill.newbill();
    lotline(bill);
    addline(bill, 3, {{"qty", d("-1")}});  // no snapshot: only a return quantity passes
    EXPECT_EQ(field(bill, "qty"), "-1");
    bill.CDSdetail.First();
    // With the cursor on the lot line, deleting it frees the lot's block; the material-3 line
    // remains.
    bill.btlistdelClick();
    EXPECT_EQ(bill.CDSdetail.RecordCount(), 1);
    EXPECT_EQ(row("select block from mrplist where fid=" + n(lot)).join(""), "0");
    bill.btlistdelClick();
    EXPECT_TRUE(bill.CDSdetail.IsEmpty());
}

TEST_P(IssueBillTest, AReturnToTheStoreUndoesTheIssue) {
    IssueBill issue(*dm);
    issue.newbill();
    lotline(issue);
    setqty(issue, "4");
    ASSERT_TRUE(issue.choosebillcode("gancai", "钢材"));
    issue.cdsmaster.FieldByName("dptid").setValue(1);
    issue.cdsmaster.FieldByName("pjtid").setValue(2);
    ASSERT_TRUE(issue.acSaveExecute());
    ASSERT_TRUE(issue.acAuditingExecute());
    // Issuing 4 costs 4 × 3.33 = 13.32, so 6 remain at 33.34 − 13.32 = 20.02.
    EXPECT_EQ(stock(2), "6 20.02");
    // The return line points back to this issued line through edid.
    const qlonglong issued = issue.CDSdetail.FieldByName("fid").AsInteger();

    IssueBill back(*dm);
    back.newbill();
    back.cdsmaster.FieldByName("dptid").setValue(1);
    back.cdsmaster.FieldByName("pjtid").setValue(2);
    back.cdsmaster.FieldByName("breverse").setValue(true);
    ASSERT_TRUE(back.choosebillcode("gancai", "钢材"));
    EXPECT_EQ(back.cdsmaster.FieldByName("billnum").AsString(), "钢材 3-2");
    // As the return chooser makes it: the issued line negated, on its lot.
    addline(back, 2, {{"rpid", lot}, {"edid", issued}, {"sprice", d("3.33")}, {"qty", d("-4")}});
    // The negated quantity gives −4 × 3.33 = −13.32; posting it puts both the 4 and the 13.32 back
    // on the lot.
    EXPECT_EQ(field(back, "dprice"), "-13.32");
    ASSERT_TRUE(back.acSaveExecute());
    ASSERT_TRUE(back.acAuditingExecute());
    EXPECT_EQ(stock(2), "10 33.34");
    EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)).join(" "), "10 33.34");
}

// Each entry an issue line prices from, typed so that its amount would not
// fit the columns, is refused and leaves the line as it was.
TEST_P(IssueBillTest, AnEntryWhoseAmountCannotBeStoredIsRefused) {
    exbilltype = 2;
    IssueBill bill(*dm);
    bill.newbill();
    // Large but storable starting figures: tempqty has 11 whole digits and qty is 12345678.9012.
    addline(bill, 2, {{"rpid", lot}, {"tempqty", d("99999999999")}, {"tempdprice", d("1")}, {"tempamount", d("1")},
                      {"rsprice", d("1")}, {"sprice", d("1")}, {"qty", d("12345678.9012")}});
    for (const char *entry : {"sprice", "rsprice"}) {
        bill.CDSdetail.Edit();
        // 12345678.9012 × 1000000.55 is about 1.23e13, past 11 whole digits, so the setter throws
        // and the entry keeps 1.
        EXPECT_THROW(bill.CDSdetail.FieldByName(entry).setValue(d("1000000.55")), std::invalid_argument) << entry;
        EXPECT_EQ(field(bill, entry), "1") << entry;
    }
    // With sprice 1000, dprice is 12345678901.2, which fits. A qty of 9999999999 would push dprice
    // past the limit, so it is refused.
    bill.CDSdetail.FieldByName("sprice").setValue(d("1000"));
    EXPECT_THROW(bill.CDSdetail.FieldByName("qty").setValue(d("9999999999")), std::invalid_argument);
    // rdprice is qty × rsprice 1, rounded to 12345678.9.
    EXPECT_EQ(field(bill, "qty") + " " + field(bill, "dprice") + " " + field(bill, "rdprice"),
              "12345678.9012 12345678901.2 12345678.9");
    exbilltype = 1;
}

// A line holding a figure of 12 whole digits, however it came there, is
// refused by the save naming the line, its material and the figure as the
// posting does; nothing is written.
TEST_P(IssueBillTest, TheSaveRefusesALineFigureNamingTheLineAndMaterial) {
    // Each case pairs a detail field with the caption the refusal uses for it.
    const struct {
        const char *field, *caption;
    } cases[] = {{"qty", "数量"}, {"dprice", "复价"}, {"tempqty", "制单时库存量"}, {"tempdprice", "制单时库存复价"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        IssueBill bill(*dm);
        bill.newbill();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.cdsmaster.FieldByName("dptid").setValue(1);
        bill.cdsmaster.FieldByName("pjtid").setValue(2);
        lotline(bill);
        // Naming the second line 钢筋 lets the message be checked for its line number and material.
        addline(bill, 2, {{"mname", QStringLiteral("钢筋")}, {"rpid", lot}, {"tempqty", d("10")},
                          {"tempdprice", d("33.34")}, {"sprice", d("3.33")}, {"qty", d("1")}});
        ClientDataSet &l = bill.CDSdetail;
        // Set as it is loaded, past the field rules.
        l.setOnFieldChange(c.field, [](Field) {});
        l.Edit();
        // 999999999999 has 12 whole digits, one past the limit the message states.
        l.FieldByName(c.field).setValue(d("999999999999"));
        l.Post();
        // Drains earlier messages so only the save's reply is compared.
        said();
        EXPECT_FALSE(bill.acSaveExecute());
        EXPECT_EQ(said(), QStringList{QStringLiteral("咋回事？保存失败！\n数值超出范围：第2行“钢筋”的%1 999999999999（最多11位整数、4位小数）")
                                          .arg(QString::fromUtf8(c.caption))});
        EXPECT_EQ(count("ebmaster") + count("ebdetail"), 0);
        // Cancelling drops the unsaved bill so the next case starts clean.
        bill.acCancelExecute();
    }
}
