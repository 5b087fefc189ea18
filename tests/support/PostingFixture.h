#pragma once
#include "BillBook.h"
#include "DmTest.h"

#include <QStringList>

// An account set with the standard master data of BillBook, in period 1,
// posted by "审核员".
class PostingFixture : public DmTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows of a select as text: numbers without trailing zeros, NULL as "NULL".
    QList<QStringList> rows(const QString &sql);
    // The first row, or an empty list when there is none.
    QStringList row(const QString &sql);
    int count(const QString &table, const QString &condition = "1=1");
    // The first column of the first row as an id (0 when there is none).
    qlonglong id(const QString &sql);
    // Every bill, stock, lot or holding column that names a master row which
    // is not there, as "table.column".
    QStringList danglingrefs();
    // The lot that a receipt line (iid) or an issue line (eid) made.
    qlonglong lotof(const QString &keyfield, qlonglong line);

    std::unique_ptr<BillBook> book;
};

using Rows = QList<QStringList>;

inline Decimal dec(const char *text) { return *Decimal::parse(text); }
inline QString n(qlonglong id) { return QString::number(id); }

