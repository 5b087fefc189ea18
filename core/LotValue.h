#pragma once
#include "Decimal.h"

#include <QString>
#include <optional>

// What a holding of stock is worth: a price lot, a moving-average stock at
// its average, or what is left of a bill line that a return takes back. Its
// quantity and value in the balance currency and in the purchase currency,
// and the unit prices it is held at.
struct Holding {
    Decimal qty, value, currencyvalue;
    Decimal price, currencyprice;
};

// The figures of a bill line that move value: its quantity, and its unit
// price and amount in the balance and in the purchase currency.
struct LineFigures {
    Decimal qty, sprice, dprice, rsprice, rdprice;
};

struct HoldingValue {
    Decimal value, currencyvalue;
};

// Price and amount decimals as bills use them: 1 to 4, anything else taken as 2.
int valuedots(int places);

// Whether a value is carried by its quantity at a price: nothing without a
// quantity, and otherwise within the rounding one line holds (its unit price
// to the unit-price decimals over the quantity, its amount to the amount
// decimals).
bool carried(Decimal qty, Decimal value, Decimal price, int sdots, int ddots);

// What a quantity drawn from a holding carries of its value, in both
// currencies (a negative quantity puts back). Nothing for no quantity; all
// that is left for all of its quantity; otherwise the quantity at the
// holding's price rounded to the amount decimals, unless that would leave the
// rest off its price by more than a line's rounding: then the rest keeps its
// price and the quantity drawn takes what is over.
// The one rule by which a line drawn from a lot, a stock or a returned line is
// valued: the bill windows, the issue chooser, the save and the posting ask it.
HoldingValue drawnvalue(const Holding &h, Decimal qty, int sdots, int ddots);

// What a bill line is held to when it is saved or posted: the holding it
// draws from (none: it is carried by its own quantity at its own prices) and
// the figures compared with it. An issue line with a chosen lot draws from
// the lot, or goes back into it at the lot's prices (a return); an issue line
// of a moving-average stock draws from the stock at its average; a receipt
// line returning an earlier one (returning) gives back what that line's lot,
// or the moving-average stock, gives for its quantity. lot is the lot the line
// names (rpid, or idid > 0) of a material valued by lots, average the stock of
// a moving-average material at its average; either null when there is none.
struct LineValuation {
    std::optional<Holding> from;
    LineFigures figures;  // as drawn from the holding
    bool back = false;    // a return: the line holds the figures negated
};
LineValuation valuation(bool receipt, bool returning, int pricemodal, const LineFigures &l, const Holding *lot,
                        const Holding *average);
// Why the line's figures are not what the valuation asks; empty when they are.
QString valuerefusal(const LineValuation &v, int sdots, int ddots);
