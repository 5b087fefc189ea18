/*
 * Sets a template's paper in millimetres on the printer and then, only if the printer accepts it,
 * on the grid.
 */
#include "PaperSize.h"

#include "ReportGrid.h"
#include "ReportPrinter.h"

bool setTemplatePaper(ReportGrid &grid, int width, int height) {
    if (width < 1 || height < 1) return false;
    // The printer takes tenths of a millimetre: 210 mm becomes 2100.
    if (!ReportPrinter::current().setPaperSize(width * 10, height * 10)) return false;
    grid.setpgwidth(width);
    grid.setpgheight(height);
    return true;
}
