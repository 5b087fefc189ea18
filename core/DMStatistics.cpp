// Statistics queries of the data module.
#include "DM.h"

#include "DataProcess.h"
#include "EAbort.h"
#include "frmconst.h"

namespace {
// Formats an id for joining straight into the SQL text.
QString num(qlonglong v) { return QString::number(v); }

QString subtree(const QString &code) { return TrmtDM::categorysubtree(code); }
}

// The materials of a category and of all its sub-categories are found through
// the tree's parent links, never by a code prefix: a sibling's code may begin
// with the same digits. UNION keeps each id once, so a damaged table whose
// links make a cycle still ends.
QString TrmtDM::categorysubtree(const QString &code) {
    // Produces a WITH prefix that defines sub as the fid of the breedlist row with this code plus
    // every row below it through pfid. Callers put it in front of a select that filters with "in
    // (select fid from sub)". The code is quoted through VarToSqlText.
    return "with recursive sub(fid) as (select fid from breedlist where code=" + VarToSqlText(code)
        + " union select b.fid from breedlist b, sub where b.pfid=sub.fid) ";
}

// Any std::exception raised while opening the query is kept in laststatisticserror_ and turned
// into EAbort. With no rows, both outputs are zero Decimals.
void TrmtDM::opensums(const QString &sql, Decimal &num, Decimal &cost) {
    try {
        OpenindicatinnDB(accdbname);
        opentempqry(tempqry, sql);
    } catch (const std::exception &e) {
        laststatisticserror_ = QString::fromStdString(e.what());
        throw EAbort();
    }
    num = tempqry.IsEmpty() ? Decimal() : tempqry.Fields(0).AsDecimal();
    cost = tempqry.IsEmpty() ? Decimal() : tempqry.Fields(1).AsDecimal();
}

// The current period reads msrglist; an earlier period reads premsrglist for that pid.
void TrmtDM::Getmtrinitnumcost(Decimal &prenum, Decimal &Precost, qlonglong periodno, qlonglong materialno) {
    opensums(periodno == curpid
                 ? "select sum(preqty) as preqty,sum(precost) as preprice from msrglist where mid=" + num(materialno)
                 : "select sum(preqty) as preqty,sum(precost) as preprice from premsrglist where pid=" + num(periodno)
                     + " and mid=" + num(materialno),
             prenum, Precost);
}

void TrmtDM::Getmtrendnumcost(Decimal &n, Decimal &cost, qlonglong periodno, qlonglong materialno) {
    opensums(periodno == curpid ? "select sum(qty) as qty,sum(cost) as price from msrglist where mid=" + num(materialno)
                                : "select sum(qty) as qty,sum(cost) as price from premsrglist where pid="
                                      + num(periodno) + " and mid=" + num(materialno),
             n, cost);
}

// Counts only posted receipt bills (brecorded=1) of the given period for one material.
void TrmtDM::Getmtrinnumcost(Decimal &n, Decimal &cost, qlonglong periodno, qlonglong materialno) {
    opensums("select sum(b.qty) as qty,sum(b.dprice) as dprice from ibmaster a,ibdetail b where a.fid=b.iid and a.pid="
                 + num(periodno) + " and a.brecorded=1 and b.mid=" + num(materialno),
             n, cost);
}

// The issue-side counterpart: posted issue bills of the period for one material.
void TrmtDM::Getmtrexnumcost(Decimal &n, Decimal &cost, qlonglong periodno, qlonglong materialno) {
    opensums("select sum(b.qty) as qty,sum(b.dprice) as dprice from ebmaster a,ebdetail b where a.fid=b.eid and a.pid="
                 + num(periodno) + " and a.brecorded=1 and b.mid=" + num(materialno),
             n, cost);
}

// The subtree prefix comes first, so the select can limit the materials to the category and
// everything below it.
void TrmtDM::GetTypeinitnumcost(Decimal &n, Decimal &cost, const QString &code, qlonglong periodno) {
    opensums(subtree(code)
                 + (periodno == curpid
                        ? "select sum(a.preqty) as preqty,sum(a.precost) as preprice from msrglist a,mtrlist b "
                          "where a.mid=b.fid"
                        : "select sum(a.preqty) as preqty,sum(a.precost) as preprice from premsrglist a,mtrlist b "
                          "where a.mid=b.fid and a.pid=" + num(periodno))
                 + " and b.bid in (select fid from sub)",
             n, cost);
}

void TrmtDM::GetTypeendnumcost(Decimal &n, Decimal &cost, const QString &code, qlonglong periodno) {
    opensums(subtree(code)
                 + (periodno == curpid
                        ? "select sum(a.qty) as qty,sum(a.cost) as price from msrglist a,mtrlist b where a.mid=b.fid"
                        : "select sum(a.qty) as qty,sum(a.cost) as price from premsrglist a,mtrlist b "
                          "where a.mid=b.fid and a.pid=" + num(periodno))
                 + " and b.bid in (select fid from sub)",
             n, cost);
}

namespace {
// Ends in a where clause, so callers such as getinnumcostbycf can append further "and" conditions.
QString receipts(const QString &code, qlonglong periodno) {
    return subtree(code)
        + "select sum(b.qty) as qty,sum(b.dprice) as dprice from ibmaster a,ibdetail b,mtrlist c "
          "where a.fid=b.iid and b.mid=c.fid and a.pid=" + num(periodno)
        + " and a.brecorded=1 and c.bid in (select fid from sub)";
}

QString issues(const QString &code, qlonglong periodno) {
    return subtree(code)
        + "select sum(b.qty) as qty,sum(b.dprice) as dprice from ebmaster a,ebdetail b,mtrlist c "
          "where a.fid=b.eid and b.mid=c.fid and a.pid=" + num(periodno)
        + " and a.brecorded=1 and c.bid in (select fid from sub)";
}
}

void TrmtDM::GetTypeInnumcost(Decimal &n, Decimal &cost, const QString &code, qlonglong periodno) {
    opensums(receipts(code, periodno), n, cost);
}

void TrmtDM::GetTypeexnumcost(Decimal &n, Decimal &cost, const QString &code, qlonglong periodno) {
    opensums(issues(code, periodno), n, cost);
}

// A source counts the bills of its whole sub-tree, as the bill query's source condition does.
void TrmtDM::getinnumcostbycf(Decimal &n, Decimal &cost, const QString &code, qlonglong cfid, qlonglong periodno) {
    // The source's sub-tree is built from its own id through cflist's pfid links, so bills of any
    // descendant source count too.
    opensums(receipts(code, periodno) + " and a.cfid in (with recursive s(fid) as (select " + num(cfid)
                 + " union select c.fid from cflist c,s where c.pfid=s.fid) select fid from s)",
             n, cost);
}

// Posted issues of the category and period, limited to one department.
void TrmtDM::Getexnumcostbydpt(Decimal &n, Decimal &cost, const QString &code, qlonglong Departmentno,
                               qlonglong periodno) {
    opensums(issues(code, periodno) + " and a.dptid=" + num(Departmentno), n, cost);
}

void TrmtDM::GetExnumcostbypjt(Decimal &n, Decimal &cost, const QString &code, qlonglong projectno,
                               qlonglong periodno) {
    opensums(issues(code, periodno) + " and a.pjtid=" + num(projectno), n, cost);
}

// The current period reads cyldptlist; an earlier one reads precyldptlist for that pid, for one
// department and material.
void TrmtDM::getcyldptmuncostbymid(qlonglong mid, qlonglong dptid, qlonglong pid, Decimal &n, Decimal &cost) {
    opensums(pid == curpid ? "select sum(qty) as qty,sum(cost) as cost from cyldptlist where dptid=" + VarToSqlText(dptid)
                                 + " and mid=" + VarToSqlText(mid)
                           : "select sum(qty) as qty,sum(cost) as cost from precyldptlist where pid=" + num(pid)
                                 + " and dptid=" + VarToSqlText(dptid) + " and mid=" + VarToSqlText(mid),
             n, cost);
}

// The same sums over all departments, for one material.
void TrmtDM::getcylmuncostbymid(qlonglong mid, qlonglong pid, Decimal &n, Decimal &cost) {
    opensums(pid == curpid ? "select sum(qty) as qry,sum(cost) as cost from cyldptlist where mid=" + VarToSqlText(mid)
                           : "select sum(qty) as qry,sum(cost) as cost from precyldptlist where pid=" + num(pid)
                                 + " and mid=" + VarToSqlText(mid),
             n, cost);
}
