#include "BenchAccountSet.h"

#include "AccountSet.h"
#include "frmconst.h"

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
