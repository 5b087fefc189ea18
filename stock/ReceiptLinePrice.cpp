#include "ReceiptLinePrice.h"

#include "DataProcess.h"
#include "PriceModal.h"

namespace {
// A price with the management fee added: x + x * fee / 100, so the fee keeps
// all its decimals.
Decimal withfee(Decimal x, Decimal adminrate) { return x + x * adminrate / Decimal(100); }
}

ReceiptPrices receiptlineprices(const ReceiptPriceInput &in) {
    ReceiptPrices out;
    const auto rs = [&](Decimal x) { return rounddots(x, in.spricedots); };
    const auto rd = [&](Decimal x) { return rounddots(x, in.dpricedots); };
    if (in.style != 2 && in.style != 3) {
        out.dprice = rd(in.sprice * in.qty);
        return out;
    }
    const bool usable = !in.qty.isZero();
    out.setsAmount = out.setsSprice = true;
    out.amount = rd(in.rprice * in.qty + in.expense);
    // The amount in the balance currency: the amount itself in style 2.
    Decimal converted = out.amount;
    if (in.style == 3) {
        converted = in.curbalance.isZero() ? Decimal() : out.amount / in.curbalance * in.defaultbalance;
        out.setsRsprice = true;
        out.rsprice = usable ? rs(out.amount / in.qty) : Decimal();
    }
    if (in.pricemodal == PriceModal::Planned) {
        out.sprice = in.planprice;
        out.dprice = rd(out.sprice * in.qty);
        return out;
    }
    const Decimal unit = usable ? converted / in.qty : Decimal();
    out.sprice = rs(withfee(unit, in.adminrate));
    // qty * unit * rate is the converted amount with the fee, kept exact; in
    // style 2 the amount counts even without a quantity.
    out.dprice = in.style == 2 || usable ? rd(withfee(converted, in.adminrate)) : Decimal();
    return out;
}
