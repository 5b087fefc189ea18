/*
 * Decides whether the current database still holds only what creating an account set writes, one
 * table at a time. holdsOnlyNewSetRows walks the tables. sameRows reads each table in key order,
 * capped one row past what is allowed, and compares it with the table's seed rows column by column
 * through same. The user table has its own rules in sameUsers. Identity counters are checked last,
 * so a row that was inserted and then deleted is still noticed.
 */
#include "NewSetRows.h"

#include "AccountSetCopy.h"
#include "Connection.h"
#include "PasswordHash.h"
#include "SchemaDdl.h"

#include <stdexcept>

namespace {
// Gives the field type a column's values are compared as; SmallInt is compared as Integer.
FieldType fieldTypeOf(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::SmallInt: return FieldType::Integer;
    case ColumnKind::Flag: return FieldType::Flag;
    case ColumnKind::Decimal: return FieldType::Decimal;
    case ColumnKind::DateTime: return FieldType::DateTime;
    case ColumnKind::Text: return FieldType::Text;
    }
    // Reached for any kind the switch does not list, which is then compared as text.
    return FieldType::Text;
}

bool same(const ColumnDef &c, const QVariant &stored, const QVariant &seed) {
    try {
        const FieldType type = fieldTypeOf(c.kind);
        // Nulls are compared as they are, without conversion. A value that cannot convert to the
        // column's type throws invalid_argument, and that counts as a difference.
        return sameValue(isNullValue(stored) ? stored : toFieldType(stored, type),
                         isNullValue(seed) ? seed : toFieldType(seed, type));
    } catch (const std::invalid_argument &) {
        return false;
    }
}

// The columns in which a row of the table may differ from its seed: the
// first period's start, which a creation sets to its day.
bool setByCreation(const TableDef &t, const ColumnDef &c) {
    // Only crtdate of currentpid, matched ignoring case, is exempt; every other column must equal
    // its seed.
    return t.name == "currentpid" && c.name.compare("crtdate", Qt::CaseInsensitive) == 0;
}

// stored and seed are indexed by the positions in t.columns, so both must follow that column
// order.
bool sameRow(const TableDef &t, const QVector<QVariant> &stored, const QVector<QVariant> &seed) {
    for (qsizetype i = 0; i < t.columns.size(); ++i)
        if (!setByCreation(t, t.columns[i]) && !same(t.columns[i], stored[i], seed[i])) return false;
    return true;
}

// The first user as a creation leaves it: a manager with a password of the program's own.
bool madeManager(const TableDef &t, const QVector<QVariant> &row) {
    // A column's index is the offset of the ColumnDef that column() returns within t.columns.
    const qsizetype password = t.column("password") - t.columns.data();
    const qsizetype admin = t.column("isadmin") - t.columns.data();
    // A manager needs isadmin equal to 1 and a password that isOwnPasswordHash accepts.
    return row[admin].toInt() == 1 && isOwnPasswordHash(row[password].toString());
}

// A template user given the first user's password and made manager, all else as it was.
bool seedMadeManager(const TableDef &t, const QVector<QVariant> &stored, const QVector<QVariant> &seed) {
    for (qsizetype i = 0; i < t.columns.size(); ++i) {
        const QString &name = t.columns[i].name;
        // These two are the only columns a creation may change on a template user.
        if (name == "password" || name == "isadmin") continue;
        if (!same(t.columns[i], stored[i], seed[i])) return false;
    }
    return madeManager(t, stored);
}

// Accepts two shapes. With one row more than the seeds (say 3 seeds, 4 rows), the first 3 rows
// must equal the seeds and the 4th must be a new manager. With exactly as many rows as seeds, at
// most one row may differ, and only as a seed made manager. No changed row at all also passes.
bool sameUsers(const TableDef &t, const QVector<QVector<QVariant>> &rows) {
    const QVector<QVector<QVariant>> &seeds = t.seeds;
    if (rows.size() == seeds.size() + 1) {
        const qsizetype name = t.column("uname") - t.columns.data();
        for (const QVector<QVariant> &seed : seeds)
            if (seed[name].toString().compare(rows.last()[name].toString(), Qt::CaseInsensitive) == 0) return false;
        for (qsizetype i = 0; i < seeds.size(); ++i)
            if (!sameRow(t, rows[i], seeds[i])) return false;
        return madeManager(t, rows.last());
    }
    if (rows.size() != seeds.size()) return false;
    int changed = 0;
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        if (sameRow(t, rows[i], seeds[i])) continue;
        // A second differing row, or a first one that is not a seed made manager, refuses the
        // table.
        if (++changed > 1 || !seedMadeManager(t, rows[i], seeds[i])) return false;
    }
    return true;
}

bool sameRows(Connection &con, const TableDef &t) {
    const bool users = t.name == "userpw";
    const qsizetype most = t.seeds.size() + (users ? 1 : 0);
    // rows[i] is later compared with seeds[i], so the seeds must be listed in key order. Fetching
    // most+1 rows is enough to detect one row too many.
    const DataPacket p = con.select("SELECT " + columnList(t) + " FROM " + t.name + " ORDER BY " + columnIdent(t.keyColumn),
                                    {}, int(most + 1));
    if (p.rowCount() > most) return false;
    QVector<QVector<QVariant>> rows;
    for (const PacketRow &r : p.rows) rows << r.values;
    // sameUsers does all of userpw's comparison; any other table needs exactly its seed count and
    // then a row-by-row match.
    if (users ? !sameUsers(t, rows) : rows.size() != t.seeds.size()) return false;
    for (qsizetype i = 0; !users && i < rows.size(); ++i)
        if (!sameRow(t, rows[i], t.seeds[i])) return false;
    // No row was numbered beyond those there: none was added and removed again.
    if (const ColumnDef *id = t.identityColumn()) {
        const qsizetype at = id - t.columns.data();
        qlonglong highest = 0;
        // highest stays 0 for an empty table. With rows numbered 1 to 5 and a last identity of 6,
        // the table is refused.
        for (const QVector<QVariant> &r : rows) highest = std::max(highest, r[at].toLongLong());
        if (con.lastIdentity(t.name, id->name) > highest) return false;
    }
    return true;
}
}

bool holdsOnlyNewSetRows(Connection &con) {
    if (con.catalogue().isEmpty()) return true;
    for (const TableDef &t : tablesOf(con))
        if (!sameRows(con, t)) return false;
    return true;
}
