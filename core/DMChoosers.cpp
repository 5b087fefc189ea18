// The rows that the material choosers offer: materials, stock, price lots and
// the earlier bill lines that a return takes back.
#include "DM.h"
#include "AccountSetSchema.h"

#include "DbError.h"
#include "LikePattern.h"
#include "QueryConditions.h"
#include "frmconst.h"

#include <QCoreApplication>

namespace {
const int kPage = 20;

const QString kLike = kLikeEscape;
}

// Reads the whole result in pages of pagesize rows ordered by orderkey, so no single query returns
// everything at once. Each later page starts just past the last key already read. orderkey is the
// SQL expression and keyField is its column name in the result, which may be an alias: for example
// "c.fid" is read back as "idid".
DataPacket TrmtDM::pagedselect(const QString &select, const QString &condition, const QVariantList &params,
                               const QString &orderkey, const QString &keyField, int pagesize) {
    OpenindicatinnDB(accdbname);
    const QString tail = " order by " + orderkey;
    DataPacket result;
    QVariant last;
    bool first = true;
    for (;;) {
        QVariantList values = params;
        QString where = condition;
        // A later page also keeps the caller's condition. The last key is put in front of the
        // caller's values because its placeholder comes first in the text.
        if (!first) {
            where = orderkey + ">? and (" + condition + ")";
            values.prepend(last);
        }
        // Asking for one row more than a page tells whether another page follows without a
        // separate count.
        DataPacket rows = ADOCon.select(select + " where " + where + tail + ADOCon.dialect().limit(pagesize + 1), values);
        if (first) result.fields = rows.fields;
        first = false;
        const bool more = rows.rowCount() > pagesize;
        if (more) {
            const int key = rows.fieldIndex(keyField);
            if (key < 0) throw DbError("key field not in the result: " + keyField);
            // The next page resumes after the key of the last row kept on this page.
            last = rows.rows[pagesize - 1].values[key];
            // If the extra row has the same key as the last kept row, the rows with that key are
            // split across pages. The next page, which starts at keys greater than it, would skip
            // the rest of them.
            const bool tie = sameValue(rows.rows[pagesize].values[key], last);
            rows.rows.resize(pagesize);
            if (tie) {
                // Example with pagesize 20: rows 19 and 20 both have key 7. Every row with key 7
                // is dropped from this page, and all of them are read again in one query without a
                // limit. The page then ends at key 7 with none of those rows missing or repeated.
                rows.rows.removeIf([&](const PacketRow &r) { return sameValue(r.values[key], last); });
                QVariantList same = params;
                same.prepend(last);
                rows.rows += ADOCon.select(select + " where " + orderkey + "=? and (" + condition + ")" + tail, same).rows;
            }
        }
        result.rows += rows.rows;
        if (!more) break;
        // Keeps the window repainting between pages while ignoring user input until the read ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return result;
}

// Every branch appends " and …", so condition must already hold at least one term; each caller
// starts with its joins. Values are appended in the same order as their placeholders.
void TrmtDM::chooserconditions(const ChooserFilter &filter, QString &condition, QVariantList &params) {
    switch (filter.scope) {
    case ChooserFilter::Scope::Own: break;
    case ChooserFilter::Scope::Filed:
        condition += " and a.bid=?";
        params << filter.bid;
        break;
    case ChooserFilter::Scope::Category:
        condition += " and d.code=?";
        params << filter.code;
        break;
    case ChooserFilter::Scope::Subtree:
        condition += " and d.code" + kLike;
        // A prefix match on the category code. The code is escaped first so that its own % or _
        // match literally.
        params << LikeLiteral(filter.code) + "%";
        break;
    }
    if (!filter.name.isEmpty()) {
        condition += " and a.mname" + kLike;
        params << LikeContains(filter.name);
    }
}

// The materials with their category, filtered and paged by material id.
DataPacket TrmtDM::getchoosermaterials(const ChooserFilter &filter) {
    QString condition = "a.bid=d.fid";
    QVariantList params;
    chooserconditions(filter, condition, params);
    return pagedselect("select d.code,d.prtname,a.fid,a.bid,a.mname,a.mtype,a.munit,a.remark from mtrlist a,breedlist d",
                       condition, params, "a.fid", "fid", kPage);
}

DataPacket TrmtDM::getchooserstock(int pricemodal, const QString &code, const ChooserFilter &filter) {
    QString select, condition;
    // Each row carries its own category's mode, and the average price a
    // moving-average material listed under a category of another mode needs.
    const QString own = "d.pricemodal,(select m.maprice from maplist m where m.mid=a.fid) as maprice";
    // A mode outside the three listed yields an empty packet. The code prefix is matched on the
    // material code under Fifo, and on the category code under the other two modes.
    switch (PriceModal(pricemodal)) {
    case PriceModal::Fifo:
        select = "select d.prtname,a.fid,a.bid,a.code,a.mname,a.mtype,a.munit,b.qty,b.cost,a.remark," + own
            + " from mtrlist a,msrglist b,breedlist d";
        // Fifo stock is offered while it still has either a quantity or a cost. The other modes
        // require a non-zero quantity.
        condition = "a.fid=b.mid and a.bid=d.fid and a.code" + kLike + " and (b.qty<>0 or b.cost<>0)";
        break;
    case PriceModal::MovingAverage:
        select = "select d.prtname,a.fid,a.bid,a.code,a.mname,a.mtype,a.munit,c.qty,c.cost,b.maprice,a.remark,"
                 "d.pricemodal from mtrlist a,maplist b,msrglist c,breedlist d";
        condition = "b.mid=a.fid and a.bid=d.fid and b.mid=c.mid and c.qty<>0 and d.code" + kLike;
        break;
    case PriceModal::Planned:
        select = "select d.prtname,a.fid,a.bid,a.code,a.mname,a.mtype,a.munit,c.qty,c.cost,b.pprice,a.remark," + own
            + " from mtrlist a,mpplist b,msrglist c,breedlist d";
        condition = "a.fid=b.mid and a.bid=d.fid and b.mid=c.mid and c.qty<>0 and d.code" + kLike;
        break;
    default: return {};
    }
    // The prefix value comes first because its placeholder precedes those that chooserconditions
    // appends.
    QVariantList params{LikeLiteral(code) + "%"};
    chooserconditions(filter, condition, params);
    return pagedselect(select, condition, params, "a.fid", "fid", kPage);
}

DataPacket TrmtDM::getchooserlots(qlonglong mid) {
    // The price lots of one material that still have a quantity or a price.
    return pagedselect("select * from mrplist", "mid=? and (qty<>0 or dprice<>0)", {mid}, "fid", "fid", kPage);
}

DataPacket TrmtDM::getreceiptreturnlines(qlonglong cfid, int frompid, const ChooserFilter &filter) {
    // The line's quantity and amounts offered are what earlier returns left of them.
    // and never more than the store still holds of it; lines of which nothing is left in store are not offered.
    QString taken, store, heldcost;
    const QString left = returnleftcolumns(true, {"qty", "expense", "amount", "dprice"}, taken);
    const QString held = receiptinstore(store, heldcost);
    QString condition = "b.fid=c.iid and c.mid=a.fid and a.bid=d.fid and b.breverse=0 and b.cfid=?"
                        " and b.brecorded=1 and b.pid>=? and c.qty+coalesce(t.qty,0)>0 and " + held + ">0";
    QVariantList params{cfid, frompid};
    chooserconditions(filter, condition, params);
    // Paged on the line id c.fid, which the result names idid.
    DataPacket lines = pagedselect("select d.code,b.bdate,b.billnum,b.cfid,c.fid as idid,a.fid,a.mname,a.mtype,a.munit,"
                                   "c.rprice,c.sprice,c.remark," + left + "," + held + " as instore," + heldcost
                                       + " as instorecost from ibmaster b,ibdetail c" + taken + store
                                       + ",mtrlist a,breedlist d",
                                   condition, params, "c.fid", "idid", kPage);
    capatstore(lines);
    return lines;
}

// Posted, unreversed issue lines of one department and category from period frompid on, with
// something left to return.
DataPacket TrmtDM::getissuereturnlines(qlonglong dptid, const QString &code, int frompid, const ChooserFilter &filter) {
    QString taken;
    const QString left = returnleftcolumns(false, {"qty", "rdprice", "dprice"}, taken);
    QString condition = "b.fid=c.eid and c.mid=a.fid and a.bid=d.fid and b.breverse=0 and b.brecorded=1"
                        " and b.dptid=? and d.code=? and b.pid>=? and c.qty>0 and c.qty+coalesce(t.qty,0)>0";
    QVariantList params{dptid, code, frompid};
    chooserconditions(filter, condition, params);
    return pagedselect("select a.code,b.dptid,b.bdate,b.billnum,c.fid as edid,c.rpid,c.currency,c.rsprice,c.sprice,"
                       "c.remark,a.fid as fid,a.mname,a.mtype,a.munit," + left
                           + " from ebmaster b,ebdetail c" + taken + ",mtrlist a,breedlist d",
                       condition, params, "c.fid", "edid", kPage);
}

bool TrmtDM::materialinuse(qlonglong mid) {
    QStringList selects;
    QVariantList params;
    // Builds one existence check for each column that references mtrlist, each taking the material
    // id.
    for (const ReferenceDef &r : accountSetSchema().referencesTo("mtrlist")) {
        selects << QString("select 1 as used from %1 where %2=?").arg(r.table, r.column);
        params << mid;
    }
    OpenindicatinnDB(accdbname);
    // Finding one referencing row is enough to mark the material as in use.
    return ADOCon.select(selects.join(" union all "), params, 1).rowCount() > 0;
}
