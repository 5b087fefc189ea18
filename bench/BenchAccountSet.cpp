/*
 * Fills an account set with generated data for benchmarks, in three shapes. buildBenchAccountSet
 * writes categories, materials and reference rows in one transaction, can post opening bills, then
 * posts random bills period by period through BillBook and closes every period but the last with
 * billbalance. buildLoadedAccountSet writes stock, prices and lots straight into tables by bulk
 * inserts. buildQueryBenchAccountSet writes closed periods, posted bills, lots and a long ledger
 * as plain rows, with no posting. BenchDatabase opens an account set on the chosen engine and
 * points the global rmtDM at its data module while it lives.
 */
#include "BenchAccountSet.h"

#include "AccountSet.h"
#include "frmconst.h"

#include <functional>
#include <random>
#include <stdexcept>

namespace {
// Each write in this file goes through here, so a failed statement throws with its text and the
// builders' catch blocks roll their transaction back.
void run(TrmtDM &dm, const QString &sql) {
    if (!dm.execsql(sql)) throw std::runtime_error(("statement failed: " + sql).toStdString());
}

// Makes a SQL string literal and doubles embedded quotes: a'b becomes 'a''b'.
QString q(const QString &s) { return '\'' + QString(s).replace('\'', "''") + '\''; }

// The day the current period opened (2026-01-01 for a first period without a date).
QDate periodstart(TrmtDM &dm) {
    // Column 1 of the current period's first row is taken as its opening date; a null or invalid
    // value falls back to the fixed day.
    const QVariant opened = dm.getcurrentperiod().rows.value(0).values.value(1);
    return opened.toDateTime().isValid() ? opened.toDateTime().date() : QDate(2026, 1, 1);
}

// A bill dated on a day of its period, as the clerk writes them, before it is posted.
void dated(TrmtDM &dm, BillRef bill, const QDate &day) {
    // The kind picks the master table, ibmaster for receipts and ebmaster for any other kind; the
    // date is written as midnight of that day.
    run(dm, QString("update %1 set bdate=%2 where fid=%3")
                .arg(bill.kind == BillKind::Receipt ? "ibmaster" : "ebmaster",
                     q(day.toString("yyyy-MM-dd") + " 00:00:00"))
                .arg(bill.fid));
}
}

QStringList buildBenchAccountSet(TrmtDM &dm, BillBook &book, const BenchSize &size, unsigned seed) {
    BillBook::postingState("bench");
    // The same seed and size give the same data, because every random choice draws from this
    // generator in a fixed order, and each period's bills get their own seed.
    std::mt19937 rng(seed);
    // below(n) yields 0 to n-1 and needs n of at least 1.
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    struct Category {
        qlonglong fid;
        QString code;
        int pricemodal, breedtype;
        qlonglong pfid;
    };
    QVector<Category> categories;
    QVector<qlonglong> mids, turnover;
    dm.BeginTrans();
    try {
        run(dm, "insert into billtype (typename,code,ibnum,ebnum) values ('入库单','R1',1,1)");
        // Six kinds under the root, then sub-categories under random earlier ones.
        for (int kind = 0; kind < 6; ++kind) {
            const qlonglong fid = dm.GetnewID("BID");
            // Kind 4, for example, gets pricemodal 1 and breedtype 1; the six kinds cover every
            // pair of the two values, with parent 1 and code "0" plus the fid.
            categories.push_back({fid, "0" + QString::number(fid), kind % 3, kind / 3, 1});
        }
        while (categories.size() < size.categories) {
            // A child copies its parent's pricemodal and breedtype and appends its own fid to the
            // parent's code, so codes nest by prefix; with size.categories at 6 or below no child
            // is made.
            const Category parent = categories[below(int(categories.size()))];
            const qlonglong fid = dm.GetnewID("BID");
            categories.push_back({fid, parent.code + QString::number(fid), parent.pricemodal, parent.breedtype, parent.fid});
        }
        for (const Category &c : categories)
            run(dm, QString("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate,"
                            "visibled) values (%1,%2,%3,1,0,%4,%5,%6,0,1)")
                        .arg(c.fid).arg(c.pfid).arg(q(c.code), q("类" + QString::number(c.fid))).arg(c.pricemodal).arg(c.breedtype));
        for (int i = 0; i < size.materials; ++i) {
            // Materials go round-robin over the categories, so with 10 categories material 13
            // lands in the fourth.
            const Category &c = categories[i % categories.size()];
            const qlonglong mid = dm.GetnewID("MID");
            run(dm, QString("insert into mtrlist (fid,bid,code,mname,munit) values (%1,%2,%3,%4,'个')")
                        .arg(mid).arg(c.fid).arg(q(c.code), q("材料" + QString::number(mid))));
            // Pricemodal 2 materials get a plan price of 10; a failure throws and undoes the
            // transaction.
            if (c.pricemodal == 2 && !dm.addnewplanprice(mid, Decimal(10))) throw std::runtime_error("plan price");
            mids << mid;
            // Only breedtype-1 materials go into turnover, and only they get opening issues.
            if (c.breedtype == 1) turnover << mid;
        }
        // The random bills later draw their second argument from 2 to 4 and departments from 1 to
        // 5, the ranges written here.
        for (int i = 2; i <= 4; ++i) book.source(i, "来源" + QString::number(i), "0" + QString::number(i));
        for (int i = 1; i <= 5; ++i) book.department(i, "单位" + QString::number(i));
        for (int i = 2; i <= 4; ++i) book.project(i, "项目" + QString::number(i));
        dm.CommitTrans();
    } catch (...) {
        // Any exception, run's included, undoes the whole setup before it is rethrown.
        dm.RollbackTrans();
        throw;
    }

    if (size.opening) {
        const auto bills = [&](const QVector<BillLine> &all, const std::function<BillRef(const QVector<BillLine> &)> &bill) {
            // Lines are split into bills of at most 500: 1200 materials give bills of 500, 500 and
            // 200, each dated 2026-01-01 and posted before the next is made.
            for (qsizetype first = 0; first < all.size(); first += 500) {
                const BillRef made = bill(all.mid(first, 500));
                dated(dm, made, QDate(2026, 1, 1));
                if (!book.post(made)) throw std::runtime_error("an opening bill was not posted");
            }
        };
        QVector<BillLine> in;
        for (const qlonglong mid : mids) in << line(mid, "1000", "10");
        // Every material gets one opening receipt line; then each of the five departments gets an
        // issue of the turnover materials.
        bills(in, [&](const QVector<BillLine> &lines) { return book.receipt(lines, 2); });
        for (int dpt = 1; dpt <= 5; ++dpt) {
            QVector<BillLine> out;
            for (const qlonglong mid : turnover) out << line(mid, "1", "10");
            bills(out, [&](const QVector<BillLine> &lines) { return book.issue(lines, dpt, 2); });
        }
    }
    // periods 3 gives four batches of bills, seeded seed to seed+3, and three closings, leaving
    // the last period open.
    for (int period = 0; period <= size.periods; ++period) {
        postBenchBills(dm, book, mids, size, seed + unsigned(period));
        if (period < size.periods) closeBenchPeriod(dm);
    }
    QStringList codes;
    for (const Category &c : categories) codes << c.code;
    return codes;
}

void postBenchBills(TrmtDM &dm, BillBook &book, const QVector<qlonglong> &mids, const BenchSize &size, unsigned seed) {
    const QDate start = periodstart(dm);
    std::mt19937 rng(seed);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Even b makes receipts and odd b issues, so bills alternate.
    for (int b = 0; b < size.billsPerPeriod; ++b) {
        QVector<BillLine> lines;
        for (int l = 0; l < size.linesPerBill; ++l) {
            BillLine line;
            line.mid = mids[below(int(mids.size()))];
            // qty is 1 to 20 and sprice 5 to 24; dprice is their product, so 3 and 7 give 21.
            line.qty = Decimal(1 + below(20));
            line.sprice = Decimal(5 + below(20));
            line.dprice = line.qty * line.sprice;
            lines << line;
        }
        const BillRef bill = b % 2 == 0 ? book.receipt(lines, 2 + below(3)) : book.issue(lines, 1 + below(5), 2 + below(3));
        // Bills fall 1 to 27 days after the period start: b=30 lands 4 days after it.
        dated(dm, bill, start.addDays(1 + b % 27));
        if (!book.post(bill)) throw std::runtime_error("a generated bill was not posted");
    }
}

void closeBenchPeriod(TrmtDM &dm) {
    const QDate start = periodstart(dm);
    // For a start of 2026-01-01 the end is 2026-01-31, and the third argument is midnight of
    // 2026-02-01.
    const QDate end = start.addMonths(1).addDays(-1);
    if (!dm.billbalance(QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(0, 0)), QDateTime(end.addDays(1), QTime(0, 0))))
        throw std::runtime_error("a generated period did not close");
}

namespace {
// Rows written 500 to a statement.
void insertRows(TrmtDM &dm, const QString &head, int count, const std::function<QString(int)> &row) {
    // count 1200 makes three statements of 500, 500 and 200 rows; count 0 makes none.
    for (int i = 0; i < count; i += 500) {
        QStringList rows;
        for (int r = i; r < std::min(count, i + 500); ++r) rows << row(r);
        run(dm, head + rows.join(","));
    }
}
}

LoadedSet buildLoadedAccountSet(TrmtDM &dm, BillBook &book, int materials, int lots) {
    LoadedSet set;
    dm.BeginTrans();
    try {
        run(dm, "insert into billtype (typename,code,ibnum,ebnum) values ('入库单','R1',1,1)");
        // Categories 2 to 7 follow the same pricemodal and breedtype pattern as the six kinds
        // above.
        for (int kind = 0; kind < 6; ++kind) book.category(2 + kind, kind % 3, kind / 3);
        book.source(2, "来源", "02");
        book.department(1, "单位");
        book.project(2, "项目");
        for (int i = 0; i < materials; ++i) set.mids << 10 + i;
        const auto mid = [&](int i) { return QString::number(set.mids[i]); };
        // modal(i) equals the pricemodal of category 2+i%6, since (i%6)%3 is i%3; likewise i%6 of
        // 3 or more marks breedtype 1.
        const auto modal = [](int i) { return i % 3; };
        insertRows(dm, "insert into mtrlist (fid,bid,code,mname,munit) values ", materials, [&](int i) {
            return QString("(%1,%2,'0%2','材料%1','个')").arg(mid(i)).arg(2 + i % 6);
        });
        insertRows(dm, "insert into msrglist (mid,qty,cost,preqty,precost) values ", materials,
                   [&](int i) { return "(" + mid(i) + ",1000,10000,0,0)"; });
        QVector<int> averaged, planned, cycled, lotted;
        // With 7 materials: averaged holds 1 and 4, planned 2 and 5, cycled 3, 4 and 5, lotted 0,
        // 2, 3, 5 and 6.
        for (int i = 0; i < materials; ++i) {
            if (modal(i) == 1) averaged << i;
            if (modal(i) == 2) planned << i;
            if (i % 6 >= 3) cycled << i;
            if (modal(i) != 1) lotted << i;
        }
        insertRows(dm, "insert into maplist (mid,maprice) values ", int(averaged.size()),
                   [&](int k) { return "(" + mid(averaged[k]) + ",10)"; });
        insertRows(dm, "insert into mpplist (mid,pprice) values ", int(planned.size()),
                   [&](int k) { return "(" + mid(planned[k]) + ",10)"; });
        insertRows(dm, "insert into cyldb (mid,qty,cost,srgqty,srgcost,eqty,ecost) values ", int(cycled.size()),
                   [&](int k) { return "(" + mid(cycled[k]) + ",1000,10000,1000,10000,0,0)"; });
        // Lots of earlier receipts, by line ids far above those of the bills to come.
        const auto lotmid = [&](int k) { return mid(lotted[k % lotted.size()]); };
        // Lots cycle over the lotted materials; lot k is numbered L-k with line id 1000000+k, in
        // period 1, and the ledger row below shares that id.
        insertRows(dm, "insert into mrplist (mid,bdate,bnum,iid,eid,orgqty,orgdprice,qty,sprice,dprice,rdprice,pid) values ",
                   lots, [&](int k) {
                       return QString("(%1,'2026-01-02 00:00:00','L-%2',%3,0,100,1000,100,10,1000,0,1)")
                           .arg(lotmid(k)).arg(k).arg(1000000 + k);
                   });
        insertRows(dm, "insert into imexsrglist (mid,pid,iid,bdate,bnum,comment,iqty,isprice,idprice,srgqty,srgcost) values ",
                   lots, [&](int k) {
                       return QString("(%1,1,%2,'2026-01-02 00:00:00','L-%3','入库',100,10,1000,1000,10000)")
                           .arg(lotmid(k)).arg(1000000 + k).arg(k);
                   });
        dm.CommitTrans();
    } catch (...) {
        dm.RollbackTrans();
        throw;
    }
    // After commit, lotOf maps each lotted material to its smallest mrplist fid, its first lot
    // row.
    for (const PacketRow &r : dm.GetLargeData("select mid,min(fid) from mrplist group by mid", 0).rows)
        set.lotOf.insert(r.values[0].toLongLong(), r.values[1].toLongLong());
    return set;
}

BenchDatabase::BenchDatabase(Engine engine, const QString &accountset, const QString &user)
    : database(engine, folder.path()), engine_(engine) {
    // rmtDM stays pointed at this dm until the destructor clears it.
    rmtDM = &dm;
    dm.ADOCon.open(database.settings());
    // The account set is created first and then opened as the current one under accdbname.
    createAccountSet(dm.ADOCon, accountset);
    accdbname = accountset;
    dm.OpenindicatinnDB(accountset);
    BillBook::postingState(user);
}

BenchDatabase::~BenchDatabase() { rmtDM = nullptr; }

// Any engine other than SQLite reports PostgreSQL.
const char *BenchDatabase::engineName() const { return engine_ == Engine::SQLite ? "SQLite" : "PostgreSQL"; }

namespace {
// Inserts the value rows in statements of 500 rows.
void bulk(TrmtDM &dm, const QString &head, const QStringList &rows) {
    // An empty list writes nothing; 1001 rows make three statements.
    for (qsizetype i = 0; i < rows.size(); i += 500) run(dm, head + rows.mid(i, 500).join(','));
}

// A midnight literal, e.g. '2024-03-01 00:00:00'.
QString day(const QDate &d) { return q(d.toString("yyyy-MM-dd") + " 00:00:00"); }
}

QueryBenchBooks buildQueryBenchAccountSet(TrmtDM &dm, const QueryBenchSize &size) {
    QueryBenchBooks books;
    // Periods 1 to size.periods are closed, and the current period is the one after them.
    books.currentPid = size.periods + 1;
    books.ledgerMid = 10;
    books.commonName = "螺纹";
    const QDate first(2024, 1, 1);
    // periodstart(3) is 2024-03-01, so period 3's enddate is periodstart(4) minus a day,
    // 2024-03-31.
    const auto periodstart = [&](int pid) { return first.addMonths(pid - 1); };
    dm.BeginTrans();
    try {
        QStringList rows;
        for (int pid = 1; pid <= size.periods; ++pid)
            rows << QString("(%1,%2,%3)").arg(pid).arg(day(periodstart(pid)), day(periodstart(pid + 1).addDays(-1)));
        bulk(dm, "insert into periodlist (pid,crtdate,enddate) values ", rows);
        run(dm, QString("update currentpid set periodid=%1,crtdate=%2").arg(books.currentPid).arg(day(periodstart(books.currentPid))));
        run(dm, QString("update IDlist set id=%1 where IDname='PID'").arg(books.currentPid));
        run(dm, "update breedlist set bparent=1 where fid=1");
        rows.clear();
        // Twenty categories, fids 2 to 21 under root 1, coded "01" to "20".
        for (int c = 0; c < 20; ++c)
            rows << QString("(%1,1,%2,1,0,%3,0,0)").arg(c + 2).arg(q(QString("%1").arg(c + 1, 2, 10, QChar('0'))), q("类" + QString::number(c)));
        bulk(dm, "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values ", rows);
        run(dm, "update cflist set bparent=1 where fid=1");
        run(dm, "insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (2,1,'01',1,0,'甲公司'),(3,1,'02',1,0,'乙公司')");
        run(dm, "insert into dptlist (fid,dptname) values (1,'一队'),(2,'二队')");
        run(dm, "insert into pjtlist (fid,pjtname) values (2,'大桥')");
        run(dm, "insert into currencyset (fid,cryname,tobalance,isbalance) values (1,'RMB',1,1)");
        rows.clear();
        QStringList stock;
        for (int m = 0; m < size.materials; ++m) {
            const int mid = m + 10;
            // Every tenth material carries commonName, so a name search for it hits a tenth of
            // them.
            const QString name = (m % 10 == 0 ? books.commonName : QString("材料")) + QString::number(mid);
            // Material m sits in category m%20+2, whose code is m%20+1; stock qty runs 1 to 50
            // with cost ten times qty.
            rows << QString("(%1,%2,%3,%4,'T%1','个')").arg(mid).arg(m % 20 + 2).arg(q(QString("%1").arg(m % 20 + 1, 2, 10, QChar('0'))), q(name));
            stock << QString("(%1,%2,%3)").arg(mid).arg(m % 50 + 1).arg((m % 50 + 1) * 10);
        }
        bulk(dm, "insert into mtrlist (fid,bid,code,mname,mtype,munit) values ", rows);
        bulk(dm, "insert into msrglist (mid,qty,cost) values ", stock);
        rows.clear();
        for (int pid = 1; pid <= size.periods; ++pid)
            for (int m = 0; m < size.materials; m += 4) rows << QString("(%1,%2,%3,%4)").arg(pid).arg(m + 10).arg(m % 7 + 1).arg((m % 7 + 1) * 10);
        bulk(dm, "insert into premsrglist (pid,mid,qty,cost) values ", rows);

        // Bills: receipts and issues alternately, spread over every period.
        const int bills = size.lines / size.linesPerBill;
        QStringList im, ib, em, eb, lots, ledger;
        int line = 0;
        // Lines left over from the integer division by linesPerBill are never written.
        for (int b = 0; b < bills; ++b) {
            // With 10 bills and currentPid 3, b 0 to 3 land in period 1, 4 to 6 in 2 and 7 to 9 in
            // 3, so the open period gets bills too.
            const int pid = 1 + b * books.currentPid / bills;
            const QString date = day(periodstart(pid).addDays(b % 28));
            const bool receipt = b % 2 == 0;
            const int fid = b + 1;
            // fid is b+1 for both kinds, numbered RK or CK plus six digits: b=6 gives RK000007.
            const QString num = q(QString(receipt ? "RK%1" : "CK%1").arg(fid, 6, 10, QChar('0')));
            if (receipt)
                im << QString("(%1,%2,1,%3,%4,%5,1,0,%6)").arg(fid).arg(pid).arg(num, date).arg(2 + b % 2).arg(q(b % 4 == 0 ? "01" : "02"));
            else
                em << QString("(%1,%2,%3,%4,%5,%6,1,0)").arg(fid).arg(pid).arg(date).arg(1 + b % 2).arg(2).arg(num);
            for (int l = 0; l < size.linesPerBill; ++l, ++line) {
                // The 7919 step scatters successive lines over the materials; qlonglong keeps the
                // product from overflowing int on large line counts.
                const int mid = 10 + int((qlonglong(line) * 7919) % size.materials);
                const int qty = 1 + line % 20;
                if (receipt) {
                    ib << QString("(%1,%2,%3,10,1,%4,10,%5,'')").arg(fid).arg(mid).arg(qty).arg(qty * 10 + 1).arg(qty * 10);
                    // Every tenth line overall, when it falls on a receipt, also leaves a lot.
                    if (line % 10 == 0)
                        lots << QString("(%1,%2,%3,%4,%5,%6,%7,10,%8,'RMB',10,%8,'甲公司',%9,'01')")
                                    .arg(mid).arg(date, num).arg(fid).arg(qty).arg(qty * 10).arg(qty).arg(qty * 10).arg(pid);
                } else {
                    eb << QString("(%1,%2,%3,'RMB',10,%4,10,%4)").arg(fid).arg(mid).arg(qty).arg(qty * 10);
                }
                // Every line gets a ledger row except those of ledgerMid, which gets only the
                // ledgerRows rows written below.
                if (mid != books.ledgerMid)
                    ledger << QString("(%1,%2,%3,%4,%5,%6,%7,10,%8)")
                                  .arg(pid)
                                  .arg(mid)
                                  .arg(date, q(receipt ? "入库" : "出库"), q(receipt ? "甲公司" : "一队"), num)
                                  .arg(qty)
                                  .arg(qty * 10);
            }
        }
        // The bills go in already marked posted, bypassing BillBook.
        bulk(dm, "insert into ibmaster (fid,pid,cid,billnum,bdate,cfid,brecorded,breverse,cfcode) values ", im);
        bulk(dm, "insert into ibdetail (iid,mid,qty,rprice,expense,amount,sprice,dprice,remark) values ", ib);
        bulk(dm, "insert into ebmaster (fid,pid,bdate,dptid,pjtid,billnum,brecorded,breverse) values ", em);
        bulk(dm, "insert into ebdetail (eid,mid,qty,currency,rsprice,rdprice,sprice,dprice) values ", eb);
        bulk(dm, "insert into mrplist (mid,bdate,bnum,iid,orgqty,orgdprice,qty,sprice,dprice,currency,rsprice,rdprice,"
                 "comefrom,pid,cfcode) values ", lots);
        // The long ledger of one material, spread evenly over every period.
        for (int r = 0; r < size.ledgerRows; ++r) {
            // The same spread as the bills, so the ledger rows reach the current period.
            const int pid = 1 + r * books.currentPid / size.ledgerRows;
            ledger << QString("(%1,%2,%3,'入库','甲公司','RK%4',2,10,20)").arg(pid).arg(books.ledgerMid).arg(day(periodstart(pid))).arg(r);
        }
        bulk(dm, "insert into imexsrglist (pid,mid,bdate,comment,dptprj,bnum,iqty,isprice,idprice) values ", ledger);
        dm.CommitTrans();
    } catch (...) {
        dm.RollbackTrans();
        throw;
    }
    return books;
}
