/*
 * Tests the byte layout of saved templates and how they load back, through TemplateFile::save and
 * load and the grid's file methods. The helpers read and write little-endian 32-bit fields and
 * walk the layout the way a reader must. The layout is a 71-byte header ending in the line count
 * at 67, one cell count per line from 71, then, for each line, a 40-byte record followed by its
 * cell records. Each cell record is 213 bytes plus two per text unit plus eight per absorbed cell.
 * Each failed load or save must show an error box and leave the grid's saved bytes unchanged.
 */
#include "PlantedFiles.h"
#include "ReportTest.h"
#include "TemplateFile.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <functional>
#include <QtEndian>

namespace {
int32_t intAt(const QByteArray &b, qsizetype at) { return qFromLittleEndian<int32_t>(b.constData() + at); }

void putInt(QByteArray &b, qsizetype at, int32_t v) { qToLittleEndian(v, b.data() + at); }

// Where each cell record starts, read the way the layout says.
QList<QList<qsizetype>> cellOffsets(const QByteArray &b) {
    // The per-line cell counts follow the line count at 71, so the line records begin 4 bytes per
    // line later.
    const int lines = intAt(b, 67);
    QList<QList<qsizetype>> offsets(lines);
    qsizetype at = 71 + 4 * qsizetype(lines);
    for (int l = 0; l < lines; ++l) {
        // Skips the 40-byte line record that comes before its cells.
        at += 40;
        for (int k = 0; k < intAt(b, 71 + 4 * l); ++k) {
            offsets[l].append(at);
            // The text length in UTF-16 units sits at 105. The absorbed-cell count follows the
            // text at 209 + 2 × length, and each absorbed entry takes 8 bytes: a line and a
            // position.
            const int length = intAt(b, at + 105);
            at += 213 + 2 * length + 8 * intAt(b, at + 209 + 2 * length);
        }
    }
    return offsets;
}

// Returns an empty array when the file can't be opened, which then fails the comparison that uses
// it.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT inside a void helper only returns from the helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

class TemplateFileTest : public ReportTest {
protected:
    // Two heads, a body line of 5 rows with a merge reaching into it, a foot.
    void buildTemplate(ReportGrid &grid) {
        newTable(grid, 4, 5);
        cell(grid, 0, 0)->setCellText("入库单 ");
        cell(grid, 2, 1)->setCellText("#材料名称");
        cell(grid, 1, 0)->setCellText("名称");
        select(grid, {{1, 0}, {2, 0}});
        grid.CombineCell();
        select(grid, {{2, 1}});
        grid.Setreportlinetype(1);
        grid.SetprtlineS(5);
        grid.line(2)->setLineHeight(25);
        select(grid, {{4, 3}});
        grid.setvarraytype(4);
        cell(grid, 4, 3)->setCellText("#复价");
        grid.RemoveAllSelectedCell();
        grid.UpdateLines();
    }
};

TEST_F(TemplateFileTest, NewTableIsWrittenFieldByField) {
    ReportGrid grid;
    newTable(grid, 10, 10);
    const QByteArray b = TemplateFile::save(grid);
    // The size is 71 header bytes, 10 cell counts of 4 bytes and 10 line records of 40 bytes
    // (440), and 100 cell records of 213 bytes with no text and no absorbed cells.
    ASSERT_EQ(b.size(), 71 + 440 + 100 * 213);
    EXPECT_EQ(b.left(2), QByteArray("\x55\xAA", 2));
    // The header fields from offset 2 are: scale 100, page 907 × 522 pixels, paper 240 × 138 mm, a
    // 0, then the four margins in pixels (77) and in millimetres (20).
    const int header[] = {100, 907, 522, 240, 138, 0, 77, 77, 77, 77, 20, 20, 20, 20};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(intAt(b, 2 + 4 * i), header[i]) << "field " << i;
    EXPECT_EQ(b.at(58), 1);
    EXPECT_EQ(intAt(b, 59), 57);
    EXPECT_EQ(intAt(b, 63), 1);
    EXPECT_EQ(intAt(b, 67), 10);
    for (int l = 0; l < 10; ++l) EXPECT_EQ(intAt(b, 71 + 4 * l), 10);

    // The offset of the second line record: past the header, the counts, the first line record and
    // its ten cells.
    const qsizetype line1 = 71 + 40 + 40 + 10 * 213;
    const int lineRecord[] = {1, 0, 1, 20, 0, 97, 77, 97, 827, 117};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(intAt(b, line1 + 4 * i), lineRecord[i]) << "line field " << i;

    const qsizetype c = cellOffsets(b)[0][0];
    const int cellInts[] = {0, 5, 0, 77, 75, 77, 77, 152, 97, 83, 81, 146, 94, 0, 17, 0};
    EXPECT_EQ(b.at(c), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(intAt(b, c + 1 + 4 * i), cellInts[i]) << "cell field " << i;
    EXPECT_EQ(b.mid(c + 65, 20), QByteArray("\x01\x01\0\0\0\x01\x01\0\0\0\x01\x01\0\0\0\x01\x01\0\0\0", 20));
    EXPECT_EQ(intAt(b, c + 93), 0xFFFFFF);
    EXPECT_EQ(intAt(b, c + 101), 1);
    // With a text length of 0 at 105, the 92-byte font block starts right at 109, and it opens
    // with the -13 height.
    EXPECT_EQ(intAt(b, c + 105), 0);
    const QByteArray font = b.mid(c + 109, 92);
    EXPECT_EQ(font.left(4), QByteArray("\xF3\xFF\xFF\xFF"));
    EXPECT_EQ(font.mid(23, 1), QByteArray("\x01"));
    EXPECT_EQ(font.mid(28, 6), QByteArray("\x8B\x5B\x53\x4F\0\0", 6));
    // A -1 at 201 and at 205 means no owner, and a 0 at 209 means no absorbed cells.
    EXPECT_EQ(intAt(b, c + 201), -1);
    EXPECT_EQ(intAt(b, c + 205), -1);
    EXPECT_EQ(intAt(b, c + 209), 0);
}

// Saving resets a zoom of 150 to 100 and writes 100. Saving a loaded file again gives the same
// bytes, with no message shown.
TEST_F(TemplateFileTest, SaveLoadSaveGivesTheSameBytes) {
    ReportGrid grid;
    buildTemplate(grid);
    grid.setReportScale(150);
    ASSERT_TRUE(grid.SaveToFile(path("a.prt")));
    EXPECT_EQ(grid.ReportScale(), 100);
    const QByteArray first = readFile(path("a.prt"));
    EXPECT_EQ(intAt(first, 2), 100);

    ReportGrid loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path("a.prt")));
    EXPECT_EQ(loaded.ReportScale(), 100);
    ASSERT_TRUE(loaded.SaveToFile(path("b.prt")));
    EXPECT_EQ(readFile(path("b.prt")), first);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(TemplateFileTest, TextsAreUtf16UnitsAsTyped) {
    ReportGrid grid;
    buildTemplate(grid);
    const QByteArray b = TemplateFile::save(grid);
    const qsizetype c = cellOffsets(b)[0][0];
    ASSERT_EQ(intAt(b, c + 105), 4);  // "入库单 ": the blank counts
    // The four units are stored right at 109, two bytes each.
    EXPECT_EQ(b.mid(c + 109, 8), QByteArray("\x65\x51\x93\x5E\x55\x53\x20\x00", 8));
}

// The owner lists each absorbed cell by its line and position after the count at 209. Each
// absorbed cell names its owner's line and position at 201 and 205. Loading rebuilds both
// directions from these fields.
TEST_F(TemplateFileTest, MergeLinksArePositionsBothWays) {
    ReportGrid grid;
    newTable(grid, 3, 6);
    select(grid, {{3, 0}, {4, 0}});
    grid.CombineCell();
    const QByteArray b = TemplateFile::save(grid);
    const auto offsets = cellOffsets(b);
    const qsizetype owner = offsets[3][0], absorbed = offsets[4][0];
    EXPECT_EQ(intAt(b, owner + 201), -1);
    EXPECT_EQ(intAt(b, owner + 209), 1);
    EXPECT_EQ(intAt(b, owner + 213), 4);
    EXPECT_EQ(intAt(b, owner + 217), 0);
    EXPECT_EQ(intAt(b, absorbed + 201), 3);
    EXPECT_EQ(intAt(b, absorbed + 205), 0);

    ReportGrid loaded;
    ASSERT_TRUE(TemplateFile::load(loaded, b, false));
    EXPECT_EQ(cell(loaded, 4, 0)->OwnerCell(), cell(loaded, 3, 0));
    EXPECT_EQ(cell(loaded, 3, 0)->OwnedCells(), QList<TReportCell *>{cell(loaded, 4, 0)});
}

// Loading for design keeps the 5 lines. Loading for print repeats the body line by its row count:
// 2 heads, 5 body lines of 25 and 2 foot lines give 9 lines. The first copy keeps the count 5 and
// the others get 1, all lines are re-indexed, and their tops run end to end from the top margin.
TEST_F(TemplateFileTest, LoadingForPrintRepeatsTheBodyLine) {
    ReportGrid grid;
    buildTemplate(grid);
    ASSERT_TRUE(grid.SaveToFile(path("t.prt")));

    ReportGrid design;
    ASSERT_TRUE(design.LoadFromFile(path("t.prt")));
    EXPECT_EQ(design.lineCount(), 5);

    ReportGrid print;
    ASSERT_TRUE(print.LoadFromFileforprint(path("t.prt")));
    ASSERT_EQ(print.lineCount(), 9);
    const int types[] = {0, 0, 1, 1, 1, 1, 1, 0, 0};
    const int rows[] = {1, 1, 5, 1, 1, 1, 1, 1, 1};
    int top = print.TopMargin();
    for (int i = 0; i < 9; ++i) {
        const TReportLine *line = print.line(i);
        EXPECT_EQ(line->Linetype(), types[i]) << i;
        EXPECT_EQ(line->prtlines(), rows[i]) << i;
        EXPECT_EQ(line->LineHeight(), types[i] ? 25 : 20) << i;
        EXPECT_EQ(line->LineTop(), top) << i;
        EXPECT_EQ(line->Index(), i);
        top += line->LineHeight();
    }
    EXPECT_EQ(cell(print, 5, 1)->CellText(), "#材料名称");
    // The merge reaching into the body line takes in every copy of its cell.
    EXPECT_EQ(cell(print, 1, 0)->OwnedCellCount(), 5);
    EXPECT_EQ(cell(print, 6, 0)->OwnerCell(), cell(print, 1, 0));
    // The owner's height is its own 20 plus the five 25-high body copies, 145 in all.
    EXPECT_EQ(cell(print, 1, 0)->CellRect().height(), 20 + 5 * 25);
}

TEST_F(TemplateFileTest, ABodyLineOfTooManyCellsTimesRowsIsNotLoadedForPrint) {
    // 1000 cells repeated 101 times: more cells than loading for print makes.
    for (const auto &[rows, loads] : {std::pair{100, true}, std::pair{101, false}}) {
        ReportGrid grid;
        newTable(grid, 1000, 2);
        select(grid, {{1, 0}});
        grid.Setreportlinetype(1);
        grid.SetprtlineS(rows);
        grid.RemoveAllSelectedCell();
        ASSERT_TRUE(grid.SaveToFile(path("wide.prt")));
        ReportGrid print;
        EXPECT_EQ(print.LoadFromFileforprint(path("wide.prt")), loads) << rows;
        EXPECT_TRUE(print.LoadFromFile(path("wide.prt"))) << rows;
    }
}

// A body line of no rows would print pages of nothing: refused for print in
// words, while the designer still opens it to be mended.
TEST_F(TemplateFileTest, ABodyLineOfNoRowsIsRefusedForPrint) {
    for (const int rows : {0, -1, 1}) {
        ReportGrid grid;
        newTable(grid, 2, 2);
        select(grid, {{1, 0}});
        grid.Setreportlinetype(1);
        grid.SetprtlineS(rows);
        grid.RemoveAllSelectedCell();
        ASSERT_TRUE(grid.SaveToFile(path("rows.prt")));
        messages.shown.clear();
        ReportGrid print;
        // A row count of 1 is the control case: it loads with no message.
        EXPECT_EQ(print.LoadFromFileforprint(path("rows.prt")), rows > 0) << rows;
        EXPECT_EQ(messages.shown.size(), rows > 0 ? 0 : 1) << rows;
        if (rows <= 0 && !messages.shown.isEmpty()) {
            EXPECT_EQ(messages.shown[0].text, "打开文件错误");
        }
        EXPECT_TRUE(print.LoadFromFile(path("rows.prt"))) << rows;
    }
}

// With no body line, loading for print changes nothing, so saving again gives the original bytes.
TEST_F(TemplateFileTest, TemplateWithoutBodyLinePrintsAsDesigned) {
    ReportGrid grid;
    newTable(grid, 3, 4);
    const QByteArray bytes = TemplateFile::save(grid);
    ReportGrid print;
    ASSERT_TRUE(TemplateFile::load(print, bytes, true));
    EXPECT_EQ(print.lineCount(), 4);
    EXPECT_EQ(TemplateFile::save(print), bytes);
}

TEST_F(TemplateFileTest, LoadingSetsThePrinterPaper) {
    ReportGrid grid;
    newTable(grid, 3, 3);
    grid.setpgwidth(200);
    grid.setpgheight(100);
    const QByteArray bytes = TemplateFile::save(grid);
    ReportGrid loaded;
    ASSERT_TRUE(TemplateFile::load(loaded, bytes, false));
    EXPECT_EQ(ReportPrinter::current().paperSizeMm(), QSizeF(200, 100));
    EXPECT_EQ(loaded.pagewidth(), 756);
    EXPECT_EQ(loaded.pageheight(), 378);
}

// Texts are cut to 1000 UTF-16 units. A surrogate pair that would end at unit 1001 is dropped
// whole, leaving 999 units, while one that ends at exactly 1000 is kept.
TEST_F(TemplateFileTest, LongTextIsCutAtTheLimitWithoutSplittingACharacter) {
    const std::pair<QString, int> cases[] = {
        {QString(1500, u'a'), 1000},
        {QString(999, u'a') + QStringLiteral("😀"), 999},
        {QString(998, u'a') + QStringLiteral("😀"), 1000},
    };
    for (const auto &[text, stored] : cases) {
        ReportGrid grid;
        newTable(grid, 1, 1);
        cell(grid, 0, 0)->setCellText(text);
        const QByteArray b = TemplateFile::save(grid);
        EXPECT_EQ(intAt(b, cellOffsets(b)[0][0] + 105), stored);
        ReportGrid loaded;
        ASSERT_TRUE(TemplateFile::load(loaded, b, false));
        EXPECT_EQ(cell(loaded, 0, 0)->CellText(), text.left(stored));
    }
}

TEST_F(TemplateFileTest, WhatIsWrittenIsReadAgainWithExtremeMerges) {
    ReportGrid grid;
    newTable(grid, 2, 3);
    select(grid, {{0, 0}, {1, 0}, {2, 0}});
    grid.CombineCell();
    QFont huge(QStringLiteral("宋体"));
    huge.setPixelSize(1000);
    grid.setfont(huge);
    QString text;
    for (int i = 0; i < 300; ++i) text += QStringLiteral("行\r\n");
    cell(grid, 0, 0)->setCellText(text);
    grid.line(1)->setLineHeight(-40);
    grid.UpdateLines();
    const QByteArray bytes = TemplateFile::save(grid);
    ReportGrid loaded;
    ASSERT_TRUE(TemplateFile::load(loaded, bytes, false));
    EXPECT_EQ(cell(loaded, 2, 0)->MinCellHeight(), cell(grid, 2, 0)->MinCellHeight());
    EXPECT_GT(loaded.line(2)->LineHeight(), 65536);
}

// Each damaged copy of a small file with one merge is loaded into a different 3 × 2 grid that
// holds a text. The load must fail with one OK-only box and leave that grid's saved bytes
// unchanged.
TEST_F(TemplateFileTest, DamagedFilesLeaveTheGridAsItWas) {
    ReportGrid source;
    newTable(source, 2, 3);
    select(source, {{0, 0}, {1, 0}});
    source.CombineCell();
    const QByteArray good = TemplateFile::save(source);
    const auto at = cellOffsets(good);
    // The offsets of the owner, its absorbed cell, and a cell outside the merge, which is the last
    // cell record in the file.
    const qsizetype owner = at[0][0], absorbed = at[1][0], plain = at[2][1];

    struct Case {
        const char *name;
        std::function<void(QByteArray &)> damage;
    };
    // Each case must be rejected as a whole: cuts at each part of the layout, counts that overrun
    // the file, values out of range, and merge links that don't agree both ways.
    const Case cases[] = {
        {"empty", [](QByteArray &b) { b.clear(); }},
        {"wrong magic", [](QByteArray &b) { b[0] = 0x56; }},
        {"short header", [](QByteArray &b) { b.truncate(70); }},
        {"counts cut", [](QByteArray &b) { b.truncate(71 + 5); }},
        {"line record cut", [](QByteArray &b) { b.truncate(71 + 12 + 20); }},
        {"cell record cut", [&](QByteArray &b) { b.truncate(plain + 100); }},
        {"last byte missing", [](QByteArray &b) { b.chop(1); }},
        {"byte left over", [](QByteArray &b) { b.append('\0'); }},
        {"negative line count", [](QByteArray &b) { putInt(b, 67, -1); }},
        {"more lines than bytes", [](QByteArray &b) { putInt(b, 67, 0x7FFFFFFF); }},
        {"line without cells", [](QByteArray &b) { putInt(b, 71, 0); }},
        {"cells beyond the file", [](QByteArray &b) { putInt(b, 71, 1000000); }},
        {"text too long", [&](QByteArray &b) { putInt(b, plain + 105, 1001); }},
        {"text beyond the file", [&](QByteArray &b) { putInt(b, plain + 105, 900); }},
        {"negative text length", [&](QByteArray &b) { putInt(b, plain + 105, -1); }},
        {"absorbed list beyond the file", [&](QByteArray &b) { putInt(b, plain + 209, 0x10000000); }},
        {"absorbed cell out of range", [&](QByteArray &b) { putInt(b, owner + 217, 7); }},
        {"absorbed cell in the owner's line", [&](QByteArray &b) { putInt(b, owner + 213, 0); }},
        {"owner does not list it", [&](QByteArray &b) { putInt(b, absorbed + 201, 0); putInt(b, absorbed + 205, 1); }},
        {"absorbed cell names no owner", [&](QByteArray &b) { putInt(b, absorbed + 201, -1); }},
        {"owner in its own line", [&](QByteArray &b) { putInt(b, plain + 201, 2); putInt(b, plain + 205, 0); }},
        {"huge border", [&](QByteArray &b) { putInt(b, plain + 71, 0x7FFFFFFF); }},
        {"negative width", [&](QByteArray &b) { putInt(b, plain + 17, -5); }},
        {"huge margin", [](QByteArray &b) { putInt(b, 30, 0x7FFFFFFF); }},
    };
    for (const Case &c : cases) {
        QByteArray bad = good;
        c.damage(bad);
        writeFile(path("bad.prt"), bad);
        ReportGrid grid;
        // The grid differs from the file, so a partial load would show in its bytes.
        newTable(grid, 3, 2);
        cell(grid, 0, 0)->setCellText("原样");
        const QByteArray before = TemplateFile::save(grid);
        messages.shown.clear();
        EXPECT_FALSE(grid.LoadFromFile(path("bad.prt"))) << c.name;
        ASSERT_EQ(messages.shown.size(), 1) << c.name;
        EXPECT_EQ(messages.shown[0].text, "打开文件错误") << c.name;
        EXPECT_EQ(messages.shown[0].buttons, MbOk);
        EXPECT_EQ(TemplateFile::save(grid), before) << c.name;
    }
}

// A missing file and a save into a folder that doesn't exist each give one message; the first is
// an error, and the grid keeps its two lines.
TEST_F(TemplateFileTest, FileSystemErrorsAreShownAndKeepTheGrid) {
    ReportGrid grid;
    newTable(grid, 2, 2);
    EXPECT_FALSE(grid.LoadFromFile(path("missing.prt")));
    EXPECT_FALSE(grid.SaveToFile(path("no/such/folder/t.prt")));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_FALSE(messages.shown[1].text.isEmpty());
    EXPECT_EQ(grid.lineCount(), 2);
}

// A template's file goes through the file class: whatever stands in its place
// but a file of the user's own (a link, a second name, a FIFO, a folder, the
// folder a link) is refused at once in a box naming it, the grid stays as it
// was and nothing outside is written.
TEST_F(TemplateFileTest, PlantedLinksAndSpecialFilesAreRefusedAtOnce) {
    // Each planted kind is tried for save and for load in its own folder, named after the kind and
    // the mode, so no two cases share a path.
    for (const PlantedCase &planted : plantedKinds()) {
        for (const bool save : {true, false}) {
            SCOPED_TRACE(std::string(planted.name) + (save ? " / save" : " / load"));
            // A hard link is only refused for writing: reading it changes nothing.
            if (planted.kind == Planted::HardLink && !save) continue;
            const QString folder = path(QStringLiteral("vlmprt%1%2").arg(int(planted.kind)).arg(save));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString file = folder + QStringLiteral("/材料入库单.prt");
            OutsideFolder outside;
            outside.plant(planted.kind, file);
            ReportGrid grid;
            newTable(grid, 2, 2);
            const QByteArray before = TemplateFile::save(grid);
            messages.shown.clear();
            bool done = true;
            // The call runs under a 5-second limit, so a FIFO whose open would block fails the
            // test instead of hanging it.
            ASSERT_TRUE(endsWithin5s([&] { done = save ? grid.SaveToFile(file) : grid.LoadFromFile(file); }));
            EXPECT_FALSE(done);
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
            // For a folder link the box names the folder; for every other kind it names the file.
            const QString named = planted.kind == Planted::FolderLink ? folder : file;
            EXPECT_TRUE(messages.shown[0].text.startsWith(named)) << messages.shown[0].text.toStdString();
            EXPECT_EQ(TemplateFile::save(grid), before);
            EXPECT_EQ(outside.changes(), QString());
        }
    }
}

// The old 50000-byte file is longer than the new template, so an exact match shows the file was
// replaced whole. The folder listing shows that no extra file is left beside it.
TEST_F(TemplateFileTest, SaveReplacesTheOldTemplateWhole) {
    writeFile(path("t.prt"), QByteArray(50000, 'x'));
    ReportGrid grid;
    newTable(grid, 2, 2);
    ASSERT_TRUE(grid.SaveToFile(path("t.prt")));
    EXPECT_EQ(readFile(path("t.prt")), TemplateFile::save(grid));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.prt"});
}
