#pragma once

class ReportGrid;

// What the page-properties dialog shows and sets: the paper and the four
// margins in millimetres and the bill kind of the template.
struct PageProperties {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int billtype = 0;

    static PageProperties of(const ReportGrid &grid);
    // Margins, paper and bill kind to the grid; a paper side of 0 keeps the
    // paper as it was.
    void applyTo(ReportGrid &grid) const;
};
