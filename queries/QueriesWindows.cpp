#include "QueriesWindows.h"

#include "ExbillReport.h"
#include "WindowRegistry.h"
#include "cylreport.h"
#include "imbillReport.h"
#include "materialreport.h"
#include "mtrimexsrg.h"
#include "reportset.h"

void registerQueriesWindows() {
    registerWindow<TfrmimbillReport>("TfrmimbillReport");
    registerWindow<TfrmExbillReport>("TfrmExbillReport");
    registerWindow<Tfrmmaterialreport>("Tfrmmaterialreport");
    registerWindow<Tfrmcylreport>("Tfrmcylreport");
    registerWindow<Tfrmreportset>("Tfrmreportset");
    registerWindow<Tfrmmtrimexsrg>("Tfrmmtrimexsrg");
}
