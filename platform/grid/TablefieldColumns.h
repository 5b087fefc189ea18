#pragma once
#include "DataPacket.h"
#include "GridColumn.h"

#include <QVector>

// Applies a table's column description rows (fields fieldname, fdesc, ftype,
// flength, fisVisible, in their stored order) to grid columns. A row matches a
// column when their field names agree, trimmed and without regard to case;
// each matching row sets the title to fdesc; the types "int", "bit",
// "datetime" and "numeric" (exactly so written) get the width flength / 4 and
// right alignment, any other type the width flength and its maximum length;
// fisVisible false hides the column. Columns without a row keep what they had.
void applyTablefield(QVector<GridColumn> &columns, const DataPacket &rows);

// The description row's flength of a field (0 when it has none).
int tablefieldLength(const DataPacket &rows, const QString &field);
