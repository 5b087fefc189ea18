#pragma once
#include "DataPacket.h"
#include "Workbook.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class ClientDataSet;
class StatGrid;

// The spreadsheet export routines every query and statistics export shares.
// Rows and columns count from 1. The copy routines format their block before
// they write it, so a large copy streams out of memory row by row.

// Column letters of a column number (1 A, 27 AA, 702 ZZ, 703 AAA); a number
// below 1 leaves the text as it was.
void ExcelColName(int colnum, QString &colname);

// Range text of the block of rowcount rows and colcount columns from (firstrow,
// firstcol): (1, 1, 1, 10) gives A1:J1. No rows gives the row above as last
// row ((3, 1, 0, 10) gives A3:J2), which the sheet reads as the two rows.
QString ExcelRangeText(int firstrow, int firstcol, int rowcount, int colcount);

// The cell a dataset value becomes: numbers (integers, decimals, flags) as
// numeric cells, texts as text cells, date-times as date cells, a null date as
// an empty cell, a null number as 0 and a null text as an empty text. A
// number field holding a text that is no number throws SheetError.
CellValue ExcelFieldValue(const QVariant &value, FieldType fieldtype);
// The cell of a dataset field: as ExcelFieldValue, amounts and prices (by
// the field's name) with their decimals as the cell's number format.
CellValue ExcelFieldCell(const QVariant &value, const FieldDef &field);
// The cell a statistics grid's text becomes, by its column's kind: a text
// stays a text whatever it looks like ("007", "10.0", "=1+1"); a quantity is
// a number, an amount a number with its decimals, a date a date. A figure
// column's text that is no number stays a text.
CellValue ExcelGridValue(const StatGrid &grid, int col, int row);

// Copies every record of an open dataset, fields firstfield .. firstfield +
// fieldcount - 1 (positions past the dataset's fields are skipped), one sheet
// row a record from firstrow, into the columns from firstcol; the block gets
// borders and font size 10. A closed dataset writes nothing. The dataset's
// current record does not move.
void DataSetToSheet(ClientDataSet &dataset, Worksheet &sheet, int firstfield, int firstrow, int firstcol,
                    int fieldcount);
// Like DataSetToSheet, with the record number (1, 2, 3 ...) in column 1 and the
// fields from field 0 on in the columns after coloffset; the block covers the
// number column and fieldcount fields.
void DataSetToSheetNumbered(ClientDataSet &dataset, Worksheet &sheet, int firstrow, int coloffset, int fieldcount);
// The named fields in the order given (a name the dataset lacks leaves its
// column empty), from firstcol, or numbered in column 1 and the fields from
// column 2 on.
void DataSetFieldsToSheet(ClientDataSet &dataset, Worksheet &sheet, const QStringList &fields, int firstrow,
                          int firstcol, bool numbered);

// Copies the rows of a statistics grid below the sheet's title row and its
// head of as many rows as the grid's fixed rows: grid row r (from the fixed
// rows on) goes to sheet row r + 2, grid column c to sheet column c + 1; the
// block gets borders and font size 10.
void GridToSheet(const StatGrid &grid, Worksheet &sheet);
