#pragma once

class ClientDataSet;
class Workbook;

// What a stock query result lists: nothing yet, stock per material (the
// current stock or a closed period's), or the stock lots by source.
enum class StockResult { None, Stock, Lots };

// The export of a stock result on sheet 1: lots under the stock detail head of
// the receipt bill style they were read with, from row 3 without a number
// column (10 fields, 11 for style 3, none for another style); any other
// result as a numbered material list from row 3, its fields taken by name.
void StockQuerySheet(Workbook &book, ClientDataSet &rows, StockResult kind, int lotstyle);
