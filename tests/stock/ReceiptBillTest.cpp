/*
 * Tests the receipt bill window against a database: line prices from receiptlineprices; numbering,
 * saving, posting, cancelling and deleting through ReceiptBill; and the tables and messages these
 * leave. dm is the window's data module, book posts or cancels as another workstation, and
 * messages answers questions in the order queued. RacedBill runs another workstation's work
 * between the window's read and its write. A second TrmtDM, two worker processes and a
 * reply-dropping relay open further connections to the same database.
 */
#include "BillFixture.h"
#include "CommitRefusal.h"
#include "ReceiptBill.h"
#include "ReceiptLinePrice.h"
#include "ReturnChooser.h"
#include "../core/ReplyDropper.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QProcess>
#include <functional>
#include <stdexcept>
#include <QSet>

namespace {
class ReceiptBillTest : public BillFixture {
protected:
    // line reads the chosen ibdetail columns and joins them with single spaces, so a check
    // compares one string such as "3 33.08". stock does the same with the qty and cost of one
    // material in msrglist.
    QString line(const QString &columns) { return row("select " + columns + " from ibdetail").join(" "); }
    QString stock(qlonglong mid) { return row("select qty,cost from msrglist where mid=" + n(mid)).join(" "); }
    QString field(ReceiptBill &bill, const char *name) {
        return bill.CDSdetail.FieldByName(name).AsDecimal().toString();
    }
    // A new bill of one line of 10 at 5, saved.
    void saveoneline(ReceiptBill &bill) {
        bill.newbill();
        // An ASSERT inside this void helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.setsource(2, "S1", "02");
        // 10 at 5 is the stock of "10 50" that the race tests expect after a posting.
        addline(bill, 2, {{"qty", d("10")}, {"rprice", d("5")}});
        ASSERT_TRUE(bill.acSaveExecute());
    }
};
VELLUMARK_ON_ENGINES(ReceiptBillTest);

// Replies lost on the way to the server: PostgreSQL through a relay.
class LostReceiptReplies : public ReceiptBillTest {};
// Only PostgreSQL runs this suite, and engineName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, LostReceiptReplies, ::testing::Values(Engine::PostgreSQL), engineName);

// A receipt bill whose posting and cancel first let another workstation's
// work run: what happens between the window's read and its write.
class RacedBill : public ReceiptBill {
public:
    using ReceiptBill::ReceiptBill;
    // Work to run once, at the next posting or cancel, and then cleared.
    std::function<void()> meanwhile;

protected:
    // The comma operator runs race first and returns the base call's result. The other
    // workstation's work therefore lands after the window read the bill and before it writes.
    bool billrecord() override { return race(), ReceiptBill::billrecord(); }
    bool billreverse() override { return race(), ReceiptBill::billreverse(); }

private:
    void race() {
        // std::exchange empties meanwhile before the call, so the work runs only once, even if it
        // posts or cancels the bill itself.
        if (meanwhile) std::exchange(meanwhile, nullptr)();
    }
};
}

TEST(ReceiptLinePrice, RulesOfEachStyleAndValuationMode) {
    // Traced for style 2 with a fee of 5 %: amount = 3 × 10 + 1.5 = 31.5, dprice = 31.5 × 1.05 =
    // 33.075, rounded to 33.08, and sprice = 33.075 / 3 = 11.025, rounded to 11.03. With planned
    // cost, sprice is the plan 7.5 and dprice is 3 × 7.5 = 22.5.
    struct Case {
        const char *what;
        int style, pricemodal;
        const char *fee, *plan, *cur, *def, *qty, *rprice, *expense, *sprice;
        const char *amount, *rsprice, *outsprice, *dprice;
    } cases[] = {
        {"style 1 keeps the typed price", 1, 0, "5", "0", "0", "0", "1", "0", "0", "1.005", "0", "0", "1.005", "1.01"},
        {"style 2 with a fee of 5 %", 2, 0, "5", "0", "0", "0", "3", "10", "1.5", "0", "31.5", "0", "11.03", "33.08"},
        {"style 2 planned cost", 2, 2, "5", "7.5", "0", "0", "3", "10", "1.5", "0", "31.5", "0", "7.5", "22.5"},
        {"style 2 without quantity", 2, 0, "0", "0", "0", "0", "0", "10", "2", "0", "2", "0", "0", "2"},
        {"style 3 at rate 8", 3, 0, "0", "0", "8", "1", "2", "100", "10", "0", "210", "105", "13.13", "26.25"},
        {"style 3 with a fee of 1 %", 3, 1, "1", "0", "8", "1", "2", "100", "10", "0", "210", "105", "13.26", "26.51"},
        {"style 3 without a rate", 3, 0, "0", "0", "0", "1", "2", "100", "10", "0", "210", "105", "0", "0"},
        {"style 3 without quantity", 3, 0, "0", "0", "8", "1", "0", "100", "10", "0", "10", "0", "0", "0"},
    };
    // Traced for style 3 at rate 8: amount = 2 × 100 + 10 = 210 and rsprice = 210 / 2 = 105.
    // dprice = 210 / 8 = 26.25, so sprice = 13.125, rounded to 13.13. A fee of 1 % gives 26.5125,
    // then 26.51 and 13.26. With no rate, both are 0.
    for (const Case &c : cases) {
        ReceiptPriceInput in;
        in.style = c.style;
        in.pricemodal = c.pricemodal;
        in.adminrate = dec(c.fee);
        in.planprice = dec(c.plan);
        in.curbalance = dec(c.cur);
        in.defaultbalance = dec(c.def);
        in.qty = dec(c.qty);
        in.rprice = dec(c.rprice);
        in.expense = dec(c.expense);
        in.sprice = dec(c.sprice);
        const ReceiptPrices out = receiptlineprices(in);
        EXPECT_EQ(out.dprice.toString(), c.dprice) << c.what;
        // Style 1 keeps the typed sprice and derives only dprice: 1 × 1.005 rounds to 1.01. It
        // sets neither sprice nor amount.
        if (c.style == 1) {
            EXPECT_FALSE(out.setsSprice || out.setsAmount) << c.what;
            continue;
        }
        EXPECT_EQ(out.amount.toString(), c.amount) << c.what;
        EXPECT_EQ(out.sprice.toString(), c.outsprice) << c.what;
        // Only style 3 sets rsprice, the amount per unit before the rate.
        EXPECT_EQ(out.setsRsprice, c.style == 3) << c.what;
        EXPECT_EQ(out.rsprice.toString(), c.rsprice) << c.what;
    }
    EXPECT_EQ(billdots(0), 2);
    EXPECT_EQ(billdots(5), 2);
    EXPECT_EQ(billdots(3), 3);
}

TEST_P(ReceiptBillTest, NewBillSavedPostedCancelledAndDeleted) {
    // The fee of 5 turns the amount of 31.5 into the dprice of 33.08.
    setfee("5");
    ReceiptBill bill(*dm);
    bill.FormShow();
    bill.newbill();
    EXPECT_EQ(bill.FbtnState, BillState::New);
    const qlonglong id = bill.BillID;
    EXPECT_TRUE(bill.choosebillcode("gancai", "钢材"));
    // Choosing the type reserves its next number, shown as the pool string "100". The delete at
    // the end gives it back, to "000".
    EXPECT_EQ(bill.cdsmaster.FieldByName("billnum").AsString(), "钢材 3-4");
    EXPECT_EQ(pool("imgancai"), "100");
    bill.setsource(2, "S1", "02");
    addline(bill, 2, {{"qty", d("3")}, {"rprice", d("10")}, {"expense", d("1.5")}});
    EXPECT_EQ(field(bill, "amount"), "31.5");
    EXPECT_EQ(field(bill, "sprice"), "11.03");
    EXPECT_EQ(field(bill, "dprice"), "33.08");
    addline(bill, 3, {});  // no quantity typed, but a material: stays
    addline(bill, 0, {{"qty", d("1")}});  // no material: dropped
    EXPECT_EQ(bill.CDSdetail.RecordCount(), 2);
    bill.CDSdetail.Last();
    // Deletes the last line, the one without a quantity, so only the priced line is saved. The
    // said() call clears the messages, so the next check sees only the save's message.
    bill.btlistdelClick();
    said();

    ASSERT_TRUE(bill.acSaveExecute());
    EXPECT_EQ(said(), QStringList{"哈哈，保存成功！"});
    EXPECT_EQ(bill.FbtnState, BillState::Saved);
    // brecorded 0 marks the saved bill as not yet posted.
    EXPECT_EQ(row("select billnum,bcodeid,bcode,cfid,cfcode,brecorded,lister,pid from ibmaster where fid=" + n(id)),
              QStringList({"钢材 3-4", "1", "imgancai", "2", "02", "0", "审核员", "1"}));
    EXPECT_EQ(line("iid,mid,qty,rprice,expense,amount,sprice,dprice"), "" + n(id) + " 2 3 10 1.5 31.5 11.03 33.08");
    EXPECT_EQ(bill.CDSdetail.RecordCount(), 1);

    // The same action posts an unposted bill and cancels a posted one, as the second call below
    // shows.
    ASSERT_TRUE(bill.acAuditingExecute());
    EXPECT_EQ(said(), QStringList{"数据记帐成功！"});
    EXPECT_EQ(bill.FbtnState, BillState::Posted);
    EXPECT_TRUE(bill.buttons().sbprint);
    EXPECT_EQ(bill.assessor(), "审核员");
    EXPECT_EQ(stock(2), "3 33.08");
    EXPECT_EQ(row("select qty,sprice,dprice,bnum,comefrom from mrplist where mid=2").join(" "),
              "3 11.03 33.08 钢材 3-4 S1");
    // Posting writes one movement to imexsrglist. The cancel adds a second movement instead of
    // removing the first, hence the count of 2.
    EXPECT_EQ(row("select comment,iqty,idprice,srgqty,srgcost from imexsrglist").join(" "), "入库 3 33.08 3 33.08");

    ASSERT_TRUE(bill.acAuditingExecute());
    EXPECT_EQ(said(), QStringList{"数据反记帐成功！"});
    EXPECT_EQ(bill.FbtnState, BillState::Unposted);
    EXPECT_EQ(stock(2), "0 0");
    EXPECT_EQ(count("imexsrglist"), 2);
    EXPECT_EQ(row("select brecorded from ibmaster").join(""), "0");

    ASSERT_TRUE(bill.acEditExecute());
    EXPECT_EQ(bill.FbtnState, BillState::Edit);
    // MbYes answers the delete confirmation, the first of the two messages checked below.
    messages->answers << MbYes;
    ASSERT_TRUE(bill.acDeleteExecute());
    EXPECT_EQ(said(), QStringList({"真要删除此票据？之后没法恢复哟！", "按你的意思给删了!"}));
    EXPECT_EQ(bill.FbtnState, BillState::Deleted);
    EXPECT_TRUE(bill.cdsmaster.IsEmpty());
    EXPECT_TRUE(bill.CDSdetail.IsEmpty());
    EXPECT_EQ(bill.code, "");
    EXPECT_EQ(count("ibmaster"), 0);
    EXPECT_EQ(count("ibdetail"), 0);
    EXPECT_EQ(pool("imgancai"), "000");
}

TEST_P(ReceiptBillTest, NumbersAreReservedHeldAndGivenBackOnlyWhenFree) {
    ReceiptBill bill(*dm);
    bill.newbill();
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    // A repeated choice of the same type returns false and keeps the reserved number.
    EXPECT_FALSE(bill.choosebillcode("gancai", "钢材"));  // the same type keeps its number
    EXPECT_EQ(pool("imgancai"), "100");
    // Switching type reserves the new type's number and gives back the old one, so the gancai pool
    // falls back to "000".
    ASSERT_TRUE(bill.choosebillcode("mucai", "木材"));
    EXPECT_EQ(bill.cdsmaster.FieldByName("billnum").AsString(), "木材 3-1");
    EXPECT_EQ(pool("imgancai") + pool("immucai"), "000100");
    // MbNo answers the close question, and the close gives back the unsaved bill's number.
    messages->answers << MbNo;  // close without saving
    EXPECT_TRUE(bill.FormCloseQuery());
    EXPECT_EQ(pool("immucai"), "000");

    bill.newbill();
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    bill.setsource(2, "S1", "02");
    ASSERT_TRUE(bill.acSaveExecute());
    const qlonglong id = bill.BillID;
    // Another type for the saved bill: its own slot stays taken until the save.
    ASSERT_TRUE(bill.acEditExecute());
    // For a saved bill, the number of its old type stays taken until the save, so both pools show
    // a reservation.
    ASSERT_TRUE(bill.choosebillcode("mucai", "木材"));
    EXPECT_EQ(pool("imgancai") + pool("immucai"), "100100");
    // The cancel gives back only the newly reserved number, and it restores the saved billnum and
    // code.
    bill.acCancelExecute();
    EXPECT_EQ(bill.FbtnState, BillState::Cancelled);
    EXPECT_TRUE(bill.buttons().sbedit);
    EXPECT_EQ(pool("imgancai") + pool("immucai"), "100000");
    EXPECT_EQ(bill.cdsmaster.FieldByName("billnum").AsString(), "钢材 3-4");
    EXPECT_EQ(bill.code, "imgancai");

    ASSERT_TRUE(bill.acEditExecute());
    ASSERT_TRUE(bill.choosebillcode("mucai", "木材"));
    ASSERT_TRUE(bill.acSaveExecute());
    EXPECT_EQ(pool("imgancai") + pool("immucai"), "000100");
    EXPECT_EQ(row("select billnum,bcodeid,bcode from ibmaster where fid=" + n(id)),
              QStringList({"木材 3-1", "1", "immucai"}));

    // 新增 while editing asks; No gives back the number the bill does not hold.
    ASSERT_TRUE(bill.acEditExecute());
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    messages->answers << MbYes;
    // With Yes, the window stays in edit and the action returns false. With No, it leaves the
    // edit, gives back the gancai reservation the bill did not hold, and opens a new bill.
    EXPECT_FALSE(bill.acInsertExecute());
    EXPECT_EQ(bill.FbtnState, BillState::Edit);
    messages->answers << MbNo;
    EXPECT_TRUE(bill.acInsertExecute());
    EXPECT_EQ(bill.FbtnState, BillState::New);
    EXPECT_EQ(pool("imgancai") + pool("immucai"), "000100");

    // A type whose pool column cannot be had is refused, never numbered from base - 1.
    ASSERT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('铁','tie',1,1)"));
    said();
    // The refusal clears billnum and code; the bill gets no number from this type.
    EXPECT_FALSE(bill.choosebillcode("tie", "铁"));
    EXPECT_EQ(said(), QStringList{"票据编号已用完，又无法增加新编号，请稍后再试！"});
    EXPECT_EQ(bill.cdsmaster.FieldByName("billnum").AsString(), "");
    EXPECT_EQ(bill.code, "");
    // Closing a new bill after a cancel gives nothing back twice.
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    bill.acCancelExecute();
    EXPECT_EQ(pool("imgancai"), "000");
    EXPECT_FALSE(bill.buttons().sbedit);
    EXPECT_TRUE(bill.FormCloseQuery());
}

TEST_P(ReceiptBillTest, UnchangedSaveWritesNothingAndChecksAreSaid) {
    ReceiptBill bill(*dm);
    bill.newbill();
    said();
    // Saving without a source and a number is refused, with one message.
    EXPECT_FALSE(bill.acSaveExecute());
    EXPECT_EQ(said(), QStringList{"来源及编号不能为空、照旧吧！"});
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    bill.setsource(2, "S1", "02");
    addline(bill, 2, {{"qty", d("1")}, {"rprice", d("2")}});
    ASSERT_TRUE(bill.acSaveExecute());

    ASSERT_TRUE(bill.acEditExecute());
    // The remark is set and then cleared, and qty is set to its stored 1, so every field ends as
    // stored. The save then succeeds and leaves no pending change.
    bill.cdsmaster.FieldByName("remark").setValue("x");
    bill.cdsmaster.Post();
    bill.cdsmaster.Edit();
    bill.cdsmaster.FieldByName("remark").setValue(QVariant());
    bill.CDSdetail.Edit();
    bill.CDSdetail.FieldByName("qty").setValue(d("1"));
    said();
    ASSERT_TRUE(bill.acSaveExecute());
    EXPECT_EQ(said(), QStringList{"哈哈，保存成功！"});
    EXPECT_EQ(bill.cdsmaster.ChangeCount() + bill.CDSdetail.ChangeCount(), 0);
    EXPECT_EQ(bill.FbtnState, BillState::Saved);
}

TEST_P(ReceiptBillTest, ABillPostedElsewhereIsNeitherChangedNorSavedNorDeleted) {
    ReceiptBill bill(*dm);
    bill.newbill();
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    bill.setsource(2, "S1", "02");
    addline(bill, 2, {{"qty", d("2")}, {"rprice", d("5")}});
    ASSERT_TRUE(bill.acSaveExecute());
    const BillRef ref{BillKind::Receipt, bill.BillID};

    ASSERT_TRUE(bill.acEditExecute());
    bill.cdsmaster.FieldByName("remark").setValue("changed");
    // book posts the bill as another workstation, between the window's edit and its save.
    ASSERT_TRUE(book->post(ref));  // another workstation
    said();
    EXPECT_FALSE(bill.acSaveExecute());
    EXPECT_EQ(said(), QStringList{"此票据已在别处记帐，不能保存！"});
    // The refused save switches the window to Posted and writes nothing, so the remark stays NULL.
    EXPECT_EQ(bill.FbtnState, BillState::Posted);
    EXPECT_EQ(row("select remark from ibmaster").join(""), "NULL");

    ASSERT_TRUE(book->cancel(ref));
    bill.Fprestate = BillState::None;
    bill.showbill(ref.fid);
    ASSERT_TRUE(bill.acEditExecute());
    ASSERT_TRUE(book->post(ref));
    messages->answers << MbYes;
    said();
    EXPECT_FALSE(bill.acDeleteExecute());
    EXPECT_EQ(said().last(), "此票据已在别处记帐，不能删除！");
    EXPECT_EQ(count("ibmaster"), 1);

    ASSERT_TRUE(book->cancel(ref));
    bill.Fprestate = BillState::None;
    bill.showbill(ref.fid);
    ASSERT_TRUE(book->post(ref));
    // Edit is refused when the bill was posted elsewhere after the window read it.
    EXPECT_FALSE(bill.acEditExecute());
    EXPECT_EQ(said(), QStringList{"此票据已在别处记帐，不能修改！"});
    EXPECT_EQ(bill.FbtnState, BillState::Posted);

    // A stale window in state 8 cannot post the bill a second time.
    ASSERT_TRUE(book->cancel(ref));
    bill.Fprestate = BillState::None;
    bill.showbill(ref.fid);
    ASSERT_TRUE(book->post(ref));
    EXPECT_FALSE(bill.acAuditingExecute());
    EXPECT_EQ(said(), QStringList{"此票据已在别处记帐！"});
    // 2 at 5 was posted only once, so the stock stays at "2 10".
    EXPECT_EQ(stock(2), "2 10");
}

// Two windows on one bill: the second save from the older copy is refused,
// the window says so and shows the bill as stored, and can be edited again.
TEST_P(ReceiptBillTest, ASaveOfABillChangedElsewhereIsRefusedAndTheBillReloaded) {
    ReceiptBill bill(*dm);
    ASSERT_NO_FATAL_FAILURE(saveoneline(bill));
    TrmtDM there;
    there.ADOCon.open(database->settings());
    ReceiptBill other(there);
    other.showbill(bill.BillID);

    // Both windows enter edit on the same stored bill before either one saves.
    for (ReceiptBill *window : {&bill, &other}) ASSERT_TRUE(window->acEditExecute());
    bill.CDSdetail.Edit();
    bill.CDSdetail.FieldByName("qty").setValue(d("11"));
    ASSERT_TRUE(bill.acSaveExecute());
    other.CDSdetail.Edit();
    other.CDSdetail.FieldByName("qty").setValue(d("12"));
    said();
    // This save is refused because the bill changed after this window's read. The window reloads
    // qty 11 and returns to Unposted, and from there a fresh edit can save.
    EXPECT_FALSE(other.acSaveExecute());
    EXPECT_EQ(said(), QStringList{"此票据已在别处修改！"});
    EXPECT_EQ(line("qty"), "11");
    EXPECT_EQ(other.CDSdetail.FieldByName("qty").AsDecimal(), dec("11"));
    EXPECT_EQ(other.FbtnState, BillState::Unposted);
    ASSERT_TRUE(other.acEditExecute());
    other.CDSdetail.Edit();
    other.CDSdetail.FieldByName("qty").setValue(d("12"));
    ASSERT_TRUE(other.acSaveExecute());
    EXPECT_EQ(line("qty"), "12");
}

// A delete from a window whose bill another workstation changed since its
// read deletes nothing and shows the bill as stored; a save or a delete that
// the engine refuses at its commit says so with the engine's reason and keeps
// the window's edits.
TEST_P(ReceiptBillTest, ADeleteOfAStaleBillAndWritesRefusedAtTheCommitAreNotDone) {
    ReceiptBill bill(*dm);
    ASSERT_NO_FATAL_FAILURE(saveoneline(bill));
    TrmtDM there;
    there.ADOCon.open(database->settings());
    ReceiptBill other(there);
    other.showbill(bill.BillID);

    ASSERT_TRUE(bill.acEditExecute());
    bill.CDSdetail.Edit();
    bill.CDSdetail.FieldByName("qty").setValue(d("11"));
    ASSERT_TRUE(bill.acSaveExecute());
    ASSERT_TRUE(other.acEditExecute());
    messages->answers << MbYes;
    said();
    EXPECT_FALSE(other.acDeleteExecute());
    EXPECT_EQ(said().last(), "此票据已在别处修改！");
    EXPECT_EQ(line("qty"), "11");
    EXPECT_EQ(other.CDSdetail.FieldByName("qty").AsDecimal(), dec("11"));
    EXPECT_EQ(other.FbtnState, BillState::Unposted);

    // From here on, commits that touch ibmaster are refused, so both the save and the delete below
    // fail at their commit.
    refusecommits(dm->ADOCon, "ibmaster");
    ASSERT_TRUE(bill.acEditExecute());
    bill.cdsmaster.FieldByName("remark").setValue("boom");
    EXPECT_FALSE(bill.acSaveExecute());
    const QStringList saved = said();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].startsWith("咋回事？保存失败！\n")) << saved[0].toStdString();
    // The message carries the engine's reason after its fixed first line, so it is longer than
    // that line.
    EXPECT_GT(saved[0].size(), QString("咋回事？保存失败！\n").size());
    EXPECT_EQ(bill.FbtnState, BillState::Edit);
    // The edit stays pending, as one change in cdsmaster, and nothing reached the table.
    EXPECT_EQ(bill.cdsmaster.ChangeCount(), 1);
    EXPECT_EQ(row("select remark from ibmaster").join(""), "NULL");

    bill.acCancelExecute();
    bill.Fprestate = BillState::None;
    bill.showbill(bill.BillID);
    ASSERT_TRUE(bill.acEditExecute());
    messages->answers << MbYes;
    said();
    EXPECT_FALSE(bill.acDeleteExecute());
    const QStringList deleted = said();
    ASSERT_FALSE(deleted.isEmpty());
    EXPECT_TRUE(deleted.last().startsWith("人品问题，删除失败!\n")) << deleted.last().toStdString();
    EXPECT_EQ(count("ibmaster") + count("ibdetail"), 2);
    EXPECT_EQ(refusedrows(dm->ADOCon), 0);
}

TEST_P(ReceiptBillTest, MultiCurrencyTakesTheRatesAndKeepsThemWhenReopened) {
    imbilltype = 3;
    ASSERT_TRUE(dm->setsystemid("imbilltype", 3));
    ReceiptBill bill(*dm);
    bill.FormShow();
    // Without a settlement currency, FormShow warns. Once fid 2 is the settlement currency at rate
    // 1 and currency 3 is added at rate 8, it says nothing.
    EXPECT_EQ(said(), QStringList{"没有设置结算币种，折合结算币种的价格都将为0，请先设置结算币种！"});
    ASSERT_TRUE(dm->execsql("update currencyset set tobalance=1,isbalance=1 where fid=2"));
    ASSERT_TRUE(dm->execsql("insert into currencyset (fid,cryname,tobalance,isbalance,visibled) values (3,'港币',8,0,1)"));
    bill.FormShow();
    EXPECT_EQ(said(), QStringList());
    bill.newbill();
    EXPECT_EQ(bill.modifyform(), "");
    // modifyform returns an empty name and will not open the line form until a purchase currency
    // is chosen.
    EXPECT_EQ(said(), QStringList{"别猴急，先选择采购币种!"});
    bill.cdsmaster.FieldByName("cid").setValue(3);
    // Setting cid takes that currency's rate into curbalance.
    EXPECT_EQ(bill.curbalance, 8);
    EXPECT_EQ(bill.modifyform(), "Tfrmimdetail");
    addline(bill, 2, {{"qty", d("2")}, {"rprice", d("100")}, {"expense", d("10")}});
    // 2 × 100 + 10 = 210 gives rsprice 105. 210 / 8 = 26.25, and 26.25 / 2 = 13.125 rounds to
    // 13.13.
    EXPECT_EQ(field(bill, "rsprice") + " " + field(bill, "sprice") + " " + field(bill, "dprice"), "105 13.13 26.25");
    bill.cdsmaster.FieldByName("cid").setValue(2);  // every line priced again
    // At rate 1, the same line becomes sprice 105 and dprice 210.
    EXPECT_EQ(field(bill, "sprice") + " " + field(bill, "dprice"), "105 210");
    bill.cdsmaster.FieldByName("cid").setValue(3);
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    bill.setsource(2, "S1", "02");
    ASSERT_TRUE(bill.acSaveExecute());
    ASSERT_TRUE(bill.acAuditingExecute());
    // Posting copies both the currency prices and the settlement prices into mrplist, along with
    // the currency name.
    EXPECT_EQ(row("select rsprice,rdprice,currency,sprice,dprice from mrplist").join(" "), "105 210 港币 13.13 26.25");
    ASSERT_TRUE(bill.acAuditingExecute());

    ReceiptBill reopened(*dm);
    reopened.FormShow();
    reopened.showbill(bill.BillID);
    EXPECT_EQ(reopened.curbalance, 8);
    ASSERT_TRUE(reopened.acEditExecute());
    reopened.CDSdetail.Edit();
    reopened.CDSdetail.FieldByName("qty").setValue(d("4"));
    // At qty 4: 4 × 100 + 10 = 410, 410 / 8 = 51.25, and 51.25 / 4 = 12.8125 rounds to 12.81.
    EXPECT_EQ(field(reopened, "sprice") + " " + field(reopened, "dprice"), "12.81 51.25");
    // 放弃 puts the currency back, and its rate with it.
    reopened.cdsmaster.FieldByName("cid").setValue(2);
    EXPECT_EQ(reopened.curbalance, 1);
    reopened.acCancelExecute();
    EXPECT_EQ(reopened.cdsmaster.FieldByName("cid").AsInteger(), 3);
    EXPECT_EQ(reopened.curbalance, 8);
    reopened.newbill();  // a new bill has no currency, and no rate, until one is chosen
    EXPECT_EQ(reopened.curbalance, 0);
}

TEST_P(ReceiptBillTest, AReturnBillUndoesItsOriginal) {
    // With imbilltype 1, the typed sprice is kept, so 5 × 10 gives dprice 50.
    imbilltype = 1;
    ReceiptBill original(*dm);
    original.newbill();
    ASSERT_TRUE(original.choosebillcode("gancai", "钢材"));
    original.setsource(2, "S1", "02");
    addline(original, 2, {{"sprice", d("10")}, {"qty", d("5")}});
    EXPECT_EQ(field(original, "dprice"), "50");
    ASSERT_TRUE(original.acSaveExecute());
    ASSERT_TRUE(original.acAuditingExecute());
    const qlonglong lineid = original.CDSdetail.FieldByName("fid").AsInteger();

    ReceiptBill back(*dm);
    back.newbill();
    back.cdsmaster.FieldByName("breverse").setValue(true);
    // A bill marked breverse opens the return line form.
    EXPECT_EQ(back.modifyform(), "Tfrmimdetail_R");
    ASSERT_TRUE(back.choosebillcode("gancai", "钢材"));
    back.setsource(2, "S1", "02");
    // idid ties the return line to the original's line, and the quantity of −5 gives a dprice of
    // −50.
    addline(back, 2, {{"idid", lineid}, {"sprice", d("10")}, {"qty", d("-5")}, {"remark", "反冲帐或退货"}});
    EXPECT_EQ(field(back, "dprice"), "-50");
    ASSERT_TRUE(back.acSaveExecute());
    ASSERT_TRUE(back.acAuditingExecute());
    // Posting the return brings the original's mrplist row to zero instead of adding a row. It
    // also adds a movement of −5 at −50.
    EXPECT_EQ(row("select qty,dprice from mrplist").join(" "), "0 0");
    EXPECT_EQ(count("mrplist"), 1);
    EXPECT_EQ(stock(2), "0 0");
    EXPECT_EQ(row("select iqty,idprice,srgqty,srgcost from imexsrglist order by fid desc").join(" "), "-5 -50 0 0");
}

TEST_P(ReceiptBillTest, APlannedCostMaterialWithoutPlannedPriceWarns) {
    ReceiptBill bill(*dm);
    bill.newbill();
    said();
    // Material 4 is valued at planned cost, and with no mpplist row the line warns.
    addline(bill, 4, {{"qty", d("2")}, {"rprice", d("3")}});
    EXPECT_EQ(said(), QStringList{"此材料按计划成本计价，但还没有计划价格，请先定义计划价格！"});
    ASSERT_TRUE(dm->execsql("insert into mpplist (mid,pprice) values (4,'7.5')"));
    ReceiptBill priced(*dm);
    priced.newbill();
    spricedots = 7;  // a damaged value counts as 2
    dpricedots = 0;
    addline(priced, 4, {{"qty", d("3")}, {"rprice", d("3")}});
    EXPECT_EQ(said(), QStringList());
    // The planned price of 7.5 becomes sprice whatever rprice was typed, and 3 × 7.5 gives 22.5.
    EXPECT_EQ(field(priced, "sprice") + " " + field(priced, "dprice"), "7.5 22.5");
    // Puts the dot settings back so that later tests price with two decimals.
    spricedots = dpricedots = 2;
}

TEST_P(ReceiptBillTest, TwoInstancesNeverTakeOneNumber) {
    const int bills = 12;
    QList<QProcess *> workers;
    // Two worker processes each save the given number of bills on their own connection and print
    // each bill number on its own line.
    for (int w = 0; w < 2; ++w) {
        auto *p = new QProcess;
        p->setProcessEnvironment(workerEnvironment(database->settings()));
        p->start(VELLUMARK_BILL_WORKER, workerArguments(database->settings()) << QString::number(bills));
        workers << p;
    }
    QStringList numbers;
    for (QProcess *p : workers) {
        // Each worker gets up to 120 seconds, and its standard error is shown if it fails.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray &text : p->readAllStandardOutput().split('\n'))
            if (!text.isEmpty()) numbers << QString::fromUtf8(text);
        delete p;
    }
    EXPECT_EQ(numbers.size(), 2 * bills);
    // The set is as large as the list only if no number came twice. The table checks then require
    // one ibmaster row and one taken pool slot per bill.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 * bills);
    EXPECT_EQ(count("ibmaster"), 2 * bills);
    EXPECT_EQ(id("select count(distinct billnum) from ibmaster"), 2 * bills);
    EXPECT_EQ(count("billtypelist", "imgancai=1"), 2 * bills);
}

// Another workstation deletes or moves the bill after the window read it:
// the window says what became of it and shows the bill as stored.
TEST_P(ReceiptBillTest, APostingThatFindsItsBillDeletedOrMovedSaysSo) {
    RacedBill bill(*dm);
    ASSERT_NO_FATAL_FAILURE(saveoneline(bill));
    said();
    const BillRef ref{BillKind::Receipt, bill.BillID};
    // The lambda captures by reference, and an ASSERT inside it only returns from the lambda.
    bill.meanwhile = [&] { ASSERT_TRUE(book->post(ref)); };
    EXPECT_FALSE(bill.acAuditingExecute());
    EXPECT_EQ(said(), QStringList{"此票据已在别处记帐！"});
    EXPECT_EQ(bill.FbtnState, BillState::Posted);
    // The refused posting leaves the stock as the other workstation posted it, once: 10 at 5.
    EXPECT_EQ(stock(2), "10 50");

    bill.meanwhile = [&] { ASSERT_TRUE(book->cancel(ref)); };
    EXPECT_FALSE(bill.acAuditingExecute());
    EXPECT_EQ(said(), QStringList{"此票据已在别处反记帐！"});
    EXPECT_EQ(bill.FbtnState, BillState::Unposted);
    EXPECT_EQ(stock(2), "0 0");

    bill.meanwhile = [&] {
        // Deletes the lines first, then the master row.
        ASSERT_TRUE(dm->execsql("DELETE FROM ibdetail where iid=" + n(ref.fid)));
        ASSERT_TRUE(dm->execsql("DELETE FROM ibmaster where fid=" + n(ref.fid)));
    };
    EXPECT_FALSE(bill.acAuditingExecute());
    EXPECT_EQ(said(), QStringList{"此票据已被删除"});
    EXPECT_EQ(bill.FbtnState, BillState::Deleted);
    EXPECT_EQ(stock(2), "0 0");
    // The refused posting of the deleted bill writes no third movement.
    EXPECT_EQ(count("imexsrglist"), 2);
}

// The data module tells a deleted bill apart from one posted elsewhere.
TEST_P(ReceiptBillTest, ThePostingOfADeletedBillIsRefusedAsDeleted) {
    // ::line names the namespace-scope helper, because the fixture's member line would hide it
    // here.
    const BillRef ref = book->receipt({::line(2, "1", "5")}, 2);
    ClientDataSet head, lines;
    // head and lines keep the bill as it was read before the delete, so imbillrecord works from
    // that earlier copy.
    head.setData(dm->GetLargeData("select * from vibmaster where fid=" + n(ref.fid), 0));
    lines.setData(dm->GetLargeData("select * from vibdetail where iid=" + n(ref.fid), 0));
    ASSERT_TRUE(dm->execsql("DELETE FROM ibdetail where iid=" + n(ref.fid)));
    ASSERT_TRUE(dm->execsql("DELETE FROM ibmaster where fid=" + n(ref.fid)));
    EXPECT_FALSE(dm->imbillrecord(head, lines));
    EXPECT_EQ(dm->lastError(), "此票据已被删除");
    // Nothing was posted, so there is no movement.
    EXPECT_EQ(count("imexsrglist"), 0);
}

// The reply to the commit of a posting and of its cancel is lost on the way:
// the server stored the work once; the window says the connection was lost
// during the write and shows the bill as the server holds it.
TEST_P(LostReceiptReplies, APostingAndACancelWhoseCommitReplyWasLostShowTheStoredBill) {
    // The relay sits between the station's connection and the server, so that a chosen reply can
    // be dropped.
    ReplyDropper relay(database->settings().host, database->settings().port);
    TrmtDM station;
    station.ADOCon.open(relay.via(database->settings()));
    RacedBill bill(station);
    ASSERT_NO_FATAL_FAILURE(saveoneline(bill));
    said();
    // The first round posts and the second cancels. Each time, the reply to the commit is dropped
    // while the server keeps the work, and the window has to show that stored state.
    for (const BillState stored : {BillState::Posted, BillState::Unposted}) {
        // The statement's text and its end, not READ COMMITTED.
        bill.meanwhile = [&] { relay.dropReplyTo(QByteArray("COMMIT", 7)); };
        EXPECT_FALSE(bill.acAuditingExecute());
        EXPECT_TRUE(relay.dropped());
        const QStringList told = said();
        ASSERT_EQ(told.size(), 1) << told.join("|").toStdString();
        EXPECT_TRUE(told[0].contains("连接在写入时中断")) << told[0].toStdString();
        EXPECT_EQ(bill.FbtnState, stored);
        EXPECT_EQ(book->recorded({BillKind::Receipt, bill.BillID}), stored == BillState::Posted);
        EXPECT_EQ(stock(2), stored == BillState::Posted ? "10 50" : "0 0");
    }
    // One movement comes from the post and one from the cancel; the lost replies did not make the
    // work run twice.
    EXPECT_EQ(count("imexsrglist"), 2);
}

// A line amount that the columns cannot hold is refused where it is
// computed, and the line keeps what it held; a line that holds one all the
// same is refused by the save, naming it, and nothing is saved.
TEST_P(ReceiptBillTest, ALineFigureOutsideTheRangeIsRefusedWhereItIsComputed) {
    ReceiptBill bill(*dm);
    bill.newbill();
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    bill.setsource(2, "S1", "02");
    // qty 12345678.9012 at 1 gives an amount that rounds to 12345678.9.
    addline(bill, 2, {{"qty", d("12345678.9012")}, {"rprice", d("1")}});
    ClientDataSet &l = bill.CDSdetail;
    l.Edit();
    try {
        // 12345678.9012 × 1000000.55 = 12345685691323.39566, more integer digits than the columns
        // hold, so setValue throws and the line keeps rprice 1.
        l.FieldByName("rprice").setValue(d("1000000.55"));
        ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("数值超出范围：第1行“材料2”的金额 12345685691323.4（")) << e.what();
    }
    for (const auto &[field, held] : {std::pair{"rprice", "1"}, {"amount", "12345678.9"}, {"dprice", "12345678.9"}})
        EXPECT_EQ(l.FieldByName(field).AsDecimal().toString(), held) << field;
    // Writing dprice directly skips the check at computation, so the save meets the value, refuses
    // the whole bill and names the line.
    l.FieldByName("dprice").setValue(d("12345685691323.3957"));
    l.Post();
    EXPECT_FALSE(bill.acSaveExecute());
    EXPECT_EQ(said().last(),
              "咋回事？保存失败！\n数值超出范围：第1行“材料2”的复价 12345685691323.3957（最多11位整数、4位小数）");
    EXPECT_EQ(count("ibmaster"), 0);
    EXPECT_EQ(count("ibdetail"), 0);
}

// A return line taken into a bill whose currency prices it beyond what the
// columns hold is refused whole: the line goes again, naming itself, and the
// return line taken before it stays as it was.
TEST_P(ReceiptBillTest, AReturnLineItsRulesRefuseIsTakenOutWhole) {
    imbilltype = 3;
    ASSERT_TRUE(dm->setsystemid("imbilltype", 3));
    ASSERT_TRUE(dm->execsql("update currencyset set cryname='RMB',tobalance=1,isbalance=1 where fid=2"));
    // Currency 3 at rate 0.0001 turns the line priced at 20000000 into 200000000000 per unit,
    // which is past 11 integer digits.
    ASSERT_TRUE(dm->execsql("insert into currencyset (fid,cryname,tobalance,isbalance,visibled) values (3,'JPY',0.0001,0,1)"));
    ReceiptBill original(*dm);
    original.FormShow();
    original.newbill();
    original.cdsmaster.FieldByName("cid").setValue(2);
    ASSERT_TRUE(original.choosebillcode("gancai", "钢材"));
    original.setsource(2, "S1", "02");
    addline(original, 2, {{"qty", d("1")}, {"rprice", d("1")}});
    addline(original, 2, {{"qty", d("1")}, {"rprice", d("20000000")}});
    ASSERT_TRUE(original.acSaveExecute());
    ASSERT_TRUE(original.acAuditingExecute());
    const QVector<qlonglong> taken = book->lineids({BillKind::Receipt, original.BillID});
    ASSERT_EQ(taken.size(), 2);

    ReceiptBill back(*dm);
    back.FormShow();
    back.newbill();
    back.cdsmaster.FieldByName("cid").setValue(3);
    back.cdsmaster.FieldByName("breverse").setValue(true);
    ReceiptReturnChooser c(*dm, 2);
    // The chooser adds the lines it picks to the return bill's detail set.
    c.lines = &back.CDSdetail;
    ChooserCategory category;
    category.code = "02";
    c.treeview1Change(category);
    ASSERT_TRUE(c.cdsbaseinfo.Locate("idid", taken[0]));
    // The first original line, at price 1, comes in as quantity −1.
    ASSERT_TRUE(c.Button2Click());
    const auto held = [&] {
        ClientDataSet &l = back.CDSdetail;
        return QString::number(l.RecordCount()) + " " + l.FieldByName("qty").AsString() + " "
            + l.FieldByName("sprice").AsString() + " " + l.FieldByName("dprice").AsString();
    };
    ASSERT_EQ(held(), "1 -1 1 -1");
    ASSERT_TRUE(c.cdsbaseinfo.Locate("idid", taken[1]));
    try {
        // The second pick throws, so that line is taken out whole. The first line stays as it was,
        // and the detail set is left in Insert state.
        c.Button2Click();
        ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "数值超出范围：第2行“材料2”的单价 200000000000（最多11位整数、4位小数）");
    }
    EXPECT_EQ(held(), "1 -1 1 -1");
    EXPECT_EQ(back.CDSdetail.FieldByName("idid").AsInteger(), taken[0]);
    EXPECT_EQ(back.CDSdetail.state(), ClientDataSet::State::Insert);
}
