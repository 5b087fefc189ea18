/*
 * Sets the paper and bill kind, recomputes the window size, then builds the new grid and repaints
 * it.
 */
#include "TableSettings.h"

#include "PaperSize.h"
#include "ReportGrid.h"

bool TableSettings::applyTo(ReportGrid &grid) const {
    if (rows < 1 || cols < 1) return false;
    setTemplatePaper(grid, width, height);
    grid.setbilltype(billtype);
    grid.CalcWndSize();
    grid.NewTable(cols, rows);
    grid.repaintAll();
    return true;
}
