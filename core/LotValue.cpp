/*
 * Values bill lines against the holdings they draw from. valuation picks the holding and the
 * figures a line is held to; drawnvalue splits a holding's value for a drawn quantity through
 * drawnside; carried tells whether a value fits its quantity at a price within a line's rounding;
 * valuerefusal compares a line with these and names the first figure that does not fit.
 */
#include "LotValue.h"

#include "DataProcess.h"
#include "PriceModal.h"

#include <exception>

int valuedots(int places) { return places >= 1 && places <= 4 ? places : 2; }

namespace {
Decimal unitof(int dots) {
    int64_t units = 1;
    // Yields one step of the last decimal kept, e.g. 0.01 for dots 2, as 10^(kPlaces - dots)
    // units.
    for (int i = dots; i < Decimal::kPlaces; ++i) units *= 10;
    return Decimal::fromUnits(units);
}

Decimal drawnside(Decimal held, Decimal heldqty, Decimal price, Decimal qty, int sdots, int ddots) {
    const Decimal drawn = rounddots(qty * price, ddots);
    try {
        const Decimal restqty = heldqty - qty;
        // Example: 10.00 held for 3 at 3.33, drawing 1 gives 3.33 and leaves 6.67 for 2, within
        // rounding of 6.66, so 3.33 stands.
        if (carried(restqty, held - drawn, price, sdots, ddots)) return drawn;
        return held - rounddots(restqty * price, ddots);
    } catch (const std::exception &) {
        // A rest beyond what a figure holds: the writes' range checks refuse it, naming it.
        return drawn;
    }
}
}

bool carried(Decimal qty, Decimal value, Decimal price, int sdots, int ddots) {
    if (qty.isZero()) return value.isZero();
    const Decimal off = (value - qty * price).abs();
    // Twice the gap against a unit-price step per unit plus an amount step: e.g. 3 at 1.33 valued
    // 4.00 is off 0.01, and 0.02 <= 0.03 + 0.01 holds.
    return off + off <= unitof(valuedots(sdots)) * qty.abs() + unitof(valuedots(ddots));
}

HoldingValue drawnvalue(const Holding &h, Decimal qty, int sdots, int ddots) {
    if (qty.isZero()) return {};
    // The whole quantity takes the exact value, so no rounding is left behind in the holding.
    if (qty == h.qty) return {h.value, h.currencyvalue};
    sdots = valuedots(sdots);
    ddots = valuedots(ddots);
    return {drawnside(h.value, h.qty, h.price, qty, sdots, ddots),
            drawnside(h.currencyvalue, h.qty, h.currencyprice, qty, sdots, ddots)};
}

namespace {
QString drawnrefusal(const QString &figure, Decimal have, Decimal want) {
    return figure + "(" + have.toString() + QStringLiteral(")与按数量从价格批次或库存应得的(") + want.toString()
        + QStringLiteral(")不符！");
}

QString uncarriedrefusal(const QString &figure, Decimal qty, Decimal have, Decimal price) {
    if (qty.isZero())
        return figure + "(" + have.toString() + QStringLiteral(")不为0而数量为0：没有数量的金额不能记入库存！");
    return figure + "(" + have.toString() + QStringLiteral(")与数量(") + qty.toString() + QStringLiteral(")按单价(")
        + price.toString() + QStringLiteral(")所得的金额不符！");
}
}

LineValuation valuation(bool receipt, bool returning, int pricemodal, const LineFigures &l, const Holding *lot,
                        const Holding *average) {
    const bool bylot = pricemodal == PriceModal::Fifo || pricemodal == PriceModal::Planned;
    if (receipt) {
        // Negates quantity and amounts but keeps the unit prices, so a returning receipt is
        // compared as the issue it reverses.
        const LineFigures back{-l.qty, l.sprice, -l.dprice, l.rsprice, -l.rdprice};
        if (returning && bylot && lot) return {*lot, back, true};
        if (returning && pricemodal == PriceModal::MovingAverage && average)
            return {*average, {back.qty, back.sprice, back.dprice, Decimal(), Decimal()}, true};
        return {std::nullopt, l};
    }
    if (bylot && lot) {
        if (l.qty > Decimal()) return {*lot, l};
        // A lot line that puts back (quantity not positive) draws from nothing, so valuerefusal
        // checks its amounts against the lot's unit prices.
        return {std::nullopt, {l.qty, lot->price, l.dprice, lot->currencyprice, l.rdprice}};
    }
    // Only a lot carries a purchase-currency value.
    const LineFigures own{l.qty, l.sprice, l.dprice, bylot ? l.rsprice : Decimal(), bylot ? l.rdprice : Decimal()};
    if (pricemodal == PriceModal::MovingAverage && average && l.qty > Decimal()) return {*average, own};
    return {std::nullopt, own};
}

QString valuerefusal(const LineValuation &v, int sdots, int ddots) {
    const LineFigures &l = v.figures;
    if (v.from) {
        const HoldingValue want = drawnvalue(*v.from, l.qty, sdots, ddots);
        // Told as the line holds them.
        const auto held = [&](Decimal x) { return v.back ? -x : x; };
        if (l.dprice != want.value) return drawnrefusal(QStringLiteral("复价"), held(l.dprice), held(want.value));
        if (l.rdprice != want.currencyvalue)
            return drawnrefusal(QStringLiteral("采购币种复价"), held(l.rdprice), held(want.currencyvalue));
        return QString();
    }
    if (!carried(l.qty, l.dprice, l.sprice, sdots, ddots))
        return uncarriedrefusal(QStringLiteral("复价"), l.qty, l.dprice, l.sprice);
    if (!carried(l.qty, l.rdprice, l.rsprice, sdots, ddots))
        return uncarriedrefusal(QStringLiteral("采购币种复价"), l.qty, l.rdprice, l.rsprice);
    return QString();
}

