#include "StockWindows.h"

#include "WindowRegistry.h"
#include "balance.h"
#include "exceltosrglist.h"

void registerStockWindows() {
    registerWindow<Tfrmbalance>("Tfrmbalance");
    registerWindow<Tfrmexceltosrglist>("Tfrmexceltosrglist");
}
