/*
 * Copies paper size, margins and bill kind between the designer's grid and the page dialog's
 * values.
 */
#include "PageProperties.h"

#include "PaperSize.h"
#include "ReportGrid.h"

PageProperties PageProperties::of(const ReportGrid &grid) {
    const PageRect margins = grid.GetMargin();
    return {grid.pgwidth(), grid.pgheight(), margins.Left, margins.Top, margins.Right, margins.Bottom,
            grid.billtype()};
}

void PageProperties::applyTo(ReportGrid &grid) const {
    grid.SetMargin(left, top, right, bottom);
    grid.setbilltype(billtype);
    // Paper comes last; a zero side makes setTemplatePaper keep the old paper.
    setTemplatePaper(grid, width, height);
}
