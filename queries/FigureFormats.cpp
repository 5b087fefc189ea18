/*
 * Decides how grid figures are shown: a result field's name picks its kind, and the kind picks
 * alignment and decimals. Statistics cells that hold amounts are rewritten with the amount
 * decimals. The decimals come from the system settings dpricedots and spricedots, which are read
 * again on every call.
 */
#include "FigureFormats.h"

#include "Decimal.h"
#include "frmconst.h"

#include <QSet>

namespace {
// Only 1 to 4 decimals are accepted. Anything else, 0 included, falls back to 2, so a setting of 5
// or -1 gives 2.
int places(int setting) { return setting >= 1 && setting <= 4 ? setting : 2; }
}

int amountplaces() { return places(dpricedots); }
int priceplaces() { return places(spricedots); }

FigureKind figurekind(const QString &field) {
    static const QSet<QString> quantities{"qty", "iqty", "eqty", "srgqty", "num", "rqty", "bqty"};
    static const QSet<QString> amounts{"cost", "dprice", "idprice", "edprice", "srgcost", "rdprice", "amount",
                                       "expense", "ecost"};
    static const QSet<QString> prices{"sprice", "isprice", "esprice", "rsprice", "rprice", "price"};
    // Field names are matched without regard to case, so "QTY" and "Qty" both give Quantity.
    const QString f = field.toLower();
    if (quantities.contains(f)) return FigureKind::Quantity;
    if (amounts.contains(f)) return FigureKind::Amount;
    if (prices.contains(f)) return FigureKind::Price;
    return FigureKind::Text;
}

int figureplaces(FigureKind kind) {
    switch (kind) {
    case FigureKind::Amount: return amountplaces();
    case FigureKind::Price: return priceplaces();
    case FigureKind::Quantity:
    case FigureKind::Text: break;
    }
    return -1;
}

void formatfigurecolumn(GridColumn &c) {
    const FigureKind kind = figurekind(c.field);
    // Text columns keep their alignment and places untouched.
    if (kind == FigureKind::Text) return;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.places = figureplaces(kind);
}

QString statcelltext(const StatGrid &grid, int col, int row) {
    Decimal::Chars chars;
    return statcellview(grid, col, row, chars).toString();
}

QStringView statcellview(const StatGrid &grid, int col, int row, Decimal::Chars &chars) {
    const QStringView text = grid.cellView(col, row);
    // Empty cells and non-amount columns come back from the grid unchanged. Amount text that does
    // not parse as a decimal is returned unchanged too.
    if (text.isEmpty() || grid.kind(col) != StatGrid::Kind::Amount) return text;
    const std::optional<Decimal> value = Decimal::parse(text);
    return value ? value->write(chars, amountplaces()) : text;
}
