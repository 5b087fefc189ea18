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
    QStringList names, marks;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        names << name;
        marks << "?";
        values << value;
    }
    return execbound("insert into " + table + " (" + names.join(',') + ") values (" + marks.join(',') + ")", values);
}

bool TrmtDM::updatecodednode(const QString &table, qlonglong fid, const RowValues &columns) {
    requirenames(table, columns);
    QStringList sets;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        sets << name + "=?";
        values << value;
    }
    return execbound("update " + table + " set " + sets.join(',') + " where fid=?", values << fid);
}

// Descendants are found by their parent links: the codes alone do not tell a
// child from a sibling whose id begins with the same digits. The union stops
// at a row met before, so a damaged table with a loop of parents ends too.
bool TrmtDM::deletecodedsubtree(const QString &table, qlonglong fid) {
    requirenames(table);
    return execbound("with recursive sub(fid) as (select fid from " + table + " where fid=?"
                     " union select t.fid from " + table + " t inner join sub on t.pfid=sub.fid) delete from "
                     + table + " where fid in (select fid from sub)",
                     {fid});
}
