#include "BenchAccountSet.h"

#include "AccountSet.h"
#include "frmconst.h"

#include <functional>
#include <random>
#include <stdexcept>

namespace {
void run(TrmtDM &dm, const QString &sql) {
    if (!dm.execsql(sql)) throw std::runtime_error(("statement failed: " + sql).toStdString());
}

QString q(const QString &s) { return '\'' + QString(s).replace('\'', "''") + '\''; }
}

QStringList buildBenchAccountSet(TrmtDM &dm, BillBook &book, const BenchSize &size, unsigned seed) {
    BillBook::postingState("bench");
    std::mt19937 rng(seed);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    struct Category {
        qlonglong fid;
        QString code;
        int pricemodal, breedtype;
        qlonglong pfid;
    };
    QVector<Category> categories;
    QVector<qlonglong> mids;
    dm.BeginTrans();
    try {
        run(dm, "insert into billtype (typename,code,ibnum,ebnum) values ('入库单','R1',1,1)");
        // Six kinds under the root, then sub-categories under random earlier ones.
        for (int kind = 0; kind < 6; ++kind) {
            const qlonglong fid = dm.GetnewID("BID");
            categories.push_back({fid, "0" + QString::number(fid), kind % 3, kind / 3, 1});
        }
        while (categories.size() < size.categories) {
            const Category parent = categories[below(int(categories.size()))];
            const qlonglong fid = dm.GetnewID("BID");
            categories.push_back({fid, parent.code + QString::number(fid), parent.pricemodal, parent.breedtype, parent.fid});
        }
        for (const Category &c : categories)
            run(dm, QString("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate,"
                            "visibled) values (%1,%2,%3,1,0,%4,%5,%6,0,1)")
                        .arg(c.fid).arg(c.pfid).arg(q(c.code), q("类" + QString::number(c.fid))).arg(c.pricemodal).arg(c.breedtype));
        for (int i = 0; i < size.materials; ++i) {
            const Category &c = categories[i % categories.size()];
            const qlonglong mid = dm.GetnewID("MID");
            run(dm, QString("insert into mtrlist (fid,bid,code,mname,munit) values (%1,%2,%3,%4,'个')")
                        .arg(mid).arg(c.fid).arg(q(c.code), q("材料" + QString::number(mid))));
            if (c.pricemodal == 2 && !dm.addnewplanprice(mid, Decimal(10))) throw std::runtime_error("plan price");
            mids << mid;
        }
        for (int i = 2; i <= 4; ++i) book.source(i, "来源" + QString::number(i), "0" + QString::number(i));
        for (int i = 1; i <= 5; ++i) book.department(i, "单位" + QString::number(i));
        for (int i = 2; i <= 4; ++i) book.project(i, "项目" + QString::number(i));
        dm.CommitTrans();
    } catch (...) {
        dm.RollbackTrans();
        throw;
    }

    QDate start(2026, 1, 1);
    for (int period = 0; period <= size.periods; ++period) {
        for (int b = 0; b < size.billsPerPeriod; ++b) {
            QVector<BillLine> lines;
            for (int l = 0; l < size.linesPerBill; ++l) {
                BillLine line;
                line.mid = mids[below(int(mids.size()))];
                line.qty = Decimal(1 + below(20));
                line.sprice = Decimal(5 + below(20));
                line.dprice = line.qty * line.sprice;
                lines << line;
            }
            const BillRef bill = b % 2 == 0 ? book.receipt(lines, 2 + below(3)) : book.issue(lines, 1 + below(5), 2 + below(3));
            if (!book.post(bill)) throw std::runtime_error("a generated bill was not posted");
        }
        if (period == size.periods) break;
        const QDate end = start.addMonths(1).addDays(-1);
        if (!dm.billbalance(QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(0, 0)),
                            QDateTime(end.addDays(1), QTime(0, 0))))
            throw std::runtime_error("a generated period did not close");
        start = end.addDays(1);
    }
    QStringList codes;
    for (const Category &c : categories) codes << c.code;
    return codes;
}

namespace {
// Rows written 500 to a statement.
void insertRows(TrmtDM &dm, const QString &head, int count, const std::function<QString(int)> &row) {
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
        for (int kind = 0; kind < 6; ++kind) book.category(2 + kind, kind % 3, kind / 3);
        book.source(2, "来源", "02");
        book.department(1, "单位");
        book.project(2, "项目");
        for (int i = 0; i < materials; ++i) set.mids << 10 + i;
        const auto mid = [&](int i) { return QString::number(set.mids[i]); };
        const auto modal = [](int i) { return i % 3; };
        insertRows(dm, "insert into mtrlist (fid,bid,code,mname,munit) values ", materials, [&](int i) {
            return QString("(%1,%2,'0%2','材料%1','个')").arg(mid(i)).arg(2 + i % 6);
        });
        insertRows(dm, "insert into msrglist (mid,qty,cost,preqty,precost) values ", materials,
                   [&](int i) { return "(" + mid(i) + ",1000,10000,0,0)"; });
        QVector<int> averaged, planned, cycled, lotted;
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
    for (const PacketRow &r : dm.GetLargeData("select mid,min(fid) from mrplist group by mid", 0).rows)
        set.lotOf.insert(r.values[0].toLongLong(), r.values[1].toLongLong());
    return set;
}

BenchDatabase::BenchDatabase(Engine engine, const QString &accountset, const QString &user)
    : database(engine, folder.path()), engine_(engine) {
    rmtDM = &dm;
    dm.ADOCon.open(database.settings());
    createAccountSet(dm.ADOCon, accountset);
    accdbname = accountset;
    dm.OpenindicatinnDB(accountset);
    BillBook::postingState(user);
}

BenchDatabase::~BenchDatabase() { rmtDM = nullptr; }

const char *BenchDatabase::engineName() const { return engine_ == Engine::SQLite ? "SQLite" : "PostgreSQL"; }
