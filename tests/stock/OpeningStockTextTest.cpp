/*
 * Tests the reading of pasted tab-separated stock text. readtabbedtext splits the text into rows
 * of cells. readopeningstock turns those rows into opening-stock lines: it stops quietly at the
 * first row without a unit, and it stops at a row whose number, range or text length is bad, with
 * a message that names the row.
 */
#include "OpeningStockText.h"

#include <gtest/gtest.h>

namespace {

TEST(TabbedText, CellsAsASpreadsheetCopiesThem) {
    // Both CR LF and LF end a row, and a trailing tab leaves an empty last cell, so the second row
    // has two cells, "c" and "".
    EXPECT_EQ(readtabbedtext("a\tb\r\nc\t\n"), (QVector<QStringList>{{"a", "b"}, {"c", ""}}));
    // A quoted cell may hold tabs and line breaks, and a doubled quote inside it reads as one
    // quote.
    EXPECT_EQ(readtabbedtext("\"x\ty\"\t\"say \"\"hi\"\"\"\n\"two\nlines\"\tz"),
              (QVector<QStringList>{{"x\ty", "say \"hi\""}, {"two\nlines", "z"}}));
    // A quote that does not open the cell stays as text, so 5" keeps its inch mark.
    EXPECT_EQ(readtabbedtext("5\"\t1"), (QVector<QStringList>{{"5\"", "1"}}));
    EXPECT_TRUE(readtabbedtext("").isEmpty());
}

TEST(OpeningStockReading, ReadsUntilTheFirstRowWithoutUnit) {
    const QString pasted = QStringLiteral(
        "螺纹钢\tΦ12\t吨\t4\t10\t甲库\r\n"
        "角钢\tL50\t吨\t3\t\t\r\n"
        "铁钉\t50mm\t公斤\t1000.5\t2001\t\r\n"
        "钢管\tΦ48\t\t1\t1\t\r\n"
        "模板\tP3015\t块\t1\t1\t\r\n");
    // The fourth row has no unit, so reading ends there and the fifth row is never read, yet
    // complete stays true.
    const OpeningStockReading r = readopeningstock(pasted, false);
    EXPECT_EQ(r.message, QStringLiteral("倒入完成"));
    EXPECT_TRUE(r.complete);
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows[0].mname, QStringLiteral("螺纹钢"));
    EXPECT_EQ(r.rows[0].mtype, QStringLiteral("Φ12"));
    EXPECT_EQ(r.rows[0].qty, Decimal(4));
    EXPECT_EQ(r.rows[0].dprice, Decimal(10));
    EXPECT_EQ(r.rows[0].remark, QStringLiteral("甲库"));
    EXPECT_EQ(r.rows[1].dprice, Decimal());  // an empty amount is 0
    EXPECT_EQ(r.rows[2].qty, *Decimal::parse("1000.5"));

    // With the second argument true, the unreadable quantity abc becomes 0 instead of stopping the
    // reading. A row short of cells still gives a line, with empty defaults.
    const OpeningStockReading list = readopeningstock(QStringLiteral("螺纹钢\tΦ12\t吨\tabc\n角钢\t\t吨\n"), true);
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.rows[0].qty, Decimal());
    EXPECT_EQ(list.rows[0].remark, "");
    EXPECT_EQ(list.message, QStringLiteral("倒入完成"));
}

TEST(OpeningStockReading, BadRowsStopTheReadingWithTheirRowNamed) {
    const QString first = QStringLiteral("螺纹钢\tΦ12\t吨\t4\t10\t\n");
    const struct {
        QString row;
        QString message;
    } cases[] = {
        {QStringLiteral("角钢\tL50\t吨\t1,000\t10"), QStringLiteral("第2行：**数量**倒入非数据值，倒入无效！")},
        {QStringLiteral("角钢\tL50\t吨\t-5\t10"), QStringLiteral("第2行：**数量**倒入非数据值，倒入无效！")},
        {QStringLiteral("角钢\tL50\t吨\t.\t10"), QStringLiteral("第2行：**数量**倒入非数据值，倒入无效！")},
        {QStringLiteral("角钢\tL50\t吨\t0\t10"), QStringLiteral("第2行：数量为0，不能倒入")},
        {QStringLiteral("角钢\tL50\t吨\t2\t十元"), QStringLiteral("第2行：**金额**值倒入非数据值，倒入无效！")},
        {QStringLiteral("角钢\tL50\t吨\t922337203685477.9\t10"),
         QStringLiteral("第2行：数量超出范围（最多11位整数、4位小数），倒入无效！")},
        {QStringLiteral("角钢\tL50\t吨\t2\t100000000000"),
         QStringLiteral("第2行：金额超出范围（最多11位整数、4位小数），倒入无效！")},
        {QStringLiteral("角钢\tL50\t吨\t0.0001\t99999999999"),
         QStringLiteral("第2行：单价超出范围（最多11位整数、4位小数），倒入无效！")},
        {QStringLiteral("角钢\t") + QString(51, 'x') + QStringLiteral("\t吨\t2\t1"),
         QStringLiteral("第2行：规格型号超过50个字")},
    };
    for (const auto &c : cases) {
        // Each bad row sits second, between a good first row and a good third. Only the first row
        // comes back, so a bad row stops the reading rather than being skipped.
        const OpeningStockReading r = readopeningstock(first + c.row + "\n模板\tP\t块\t1\t1\n", false);
        EXPECT_EQ(r.message, c.message) << c.row.toStdString();
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.rows.size(), 1);
    }
    // A missing quantity ends the reading like a missing name.
    EXPECT_EQ(readopeningstock(first + QStringLiteral("角钢\tL50\t吨\t\t10\n"), false).message, QStringLiteral("倒入完成"));
}

}  // namespace
