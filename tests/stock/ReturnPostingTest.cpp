/*
 * Checks that return bills post back exactly what their source lines brought in or took out, on
 * each engine the fixture runs. Return bills are filled through the receipt and issue return
 * choosers, typed in the bill window, or built directly. ReturnPosting compares stock, prices and
 * lot sums before and after a return. ReturnLimits adds part returns, the cap at what is left of a
 * line, and posting at the same time from a second connection or from worker processes.
 * ReturnSources checks that a return and its source cannot be posted or cancelled apart, the
 * freight share of a part, and the cap at what the store holds.
 */
#include "PostingFixture.h"
#include "ReceiptBill.h"
#include "ReturnCap.h"
#include "StockInvariants.h"
#include "ReturnChooser.h"

#include "WorkerArguments.h"
#include "frmconst.h"

#include <QProcess>
#include <QThread>

#include <tuple>

namespace {
// Builds a chooser category that carries only its code. The tests pass "0" followed by a category
// id, or "0" alone, to treeview1Change.
ChooserCategory category(const QString &code) {
    ChooserCategory c;
    c.code = code;
    return c;
}
}

// Return bills filled by the return choosers and posted through the data
// module bring stock, lots and prices back to where they were before the bill
// they take back.
class ReturnPosting : public PostingFixture {
protected:
    // Stock, average and planned price and the sums of the lots of a material.
    QStringList records(qlonglong mid) {
        // Joins all rows into one list, so a whole state compares with a single EXPECT_EQ: qty and
        // cost from msrglist, maprice, pprice, then the lot sums of qty, dprice and rdprice.
        // coalesce gives 0 rather than null for a material with no lots.
        return row("select qty,cost from msrglist where mid=" + n(mid))
            + row("select maprice from maplist where mid=" + n(mid)) + row("select pprice from mpplist where mid=" + n(mid))
            + row("select coalesce(sum(qty),0),coalesce(sum(dprice),0),coalesce(sum(rdprice),0) from mrplist where mid="
                  + n(mid));
    }
    // The line dataset of a new bill, its lines linked to the header.
    void openlines(ClientDataSet &lines, const QString &view, const char *link, qlonglong fid) {
        // The condition 1=0 matches no row, so the dataset gets the view's columns and starts
        // empty.
        lines.setData(dm->gettabledata(view, "fid", "1=0", 20));
        // Each line appended later, including the one Button2Click appends, gets the header's fid
        // in its link field: iid for receipt lines, eid for issue lines.
        lines.AfterInsert = [link, fid](ClientDataSet &ds) { ds.FieldByName(link).setValue(fid); };
    }
    // Saves the lines of a reversal bill and posts it.
    bool saveandpost(ClientDataSet &lines, BillRef bill) {
        // Commits the pending edit so the chosen or typed values are part of Delta().
        lines.Post();
        // The header is flagged breverse before any line is written. If that update fails, false
        // is returned and nothing else is written.
        const bool receipt = bill.kind == BillKind::Receipt;
        if (!dm->execsql(QString("update ") + (receipt ? "ibmaster" : "ebmaster") + " set breverse=1 where fid="
                         + n(bill.fid)))
            return false;
        // Lines are applied to ibdetail or ebdetail keyed by fid. The && skips posting when
        // applying them fails.
        return dm->ApplyUpdateDelta(lines.Delta(), receipt ? "ibdetail" : "ebdetail", "fid") && book->post(bill);
    }
};
VELLUMARK_ON_ENGINES(ReturnPosting);

TEST_P(ReturnPosting, AReceiptReturnTakesBackWhatTheReceiptPutInEveryStyleAndMode) {
    qlonglong mid = 10;
    // Nine materials, 11 to 19: each of the three bill styles is crossed with categories 2, 3 and
    // 4, so every combination starts from fresh stock.
    for (int style = 1; style <= 3; ++style) {
        for (qlonglong bid : {2, 3, 4}) {
            SCOPED_TRACE("style " + std::to_string(style) + ", category " + std::to_string(bid));
            ++mid;
            // Both the global and the stored system setting are switched, so the chooser and the
            // posting code see the same style.
            imbilltype = style;
            ASSERT_TRUE(dm->setsystemid("imbilltype", style));
            book->material(mid, bid, "退" + n(mid));
            // A first receipt of 10 at 2, with a currency amount of 20, sets up the state the
            // return must restore.
            BillLine first = line(mid, "10", "2");
            first.currencyamount = dec("20");
            ASSERT_TRUE(book->post(book->receipt({first}, 2)));
            const QStringList before = records(mid);

            // The receipt to be returned: 5 at 3, with a currency price of 3.2 and a currency
            // amount of 16.
            BillLine taken = line(mid, "5", "3");
            taken.currencyprice = dec("3.2");
            taken.currencyamount = dec("16");
            const BillRef receipt = book->receipt({taken}, 2);
            ASSERT_TRUE(book->post(receipt));
            // Makes sure the second receipt really changed the state, so the final equality is not
            // true by default.
            ASSERT_NE(records(mid), before);

            const BillRef back = book->receipt({}, 2);
            ClientDataSet lines;
            openlines(lines, "vibdetail", "iid", back.fid);
            ReceiptReturnChooser c(*dm, 2);
            c.lines = &lines;
            c.treeview1Change(category("0" + n(bid)));
            // Puts the chooser's cursor on the second receipt's only line. Button2Click copies the
            // current row into the lines.
            ASSERT_TRUE(c.cdsbaseinfo.Locate("idid", book->lineids(receipt)[0]));
            ASSERT_TRUE(c.Button2Click());
            EXPECT_EQ(lines.FieldByName("idid").AsInteger(), book->lineids(receipt)[0]);
            // The return negates the line: qty 5 becomes -5, sprice stays 3, and dprice is -5 × 3
            // = -15.
            EXPECT_EQ(lines.FieldByName("qty").AsDecimal(), dec("-5"));
            EXPECT_EQ(lines.FieldByName("sprice").AsDecimal(), dec("3"));
            EXPECT_EQ(lines.FieldByName("dprice").AsDecimal(), dec("-15"));
            EXPECT_EQ(lines.FieldByName("remark").AsString(), "反冲帐或退货");
            // Styles 2 and 3 carry the currency amount, negated from 16 to -16. Style 1 leaves it
            // null.
            if (style > 1) EXPECT_EQ(lines.FieldByName("amount").AsDecimal(), dec("-16"));
            else EXPECT_TRUE(lines.FieldByName("amount").IsNull());
            ASSERT_TRUE(saveandpost(lines, back));
            // After posting, stock, prices and lot sums equal the state after the first receipt
            // alone.
            EXPECT_EQ(records(mid), before);
        }
    }
}

TEST_P(ReturnPosting, ReceiptLinesOfTheHeadersSourceOnly) {
    // Adds source 3 so the two receipts come from different sources: 1 unit from source 2 and 2
    // units from source 3.
    book->source(3, "S2", "03");
    ASSERT_TRUE(book->post(book->receipt({line(2, "1", "1")}, 2)));
    ASSERT_TRUE(book->post(book->receipt({line(2, "2", "1")}, 3)));
    selectnodeid = 2;
    // The chooser built for source 3 lists only that source's receipt, so there is one row with
    // qty 2.
    ReceiptReturnChooser c(*dm, 3);
    c.treeview1Change(category("0"));
    ASSERT_EQ(c.cdsbaseinfo.RecordCount(), 1);
    EXPECT_EQ(c.cdsbaseinfo.FieldByName("qty").AsDecimal(), dec("2"));
    // Insert starts disabled. After setbtnstate(6), save is off and refresh is on.
    EXPECT_FALSE(c.enabled(DetailChooser::acInsert));
    c.setbtnstate(6);
    EXPECT_FALSE(c.enabled(DetailChooser::acSave));
    EXPECT_TRUE(c.enabled(DetailChooser::acRefrsh));
}

TEST_P(ReturnPosting, AnIssueReturnGivesTheLotAndTheStockBack) {
    // Materials 2, 3 and 4 each get a receipt of 10 at 2. Material 3 is issued with lot 0; the
    // others are issued from the lot their receipt made.
    for (qlonglong mid : {2, 3, 4}) {
        SCOPED_TRACE("material " + std::to_string(mid));
        const BillRef r = book->receipt({line(mid, "10", "2")}, 2);
        ASSERT_TRUE(book->post(r));
        const qlonglong lot = mid == 3 ? 0 : lotof("iid", book->lineids(r)[0]);
        const QStringList before = records(mid);
        const BillRef issue = book->issue({line(mid, "4", "2", lot)}, 1, 2);
        // A second issue of 3 is left unposted and must not appear in the chooser.
        const BillRef unposted = book->issue({line(mid, "3", "2", lot)}, 1, 2);
        ASSERT_TRUE(book->post(issue));

        const BillRef back = book->issue({}, 1, 2);
        ClientDataSet lines;
        openlines(lines, "vebdetail", "eid", back.fid);
        IssueReturnChooser c(*dm, 1);
        c.lines = &lines;
        c.treeview1Change(category("0" + n(mid)));
        ASSERT_EQ(c.cdsbaseinfo.RecordCount(), 1);  // not the unposted issue
        (void)unposted;
        ASSERT_TRUE(c.Button2Click());
        // The return line points back at the lot. It keeps the issued 4 in tempqty, negates it in
        // qty, and carries dprice -4 × 2 = -8.
        EXPECT_EQ(lines.FieldByName("rpid").AsInteger(), lot);
        EXPECT_EQ(lines.FieldByName("tempqty").AsDecimal(), dec("4"));
        EXPECT_EQ(lines.FieldByName("qty").AsDecimal(), dec("-4"));
        EXPECT_EQ(lines.FieldByName("dprice").AsDecimal(), dec("-8"));
        EXPECT_EQ(lines.FieldByName("remark").AsString(), "直接退仓库");
        ASSERT_TRUE(saveandpost(lines, back));
        EXPECT_EQ(records(mid), before);
    }
}

namespace {
// Period start, period end and the first day of the next period, passed to billbalance to close
// the period that holds the first return.
const QDateTime kStart(QDate(2026, 1, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2026, 1, 31), QTime(0, 0));
const QDateTime kNext(QDate(2026, 2, 1), QTime(0, 0));
}

// Returns of one line in parts: each chooser offers what is left, the last
// part takes the rest exactly, and one more is refused when posted.
class ReturnLimits : public ReturnPosting {
protected:
    // Material 2's stock qty and cost, followed by the given lot's qty and dprice: the four values
    // each ReturnLimits test compares.
    QStringList stock(qlonglong lot) {
        return row("select qty,cost from msrglist where mid=2") + row("select qty,dprice from mrplist where fid=" + n(lot));
    }
    // Picks the returned line in its chooser, or gives false when it is not offered.
    bool choose(ReturnChooser &c, ClientDataSet &lines, const char *key, qlonglong line, const char *category) {
        // The chooser appends into these lines, and the category's rows load into cdsbaseinfo.
        c.lines = &lines;
        c.treeview1Change(::category(category));
        // A line that is not listed gives false before anything is appended. In that case offered
        // keeps its earlier value.
        if (!c.cdsbaseinfo.Locate(key, line)) return false;
        // Records the quantity the chooser offers for the line before Button2Click copies it.
        offered = c.cdsbaseinfo.FieldByName("qty").AsDecimal();
        return c.Button2Click();
    }
    // A part of the line: the quantity typed and the amount that goes with it.
    static void part(ClientDataSet &lines, const char *qty, const char *dprice) {
        // Overwrites the current row's quantity and amount, so the caller must have just chosen a
        // line. Callers pass negative values, as a return carries.
        lines.FieldByName("qty").setValue(QVariant::fromValue(dec(qty)));
        lines.FieldByName("dprice").setValue(QVariant::fromValue(dec(dprice)));
    }
    // Quantity cdsbaseinfo listed for the line at the last successful Locate in choose.
    Decimal offered;
};
VELLUMARK_ON_ENGINES(ReturnLimits);

TEST_P(ReturnLimits, AReceiptLineReturnedInTwoPartsAcrossAClosingAndThenOnceMore) {
    const BillRef receipt = book->receipt({line(2, "10", "2")}, 2);
    ASSERT_TRUE(book->post(receipt));
    // The receipt's line id and the lot it made. The lot starts at 10 worth 20, and so does the
    // material's stock.
    const qlonglong returned = book->lineids(receipt)[0], lot = lotof("iid", returned);
    ASSERT_EQ(stock(lot), (QStringList{"10", "20", "10", "20"}));

    const BillRef first = book->receipt({}, 2);
    ClientDataSet lines;
    openlines(lines, "vibdetail", "iid", first.fid);
    ReceiptReturnChooser c1(*dm, 2);
    ASSERT_TRUE(choose(c1, lines, "idid", returned, "02"));
    EXPECT_EQ(offered, dec("10"));
    // Returns 4 of the 10 at 2, so stock and lot drop to 6 worth 12.
    part(lines, "-4", "-8");
    ASSERT_TRUE(saveandpost(lines, first));
    EXPECT_EQ(stock(lot), (QStringList{"6", "12", "6", "12"}));

    // A return bill left unposted in the closed period can no longer be posted.
    const BillRef stale = book->receipt({line(2, "-1", "2", returned)}, 2);
    ASSERT_TRUE(dm->execsql("update ibmaster set breverse=1 where fid=" + n(stale.fid)));
    ASSERT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('入库','R1',1,1)"));
    // Closing moves on the current period; curpid 2 confirms that the next period is open.
    ASSERT_TRUE(dm->billbalance(kStart, kEnd, kNext));
    ASSERT_EQ(curpid, 2);
    // Posting the stale return is refused with the message about bills outside the current period.
    EXPECT_FALSE(book->post(stale));
    EXPECT_EQ(dm->lastError(), "不允许审核非本期的票据！！！");

    // The period before is still offered, with what the first part left.
    const BillRef second = book->receipt({}, 2);
    ClientDataSet rest;
    openlines(rest, "vibdetail", "iid", second.fid);
    ReceiptReturnChooser c2(*dm, 2);
    ASSERT_TRUE(choose(c2, rest, "idid", returned, "02"));
    // The line is still offered after the closing, with 10 - 4 = 6 left. The chooser fills qty -6
    // and dprice -12 with nothing typed.
    EXPECT_EQ(offered, dec("6"));
    EXPECT_EQ(rest.FieldByName("qty").AsDecimal(), dec("-6"));
    EXPECT_EQ(rest.FieldByName("dprice").AsDecimal(), dec("-12"));
    ASSERT_TRUE(saveandpost(rest, second));
    EXPECT_EQ(stock(lot), (QStringList{"0", "0", "0", "0"}));

    ClientDataSet none;
    ReceiptReturnChooser c3(*dm, 2);
    // An empty dataset is enough here, because choose returns false before appending when the line
    // is not listed.
    EXPECT_FALSE(choose(c3, none, "idid", returned, "02"));  // returned whole: not offered
    // A hand-built return of 1 is refused at posting as well; the message gives 1 asked against 0
    // left.
    const BillRef more = book->receipt({line(2, "-1", "2", returned)}, 2);
    ASSERT_TRUE(dm->execsql("update ibmaster set breverse=1 where fid=" + n(more.fid)));
    EXPECT_FALSE(book->post(more));
    EXPECT_EQ(dm->lastError(), "退回数量(1)超过了原票据该项余下的数量(0)！");
    // The refused bill stays unrecorded and the stock is unchanged.
    EXPECT_FALSE(book->recorded(more));
    EXPECT_EQ(stock(lot), (QStringList{"0", "0", "0", "0"}));
}

TEST_P(ReturnLimits, AnIssueLineReturnedInTwoPartsAndThenOnceMore) {
    const BillRef receipt = book->receipt({line(2, "10", "2")}, 2);
    ASSERT_TRUE(book->post(receipt));
    // A receipt of 10 at 2, then an issue of 5 from its lot, leaves 5 worth 10 in the lot.
    const qlonglong lot = lotof("iid", book->lineids(receipt)[0]);
    const BillRef issue = book->issue({line(2, "5", "2", lot)}, 1, 2);
    ASSERT_TRUE(book->post(issue));
    const qlonglong returned = book->lineids(issue)[0];
    ASSERT_EQ(stock(lot), (QStringList{"5", "10", "5", "10"}));

    // Each part gives the typed values, or null to keep the chooser's values, then the quantity
    // the chooser should offer and the lot quantity after posting.
    struct Part {
        const char *qty, *dprice;  // typed, or empty: what the chooser gives
        const char *offered, *after;
    };
    // First 2 of the 5 are returned: the chooser offers 5, and the lot ends at 5 + 2 = 7. Then the
    // chooser's own values return the other 3, and the lot ends at 10.
    for (const Part &p : {Part{"-2", "-4", "5", "7"}, Part{nullptr, nullptr, "3", "10"}}) {
        SCOPED_TRACE(p.offered);
        const BillRef back = book->issue({}, 1, 2);
        ClientDataSet lines;
        openlines(lines, "vebdetail", "eid", back.fid);
        IssueReturnChooser c(*dm, 1);
        ASSERT_TRUE(choose(c, lines, "edid", returned, "02"));
        EXPECT_EQ(offered, dec(p.offered));
        EXPECT_EQ(lines.FieldByName("edid").AsInteger(), returned);
        EXPECT_EQ(lines.FieldByName("tempqty").AsDecimal(), dec(p.offered));
        if (p.qty) part(lines, p.qty, p.dprice);
        ASSERT_TRUE(saveandpost(lines, back));
        // Every unit is worth 2, so the expected cost is after × 2: 14, then 20.
        const QString cost = (dec(p.after) * dec("2")).toString();
        EXPECT_EQ(stock(lot), (QStringList{p.after, cost, p.after, cost}));
    }
    const BillRef more = book->issue({line(2, "-1", "2", lot)}, 1, 2);
    // Pointing the hand-built return's line at the issue line through edid makes it a return of
    // that line, which has 0 left.
    ASSERT_TRUE(dm->execsql("update ebdetail set edid=" + n(returned) + " where eid=" + n(more.fid)));
    ASSERT_TRUE(dm->execsql("update ebmaster set breverse=1 where fid=" + n(more.fid)));
    EXPECT_FALSE(book->post(more));
    EXPECT_EQ(dm->lastError(), "退回数量(1)超过了原票据该项余下的数量(0)！");
    // The return is refused, so the lot stays at the full 10 worth 20.
    EXPECT_EQ(stock(lot), (QStringList{"10", "20", "10", "20"}));
}

// Two workstations post returns of the same line that together take back
// more than it holds: the one that posts second is refused.
TEST_P(ReturnLimits, ReturnsPostedOnTwoWorkstationsNeverTakeBackMoreThanTheLine) {
    const BillRef receipt = book->receipt({line(2, "10", "2")}, 2);
    ASSERT_TRUE(book->post(receipt));
    const qlonglong returned = book->lineids(receipt)[0], lot = lotof("iid", returned);
    // Two returns of 6 each. Either one alone fits the line's 10; both together exceed it.
    BillRef backs[2];
    for (BillRef &b : backs) {
        b = book->receipt({line(2, "-6", "2", returned)}, 2);
        ASSERT_TRUE(dm->execsql("update ibmaster set breverse=1 where fid=" + n(b.fid)));
    }
    // A second data module with its own connection posts the first return, as another workstation
    // would.
    TrmtDM other;
    other.ADOCon.open(database->settings());
    BillBook there(other);
    ASSERT_TRUE(there.post(backs[0]));
    // The second return, posted on this connection, finds only 4 left and is refused. Stock ends
    // at 10 - 6 = 4 worth 8.
    EXPECT_FALSE(book->post(backs[1]));
    EXPECT_EQ(stock(lot), (QStringList{"4", "8", "4", "8"}));
}

// The same in two processes at once: both wait on the returned line, which
// this test holds locked, and the one that gets it second is refused.
TEST_P(ReturnLimits, ReturnsPostedByTwoProcessesAtOnceNeverTakeBackMoreThanTheLine) {
    const BillRef receipt = book->receipt({line(2, "10", "2")}, 2);
    ASSERT_TRUE(book->post(receipt));
    const qlonglong returned = book->lineids(receipt)[0], lot = lotof("iid", returned);
    BillRef backs[2];
    for (BillRef &back : backs) {
        back = book->receipt({line(2, "-6", "2", returned)}, 2);
        ASSERT_TRUE(dm->execsql("update ibmaster set breverse=1 where fid=" + n(back.fid)));
    }
    QList<QProcess *> workers;
    Connection holder;
    holder.open(database->settings());
    holder.switchDatabase("acc_test");
    holder.beginTransaction();
    // A separate connection keeps a transaction open and locks the returned line's ibdetail row
    // with the engine's FOR UPDATE form, so both workers block on that row.
    holder.select("select qty from ibdetail where fid=?" + holder.dialect().forUpdate(), {returned});
    for (const BillRef &back : backs) {
        auto *p = new QProcess;
        p->setProcessEnvironment(workerEnvironment(database->settings()));
        // Each worker process posts one of the two returns by fid. The same settings and
        // environment make it open the same database.
        p->start(VELLUMARK_RETURN_WORKER, workerArguments(database->settings()) << n(back.fid));
        ASSERT_TRUE(p->waitForStarted());
        workers << p;
    }
    // After 1.5 s both workers must still be running, blocked on the lock rather than finished.
    QThread::msleep(1500);
    for (QProcess *p : workers) EXPECT_EQ(p->state(), QProcess::Running) << "waits for the returned line";
    // Rolling back releases the row, and the workers then post one after the other.
    holder.rollback();
    QStringList said;
    for (QProcess *p : workers) {
        // Waits up to 60 s for each worker and shows its stderr if it exits with a non-zero code.
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        said << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        delete p;
    }
    // Sorting makes the check independent of which worker got the row first.
    said.sort();
    EXPECT_EQ(said, (QStringList{"posted", "refused"}));
    EXPECT_EQ(stock(lot), (QStringList{"4", "8", "4", "8"}));
}

// Typing a return's quantity: more than is left is capped at what is left, with a warning.
TEST_P(ReturnLimits, TheReturnLineIsCappedWhileTyping) {
    const BillRef receipt = book->receipt({line(2, "10", "2")}, 2);
    ASSERT_TRUE(book->post(receipt));
    const qlonglong returned = book->lineids(receipt)[0];
    // A posted return of 4 leaves 6 of the line's 10, which returnleft reports.
    const BillRef first = book->receipt({line(2, "-4", "2", returned)}, 2);
    ASSERT_TRUE(dm->execsql("update ibmaster set breverse=1 where fid=" + n(first.fid)));
    ASSERT_TRUE(book->post(first));
    EXPECT_EQ(dm->returnleft(true, returned), dec("6"));

    ClientDataSet lines;
    openlines(lines, "vibdetail", "iid", book->receipt({}, 2).fid);
    lines.Append();
    lines.FieldByName("idid").setValue(returned);
    // Typed -5 and -6 fit and are kept with no warning. -7 exceeds the 6 left, so it is reset to
    // -6 and capreturnline returns the warning quoting 7 and 6.
    for (const auto &[typed, kept, warned] : {std::tuple{"-5", "-5", false}, {"-6", "-6", false}, {"-7", "-6", true}}) {
        lines.FieldByName("qty").setValue(QVariant::fromValue(dec(typed)));
        const QString warning = capreturnline(*dm, lines, true);
        EXPECT_EQ(lines.FieldByName("qty").AsDecimal(), dec(kept)) << typed;
        EXPECT_EQ(warning, warned ? "退回数量(7)>原票据该项余下的数量(6)！" : "") << typed;
    }
}

// A return and the bill it takes back from are never posted apart: a source
// with a posted return is not cancelled, and a return of a cancelled source
// is not posted; either refusal names the other bill and changes nothing.
class ReturnSources : public ReturnLimits {
protected:
    // Snapshot of every stock, average price, lot and imexsrglist row, ordered so that two
    // snapshots compare row by row. It shows that a refused action changed nothing.
    Rows records() {
        return rows("select mid,qty,cost from msrglist order by mid") + rows("select mid,maprice from maplist order by mid")
            + rows("select fid,qty,dprice,rdprice from mrplist order by fid")
            + rows("select fid,srgqty,srgcost from imexsrglist order by fid");
    }
    // Reads the bill number the refusal messages quote, from ibmaster or ebmaster according to the
    // bill's kind.
    QString billnum(BillRef bill) {
        return row(QString("select billnum from ") + (bill.kind == BillKind::Receipt ? "ibmaster" : "ebmaster")
                   + " where fid=" + n(bill.fid))
            .value(0);
    }
    // A posted bill and an unposted return of its first line.
    std::pair<BillRef, BillRef> sourceandreturn(BillKind kind, qlonglong mid) {
        // Both kinds start from a posted receipt of 10 at 2.
        const BillRef in = book->receipt({line(mid, "10", "2")}, 2);
        EXPECT_TRUE(book->post(in));
        if (kind == BillKind::Receipt) {
            // For receipts, the return is of 5 of the receipt's first line. It is flagged breverse
            // but not posted.
            const BillRef back = book->receipt({line(mid, "-5", "2", book->lineids(in)[0])}, 2);
            EXPECT_TRUE(dm->execsql("update ibmaster set breverse=1 where fid=" + n(back.fid)));
            return {in, back};
        }
        // For issues, the receipt's lot feeds a posted issue of 5. The return of 5 is linked to
        // the issue line through edid.
        const qlonglong lot = lotof("iid", book->lineids(in)[0]);
        const BillRef out = book->issue({line(mid, "5", "2", lot)}, 1, 2);
        EXPECT_TRUE(book->post(out));
        const BillRef back = book->issue({line(mid, "-5", "2", lot)}, 1, 2);
        EXPECT_TRUE(dm->execsql("update ebdetail set edid=" + n(book->lineids(out)[0]) + " where eid=" + n(back.fid)));
        EXPECT_TRUE(dm->execsql("update ebmaster set breverse=1 where fid=" + n(back.fid)));
        return {out, back};
    }
};
VELLUMARK_ON_ENGINES(ReturnSources);

TEST_P(ReturnSources, NeitherOrderLetsAReturnStandWithoutItsSource) {
    // Eight cases: both bill kinds, materials 2 and 3, and both orders of posting the return and
    // cancelling the source.
    for (const BillKind kind : {BillKind::Receipt, BillKind::Issue})
        for (const qlonglong mid : {2, 3})
            for (const bool returnfirst : {true, false}) {
                SCOPED_TRACE((kind == BillKind::Receipt ? "receipt, material " : "issue, material ") + std::to_string(mid)
                             + (returnfirst ? ", return posted first" : ", source cancelled first"));
                const auto [source, back] = sourceandreturn(kind, mid);
                if (returnfirst) {
                    ASSERT_TRUE(book->post(back));
                    const Rows before = records();
                    // With the return posted, cancelling its source is refused. The message quotes
                    // the return's bill number, and the source stays recorded with nothing
                    // changed.
                    EXPECT_FALSE(book->cancel(source));
                    EXPECT_EQ(dm->lastError(), "此票据已有记帐的退货票据(" + billnum(back) + ")，不能反记帐！");
                    EXPECT_TRUE(book->recorded(source));
                    EXPECT_EQ(records(), before);
                    // Once the return is cancelled, the source can be cancelled too.
                    ASSERT_TRUE(book->cancel(back));
                    EXPECT_TRUE(book->cancel(source));  // with its return cancelled
                } else {
                    ASSERT_TRUE(book->cancel(source));
                    const Rows before = records();
                    // With the source cancelled, posting the return is refused with a message
                    // quoting the source's number.
                    EXPECT_FALSE(book->post(back));
                    EXPECT_EQ(dm->lastError(), "所退的票据(" + billnum(source) + ")没有记帐，不能记帐！");
                    EXPECT_FALSE(book->recorded(back));
                    EXPECT_EQ(records(), before);
                }
                // Every case must leave the invariants that brokeninvariants checks intact.
                EXPECT_EQ(brokeninvariants(*dm), QStringList());
            }
}

// A workstation cancelling the source (its header marked, not yet committed)
// holds up the posting of the return on another, which is then refused.
TEST_P(ReturnSources, AReturnPostedWhileItsSourceIsBeingCancelledElsewhereIsRefused) {
    const auto [source, back] = sourceandreturn(BillKind::Receipt, 2);
    const Rows before = records();
    Connection holder;
    holder.open(database->settings());
    holder.switchDatabase("acc_test");
    holder.beginTransaction();
    // Clears brecorded on the source inside an uncommitted transaction, as a cancel in progress
    // would.
    runsql(holder, "update ibmaster set brecorded=0 where fid=" + n(source.fid));
    QProcess worker;
    worker.setProcessEnvironment(workerEnvironment(database->settings()));
    // The worker posts the return in its own process and must block on the source's header.
    worker.start(VELLUMARK_RETURN_WORKER, workerArguments(database->settings()) << n(back.fid));
    ASSERT_TRUE(worker.waitForStarted());
    QThread::msleep(1500);
    EXPECT_EQ(worker.state(), QProcess::Running) << "waits for the source's header";
    // Committing lets the worker go on. It finds the source no longer recorded and refuses.
    holder.commit();
    ASSERT_TRUE(worker.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(worker.readAllStandardOutput()).trimmed(), "refused")
        << worker.readAllStandardError().toStdString();
    // The snapshot holds no brecorded column, so only stock, lots and prices are compared, and the
    // return changed none of them.
    EXPECT_EQ(records(), before);
}

TEST_P(ReturnSources, AnEmptyBillIsNotPostedAndSaysWhy) {
    // A receipt and an issue with no lines are each refused with the same message and left
    // unrecorded.
    for (const BillRef bill : {book->receipt({}, 2), book->issue({}, 1, 2)}) {
        EXPECT_FALSE(book->post(bill));
        EXPECT_EQ(dm->lastError(), "票据没有材料清单，不能记帐！");
        EXPECT_FALSE(book->recorded(bill));
    }
}

// A receipt return takes back no more than the store still holds of what it
// returns: the lot of a material valued by lots, the stock of an averaged
// one, as the store stands when the line is made or typed, also after
// another workstation's issue.
TEST_P(ReturnSources, AReceiptReturnIsCappedAtWhatTheStoreHolds) {
    for (const qlonglong mid : {2, 3}) {
        SCOPED_TRACE(mid);
        // Another receipt of 5 at 3. For the averaged material 3, it joins the stock that the
        // return is capped against.
        ASSERT_TRUE(book->post(book->receipt({line(mid, "5", "3")}, 2)));  // another receipt's stock
        const BillRef receipt = book->receipt({line(mid, "25", "2")}, 2);
        ASSERT_TRUE(book->post(receipt));
        const qlonglong returned = book->lineids(receipt)[0];
        const qlonglong lot = mid == 2 ? lotof("iid", returned) : 0;
        // Material 2 issues 18 from the receipt's lot of 25, leaving 7 worth 14. Material 3 issues
        // 23 from a stock of 30, leaving 7 at the cost read from msrglist.
        ASSERT_TRUE(book->post(book->issue({line(mid, mid == 2 ? "18" : "23", "2", lot)}, 1, 2)));
        // Left in store of what the receipt brought: 7 of its lot, or 7 of the material's stock of 30 - 23.
        const QString cost = mid == 2 ? "14" : row("select cost from msrglist where mid=3").value(0);

        // Uses the bill window itself: a new receipt from source 2, flagged as a return, whose
        // detail dataset the chooser fills.
        ReceiptBill bill(*dm);
        bill.newbill();
        bill.setsource(2, "S1", "02");
        bill.cdsmaster.FieldByName("breverse").setValue(true);
        bill.cdsmaster.FieldByName("billnum").setValue("退 " + n(mid));
        ClientDataSet &lines = bill.CDSdetail;
        ReceiptReturnChooser c(*dm, 2);
        // The chooser offers 7, what the store holds, not the receipt's 25.
        ASSERT_TRUE(choose(c, lines, "idid", returned, mid == 2 ? "02" : "03"));
        EXPECT_EQ(offered, dec("7"));
        EXPECT_EQ(lines.FieldByName("qty").AsDecimal(), dec("-7"));
        EXPECT_EQ(lines.FieldByName("dprice").AsDecimal().toString(), "-" + cost);

        messages->shown.clear();
        // Typing 25 is cut back to 7 with exactly one message, and dprice stays at the cost of 7.
        lines.FieldByName("qty").setValue(QVariant::fromValue(dec("-25")));
        EXPECT_EQ(lines.FieldByName("qty").AsDecimal(), dec("-7"));
        EXPECT_EQ(lines.FieldByName("dprice").AsDecimal().toString(), "-" + cost);
        ASSERT_EQ(messages->shown.size(), 1);
        EXPECT_EQ(messages->shown[0].text, "退货量(25)>库存中该项的现存量(7)！");

        // Another workstation issues 3 more: the line now takes at most 4.
        TrmtDM other;
        other.ADOCon.open(database->settings());
        BillBook there(other);
        // A second connection issues 3 more, so typing -6 is now capped at 4, as the store stands
        // when the quantity is typed.
        ASSERT_TRUE(there.post(book->issue({line(mid, "3", "2", lot)}, 1, 2)));
        lines.FieldByName("qty").setValue(QVariant::fromValue(dec("-6")));
        EXPECT_EQ(lines.FieldByName("qty").AsDecimal(), dec("-4"));
        EXPECT_EQ(messages->shown.last().text, "退货量(6)>库存中该项的现存量(4)！");
        // Saving and auditing through the window empties the lot for material 2, or the stock for
        // material 3.
        ASSERT_TRUE(bill.acSaveExecute());
        ASSERT_TRUE(bill.acAuditingExecute());
        EXPECT_EQ(brokeninvariants(*dm), QStringList());
        if (mid == 2) EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)), (QStringList{"0", "0"}));
        else EXPECT_EQ(row("select qty,cost from msrglist where mid=3"), (QStringList{"0", "0"}));

        ReceiptReturnChooser none(*dm, 2);
        ClientDataSet nolines;
        // With nothing left in store, the line is no longer offered.
        EXPECT_FALSE(choose(none, nolines, "idid", returned, mid == 2 ? "02" : "03"));  // nothing left in store
    }
}

// A part of a receipt line returned takes the part of its freight that goes
// with its quantity, also when the quantity is typed again after the line
// came in; the lot keeps the rest at its price, and the return of the rest
// takes what is left of the freight to the last cent.
TEST_P(ReturnSources, APartReturnedTakesItsShareOfTheFreight) {
    // In each case the received sprice is rprice plus the freight per unit: 4200 + 300/10 = 4230
    // with amount 42300, and 10 + 1/3 rounded to 10.33 with amount 31.
    const struct {
        const char *qty, *rprice, *expense, *sprice, *amount;  // the line received
        const char *part, *share, *partamount, *lotleft;       // a part returned
    } cases[] = {
        {"10", "4200", "300", "4230", "42300", "2", "-60", "-8460", "8 33840"},
        {"3", "10", "1", "10.33", "31", "1", "-0.33", "-10.33", "2 20.67"},
    };
    // Materials 21 and 22 are made fresh for the two cases.
    qlonglong mid = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " with " + c.expense);
        ++mid;
        book->material(mid, 2, "运" + n(mid));
        const BillRef receipt = book->receipt({line(mid, c.qty, c.sprice)}, 2);
        // Sets freight and prices on the receipt's lines after they are made; amount and dprice
        // both get the case's amount. The lines link to the header through iid.
        ASSERT_TRUE(dm->execsql(QString("update ibdetail set rprice=%1,expense=%2,amount=%3,dprice=%3 where iid=%4")
                                    .arg(c.rprice, c.expense, c.amount, n(receipt.fid))));
        ASSERT_TRUE(book->post(receipt));
        const qlonglong returned = book->lineids(receipt)[0], lot = lotof("iid", returned);
        // Joins the current line's qty, expense, amount, sprice and dprice into one string.
        const auto figures = [](ClientDataSet &l) {
            QStringList f;
            for (const char *field : {"qty", "expense", "amount", "sprice", "dprice"}) f << l.FieldByName(field).AsDecimal().toString();
            return f.join(" ");
        };
        const auto typed = [](ClientDataSet &l, const QString &qty) {
            // Sets qty alone. The checks that follow read what the detail dataset recomputes from
            // it.
            l.FieldByName("qty").setValue(QVariant::fromValue(*Decimal::parse(qty)));
        };
        const auto returnbill = [&](ReceiptBill &bill, const QString &number) {
            bill.newbill();
            bill.setsource(2, "S1", "02");
            bill.cdsmaster.FieldByName("breverse").setValue(true);
            bill.cdsmaster.FieldByName("billnum").setValue(number);
        };

        ReceiptBill first(*dm);
        returnbill(first, "退 " + n(mid));
        ReceiptReturnChooser c1(*dm, 2);
        ASSERT_TRUE(choose(c1, first.CDSdetail, "idid", returned, "02"));
        // The chooser copies the whole line negated: expense, amount and dprice become negative,
        // and sprice is kept.
        EXPECT_EQ(figures(first.CDSdetail),
                  QString("-%1 -%2 -%3 %4 -%3").arg(c.qty, c.expense, c.amount, c.sprice));
        // Part shares: 2 of 10 takes 300 × 2/10 = 60 of freight and 2 × 4230 = 8460. 1 of 3 takes
        // 1/3 rounded to 0.33 and 10.33.
        const QString part = QString("%1 %2 %3 %4 %3").arg("-" + QString(c.part), c.share, c.partamount, c.sprice);
        typed(first.CDSdetail, "-" + QString(c.part));
        EXPECT_EQ(figures(first.CDSdetail), part);
        // Typing the whole quantity restores the full freight, so the share comes from the
        // received line each time, not from the last typed value.
        typed(first.CDSdetail, "-" + QString(c.qty));  // typed again: the whole freight again
        EXPECT_EQ(figures(first.CDSdetail),
                  QString("-%1 -%2 -%3 %4 -%3").arg(c.qty, c.expense, c.amount, c.sprice));
        typed(first.CDSdetail, "-" + QString(c.part));
        EXPECT_EQ(figures(first.CDSdetail), part);
        ASSERT_TRUE(first.acSaveExecute());
        ASSERT_TRUE(first.acAuditingExecute());
        // The lot keeps the rest at the received price: 42300 - 8460 = 33840 for 8 units, and 31 -
        // 10.33 = 20.67 for 2 units.
        EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)).join(" "), c.lotleft);
        EXPECT_EQ(brokeninvariants(*dm), QStringList());

        // The rest: offered with what is left of the freight, and taken whole.
        ReceiptBill rest(*dm);
        returnbill(rest, "退余 " + n(mid));
        ReceiptReturnChooser c2(*dm, 2);
        ASSERT_TRUE(choose(c2, rest.CDSdetail, "idid", returned, "02"));
        const Decimal left = dec(c.qty) - dec(c.part);
        EXPECT_EQ(rest.CDSdetail.FieldByName("qty").AsDecimal(), -left);
        // The rest carries the freight left over: -300 + 60 = -240, or -1 + 0.33 = -0.67.
        EXPECT_EQ(rest.CDSdetail.FieldByName("expense").AsDecimal(), -dec(c.expense) - dec(c.share));
        ASSERT_TRUE(rest.acSaveExecute());
        ASSERT_TRUE(rest.acAuditingExecute());
        EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)).join(" "), "0 0");
        // Across both returns, expense and amount add up exactly to the received line's, negated.
        EXPECT_EQ(row("select sum(expense),sum(amount) from ibdetail where idid=" + n(returned)),
                  (QStringList{"-" + QString(c.expense), "-" + QString(c.amount)}));
        EXPECT_EQ(brokeninvariants(*dm), QStringList());
    }
}

// A return takes back a line that brought something; a line that is itself a
// return is refused with the reason, in the box and in lastError, on both kinds.
TEST_P(ReturnLimits, AReturnOfAReturnIsRefusedWithItsReason) {
    const BillRef receipt = book->receipt({line(2, "10", "2")}, 2);
    ASSERT_TRUE(book->post(receipt));
    const qlonglong lot = lotof("iid", book->lineids(receipt)[0]);
    // A posted receipt return of 4 and a posted issue return of 2 are the lines that must not be
    // returned again.
    const BillRef back = book->receipt({line(2, "-4", "2", book->lineids(receipt)[0])}, 2);
    ASSERT_TRUE(dm->execsql("update ibmaster set breverse=1 where fid=" + n(back.fid)));
    ASSERT_TRUE(book->post(back));
    const BillRef issue = book->issue({line(2, "5", "2", lot)}, 1, 2);
    ASSERT_TRUE(book->post(issue));
    const BillRef issueback = book->issue({line(2, "-2", "2", lot)}, 1, 2);
    ASSERT_TRUE(dm->execsql("update ebdetail set edid=" + n(book->lineids(issue)[0]) + " where eid=" + n(issueback.fid)));
    ASSERT_TRUE(dm->execsql("update ebmaster set breverse=1 where fid=" + n(issueback.fid)));
    ASSERT_TRUE(book->post(issueback));
    const QStringList before = stock(lot);

    // A receipt return whose line points at the receipt return's line.
    const BillRef again = book->receipt({line(2, "5", "2", book->lineids(back)[0])}, 2);
    ASSERT_TRUE(dm->execsql("update ibmaster set breverse=1 where fid=" + n(again.fid)));
    const BillRef issueagain = book->issue({line(2, "3", "2", lot)}, 1, 2);
    // An issue return whose edid points at the issue return's line.
    ASSERT_TRUE(dm->execsql("update ebdetail set edid=" + n(book->lineids(issueback)[0]) + " where eid="
                            + n(issueagain.fid)));
    ASSERT_TRUE(dm->execsql("update ebmaster set breverse=1 where fid=" + n(issueagain.fid)));
    // Both are refused with the same text in lastError and in the last message box. Both stay
    // unrecorded and leave the lot as it was.
    for (const BillRef &bill : {again, issueagain}) {
        messages->shown.clear();
        EXPECT_FALSE(book->post(bill));
        EXPECT_EQ(dm->lastError(), "不能退回退货单的材料！");
        ASSERT_FALSE(messages->shown.isEmpty());
        EXPECT_EQ(messages->shown.last().text, "不能退回退货单的材料！");
        EXPECT_FALSE(book->recorded(bill));
        EXPECT_EQ(stock(lot), before);
    }
}
