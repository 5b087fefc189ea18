#pragma once
#include "GridColumn.h"

#include <QVector>

// The columns of the return choosers by the bill style of the bill being entered.
QVector<GridColumn> receiptreturncolumns(int imbillstyle);
QVector<GridColumn> issuereturncolumns(int exbillstyle);
