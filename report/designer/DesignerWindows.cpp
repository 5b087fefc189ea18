/*
 * Registers the designer and preview window classes under their class names.
 */
#include "DesignerWindows.h"

#include "PrintSet.h"
#include "WindowRegistry.h"
#include "reportview.h"

void registerReportWindows() {
    registerWindow<TfrmPrintSet>("TfrmPrintSet");
    registerWindow<Tfrmreportview>("Tfrmreportview");
}
