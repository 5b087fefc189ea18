/*
 * Fills described tables with deterministic rows and compares a table between two databases.
 * sampleValue derives one value per column kind from the row number n. insert builds a
 * parameterized INSERT that leaves out identity columns and, when asked, nullable or named ones.
 * expectSameRows reads both tables in key order and checks field names, types and each value.
 */
#include "SampleRows.h"

#include "DbTest.h"
#include "Decimal.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {
// Example with n=4: Integer 104, SmallInt 11, Flag 0, Decimal "0.0001", DateTime 2026-03-08
// 05:06:07; Text holds a CJK character, both quote kinds, _ and %, and is cut to c.size.
QVariant sampleValue(const ColumnDef &c, int n) {
    switch (c.kind) {
    case ColumnKind::Integer: return 100 + n;
    case ColumnKind::SmallInt: return 7 + n;
    case ColumnKind::Flag: return n % 2;
    case ColumnKind::Decimal: {
        static const char *const values[] = {"-12345678901.2345", "0.0001", "7.5"};
        return QVariant::fromValue(*Decimal::parse(values[n % 3]));
    }
    case ColumnKind::DateTime: return QDateTime(QDate(2026, 3, 4).addDays(n), QTime(5, 6, 7));
    case ColumnKind::Text: return QString("名'%1\"x_%").arg(n).left(c.size);
    }
    return {};
}

void insert(Connection &con, const TableDef &table, int n, bool sparse, bool requiredOnly, const QString &without = {}) {
    QStringList names;
    QVariantList values;
    for (const ColumnDef &c : table.columns) {
        // The column named without is dropped even if it is not null, which lets insertRequired
        // leave one required column out.
        if (c.identity || c.name == without || ((sparse || requiredOnly) && !c.notNull)) continue;
        names << c.name;
        values << sampleValue(c, n);
    }
    // With no column left, e.g. a table holding only an identity column, the server fills in every
    // value.
    if (names.isEmpty()) {
        runsql(con, "INSERT INTO " + table.name + " DEFAULT VALUES");
        return;
    }
    // One ? per name, bound in column order.
    runsql(con, "INSERT INTO " + table.name + " (" + names.join(", ") + ") VALUES ("
                 + QStringList(names.size(), "?").join(", ") + ")",
             values);
}
}

void insertSample(Connection &con, const TableDef &table, int n, bool sparse) { insert(con, table, n, sparse, false); }

void insertRequired(Connection &con, const TableDef &table, const QString &without) {
    insert(con, table, 0, false, true, without);
}

// Both sides use the same ORDER BY so rows line up; the ASSERTs stop before indexing if field or
// row counts differ, and names are compared without case.
void expectSameRows(Connection &a, Connection &b, const TableDef &table) {
    const QString sql = "SELECT * FROM " + table.name + " ORDER BY " + table.keyColumn;
    const DataPacket pa = a.select(sql), pb = b.select(sql);
    ASSERT_EQ(pa.fields.size(), pb.fields.size()) << table.name.toStdString();
    for (int i = 0; i < pa.fields.size(); ++i) {
        EXPECT_EQ(pa.fields[i].name.toLower(), pb.fields[i].name.toLower()) << table.name.toStdString();
        EXPECT_EQ(pa.fields[i].type, pb.fields[i].type) << table.name.toStdString() << "." << pa.fields[i].name.toStdString();
    }
    ASSERT_EQ(pa.rowCount(), pb.rowCount()) << table.name.toStdString();
    for (int r = 0; r < pa.rowCount(); ++r)
        for (int i = 0; i < pa.fields.size(); ++i)
            EXPECT_TRUE(sameValue(pa.rows[r].values[i], pb.rows[r].values[i]))
                << table.name.toStdString() << " row " << r << " " << pa.fields[i].name.toStdString() << ": "
                << pa.rows[r].values[i].toString().toStdString() << " / " << pb.rows[r].values[i].toString().toStdString();
}
