#include "BackupSchema.h"

#include "AccountSetMarks.h"
#include "AccountSetSchema.h"
#include "BillTypeCode.h"
#include "Connection.h"
#include "References.h"

#include <QRegularExpression>
#include <QSet>

namespace {
// A column as the catalogue declares it.
struct DeclaredColumn {
    QString name;
    QString type;    // lower case
    bool generated;  // computed or hidden: reading the row would evaluate it or read what is not there
};

// The columns of a table of the current database, from the catalogue alone.
QVector<DeclaredColumn> declaredColumns(Connection &con, const QString &table) {
    QVector<DeclaredColumn> columns;
    const bool sqlite = con.engine() == Engine::SQLite;
    const DataPacket p = sqlite
        ? con.select("SELECT name, type, hidden FROM pragma_table_xinfo(?)", {table})
        : con.select("SELECT column_name, udt_name, CASE is_generated WHEN 'NEVER' THEN 0 ELSE 1 END "
                     "FROM information_schema.columns "
                     "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position",
                     {table.toLower()});
    for (const PacketRow &r : p.rows)
        columns.append({r.values[0].toString(), r.values[1].toString().trimmed().toLower(),
                        r.values[2].toInt() != 0});
    return columns;
}

// True when a declared type is one that the program declares for a column of
// that kind, on the engine of the database.
bool declaredAs(Engine engine, const QString &type, ColumnKind kind) {
    static const QRegularExpression varchar("\\Avarchar\\(\\d{1,4}\\)\\z");
    const bool sqlite = engine == Engine::SQLite;
    switch (kind) {
    case ColumnKind::Integer: return sqlite ? type == "int" || type == "integer" : type == "int4";
    case ColumnKind::SmallInt:
    case ColumnKind::Flag: return type == (sqlite ? "smallint" : "int2");
    case ColumnKind::Decimal: return type == (sqlite ? "numeric(18,4)" : "numeric");
    case ColumnKind::DateTime: return type == (sqlite ? "datetime" : "timestamp");
    case ColumnKind::Text: return sqlite ? varchar.match(type).hasMatch() : type == "varchar" || type == "citext";
    }
    return false;
}

// A kind of catalogue object (Dialect::CatalogueObject) in the user's words.
QString kindName(const QString &kind) {
    if (kind == "table") return QStringLiteral("表");
    if (kind == "view") return QStringLiteral("视图");
    if (kind == "index") return QStringLiteral("索引");
    if (kind == "sequence") return QStringLiteral("序列");
    if (kind == "trigger") return QStringLiteral("触发器");
    return QStringLiteral("对象");
}

bool isPoolColumn(const QString &name) {
    const QString prefix = name.left(2).toLower();
    return (prefix == "im" || prefix == "ex") && isValidBillTypeCode(name.mid(2));
}

// The faults of one described table's columns; extra: columns the
// description does not name may be there.
QStringList columnFaults(Engine engine, const TableDef &table, const QVector<DeclaredColumn> &declared, bool extra) {
    QStringList faults;
    QSet<QString> described;
    for (const ColumnDef &c : table.columns) {
        described.insert(c.name.toLower());
        const auto found = std::find_if(declared.begin(), declared.end(), [&](const DeclaredColumn &d) {
            return d.name.compare(c.name, Qt::CaseInsensitive) == 0;
        });
        if (found == declared.end()) {
            // An earlier version's set or backup lacks what a later one added.
            if (!c.added) faults << QStringLiteral("表 %1 缺少字段 %2").arg(table.name, c.name);
        }
        else if (!declaredAs(engine, found->type, c.kind))
            faults << QStringLiteral("表 %1 的字段 %2 的类型是 %3").arg(table.name, c.name, found->type);
    }
    if (!extra)
        for (const DeclaredColumn &d : declared)
            if (!described.contains(d.name.toLower()))
                faults << QStringLiteral("表 %1 有本程序没有的字段 %2").arg(table.name, d.name);
    return faults;
}

// The pool's columns: its id, then pool columns of bill-type codes, all flags.
QStringList poolFaults(Engine engine, const QVector<DeclaredColumn> &declared) {
    QStringList faults;
    QStringList pool;
    for (const DeclaredColumn &d : declared)
        if (d.name.compare("fid", Qt::CaseInsensitive) != 0) pool << d.name;
    if (pool.size() > BackupSchema::kMaxPoolColumns)
        return {QStringLiteral("表 billtypelist 有 %1 个票据号字段，多于 %2 个")
                    .arg(pool.size())
                    .arg(BackupSchema::kMaxPoolColumns)};
    for (const QString &c : pool)
        if (!isPoolColumn(c)) faults << QStringLiteral("表 billtypelist 的字段 %1 不是票据类型的字段").arg(c);
    if (faults.isEmpty()) faults = columnFaults(engine, billtypelistTable(pool), declared, false);
    return faults;
}
}

QStringList BackupSchema::faults(Connection &con) const {
    const SchemaDef &schema = accountSetSchema();
    const bool file = use_ == Use::BackupFile;
    QVector<TableDef> described = schema.tables;
    if (file) described << TableDef{"backupinfo", {{"name", ColumnKind::Text, 50, true}, {"value", ColumnKind::Text, 200}}, {}, "name"};
    if (use_ == Use::Leftover) described << leftoverMarkTable();
    QSet<QString> tableNames{"billtypelist"}, viewNames;
    for (const TableDef &t : described) tableNames.insert(t.name.toLower());
    for (const ViewDef &v : schema.views) viewNames.insert(v.name.toLower());

    QStringList found;
    QSet<QString> plainTables;
    const QVector<Dialect::CatalogueObject> objects = con.catalogue();
    if (use_ == Use::Database && objects.isEmpty()) return {};
    // The engine's checks of the references, of this version or an earlier
    // one, are the program's own in a database; a backup file holds none.
    QSet<QString> checks;
    if (!file)
        for (const QString &n : referenceCheckObjects(con) + formerReferenceCheckObjects(con)) checks.insert(n.toLower());
    for (const Dialect::CatalogueObject &o : objects) {
        const QString name = o.name.toLower();
        if (o.kind == "table") plainTables.insert(name);
        if ((o.kind == "trigger" || o.kind == "other") && o.own && checks.contains(name)) continue;
        if (o.kind == "trigger" || o.kind == "other") {
            found << QStringLiteral("有会运行的%1 %2").arg(kindName(o.kind), o.name);
            continue;
        }
        if (file) continue;
        bool belongs = false;
        if (o.kind == "table") belongs = tableNames.contains(name);
        else if (o.kind == "view") belongs = viewNames.contains(name);
        else if (o.kind == "index" || o.kind == "sequence") belongs = tableNames.contains(o.table.toLower());
        if (!belongs || !o.own) found << QStringLiteral("有不是本程序做的%1 %2").arg(kindName(o.kind), o.name);
    }
    if (use_ != Use::Leftover)
        for (const TableDef &t : described)
            if (!plainTables.contains(t.name.toLower())) found << QStringLiteral("缺少表 %1").arg(t.name);
    if (!found.isEmpty()) return found;

    // Every plain table's columns, the file's own tables too: a computed
    // column would be evaluated by the first step that reads its rows.
    for (const QString &table : plainTables) {
        const QVector<DeclaredColumn> declared = declaredColumns(con, table);
        for (const DeclaredColumn &d : declared)
            if (d.generated) found << QStringLiteral("表 %1 的字段 %2 是计算出来的").arg(table, d.name);
        if (table == "billtypelist") {
            found << poolFaults(con.engine(), declared);
            continue;
        }
        for (const TableDef &t : described)
            if (t.name.toLower() == table) found << columnFaults(con.engine(), t, declared, file);
    }
    return found;
}
