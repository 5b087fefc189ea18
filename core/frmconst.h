#pragma once
#include "BillQuery.h"
#include "StockFilter.h"

#include <QString>

class TrmtDM;

// The state of one run of the program, shared by every window.

// Login and account set.
extern TrmtDM *rmtDM;
extern bool isloggedin;
extern QString username;
extern bool bmanager;
extern int accfid;
extern QString accname;
extern QString accremark;
extern QString accdbname;
extern bool baccsetsloaded;
extern QString servername;
extern bool bconnected;
extern int curpid;

// Working copies of the system values.
extern int imbilltype;   // 1 成品入库单, 2 原材入库单, 3 多币种入库单
extern int exbilltype;   // 1 普通性出库单, 2 多币种出库单
extern int monthid;      // 1..12
extern int spricedots;   // 1..4
extern int dpricedots;   // 1..4
extern QString imbillprint;
extern QString exbillprint;
extern QString curbillprint;

// Pick dialogs and choosers.
extern int selectlistid;
extern QString selectlistname;
extern int selectnodeid;
extern QString selectnodecode;
extern QString selectnodename;
extern int returndptid;

// Query state shared by a query window and its condition dialog.
extern QString querysql;
extern QString querycondition;
extern bool bquerytotal;
extern bool bqueryok;
extern bool bquerycfsrg;
extern BillQuery querybill;  // the conditions of a bill query
extern StockFilter querystock;  // the conditions of a stock query

// Main window geometry saved by the compact view.
extern int savedwidth;
extern int savedheight;
extern int savedtop;
extern int savedleft;

// Format patterns by number of decimals, 1 to 4.
extern const char *const dotsformats[5];
