/*
 * Tests that posting and cancelling a bill go by the rows stored in the account set, not by the
 * copies a window read. This workstation reads a bill into two ClientDataSets; the other
 * connection changes system values or the bill's header; this one then posts or cancels. run
 * drives a table of cases. When a move is refused, it checks the error text, that the ledger
 * gained no rows and that the posted state is unchanged. It then rereads the bill and moves again.
 * After every case, agree checks references, repeated bill numbers and the stock invariants.
 */
#include "PostingFixture.h"
#include "StockInvariants.h"

#include "ClientDataSet.h"
#include "DataProcess.h"

#include "frmconst.h"

#include <functional>

// Two workstations on one account set. This one reads a bill as its window
// does, the other changes the system values or the bill's header, then this
// one posts or cancels from what it read. Whatever the login's and the
// window's copies say, the stored rows decide: a bill changed since it was
// read is refused, and a cancel takes back exactly what its posting wrote.
namespace {
// TwoWorkstations supplies the other connection; SetUp adds source 3, named S2 with code 03, and
// currency 3, named USD, for the cases to switch a bill to.
class StoredPosting : public TwoWorkstations {
protected:
    void SetUp() override {
        TwoWorkstations::SetUp();
        book->source(3, "S2", "03");
        book->currency(3, "USD");
    }

    // A bill as its window holds it.
    struct Held {
        BillKind kind;
        ClientDataSet head, lines;
    };
    // Loads the header from vibmaster or vebmaster and the lines from vibdetail or vebdetail in
    // line order. Reading again after a refusal picks up the other connection's changes.
    void read(Held &held, BillRef bill) {
        const bool receipt = bill.kind == BillKind::Receipt;
        held.kind = bill.kind;
        held.head.setData(dm->GetLargeData(QString("select * from ") + (receipt ? "vibmaster" : "vebmaster")
                                               + " where fid=" + n(bill.fid),
                                           0));
        held.lines.setData(dm->GetLargeData(QString("select * from ") + (receipt ? "vibdetail where iid=" : "vebdetail where eid=")
                                                + n(bill.fid) + " order by fid",
                                            0));
    }
    // Posts or cancels whatever the window holds, using the receipt or issue record and reverse
    // calls.
    bool move(Held &held, bool post) {
        if (held.kind == BillKind::Receipt)
            return post ? dm->imbillrecord(held.head, held.lines) : dm->imbillreverse(held.head, held.lines);
        return post ? dm->exbillrecord(held.head, held.lines) : dm->exbillreverse(held.head, held.lines);
    }
    // A new material of a category (2 first in first out, 3 moving average,
    // 5 turnover material over lots).
    qlonglong material(qlonglong bid) {
        // lastmid starts at 10, so each call gives a fresh id from 11 up.
        book->material(++lastmid, bid, "料" + n(lastmid));
        return lastmid;
    }
    // The system values the account set holds; the login's copies stay as they were read.
    void stored(int style, int places) {
        // imbilltype holds the style and spricedots the price decimals the cases vary; both are
        // written through the other connection.
        ASSERT_TRUE(other.setsystemid("imbilltype", style));
        ASSERT_TRUE(other.setsystemid("spricedots", places));
    }
    // After every case: no row names a missing row, no number is held twice
    // and the stock records agree.
    void agree(const char *name) {
        EXPECT_EQ(danglingrefs(), QStringList()) << name;
        for (const char *table : {"ibmaster", "ebmaster"})
            EXPECT_EQ(rows(QString("select billnum from ") + table + " group by billnum having count(*)>1"), Rows()) << name;
        EXPECT_EQ(brokeninvariants(*dm), QStringList()) << name;
    }
    // Runs a table of cases: what comes first, what the other workstation does
    // between this one's read of the bill and its move, the move, and the
    // reason it is refused with ("" when it is done); then what the rows hold.
    struct Case {
        const char *name;
        std::function<BillRef()> before;
        std::function<void(BillRef)> elsewhere;
        bool post;
        // Compared exactly with lastError; an empty refusal means the move must succeed.
        const char *refusal;
        std::function<void(BillRef)> after;
    };
    void run(const std::vector<Case> &cases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // Every case starts from the same posting state and stored style 2 with 2 decimals, so
            // one case's settings do not carry into the next.
            BillBook::postingState("审核员");
            stored(2, 2);
            const BillRef bill = c.before();
            Held held;
            read(held, bill);
            c.elsewhere(bill);
            // The ledger row count before the move, for checking that a refused move added none.
            const qlonglong ledger = count("imexsrglist");
            const bool moved = move(held, c.post);
            EXPECT_EQ(moved, QString(c.refusal).isEmpty());
            if (!moved) {
                EXPECT_EQ(dm->lastError(), c.refusal);
                EXPECT_EQ(count("imexsrglist"), ledger) << "a refused move writes nothing";
                // A refused post leaves the bill unposted, and a refused cancel leaves it posted.
                EXPECT_EQ(book->recorded(bill), !c.post);
                // The window reads the bill again; the stored one moves.
                read(held, bill);
                // After the reread, the same move must succeed.
                EXPECT_TRUE(move(held, c.post));
            }
            c.after(bill);
            agree(c.name);
        }
    }

    qlonglong lastmid = 10;
};
VELLUMARK_ON_ENGINES(StoredPosting);

// A line with a currency unit price and a currency amount set on top of the local quantity and
// price.
BillLine currencyline(qlonglong mid, const char *qty, const char *price, const char *rsprice, const char *amount) {
    BillLine l = line(mid, qty, price);
    l.currencyprice = dec(rsprice);
    l.currencyamount = dec(amount);
    return l;
}
// A line whose amount (dprice) is given outright rather than left to the line's quantity and
// price; 3 at 3.33 would be 9.99, but the cases need 10.
BillLine costline(qlonglong mid, const char *qty, const char *price, const char *cost) {
    BillLine l = line(mid, qty, price);
    l.dprice = dec(cost);
    return l;
}
}

TEST_P(StoredPosting, AReceiptIsPostedAndCancelledByTheStoredRows) {
    qlonglong fifo = 0, average = 0;
    const auto lot = [&](BillRef bill) {
        // Reads qty, rsprice, rdprice and dprice of the lot made by the bill's first line.
        return row("select qty,rsprice,rdprice,dprice from mrplist where iid=" + n(book->lineids(bill)[0]));
    };
    // Receipts use source 2 unless a case passes another.
    const auto receipt = [&](const QVector<BillLine> &lines, qlonglong cfid = 2) { return book->receipt(lines, cfid, 2); };
    const auto nothing = [](BillRef) {};
    const auto plain = [&](qlonglong cfid) {
        fifo = material(2);
        return receipt({line(fifo, "2", "5")}, cfid);
    };
    run({
        {"the style and decimals stored elsewhere since the login read them",
         [&] {
             fifo = material(2);
             average = material(3);
             return receipt({currencyline(fifo, "10", "10", "10", "100"), costline(average, "3", "3.33", "10")});
         },
         [&](BillRef) { stored(3, 4); }, true, "",
         [&](BillRef bill) {
             // Under stored style 3, the lot keeps quantity 10 and currency price 10, with 100 in
             // both rdprice and dprice.
             EXPECT_EQ(lot(bill), (QStringList{"10", "10", "100", "100"}));
             // 10 over 3 is 3.3333 at the four decimals stored elsewhere; the login's two decimals
             // would give 3.33.
             EXPECT_EQ(row("select maprice from maplist where mid=" + n(average)), QStringList{"3.3333"});
             // The header records the style and decimals the posting actually used.
             EXPECT_EQ(row("select pstyle,pdots from ibmaster where fid=" + n(bill.fid)), (QStringList{"3", "4"}));
         }},
        {"a cancel after the style went from 3 to 2",
         [&] {
             fifo = material(2);
             // Posted under style 3; the other connection then switches the stored style to 2
             // before the cancel.
             stored(3, 2);
             const BillRef bill = receipt({currencyline(fifo, "10", "10", "8", "80")});
             EXPECT_TRUE(book->post(bill));
             return bill;
         },
         [&](BillRef) { stored(2, 2); }, false, "",
         [&](BillRef bill) {
             // The cancel takes back what the style-3 posting wrote: qty, rdprice and dprice
             // return to 0, and the currency price 8 stays.
             EXPECT_EQ(lot(bill), (QStringList{"0", "8", "0", "0"}));
             // Cancelling clears pstyle and pdots to NULL and empties the assessor.
             EXPECT_EQ(row("select pstyle,pdots,assessor from ibmaster where fid=" + n(bill.fid)),
                       (QStringList{"NULL", "NULL", ""}));
             // Posted again in style 2, the lot holds no purchase amount.
             ASSERT_TRUE(book->post(bill));
             // Posted under style 2, the lot keeps no currency price and only the amount 100 in
             // dprice.
             EXPECT_EQ(lot(bill), (QStringList{"10", "0", "0", "100"}));
         }},
        {"a cancel after the style went from 2 to 3",
         [&] {
             fifo = material(2);
             const BillRef bill = receipt({currencyline(fifo, "10", "10", "8", "80")});
             EXPECT_TRUE(book->post(bill));
             return bill;
         },
         [&](BillRef) { stored(3, 2); }, false, "",
         [&](BillRef bill) { EXPECT_EQ(lot(bill), (QStringList{"0", "0", "0", "0"})); }},
        {"a cancel after the decimals went from 4 to 2",
         [&] {
             average = material(3);
             stored(2, 4);
             EXPECT_TRUE(book->post(receipt({costline(average, "3", "3.33", "10")})));
             const BillRef bill = receipt({costline(average, "1", "5", "5")});
             EXPECT_TRUE(book->post(bill));
             // The average is 10 / 3 = 3.3333 after the first receipt, then (10 + 5) / (3 + 1) =
             // 3.75.
             EXPECT_EQ(row("select maprice from maplist where mid=" + n(average)), QStringList{"3.75"});
             return bill;
         },
         [&](BillRef) { stored(2, 2); }, false, "",
         [&](BillRef) { EXPECT_EQ(row("select maprice from maplist where mid=" + n(average)), QStringList{"3.3333"}); }},
        {"the source changed elsewhere",
         [&] { return plain(2); },
         [&](BillRef bill) {
             // Moves the stored header to source 3 and its code 03.
             ASSERT_TRUE(other.execsql("update ibmaster set cfid=3,cfcode='03' where fid=" + n(bill.fid)));
         },
         true, "此票据已在别处修改！",
         [&](BillRef bill) {
             // After the reread, the posting uses source 3, whose name S2 goes into the ledger.
             EXPECT_EQ(row("select dptprj from imexsrglist where iid=" + n(book->lineids(bill)[0])), QStringList{"S2"});
             // The lot takes both the source name and the source code from the stored header.
             EXPECT_EQ(row("select comefrom,cfcode from mrplist where mid=" + n(fifo)), (QStringList{"S2", "03"}));
         }},
        {"the source renamed elsewhere",
         [&] { return plain(3); },
         [&](BillRef) { ASSERT_TRUE(other.execsql("update cflist set prtname='S3' where fid=3")); }, true,
         "此票据已在别处修改！",
         [&](BillRef) { EXPECT_EQ(row("select comefrom from mrplist where mid=" + n(fifo)), QStringList{"S3"}); }},
        {"the number changed elsewhere",
         [&] { return plain(2); },
         [&](BillRef bill) {
             // Only billnum changes; after the reread, the lot records R-new.
             ASSERT_TRUE(other.execsql("update ibmaster set billnum='R-new' where fid=" + n(bill.fid)));
         },
         true, "此票据已在别处修改！",
         [&](BillRef) { EXPECT_EQ(row("select bnum from mrplist where mid=" + n(fifo)), QStringList{"R-new"}); }},
        {"the currency changed elsewhere",
         [&] {
             fifo = material(2);
             stored(3, 2);
             // Under style 3 the lot records the bill's currency; the other connection switches
             // the header to currency 3, named USD in SetUp.
             return receipt({currencyline(fifo, "2", "5", "1", "2")});
         },
         [&](BillRef bill) { ASSERT_TRUE(other.execsql("update ibmaster set cid=3 where fid=" + n(bill.fid))); },
         true, "此票据已在别处修改！",
         [&](BillRef) { EXPECT_EQ(row("select currency from mrplist where mid=" + n(fifo)), QStringList{"USD"}); }},
        {"nothing changed elsewhere", [&] { return receipt({line(material(2), "1", "1")}); }, nothing, true, "",
         nothing},
    });
}

TEST_P(StoredPosting, AnIssueIsPostedAndCancelledByTheStoredRows) {
    qlonglong turnover = 0, average = 0;
    // Posts a receipt and returns the fid of the lot its first line made, for issue lines to draw
    // on.
    const auto stock = [&](qlonglong mid, const char *qty, const char *price) {
        const BillRef r = book->receipt({line(mid, qty, price)}, 2);
        EXPECT_TRUE(book->post(r));
        return lotof("iid", book->lineids(r)[0]);
    };
    // Turnover holdings of the current turnover material, per department.
    const auto holdings = [&] { return rows("select dptid,qty,cost from cyldptlist where mid=" + n(turnover)); };
    run({
        {"the department moved elsewhere",
         [&] {
             turnover = material(5);
             const qlonglong lot = stock(turnover, "5", "10");
             // Issues 2 at 10 to department 1; the other connection moves the header to department
             // 2.
             return book->issue({line(turnover, "2", "10", lot)}, 1, 2);
         },
         [&](BillRef bill) { ASSERT_TRUE(other.execsql("update ebmaster set dptid=2 where fid=" + n(bill.fid))); },
         true, "此票据已在别处修改！",
         [&](BillRef bill) {
             // Posted after the reread, the holding of 2 worth 20 is booked to department 2, and
             // the ledger names department D2 with project P1.
             EXPECT_EQ(holdings(), (Rows{{"2", "2", "20"}}));
             EXPECT_EQ(row("select dptprj from imexsrglist where eid=" + n(book->lineids(bill)[0])),
                       QStringList{"D2(P1)"});
             // The cancel takes back the holdings the posting booked.
             Held held;
             read(held, bill);
             // The cancel brings department 2's holding back to 0/0.
             ASSERT_TRUE(move(held, false));
             EXPECT_EQ(holdings(), (Rows{{"2", "0", "0"}}));
         }},
        {"the turnover flag changed elsewhere",
         [&] {
             turnover = material(5);
             const qlonglong lot = stock(turnover, "5", "10");
             return book->issue({line(turnover, "2", "10", lot)}, 1, 2);
         },
         [&](BillRef bill) { ASSERT_TRUE(other.execsql("update ebmaster set bcylm=1 where fid=" + n(bill.fid))); },
         true, "此票据已在别处修改！",
         [&](BillRef) {
             // With the stored turnover flag set, the reposted issue books no department holdings,
             // and cyldb reads 3, 3 and 0 for qty, srgqty and eqty.
             EXPECT_EQ(holdings(), Rows());
             EXPECT_EQ(row("select qty,srgqty,eqty from cyldb where mid=" + n(turnover)), (QStringList{"3", "3", "0"}));
         }},
        {"the project renamed elsewhere",
         [&] {
             turnover = material(5);
             const qlonglong lot = stock(turnover, "5", "10");
             return book->issue({line(turnover, "1", "10", lot)}, 1, 2);
         },
         [&](BillRef) { ASSERT_TRUE(other.execsql("update pjtlist set pjtname='P9' where fid=2")); }, true,
         "此票据已在别处修改！",
         [&](BillRef bill) {
             // The ledger takes the project name stored at the time of the post, P9.
             EXPECT_EQ(row("select dptprj from imexsrglist where eid=" + n(book->lineids(bill)[0])),
                       QStringList{"D1(P9)"});
             // Puts the project name back to P1 before the next case runs.
             ASSERT_TRUE(other.execsql("update pjtlist set pjtname='P1' where fid=2"));
         }},
        {"a cancel after the decimals went from 4 to 2",
         [&] {
             average = material(3);
             stored(2, 4);
             EXPECT_TRUE(book->post(book->receipt({costline(average, "3", "3.33", "10")}, 2)));
             // Issues 1 of the 3 units with the amount 3.3333 given outright.
             const BillRef bill = book->issue({costline(average, "1", "3.3333", "3.3333")}, 1, 2);
             EXPECT_TRUE(book->post(bill));
             // 2 units remain, worth 10 − 3.3333 = 6.6667, so the average is 3.33335, stored at
             // four decimals as 3.3334.
             EXPECT_EQ(row("select maprice from maplist where mid=" + n(average)), QStringList{"3.3334"});
             return bill;
         },
         [&](BillRef) { stored(2, 2); }, false, "",
         [&](BillRef bill) {
             // The cancel brings back the four-decimal 3.3333 and clears pdots on the issue
             // header.
             EXPECT_EQ(row("select maprice from maplist where mid=" + n(average)), QStringList{"3.3333"});
             EXPECT_EQ(row("select pdots from ebmaster where fid=" + n(bill.fid)), QStringList{"NULL"});
         }},
    });
}
