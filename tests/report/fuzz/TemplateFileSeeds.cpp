// Writes a few templates into a folder as the fuzzer's starting corpus.
#include "FixedTextMeasurer.h"
#include "ReportGrid.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

// Exactly one argument, the folder, is expected; any other count prints the usage and returns 2,
// which keeps it apart from the 1 returned when a save fails.
int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    FixedTextMeasurer measurer;
    setTextMeasurer(&measurer);
    // mkpath also makes any missing parent folders; its result is not checked, so a folder that
    // cannot be made only shows up later as a failed save.
    QDir().mkpath(argv[1]);
    const QDir folder(argv[1]);

    ReportGrid grid;
    grid.NewTable(3, 3);
    if (!grid.SaveToFile(folder.filePath("plain.prt"))) return 1;

    // The grid of the first seed is reused, and NewTable(4, 5) is called on it before the second
    // seed is built.
    grid.NewTable(4, 5);
    grid.line(0)->cell(0)->setCellText("入库单\r\n");
    grid.AddSelectedCell(grid.line(1)->cell(0));
    grid.AddSelectedCell(grid.line(2)->cell(0));
    grid.AddSelectedCell(grid.line(1)->cell(1));
    grid.AddSelectedCell(grid.line(2)->cell(1));
    grid.CombineCell();
    grid.RemoveAllSelectedCell();
    grid.AddSelectedCell(grid.line(2)->cell(2));
    grid.Setreportlinetype(1);
    grid.SetprtlineS(3);
    grid.UpdateLines();
    return grid.SaveToFile(folder.filePath("merged-body.prt")) ? 0 : 1;
}
