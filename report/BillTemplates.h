#pragma once
#include <QString>
#include <QVector>

class ReportGrid;

// The five bill print templates the program comes with: a receipt bill of
// each receipt style and an issue bill of each issue style, on 240 x 138 mm
// paper, with the placeholders of the bill printing.
struct BillTemplate {
    QString fileName;  // as it lands in vlmprt and vlmdata
    int billtype;      // 0 receipt, 1 issue
    int style;         // the receipt style 1 to 3 or the issue style 1 to 2
};

const QVector<BillTemplate> &billTemplates();

// Lays the template out on the grid through the grid's own editing
// operations, as the template designer would; the grid is then saved.
void layOutBillTemplate(ReportGrid &grid, const BillTemplate &bill);
