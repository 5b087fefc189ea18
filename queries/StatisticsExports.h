#pragma once
#include <vector>

class QAbstractItemModel;
class Workbook;
class IssueStatistics;
class ReceiptStatistics;
class StockStatistics;
class TurnoverStatistics;

// The grids of an export as the window shows them, in the report's order: each
// table's model holds the grid's rows below its head (the head lies in the
// table's header view).
using ShownGrids = std::vector<const QAbstractItemModel *>;

// The workbooks of the statistics exports: per grid a sheet with its head and
// the grid's rows as shown, figures as numbers.
void ReceiptStatisticsSheets(Workbook &book, const ReceiptStatistics &report, const ShownGrids &grids);
// The fourth sheet's failure is told and leaves the first three.
void IssueStatisticsSheets(Workbook &book, const IssueStatistics &report, const ShownGrids &grids);
void StockStatisticsSheets(Workbook &book, const StockStatistics &report, const ShownGrids &grids);
void TurnoverStatisticsSheets(Workbook &book, const TurnoverStatistics &report, const ShownGrids &grids);
