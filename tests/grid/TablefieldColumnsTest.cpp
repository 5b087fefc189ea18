/*
 * Checks that applyTablefield takes each grid column's caption, width, maximum length, alignment
 * and visibility from the description row whose fieldname matches the column's field. Matching
 * ignores letter case and surrounding spaces. A column with no matching row keeps what it had.
 * tablefieldLength reads the flength of a named field.
 */
#include "TablefieldColumns.h"

#include <gtest/gtest.h>

namespace {
// Builds a description packet from rows given as fieldname, fdesc, ftype, flength, fisVisible,
// numbering fid from 1 in order.
DataPacket describe(const QList<QVariantList> &rows) {
    DataPacket p;
    p.fields = {{"fid", FieldType::Integer}, {"fieldname", FieldType::Text}, {"fdesc", FieldType::Text},
                {"ftype", FieldType::Text}, {"flength", FieldType::Integer}, {"fisVisible", FieldType::Flag}};
    int id = 0;
    for (const QVariantList &r : rows) p.rows.push_back({{qlonglong(++id), r[0], r[1], r[2], r[3], r[4]}, {}, {}});
    return p;
}

// The title starts equal to the field, so an unchanged title shows that no row matched.
GridColumn column(const QString &field) {
    GridColumn c;
    c.field = field;
    c.title = field;
    return c;
}
}

TEST(TablefieldColumns, CaptionsWidthsAlignmentAndVisibilityFollowTheRows) {
    QVector<GridColumn> columns{column("fID"), column("dptname"), column("visibled"), column("remark"),
                                column("other")};
    // " FID " matches column "fID", and "int" and "bit" rows end at width 2 whatever flength says.
    // The row with an empty fieldname matches no column.
    const DataPacket rows = describe({
        {" FID ", "序号", "int", 10, false},
        {"dptname", "单位名称", "char", 50, true},
        {"visibled", "是否显示", "bit", 10, true},
        {"remark", "备注", "Int", 50, true},  // not exactly "int": a text type
        {"", "空", "char", 9, true},
    });
    applyTablefield(columns, rows);

    EXPECT_EQ(columns[0].title, "序号");
    EXPECT_FALSE(columns[0].visible);
    EXPECT_EQ(columns[0].width, 2);
    EXPECT_EQ(columns[1].title, "单位名称");
    EXPECT_EQ(columns[1].width, 50);
    EXPECT_EQ(columns[1].maxLength, 50);
    EXPECT_TRUE(columns[1].alignment & Qt::AlignLeft);
    EXPECT_EQ(columns[2].width, 2);
    EXPECT_TRUE(columns[2].alignment & Qt::AlignRight);
    EXPECT_EQ(columns[3].width, 50);
    EXPECT_TRUE(columns[3].alignment & Qt::AlignLeft);
    EXPECT_EQ(columns[4].title, "other");  // no row: as it was
    EXPECT_TRUE(columns[4].visible);
    // The lookup ignores case, so "DPTNAME" finds "dptname"; an unknown field gives 0.
    EXPECT_EQ(tablefieldLength(rows, "DPTNAME"), 50);
    EXPECT_EQ(tablefieldLength(rows, "nothing"), 0);
}
