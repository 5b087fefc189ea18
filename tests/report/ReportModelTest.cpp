/*
 * Exercises the report grid model through the ReportTest fixture: the layout of a new table, the
 * minimum height of a cell from its text, font, borders and width, zoom, margins, merging,
 * splitting, deleting and copying lines and cells, line types and variable cells. Most tests build
 * a grid with newTable, select cells by line and position, call one grid operation and check the
 * geometry in page pixels. Several compare TemplateFile::save bytes from before and after to show
 * that an operation changed nothing. Two plain tests at the end check the print text of cell
 * values and the font measurer with its face mapping.
 */
#include "CellFont.h"
#include "CellValueText.h"
#include "Clock.h"
#include "Decimal.h"
#include "ReportTest.h"
#include "TemplateFile.h"

#include <QDate>
#include <QFont>

namespace {
// Builds the font block of a face at an exact pixel size; the merge test uses 14 pixels so each
// text line is 14 high instead of the default 13.
LogFontW fontOfPixels(int pixels) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    return LogFontW::fromFont(font);
}
}

using ReportModel = ReportTest;

// A 10 × 10 table on the 240 × 138 mm page: the 753 pixels between the 77-pixel margins split into
// columns of 75 (753 / 10 = 75.3), and lines are 20 high. The first cell's text rect sits 6 pixels
// in from each side, 4 from the top and 3 from the bottom.
TEST_F(ReportModel, NewTableLaysOutTheDefaultCells) {
    ReportGrid grid;
    newTable(grid, 10, 10);
    EXPECT_EQ(grid.pagewidth(), 907);
    EXPECT_EQ(grid.pageheight(), 522);
    ASSERT_EQ(grid.lineCount(), 10);
    const TReportCell *c = cell(grid, 0, 0);
    EXPECT_EQ(c->CellRect(), (PageRect{77, 77, 152, 97}));
    EXPECT_EQ(c->TextRect(), (PageRect{83, 81, 146, 94}));
    EXPECT_EQ(c->MinCellHeight(), 17);
    EXPECT_EQ(c->LogFont().faceName(), QStringLiteral("宋体"));
    // The height is stored negative, as in the saved font block; its size of 13 is the line height
    // that enters MinCellHeight 17.
    EXPECT_EQ(c->LogFont().height(), -13);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(grid.line(i)->LineTop(), 77 + 20 * i);
        EXPECT_EQ(grid.line(i)->Index(), i);
        EXPECT_EQ(cell(grid, i, 9)->CellLeft(), 77 + 9 * 75);
    }
}

TEST_F(ReportModel, CellHeightFollowsTextLinesBordersAndInset) {
    struct Case {
        QString text;
        int width;
        int border;
        int expected;
    };
    // Each expected height is the text lines times 13, plus 2, plus the top and bottom borders.
    // Two lines with borders of 1 give 26 + 2 + 2 = 30, three lines give 43, and borders of 3 on
    // one line give 13 + 2 + 6 = 21. A width of 10 leaves no room for text and gives 20 instead.
    const Case cases[] = {
        {"单价", 75, 1, 17},       // one line: 13 + 2 + 1 + 1, not raised to 20
        {"", 75, 1, 17},           // measured as one character
        {"郭", 75, 1, 17},
        {"ab\r\n", 75, 1, 30},     // a closing CR LF takes one line more
        {"ab\r\ncd", 75, 1, 30},
        {"\r\n", 75, 1, 30},
        {"a\r\nb\r\n", 75, 1, 43},
        {"ab", 75, 3, 21},
        {"ab", 10, 1, 20},         // twice the inset reaches the width
        {"ab", 11, 1, 17},
    };
    ReportGrid grid;
    newTable(grid, 10, 1);
    TReportCell *c = cell(grid, 0, 0);
    // One cell is reused for every case, so each case sets the width, both borders and the text
    // before reading the height.
    for (const Case &t : cases) {
        c->setCellWidth(t.width);
        c->setTopLineWidth(t.border);
        c->setBottomLineWidth(t.border);
        c->setCellText(t.text);
        EXPECT_EQ(c->MinCellHeight(), t.expected) << t.text.toStdString() << " width " << t.width;
    }
}

// After UpdateLines, a line holding a 17-high cell still measures 20. A height set by hand to 29
// survives UpdateLines and moves the next line's top to 77 + 29 = 106.
TEST_F(ReportModel, LineIsAtLeastTwentyHighOrAsDragged) {
    ReportGrid grid;
    newTable(grid, 10, 2);
    cell(grid, 0, 0)->setCellText("单价");
    grid.UpdateLines();
    EXPECT_EQ(grid.line(0)->LineHeight(), 20);
    grid.line(0)->setLineHeight(29);
    grid.UpdateLines();
    EXPECT_EQ(grid.line(0)->LineHeight(), 29);
    EXPECT_EQ(grid.line(1)->LineTop(), 77 + 29);
}

TEST_F(ReportModel, NarrowWidthsAreStoredAsTen) {
    TReportCell c;
    // Every width up to 10, zero and negatives included, reads back as 10; 11 is kept.
    for (auto [given, stored] : {std::pair{0, 10}, {5, 10}, {10, 10}, {11, 11}, {-3, 10}}) {
        c.setCellWidth(given);
        EXPECT_EQ(c.CellWidth(), stored) << given;
    }
}

// The control is the page scaled by the percentage and rounded: 907 × 50 / 100 = 453.5 gives 454,
// and 522 gives 261. A scale of 0 is not taken, so 50 stays.
TEST_F(ReportModel, ZoomSizesTheControl) {
    ReportGrid grid;
    EXPECT_EQ(grid.controlWidth(), 907);
    EXPECT_EQ(grid.controlHeight(), 522);
    grid.setReportScale(50);
    EXPECT_EQ(grid.controlWidth(), 454);
    EXPECT_EQ(grid.controlHeight(), 261);
    grid.setReportScale(0);
    EXPECT_EQ(grid.ReportScale(), 50);
}

// Margins are kept in millimetres and read back in page pixels: 15 mm gives 58 and 10 mm gives 38,
// and the first cell and the first line start at those pixel margins.
TEST_F(ReportModel, MarginsUseTwentyFiveMillimetresToTheInch) {
    EXPECT_EQ(mmToPagePixels(15), 58);
    EXPECT_EQ(mmToPagePixels(10), 38);
    ReportGrid grid;
    newTable(grid, 2, 2);
    grid.SetMargin(15, 10, 15, 10);
    EXPECT_EQ(grid.GetMargin(), (PageRect{15, 10, 15, 10}));
    EXPECT_EQ(grid.LeftMargin(), 58);
    EXPECT_EQ(grid.TopMargin(), 38);
    EXPECT_EQ(grid.RightMargin(), 58);
    EXPECT_EQ(grid.BottomMargin(), 38);
    EXPECT_EQ(cell(grid, 0, 0)->CellLeft(), 58);
    EXPECT_EQ(grid.line(0)->LineTop(), 38);
}

TEST_F(ReportModel, MergingACellWithTheEmptyCellBelow) {
    ReportGrid grid;
    newTable(grid, 3, 3);
    cell(grid, 0, 0)->setCellText("名称");
    select(grid, {{0, 0}, {1, 0}});
    grid.CombineCell();
    TReportCell *owner = cell(grid, 0, 0), *absorbed = cell(grid, 1, 0);
    EXPECT_EQ(owner->CellText(), "名称");
    EXPECT_EQ(absorbed->CellText(), "");
    EXPECT_EQ(absorbed->OwnerCell(), owner);
    EXPECT_TRUE(owner->IsCellOwned(absorbed));
    EXPECT_EQ(owner->CellRect(), (PageRect{77, 77, 328, 117}));
    EXPECT_EQ(grid.SelectCells(), QList<TReportCell *>{owner});
    EXPECT_EQ(grid.CellFromPoint(QPoint(100, 110)), owner);
}

TEST_F(ReportModel, MergedTextTallerThanItsLinesRaisesTheLowestLine) {
    ReportGrid grid;
    newTable(grid, 3, 3);
    select(grid, {{0, 0}, {1, 0}});
    grid.CombineCell();
    TReportCell *owner = cell(grid, 0, 0);
    owner->setLogFont(fontOfPixels(14));
    owner->setCellText("a\r\nb\r\nc\r\nd");  // 4 x 14 + 4 = 60
    grid.UpdateLines();
    EXPECT_EQ(owner->RequiredCellHeight(), 60);
    EXPECT_EQ(grid.line(0)->LineHeight(), 20);
    EXPECT_EQ(grid.line(1)->LineHeight(), 40);
    EXPECT_EQ(owner->CellRect().height(), 60);
}

TEST_F(ReportModel, TwoByTwoBlockBecomesOneCell) {
    ReportGrid grid;
    newTable(grid, 4, 3);
    const char *texts[2][2] = {{"A", "B"}, {"C", "D"}};
    for (int l = 0; l < 2; ++l)
        for (int k = 0; k < 2; ++k) cell(grid, l, k)->setCellText(texts[l][k]);
    const int width = cell(grid, 0, 0)->CellWidth();
    select(grid, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    grid.CombineCell();
    EXPECT_EQ(grid.line(0)->cellCount(), 3);
    EXPECT_EQ(grid.line(1)->cellCount(), 3);
    EXPECT_EQ(cell(grid, 0, 0)->CellText(), "AC");
    EXPECT_EQ(cell(grid, 0, 0)->CellWidth(), 2 * width);
    EXPECT_EQ(cell(grid, 1, 0)->OwnerCell(), cell(grid, 0, 0));
    EXPECT_EQ(cell(grid, 1, 0)->CellWidth(), 2 * width);
    EXPECT_EQ(cell(grid, 0, 1)->CellLeft(), 77 + 2 * width);
}

// Only a full rectangle of cells merges; for anything else, the saved bytes and the selection stay
// as they were.
TEST_F(ReportModel, SelectionThatIsNoBlockMergesNothing) {
    const std::initializer_list<std::pair<int, int>> selections[] = {
        {{0, 0}, {1, 0}, {1, 1}},  // one cell above two
        {{0, 0}, {0, 2}},          // a gap within the line
        {{0, 0}, {2, 0}},          // a line left out
    };
    for (const auto &selection : selections) {
        ReportGrid grid;
        newTable(grid, 4, 3);
        const QByteArray before = TemplateFile::save(grid);
        select(grid, selection);
        grid.CombineCell();
        EXPECT_EQ(TemplateFile::save(grid), before);
        EXPECT_EQ(grid.SelectCells().size(), qsizetype(selection.size()));
    }
}

TEST_F(ReportModel, SecondBodyLineTurnsTheFirstBack) {
    ReportGrid grid;
    newTable(grid, 3, 4);
    select(grid, {{1, 0}});
    grid.Setreportlinetype(1);
    EXPECT_EQ(grid.line(1)->Linetype(), 1);
    EXPECT_EQ(cell(grid, 1, 2)->BkColor(), TReportCell::kSilver);
    select(grid, {{3, 0}});
    grid.Setreportlinetype(1);
    EXPECT_EQ(grid.line(1)->Linetype(), 0);
    EXPECT_EQ(cell(grid, 1, 2)->BkColor(), TReportCell::kWhite);
    EXPECT_EQ(grid.line(3)->Linetype(), 1);
    EXPECT_EQ(cell(grid, 3, 0)->BkColor(), TReportCell::kSilver);
}

// Adding a cell to a second owner takes it out of the first owner's list.
TEST_F(ReportModel, ACellBelongsToOneMergeAtATime) {
    ReportGrid grid;
    newTable(grid, 2, 3);
    TReportCell *a = cell(grid, 0, 0), *b = cell(grid, 1, 0), *c = cell(grid, 2, 0);
    a->AddOwnedCell(c);
    b->AddOwnedCell(c);
    EXPECT_FALSE(a->IsCellOwned(c));
    EXPECT_EQ(c->OwnerCell(), b);
    a->AddOwnedCell(b);  // b's absorbed cells move to a: the lists stay flat
    EXPECT_EQ(a->OwnedCells(), (QList<TReportCell *>{b, c}));
    EXPECT_EQ(b->OwnedCellCount(), 0);
    EXPECT_EQ(c->OwnerCell(), a);
}

// A merge down three lines loses the absorbed cell of a deleted line and keeps the rest. Deleting
// an owner deletes its absorbed cells with it. Deleting the last cells of lines removes those
// lines, leaving the one line that still had a cell.
TEST_F(ReportModel, DeletingLinesAndCellsDissolvesTheirMerges) {
    ReportGrid grid;
    newTable(grid, 2, 4);
    select(grid, {{0, 0}, {1, 0}, {2, 0}});
    grid.CombineCell();
    TReportCell *owner = cell(grid, 0, 0);
    select(grid, {{1, 1}});
    grid.DeleteLine();
    ASSERT_EQ(grid.lineCount(), 3);
    EXPECT_EQ(owner->OwnedCells(), QList<TReportCell *>{cell(grid, 1, 0)});

    select(grid, {{0, 0}});
    grid.DeleteCell();  // the owner and the cell it absorbed
    EXPECT_EQ(grid.line(0)->cellCount(), 1);
    EXPECT_EQ(grid.line(1)->cellCount(), 1);
    select(grid, {{0, 0}, {1, 0}});
    grid.DeleteCell();  // lines left without cells go
    EXPECT_EQ(grid.lineCount(), 1);
    EXPECT_EQ(cell(grid, 0, 0)->OwnerCell(), nullptr);
}

// Splitting the owner into 3 parts of round(377 / 3) = 126 also splits the absorbed cell below it,
// and each lower part is owned by the part above it.
TEST_F(ReportModel, VerticalSplitSplitsAMergeAlike) {
    ReportGrid grid;
    newTable(grid, 2, 2);
    select(grid, {{0, 0}, {1, 0}});
    grid.CombineCell();
    const int width = cell(grid, 0, 0)->CellWidth();  // 377
    grid.VSplitCell(3);
    ASSERT_EQ(grid.line(0)->cellCount(), 4);
    ASSERT_EQ(grid.line(1)->cellCount(), 4);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(cell(grid, 0, p)->CellWidth(), truncHalfUp(width / 3.0));
        EXPECT_EQ(cell(grid, 1, p)->OwnerCell(), cell(grid, 0, p)) << p;
    }
    select(grid, {{0, 3}});
    cell(grid, 0, 3)->setCellWidth(11);
    grid.VSplitCell(2);  // 11 / 12 rounds to one part
    EXPECT_EQ(grid.line(0)->cellCount(), 4);
}

// With no selection, and with 0 columns or 0 lines, each call is refused. A line type of 3 is
// refused even for a selected cell. The saved bytes prove that nothing moved.
TEST_F(ReportModel, OperationsWithoutTheirConditionDoNothing) {
    ReportGrid grid;
    newTable(grid, 3, 3);
    const QByteArray before = TemplateFile::save(grid);
    grid.NewTable(0, 5);
    grid.NewTable(5, 0);
    grid.CombineCell();
    grid.SplitCell();
    grid.VSplitCell(0);
    grid.InsertLine();
    grid.DeleteLine();
    grid.DeleteCell();
    grid.AddCell();
    select(grid, {{0, 0}});
    grid.Setreportlinetype(3);
    EXPECT_EQ(TemplateFile::save(grid), before);
}

// AddLine appends a copy of the last line with its texts. InsertCell puts a copy into the selected
// line, AddCell appends one right after the last cell, and InsertLine adds a line with the
// selected line's five cells.
TEST_F(ReportModel, LinesAndCellsAddedAsCopies) {
    ReportGrid grid;
    newTable(grid, 3, 2);
    cell(grid, 1, 2)->setCellText("尾");
    grid.AddLine();
    ASSERT_EQ(grid.lineCount(), 3);
    EXPECT_EQ(cell(grid, 2, 2)->CellText(), "尾");
    select(grid, {{0, 1}});
    grid.InsertCell();
    EXPECT_EQ(grid.line(0)->cellCount(), 4);
    grid.AddCell();
    EXPECT_EQ(grid.line(0)->cellCount(), 5);
    EXPECT_EQ(cell(grid, 0, 4)->CellLeft(), cell(grid, 0, 3)->CellLeft() + cell(grid, 0, 3)->CellWidth());
    grid.InsertLine();
    EXPECT_EQ(grid.lineCount(), 4);
    EXPECT_EQ(grid.line(1)->cellCount(), 5);
}

TEST_F(ReportModel, VariableCellsGetTheirTexts) {
    // The clock is fixed so the date case is known, and it is reset at the end so later tests read
    // the real time.
    setClockNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    ReportGrid grid;
    newTable(grid, 4, 1);
    // Every type marks the cell red and variable. Type 1 keeps the typed text, while types 2, 3
    // and 4 replace it with the page placeholder, the clock's date and a fixed text.
    const std::pair<int, QString> cases[] = {{1, "#数量"}, {2, "第X页共XX页"}, {3, "2024-03-05"}, {4, "合计"}};
    for (auto [k, text] : cases) {
        cell(grid, 0, k - 1)->setCellText("#数量");
        select(grid, {{0, k - 1}});
        grid.setvarraytype(k);
        const TReportCell *c = cell(grid, 0, k - 1);
        EXPECT_TRUE(c->Isvarray());
        EXPECT_EQ(c->varraytype(), k);
        EXPECT_EQ(c->TextColor(), TReportCell::kRed);
        EXPECT_EQ(c->CellText(), text);
    }
    setClockNow(QDateTime());
}

// Null is empty, booleans are T and F, strings are trimmed, and dates and date-times give the ISO
// date only. Doubles print in their shortest form, so 0.1 + 0.2 gives 0.3 and whole values lose
// the point; very large and very small ones switch to E notation. A Decimal of 125000 units prints
// 12.5, so a unit is the fourth decimal place.
TEST(CellValueText, GivesThePrintTextOfAValue) {
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), ""},
        {QVariant(true), "T"},
        {QVariant(false), "F"},
        {QVariant(QString(" 螺纹钢 \t")), "螺纹钢"},
        {QVariant(QDate(2024, 3, 5)), "2024-03-05"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 4))), "2024-03-05"},
        {QVariant(0.1 + 0.2), "0.3"},
        {QVariant(12.5), "12.5"},
        {QVariant(1234.5), "1234.5"},
        {QVariant(1e15), "1E15"},
        {QVariant(1.5e-6), "1.5E-6"},
        {QVariant(0.00001), "0.00001"},
        {QVariant(-3.0), "-3"},
        {QVariant(7), "7"},
        {QVariant::fromValue(Decimal::fromUnits(125000)), "12.5"},
    };
    for (const auto &[value, text] : cases) EXPECT_EQ(CellValueText(value), text) << value.toString().toStdString();
}

// A default font block measures 13, and Chinese faces measure exactly their pixel size. cellFont
// maps each template face to an installed family, and Tahoma only has to measure above 10.
TEST(FontTextMeasurer, ChineseFacesAreAsHighAsTheirPixelSize) {
    const FontTextMeasurer fonts;
    const auto font = [](const char *face, int pixels) {
        QFont f(QString::fromUtf8(face));
        f.setPixelSize(pixels);
        return LogFontW::fromFont(f);
    };
    EXPECT_EQ(fonts.lineHeight(LogFontW()), 13);
    EXPECT_EQ(fonts.lineHeight(font("黑体", 21)), 21);
    EXPECT_EQ(cellFont(font("宋体", 13)).family(), "Noto Sans CJK SC");
    EXPECT_EQ(cellFont(font("Tahoma", 11)).family(), "DejaVu Sans");
    EXPECT_GT(fonts.lineHeight(font("Tahoma", 11)), 10);
}
