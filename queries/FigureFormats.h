#pragma once
#include "Decimal.h"
#include "GridColumn.h"
#include "StatGrid.h"

#include <QString>
#include <QVector>

// How the query and statistics grids and their exports show figures:
// amounts and prices with the decimals the bill windows show them with (the
// system values, 2 when unset), quantities with their own decimals, numbers
// right-aligned, texts left.

// The decimals of amounts and of unit prices.
int amountplaces();
int priceplaces();

// The kind of figure a result field holds, by its name; Text for any other field.
enum class FigureKind { Text, Quantity, Amount, Price };
FigureKind figurekind(const QString &field);
// The decimals a cell of that kind shows: -1 for its own (quantities), else the places.
int figureplaces(FigureKind kind);

// Right-aligns a figure column of a query grid and gives it its decimals.
void formatfigurecolumn(GridColumn &c);

// A statistics grid's cell as shown: amounts with their decimals, anything
// else as it is held.
QString statcelltext(const StatGrid &grid, int col, int row);
// The same without allocating: in the grid, or in chars for an amount.
QStringView statcellview(const StatGrid &grid, int col, int row, Decimal::Chars &chars);
