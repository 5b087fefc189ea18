#pragma once
#include <QString>
#include <QVector>

class TrmtDM;
struct DataPacket;

// A bill type whose code a save of the bill types changes: its code as
// stored before and as written.
struct BillTypeRecode {
    QString was;
    QString now;
};

// The code changes a change log of billtype holds.
QVector<BillTypeRecode> billtyperecodes(const DataPacket &delta);

// The two steps of a save of the bill types that changes codes, inside its
// transaction, in the order every write takes what it locks (the period,
// the system values, the bill headers, the bill types, the pool), so that a
// bill save or a number drawn meanwhile waits for the save or it for them.
//
// Before the bill types are written: the stored bills of every period that
// name a changed code's columns are carried along to the new code's. ""
// when done; otherwise the refusal, for a code changed to another type's, or
// to one whose columns stored bills of the period hold, with nothing
// carried. A failing statement throws DbError.
[[nodiscard]] QString carrybills(TrmtDM &dm, const QVector<BillTypeRecode> &recoded);
// Once billtype holds the types as saved: the pool fits them without giving
// any slot out again. Every slot stays as it is, drawn by a window or held by
// a stored bill; a new code gets columns of its own; a changed code's columns
// take every slot the old code's have taken, so that numbering goes on; the
// old columns stay until the next closing makes the pool again, for the
// windows that drew from them. Makes the pool when there is none. A failing
// statement throws DbError.
void fitbillpool(TrmtDM &dm, const QVector<BillTypeRecode> &recoded);
