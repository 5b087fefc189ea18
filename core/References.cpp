/*
 * Manages the account set's reference checks. For each declared reference, checkOf builds a
 * ReferenceCheck, which the dialect turns into statements that create, drop or name the objects
 * enforcing it. danglingReferences counts rows whose reference points at a missing parent row, and
 * createReferenceChecks logs them before creating the checks. upgradeReferences brings a set the
 * program laid out up to the schema (columns, views, indexes and checks) in one transaction. It
 * holds a lock on currentpid and tests again what is lacking once the lock is held.
 */
#include "References.h"

#include "AccountSetSchema.h"
#include "Connection.h"
#include "ProgramLog.h"
#include "SaveRules.h"
#include "SchemaDdl.h"

#include <QPair>
#include <QSet>

#include <algorithm>

namespace {
// At most this many distinct missing values are fetched per reference for the log.
constexpr int kShownValues = 10;

Dialect::ReferenceCheck checkOf(const ReferenceDef &r) {
    // Carries everything the dialect calls need: check name, table, column, parent, the condition
    // from r.names with %1 in place of the column, and both refusal texts.
    return {r.checkName(), r.table, r.column, r.parent, r.names("%1"), referenceMissingText(r), referenceInUseText(r)};
}


// Names are lower-cased so that comparisons ignore case.
QSet<QString> lowerNames(const QStringList &names) {
    QSet<QString> set;
    for (const QString &n : names) set.insert(n.toLower());
    return set;
}

// The names of the triggers, functions and indexes of the current database.
QSet<QString> catalogueNames(Connection &con) {
    QSet<QString> names;
    for (const Dialect::CatalogueObject &o : con.catalogue())
        if (o.kind == "trigger" || o.kind == "other" || o.kind == "index") names.insert(o.name.toLower());
    return names;
}

// The declared columns the tables of the current database lack.
QVector<QPair<const TableDef *, const ColumnDef *>> lackedColumns(Connection &con) {
    QVector<QPair<const TableDef *, const ColumnDef *>> lacked;
    for (const TableDef &t : accountSetSchema().tables) {
        // Only tables with at least one column marked added are read; every column of such a table
        // that the database lacks is listed, added or not.
        if (std::none_of(t.columns.begin(), t.columns.end(), [](const ColumnDef &c) { return c.added; })) continue;
        const QSet<QString> present = lowerNames(con.columns(t.name));
        for (const ColumnDef &c : t.columns)
            if (!present.contains(c.name.toLower())) lacked.append({&t, &c});
    }
    return lacked;
}

void logDangling(Connection &con, const QString &dbname) {
    // One log entry per reference with dangling rows. When the log cannot be written, the text and
    // the reason go to qWarning instead.
    for (const DanglingRows &d : danglingReferences(con)) {
        QStringList values;
        for (const qlonglong v : d.values) values << QString::number(v);
        const QString text = QStringLiteral("帐套 %1：%2.%3 有 %4 行所指的 %5 行已不存在（%6%7），这些行保留不动，"
                                            "新的写入不再允许这样的引用。")
                                 .arg(dbname, d.reference.table, d.reference.column)
                                 .arg(d.rows)
                                 .arg(d.reference.parent, values.join(", "), d.rows > values.size() ? " …" : "");
        if (const QString refused = writeToLog(text); !refused.isEmpty())
            qWarning("%s (%s)", qUtf8Printable(text), qUtf8Printable(refused));
    }
}
}

QString referenceMissingText(const ReferenceDef &r) {
    static const QStringList bills{"ibmaster", "ibdetail", "ebmaster", "ebdetail"};
    // The four bill tables, matched lower-cased, get a prefix on the message.
    return QString(bills.contains(r.table.toLower()) ? QStringLiteral("票据") : QString()) + QStringLiteral("所用的") + SaveRules::mastername(r.parent) + QStringLiteral("已在别处删除！");
}

QString referenceInUseText(const ReferenceDef &r) {
    // mtrlist uses SaveRules' own message; any other parent's text is built from its master name
    // and r.what.
    if (r.parent.compare("mtrlist", Qt::CaseInsensitive) == 0) return SaveRules::kMaterialInUse;
    return QStringLiteral("该") + SaveRules::mastername(r.parent) + QStringLiteral("已被") + r.what
        + QStringLiteral("引用，不能删除！");
}

QVector<DanglingRows> danglingReferences(Connection &con) {
    QVector<DanglingRows> found;
    for (const ReferenceDef &r : accountSetSchema().references) {
        // The count and the value query share this clause, so both see the same rows: those
        // meeting r.names on the column that have no parent row with that fid.
        const QString where = " FROM " + r.table + " t WHERE " + r.names("t." + r.column) + " AND NOT EXISTS (SELECT 1 FROM "
            + r.parent + " p WHERE p.fid = t." + r.column + ")";
        // An empty result reads as 0 through the defaulted value() calls.
        const qlonglong rows = con.select("SELECT count(*)" + where).rows.value(0).values.value(0).toLongLong();
        if (rows == 0) continue;
        DanglingRows d{r, rows, {}};
        for (const PacketRow &row :
             con.select("SELECT DISTINCT t." + r.column + where + " ORDER BY 1", {}, kShownValues).rows)
            d.values << row.values[0].toLongLong();
        found << d;
    }
    return found;
}

void createReferenceChecks(Connection &con, const QString &dbname) {
    // Dangling rows are logged before the checks are made; the checks leave them in place.
    logDangling(con, dbname);
    // A failure throws; table definitions change no rows.
    for (const ReferenceDef &r : accountSetSchema().references)
        for (const QString &sql : con.dialect().referenceChecks(checkOf(r))) (void)con.exec(sql);
}

void dropReferenceChecks(Connection &con) {
    for (const ReferenceDef &r : accountSetSchema().references)
        for (const QString &sql : con.dialect().dropReferenceChecks(checkOf(r))) (void)con.exec(sql);
}

QStringList referenceCheckObjects(Connection &con) {
    QStringList names;
    for (const ReferenceDef &r : accountSetSchema().references) names << con.dialect().referenceCheckObjects(checkOf(r));
    return names;
}

QStringList formerReferenceCheckObjects(Connection &con) {
    QStringList names;
    for (const ReferenceDef &r : accountSetSchema().references)
        names << con.dialect().formerReferenceCheckObjects(checkOf(r));
    return names;
}

bool upgradeReferences(Connection &con, const QString &dbname) {
    const SchemaDef &schema = accountSetSchema();
    // Only a set laid out as the program lays one out is upgraded; another fails where it is used.
    QSet<QString> tables;
    for (const Dialect::CatalogueObject &o : con.catalogue())
        if (o.kind == "table") tables.insert(o.name.toLower());
    // If any schema table is missing from the catalogue, nothing is changed and the result is
    // false.
    for (const TableDef &t : schema.tables)
        if (!tables.contains(t.name.toLower())) return false;
    // True when a schema column, reference-check object or index is missing. It reads the
    // catalogue afresh on each call, so it can run both before and after the lock.
    const auto lacking = [&] {
        if (!lackedColumns(con).isEmpty()) return true;
        const QSet<QString> present = catalogueNames(con);
        for (const QString &n : referenceCheckObjects(con))
            if (!present.contains(n.toLower())) return true;
        for (const TableDef &t : schema.tables)
            for (const IndexDef &i : t.indexes)
                if (!present.contains(i.name.toLower())) return true;
        return false;
    };
    // When nothing is lacking, this returns without a transaction or a lock.
    if (!lacking()) return false;
    con.beginTransaction();
    try {
        // One workstation upgrades; another that logs in meanwhile waits, then finds it done.
        if (const QString hold = con.dialect().lockTable("currentpid", true); !hold.isEmpty()) (void)con.exec(hold);
        // Tested again under the lock. If another workstation finished meanwhile, the empty
        // transaction is committed and false is returned.
        if (!lacking()) {
            con.commit();
            return false;
        }
        // The columns a later version added, then the views that show them.
        const QVector<QPair<const TableDef *, const ColumnDef *>> columns = lackedColumns(con);
        for (const auto &[t, c] : columns) (void)con.exec(addColumnSql(con.dialect(), *t, *c));
        // Views are dropped and rebuilt only after a column was added, and only then, so they can
        // use the new columns.
        if (!columns.isEmpty())
            for (const ViewDef &v : schema.views) {
                (void)con.exec("DROP VIEW IF EXISTS " + v.name);
                (void)con.exec(createViewSql(schema, v));
            }
        // Read after the columns and views. A copy of each table keeps only the indexes not yet
        // present, so createIndexSql makes just those.
        const QSet<QString> present = catalogueNames(con);
        for (const TableDef &t : schema.tables) {
            TableDef missing = t;
            missing.indexes.removeIf([&](const IndexDef &i) { return present.contains(i.name.toLower()); });
            for (const QString &sql : createIndexSql(con.dialect(), missing)) (void)con.exec(sql);
        }
        // Checks of an earlier make go, so that each reference is kept by checks of this one.
        const QSet<QString> ours = lowerNames(referenceCheckObjects(con) + formerReferenceCheckObjects(con));
        // If no current or former check object exists, nothing is dropped; otherwise
        // dropReferenceChecks runs for every reference before all checks are created again.
        if (!(present & ours).isEmpty()) dropReferenceChecks(con);
        createReferenceChecks(con, dbname);
        con.commit();
    } catch (...) {
        // Rolls back and rethrows, so the caller sees the original exception.
        con.rollback();
        throw;
    }
    // true means this call carried out an upgrade.
    return true;
}
