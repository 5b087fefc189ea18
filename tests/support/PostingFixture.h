#pragma once
#include "BillBook.h"
#include "ClientDataSet.h"
#include "CodedTreeWrite.h"
#include "DmTest.h"

#include <QStringList>
#include <functional>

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
    // Every declared reference column with a row that names a row which is
    // not there, as "table.column".
    QStringList danglingrefs();
    // The lot that a receipt line (iid) or an issue line (eid) made.
    qlonglong lotof(const QString &keyfield, qlonglong line);

    // Saves of master lists, as their windows make them: the change log of
    // one edit of a table's rows as a workstation read them; the refusal of
    // its save, "" when saved.
    static DataPacket edited(TrmtDM &on, const QString &table, const std::function<void(ClientDataSet &)> &edit);
    static std::function<void(ClientDataSet &)> removing(const char *field, QVariant value);
    // A new receipt with one line (one of material 2) saved as its window
    // saves it: the header's values (its fid among them) and the number it
    // holds, a slot of a pool column.
    static TrmtDM::BillWrite savenewreceipt(TrmtDM &on, const QList<QPair<QString, QVariant>> &head, qlonglong slot,
                                            const QString &column);
    static QString save(TrmtDM &on, const QString &table, const DataPacket &delta);

    // Saves of coded trees, as the tree editor makes them: a node's stored
    // columns as a tree reads them, an update of some of them, a removal.
    CodedTreeWrite::Columns readnode(const QString &table, qlonglong fid);
    CodedTreeWrite treeupdate(const QString &table, qlonglong fid, const CodedTreeWrite::Columns &set);
    CodedTreeWrite treeremove(const QString &table, qlonglong fid);

    std::unique_ptr<BillBook> book;
};

// A second workstation on the same account set, with its own data module.
class TwoWorkstations : public PostingFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    TrmtDM other;
    std::unique_ptr<BillBook> otherbook;
};

using Rows = QList<QStringList>;

inline Decimal dec(const char *text) { return *Decimal::parse(text); }
inline QString n(qlonglong id) { return QString::number(id); }

