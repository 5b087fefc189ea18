/*
 * Generates a statistics account set: a category tree with materials, sources, departments and
 * projects, then posted receipt and issue bills period by period, and returns the category codes
 * in the order they were made. RowWriter packs many rows into each insert statement. The writers
 * for bill lines flush their header's writer first, so every line finds its bill. Each period's
 * rows are written in a transaction of their own, mirroring the stock, turnover holdings and
 * issued amounts that the bills imply, and then every period but the last is closed with
 * billbalance. Finally the IDlist counters are moved past the generated ids.
 */
#include "StatisticsAccountSet.h"

#include "frmconst.h"

#include <QDateTime>
#include <exception>
#include <random>
#include <stdexcept>

namespace {
// Rows written many to a statement.
class RowWriter {
public:
    // Rows that name the rows of another writer (a bill's lines its header)
    // go after that writer's: the set keeps its references.
    RowWriter(TrmtDM &dm, QString head, RowWriter *named = nullptr) : dm_(dm), head_(std::move(head)), named_(named) {}
    // Pending rows are flushed only when no exception is unwinding, and noexcept(false) lets that
    // flush throw. While unwinding, the rows are dropped and the enclosing transaction rolls back.
    ~RowWriter() noexcept(false) {
        if (std::uncaught_exceptions() == 0) flush();
    }
    void add(const QString &values) {
        rows_ << "(" + values + ")";
        // At 500 pending rows they are written, so one statement carries at most 500 rows.
        if (rows_.size() == 500) flush();
    }
    void flush() {
        if (rows_.isEmpty()) return;
        // The named writer's pending rows go first even when it holds fewer than 500. For example,
        // when ibdetail reaches 500 lines, the ibmaster headers they refer to are inserted before
        // them.
        if (named_) named_->flush();
        const QString sql = head_ + " values " + rows_.join(",");
        // The rows are cleared before the statement runs, so the rows of a failed statement are
        // not sent again.
        rows_.clear();
        if (!dm_.execsql(sql)) throw std::runtime_error(("statement failed: " + dm_.lastError()).toStdString());
    }

private:
    TrmtDM &dm_;
    QString head_;
    RowWriter *named_;
    QStringList rows_;
};

void run(TrmtDM &dm, const QString &sql) {
    if (!dm.execsql(sql)) throw std::runtime_error(("statement failed: " + sql).toStdString());
}

// Quotes a text as an SQL literal by doubling its single quotes: O'x becomes 'O''x'.
QString q(const QString &s) { return '\'' + QString(s).replace('\'', "''") + '\''; }

// A day as quoted text at midnight, e.g. '2026-01-01 00:00:00'.
QString day(const QDate &d) { return q(d.toString("yyyy-MM-dd") + " 00:00:00"); }

// Runs work in a transaction. It commits when work returns; on any exception it rolls back and
// throws the exception on.
template <class Work> void inTransaction(TrmtDM &dm, Work work) {
    dm.BeginTrans();
    try {
        work();
        dm.CommitTrans();
    } catch (...) {
        dm.RollbackTrans();
        throw;
    }
}

// parent turns true once a later category is placed under this one; the categories that stay false
// are the leaves that materials go into.
struct Category {
    int fid, pfid;
    QString code;
    int breedtype;
    bool parent = false;
};

struct Stock {
    // preqty and precost hold the stock as of the last closing.
    qlonglong qty = 0, cost = 0, preqty = 0, precost = 0;
};
}

QStringList buildStatisticsAccountSet(TrmtDM &dm, const StatisticsSize &size, unsigned seed) {
    std::mt19937 rng(seed);
    // below(n) draws uniformly from 0 to n-1, so n must be at least 1.
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    // Six kinds under the root, then sub-categories under random earlier ones.
    QVector<Category> categories;
    // Fids start at 2 under the root fid 1. The first six get code "0"+fid and breedtype i/3,
    // which is 0 for the first three and 1 for the next three. Later ones pick a parent among the
    // i earlier categories and append their fid to its code: fid 9 under fid 3 gets "039" and
    // inherits breedtype.
    for (int i = 0; i < size.categories; ++i) {
        const int fid = i + 2;
        if (i < 6) {
            categories.push_back({fid, 1, "0" + QString::number(fid), i / 3});
            continue;
        }
        Category &parent = categories[below(i)];
        parent.parent = true;
        categories.push_back({fid, parent.fid, parent.code + QString::number(fid), parent.breedtype});
    }
    // These pointers stay valid because categories is not resized after this point.
    QVector<const Category *> leaves;
    for (const Category &c : categories)
        if (!c.parent) leaves << &c;
    // Indexed by material id from 1; slot 0 is unused.
    QVector<bool> turnover(size.materials + 1);

    inTransaction(dm, [&] {
        run(dm, "insert into billtype (typename,code,ibnum,ebnum) values ('入库单','R1',1,1)");
        run(dm, "update breedlist set bparent=1 where fid=1");
        {
            // The enclosing block ends these writers, so the categories are written before the
            // materials that name them.
            RowWriter tree(dm, "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,"
                               "adminrate,visibled)");
            RowWriter items(dm, "insert into prebreedlist (fid,pid,code,bparent,prtname)");
            for (const Category &c : categories) {
                const QString name = q("类" + QString::number(c.fid));
                tree.add(QString("%1,%2,%3,1,%4,%5,0,%6,0,1")
                             .arg(c.fid).arg(c.pfid).arg(q(c.code)).arg(c.parent ? 1 : 0).arg(name).arg(c.breedtype));
                items.add(QString("%1,0,%2,%3,%4").arg(c.fid).arg(q(c.code)).arg(c.parent ? 1 : 0).arg(name));
            }
        }
        {
            RowWriter materials(dm, "insert into mtrlist (fid,bid,code,mname,mtype,munit)");
            for (int mid = 1; mid <= size.materials; ++mid) {
                // Materials are dealt round-robin over the leaves, and a material is a turnover
                // item when its leaf's breedtype is 1.
                const Category &c = *leaves[mid % leaves.size()];
                turnover[mid] = c.breedtype == 1;
                materials.add(QString("%1,%2,%3,%4,%5,'个'")
                                  .arg(mid).arg(c.fid).arg(q(c.code), q("材料" + QString::number(mid)),
                                                           q("型" + QString::number(mid % 17))));
            }
        }
        // These writers flush when the lambda returns, which is before CommitTrans.
        RowWriter sources(dm, "insert into cflist (fid,pfid,code,tlevel,bparent,prtname)");
        RowWriter sourceitems(dm, "insert into precflist (fid,pid,code,bparent,prtname)");
        for (int i = 2; i < size.sources + 2; ++i) {
            const QString name = q("来源" + QString::number(i)), code = q("0" + QString::number(i));
            sources.add(QString("%1,1,%2,1,0,%3").arg(i).arg(code, name));
            sourceitems.add(QString("%1,0,%2,0,%3").arg(i).arg(code, name));
        }
        RowWriter departments(dm, "insert into dptlist (fid,dptname)");
        RowWriter departmentitems(dm, "insert into predptlist (fid,pid,dptname)");
        for (int i = 1; i <= size.departments; ++i) {
            departments.add(QString("%1,%2").arg(i).arg(q("单位" + QString::number(i))));
            departmentitems.add(QString("%1,0,%2").arg(i).arg(q("单位" + QString::number(i))));
        }
        // The project table is emptied so that the generated fids can start at 1.
        run(dm, "delete from pjtlist");
        RowWriter projects(dm, "insert into pjtlist (fid,pjtname)");
        RowWriter projectitems(dm, "insert into prepjtlist (fid,pid,pjtname)");
        for (int i = 1; i <= size.projects; ++i) {
            projects.add(QString("%1,%2").arg(i).arg(q("项目" + QString::number(i))));
            projectitems.add(QString("%1,0,%2").arg(i).arg(q("项目" + QString::number(i))));
        }
    });

    // Posted bills period by period, the stock and the turnover holdings as
    // posting leaves them, then the period's closing.
    QVector<Stock> stock(size.materials + 1);
    // Holdings accumulate across every period and are never reset.
    QMap<std::pair<int, int>, std::pair<qlonglong, qlonglong>> inuse;  // (mid, dptid) -> qty, cost
    QVector<std::pair<qlonglong, qlonglong>> turnoverIn(size.materials + 1);
    // Integer division: 200000 lines over 12 periods at 10 lines a bill gives 1666 bills a period.
    // The floor of 2 ensures each period has at least one receipt and one issue.
    const int billsPerPeriod = std::max(2, size.lines / size.periods / size.linesPerBill);
    qlonglong fid = 0;
    QDate start(2026, 1, 1);
    for (int period = 1; period <= size.periods; ++period) {
        inTransaction(dm, [&] {
            RowWriter ibmaster(dm, "insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded)");
            RowWriter ibdetail(dm, "insert into ibdetail (iid,mid,qty,sprice,dprice)", &ibmaster);
            RowWriter ebmaster(dm, "insert into ebmaster (fid,pid,bdate,dptid,pjtid,billnum,brecorded,bcylm)");
            RowWriter ebdetail(dm, "insert into ebdetail (eid,mid,qty,sprice,dprice)", &ebmaster);
            RowWriter issued(dm, "insert into cyldetaillist (eid,pid,mid,dptid,crtdate,qty,cost)");
            for (int b = 0; b < billsPerPeriod; ++b) {
                // Bills alternate: even b is a receipt, odd b is an issue.
                const bool receipt = b % 2 == 0;
                // Dates spread over days 0 to 26 of the period; with 1666 bills, b=1665 lands on
                // day 1665*27/1666 = 26.
                const QString date = day(start.addDays(b * 27 / billsPerPeriod));
                const int dptid = 1 + below(size.departments);
                ++fid;
                if (receipt)
                    ibmaster.add(QString("%1,%2,%3,%4,%5,1").arg(fid).arg(curpid).arg(2 + below(size.sources))
                                     .arg(q(QString("RK%1").arg(fid)), date));
                else
                    ebmaster.add(QString("%1,%2,%3,%4,%5,%6,1,0").arg(fid).arg(curpid).arg(date).arg(dptid)
                                     .arg(1 + below(size.projects)).arg(q(QString("CK%1").arg(fid))));
                for (int l = 0; l < size.linesPerBill; ++l) {
                    const int mid = 1 + below(size.materials);
                    const int qty = receipt ? 1 + below(20) : 1 + below(10);
                    const int sprice = 5 + below(20);
                    const qlonglong dprice = qlonglong(qty) * sprice;
                    const QString values = QString("%1,%2,%3,%4,%5").arg(fid).arg(mid).arg(qty).arg(sprice).arg(dprice);
                    Stock &s = stock[mid];
                    if (receipt) {
                        ibdetail.add(values);
                        // The running stock follows every line, and random issues can drive it
                        // below zero.
                        s.qty += qty, s.cost += dprice;
                        if (turnover[mid]) turnoverIn[mid].first += qty, turnoverIn[mid].second += dprice;
                        continue;
                    }
                    ebdetail.add(values);
                    s.qty -= qty, s.cost -= dprice;
                    // Only turnover materials go into the department holdings and issued detail.
                    if (!turnover[mid]) continue;
                    auto &held = inuse[{mid, dptid}];
                    held.first += qty, held.second += dprice;
                    issued.add(QString("%1,%2,%3,%4,%5,%6,%7").arg(fid).arg(curpid).arg(mid).arg(dptid).arg(date)
                                   .arg(qty).arg(dprice));
                }
            }
            // The stock table is rewritten whole each period from the running totals. Price is
            // integer cost/qty, or 0 when qty is 0.
            run(dm, "delete from msrglist");
            RowWriter stockrows(dm, "insert into msrglist (mid,qty,cost,price,preqty,precost)");
            for (int mid = 1; mid <= size.materials; ++mid) {
                const Stock &s = stock[mid];
                stockrows.add(QString("%1,%2,%3,%4,%5,%6").arg(mid).arg(s.qty).arg(s.cost)
                                  .arg(s.qty == 0 ? 0 : s.cost / s.qty).arg(s.preqty).arg(s.precost));
            }
            // The turnover tables are likewise rebuilt from the totals accumulated so far.
            run(dm, "delete from cyldb");
            run(dm, "delete from cyldptlist");
            QVector<std::pair<qlonglong, qlonglong>> used(size.materials + 1);
            RowWriter holdings(dm, "insert into cyldptlist (dptid,mid,qty,cost)");
            for (auto it = inuse.cbegin(); it != inuse.cend(); ++it) {
                holdings.add(QString("%1,%2,%3,%4").arg(it.key().second).arg(it.key().first).arg(it.value().first)
                                 .arg(it.value().second));
                used[it.key().first].first += it.value().first;
                used[it.key().first].second += it.value().second;
            }
            RowWriter totals(dm, "insert into cyldb (mid,qty,cost,srgqty,srgcost,eqty,ecost)");
            for (int mid = 1; mid <= size.materials; ++mid) {
                // Materials with neither turnover receipts nor holdings are skipped. srgqty is the
                // quantity received minus the quantity in use.
                if (!turnover[mid] || (turnoverIn[mid].first == 0 && used[mid].first == 0)) continue;
                const auto &in = turnoverIn[mid];
                totals.add(QString("%1,%2,%3,%4,%5,%6,%7").arg(mid).arg(in.first).arg(in.second)
                               .arg(in.first - used[mid].first).arg(in.second - used[mid].second)
                               .arg(used[mid].first).arg(used[mid].second));
            }
        });
        // The last period is left open.
        if (period == size.periods) break;
        // end is the period's last day, e.g. 2026-01-31, and the next period starts the day after.
        const QDate end = start.addMonths(1).addDays(-1);
        if (!dm.billbalance(QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(0, 0)),
                            QDateTime(end.addDays(1), QTime(0, 0))))
            throw std::runtime_error("a generated period did not close");
        // After a closing, the current stock becomes the stock that the next period starts from.
        for (Stock &s : stock) s.preqty = s.qty, s.precost = s.cost;
        start = end.addDays(1);
    }
    inTransaction(dm, [&] {
        // Counters are set one past the highest generated ids, so ids issued later do not collide
        // with them.
        run(dm, QString("update IDlist set id=%1 where IDname in ('IID','EID')").arg(fid + 1));
        run(dm, QString("update IDlist set id=%1 where IDname='MID'").arg(size.materials + 1));
        run(dm, QString("update IDlist set id=%1 where IDname='BID'").arg(size.categories + 2));
        run(dm, QString("update IDlist set id=%1 where IDname='CFID'").arg(size.sources + 2));
    });
    QStringList codes;
    for (const Category &c : categories) codes << c.code;
    return codes;
}
