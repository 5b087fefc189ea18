// Statistics read for many categories or materials at once: one statement
// per figure and period, whatever the size of the tree.
#include "DM.h"

#include "DataProcess.h"
#include "DbError.h"
#include "EAbort.h"
#include "frmconst.h"

namespace {
QString num(qlonglong v) { return QString::number(v); }

// Where a figure is read from: the rows, their condition, and the material,
// quantity and amount columns of a row.
struct FlowSource {
    QString from;
    QString where;
    QString mid;
    QString qty;
    QString cost;
};

FlowSource flowsource(TrmtDM::StatFlow flow, qlonglong periodno) {
    switch (flow) {
    case TrmtDM::StatFlow::Opening:
    case TrmtDM::StatFlow::Closing: {
        const QString pre = flow == TrmtDM::StatFlow::Opening ? "pre" : "";
        if (periodno == curpid) return {"msrglist a", "1=1", "a.mid", "a." + pre + "qty", "a." + pre + "cost"};
        return {"premsrglist a", "a.pid=" + num(periodno), "a.mid", "a." + pre + "qty", "a." + pre + "cost"};
    }
    case TrmtDM::StatFlow::Receipts:
        return {"ibmaster a,ibdetail b", "a.fid=b.iid and a.pid=" + num(periodno) + " and a.brecorded=1", "b.mid",
                "b.qty", "b.dprice"};
    case TrmtDM::StatFlow::Issues:
        return {"ebmaster a,ebdetail b", "a.fid=b.eid and a.pid=" + num(periodno) + " and a.brecorded=1", "b.mid",
                "b.qty", "b.dprice"};
    }
    throw DbError("unknown statistics figure");
}

// The bill header column a figure is split by; only bills have them.
QString itemcolumn(TrmtDM::StatFlow flow, TrmtDM::StatBy by) {
    switch (by) {
    case TrmtDM::StatBy::None: return {};
    case TrmtDM::StatBy::Source:
        if (flow == TrmtDM::StatFlow::Receipts) return "a.cfid";
        break;
    case TrmtDM::StatBy::Department:
        if (flow == TrmtDM::StatFlow::Issues) return "a.dptid";
        break;
    case TrmtDM::StatBy::Project:
        if (flow == TrmtDM::StatFlow::Issues) return "a.pjtid";
        break;
    }
    throw DbError("this statistics figure is not split that way");
}

Decimal decimalof(const QVariant &v) {
    if (isNullValue(v)) return {};
    return toFieldType(v, FieldType::Decimal).value<Decimal>();
}

// The rows key, [item,] quantity, amount as sums: the key a material id, or
// the place of a code in codes.
StatisticsSums sumsof(const DataPacket &rows, bool items, const QStringList *codes = nullptr) {
    StatisticsSums sums;
    const int first = items ? 2 : 1;
    for (const PacketRow &row : rows.rows) {
        const qlonglong key = row.values[0].toLongLong();
        sums.set(codes ? codes->at(key) : num(key), items ? row.values[1].toLongLong() : 0,
                 {decimalof(row.values[first]), decimalof(row.values[first + 1])});
    }
    return sums;
}
}

// Each code asked for is numbered by its place in the list; it is compared
// as the code column compares (without regard to ASCII case). UNION keeps
// each pair once, so a category reached twice counts once, and a damaged
// table whose links make a cycle still ends.
QString TrmtDM::categoryclosure(const QStringList &codes) const {
    QStringList rows;
    for (int n = 0; n < codes.size(); ++n)
        rows << QString("(%1,%2)").arg(n).arg(ADOCon.dialect().ignoreCaseText(VarToSqlText(codes[n])));
    return "with recursive want(n,code) as (values " + rows.join(",")
        + "), sub(n,fid) as (select w.n,b.fid from want w,breedlist b where b.code=w.code"
          " union select s.n,b.fid from sub s,breedlist b where b.pfid=s.fid) ";
}

DataPacket TrmtDM::statisticsrows(const QString &sql) {
    try {
        OpenindicatinnDB(accdbname);
        return ADOCon.select(sql);
    } catch (const std::exception &e) {
        laststatisticserror_ = QString::fromStdString(e.what());
        throw EAbort();
    }
}

// The figure is summed per material first, then per category, then over
// each code's sub-tree: the bill lines are read once, without a join per line.
// By source, a bill counts for its source and for every source above it, as
// the bill query's source condition takes a source's whole sub-tree.
StatisticsSums TrmtDM::typesums(StatFlow flow, const QStringList &codes, qlonglong periodno, StatBy by) {
    if (codes.isEmpty()) return {};
    const FlowSource s = flowsource(flow, periodno);
    const QString item = itemcolumn(flow, by);
    const bool up = by == StatBy::Source;
    const QString sql = categoryclosure(codes)
        + (up ? ",up(cf,anc) as (select distinct a.cfid,a.cfid from ibmaster a where a.pid=" + num(periodno)
                    + " union select u.cf,c.pfid from up u,cflist c where c.fid=u.anc and c.pfid<>0)"
              : QString())
        + ",moved(bid,item,qty,cost) as (select t.bid," + (up ? "u.anc" : "m.item") + ",sum(m.qty),"
        "sum(m.cost) from (select " + s.mid + " as mid," + (item.isEmpty() ? QString("0") : item) + " as item,sum("
        + s.qty + ") as qty,sum(" + s.cost + ") as cost from " + s.from + " where " + s.where + " group by " + s.mid
        + (item.isEmpty() ? QString() : "," + item) + ") m,mtrlist t" + (up ? ",up u" : "")
        + " where t.fid=m.mid" + (up ? " and u.cf=m.item" : "") + " group by t.bid," + (up ? "u.anc" : "m.item")
        + ") select s.n,v.item,sum(v.qty),sum(v.cost) from sub s,moved v where v.bid=s.fid group by s.n,v.item";
    return sumsof(statisticsrows(sql), true, &codes);
}

StatisticsSums TrmtDM::mtrsums(StatFlow flow, qlonglong periodno) {
    const FlowSource s = flowsource(flow, periodno);
    return sumsof(statisticsrows("select " + s.mid + ",sum(" + s.qty + "),sum(" + s.cost + ") from " + s.from
                                 + " where " + s.where + " group by " + s.mid),
                  false);
}

StatisticsSums TrmtDM::cylsums(qlonglong periodno, bool bydpt) {
    const QString keys = bydpt ? "a.mid,a.dptid" : "a.mid";
    const QString from = periodno == curpid ? QString("cyldptlist a") : "precyldptlist a where a.pid=" + num(periodno);
    return sumsof(statisticsrows("select " + keys + ",sum(a.qty),sum(a.cost) from " + from + " group by " + keys),
                  bydpt);
}

DataPacket TrmtDM::getbreedmaterials(const QStringList &codes) {
    if (codes.isEmpty()) return {};
    DataPacket rows = statisticsrows(categoryclosure(codes)
                                     + "select s.n as code,a.fid,a.mname,a.mtype,a.munit from sub s,mtrlist a "
                                       "where a.bid=s.fid order by a.fid");
    rows.fields[0].type = FieldType::Text;
    for (PacketRow &row : rows.rows) row.values[0] = codes.at(row.values[0].toLongLong());
    return rows;
}
