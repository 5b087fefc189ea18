#include "AccountSetMarks.h"

#include "AccountSetSchema.h"
#include "Connection.h"

#include <QSet>

namespace {
QStringList marks(Connection &con, const QStringList &extraTables, bool onlyOwn) {
    const SchemaDef &schema = accountSetSchema();
    QStringList required = extraTables;
    QSet<QString> tables{"billtypelist"}, views;
    for (const TableDef &t : schema.tables) required << t.name;
    for (const QString &t : required) tables.insert(t.toLower());
    for (const ViewDef &v : schema.views) views.insert(v.name.toLower());
    QSet<QString> plainTables;
    QStringList found;
    const QVector<Dialect::CatalogueObject> objects = con.catalogue();
    // What a creation cut short before its first table leaves holds nothing to lose.
    if (onlyOwn && objects.isEmpty()) return {};
    for (const Dialect::CatalogueObject &o : objects) {
        const QString name = o.name.toLower();
        if (o.kind == "table") plainTables.insert(name);
        bool belongs = false;
        if (o.kind == "table") belongs = tables.contains(name);
        else if (o.kind == "view") belongs = views.contains(name);
        else if (o.kind == "index" || o.kind == "sequence") belongs = tables.contains(o.table.toLower());
        const bool runs = o.kind == "trigger" || o.kind == "other";
        if (runs || (onlyOwn && (!belongs || !o.own))) found << o.kind + " " + o.name;
    }
    for (const QString &t : required)
        if (!plainTables.contains(t.toLower())) found << "missing table " + t;
    return found;
}
}

QStringList unreadableObjects(Connection &con, const QStringList &extraTables) { return marks(con, extraTables, false); }

QStringList foreignObjects(Connection &con) { return marks(con, {}, true); }
