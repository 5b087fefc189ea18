/*
 * Edits the working report item lists held in client datasets. Loading fills a list from the data
 * module, and the append routines add records with pid 0. savereportitems sends the deltas of the
 * changed lists in one call, then merges the change logs.
 */
#include "ReportItemLists.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "frmconst.h"

void loadreportitems(TrmtDM &dm, ClientDataSet &list, const QString &table) {
    list.setData(dm.getreportitems(table, curpid));
}

void appendnodeitem(ClientDataSet &list, qlonglong fid, const QString &prtname, const QString &code, bool bparent) {
    list.Append();
    list.FieldByName("fid").setValue(fid);
    list.FieldByName("pid").setValue(0);
    list.FieldByName("prtname").setValue(prtname);
    list.FieldByName("code").setValue(code);
    list.FieldByName("bparent").setValue(bparent);
    list.Post();
}

bool appendchoiceitem(ClientDataSet &list, ClientDataSet &choices, const QString &namefield) {
    if (!choices.Active() || choices.IsEmpty()) return false;
    const qlonglong fid = choices.FieldByName("fid").AsInteger();
    const QString name = choices.FieldByName(namefield).AsString();
    list.Append();
    list.FieldByName("fid").setValue(fid);
    list.FieldByName("pid").setValue(0);
    list.FieldByName(namefield).setValue(name);
    list.Post();
    return true;
}

bool savereportitems(TrmtDM &dm, const ItemLists &lists) {
    QVector<TrmtDM::ItemListDelta> deltas;
    for (const auto &[table, list] : lists)
        if (list->ChangeCount() > 0) deltas.push_back({table, list->Delta()});
    try {
        if (!dm.savereportitems(deltas)) return false;
    } catch (const std::exception &) {
        return false;
    }
    // Reached only after a successful save. When the save returns false or throws, the logs keep
    // the edits, so saving can be tried again.
    for (const auto &list : lists) list.second->MergeChangeLog();
    return true;
}
