// Reads of the stock query.
#include "DM.h"

#include "LikePattern.h"
#include "frmconst.h"

namespace {
// The ids of a coded tree's row (by its code) and of every row below it,
// through the parent links: a sibling's code may begin with the same digits.
// UNION keeps each id once, so links that make a cycle still end.
QString subtreeof(const QString &name, const QString &table) {
    return name + "(fid) as (select fid from " + table + " where code=? union select t.fid from " + table + " t, "
        + name + " where t.pfid=" + name + ".fid)";
}

// Collects the common table expressions a statement needs, with their values first.
struct Statement {
    QStringList trees;
    QVariantList treeparams;
    QString condition;
    QVariantList params;

    void tree(const QString &name, const QString &table, const QString &code) {
        trees << subtreeof(name, table);
        treeparams << code;
    }
    void contains(const QString &column, const QString &text) {
        if (text.isEmpty()) return;
        condition += " and " + column + kLikeEscape;
        params << LikeContains(text);
    }
    DataPacket read(Connection &con, const QString &select, const QString &order) const {
        const QString head = trees.isEmpty() ? QString() : "with recursive " + trees.join(", ") + ' ';
        return con.select(head + select + " where " + condition + " order by " + order, treeparams + params);
    }
};
}

DataPacket TrmtDM::getstoragelist(const QString &code, const QString &mname, bool nonzerocost, bool costwithoutqty) {
    Statement s;
    s.tree("sub", "breedlist", code);
    s.condition = "b.bid in (select fid from sub) and a.mid=b.fid";
    s.contains("b.mname", mname);
    if (nonzerocost) s.condition += " and a.cost<>0";
    if (costwithoutqty) s.condition += " and a.cost<>0 and a.qty=0";
    OpenindicatinnDB(accdbname);
    return s.read(ADOCon, "select b.mname,b.mtype,b.munit,a.qty,a.cost,b.remark,a.mid,b.CODE from msrglist a,mtrlist b",
                  "a.mid");
}

DataPacket TrmtDM::getstoragequery(const StockFilter &f) {
    QString select;
    switch (f.kind) {
    case StockFilter::Kind::Lots:
        if (f.imbilltype == 1 || f.imbilltype == 2)
            select = "select a.mid,a.bdate,a.bnum,b.mname,b.mtype,b.munit,a.qty,a.sprice,a.dprice,a.comefrom,a.remark"
                     " from mrplist a,mtrlist b";
        else if (f.imbilltype == 3)
            select = "select a.mid,a.bdate,a.bnum,b.mname,b.mtype,b.munit,a.qty,a.currency,a.rsprice,a.rdprice,"
                     "a.comefrom,a.remark from mrplist a,mtrlist b";
        else
            return {};
        break;
    case StockFilter::Kind::Closed:
        select = "select a.mid,b.mname,b.mtype,b.munit,a.qty,a.cost,b.remark from premsrglist a,mtrlist b";
        break;
    case StockFilter::Kind::Current:
        select = "select a.mid,b.mname,b.mtype,b.munit,a.qty,a.cost,b.remark from msrglist a,mtrlist b";
        break;
    }
    Statement s;
    s.condition = "a.mid=b.fid and a.qty<>0";
    s.contains("b.mname", f.mname);
    s.contains("b.mtype", f.mtype);
    const bool lots = f.kind == StockFilter::Kind::Lots;
    if (f.kind == StockFilter::Kind::Closed || (lots && f.byperiod)) {
        s.condition += lots ? " and a.pid<=?" : " and a.pid=?";
        s.params << f.pid;
    }
    if (lots && !f.cfcode.isEmpty()) {
        s.tree("cfsub", "cflist", f.cfcode);
        s.condition += " and a.cfcode in (select c.code from cflist c where c.fid in (select fid from cfsub))";
    }
    if (!f.bcode.isEmpty()) {
        s.tree("sub", "breedlist", f.bcode);
        s.condition += " and b.bid in (select fid from sub)";
    }
    OpenindicatinnDB(accdbname);
    // Lots repeat the material: their own id keeps the order stable.
    return s.read(ADOCon, select, lots ? "a.mid,a.fid" : "a.mid");
}
