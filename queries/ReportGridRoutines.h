#pragma once
#include "CaptionList.h"
#include "StatGrid.h"

#include <QString>

class DataPacket;
class Decimal;
class TrmtDM;

// The routines the statistics reports fill their grids with.

// "一" to "九" for 1 to 9; empty text for anything else.
QString DigitToChinese(int n);
// The Chinese numeral of 1 to 99 (十, 十五, 二十, 三十四); empty text for 0 and above 99.
QString NumToChinese(int n);
// A figure as the grids show it: plain decimal text, no trailing zeros.
QString FigureText(const Decimal &value);
// Writes a figure as FigureText gives it, 0 too.
void setFigureText(StatGrid &grid, int col, int row, const Decimal &value);
// Writes a figure only when it is not exactly 0.
void setFigure(StatGrid &grid, int col, int row, const Decimal &value);
// Writes a number in digits, the grid grown to the row.
void setNumberGrowing(StatGrid &grid, int col, int row, qlonglong number);

// A category row of item i: its Chinese number and caption, the grid grown to the row.
void setCategoryRow(StatGrid &grid, int row, int i, const TCaptionList &item);
// A material row: its number in digits, name, type and unit.
void setMaterialRow(StatGrid &grid, int row, int number, const Tmtrlist &material);

// The column kinds of the grid layouts the reports share.
namespace GridKinds {
using K = StatGrid::Kind;
// 序号, 分类项, 数量, 金额, 备注
inline const QVector<K> categorySum{K::Text, K::Text, K::Quantity, K::Amount, K::Text};
// 序号, 材料名称, 规格型号, 单位, 数量, 金额, 备注
inline const QVector<K> materialList{K::Text, K::Text, K::Text, K::Text, K::Quantity, K::Amount, K::Text};
// 序号, 分类名称, then quantity and amount pairs
inline const QVector<K> categoryPairs{K::Text, K::Text, K::Quantity, K::Amount};
// 序号, 材料名称, 规格型号, 单位, then quantity and amount pairs
inline const QVector<K> materialPairs{K::Text, K::Text, K::Text, K::Text, K::Quantity, K::Amount};
}

// Empties every row below the fixed rows, then leaves one of them.
void ClearGridRows(StatGrid &grid);

// Copies the rows of a packet below each other from firstRow: the number
// (1, 2, ...) in numberCol, then up to fieldCount fields in the columns after it.
void DataSetToGrid(StatGrid &grid, const DataPacket &dataset, int firstRow, int numberCol, int fieldCount);

// Cross tables: per row item its number and caption, the total pair in
// columns 2 and 3 (turnover: 4 and 5), then a pair per column item from the
// first item column. Figures that are exactly 0 are not written.
void FillReceiptSourceGrid(TrmtDM &dm, StatGrid &grid, int first, int firstRow, qlonglong p,
                           const CaptionItems &columns, const CaptionItems &rows);
void FillIssueDeptGrid(TrmtDM &dm, StatGrid &grid, int first, int firstRow, qlonglong p, const CaptionItems &columns,
                       const CaptionItems &rows);
void FillIssueProjectGrid(TrmtDM &dm, StatGrid &grid, int first, int firstRow, qlonglong p,
                          const CaptionItems &columns, const CaptionItems &rows);
void FillTurnoverDeptGrid(TrmtDM &dm, StatGrid &grid, int first, int firstRow, qlonglong p,
                          const CaptionItems &columns, const MaterialItems &rows);
