/*
 * Tests the spreadsheet export layer: column letters and range texts, the turning of dataset
 * fields and grid cells into typed cell values, the copying of datasets and grids into worksheets
 * below a head, and the whole export run that saves under a unique time-stamped name and hands the
 * file to an opener. Copy tests save each Workbook into a temporary folder and read it back with
 * SheetReadBack, so every check sees cell types, number formats and borders as stored in the file.
 * Run tests fix the clock and replace the opener in SetUp and clear both in TearDown, so file
 * names and opened paths are predictable.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "ExcelExport.h"
#include "ExcelHeads.h"
#include "ExcelWorkbook.h"
#include "MessageRecorder.h"
#include "PlantedFiles.h"
#include "SheetReadBack.h"
#include "StatGrid.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Column numbers are 1-based with no zero digit: 26 is Z, 27 starts the two-letter names at AA, 52
// = 2×26 is AZ, 702 = 26×26+26 is ZZ and 703 starts three letters at AAA; the cases sit on each
// side of these carries.
TEST(ExcelColName, LettersOfColumnNumbers) {
    const std::pair<int, const char *> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {51, "AY"},  {52, "AZ"},
                                                  {53, "BA"}, {78, "BZ"},  {702, "ZZ"}, {703, "AAA"}, {728, "AAZ"}};
    for (const auto &[n, letters] : cases) {
        QString text;
        ExcelColName(n, text);
        EXPECT_EQ(text, letters) << n;
    }
    // A column number of 0 writes nothing, so the text passed in keeps its old value instead of
    // being cleared.
    QString kept = "X";
    ExcelColName(0, kept);
    EXPECT_EQ(kept, "X");
}

// The arguments are first row, first column, row count and column count: (2, 1, 3, 12) covers rows
// 2 to 2+3−1 = 4 and columns A to L.
TEST(ExcelRangeText, BlocksAndEmptyBlocks) {
    EXPECT_EQ(ExcelRangeText(1, 1, 1, 10), "A1:J1");
    EXPECT_EQ(ExcelRangeText(2, 1, 3, 12), "A2:L4");
    EXPECT_EQ(ExcelRangeText(5, 1, 20, 13), "A5:M24");
    // Zero rows are not refused: the last row is the first minus one, so the text names the
    // inverted block A3:J2.
    EXPECT_EQ(ExcelRangeText(3, 1, 0, 10), "A3:J2");
}

// Decimal::fromUnits(125000) becomes 12.5. A null gives empty text for Text, 0 for Integer and
// Decimal, and an Empty cell for DateTime. A midnight time gives a Date cell, any other time a
// DateTime cell. Text that is not a number in a Decimal field throws SheetError.
TEST(ExcelValue, FieldValuesByType) {
    using K = CellValue::Kind;
    EXPECT_EQ(ExcelFieldValue(QString("RK01-001"), FieldType::Text), CellValue::text("RK01-001"));
    EXPECT_EQ(ExcelFieldValue(QVariant(), FieldType::Text), CellValue::text(""));
    EXPECT_EQ(ExcelFieldValue(qlonglong(1970), FieldType::Integer), CellValue::number(1970));
    EXPECT_EQ(ExcelFieldValue(QVariant::fromValue(Decimal::fromUnits(125000)), FieldType::Decimal),
              CellValue::number(12.5));
    EXPECT_EQ(ExcelFieldValue(QVariant(), FieldType::Decimal), CellValue::number(0));
    EXPECT_EQ(ExcelFieldValue(QVariant(), FieldType::Integer), CellValue::number(0));
    EXPECT_EQ(ExcelFieldValue(true, FieldType::Flag), CellValue::number(1));
    EXPECT_EQ(ExcelFieldValue(QVariant(), FieldType::DateTime).kind(), K::Empty);
    EXPECT_EQ(ExcelFieldValue(QDateTime(QDate(2024, 1, 5), QTime(0, 0)), FieldType::DateTime).kind(), K::Date);
    EXPECT_EQ(ExcelFieldValue(QDateTime(QDate(2024, 1, 5), QTime(9, 0)), FieldType::DateTime).kind(), K::DateTime);
    EXPECT_THROW(ExcelFieldValue(QString("abc"), FieldType::Decimal), SheetError);
}

// StatGrid(4, 2, 1) has four columns, two rows and one fixed row, so row 1 is the only row below
// the head. A Text column keeps "007" and "=1+1" as text, so leading zeros stay and no formula is
// made; a Quantity column falls back to text for "n/a"; an Amount becomes a number with two
// decimals, but empty stays empty text; a Date column takes both a plain date and a date with
// time.
TEST(ExcelValue, AGridCellTakesItsTypeFromItsColumn) {
    using K = StatGrid::Kind;
    StatGrid grid(4, 2, 1);
    grid.setKinds({K::Text, K::Quantity, K::Amount, K::Date});
    const struct {
        int col;
        const char *text;
        CellValue cell;
    } cases[] = {{0, "10.0", CellValue::text("10.0")},
                 {0, "007", CellValue::text("007")},
                 {0, "=1+1", CellValue::text("=1+1")},
                 {0, "", CellValue::text("")},
                 {1, "12.5", CellValue::number(12.5)},
                 {1, "3", CellValue::number(3)},
                 {1, "-0.25", CellValue::number(-0.25)},
                 {1, "n/a", CellValue::text("n/a")},
                 {2, "4100", CellValue::number(4100, 2)},
                 {2, "", CellValue::text("")},
                 {3, "2026-12-31", CellValue::date(QDateTime(QDate(2026, 12, 31), QTime(0, 0)))},
                 {3, "2026-12-31 09:30:00", CellValue::date(QDateTime(QDate(2026, 12, 31), QTime(9, 30)))}};
    for (const auto &c : cases) {
        // Every case writes over the same cell in row 1 of its column before it is read.
        grid.setCells(c.col, 1, c.text);
        EXPECT_EQ(ExcelGridValue(grid, c.col, 1), c.cell) << c.col << " " << c.text;
    }
}

// A stock-lot result of three records: ids, dates, texts, decimals, one null date and number.
void filllots(ClientDataSet &ds, int records) {
    // Record k gets mid k+2, the date of day 5+k and qty 12.5×(k+1); record 1 is left without a
    // date and record 2 without a qty, so the copies also meet nulls of both kinds.
    ds.CreateDataSet({{"mid", FieldType::Integer},
                      {"bdate", FieldType::DateTime},
                      {"bnum", FieldType::Text},
                      {"mname", FieldType::Text},
                      {"qty", FieldType::Decimal}});
    for (int k = 0; k < records; ++k) {
        ds.Append();
        ds.FieldByName("mid").setValue(qlonglong(k + 2));
        if (k != 1) ds.FieldByName("bdate").setValue(QDateTime(QDate(2024, 1, 5 + k), QTime(0, 0)));
        ds.FieldByName("bnum").setValue(QStringLiteral("RK01-00%1").arg(k + 1));
        ds.FieldByName("mname").setValue(QStringLiteral("螺纹钢"));
        if (k != 2) ds.FieldByName("qty").setValue(QVariant::fromValue(Decimal::fromUnits(125000 * (k + 1))));
        ds.Post();
    }
    // Rewinds so the caller starts on record 1; the first copy test checks DataSetToSheet leaves
    // the cursor there too.
    ds.First();
}

// Each save writes a new numbered file (book1.xlsx, book2.xlsx, …) into a temporary folder that
// goes away with the fixture.
class ExcelCopyTest : public ::testing::Test {
protected:
    QString save(Workbook &book) {
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++saved));
        book.save(path);
        return path;
    }
    QTemporaryDir dir;
    int saved = 0;
};

// Three records copied from row 3 fill rows 3 to 5; the five fields take columns A to E, while the
// bordered, size-10 block reaches the tenth column J.
TEST_F(ExcelCopyTest, DataSetCopyWritesTypedCellsInABorderedBlock) {
    ClientDataSet ds;
    filllots(ds, 3);
    Workbook book;
    Worksheet &ws = book.Worksheets(1);
    ExcelHeadStockDetail(ws, 1);
    DataSetToSheet(ds, ws, 0, 3, 1, 10);
    // The copy leaves the dataset cursor on record 1.
    EXPECT_EQ(ds.RecNo(), 1);
    const ReadSheet s = SheetReadBack(save(book)).sheet(0);
    EXPECT_EQ(s.type("A3"), "n");
    EXPECT_EQ(s.number("A3"), 2);
    EXPECT_EQ(s.type("B3"), "d");
    EXPECT_EQ(s.text("B3"), "2024-01-05 00:00:00");
    EXPECT_EQ(s.text("C3"), "RK01-001");
    EXPECT_EQ(s.text("D3"), QStringLiteral("螺纹钢"));
    EXPECT_EQ(s.number("E3"), 12.5);
    EXPECT_EQ(s.number("E4"), 25);
    EXPECT_EQ(s.type("B4"), "e");     // null date: an empty cell
    EXPECT_EQ(s.number("E5"), 0);     // null number: 0
    EXPECT_EQ(s.type("F3"), "e");     // past the dataset's fields: skipped ...
    EXPECT_EQ(s.border("J5"), "thin");  // ... but inside the block
    EXPECT_EQ(s.size("J5"), 10);
    EXPECT_EQ(s.align("D4"), "center");  // the head centres every column
    // Nothing is written below the last record's row.
    EXPECT_EQ(s.maxRow(), 5);
}

// One dataset has fields but no records; the other was never created, so it has neither fields nor
// records.
TEST_F(ExcelCopyTest, EmptyAndClosedDataSets) {
    ClientDataSet empty;
    filllots(empty, 0);
    ClientDataSet closed;
    Workbook book;
    ExcelHeadStockDetail(book.Worksheets(1), 1);
    DataSetToSheet(empty, book.Worksheets(1), 0, 3, 1, 10);
    ExcelHeadStockDetail(book.Worksheets(2), 1);
    DataSetToSheet(closed, book.Worksheets(2), 0, 3, 1, 10);
    // Neither copy of the never-created dataset writes anything, so that sheet ends at the head's
    // row 2.
    DataSetToSheetNumbered(closed, book.Worksheets(2), 3, 1, 9);
    const SheetReadBack back(save(book));
    // No records: the block A3:J2 is rows 2 and 3.
    const ReadSheet e = back.sheet(0);
    EXPECT_EQ(e.border("J3"), "thin");
    EXPECT_EQ(e.size("J3"), 10);
    EXPECT_EQ(e.type("A3"), "e");
    EXPECT_FALSE(e.has("A4"));
    const ReadSheet c = back.sheet(1);
    EXPECT_FALSE(c.has("A3"));
    EXPECT_EQ(c.maxRow(), 2);
}

// In a numbered copy column A holds 1, 2, 3 and the fields start in B, so D4 holds the third
// field, bnum. The border block reaches column M and ends at the last record's row 6.
TEST_F(ExcelCopyTest, NumberedAndNamedCopies) {
    ClientDataSet ds;
    filllots(ds, 3);
    Workbook book;
    Worksheet &ws = book.Worksheets(1);
    ExcelHeadReceiptDetail(2, ws);
    DataSetToSheetNumbered(ds, ws, 4, 1, 12);
    Worksheet &named = book.Worksheets(2);
    ExcelHeadMaterialList(named, QStringLiteral("材料库存统计表"));
    // The named copy follows the list's order; the unknown name "nosuch" still takes its column
    // and leaves it empty, and true adds the numbering column, so row 3 reads 1, mname, empty,
    // qty.
    DataSetFieldsToSheet(ds, named, {"mname", "nosuch", "qty"}, 3, 1, true);
    const SheetReadBack back(save(book));
    const ReadSheet s = back.sheet(0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.number(QStringLiteral("A%1").arg(4 + k)), k + 1);
    EXPECT_EQ(s.number("B4"), 2);
    EXPECT_EQ(s.text("D4"), "RK01-001");
    EXPECT_EQ(s.border("M6"), "thin");
    EXPECT_EQ(s.border("A6"), "thin");
    EXPECT_FALSE(s.has("A7"));
    const ReadSheet n = back.sheet(1);
    EXPECT_EQ(n.row(3, 4), QStringList({"1", QStringLiteral("螺纹钢"), "", "12.5"}));
    EXPECT_EQ(n.border("D5"), "thin");
}

// Decimal fields keep different formats: qty is written with General and keeps its four decimals
// (fromUnits(12345) is 1.2345), while sprice and dprice get "0.00"; fromUnits(41000000) is 4100.
// The text "10.0" stays a string.
TEST_F(ExcelCopyTest, AmountsAndPricesCarryTwoDecimalsAndQuantitiesTheirOwn) {
    ClientDataSet ds;
    ds.CreateDataSet({{"mtype", FieldType::Text},
                      {"qty", FieldType::Decimal},
                      {"sprice", FieldType::Decimal},
                      {"dprice", FieldType::Decimal}});
    ds.Append();
    ds.FieldByName("mtype").setValue(QStringLiteral("10.0"));
    ds.FieldByName("qty").setValue(QVariant::fromValue(Decimal::fromUnits(12345)));
    ds.FieldByName("sprice").setValue(QVariant::fromValue(Decimal::fromUnits(45000)));
    ds.FieldByName("dprice").setValue(QVariant::fromValue(Decimal::fromUnits(41000000)));
    ds.Post();
    Workbook book;
    DataSetToSheet(ds, book.Worksheets(1), 0, 3, 1, 4);
    const ReadSheet s = SheetReadBack(save(book)).sheet(0);
    EXPECT_EQ(s.type("A3"), "s");
    EXPECT_EQ(s.text("A3"), "10.0");
    EXPECT_EQ(s.number("B3"), 1.2345);
    EXPECT_EQ(s.numberFormat("B3"), "General");
    EXPECT_EQ(s.number("C3"), 4.5);
    EXPECT_EQ(s.numberFormat("C3"), "0.00");
    EXPECT_EQ(s.type("D3"), "n");
    EXPECT_EQ(s.number("D3"), 4100);
    EXPECT_EQ(s.numberFormat("D3"), "0.00");
}

// StatGrid(4, 5, 2) has two fixed rows, and grid rows 2 to 4 land on sheet rows 4 to 6, so sheet
// row 3 stays empty and the last row is 6. Text columns write strings even for "1" and "=1+1",
// Quantity cells use General, and Amount cells use "0.00".
TEST_F(ExcelCopyTest, GridCopyStartsBelowTheFixedRowsWithEachCellTypedByItsColumn) {
    using K = StatGrid::Kind;
    StatGrid grid(4, 5, 2);
    grid.setKinds({K::Text, K::Text, K::Quantity, K::Amount});
    const QStringList rows[] = {{"1", "007", "12.5", "4100"}, {"2", "10.0", "", "0.5"}, {"3", "=1+1", "3", "-20"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) grid.setCells(c, r + 2, rows[r][c]);
    StatGrid nohead(4, 3, 2);
    Workbook book;
    GridToSheet(grid, book.Worksheets(1));
    GridToSheet(nohead, book.Worksheets(2));
    const SheetReadBack back(save(book));
    const ReadSheet s = back.sheet(0);
    EXPECT_FALSE(s.has("A3"));
    EXPECT_EQ(s.row(4, 4), QStringList({"1", "007", "12.5", "4100"}));
    for (const char *cell : {"A4", "B4", "B5", "B6"}) EXPECT_EQ(s.type(cell), "s") << cell;
    EXPECT_EQ(s.text("B5"), "10.0");
    EXPECT_EQ(s.text("B6"), "=1+1");
    EXPECT_EQ(s.type("C4"), "n");
    EXPECT_EQ(s.numberFormat("C4"), "General");
    EXPECT_EQ(s.number("D6"), -20);
    for (const char *cell : {"D4", "D5", "D6"}) EXPECT_EQ(s.numberFormat(cell), "0.00") << cell;
    EXPECT_EQ(s.border("C5"), "thin");
    EXPECT_EQ(s.size("C6"), 10);
    EXPECT_EQ(s.maxRow(), 6);
    // No rows below the head: the block names rows 4 and 3.
    const ReadSheet e = back.sheet(1);
    EXPECT_EQ(e.border("D4"), "thin");
    EXPECT_FALSE(e.has("A5"));
}

class ExcelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the clock fixed, every exported name carries the stamp 20240105-103000.
        setClockNow(QDateTime(QDate(2024, 1, 5), QTime(10, 30, 0)));
        // The fake opener records each path and returns opens, so a test sets opens to false to
        // make opening fail.
        setExcelOpener([this](const QString &path) {
            opened << path;
            return opens;
        });
    }
    void TearDown() override {
        // Clears both overrides so they do not carry over into other tests.
        setExcelOpener({});
        setClockNow({});
    }
    // Writes a head and renames sheet 1, so a test can read the name back to show the opened file
    // is this workbook.
    static void fill(Workbook &book) {
        ExcelHeadCategorySum(book.Worksheets(1), QStringLiteral("材料分类入库汇总表"));
        book.Worksheets(1).setName(QStringLiteral("入库汇总表"));
    }
    QStringList exported() const {
        // Lists the export folder by name, including hidden files, so any temporary left behind
        // would show up.
        return QDir(folder.path() + "vlmexport").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    TempProgramFolder folder;
    MessageRecorder messages;
    QStringList opened;
    bool opens = true;
};

// Both runs fall in the same fixed second, so the second run gets the suffix -2. Sorted by name it
// comes first, because '-' sorts before '.'.
TEST_F(ExcelRunTest, SavesUnderUniqueNamesAndOpens) {
    ASSERT_TRUE(RunExcelExport(QStringLiteral("入库统计"), fill));
    ASSERT_TRUE(RunExcelExport(QStringLiteral("入库统计"), fill));
    EXPECT_EQ(exported(), QStringList({QStringLiteral("入库统计-20240105-103000-2.xlsx"),
                                       QStringLiteral("入库统计-20240105-103000.xlsx")}));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral("vlmexport/入库统计-20240105-103000-2.xlsx")));
    EXPECT_EQ(SheetReadBack(opened[0]).sheet(0).name(), QStringLiteral("入库汇总表"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The first half makes the opener fail after a good save; the second half makes the save fail,
// with merges that overlap at B2.
TEST_F(ExcelRunTest, FailuresAreShown) {
    opens = false;
    // The slash and colon in the title become underscores in the file name.
    EXPECT_FALSE(RunExcelExport(QStringLiteral("a/b:c"), fill));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("a_b_c-20240105-103000.xlsx")));
    EXPECT_EQ(exported().size(), 1);  // the file stays for the user

    opens = true;
    EXPECT_FALSE(RunExcelExport(QStringLiteral("x"), [](Workbook &book) { book.Worksheets(1).Range("A1:B2").Merge();
                                                                           book.Worksheets(1).Range("B2:C3").Merge(); }));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].kind, MsgKind::Error);
    EXPECT_TRUE(messages.shown[1].text.startsWith(QStringLiteral("导出到电子表格失败")));
    EXPECT_EQ(exported().size(), 1);  // nothing half-written, no temporary left
    // A failed save never reaches the opener, so only the first run's path is recorded.
    EXPECT_EQ(opened.size(), 1);
}

// An export goes through the file class: a link, a second name, a FIFO or a
// folder in the place of its name, a link or a FIFO in place of the folder
// vlmexport, is refused at once, naming it; what stands at a later name stays
// as it is and the workbook takes the next free one. Nothing outside is written.
TEST_F(ExcelRunTest, WhatStandsInItsPlaceIsNeverWrittenThrough) {
    const QString exports = folder.path() + "vlmexport";
    const QString name = exports + QStringLiteral("/入库统计-20240105-103000");
    // Clears what the last run left and runs one export under a five-second limit, so an open that
    // blocks, such as on a FIFO, fails the test as "blocked" instead of hanging it.
    const auto exportOnce = [&] {
        messages.shown.clear();
        opened.clear();
        bool done = false;
        EXPECT_TRUE(endsWithin5s([&] { done = RunExcelExport(QStringLiteral("入库统计"), fill); })) << "blocked";
        return done;
    };
    // Each planted kind gets a freshly made export folder, and something outside it at the
    // export's own name.
    for (const PlantedCase &planted : plantedKinds()) {
        SCOPED_TRACE(planted.name);
        QFile::remove(exports);  // the link of the turn before, never followed
        QDir(exports).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(exports));
        OutsideFolder outside;
        outside.plant(planted.kind, name + ".xlsx");
        EXPECT_FALSE(exportOnce());
        ASSERT_EQ(messages.shown.size(), 1);
        // When the export folder is the planted link, the message names the folder itself; in
        // every other case it names the file.
        const QString named = planted.kind == Planted::FolderLink ? exports : name + ".xlsx";
        EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("导出到电子表格失败：") + named))
            << messages.shown[0].text.toStdString();
        // An empty change list means nothing outside the export folder was written.
        EXPECT_EQ(outside.changes(), QString());
    }
    // With a plain folder again, the first run takes the bare name, the link planted at -2 is left
    // alone, and the next run takes -3.
    QFile::remove(exports);
    ASSERT_TRUE(QDir().mkpath(exports));
    ASSERT_TRUE(exportOnce());
    OutsideFolder outside;
    outside.plant(Planted::SymbolicLink, name + "-2.xlsx");
    ASSERT_TRUE(exportOnce());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("入库统计-20240105-103000-3.xlsx")));
    EXPECT_EQ(outside.changes(), QString());
    // No temporary part file is left in the folder.
    EXPECT_EQ(exported().filter(QStringLiteral("vellumark-part")), QStringList());

    QDir(exports).removeRecursively();
    // A FIFO put in place of the export folder makes the run fail with a message that names that
    // path as not being a folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(exports).constData(), 0600), 0);
    EXPECT_FALSE(exportOnce());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(exports + QStringLiteral(" 不是文件夹"))) << messages.shown[0].text.toStdString();
}

}  // namespace
