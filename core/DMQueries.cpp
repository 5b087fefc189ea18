// The reads of the bill query windows: the lines of receipt and issue bills
// that meet a query, or their totals per material, and the periods a query
// can choose from.
#include "DM.h"

#include "BillQuery.h"
#include "QueryConditions.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
const int kPage = 20;

// The condition on bill headers a and their lines b (with the material's
// columns) for a query, with its values in order.
void billconditions(const BillQuery &q, bool receipt, QString &condition, QVariantList &params) {
    condition = receipt ? "a.fid=b.iid" : "a.fid=b.eid";
    // The materials first, then their lines through the index on the lines'
    // material: a name matches few materials but no index of the lines.
    QString material;
    contains(material, params, "m.mname", q.mname);
    contains(material, params, "m.mtype", q.mtype);
    if (!q.categorycode.isEmpty()) {
        material += " and m.bid in (" + subtreeselect("breedlist") + ")";
        params << q.categorycode;
    }
    if (!material.isEmpty())
        condition += " and b.mid in (select m.fid from mtrlist m where 1=1" + material + ")";
    contains(condition, params, "a.billnum", q.billnum);
    if (!q.pids.isEmpty()) {
        QStringList marks;
        for (const qlonglong pid : q.pids) {
            marks << "?";
            params << pid;
        }
        condition += " and a.pid in (" + marks.join(",") + ")";
    }
    if (q.fromdate.isValid()) {
        condition += " and a.bdate>=?";
        params << QDateTime(q.fromdate, QTime(0, 0));
    }
    if (q.todate.isValid()) {
        // The whole of the last day, whatever time a bill carries.
        condition += " and a.bdate<?";
        params << QDateTime(q.todate.addDays(1), QTime(0, 0));
    }
    condition += " and a.brecorded=?";
    params << (q.recorded ? 1 : 0);
    if (receipt && !q.sourcecode.isEmpty()) {
        condition += " and a.cfid in (" + subtreeselect("cflist") + ")";
        params << q.sourcecode;
    }
    if (!receipt && q.dptid != 0) {
        condition += " and a.dptid=?";
        params << q.dptid;
    }
    if (!receipt && q.pjtid != 0) {
        condition += " and a.pjtid=?";
        params << q.pjtid;
    }
    if (q.reverse) condition += " and a.breverse=1";
}

// The line columns of a bill style, "" for a style without lines.
QString linecolumns(bool receipt, int style) {
    if (receipt) {
        if (style == 1) return "b.qty,b.sprice,b.dprice,b.remark";
        if (style == 2 || style == 3) return "b.qty,b.rprice,b.expense,b.amount,b.sprice,b.dprice,b.remark";
        return {};
    }
    if (style == 1) return "b.qty,b.sprice,b.dprice,b.remark";
    if (style == 2) return "b.qty,b.currency,b.rsprice,b.rdprice,b.sprice,b.dprice,b.remark";
    return {};
}
}

DataPacket TrmtDM::getbilllines(bool receipt, const BillQuery &query, int style,
                                const std::function<void(const DataPacket &)> &firstpage) {
    const QString columns = linecolumns(receipt, style);
    if (columns.isEmpty()) return {};
    QString condition;
    QVariantList params;
    billconditions(query, receipt, condition, params);
    const auto select = [&](const char *join) {
        return "select a.bdate,a.billnum,b.mname,b.mtype,b.munit," + columns + ",a.fid,b.mid,b.fid as lineid from "
            + (receipt ? "vibmaster a" : "vebmaster a") + join + (receipt ? "vibdetail b" : "vebdetail b") + " where "
            + condition;
    };
    OpenindicatinnDB(accdbname);
    // The whole result in one statement ordered on the line id, a key unique
    // in the result: every line once, without a statement per page.
    const QString whole = select(",") + " order by b.fid";
    if (!firstpage) return ADOCon.select(whole, params);
    // The first page in the order the windows show, nulls first as they sort
    // them; one row more tells whether there is more than a page. Without a
    // condition on the materials the headers lead (a cross join keeps them
    // first to SQLite), read in date order through their index, so that the
    // read stops after the page's lines instead of sorting every line of
    // every period; with one, the lines of those materials lead through theirs.
    const bool bydate = query.mname.isEmpty() && query.mtype.isEmpty() && query.categorycode.isEmpty();
    DataPacket rows = ADOCon.select(select(bydate ? " cross join " : ",") + " order by a.bdate nulls first,b.fid"
                                        + ADOCon.dialect().limit(kPage + 1),
                                    params);
    if (rows.rowCount() <= kPage) {
        const int line = rows.fieldIndex("lineid");
        std::sort(rows.rows.begin(), rows.rows.end(), [line](const PacketRow &x, const PacketRow &y) {
            return x.values[line].toLongLong() < y.values[line].toLongLong();
        });
        return rows;
    }
    rows.rows.resize(kPage);
    firstpage(rows);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return ADOCon.select(whole, params);
}

DataPacket TrmtDM::getbilltotals(bool receipt, const BillQuery &query) {
    QString condition;
    QVariantList params;
    billconditions(query, receipt, condition, params);
    const QString views = receipt ? " from vibmaster a,vibdetail b" : " from vebmaster a,vebdetail b";
    OpenindicatinnDB(accdbname);
    DataPacket totals = ADOCon.select("select b.mname,b.mtype,b.munit,a.qty,a.dprice,b.remark,a.mid from (select b.mid,"
                                      "round(sum(b.qty),4) as qty,round(sum(b.dprice),4) as dprice"
                                          + views + " where " + condition
                                          + " group by b.mid) a,mtrlist b where a.mid=b.fid order by a.mid",
                                      params);
    // A sum has no declared type on every engine: the two are amounts.
    for (const char *name : {"qty", "dprice"}) {
        const int f = totals.fieldIndex(name);
        totals.fields[f].type = FieldType::Decimal;
        for (PacketRow &row : totals.rows) row.values[f] = toFieldType(row.values[f], FieldType::Decimal);
    }
    return totals;
}

DataPacket TrmtDM::getqueryperiods() {
    DataPacket periods = gettabledata("periodlist", "fid", "1=1", kPage);
    const DataPacket current = ADOCon.select("select periodid,crtdate from currentpid");
    if (periods.isNull()) periods.fields = {{"fid", FieldType::Integer}, {"pid", FieldType::Integer},
                                            {"crtdate", FieldType::DateTime}, {"enddate", FieldType::DateTime}};
    for (const PacketRow &row : current.rows) {
        PacketRow added;
        added.values.resize(periods.fields.size());
        added.values[periods.fieldIndex("pid")] = row.values[0];
        added.values[periods.fieldIndex("crtdate")] = row.values[1];
        periods.rows.append(added);
    }
    return periods;
}
