#include "StockWindows.h"

#include "WindowRegistry.h"
#include "balance.h"

void registerStockWindows() {
    registerWindow<Tfrmbalance>("Tfrmbalance");
}
