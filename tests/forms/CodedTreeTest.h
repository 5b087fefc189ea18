#pragma once
#include "DmTest.h"

#include <QTreeWidget>

// A database test with a tree view to show a coded tree in.
class CodedTreeTest : public DmTest {
protected:
    void exec(const QString &sql) { ASSERT_TRUE(dm->execsql(sql)) << sql.toStdString(); }
    // The first value of the first row of a select.
    QVariant value(const QString &sql) { return dm->GetLargeData(sql, 1).rows.value(0).values.value(0); }
    // The ids of a table's rows in order.
    QList<qlonglong> ids(const QString &table) {
        QList<qlonglong> found;
        for (const PacketRow &row : dm->GetLargeData("select fid from " + table + " order by fid", 0).rows)
            found << row.values[0].toLongLong();
        return found;
    }
    static QTreeWidgetItem *childnamed(QTreeWidgetItem *parent, const QString &caption) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == caption) return parent->child(i);
        return nullptr;
    }

    QTreeWidget tree;
};
