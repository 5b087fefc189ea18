// Stock rows, the stock ledger, price lots, average and planned prices, the
// category lookups and material rows of the data module.
#include "DM.h"

#include "Base_C.h"
#include "DataProcess.h"
#include "DecimalSql.h"
#include "OpenSql.h"
#include "StoredDecimal.h"
#include "frmconst.h"

#include <optional>
#include <stdexcept>

namespace {
// Gives an id as SQL literal text for the statements built as text below; the id is never bound
// there.
QString litid(qlonglong value) { return VarToSqlText(value); }

// The average of a stock: cost / quantity rounded once to places, half away
// from zero; 0 without a quantity, nullopt when it is too wide for a decimal.
std::optional<Decimal> stockaverage(Decimal quantity, Decimal cost, int places) {
    try {
        // Only std::overflow_error is caught here, so any other exception from proportion reaches
        // the caller. A unit factor of 1 leaves the average as cost over quantity.
        return proportion(cost, Decimal(1), quantity, places);
    } catch (const std::overflow_error &) {
        // Callers tell this case apart: avgpricerows skips it when the material has no average
        // row, and addavgpriceofstock passes it to figurefits, which then refuses the insert.
        return std::nullopt;
    }
}
}

// The values are bound, so the statement is prepared once on the connection.
QVector<Decimal> TrmtDM::lockedvalues(const QString &table, const QString &condition, const QVariantList &params,
                                      const QStringList &columns) {
    // The account database is opened before ADOCon is used, as in every read of this module.
    OpenindicatinnDB(accdbname);
    const Dialect &d = ADOCon.dialect();
    // The dialect's limit and for-update text are appended, so the read takes at most one row and,
    // as select ... for update does, holds it until the transaction ends. The params are bound in
    // the order of the condition's placeholders.
    const DataPacket p = ADOCon.select(
        "select " + columns.join(",") + " from " + table + " where " + condition + d.limit(1) + d.forUpdate(), params);
    // When no row matches, every value stays a default Decimal, so a caller sees no error for a
    // missing row.
    QVector<Decimal> values(columns.size());
    if (p.rowCount())
        for (int i = 0; i < columns.size(); ++i) values[i] = decimalof(p.rows[0].values[i]);
    return values;
}

// Columns are read in this order, so stock[0] is the quantity and stock[1] the cost in every
// caller.
QVector<Decimal> TrmtDM::lockedstock(qlonglong materialid) {
    return lockedvalues("msrglist", "mid=?", {materialid}, {"qty", "cost"});
}

// Stock row

bool TrmtDM::addnewstorage(qlonglong materialid, Decimal quantity, Decimal cost) {
    // The Statement is built once and kept for all calls; the result is execbound's, so false
    // reaches the caller unchanged.
    static const Statement sql("insert into msrglist (mid,qty,cost) values (?,?,?)");
    return execbound(sql, {materialid, bound(quantity), bound(cost)});
}

// Changes the row relative to what it holds, in one statement.
bool TrmtDM::movestorage(qlonglong materialid, Decimal quantity, Decimal cost) {
    // Parameters follow the placeholders: the quantity move, the cost move, then the material id.
    static const Statement sql("update msrglist set " + movedcolumn("qty") + "," + movedcolumn("cost") + " where mid=?");
    return execbound(sql, {bound(quantity), bound(cost), materialid});
}

// A receipt adds the signed amounts exactly as given.
bool TrmtDM::imaddstorage(qlonglong materialid, Decimal quantity, Decimal cost) {
    return movestorage(materialid, quantity, cost);
}

// A re-add moves the row by the amounts as given, the same as a receipt.
bool TrmtDM::readdstorage(qlonglong materialid, Decimal quantity, Decimal cost) {
    return movestorage(materialid, quantity, cost);
}

// An issue negates both amounts, so a positive issue lowers the row. Issuing 5 units costing 50
// moves qty by -5 and cost by -50.
bool TrmtDM::exaddstorage(qlonglong materialid, Decimal quantity, Decimal cost) {
    return movestorage(materialid, -quantity, -cost);
}

// Stock ledger

// The ledger row of a movement of the stock that held stockqty and stockcost before it.
bool TrmtDM::addledgerrow(bool receipt, qlonglong periodid, qlonglong detailid, qlonglong materialid,
                          const QString &billnum, const QDateTime &billdate, const QString &comment,
                          const QString &dptprj, Decimal qty, Decimal price, Decimal cost, const QString &remark,
                          Decimal stockqty, Decimal stockcost) {
    // The two statements differ only in the detail id column (iid or eid) and in the quantity and
    // price columns. Both take 13 values in one order, so a single bound list serves either.
    static const Statement receiptrow("insert into imexsrglist "
                                      "(mid,pid,iid,bdate,bnum,comment,dptprj,iqty,isprice,idprice,srgqty,srgcost,remark) "
                                      "values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    static const Statement issuerow("insert into imexsrglist "
                                    "(mid,pid,eid,bdate,bnum,comment,dptprj,eqty,esprice,edprice,srgqty,srgcost,remark) "
                                    "values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // The balance after the movement: stock 10 costing 100 with an issue of 4 costing 40 gives 6
    // and 60; a receipt of 4 costing 40 gives 14 and 140.
    const Decimal srgqty = stockqty + (receipt ? qty : -qty), srgcost = stockcost + (receipt ? cost : -cost);
    // When a balance does not fit, no row is written and false is returned.
    if (!figuresfit({{u"结存数量", srgqty}, {u"结存金额", srgcost}}, materialid)) return false;
    return execbound(receipt ? receiptrow : issuerow,
                     {materialid, periodid, detailid, billdate, boundtext(billnum), boundtext(comment), boundtext(dptprj),
                      bound(qty), bound(price), bound(cost), bound(srgqty), bound(srgcost), boundtext(remark)});
}

bool TrmtDM::addledgerrow(bool receipt, qlonglong periodid, qlonglong detailid, qlonglong materialid,
                          const QString &billnum, const QDateTime &billdate, const QString &comment,
                          const QString &dptprj, Decimal qty, Decimal price, Decimal cost, const QString &remark) {
    // The stock is read and locked before the movement is applied. If the stock row were already
    // moved, the balance would count the movement twice, so this overload must run before
    // movestorage for the same movement.
    const QVector<Decimal> stock = lockedstock(materialid);
    return addledgerrow(receipt, periodid, detailid, materialid, billnum, billdate, comment, dptprj, qty, price, cost,
                        remark, stock[0], stock[1]);
}

bool TrmtDM::imaddimexsrglist(qlonglong periodid, qlonglong imdetailid, qlonglong materialid, const QString &billnum,
                              const QDateTime &billdate, const QString &comment, const QString &dptprj, Decimal imqty,
                              Decimal imprice, Decimal imcost, const QString &remark) {
    // true picks the receipt columns and the iid key.
    return addledgerrow(true, periodid, imdetailid, materialid, billnum, billdate, comment, dptprj, imqty, imprice,
                        imcost, remark);
}

bool TrmtDM::exaddimexsrglist(qlonglong periodid, qlonglong exdetailid, qlonglong materialid, const QString &billnum,
                              const QDateTime &billdate, const QString &comment, const QString &dptprj, Decimal exqty,
                              Decimal exprice, Decimal excost, const QString &remark) {
    // false picks the issue columns and the eid key, and the balance is reduced.
    return addledgerrow(false, periodid, exdetailid, materialid, billnum, billdate, comment, dptprj, exqty, exprice,
                        excost, remark);
}

// Removes every ledger row written for this receipt detail.
bool TrmtDM::imdelimexsrglist(qlonglong imdetialid) {
    return execsql("DELETE FROM imexsrglist where iid=" + idtext(imdetialid));
}

// Removes every ledger row written for this issue detail.
bool TrmtDM::exdelimexsrglist(qlonglong imdetialid) {
    return execsql("DELETE FROM imexsrglist where eid=" + idtext(imdetialid));
}

// Price lots

bool TrmtDM::addpricelist(qlonglong materialid, const QString &billnum, const QDateTime &billdate, qlonglong iiD,
                          qlonglong eid, Decimal qty, const QString &currency, Decimal rsprice, Decimal rdprice,
                          Decimal sprice, Decimal dprice, const QString &comefrom, const QString &remark, qlonglong pid,
                          const QString &cfcode) {
    // A new lot starts with its remaining quantity equal to its original one: orgqty and qty both
    // get qty, and orgdprice and dprice both get dprice.
    static const Statement sql("insert into mrplist "
                               "(mid,bdate,bnum,iid,eid,orgqty,orgdprice,qty,currency,rsprice,rdprice,sprice,dprice,"
                               "comefrom,remark,pid,cfcode) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // The 17 values follow the column list. qty and dprice each appear twice for the paired
    // original and current columns.
    return execbound(sql, {materialid, billdate, boundtext(billnum), iiD, eid, bound(qty), bound(dprice), bound(qty),
                      boundtext(currency), bound(rsprice), bound(rdprice), bound(sprice), bound(dprice), boundtext(comefrom),
                      boundtext(remark), pid, boundtext(cfcode)});
}

bool TrmtDM::updatepricelistbyiid(qlonglong IID, const QString &billnum, const QDateTime &billdate, Decimal qty,
                                  const QString &currency, Decimal rsprice, Decimal rdprice, Decimal sprice,
                                  Decimal dprice, const QString &comefrom, const QString &remark, const QString &cfcode,
                                  Decimal orgqty, Decimal orgdprice) {
    // Unlike addpricelist, the original quantity and price are set here apart from the current
    // ones.
    static const Statement sql("update mrplist set bnum=?,bdate=?,orgqty=?,orgdprice=?,qty=?,currency=?,rsprice=?,"
                               "rdprice=?,sprice=?,dprice=?,comefrom=?,remark=?,cfcode=? where iid=?");
    return execbound(sql, {boundtext(billnum), billdate, bound(orgqty), bound(orgdprice), bound(qty), boundtext(currency),
                      bound(rsprice), bound(rdprice), bound(sprice), bound(dprice), boundtext(comefrom), boundtext(remark),
                      boundtext(cfcode), IID});
}

// Both statements that use this must keep the placeholder order qty, rdprice, dprice, then the
// key.
bool TrmtDM::setlotvalues(const Statement &sql, qlonglong key, Decimal qty, Decimal rdprice, Decimal dprice) {
    return execbound(sql, {bound(qty), bound(rdprice), bound(dprice), key});
}

bool TrmtDM::updatepricelistbyiid_1(qlonglong iid, Decimal qty, Decimal rdprice, Decimal dprice) {
    static const Statement sql("update mrplist set qty=?,rdprice=?,dprice=? where iid=?");
    return setlotvalues(sql, iid, qty, rdprice, dprice);
}

bool TrmtDM::updatepricelistbyeid_1(qlonglong eid, Decimal qty, Decimal rdprice, Decimal dprice) {
    static const Statement sql("update mrplist set qty=?,rdprice=?,dprice=? where eid=?");
    return setlotvalues(sql, eid, qty, rdprice, dprice);
}

bool TrmtDM::expricelist(qlonglong pricelistID, Decimal Qty, Decimal rdprice, Decimal dprice) {
    // The values are negated, so the lot goes down by what is issued, just as exaddstorage does
    // for the stock row.
    static const Statement sql("update mrplist set " + movedcolumn("qty") + "," + movedcolumn("rdprice") + ","
                               + movedcolumn("dprice") + " where fid=?");
    return execbound(sql, {bound(-Qty), bound(-rdprice), bound(-dprice), pricelistID});
}

bool TrmtDM::setmrplistlock(qlonglong fid, bool value) {
    // The flag is written as the literal 1 or 0.
    return execsql(QString("update mrplist set block=") + (value ? "1" : "0") + " where fid=" + idtext(fid));
}

bool TrmtDM::updatepricelist(qlonglong fID, const QString &billnum, const QDateTime &billdate, Decimal qty,
                             Decimal sprice, Decimal dprice, const QString &cfcode, const QString &remark) {
    // Only the original quantity is set from qty; the remaining quantity of the lot is left as it
    // is.
    static const Statement sql("update mrplist set bnum=?,bdate=?,orgqty=?,sprice=?,dprice=?,cfcode=?,remark=? where fid=?");
    return execbound(sql, {boundtext(billnum), billdate, bound(qty), bound(sprice), bound(dprice), boundtext(cfcode),
                           boundtext(remark), fID});
}

// Deletes the lots of a receipt detail.
bool TrmtDM::delpricelistbyiid(qlonglong iid) { return execsql("DELETE FROM mrplist where iid=" + litid(iid)); }

// Deletes the lots tied to an issue detail.
bool TrmtDM::delpricelistbyeid(qlonglong eid) { return execsql("DELETE FROM mrplist where eid=" + litid(eid)); }

// Deletes one lot by its own id.
bool TrmtDM::delpricelistbyrid(qlonglong rid) { return execsql("DELETE FROM mrplist where fid=" + litid(rid)); }

// Average and planned prices

bool TrmtDM::addnewavgprice(qlonglong materialid, Decimal avgprice) {
    // Inserts the material's first average price as a bound decimal.
    static const Statement sql("insert into maplist (mid,maprice) values (?,?)");
    return execbound(sql, {materialid, bound(avgprice)});
}

// The average of the stock with the movement added, rounded to the unit-price
// decimals the account set holds and written in the pattern's text.
bool TrmtDM::updateavgprice(qlonglong materialid, Decimal quantity, Decimal cost) {
    // The decimals are read before the stock row is locked.
    const int places = heldstate().averageplaces();
    const QVector<Decimal> stock = lockedstock(materialid);
    // Stock 10 costing 100 plus a receipt of 5 costing 80 gives an average over 15 and 180, which
    // is 12.
    return writeavgprice(materialid, stock[0] + quantity, stock[1] + cost, places);
}

bool TrmtDM::writeavgprice(qlonglong materialid, Decimal quantity, Decimal cost, int places) {
    // Only -1 counts as failure, so a skipped or zero-row update still succeeds.
    return avgpricerows(materialid, quantity, cost, places) >= 0;
}

// Returns -1 when the average does not fit, 0 when it is skipped or no row changes, and otherwise
// the number of rows updated.
int TrmtDM::avgpricerows(qlonglong materialid, Decimal quantity, Decimal cost, int places) {
    const std::optional<Decimal> price = stockaverage(quantity, cost, places);
    // An average the columns cannot hold matters only where a row would hold it.
    if (!(price && StoredDecimal::holds(*price)) && existsrow("maplist", "mid", materialid) == 0) return 0;
    // The check is reached when an average row exists or the price can be held.
    if (!figurefits(u"移动平均价", price, materialid)) return -1;
    static const Statement sql("update maplist set maprice=? where mid=?");
    // The price is written as text with the account set's places rather than as a bound decimal.
    return execboundrows(sql, {formatdots(*price, places), materialid});
}

bool TrmtDM::addavgpriceofstock(qlonglong materialid, Decimal quantity, Decimal cost, int places) {
    const std::optional<Decimal> price = stockaverage(quantity, cost, places);
    // The insert runs only when figurefits accepts the price, through short-circuit evaluation.
    return figurefits(u"移动平均价", price, materialid) && addnewavgprice(materialid, *price);
}

bool TrmtDM::addnewplanprice(qlonglong materialid, Decimal planprice) {
    // Inserts the material's planned price.
    static const Statement sql("insert into mpplist (mid,pprice) values (?,?)");
    return execbound(sql, {materialid, bound(planprice)});
}

bool TrmtDM::updateplanprice(qlonglong materialid, Decimal planprice) {
    // Returns false only as execbound reports it; a missing row is not told apart here.
    static const Statement sql("update mpplist set pprice=? where mid=?");
    return execbound(sql, {bound(planprice), materialid});
}

// Lookups

Decimal TrmtDM::firstdecimal(const QString &sql, const QString &column) {
    // Opens the account database before the query is made.
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    Topensql(q.get(), sql).Execute();
    // Only the named column of the first row is read; with no row the result is a default Decimal.
    return q->IsEmpty() ? Decimal() : q->FieldByName(column).AsDecimal();
}

int TrmtDM::categoryvalue(const QString &column, const QString &mid) {
    // The id is spliced as text, so callers pass it already formatted.
    const Decimal v = firstdecimal("select b." + column + " from mtrlist a,breedlist b where a.fid=" + mid
                                       + " and a.bid =b.fid",
                                   column);
    // The value is rounded to whole units, then its scaled units are divided by kScale to give an
    // int; a stored 2 becomes 2.
    return int(v.rounded(0).units() / Decimal::kScale);
}

// The pricemodal column of the material's category.
int TrmtDM::getpricemodal(qlonglong mid) { return categoryvalue("pricemodal", litid(mid)); }

// The breedtype column of the material's category.
int TrmtDM::getbreedtype(qlonglong mid) { return categoryvalue("breedtype", idtext(mid)); }

Decimal TrmtDM::GetAdmiRate(qlonglong mid) {
    // The adminrate of the material's category, read as a decimal.
    return firstdecimal("select b.adminrate from mtrlist a,breedlist b where a.fid=" + idtext(mid) + " and a.bid =b.fid",
                        "adminrate");
}

// All columns are selected, but only maprice is read.
Decimal TrmtDM::getaprice(qlonglong mid) { return firstdecimal("select * from maplist where mid=" + litid(mid), "maprice"); }

// Only pprice is read; with no row the result is a default Decimal.
Decimal TrmtDM::getpprice(qlonglong mid) { return firstdecimal("select * from mpplist where mid=" + litid(mid), "pprice"); }

// Material row

bool TrmtDM::addnewmtrlist(qlonglong fid, qlonglong bid, const QString &code, const QString &mname,
                           const QString &mtype, const QString &munit, const QString &remark) {
    // The fid comes from the caller; this insert does not generate it.
    static const Statement sql("insert into mtrlist (fid,bid,code,mname,mtype,munit,remark) values (?,?,?,?,?,?,?)");
    return execbound(sql, {fid, bid, boundtext(code), boundtext(mname), boundtext(mtype), boundtext(munit),
                           boundtext(remark)});
}

// Bill-header marks

bool TrmtDM::setbillrecorded(const QString &table, const QString &keyfield, int value, qlonglong id) {
    // Setting 1 changes only unrecorded bills, where a null mark counts as unrecorded; any other
    // value changes only bills marked 1. True means a row changed, so a bill already in the target
    // state gives false.
    const QString from = value == 1 ? "coalesce(brecorded,0)=0" : "brecorded=1";
    return execboundrows("update " + table + " set brecorded=" + QString::number(value) + " where " + keyfield
                             + "=? and " + from,
                         {id})
        > 0;
}
