#include "PostingFixture.h"
#include "ReturnChooser.h"

#include "frmconst.h"

namespace {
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
        return row("select qty,cost from msrglist where mid=" + n(mid))
            + row("select maprice from maplist where mid=" + n(mid)) + row("select pprice from mpplist where mid=" + n(mid))
            + row("select coalesce(sum(qty),0),coalesce(sum(dprice),0),coalesce(sum(rdprice),0) from mrplist where mid="
                  + n(mid));
    }
    // The line dataset of a new bill, its lines linked to the header.
    void openlines(ClientDataSet &lines, const QString &view, const char *link, qlonglong fid) {
        lines.setData(dm->gettabledata(view, "fid", "1=0", 20));
        lines.AfterInsert = [link, fid](ClientDataSet &ds) { ds.FieldByName(link).setValue(fid); };
    }
    // Saves the lines of a reversal bill and posts it.
    bool saveandpost(ClientDataSet &lines, BillRef bill) {
        lines.Post();
        const bool receipt = bill.kind == BillKind::Receipt;
        if (!dm->execsql(QString("update ") + (receipt ? "ibmaster" : "ebmaster") + " set breverse=1 where fid="
                         + n(bill.fid)))
            return false;
        return dm->ApplyUpdateDelta(lines.Delta(), receipt ? "ibdetail" : "ebdetail", "fid") && book->post(bill);
    }
};
VELLUMARK_ON_ENGINES(ReturnPosting);

TEST_P(ReturnPosting, AReceiptReturnTakesBackWhatTheReceiptPutInEveryStyleAndMode) {
    qlonglong mid = 10;
    for (int style = 1; style <= 3; ++style) {
        for (qlonglong bid : {2, 3, 4}) {
            SCOPED_TRACE("style " + std::to_string(style) + ", category " + std::to_string(bid));
            ++mid;
            imbilltype = style;
            book->material(mid, bid, "退" + n(mid));
            BillLine first = line(mid, "10", "2");
            first.currencyamount = dec("20");
            ASSERT_TRUE(book->post(book->receipt({first}, 2)));
            const QStringList before = records(mid);

            BillLine taken = line(mid, "5", "3");
            taken.currencyprice = dec("3.2");
            taken.currencyamount = dec("16");
            const BillRef receipt = book->receipt({taken}, 2);
            ASSERT_TRUE(book->post(receipt));
            ASSERT_NE(records(mid), before);

            const BillRef back = book->receipt({}, 2);
            ClientDataSet lines;
            openlines(lines, "vibdetail", "iid", back.fid);
            ReceiptReturnChooser c(*dm, 2);
            c.lines = &lines;
            c.treeview1Change(category("0" + n(bid)));
            ASSERT_TRUE(c.cdsbaseinfo.Locate("idid", book->lineids(receipt)[0]));
            ASSERT_TRUE(c.Button2Click());
            EXPECT_EQ(lines.FieldByName("idid").AsInteger(), book->lineids(receipt)[0]);
            EXPECT_EQ(lines.FieldByName("qty").AsDecimal(), dec("-5"));
            EXPECT_EQ(lines.FieldByName("sprice").AsDecimal(), dec("3"));
            EXPECT_EQ(lines.FieldByName("dprice").AsDecimal(), dec("-15"));
            EXPECT_EQ(lines.FieldByName("remark").AsString(), "反冲帐或退货");
            if (style > 1) EXPECT_EQ(lines.FieldByName("amount").AsDecimal(), dec("-16"));
            else EXPECT_TRUE(lines.FieldByName("amount").IsNull());
            ASSERT_TRUE(saveandpost(lines, back));
            EXPECT_EQ(records(mid), before);
        }
    }
}

TEST_P(ReturnPosting, ReceiptLinesOfTheHeadersSourceOnly) {
    book->source(3, "S2", "03");
    ASSERT_TRUE(book->post(book->receipt({line(2, "1", "1")}, 2)));
    ASSERT_TRUE(book->post(book->receipt({line(2, "2", "1")}, 3)));
    selectnodeid = 2;
    ReceiptReturnChooser c(*dm, 3);
    c.treeview1Change(category("0"));
    ASSERT_EQ(c.cdsbaseinfo.RecordCount(), 1);
    EXPECT_EQ(c.cdsbaseinfo.FieldByName("qty").AsDecimal(), dec("2"));
    EXPECT_FALSE(c.enabled(DetailChooser::acInsert));
    c.setbtnstate(6);
    EXPECT_FALSE(c.enabled(DetailChooser::acSave));
    EXPECT_TRUE(c.enabled(DetailChooser::acRefrsh));
}

TEST_P(ReturnPosting, AnIssueReturnGivesTheLotAndTheStockBack) {
    for (qlonglong mid : {2, 3, 4}) {
        SCOPED_TRACE("material " + std::to_string(mid));
        const BillRef r = book->receipt({line(mid, "10", "2")}, 2);
        ASSERT_TRUE(book->post(r));
        const qlonglong lot = mid == 3 ? 0 : lotof("iid", book->lineids(r)[0]);
        const QStringList before = records(mid);
        const BillRef issue = book->issue({line(mid, "4", "2", lot)}, 1, 2);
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
        EXPECT_EQ(lines.FieldByName("rpid").AsInteger(), lot);
        EXPECT_EQ(lines.FieldByName("tempqty").AsDecimal(), dec("4"));
        EXPECT_EQ(lines.FieldByName("qty").AsDecimal(), dec("-4"));
        EXPECT_EQ(lines.FieldByName("dprice").AsDecimal(), dec("-8"));
        EXPECT_EQ(lines.FieldByName("remark").AsString(), "直接退仓库");
        ASSERT_TRUE(saveandpost(lines, back));
        EXPECT_EQ(records(mid), before);
    }
}
