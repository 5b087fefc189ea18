#pragma once
#include "Workbook.h"

#include <QString>
#include <functional>

// Runs one spreadsheet export: fill writes the sheets of a new workbook; the
// workbook is then written under a temporary name in the program's folder
// vlmexport, renamed to a name of its own (the title, the moment, a number when
// taken) and opened with the desktop's spreadsheet program. A failure on the
// way (a sheet the workbook layer refuses, a file that cannot be written or
// opened) is shown in a message box and gives false.
bool RunExcelExport(const QString &title, const std::function<void(Workbook &)> &fill);

// What opens a saved workbook; it gives false when nothing could open it.
// The program uses the desktop's handler for .xlsx files; tests put their own.
using ExcelOpener = std::function<bool(const QString &path)>;
void setExcelOpener(ExcelOpener opener);  // an empty one restores the desktop's

// The tip of the 打印 buttons of the queries and reports, which export: the
// caption alone does not say so.
QString exporttip();
