#pragma once
#include <QString>
#include <QVector>
#include <utility>

class ClientDataSet;
class TrmtDM;

// The working item lists of the statistics reports (pid 0), edited in
// client datasets and written together.

// Reads a working item list, in id order.
void loadreportitems(TrmtDM &dm, ClientDataSet &list, const QString &table);
// Appends a category or source item.
void appendnodeitem(ClientDataSet &list, qlonglong fid, const QString &prtname, const QString &code, bool bparent);
// Appends the current department or project of a list of all of them; false
// when that list is empty.
bool appendchoiceitem(ClientDataSet &list, ClientDataSet &choices, const QString &namefield);

// The changes of the lists, each with its table, written all or nothing; the
// change logs are merged only when everything was written.
using ItemLists = QVector<std::pair<QString, ClientDataSet *>>;
bool savereportitems(TrmtDM &dm, const ItemLists &lists);
