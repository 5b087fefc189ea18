/*
 * Tests the chooser queries of the data module on each engine: materials by category or name
 * fragment, stock by valuation mode, lots, bill lines offered for return, and whether a material
 * is in use. The fixture's helpers write categories, materials and posted flags straight into the
 * tables. Each test then calls a dm query and compares one column of the returned packet, read as
 * text by column(). A category's code is 0, then the parent id, then its own id, so a code prefix
 * such as 02 reaches the whole subtree of category 2.
 */
#include "PostingFixture.h"
#include "References.h"

#include "DataProcess.h"
#include "frmconst.h"

#include <QStringList>

namespace {
// One column of every row of a packet, as text.
QStringList column(const DataPacket &p, const QString &field) {
    // Finds the field's index once and reads that value from each row in order; Decimal values go
    // through Decimal::toString and all others through QVariant::toString, so an amount compares
    // as text such as 9.9999.
    QStringList out;
    const int i = p.fieldIndex(field);
    for (const PacketRow &r : p.rows) {
        const QVariant &v = r.values[i];
        out << (v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString());
    }
    return out;
}

// Builds a filter from its parts; in this file only the Filed calls pass a bid, and a missing name
// fragment stays empty.
ChooserFilter filter(ChooserFilter::Scope scope, const QString &code, const QString &name = {}, qlonglong bid = 0) {
    ChooserFilter f;
    f.scope = scope;
    f.code = code;
    f.name = name;
    f.bid = bid;
    return f;
}
}

class ChooserRows : public PostingFixture {
protected:
    // ASSERT_TRUE in a void helper ends only the helper, not the calling test; the failing
    // statement is printed with it.
    void exec(const QString &sql) { ASSERT_TRUE(dm->execsql(sql)) << sql.toStdString(); }
    // A category below another: its code is the parent's code and its own id.
    void subcategory(qlonglong fid, qlonglong parent, int pricemodal) {
        // Category 7 under 2 gets code 027 and is stored at level 2, not a parent and visible.
        const QString code = "0" + n(parent) + n(fid);
        exec("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate,visibled) values ("
             + n(fid) + "," + n(parent) + ",'" + code + "',2,0,'子" + n(fid) + "'," + QString::number(pricemodal)
             + ",0,0,1)");
    }
    void material(qlonglong fid, qlonglong bid, const QString &name, const QString &code) {
        // VarToSqlText quotes the code and name, so a name holding a quote, such as 100%钢'管, can
        // be stored.
        exec("insert into mtrlist (fid,bid,code,mname,munit) values (" + n(fid) + "," + n(bid) + ","
             + VarToSqlText(code) + "," + VarToSqlText(name) + ",'个')");
    }
    void markposted(BillRef bill) {
        // Receipts are flagged posted in ibmaster and every other kind in ebmaster.
        exec(QString("update ") + (bill.kind == BillKind::Receipt ? "ibmaster" : "ebmaster")
             + " set brecorded=1 where fid=" + n(bill.fid));
    }
};
// Instantiates the parameterised suite; each TEST_P below runs once per engine parameter.
VELLUMARK_ON_ENGINES(ChooserRows);

TEST_P(ChooserRows, MaterialsByCategoryAndByNameWithWildcardsAndQuotes) {
    subcategory(7, 2, 0);
    material(20, 7, "100%钢'管", "027");
    material(21, 7, "1000钢管", "027");
    material(22, 7, "STEEL_x", "027");
    material(23, 2, "steelax", "02");

    using S = ChooserFilter::Scope;
    // Filed directly under 2: its own material only, not those of category 7.
    EXPECT_EQ(column(dm->getchoosermaterials(filter(S::Filed, "", "", 2)), "fid"), (QStringList{"2", "23"}));
    // The Category scope matches the exact code 027, giving the three materials of category 7 in
    // fid order.
    EXPECT_EQ(column(dm->getchoosermaterials(filter(S::Category, "027")), "fid"), (QStringList{"20", "21", "22"}));
    // The subtree of 2 with name fragments: % and _ and ' match themselves, case does not count.
    EXPECT_EQ(column(dm->getchoosermaterials(filter(S::Subtree, "02", "0%钢'")), "fid"), (QStringList{"20"}));
    // If _ were a wildcard, steelax (23) would match through la; only STEEL_x holds l_ itself,
    // matched without regard to case.
    EXPECT_EQ(column(dm->getchoosermaterials(filter(S::Subtree, "02", "l_")), "fid"), (QStringList{"22"}));
    // Steel matches both STEEL_x and steelax regardless of case, while 20 and 21 have no such
    // text.
    EXPECT_EQ(column(dm->getchoosermaterials(filter(S::Subtree, "02", "Steel")), "fid"), (QStringList{"22", "23"}));
    EXPECT_EQ(column(dm->getchoosermaterials(filter(S::Subtree, "027", "'")), "mname"), (QStringList{"100%钢'管"}));
    // A fragment that reads as SQL is matched as plain text; no name holds it, so no row comes
    // back.
    const DataPacket none = dm->getchoosermaterials(filter(S::Subtree, "02", "' or 1=1 --"));
    EXPECT_EQ(none.rowCount(), 0);
    // An empty result still carries the packet's columns, prtname among them.
    EXPECT_GE(none.fieldIndex("prtname"), 0);
}

// Forty-five materials share one name, so the name cannot order them apart; each must still come
// back once, in fid order, listed both by category and by name fragment.
TEST_P(ChooserRows, EveryMaterialOnceOverSeveralPagesOfOneName) {
    subcategory(7, 2, 0);
    QStringList expected;
    for (int i = 0; i < 45; ++i) {
        material(100 + i, 7, "同名", "027");
        expected << n(100 + i);
    }
    EXPECT_EQ(column(dm->getchoosermaterials(filter(ChooserFilter::Scope::Filed, "", "", 7)), "fid"), expected);
    EXPECT_EQ(column(dm->getchoosermaterials(filter(ChooserFilter::Scope::Subtree, "02", "同")), "fid"), expected);
}

TEST_P(ChooserRows, StockOfEachValuationModeWithItsPrice) {
    // Each line gives a material, a quantity and a price: 4 × 2.5 gives cost 10 for material 2,
    // and 3 × 3.3333 gives 9.9999 for material 3.
    ASSERT_TRUE(book->post(book->receipt({line(2, "4", "2.5"), line(3, "3", "3.3333"), line(4, "2", "7")}, 2)));
    using S = ChooserFilter::Scope;
    // Mode 0 with code 02 lists material 2 with its quantity 4 and cost 10.
    const DataPacket fifo = dm->getchooserstock(0, "02", {});
    EXPECT_EQ(column(fifo, "fid"), QStringList{"2"});
    EXPECT_EQ(column(fifo, "qty"), QStringList{"4"});
    EXPECT_EQ(column(fifo, "cost"), QStringList{"10"});
    const DataPacket average = dm->getchooserstock(1, "03", {});
    EXPECT_EQ(column(average, "fid"), QStringList{"3"});
    EXPECT_EQ(column(average, "cost"), QStringList{"9.9999"});
    EXPECT_EQ(column(average, "maprice"), QStringList{"3.33"});  // 9.9999 / 3 at two decimals
    // Mode 2 shows the planned price pprice 7 next to the quantity 2.
    const DataPacket planned = dm->getchooserstock(2, "04", {});
    EXPECT_EQ(column(planned, "pprice"), QStringList{"7"});
    EXPECT_EQ(column(planned, "qty"), QStringList{"2"});

    // First in first out lists an amount without quantity; the others need a quantity.
    exec("update msrglist set qty=0 where mid in (2,3)");
    // Material 2 has quantity 0 but keeps cost 10, so mode 0 still lists it, while mode 1 drops
    // material 3.
    EXPECT_EQ(column(dm->getchooserstock(0, "02", {}), "fid"), QStringList{"2"});
    EXPECT_EQ(dm->getchooserstock(1, "03", {}).rowCount(), 0);
    exec("update msrglist set cost=0 where mid=2");
    // With both quantity and cost at 0, mode 0 drops material 2 as well.
    EXPECT_EQ(dm->getchooserstock(0, "02", {}).rowCount(), 0);
    // A name fragment narrows the subtree.
    EXPECT_EQ(dm->getchooserstock(2, "04", filter(S::Subtree, "04", "料4")).rowCount(), 1);
    EXPECT_EQ(dm->getchooserstock(2, "04", filter(S::Subtree, "04", "料5")).rowCount(), 0);
}

TEST_P(ChooserRows, LotsHoldingAQuantityOrAnAmount) {
    // Three lots of material 2 with original quantities 1, 2 and 3.
    ASSERT_TRUE(book->post(book->receipt({line(2, "1", "1"), line(2, "2", "1"), line(2, "3", "1")}, 2)));
    exec("update mrplist set qty=0 where orgqty=2");
    exec("update mrplist set qty=0, dprice=0 where orgqty=3");
    // Lot 2 keeps its price with no quantity and is listed; lot 3 has neither and is not.
    EXPECT_EQ(column(dm->getchooserlots(2), "orgqty"), (QStringList{"1", "2"}));
    // This receipt makes no lot of material 3, so its list is empty.
    EXPECT_EQ(dm->getchooserlots(3).rowCount(), 0);
}

TEST_P(ChooserRows, ReceiptLinesOfferedForReturn) {
    curpid = 4;
    book->source(3, "S2", "03");
    // The last argument places each bill in a period: with curpid 4, the query below starts at
    // period 2.
    const BillRef offered = book->receipt({line(2, "5", "10"), line(3, "1", "2")}, 2, 0, 4);
    const BillRef beforelast = book->receipt({line(2, "2", "1")}, 2, 0, 2);
    const BillRef tooold = book->receipt({line(2, "3", "1")}, 2, 0, 1);
    const BillRef unposted = book->receipt({line(2, "4", "1")}, 2, 0, 4);
    const BillRef reversed = book->receipt({line(2, "6", "1")}, 2, 0, 4);
    const BillRef othersource = book->receipt({line(2, "7", "1")}, 3, 0, 4);
    // The reversed bill is posted and then flagged breverse; the unposted one is never flagged.
    for (BillRef b : {offered, beforelast, tooold, reversed, othersource}) markposted(b);
    exec("update ibmaster set breverse=1 where fid=" + n(reversed.fid));
    (void)unposted;
    // What the lines brought is still in store: a lot of each line, the stock of each material.
    exec("insert into mrplist (mid,iid,eid,orgqty,orgdprice,qty,dprice) select mid,fid,0,qty,dprice,qty,dprice from ibdetail");
    exec("insert into msrglist (mid,qty,cost) select mid,sum(qty),sum(dprice) from ibdetail group by mid");

    using S = ChooserFilter::Scope;
    // Source 2 from period 2 on over the whole tree gives the two lines of offered (5 and 1) and
    // the one of beforelast (2); tooold is of period 1, and unposted, reversed and othersource are
    // left out.
    const DataPacket lines = dm->getreceiptreturnlines(2, curpid - 2, filter(S::Subtree, "0"));
    EXPECT_EQ(column(lines, "qty"), (QStringList{"5", "1", "2"}));
    EXPECT_EQ(column(lines, "idid").first(), n(book->lineids(offered)[0]));
    EXPECT_EQ(column(lines, "fid").first(), "2");
    // dprice holds the line's amount: 5 × 10 gives 50.
    EXPECT_EQ(column(lines, "dprice").first(), "50");
    EXPECT_EQ(column(dm->getreceiptreturnlines(2, curpid - 2, filter(S::Subtree, "03")), "qty"), QStringList{"1"});
    // Source 0 has no receipts, so nothing is offered.
    EXPECT_EQ(dm->getreceiptreturnlines(0, curpid - 2, filter(S::Subtree, "0")).rowCount(), 0);
}

TEST_P(ChooserRows, EveryReturnLineOnceOverSeveralPages) {
    QVector<BillLine> many;
    // Forty-five lines of material 2, quantities 1 to 45, each at price 1.
    for (int i = 1; i <= 45; ++i) many << line(2, QByteArray::number(i).constData(), "1");
    const BillRef r = book->receipt(many, 2);
    markposted(r);
    // Material 2 is lot-priced: each line is offered while its lot holds it.
    exec("insert into mrplist (mid,iid,eid,orgqty,orgdprice,qty,dprice) select mid,fid,0,qty,dprice,qty,dprice from ibdetail");
    const DataPacket receipts = dm->getreceiptreturnlines(2, -1, filter(ChooserFilter::Scope::Subtree, "02"));
    QStringList ids;
    for (qlonglong id : book->lineids(r)) ids << n(id);
    // Every line id appears once, in line order.
    EXPECT_EQ(column(receipts, "idid"), ids);

    // Issue lines of one material repeat the material id: they page on their own id.
    const BillRef e = book->issue(many, 1, 2);
    markposted(e);
    const DataPacket issues = dm->getissuereturnlines(1, "02", -1, {});
    ids.clear();
    for (qlonglong id : book->lineids(e)) ids << n(id);
    EXPECT_EQ(column(issues, "edid"), ids);
}

// The posted bill holds a line naming lot 9, a negative line, and a line of material 20, which is
// filed under category 7, not directly under 02.
TEST_P(ChooserRows, IssueLinesOfferedForReturn) {
    // Issue lines of made-up lots: the engine checks no reference.
    dropReferenceChecks(dm->ADOCon);
    curpid = 4;
    subcategory(7, 2, 0);
    material(20, 7, "子材料", "027");
    const BillRef posted = book->issue({line(2, "3", "2", 9), line(2, "-1", "2"), line(20, "4", "1")}, 1, 2, false, 4);
    const BillRef unposted = book->issue({line(2, "5", "1")}, 1, 2, false, 4);
    const BillRef otherdpt = book->issue({line(2, "6", "1")}, 2, 2, false, 4);
    const BillRef old = book->issue({line(2, "7", "1")}, 1, 2, false, 1);
    // The unposted bill stays unflagged; otherdpt is of department 2 and old is of period 1, both
    // before the first period asked for.
    for (BillRef b : {posted, otherdpt, old}) markposted(b);
    (void)unposted;

    // Only posted positive lines of the department, of materials filed directly under the category.
    const DataPacket lines = dm->getissuereturnlines(1, "02", curpid - 2, {});
    EXPECT_EQ(column(lines, "qty"), QStringList{"3"});
    // rpid carries the lot named by the line's fourth argument.
    EXPECT_EQ(column(lines, "rpid"), QStringList{"9"});
    EXPECT_EQ(column(lines, "fid"), QStringList{"2"});
    // Code 027 lists the line of material 20, which is filed directly under category 7.
    EXPECT_EQ(column(dm->getissuereturnlines(1, "027", curpid - 2, {}), "fid"), QStringList{"20"});
    using S = ChooserFilter::Scope;
    EXPECT_EQ(dm->getissuereturnlines(1, "02", curpid - 2, filter(S::Subtree, "02", "料2")).rowCount(), 1);
    // Only material 20's name holds 子, and it is not filed directly under 02, so nothing matches.
    EXPECT_EQ(dm->getissuereturnlines(1, "02", curpid - 2, filter(S::Subtree, "02", "子")).rowCount(), 0);
}

// A material counts as in use once a bill line, a planned price, or a row of one of the listed
// period tables names it.
TEST_P(ChooserRows, AMaterialNamedByAnyRecordIsInUse) {
    material(30, 2, "新", "02");
    EXPECT_FALSE(dm->materialinuse(30));
    book->receipt({line(30, "1", "1")}, 2);
    EXPECT_TRUE(dm->materialinuse(30));
    material(31, 2, "价", "02");
    exec("insert into mpplist (mid,pprice) values (31,2)");
    EXPECT_TRUE(dm->materialinuse(31));
    // Rows of a closed period and of the current one, found through indexes that lead with the period.
    exec("insert into periodlist (pid,crtdate) values (7,'2026-01-01 00:00:00')");
    const struct {
        qlonglong mid;
        const char *row;
    } kept[] = {{32, "insert into imexsrglist (pid,mid) values (7,32)"},
                {33, "insert into imexsrglist (pid,mid) select periodid,33 from currentpid"},
                {34, "insert into premsrglist (pid,mid) values (7,34)"},
                {35, "insert into precyldb (pid,mid) values (7,35)"}};
    // Each material is checked free first, then in use after its single row is written, so the row
    // alone decides the result.
    for (const auto &k : kept) {
        material(k.mid, 2, "存" + QString::number(k.mid), "02");
        EXPECT_FALSE(dm->materialinuse(k.mid)) << k.row;
        exec(k.row);
        EXPECT_TRUE(dm->materialinuse(k.mid)) << k.row;
    }
}
