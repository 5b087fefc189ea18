#pragma once
#include "FixedTextMeasurer.h"
#include "MessageRecorder.h"
#include "ReportGrid.h"
#include "ReportPrinter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Report tests measure with fixed metrics on a PDF printer with a 240 x 138 mm
// paper and no printer margins, so a page is 907 x 522 page pixels.
class ReportTest : public ::testing::Test {
protected:
    ReportTest() {
        setTextMeasurer(&measurer);
        ReportPrinter::current().setMarginsMm(QMarginsF());
        ReportPrinter::current().setPaperSize(2400, 1380);
    }
    ~ReportTest() override { setTextMeasurer(nullptr); }

    // A new grid of cols x rows default cells on the 240 x 138 mm paper.
    static void newTable(ReportGrid &grid, int cols, int rows) {
        grid.setpgwidth(240);
        grid.setpgheight(138);
        grid.NewTable(cols, rows);
    }
    static TReportCell *cell(const ReportGrid &grid, int line, int k) { return grid.line(line)->cell(k); }
    static void select(ReportGrid &grid, std::initializer_list<std::pair<int, int>> cells) {
        grid.RemoveAllSelectedCell();
        for (auto [l, k] : cells) grid.AddSelectedCell(cell(grid, l, k));
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    FixedTextMeasurer measurer;
    MessageRecorder messages;
    QTemporaryDir dir;
};
