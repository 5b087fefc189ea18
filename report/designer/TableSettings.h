#pragma once

class ReportGrid;

// What the new-table dialog asks for: the bill kind, the paper in
// millimetres and the lines and cells of the grid.
struct TableSettings {
    int billtype = 0;
    int width = 240;
    int height = 138;
    int rows = 10;
    int cols = 10;

    // Replaces the grid by a new table on the paper. A table without lines or
    // cells is refused (false) and the grid stays as it was.
    bool applyTo(ReportGrid &grid) const;
};
