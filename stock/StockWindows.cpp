#include "StockWindows.h"

#include "WindowRegistry.h"
#include "balance.h"
#include "basicexbill.h"
#include "basicimbill.h"

void registerStockWindows() {
    registerWindow<Tfrmbalance>("Tfrmbalance");
    registerWindow<Tfrmbasicimbill>("Tfrmbasicimbill");
    registerWindow<Tfrmbasicexbill>("Tfrmbasicexbill");
}
