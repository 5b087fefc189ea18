#include "AccountSetMarks.h"

#include "Connection.h"
#include "SchemaDdl.h"

#include <QRandomGenerator>

namespace {
const QString kPrefix = "restore_";
// The mark's one row holds this: a table of that name that someone else made does not.
const QString kToken = "vellumark: a restore not yet complete";
}

QString leftoverName(Connection &con) {
    QString session = con.dialect().sessionTag(con);
    if (!session.isEmpty()) session += "_";
    for (;;) {
        const QString name = kPrefix + session + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (!con.databaseExists(name)) return name;
    }
}

const TableDef &leftoverMarkTable() {
    static const TableDef table{"vellumark_restoring",
                                {{"token", ColumnKind::Text, 100, true}, {"session", ColumnKind::Text, 50}},
                                {},
                                "token"};
    return table;
}

bool hasLeftoverName(const QString &name) { return name.startsWith(kPrefix, Qt::CaseInsensitive); }

void markAsLeftover(Connection &con) {
    con.beginTransaction();
    try {
        createTables(con, {leftoverMarkTable()});
        insertRows(con, leftoverMarkTable(), {{kToken, con.dialect().sessionTag(con)}});
        con.commit();
    } catch (...) {
        con.rollback();
        throw;
    }
}

// A failure throws.
void unmarkLeftover(Connection &con) { (void)con.exec("DROP TABLE " + leftoverMarkTable().name); }

std::optional<QString> leftoverSession(Connection &con) {
    const TableDef &mark = leftoverMarkTable();
    if (!con.tableExists(mark.name, false)) return std::nullopt;
    const DataPacket rows = con.select("SELECT " + columnList(mark) + " FROM " + mark.name, {}, 2);
    if (rows.rowCount() != 1 || rows.rows[0].values[0].toString() != kToken) return std::nullopt;
    return rows.rows[0].values[1].toString();
}
