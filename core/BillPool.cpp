/*
 * Keeps the bill-number pool billtypelist in step with bill-type code changes: billtyperecodes
 * takes old and new code pairs from a change log, carrybills refuses a new code already in use and
 * otherwise renames the codes in stored bill headers, and fitbillpool, after billtype is written,
 * adds missing columns and marks the old columns' taken slots in the new ones. Codes are compared
 * trimmed and lower-cased.
 */
#include "BillPool.h"

#include "DM.h"
#include "DataPacket.h"
#include "Dialect.h"

namespace {
const char *const kDirections[] = {"im", "ex"};

QString lowered(const QVariant &code) { return code.toString().trimmed().toLower(); }
}

QVector<BillTypeRecode> billtyperecodes(const DataPacket &delta) {
    QVector<BillTypeRecode> recoded;
    const int code = delta.fieldIndex("code");
    if (code < 0) return recoded;
    const PacketRow *old = nullptr;
    for (const PacketRow &row : delta.rows) {
        // A change log lists a modified row as its old image followed by its new one, so the
        // latest old image pairs with the next new row; a row whose former code was blank yields
        // nothing.
        if (row.status == RowStatus::ModifiedOld) old = &row;
        if (row.status != RowStatus::ModifiedNew || !old) continue;
        const QString was = lowered(old->values[code]), now = lowered(row.values[code]);
        if (was != now && !was.isEmpty()) recoded.append({was, now});
    }
    return recoded;
}

namespace {
QStringList poolcolumns(Connection &con) {
    QStringList columns;
    for (const QString &column : con.columns("billtypelist")) columns << column.toLower();
    return columns;
}
}

QString carrybills(TrmtDM &dm, const QVector<BillTypeRecode> &recoded) {
    Connection &con = dm.ADOCon;
    // Columns of the new code that the pool holds already are taken over
    // only while no bill type has that code and no stored bill of the
    // period holds one of their slots: then the old columns' slots merged
    // into them hand out no number twice.
    const QStringList columns = poolcolumns(con);
    const auto count = [&](const QString &sql, const QVariantList &params) {
        const DataPacket p = con.select(sql, params);
        return p.rowCount() ? toFieldType(p.rows[0].values[0], FieldType::Integer).toLongLong() : 0;
    };
    const QString period = "(select periodid from currentpid)";
    for (const BillTypeRecode &r : recoded) {
        // A code whose columns the pool lacks needs no check, since fitbillpool makes those
        // columns fresh.
        if (!columns.contains("im" + r.now) && !columns.contains("ex" + r.now)) continue;
        // Any non-zero count refuses before any bill is rewritten; changing code a to b while
        // another type still has code b is refused.
        if (count("select count(*) from billtype where lower(code)=?", {r.now})
            + count("select count(*) from ibmaster where pid=" + period + " and lower(bcode)=?", {"im" + r.now})
            + count("select count(*) from ebmaster where pid=" + period + " and lower(bcode)=?", {"ex" + r.now}))
            return QStringLiteral("唯一编码%1本期已用于票据编号，编号分类%2的唯一编码不能改成它，请换一个！").arg(r.now, r.was);
    }
    // Bills of every period are renamed, not just the current one: with A2 changed to b3, a bill
    // whose bcode is IMa2 becomes imb3.
    for (const BillTypeRecode &r : recoded)
        for (const char *direction : kDirections)
            (void)con.exec(QString("update ") + (direction[0] == 'i' ? "ibmaster" : "ebmaster")
                               + " set bcode=? where lower(bcode)=?",
                           {direction + r.now, direction + r.was});
    return QString();
}

void fitbillpool(TrmtDM &dm, const QVector<BillTypeRecode> &recoded) {
    Connection &con = dm.ADOCon;
    const Dialect &d = con.dialect();
    QStringList codes;
    for (const PacketRow &row : con.select("select code from billtype order by fid").rows) codes << lowered(row.values[0]);
    // With no pool table yet the data module makes it for the current codes, so there are no old
    // columns to mark from.
    if (!con.tableExists("billtypelist", false)) {
        if (!dm.createnewbilltypelist(codes)) throw DbError(dm.lastError());
        return;
    }
    QStringList columns = poolcolumns(con);
    for (const QString &code : codes)
        for (const char *direction : kDirections) {
            const QString column = direction + code;
            if (!columns.contains(column)) {
                (void)con.exec("alter table billtypelist add column " + d.quoteIdent(column) + " smallint DEFAULT 0");
                columns << column;
            }
            // Every slot the old code's column has taken is taken in the new one.
            for (const BillTypeRecode &r : recoded)
                if (r.now == code && columns.contains(direction + r.was))
                    (void)con.exec("update billtypelist set " + d.quoteIdent(column) + "=1 where "
                                   + d.quoteIdent(direction + r.was) + "<>0");
        }
}
