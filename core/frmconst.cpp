/*
 * Defines the run-wide state declared in frmconst.h. The pointer starts null, the integers and
 * flags start at zero or false, and the strings start empty.
 */
#include "frmconst.h"

TrmtDM *rmtDM = nullptr;
bool isloggedin = false;
QString username;
bool bmanager = false;
int accfid = 0;
QString accname;
QString accremark;
QString accdbname;
bool baccsetsloaded = false;
QString servername;
bool bconnected = false;
int curpid = 0;

int imbilltype = 0;
int exbilltype = 0;
int monthid = 0;
int spricedots = 0;
int dpricedots = 0;
QString imbillprint;
QString exbillprint;
QString curbillprint;

int selectlistid = 0;
QString selectlistname;
int selectnodeid = 0;
QString selectnodecode;
QString selectnodename;
int returndptid = 0;

QString querysql;
QString querycondition;
bool bquerytotal = false;
bool bqueryok = false;
bool bquerycfsrg = false;
BillQuery querybill;
StockFilter querystock;

int savedwidth = 0;
int savedheight = 0;
int savedtop = 0;
int savedleft = 0;

// Indexed by the number of decimals, so dotsformats[2] is "#.00"; index 0 holds the empty pattern.
const char *const dotsformats[5] = {"", "#.0", "#.00", "#.000", "#.0000"};
