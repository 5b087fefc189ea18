#pragma once
#include <QString>

// The dataset column a placeholder text ("#" and a column caption) names on
// a bill: billtype 0 receipt, 1 issue; part 0 head or foot, 1 body. Empty for
// a text not in the table and for any other bill type or part.
QString GetBillFieldName(const QString &text, int billtype, int part);
