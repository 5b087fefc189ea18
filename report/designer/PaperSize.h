#pragma once

class ReportGrid;

// Gives the template the paper of width x height millimetres and sets the
// printer's paper to it. A side of 0 keeps the paper as it was (false).
bool setTemplatePaper(ReportGrid &grid, int width, int height);
