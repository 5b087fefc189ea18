#pragma once
#include <QString>

class Workbook;

// Writes the workbook with libxlsxwriter, streaming row by row; throws SheetError.
void writeXlsx(const Workbook &book, const QString &path);
