/*
 * Reads one material's ledger rows and head from the data module, and steps either through periods
 * or through the materials of a caller's query result. Callers set MID, Pid and cdsdetail first.
 * Each show reloads cdsinfo and then the head fields, and fillsheet writes both as last read.
 */
#include "SubLedger.h"

#include "DM.h"
#include "ExcelExport.h"
#include "ExcelHeads.h"
#include "Workbook.h"
#include "frmconst.h"

namespace {
const QStringList kLedgerFields = {"bdate", "bnum",  "comment", "dptprj", "iqty",   "isprice", "idprice",
                                   "eqty",  "esprice", "edprice", "srgqty", "srgcost", "remark"};
}

SubLedger::SubLedger(TrmtDM &dm) : dm_(dm) {}

void SubLedger::showMtrimexsrg(qlonglong mid, qlonglong pid) {
    cdsinfo.setData(dm_.getledgerrows(mid, pid));
    showmaterialinfo(mid);
}

void SubLedger::showmtrimexsrgall(qlonglong mid) {
    // Period 0 asks the data module for the rows of every period.
    cdsinfo.setData(dm_.getledgerrows(mid, 0));
    showmaterialinfo(mid);
}

void SubLedger::showmaterialinfo(qlonglong mid) {
    ClientDataSet1.setData(dm_.getledgerhead(mid));
    ClientDataSet1.First();
    // When the material has no head row, the head fields are empty texts and default decimals, so
    // the export still has a head.
    const bool found = !ClientDataSet1.IsEmpty();
    Fname = found ? ClientDataSet1.FieldByName("mname").AsString() : QString();
    Ftype = found ? ClientDataSet1.FieldByName("mtype").AsString() : QString();
    Funit = found ? ClientDataSet1.FieldByName("munit").AsString() : QString();
    Fqty = found ? ClientDataSet1.FieldByName("qty").AsDecimal() : Decimal();
    FCost = found ? ClientDataSet1.FieldByName("cost").AsDecimal() : Decimal();
}

void SubLedger::setshowall(bool ticked) {
    showall = ticked;
    if (ticked)
        showmtrimexsrgall(MID);
    else
        showMtrimexsrg(MID, curpid);
}

void SubLedger::prior() { step(-1); }

void SubLedger::next() { step(1); }

void SubLedger::step(int by) {
    // Nothing happens unless there is an open, nonempty result to follow.
    if (!cdsdetail || !cdsdetail->Active() || cdsdetail->IsEmpty()) return;
    if (showall) {
        if (by < 0)
            cdsdetail->Prior();
        else
            cdsdetail->Next();
        // The cursor moves first and mid is read after it, so the ledger follows the result's new
        // current row.
        MID = cdsdetail->FieldByName("mid").AsInteger();
        showmtrimexsrgall(MID);
        return;
    }
    MID = cdsdetail->FieldByName("mid").AsInteger();
    // Pid stays within 1 to curpid. For example, with curpid 5, next at Pid 5 keeps 5 and reloads
    // the same ledger.
    if (by < 0 && Pid > 1) --Pid;
    if (by > 0 && Pid < curpid) ++Pid;
    showMtrimexsrg(MID, Pid);
}

void SubLedger::fillsheet(Workbook &book) {
    Worksheet &sheet = book.Worksheets(1);
    ExcelHeadMaterialLedger(sheet, Fname, Ftype, Funit, Fqty.toDouble(), FCost.toDouble());
    // kLedgerFields fixes the order of the ledger columns on the sheet.
    DataSetFieldsToSheet(cdsinfo, sheet, kLedgerFields, 5, 1, false);
    sheet.setName(QStringLiteral("材料分级分户明细帐"));
}
