// Coded trees: the rows of a tree table under one parent, and the writes of
// one node that the tree windows save together in one transaction.
#include "DM.h"

#include "DataProcess.h"
#include "DbError.h"
#include "Dialect.h"
#include "frmconst.h"

namespace {
const int kPage = 20;

// Table and column names are put into the statements: only plain names are written.
void requirenames(const QString &table, const TrmtDM::RowValues &columns = {}) {
    if (!Dialect::isSafeIdentifier(table)) throw DbError("not a table name: " + table);
    for (const auto &column : columns)
        if (!Dialect::isSafeIdentifier(column.first)) throw DbError("not a column name: " + column.first);
}
}

DataPacket TrmtDM::getcodedchildren(const QString &table, qlonglong pfid, bool visibleonly) {
    requirenames(table);
    return gettabledata(table, "fid", "pfid=" + VarToSqlText(pfid) + (visibleonly ? " and visibled=1" : ""), kPage);
}

bool TrmtDM::insertcodednode(const QString &table, const RowValues &columns) {
    requirenames(table, columns);
    QStringList names, values;
    for (const auto &[name, value] : columns) {
        names << name;
        values << VarToSqlText(value);
    }
    return execsql("insert into  " + table + " (" + names.join(',') + ") values (" + values.join(',') + ")");
}

bool TrmtDM::updatecodednode(const QString &table, qlonglong fid, const RowValues &columns) {
    requirenames(table, columns);
    QStringList sets;
    for (const auto &[name, value] : columns) sets << name + "=" + VarToSqlText(value);
    return execsql("update " + table + " set " + sets.join(',') + " where fid=" + VarToSqlText(fid));
}

// Descendants are found by their parent links: the codes alone do not tell a
// child from a sibling whose id begins with the same digits. The union stops
// at a row met before, so a damaged table with a loop of parents ends too.
bool TrmtDM::deletecodedsubtree(const QString &table, qlonglong fid) {
    requirenames(table);
    return execsql("with recursive sub(fid) as (select fid from " + table + " where fid=" + VarToSqlText(fid)
                   + " union select t.fid from " + table + " t inner join sub on t.pfid=sub.fid) delete from "
                   + table + " where fid in (select fid from sub)");
}
