/*
 * Tests the spreadsheet writer by saving workbooks into a temporary folder and reading them back
 * with SheetReadBack. The range-text tests call parseRangeText and columnLetters directly. The
 * Workbook tests build sheets with merges, formats and typed values, save them, and then compare
 * what the reader finds cell by cell. One test streams rows out with writeRowsBefore and checks
 * that rows already written refuse any later change. Each fixture owns a QTemporaryDir, so every
 * test gets its own folder, which is removed when the fixture is destroyed.
 */
#include "SheetReadBack.h"
#include "Workbook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class WorkbookTest : public ::testing::Test {
protected:
    // Joins a file name onto this test's temporary folder.
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// A rectangle is {top row, left column, bottom row, right column}, and corners given in either
// order come out the same, so "J3:A2" gives {2, 1, 3, 10}. Columns count in base 26 with no zero
// digit: AA is 26 + 1 = 27, ZZ is 26·26 + 26 = 702 and AAA is 703.
TEST(SheetRangeText, ReadsLettersInAnyCaseAndCornersInAnyOrder) {
    struct Case {
        const char *text;
        CellRect rect;
    } cases[] = {
        {"A1:J1", {1, 1, 1, 10}},  {"a1:j1", {1, 1, 1, 10}},     {"A2:j2", {2, 1, 2, 10}},
        {"E2", {2, 5, 2, 5}},      {"A3:J2", {2, 1, 3, 10}},     {"J3:A2", {2, 1, 3, 10}},
        {"AA10:ZZ12", {10, 27, 12, 702}}, {"aaa1:AAB1", {1, 703, 1, 704}},
    };
    // Each failure is reported together with the text that produced it.
    for (const Case &c : cases) EXPECT_EQ(parseRangeText(c.text), c.rect) << c.text;
    // Refused inputs include an empty text, row 0, a missing corner, a dash in place of the colon,
    // three corners, and "XFE1", the column one past XFD (16384).
    for (const char *bad : {"", "A", "1:2", "A0:B1", "A1:", "A1-B2", "XFE1", "A1:B2:C3"})
        EXPECT_THROW(parseRangeText(bad), SheetError) << bad;
}

TEST(SheetRangeText, ColumnLetters) {
    EXPECT_EQ(columnLetters(1), "A");
    EXPECT_EQ(columnLetters(26), "Z");
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(702), "ZZ");
    EXPECT_EQ(columnLetters(703), "AAA");
    EXPECT_EQ(columnLetters(16384), "XFD");
    // Column 0 yields an empty text instead of throwing.
    EXPECT_EQ(columnLetters(0), "");
}

TEST_F(WorkbookTest, HeadFormatsMergesAndValuesReadBack) {
    Workbook book;
    // Asking a new book for its second sheet creates the first one as well: the reader below finds
    // two sheets, the first named "Sheet1" and in portrait.
    Worksheet &ws = book.Worksheets(2);
    ws.setName(QStringLiteral("入库明细"));
    ws.setLandscape();
    ws.setColumnAlignment(2, HAlign::Center);
    ws.setCell(1, 1, CellValue::text(QStringLiteral("材料入库明细表")));
    // The range is given in lower case, but the reader reports the merge as "A1:D1".
    SheetRange title = ws.Range("a1:d1");
    title.Merge();
    title.setRowHeight(30);
    title.setFontSize(16);
    title.setBold(true);
    title.setHorizontalAlignment(HAlign::Center);
    ws.setCell(2, 1, CellValue::text(QStringLiteral("序号")));
    ws.Range("A2:A4").Merge();
    ws.setCell(2, 2, CellValue::text(QStringLiteral("价格")));
    ws.Range("B2:C2").Merge();
    ws.setCell(3, 2, CellValue::text(QStringLiteral("单价")));
    ws.setCell(3, 3, CellValue::text(QStringLiteral("复价")));
    ws.Range("B3:B4").Merge();
    ws.Range("C3:C4").Merge();
    ws.Range("D2:D2").Merge();  // one cell: dropped
    ws.Range("A2:D4").setBorders();
    ws.Range("A2:D4").setFontSize(10);
    ws.Columns(1).setColumnWidth(13.88);
    ws.setCell(5, 1, CellValue::number(12.5));
    ws.setCell(5, 2, CellValue::date(QDateTime(QDate(2024, 1, 5), QTime(0, 0))));
    ws.setCell(5, 3, CellValue::date(QDateTime(QDate(2024, 1, 5), QTime(8, 30))));
    // A null date-time leaves the cell out of the file entirely; D5 is later expected to be
    // absent.
    ws.setCell(5, 4, CellValue::date(QDateTime()));
    // B2:B3 overlaps the merges B2:C2 and B3:B4 that already exist, and this Merge throws.
    EXPECT_THROW(ws.Range("B2:B3").Merge(), SheetError);
    book.save(path("head.xlsx"));

    const SheetReadBack back(path("head.xlsx"));
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back.sheet(0).name(), "Sheet1");
    const ReadSheet s = back.sheet(1);
    EXPECT_EQ(s.name(), QStringLiteral("入库明细"));
    EXPECT_TRUE(s.landscape());
    EXPECT_FALSE(back.sheet(0).landscape());
    EXPECT_EQ(s.merges(), QStringList({"A1:D1", "A2:A4", "B2:C2", "B3:B4", "C3:C4"}));
    EXPECT_EQ(s.text("A1"), QStringLiteral("材料入库明细表"));
    EXPECT_TRUE(s.bold("A1"));
    EXPECT_EQ(s.size("A1"), 16);
    EXPECT_EQ(s.align("A1"), "center");
    EXPECT_EQ(s.height(1), 30);
    EXPECT_EQ(s.text("A2"), QStringLiteral("序号"));
    EXPECT_EQ(s.text("B2"), QStringLiteral("价格"));
    EXPECT_EQ(s.text("C3"), QStringLiteral("复价"));
    // The reader keeps the format of a merge's top-left cell only.
    for (const char *cell : {"A2", "B2", "B3", "C3", "D2", "D4"}) {
        // D2 and D4 are checked like the other cells: D2 is the one-cell range whose merge was
        // dropped, and D4 lies in no merge at all.
        EXPECT_EQ(s.border(cell), "thin") << cell;
        EXPECT_EQ(s.size(cell), 10) << cell;
    }
    // The column's alignment is folded into the cells written there.
    EXPECT_EQ(s.align("B3"), "center");
    EXPECT_EQ(s.align("B5"), "center");
    EXPECT_EQ(s.align("A5"), "general");
    EXPECT_EQ(s.border("A5"), "none");
    // The width stored in the file is storedWidth of the width that was set, not 13.88 itself, so
    // the two are compared to within 1e-9.
    EXPECT_NEAR(s.width("A"), storedWidth(13.88), 1e-9);
    EXPECT_EQ(s.type("A5"), "n");
    EXPECT_EQ(s.number("A5"), 12.5);
    EXPECT_EQ(s.type("B5"), "d");
    // A date with a midnight time is still read back with its time, "00:00:00".
    EXPECT_EQ(s.text("B5"), "2024-01-05 00:00:00");
    EXPECT_EQ(s.text("C5"), "2024-01-05 08:30:00");
    EXPECT_FALSE(s.has("D5"));
}

// Row 1 is formatted up front, and a border is set on rows 2 to 3001 before any of those rows
// exist. After that, one row is written out per loop pass.
TEST_F(WorkbookTest, StreamedRowsKeepTheirFormatsAndRefuseLateChanges) {
    Workbook book;
    Worksheet &ws = book.Worksheets(1);
    ws.setCell(1, 1, CellValue::text("head"));
    ws.Range("A1:B1").Merge();
    const int rows = 3000;
    ws.Range(CellRect{2, 1, rows + 1, 3}).setBorders();
    for (int k = 0; k < rows; ++k) {
        ws.setCell(2 + k, 1, CellValue::number(k + 1));
        ws.setCell(2 + k, 2, CellValue::text(QStringLiteral("行%1").arg(k + 1)));
        // Dates and date-times come back from the spool as they went in.
        if (k < 2) ws.setCell(2 + k, 4, CellValue::date(QDateTime(QDate(2024, 1, 5), QTime(k ? 8 : 0, k ? 30 : 0))));
        // Called after row 2 + k is filled, this writes only the rows above it, so the current row
        // stays open. After the last pass, rows up to 3000 are written and row 3001 is still open,
        // which is why the "last" text can go into C3001 while row 5 is refused.
        ws.writeRowsBefore(2 + k);
    }
    EXPECT_THROW(ws.setCell(5, 1, CellValue::number(1)), SheetError);
    EXPECT_THROW(ws.Range("A2:B3").setFontSize(10), SheetError);
    EXPECT_THROW(ws.Range("A4:B4").Merge(), SheetError);
    EXPECT_THROW(ws.setColumnAlignment(1, HAlign::Center), SheetError);
    ws.setCell(rows + 1, 3, CellValue::text("last"));
    book.save(path("stream.xlsx"));

    const ReadSheet s = SheetReadBack(path("stream.xlsx")).sheet(0);
    EXPECT_EQ(s.merges(), QStringList({"A1:B1"}));
    EXPECT_EQ(s.maxRow(), rows + 1);
    EXPECT_EQ(s.number("A2"), 1);
    // Row 1001 is loop pass k = 999, whose text carries k + 1 = 1000.
    EXPECT_EQ(s.text("B1001"), QStringLiteral("行1000"));
    EXPECT_EQ(s.number(QStringLiteral("A%1").arg(rows + 1)), rows);
    EXPECT_EQ(s.text(QStringLiteral("C%1").arg(rows + 1)), "last");
    // The border set before streaming reaches the first and the last streamed rows.
    EXPECT_EQ(s.border("C2"), "thin");
    EXPECT_EQ(s.border(QStringLiteral("C%1").arg(rows)), "thin");
    EXPECT_EQ(s.type("D2"), "d");
    EXPECT_EQ(s.text("D2"), "2024-01-05 00:00:00");
    EXPECT_EQ(s.text("D3"), "2024-01-05 08:30:00");
}

TEST_F(WorkbookTest, RefusesBadNamesAndUnwritableFiles) {
    Workbook book;
    Worksheet &ws = book.Worksheets(1);
    // The refused names are a null name, names holding "/" or brackets, and a name of 32
    // characters.
    for (const QString &bad : {QString(), QString("a/b"), QString("[x]"), QString(32, 'x')})
        EXPECT_THROW(ws.setName(bad), SheetError) << bad.toStdString();
    // "sheet1" differs from the first sheet's default name only in case, and saving then throws.
    book.Worksheets(2).setName("sheet1");
    EXPECT_THROW(book.save(path("dup.xlsx")), SheetError);
    book.Worksheets(2).setName(QStringLiteral("第二页"));
    EXPECT_THROW(book.save(path("missing/folder/x.xlsx")), SheetError);
    // Sheet numbers start at 1, and 0 throws.
    EXPECT_THROW(book.Worksheets(0), SheetError);
    // Control characters XML cannot hold are dropped; long texts are kept whole up to the format's limit.
    ws.setCell(1, 1, CellValue::text(QString("a") + QChar(1) + "b\tc"));
    book.save(path("ok.xlsx"));
    // QChar(1) is removed, while the tab between b and c stays.
    EXPECT_EQ(SheetReadBack(path("ok.xlsx")).sheet(0).text("A1"), "ab\tc");
}

}  // namespace
