#pragma once
#include "ClientDataSet.h"
#include "Decimal.h"

#include <QString>

class TrmtDM;
class Workbook;

// One material's stock ledger for a period or for every period, with the
// material's head, and the stepping through periods and through the rows of
// the query result that opened it. Reads throw the data module's errors.
class SubLedger {
public:
    explicit SubLedger(TrmtDM &dm);

    // Set by the caller: the material, the period, and the query result
    // (not owned; may be null) whose current row the stepping follows.
    qlonglong MID = 0;
    qlonglong Pid = 0;
    ClientDataSet *cdsdetail = nullptr;
    // 显示全部: every period instead of one.
    bool showall = false;

    // The ledger rows shown, and the head as read.
    ClientDataSet cdsinfo;
    ClientDataSet ClientDataSet1;
    // The material's head; a material without a stock row has zeros.
    QString Fname, Ftype, Funit;
    Decimal Fqty, FCost;

    void showMtrimexsrg(qlonglong mid, qlonglong pid);
    void showmtrimexsrgall(qlonglong mid);
    void showmaterialinfo(qlonglong mid);
    // 显示全部 ticked or not: every period, or the current one (Pid kept).
    void setshowall(bool ticked);
    // 上单 and 下单: the result's previous or next material over every period,
    // or the previous or next period of the current row's material; nothing
    // without a result.
    void prior();
    void next();
    // The export: head and the ledger rows shown, from row 5, on sheet 1.
    void fillsheet(Workbook &book);

private:
    void step(int by);
    TrmtDM &dm_;
};
