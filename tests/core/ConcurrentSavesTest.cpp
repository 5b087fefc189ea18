#include "ClientDataSet.h"
#include "PostingFixture.h"
#include "frmconst.h"

#include <functional>

// Two workstations, each with its own connection, read the same rows and
// save their changes one after the other: a save that would overwrite or miss
// what the other saved since it read is refused whole.
class ConcurrentSaves : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        other.ADOCon.open(database->settings());
        bill = book->receipt({line(2, "10", "2"), line(3, "5", "1")}, 2);
        ids = book->lineids(bill);
    }
    void readlines(TrmtDM &dm, ClientDataSet &lines) {
        lines.setData(dm.getbillrows("vibdetail", "fid", "iid", bill.fid));
    }
    TrmtDM::BillWrite save(TrmtDM &dm, ClientDataSet &lines) {
        return dm.savebill("ibmaster", DataPacket(), "ibdetail", lines.Delta(), bill.fid, 0, QString());
    }
    // The lines as stored: qty and remark, in line order.
    Rows stored() { return rows("select qty,remark from ibdetail where iid=" + n(bill.fid) + " order by fid"); }

    TrmtDM other;
    BillRef bill;
    QVector<qlonglong> ids;
};
VELLUMARK_ON_ENGINES(ConcurrentSaves);

namespace {
using Edit = std::function<void(ClientDataSet &, const QVector<qlonglong> &)>;

Edit setvalue(int line, const char *field, QVariant value) {
    return [=](ClientDataSet &ds, const QVector<qlonglong> &ids) {
        ASSERT_TRUE(ds.Locate("fid", ids[line]));
        ds.Edit();
        ds.FieldByName(field).setValue(value);
        ds.Post();
    };
}
Edit remove(int line) {
    return [=](ClientDataSet &ds, const QVector<qlonglong> &ids) {
        ASSERT_TRUE(ds.Locate("fid", ids[line]));
        ds.Delete();
    };
}
Edit both(Edit a, Edit b) {
    return [=](ClientDataSet &ds, const QVector<qlonglong> &ids) {
        a(ds, ids);
        b(ds, ids);
    };
}
QVariant qty(const char *text) { return QVariant::fromValue(dec(text)); }
}

TEST_P(ConcurrentSaves, TheSecondSaveOfAStaleCopyIsRefusedWholeAndTheFirstKept) {
    struct Case {
        const char *what;
        Edit first, second;
        bool refused;
        Rows after;
    };
    const Rows untouched{{"10", ""}, {"5", ""}};
    const Case cases[] = {
        // The second also edits the other line: nothing of it is written.
        {"one line changed on both", setvalue(0, "qty", qty("11")),
         both(setvalue(0, "qty", qty("12")), setvalue(1, "remark", "lost")), true, {{"11", ""}, {"5", ""}}},
        {"a deleted line changed", remove(1), setvalue(1, "qty", qty("6")), true, {{"10", ""}}},
        {"a changed line deleted", setvalue(1, "qty", qty("6")), remove(1), true, {{"10", ""}, {"6", ""}}},
        {"a line deleted twice", remove(1), remove(1), true, {{"10", ""}}},
        {"other columns of one line", setvalue(0, "qty", qty("11")), setvalue(0, "remark", "x"), false,
         {{"11", "x"}, {"5", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dm->execsql("delete from ibdetail where iid=" + n(bill.fid)));
        bill = book->receipt({line(2, "10", "2"), line(3, "5", "1")}, 2);
        ids = book->lineids(bill);
        ASSERT_EQ(stored(), untouched);
        ClientDataSet mine, theirs;
        readlines(*dm, mine);
        readlines(other, theirs);
        c.first(mine, ids);
        ASSERT_EQ(save(*dm, mine), TrmtDM::BillWrite::Done);
        c.second(theirs, ids);
        EXPECT_EQ(save(other, theirs), c.refused ? TrmtDM::BillWrite::Changed : TrmtDM::BillWrite::Done);
        EXPECT_EQ(stored(), c.after);
    }
}

// The header is compared as the lines are, and the refusal leaves its lines unwritten.
TEST_P(ConcurrentSaves, AHeaderChangedElsewhereRefusesTheWholeBill) {
    const auto head = [&](TrmtDM &dm, const char *remark) {
        ClientDataSet h;
        h.setData(dm.getbillrows("vibmaster", "fid", "fid", bill.fid));
        h.Edit();
        h.FieldByName("remark").setValue(remark);
        h.Post();
        return h.Delta();
    };
    const DataPacket mine = head(*dm, "a"), theirs = head(other, "b");
    ClientDataSet lines;
    readlines(other, lines);
    setvalue(0, "qty", qty("3"))(lines, ids);
    ASSERT_EQ(dm->savebill("ibmaster", mine, "ibdetail", DataPacket(), bill.fid, 0, QString()), TrmtDM::BillWrite::Done);
    EXPECT_EQ(other.savebill("ibmaster", theirs, "ibdetail", lines.Delta(), bill.fid, 0, QString()),
              TrmtDM::BillWrite::Changed);
    EXPECT_EQ(row("select remark from ibmaster where fid=" + n(bill.fid)), QStringList{"a"});
    EXPECT_EQ(stored(), (Rows{{"10", ""}, {"5", ""}}));
}

// A list saved through the change log: every kind of value read compares
// equal to what is stored (decimals at the 4th place, a date at midnight, a
// quote, a null), and a stale copy is refused and tells why.
TEST_P(ConcurrentSaves, ListRowsOfEveryValueKindAreComparedExactly) {
    ASSERT_TRUE(dm->execsql("insert into currencyset (cryname,tobalance,isbalance,visibled) values ('O''Neil',1.2345,1,null)"));
    ASSERT_TRUE(dm->execsql("update ibmaster set bdate='2026-03-01 00:00:00',remark='it''s' where fid=" + n(bill.fid)));
    const QString currencies = "select cryname,tobalance,isbalance,visibled from currencyset where cryname like 'O%'";
    ClientDataSet mine, theirs;
    mine.setData(dm->gettabledata("currencyset", "fid", "1=1", 20));
    theirs.setData(other.gettabledata("currencyset", "fid", "1=1", 20));
    for (ClientDataSet *ds : {&mine, &theirs}) ASSERT_TRUE(ds->Locate("cryname", "O'Neil"));
    mine.Edit();
    mine.FieldByName("cryname").setValue("O'Neil 2");
    mine.FieldByName("tobalance").setValue(qty("1.2346"));
    mine.FieldByName("isbalance").setValue(false);
    mine.FieldByName("visibled").setValue(true);
    mine.Post();
    ASSERT_TRUE(dm->ApplyUpdateDelta(mine.Delta(), "currencyset", "fid"));
    EXPECT_FALSE(dm->changedelsewhere());
    const QStringList saved{"O'Neil 2", "1.2346", "0", "1"};
    EXPECT_EQ(row(currencies), saved);

    theirs.Edit();
    theirs.FieldByName("tobalance").setValue(qty("2"));
    theirs.Post();
    EXPECT_FALSE(other.ApplyUpdateDelta(theirs.Delta(), "currencyset", "fid"));
    EXPECT_TRUE(other.changedelsewhere());
    EXPECT_EQ(row(currencies), saved);

    // A header with a date at midnight and a quoted text, deleted from a fresh copy: every column matches.
    ClientDataSet head;
    head.setData(other.getbillrows("ibmaster", "fid", "fid", bill.fid));
    ASSERT_TRUE(dm->execsql("delete from ibdetail where iid=" + n(bill.fid)));
    head.Delete();
    EXPECT_TRUE(other.ApplyUpdateDelta(head.Delta(), "ibmaster", "fid"));
    EXPECT_EQ(count("ibmaster", "fid=" + n(bill.fid)), 0);
}

// The user list compares the names it changes and the rows it deletes.
TEST_P(ConcurrentSaves, AUserRenamedElsewhereIsNotRenamedAgain) {
    const auto users = [&](TrmtDM &dm, ClientDataSet &ds) {
        ds.setData(dm.getuserlist());
        ASSERT_TRUE(ds.Locate("uname", "admin"));
    };
    ClientDataSet mine, theirs;
    users(*dm, mine);
    users(other, theirs);
    mine.Edit();
    mine.FieldByName("uname").setValue("first");
    mine.Post();
    QString reason;
    ASSERT_TRUE(dm->ApplyUserDelta(mine.Delta(), reason)) << reason.toStdString();
    theirs.Edit();
    theirs.FieldByName("uname").setValue("second");
    theirs.Post();
    EXPECT_FALSE(other.ApplyUserDelta(theirs.Delta(), reason));
    EXPECT_TRUE(other.changedelsewhere());
    EXPECT_EQ(reason, "此记录已在别处修改！");
    EXPECT_EQ(count("userpw", "uname='first'"), 1);
}

// A change of letter case only is a change: a copy read before it neither
// overwrites it nor deletes the row; lookups still ignore case.
TEST_P(ConcurrentSaves, AChangeOfLetterCaseRefusesAStaleSaveAndDelete) {
    ASSERT_TRUE(dm->execsql("update ibdetail set remark='d1' where fid=" + n(ids[0])));
    ClientDataSet mine, theirs, stale;
    readlines(*dm, mine);
    readlines(other, theirs);
    readlines(other, stale);
    setvalue(0, "remark", "D1")(mine, ids);
    ASSERT_EQ(save(*dm, mine), TrmtDM::BillWrite::Done);
    setvalue(0, "remark", "d2")(theirs, ids);
    EXPECT_EQ(save(other, theirs), TrmtDM::BillWrite::Changed);
    remove(0)(stale, ids);
    EXPECT_EQ(save(other, stale), TrmtDM::BillWrite::Changed);
    EXPECT_EQ(stored(), (Rows{{"10", "D1"}, {"5", ""}}));
    EXPECT_EQ(count("ibdetail", "remark='d1'"), 1);
}

// A bill deleted from a read that another workstation's save has made stale
// is not deleted: neither its header nor any line, the other's lines kept.
TEST_P(ConcurrentSaves, ABillDeletedFromAStaleReadIsKeptWhole) {
    struct Case {
        const char *what;
        std::function<void(ClientDataSet &head, ClientDataSet &lines)> edit;
        Rows after;
    };
    const auto headremark = [](ClientDataSet &head, ClientDataSet &) {
        head.Edit();
        head.FieldByName("remark").setValue("Theirs");
        head.Post();
    };
    const auto addline = [&](ClientDataSet &, ClientDataSet &lines) {
        lines.Append();
        lines.FieldByName("iid").setValue(bill.fid);
        lines.FieldByName("mid").setValue(2);
        lines.FieldByName("qty").setValue(qty("3"));
        lines.FieldByName("remark").setValue("");
        lines.Post();
    };
    const Case cases[] = {
        {"a line changed", [&](ClientDataSet &, ClientDataSet &lines) { setvalue(1, "qty", qty("6"))(lines, ids); },
         {{"10", ""}, {"6", ""}}},
        {"a line deleted", [&](ClientDataSet &, ClientDataSet &lines) { remove(1)(lines, ids); }, {{"10", ""}}},
        {"a line added", addline, {{"10", ""}, {"5", ""}, {"3", ""}}},
        {"the header changed", headremark, {{"10", ""}, {"5", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dm->execsql("delete from ibdetail where iid=" + n(bill.fid)));
        ASSERT_TRUE(dm->execsql("delete from ibmaster where fid=" + n(bill.fid)));
        bill = book->receipt({line(2, "10", "2"), line(3, "5", "1")}, 2);
        ids = book->lineids(bill);
        const DataPacket head = dm->getbillrows("vibmaster", "fid", "fid", bill.fid);
        const DataPacket lines = dm->getbillrows("vibdetail", "fid", "iid", bill.fid);
        ClientDataSet theirhead, theirlines;
        theirhead.setData(other.getbillrows("vibmaster", "fid", "fid", bill.fid));
        readlines(other, theirlines);
        c.edit(theirhead, theirlines);
        ASSERT_EQ(other.savebill("ibmaster", theirhead.Delta(), "ibdetail", theirlines.Delta(), bill.fid, 0, QString()),
                  TrmtDM::BillWrite::Done);
        EXPECT_EQ(dm->deletebill("ibmaster", "ibdetail", "iid", bill.fid, head, lines), TrmtDM::BillWrite::Changed);
        EXPECT_EQ(count("ibmaster", "fid=" + n(bill.fid)), 1);
        EXPECT_EQ(stored(), c.after);
        // A fresh read deletes it.
        EXPECT_EQ(dm->deletebill("ibmaster", "ibdetail", "iid", bill.fid,
                                 dm->getbillrows("vibmaster", "fid", "fid", bill.fid),
                                 dm->getbillrows("vibdetail", "fid", "iid", bill.fid)),
                  TrmtDM::BillWrite::Done);
        EXPECT_EQ(count("ibmaster", "fid=" + n(bill.fid)) + count("ibdetail", "iid=" + n(bill.fid)), 0);
    }
}
