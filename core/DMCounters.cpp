// Id counters and the bill-number pool of the data module.
#include "DM.h"

#include "Base_C.h"
#include "BillTypeCode.h"
#include "DataProcess.h"
#include "DbError.h"
#include "OpenSql.h"
#include "frmconst.h"

#include <QSet>

namespace {
// A pool column: im or ex followed by a bill-type code, which must be a safe identifier.
bool safecolumn(const QString &column) { return Dialect::isSafeIdentifier(column); }
}

// Returns the counter's value after the increment, so a counter stored as 5 hands out 6. A name
// with no IDlist row throws DbError rather than yielding 0.
qlonglong TrmtDM::GetnewID(const QString &iDname) {
    OpenindicatinnDB(accdbname);
    // One statement reads and advances the row under the engine's write lock,
    // so no other connection can draw the same value.
    const DataPacket p = joinorown([&] {
        return ADOCon.select("update IDlist set id=id+1 where IDname=" + VarToSqlText(iDname) + " returning id");
    });
    if (p.rowCount() == 0) throw DbError("no id counter named " + iDname);
    return p.rows[0].values[0].toLongLong();
}

// Reads the counter without advancing it. The name is trimmed here, unlike in GetnewID, and a
// missing counter gives 0.
qlonglong TrmtDM::GetID(const QString &idname) {
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    Topensql(q.get(), "select id from IDlist where IDname=" + VarToSqlText(idname.trimmed())).Execute();
    return q->IsEmpty() ? 0 : q->FieldByName("id").AsInteger();
}

// Pads the drawn number to at least three digits: 7 becomes "007", while 1234 stays "1234".
QString TrmtDM::getnewcfid() { return QString::number(GetnewID("CFID")).rightJustified(3, '0'); }

// Each code gives two smallint columns, "im" plus the code and "ex" plus the code, both defaulting
// to 0. An invalid code, or a repeat compared case-insensitively, returns false before any
// statement runs. An empty list also returns false.
bool TrmtDM::createnewbilltypelist(const QStringList &codes) {
    QSet<QString> seen;
    QStringList columns;
    for (const QString &code : codes) {
        if (!isValidBillTypeCode(code) || seen.contains(code.toLower())) return false;
        seen.insert(code.toLower());
        const Dialect &d = ADOCon.dialect();
        columns << d.quoteIdent("im" + code) + " smallint DEFAULT 0" << d.quoteIdent("ex" + code) + " smallint DEFAULT 0";
    }
    if (columns.isEmpty()) return false;
    return execsql("CREATE TABLE billtypelist (fid " + ADOCon.dialect().identityColumn("billtypelist_pkey") + ", "
                   + columns.join(", ") + ")");
}

bool TrmtDM::deletebilltypelist() { return execsql("DROP TABLE IF EXISTS billtypelist"); }

// Inside an open transaction the drop and the create join it; otherwise both run in one
// transaction of their own.
bool TrmtDM::rebuildbilltypelist(const QStringList &codes) {
    OpenindicatinnDB(accdbname);
    if (IntransAction()) return deletebilltypelist() && createnewbilltypelist(codes);
    return runInTransaction([&] { return deletebilltypelist() && createnewbilltypelist(codes); });
}

qlonglong TrmtDM::getbillcodeid(const QString &code) {
    OpenindicatinnDB(accdbname);
    if (!safecolumn(code)) throw DbError("not a pool column: " + code);
    const QString column = ADOCon.dialect().quoteIdent(code);
    // Takes the lowest free slot in one statement; the second test of the
    // column makes a slot that another connection took meanwhile match nothing.
    const QString sql = "update billtypelist set " + column + "=1 where fid=(select min(fid) from billtypelist where "
        + column + "=0) and " + column + "=0 returning fid";
    // When the update matches nothing, either no slot is free, which returns 0, or the free slot
    // was taken between the subquery and the update, and the loop tries again.
    for (;;) {
        const TransientQuery q(newquery());
        Topensql(q.get(), sql).Execute();
        if (!q->IsEmpty()) return q->FieldByName("fid").AsInteger();
        const TransientQuery free(newquery());
        Topensql(free.get(), "select fid from billtypelist where " + column + "=0" + ADOCon.dialect().limit(1)).Execute();
        if (free->IsEmpty()) return 0;
    }
}

// Adds 49 rows whose given column is 0, one insert each. The first insert that fails stops the
// loop and returns false.
bool TrmtDM::Addnewcodeidline(const QString &code) {
    OpenindicatinnDB(accdbname);
    if (!safecolumn(code)) return false;
    const QString sql = "insert into billtypelist (" + ADOCon.dialect().quoteIdent(code) + ") values (0)";
    const auto add = [&] {
        for (int i = 0; i < 49; ++i)
            if (!execsql(sql)) return false;
        return true;
    };
    return IntransAction() ? add() : runInTransaction(add);
}

// Puts the slot back to 0. An empty code has no slot to free and counts as success.
bool TrmtDM::ESCbillcodeid(qlonglong fid, const QString &code) {
    if (code.isEmpty()) return true;
    if (!safecolumn(code)) return false;
    return execsql("update billtypelist set " + ADOCon.dialect().quoteIdent(code) + "=0 where fid="
                   + VarToSqlText(fid));
}

// A true billtype reads ebnum and a false one reads ibnum. A code with no billtype row gives 0.
qlonglong TrmtDM::getbillcodebnum(const QString &code, bool billtype) {
    OpenindicatinnDB(accdbname);
    const QString column = billtype ? "ebnum" : "ibnum";
    const TransientQuery q(newquery());
    Topensql(q.get(), "select " + column + " from billtype where code=" + VarToSqlText(code)).Execute();
    return q->IsEmpty() ? 0 : q->FieldByName(column).AsInteger();
}
