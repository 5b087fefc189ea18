// Coded trees: the rows of a tree table under one parent, and the save of a
// tree's changes in one transaction under the rules that guard them.
#include "DM.h"

#include "CodedTreeWrite.h"
#include "DataProcess.h"
#include "DbError.h"
#include "Dialect.h"
#include "OldValues.h"
#include "SaveRules.h"
#include "frmconst.h"

namespace {
const int kPage = 20;

// Table and column names are put into the statements: only plain names are written.
void requirenames(const QString &table, const CodedTreeWrite::Columns &columns = {}) {
    if (!Dialect::isSafeIdentifier(table)) throw DbError("not a table name: " + table);
    for (const auto &column : columns)
        if (!Dialect::isSafeIdentifier(column.first)) throw DbError("not a column name: " + column.first);
}

QVariant valueof(const CodedTreeWrite::Columns &columns, const QString &name) {
    for (const auto &[column, value] : columns)
        if (column.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

qlonglong integerof(const QVariant &value) { return toFieldType(value, FieldType::Integer).toLongLong(); }

// A category whose valuation mode or kind (the column) the write changes.
bool changescategory(const QString &table, const CodedTreeWrite &w, const char *column) {
    if (table.compare("breedlist", Qt::CaseInsensitive) != 0 || w.kind != CodedTreeWrite::Kind::Update) return false;
    const QVariant written = valueof(w.columns, column);
    return written.isValid() && integerof(written) != integerof(valueof(w.read, column));
}

// A stored row that the write leaves without children.
bool leavesleaf(const CodedTreeWrite &w) {
    return w.kind == CodedTreeWrite::Kind::Update && !toFieldType(valueof(w.columns, "bparent"), FieldType::Flag).toBool();
}
}

const QString TrmtDM::kValuationInStock = QStringLiteral("该分类的材料还有库存，不能改变计价方式！");

DataPacket TrmtDM::getcodedchildren(const QString &table, qlonglong pfid, bool visibleonly) {
    requirenames(table);
    return gettabledata(table, "fid", "pfid=" + VarToSqlText(pfid) + (visibleonly ? " and visibled=1" : ""), kPage);
}

// Descendants are found by their parent links: the codes alone do not tell a
// child from a sibling whose id begins with the same digits. The union stops
// at a row met before, so a damaged table with a loop of parents ends too.
TrmtDM::DeltaWrite TrmtDM::writecodednode(const QString &table, const CodedTreeWrite &w) {
    QStringList names, where;
    QVariantList values, params;
    for (const auto &[name, value] : w.read) holds(ADOCon.dialect(), name, value, where, params);
    QString sql;
    switch (w.kind) {
    case CodedTreeWrite::Kind::Insert:
        for (const auto &[name, value] : w.columns) {
            names << name;
            values << value;
        }
        sql = "insert into " + table + " (" + names.join(',') + ") values (" + QStringList(names.size(), "?").join(',')
            + ")";
        break;
    case CodedTreeWrite::Kind::Update:
        for (const auto &[name, value] : w.columns) {
            names << name + "=?";
            values << value;
        }
        sql = "update " + table + " set " + names.join(',') + " where " + (QStringList{"fid=?"} + where).join(" and ");
        values << w.fid << params;
        break;
    case CodedTreeWrite::Kind::Delete: {
        // The node and every row below it (a damaged table whose parent links
        // loop ends the walk where it meets a row again). Their links to one
        // another go first, so that no row is left naming a parent that is
        // gone, not even within the statement; no row outside names one.
        values << w.fid << params;
        const DataPacket sub = ADOCon.select(
            "with recursive sub(fid) as (select fid from " + table + " where "
                + (QStringList{"fid=?"} + where).join(" and ") + " union select t.fid from " + table
                + " t inner join sub on t.pfid=sub.fid) select fid from sub",
            values);
        if (sub.rowCount() == 0) return DeltaWrite::Changed;
        QStringList ids;
        for (const PacketRow &r : sub.rows) ids << QString::number(integerof(r.values[0]));
        const QString rows = " where fid in (" + ids.join(',') + ')';
        if (execboundrows("update " + table + " set pfid=0" + rows, {}) < 0
            || execboundrows("delete from " + table + rows, {}) < 0)
            return DeltaWrite::Failed;
        return DeltaWrite::Done;
    }
    }
    const int rows = execboundrows(sql, values);
    if (rows < 0) return DeltaWrite::Failed;
    return rows == 0 ? DeltaWrite::Changed : DeltaWrite::Done;
}

TrmtDM::TreeSave TrmtDM::savecodedtree(const QString &table, const QVector<CodedTreeWrite> &writes, QString &reason,
                                       qlonglong &refused) {
    requirenames(table);
    for (const CodedTreeWrite &w : writes) {
        requirenames(table, w.columns);
        requirenames(table, w.read);
    }
    reason.clear();
    refused = 0;
    changedelsewhere_ = false;
    OpenindicatinnDB(accdbname);
    const auto refuse = [&](qlonglong fid, const QString &why) {
        refused = fid;
        reason = why;
        return false;
    };
    // The rules of the save: a deleted node and every node below it are
    // referred to by nothing (a category's materials hold their rows), a
    // category's valuation mode changes only while its materials hold no
    // stock (a posting holds its materials' rows). Each node's rules follow a
    // check that only names the node, so a refusal tells whose rules refused.
    SaveRules rules;
    qlonglong checked = 0;
    for (const CodedTreeWrite &w : writes) {
        const bool deleted = w.kind == CodedTreeWrite::Kind::Delete;
        const bool valuation = changescategory(table, w, "pricemodal"), kind = changescategory(table, w, "breedtype");
        if (!deleted && !valuation && !kind) continue;
        rules.add(SaveRules::When::BeforeWrites, [&checked, fid = w.fid] {
            checked = fid;
            return QString();
        });
        if (deleted) {
            rules.deleting(*this, table, w.fid);
            continue;
        }
        rules.changingcategory(*this, w.fid, valuation, kind);
    }
    const bool saved = runInTransaction([&] {
        if (const QString why = rules.lockandcheck(*this); !why.isEmpty()) return refuse(checked, why);
        for (const CodedTreeWrite &w : writes) {
            const DeltaWrite written = writecodednode(table, w);
            if (written == DeltaWrite::Failed) return false;
            if (written == DeltaWrite::Changed) {
                changedelsewhere_ = true;
                return refuse(w.fid, kChangedElsewhere);
            }
        }
        // A node saved as a leaf whose children another workstation added meanwhile.
        for (const CodedTreeWrite &w : writes)
            if (leavesleaf(w) && countrows("select count(*) from " + table + " where pfid=?", {w.fid}) > 0) {
                changedelsewhere_ = true;
                return refuse(w.fid, kChangedElsewhere);
            }
        return true;
    });
    if (saved) return TreeSave::Done;
    if (changedelsewhere_) return TreeSave::Changed;
    if (!reason.isEmpty()) return TreeSave::Refused;
    refused = 0;
    reason = lastError_;
    return TreeSave::Failed;
}
