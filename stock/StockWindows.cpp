/*
 * Registers every window of the stock bills under a name string, so the main window and the bill
 * windows can open them by that name.
 */
#include "StockWindows.h"

#include "WindowRegistry.h"
#include "Materialcf.h"
#include "balance.h"
#include "basicexbill.h"
#include "basicimbill.h"
#include "breedset.h"
#include "dptlist.h"
#include "employeelist.h"
#include "exdetail.h"
#include "exdetail_R.h"
#include "exceltosrglist.h"
#include "imdetail.h"
#include "imdetail_R.h"
#include "pjtlist.h"
#include "planlist.h"
#include "userset.h"

void registerStockWindows() {
    // The string is the key a window is opened by; a bill's modifyform returns a chooser's class
    // name, so each key is kept equal to its class name.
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
    // The choosers a bill window opens from 添加材料清单, with the bill as their owner.
    registerWindow<Tfrmimdetail>("Tfrmimdetail");
    registerWindow<Tfrmimdetail_R>("Tfrmimdetail_R");
    registerWindow<Tfrmexdetail>("Tfrmexdetail");
    registerWindow<Tfrmexdetail_R>("Tfrmexdetail_R");
}
