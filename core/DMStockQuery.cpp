// Reads of the stock query.
#include "DM.h"

#include "QueryConditions.h"
#include "frmconst.h"

DataPacket TrmtDM::getstoragelist(const QString &code, const QString &mname, bool nonzerocost, bool costwithoutqty) {
    // The subtree select's placeholder is bound to code, so code leads the params, before any
    // placeholder that contains adds.
    QString condition = "b.bid in (" + subtreeselect("breedlist") + ") and a.mid=b.fid";
    QVariantList params{code};
    // contains adds to the condition and the params together, keeping placeholders and values in
    // the same order.
    contains(condition, params, "b.mname", mname);
    if (nonzerocost) condition += " and a.cost<>0";
    // This filter repeats the nonzero cost test, so it applies even when nonzerocost is false.
    if (costwithoutqty) condition += " and a.cost<>0 and a.qty=0";
    OpenindicatinnDB(accdbname);
    return ADOCon.select("select b.mname,b.mtype,b.munit,a.qty,a.cost,b.remark,a.mid,b.CODE from msrglist a,mtrlist b"
                         " where " + condition + " order by a.mid",
                         params);
}

DataPacket TrmtDM::getstoragequery(const StockFilter &f) {
    QString select;
    switch (f.kind) {
    case StockFilter::Kind::Lots:
        // Bill types 1 and 2 read the lot's prices; type 3 reads the currency columns. Any other
        // type returns an empty packet without a query.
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
    // Rows with zero quantity are never listed.
    QString condition = "a.mid=b.fid and a.qty<>0";
    QVariantList params;
    contains(condition, params, "b.mname", f.mname);
    contains(condition, params, "b.mtype", f.mtype);
    const bool lots = f.kind == StockFilter::Kind::Lots;
    // Closed stock takes exactly the period asked for, while lots filtered by period take every
    // lot up to it.
    if (f.kind == StockFilter::Kind::Closed || (lots && f.byperiod)) {
        condition += lots ? " and a.pid<=?" : " and a.pid=?";
        params << f.pid;
    }
    // A lot names its source by code: the codes of the source's subtree.
    if (lots && !f.cfcode.isEmpty()) {
        // The params are appended in placeholder order: mname, mtype, pid, cfcode, then bcode.
        condition += " and a.cfcode in (select c.code from cflist c where c.fid in (" + subtreeselect("cflist") + "))";
        params << f.cfcode;
    }
    if (!f.bcode.isEmpty()) {
        condition += " and b.bid in (" + subtreeselect("breedlist") + ")";
        params << f.bcode;
    }
    OpenindicatinnDB(accdbname);
    // Lots repeat the material: their own id keeps the order stable.
    return ADOCon.select(select + " where " + condition + " order by " + (lots ? "a.mid,a.fid" : "a.mid"), params);
}
