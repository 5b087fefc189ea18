#pragma once
#include "Decimal.h"

// What the prices of a receipt line are computed from: the receipt bill style
// (1 finished goods, 2 raw materials, 3 multi-currency), the material's
// valuation mode (0 lots, 1 moving average, 2 planned cost), its category's
// management fee in percent and planned price, the rates of the bill's
// currency and of the balance currency, the decimals of unit prices and
// amounts, and the line's values.
struct ReceiptPriceInput {
    int style = 1;
    int pricemodal = 0;
    Decimal adminrate, planprice, curbalance, defaultbalance;
    int spricedots = 2, dpricedots = 2;
    Decimal qty, rprice, expense, sprice;
};

// The values the rule sets; style 1 sets dprice only, style 3 also rsprice.
struct ReceiptPrices {
    bool setsAmount = false, setsRsprice = false, setsSprice = false;
    Decimal amount, rsprice, sprice, dprice;
};

ReceiptPrices receiptlineprices(const ReceiptPriceInput &in);
