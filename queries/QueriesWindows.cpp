/*
 * Registers nine query, statistics and report-list windows with the window registry. Each is
 * registered under a name equal to its class name.
 */
#include "QueriesWindows.h"

#include "ExbillReport.h"
#include "QueryStorage.h"
#include "WindowRegistry.h"
#include "cylreport.h"
#include "imbillReport.h"
#include "materialreport.h"
#include "mtrimexsrg.h"
#include "queryexbill.h"
#include "queryimbill.h"
#include "reportset.h"

void registerQueriesWindows() {
    registerWindow<TfrmimbillReport>("TfrmimbillReport");
    registerWindow<TfrmExbillReport>("TfrmExbillReport");
    registerWindow<Tfrmmaterialreport>("Tfrmmaterialreport");
    registerWindow<Tfrmcylreport>("Tfrmcylreport");
    registerWindow<Tfrmreportset>("Tfrmreportset");
    registerWindow<Tfrmmtrimexsrg>("Tfrmmtrimexsrg");
    registerWindow<Tfrmqueryimbill>("Tfrmqueryimbill");
    registerWindow<Tfrmqueryexbill>("Tfrmqueryexbill");
    registerWindow<TfrmQueryStorage>("TfrmQueryStorage");
}
