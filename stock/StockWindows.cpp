#include "StockWindows.h"

#include "WindowRegistry.h"
#include "Materialcf.h"
#include "balance.h"
#include "basicexbill.h"
#include "basicimbill.h"
#include "breedset.h"
#include "dptlist.h"
#include "employeelist.h"
#include "exceltosrglist.h"
#include "pjtlist.h"
#include "planlist.h"
#include "userset.h"

void registerStockWindows() {
    registerWindow<Tfrmbalance>("Tfrmbalance");
    registerWindow<Tfrmdptlist>("Tfrmdptlist");
    registerWindow<Tfrmpjtlist>("Tfrmpjtlist");
    registerWindow<Tfrmemployeelist>("Tfrmemployeelist");
    registerWindow<Tfrmuserset>("Tfrmuserset");
    registerWindow<Tfrmplanlist>("Tfrmplanlist");
    registerWindow<Tfrmbreedset>("Tfrmbreedset");
    registerWindow<TfrmMaterialcf>("TfrmMaterialcf");
    registerWindow<Tfrmbasicimbill>("Tfrmbasicimbill");
    registerWindow<Tfrmbasicexbill>("Tfrmbasicexbill");
    registerWindow<Tfrmexceltosrglist>("Tfrmexceltosrglist");
}
