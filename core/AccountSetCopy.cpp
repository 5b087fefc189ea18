#include "AccountSetCopy.h"

#include "AccountSetSchema.h"
#include "Connection.h"
#include "SchemaDdl.h"

namespace {
void copyRows(Connection &from, Connection &to, const TableDef &t) {
    const DataPacket p = from.select("SELECT " + t.columnNames().join(", ") + " FROM " + t.name + " ORDER BY " + t.keyColumn);
    QVector<QVector<QVariant>> rows;
    rows.reserve(p.rowCount());
    for (const PacketRow &r : p.rows) rows << r.values;
    insertRows(to, t, rows);
    if (const ColumnDef *id = t.identityColumn())
        to.continueIdentity(t.name, id->name, from.lastIdentity(t.name, id->name));
}
}

void copyAccountSet(Connection &from, Connection &to) {
    const SchemaDef &schema = accountSetSchema();
    QVector<TableDef> tables = schema.tables;
    if (from.tableExists("billtypelist")) {
        QStringList pool = from.columns("billtypelist");
        pool.removeIf([](const QString &c) { return c.compare("fid", Qt::CaseInsensitive) == 0; });
        tables << billtypelistTable(pool);
    }
    createTables(to, tables);
    for (const TableDef &t : tables) copyRows(from, to, t);
    createIndexesAndViews(to, tables, schema);
}
