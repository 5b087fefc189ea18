#pragma once
#include "CodedTreeWrite.h"
#include "NodeState.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

class ClientDataSet;
class QTreeWidgetItem;

// One row of a coded tree table: its code is the parent's code followed by
// its own fid, its level the parent's plus one. The state tells what saving
// writes.
class TCodedNode {
public:
    explicit TCodedNode(const QString &atablename);
    virtual ~TCodedNode();

    qlonglong fid = 0;
    qlonglong Pfid = 0;
    QString code;
    bool bparent = false;
    int tlevel = 0;
    QString prtname;
    QString prtcode;
    QString remark;
    NodeState rnstate = NodeState::None;
    bool bexpend = false;
    QString tablename;
    QTreeWidgetItem *ftreenode = nullptr;

    // What saving writes of the node by its state: its row made, its stored
    // row's columns (while it holds what was read), its row removed with
    // every row below it (while it holds what was read), or nothing (also
    // for a deleted node that was never stored).
    std::optional<CodedTreeWrite> write() const;
    // After a save that wrote it: stored as it stands, unchanged.
    void saved();
    // prtcode, two blanks, prtname, trimmed.
    QString caption() const;
    // Takes the columns from the current row of a dataset (names without regard to case).
    void readrow(ClientDataSet &dataset);
    // The selected image the tree shows for the node: 2 leaf, 3 with children.
    virtual int selectedimage() const;

protected:
    using Columns = CodedTreeWrite::Columns;  // as the data module writes them
    void copycommon(const TCodedNode &from);
    virtual void readextra(ClientDataSet &dataset) = 0;
    // The table's columns after remark, in the order written.
    virtual Columns extracolumns() const = 0;

private:
    Columns columns() const;
    // The stored columns as last read or saved, compared when the row is
    // written; empty while the node has never been stored.
    Columns read;
};
