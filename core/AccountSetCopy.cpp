#include "AccountSetCopy.h"

#include "AccountSetSchema.h"
#include "Connection.h"
#include "DbError.h"
#include "Decimal.h"
#include "SchemaDdl.h"

#include <QCryptographicHash>
#include <QDateTime>

QVector<TableDef> tablesOf(Connection &from) {
    QVector<TableDef> tables = accountSetSchema().tables;
    for (const TableDef &t : tables)
        if (!from.tableExists(t.name, false)) throw DbError("the account set has no table " + t.name);
    if (from.tableExists("billtypelist", false)) {
        QStringList pool = from.columns("billtypelist");
        pool.removeIf([](const QString &c) { return c.compare("fid", Qt::CaseInsensitive) == 0; });
        tables << billtypelistTable(pool);
    }
    return tables;
}

namespace {

DataPacket rowsOf(Connection &from, const TableDef &t) {
    return from.select("SELECT " + t.columnNames().join(", ") + " FROM " + t.name + " ORDER BY " + t.keyColumn);
}

// Each value with its length in front, so that no two row sets give one text.
void addRows(QCryptographicHash &hash, const TableDef &t, const DataPacket &p) {
    auto add = [&](const QByteArray &bytes) {
        const QByteArray size = QByteArray::number(bytes.size()) + ':';
        hash.addData(size);
        hash.addData(bytes);
    };
    add(t.name.toUtf8());
    for (const PacketRow &r : p.rows)
        for (const QVariant &v : r.values) {
            if (isNullValue(v)) {
                hash.addData(QByteArrayView("N"));
                continue;
            }
            QString text;
            if (v.metaType() == QMetaType::fromType<Decimal>()) text = v.value<Decimal>().toString();
            else if (v.metaType().id() == QMetaType::QDateTime) text = v.toDateTime().toString("yyyy-MM-dd hh:mm:ss");
            else text = v.toString();
            hash.addData(QByteArrayView("V"));
            add(text.toUtf8());
        }
}
}

QByteArray copyAccountSet(Connection &from, Connection &to) {
    const QVector<TableDef> tables = tablesOf(from);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    createTables(to, tables);
    for (const TableDef &t : tables) {
        const DataPacket p = rowsOf(from, t);
        addRows(hash, t, p);
        QVector<QVector<QVariant>> rows;
        rows.reserve(p.rowCount());
        for (const PacketRow &r : p.rows) rows << r.values;
        insertRows(to, t, rows);
        if (const ColumnDef *id = t.identityColumn())
            to.continueIdentity(t.name, id->name, from.lastIdentity(t.name, id->name));
    }
    createIndexesAndViews(to, tables, accountSetSchema());
    return hash.result().toHex();
}

QByteArray accountSetChecksum(Connection &from) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TableDef &t : tablesOf(from)) addRows(hash, t, rowsOf(from, t));
    return hash.result().toHex();
}
