#pragma once
#include "Decimal.h"

#include <QString>
#include <QVector>
#include <functional>

class TrmtDM;

// One material of an opening-stock import: name, type and unit, and unless
// only the list is imported its opening quantity, amount and remark.
struct OpeningStockRow {
    QString mname;
    QString mtype;
    QString munit;
    Decimal qty;
    Decimal dprice;
    QString remark;
};

// The leaf category the imported materials go into, as the window read it.
struct OpeningCategory {
    qlonglong fid = 0;
    QString code;
    int pricemodal = 0;  // 0 first in first out, 1 moving average, 2 planned cost
    int breedtype = 0;   // 1 turnover material
    int adminrate = 0;
};

// What a row may hold: the empty text when it can be saved, else why not,
// naming the row (counted from 1) and the column: a text longer than the
// column it goes to, a missing name, or (with stock) a quantity of 0, or a
// quantity, amount or unit price that the columns cannot hold exactly.
QString checkopeningstockrow(const OpeningStockRow &row, int rowno, bool listonly);
// Why a figure of a row cannot be imported: it is larger than the columns hold.
QString openingfigureoutofrange(int rowno, const QString &caption);

enum class OpeningStockSave { Saved, Empty, Failed, Error, Changed };

// Why an import was refused as Changed: the category is gone, has
// sub-categories now, or another workstation changed its code, valuation
// mode, kind or fee since the window read it.
extern const QString kOpeningCategoryGone;
extern const QString kOpeningCategoryChanged;

// Writes every row in one transaction, rolled back at the first failure: a new
// material under the category and, unless listonly, its opening ledger row
// ("初始倒入", today), its stock row, a price record by the category's
// valuation mode as the transaction reads it from the stored row, held until
// the commit (Changed, writing nothing, with the reason in reason when given,
// when it is not what the window read) (an opening lot, a moving average or a planned price, the
// price being amount / quantity to 3 decimals) and for a turnover material its
// turnover record. Empty: no rows; Failed: a row that checkopeningstockrow
// refuses (nothing is written) or a write that failed; Error: something threw
// on the way. The rows go in batches; progress (when given) hears the rows
// written so far and the total after each batch.
OpeningStockSave saveopeningstock(TrmtDM &dm, const OpeningCategory &category, const QVector<OpeningStockRow> &rows,
                                  bool listonly, const std::function<void(int, int)> &progress = {},
                                  QString *reason = nullptr);
