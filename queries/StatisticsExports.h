#pragma once
class Workbook;
class IssueStatistics;
class ReceiptStatistics;
class StockStatistics;
class TurnoverStatistics;

// The workbooks of the statistics exports: per grid of the computed report a
// sheet with its head and the grid's rows, each cell typed by its column.
void ReceiptStatisticsSheets(Workbook &book, const ReceiptStatistics &report);
// The fourth sheet's failure is told and leaves the first three.
void IssueStatisticsSheets(Workbook &book, const IssueStatistics &report);
void StockStatisticsSheets(Workbook &book, const StockStatistics &report);
void TurnoverStatisticsSheets(Workbook &book, const TurnoverStatistics &report);
