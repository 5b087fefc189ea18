/*
 * Writes test master data and bills straight through the data module's SQL, then posts, reverses
 * and edits them through the same data-module calls the windows use. Every write goes through run,
 * which throws DbError on failure. A bill's header and its lines are written inside atonce, so a
 * failure rolls back the whole bill unless the caller's own transaction is open. The small helpers
 * map a BillKind to its master table, detail table and owner column, and move, addone, lineids and
 * recorded all build their SQL from them.
 */
#include "BillBook.h"

#include "frmconst.h"

#include "ClientDataSet.h"
#include "DataProcess.h"
#include "DbError.h"

#include <QDateTime>

namespace {
// Renders a value as SQL literal text through the program's own formatter, so quoting follows what
// the program writes.
QString lit(const QVariant &v) { return VarToSqlText(v); }
QString num(Decimal v) { return VarToSqlText(QVariant::fromValue(v)); }
// A receipt maps to ibmaster, ibdetail and iid; an issue maps to ebmaster, ebdetail and eid.
QString master(BillKind kind) { return kind == BillKind::Receipt ? "ibmaster" : "ebmaster"; }
QString detail(BillKind kind) { return kind == BillKind::Receipt ? "ibdetail" : "ebdetail"; }
QString owner(BillKind kind) { return kind == BillKind::Receipt ? "iid" : "eid"; }
}

void BillBook::run(const QString &sql) {
    if (!dm_.execsql(sql)) throw DbError("test data not written", sql);
}

void BillBook::atonce(const std::function<void()> &write) {
    // Inside an open transaction the caller commits or rolls back, so write runs without a
    // transaction of its own.
    if (dm_.IntransAction()) return write();
    dm_.BeginTrans();
    try {
        write();
        dm_.CommitTrans();
    } catch (...) {
        // Any exception, including a DbError from run, undoes the whole bill and is then passed on
        // to the test.
        dm_.RollbackTrans();
        throw;
    }
}

void BillBook::category(qlonglong bid, int pricemodal, int breedtype) {
    // Makes a leaf (bparent 0) directly under root 1. For example, bid 2 gives code "02" and
    // prtname "类2".
    run("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate,visibled) values ("
        + lit(bid) + ",1," + lit("0" + QString::number(bid)) + ",1,0," + lit("类" + QString::number(bid)) + ","
        + lit(pricemodal) + "," + lit(breedtype) + ",0,1)");
}

void BillBook::material(qlonglong mid, qlonglong bid, const QString &name) {
    // The code is built from the category id bid, not from mid. The unit is always '个'.
    run("insert into mtrlist (fid,bid,code,mname,munit) values (" + lit(mid) + "," + lit(bid) + ","
        + lit("0" + QString::number(bid)) + "," + lit(name) + ",'个')");
}

void BillBook::source(qlonglong cfid, const QString &name, const QString &code) {
    run("insert into cflist (fid,pfid,code,tlevel,bparent,prtname,visibled) values (" + lit(cfid) + ",1," + lit(code)
        + ",1,0," + lit(name) + ",1)");
}

void BillBook::currency(qlonglong cid, const QString &name) {
    run("insert into currencyset (fid,cryname,tobalance,isbalance,visibled) values (" + lit(cid) + "," + lit(name)
        + ",1,0,1)");
}

void BillBook::department(qlonglong fid, const QString &name) {
    run("insert into dptlist (fid,dptname,visibled) values (" + lit(fid) + "," + lit(name) + ",1)");
}

void BillBook::project(qlonglong fid, const QString &name) {
    run("insert into pjtlist (fid,pjtname,visibled) values (" + lit(fid) + "," + lit(name) + ",1)");
}

BillLine line(qlonglong mid, const char *qty, const char *price, qlonglong link) {
    BillLine l;
    l.mid = mid;
    // Dereferences the parse result without a check, so callers pass well-formed numbers. The
    // amount is not rounded: "2" at "3.5" gives 7.
    l.qty = *Decimal::parse(qty);
    l.sprice = *Decimal::parse(price);
    l.dprice = l.qty * l.sprice;
    l.link = link;
    return l;
}

void BillBook::postingState(const QString &user) {
    // These are globals read during posting, so each test sets them before posting anything.
    curpid = 1;
    imbilltype = 2;
    exbilltype = 1;
    spricedots = 2;
    dpricedots = 2;
    username = user;
}

void BillBook::standardMasterData() {
    const struct {
        qlonglong id;
        int pricemodal, breedtype;
    } kinds[] = {{2, 0, 0}, {3, 1, 0}, {4, 2, 0}, {5, 0, 1}, {6, 1, 1}};
    for (const auto &k : kinds) {
        category(k.id, k.pricemodal, k.breedtype);
        material(k.id, k.id, "材料" + QString::number(k.id));
    }
    source(2, "S1", "02");
    currency(2, "EUR");
    department(1, "D1");
    department(2, "D2");
    project(2, "P1");
}

BillRef BillBook::receipt(const QVector<BillLine> &lines, qlonglong cfid, qlonglong cid, qlonglong pid) {
    // A pid of 0 means the current period set by postingState.
    if (pid == 0) pid = curpid;
    qlonglong fid = 0;
    atonce([&] {
        // The id is drawn inside the transaction, so a failed bill also gives back its number.
        fid = dm_.GetnewID("IID");
        // With a source, its code is copied by a subquery on cflist; without one, both cfid and
        // cfcode are NULL.
        const QString code = cfid ? "(select code from cflist where fid=" + lit(cfid) + ")" : QString("NULL");
        // The bill number is "R-" followed by its fid. brecorded and breverse are 0, so the bill
        // starts unposted.
        run("insert into ibmaster (fid,pid,cid,billnum,bdate,cfid,lister,brecorded,breverse,cfcode) values ("
            + lit(fid) + "," + lit(pid) + "," + (cid ? lit(cid) : "NULL") + "," + lit("R-" + QString::number(fid)) + ","
            + lit(QDateTime(QDate(2026, 1, 5), QTime(0, 0))) + "," + (cfid ? lit(cfid) : "NULL") + ",'lister',0,0,"
            + code + ")");
        for (const BillLine &l : lines)
            run("insert into ibdetail (iid,idid,mid,qty,rsprice,amount,sprice,dprice,remark) values (" + lit(fid) + ","
                + lit(l.link) + "," + lit(l.mid) + "," + num(l.qty) + "," + num(l.currencyprice) + ","
                + num(l.currencyamount) + "," + num(l.sprice) + "," + num(l.dprice) + "," + lit(l.remark) + ")");
    });
    return {BillKind::Receipt, fid};
}

BillRef BillBook::issue(const QVector<BillLine> &lines, qlonglong dptid, qlonglong pjtid, bool bcylm, qlonglong pid) {
    if (pid == 0) pid = curpid;
    qlonglong fid = 0;
    atonce([&] {
        fid = dm_.GetnewID("EID");
        // Issue bills are numbered "E-" followed by the fid, start unposted, and write every line
        // in the 'RMB' currency.
        run("insert into ebmaster (fid,pid,bdate,dptid,pjtid,billnum,lister,brecorded,breverse,bcylm,breb) values ("
            + lit(fid) + "," + lit(pid) + "," + lit(QDateTime(QDate(2026, 1, 10), QTime(0, 0))) + "," + lit(dptid) + ","
            + lit(pjtid) + "," + lit("E-" + QString::number(fid)) + ",'lister',0,0," + lit(bcylm) + ",0)");
        for (const BillLine &l : lines)
            run("insert into ebdetail (eid,rpid,mid,qty,currency,rsprice,rdprice,sprice,dprice,remark) values (" + lit(fid)
                + "," + lit(l.link) + "," + lit(l.mid) + "," + num(l.qty) + ",'RMB'," + num(l.currencyprice) + ","
                + num(l.currencyamount) + "," + num(l.sprice) + "," + num(l.dprice) + "," + lit(l.remark) + ")");
    });
    return {BillKind::Issue, fid};
}

QVector<qlonglong> BillBook::lineids(BillRef bill) {
    // Returns the detail row ids in fid order, which matches the order the lines were inserted.
    const DataPacket p = dm_.GetLargeData("select fid from " + detail(bill.kind) + " where " + owner(bill.kind) + "="
                                              + QString::number(bill.fid) + " order by fid",
                                          0);
    QVector<qlonglong> ids;
    for (const PacketRow &r : p.rows) ids << r.values[0].toLongLong();
    return ids;
}

bool BillBook::move(BillRef bill, bool post) {
    const bool receipt = bill.kind == BillKind::Receipt;
    const QString id = QString::number(bill.fid);
    ClientDataSet head, lines;
    // The header and lines are read from the v-prefixed views, as the windows load them, before
    // they go to the posting or reversal call.
    head.setData(dm_.GetLargeData("select * from v" + master(bill.kind) + " where fid=" + id, 0));
    lines.setData(dm_.GetLargeData(
        "select * from v" + detail(bill.kind) + " where " + owner(bill.kind) + "=" + id + " order by fid", 0));
    if (receipt) return post ? dm_.imbillrecord(head, lines) : dm_.imbillreverse(head, lines);
    return post ? dm_.exbillrecord(head, lines) : dm_.exbillreverse(head, lines);
}

TrmtDM::BillWrite BillBook::addone(BillRef bill) {
    ClientDataSet lines;
    // Loads the bill's lines the way its window would, so the saved delta holds only the change
    // made below.
    lines.setData(dm_.getbillrows("v" + detail(bill.kind), "fid", owner(bill.kind), bill.fid));
    if (lines.IsEmpty()) return TrmtDM::BillWrite::Missing;
    lines.First();
    lines.Edit();
    // The first line gains one unit and its amount is recomputed and rounded to two places: qty 2
    // at 3.5 becomes qty 3 and dprice 10.50.
    const Decimal qty = lines.FieldByName("qty").AsDecimal() + Decimal(1);
    lines.FieldByName("qty").setValue(QVariant::fromValue(qty));
    lines.FieldByName("dprice").setValue(QVariant::fromValue((qty * lines.FieldByName("sprice").AsDecimal()).rounded(2)));
    lines.Post();
    // An empty master packet means only the line delta is saved. The data module's result says
    // whether the write went through.
    return dm_.savebill(master(bill.kind), DataPacket(), detail(bill.kind), lines.Delta(), bill.fid, 0, QString());
}

bool BillBook::post(BillRef bill) { return move(bill, true); }

bool BillBook::cancel(BillRef bill) { return move(bill, false); }

bool BillBook::recorded(BillRef bill) {
    const DataPacket p = dm_.GetLargeData(
        "select brecorded from " + master(bill.kind) + " where fid=" + QString::number(bill.fid), 0);
    // True only when exactly one header row exists and its brecorded is 1.
    return p.rowCount() == 1 && p.rows[0].values[0].toInt() == 1;
}
