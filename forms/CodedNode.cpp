/*
 * Each node of a coded tree keeps a snapshot of its row's columns as last read or saved, and a
 * state that write() turns into the insert, update or delete to send. An insert carries fid and
 * pfid with every column, an update carries the current columns with the snapshot, and a delete
 * carries only the snapshot. readrow fills the node from a dataset row, and saved() makes the
 * current columns the snapshot once a write is stored. Subclasses add their fields and columns
 * through readextra and extracolumns.
 */
#include "CodedNode.h"

#include "ClientDataSet.h"

TCodedNode::TCodedNode(const QString &atablename) : tablename(atablename) {}

TCodedNode::~TCodedNode() = default;

QString TCodedNode::caption() const { return (prtcode + "  " + prtname).trimmed(); }

int TCodedNode::selectedimage() const { return bparent ? 3 : 2; }

void TCodedNode::readrow(ClientDataSet &dataset) {
    fid = dataset.FieldByName("fid").AsInteger();
    Pfid = dataset.FieldByName("pfid").AsInteger();
    code = dataset.FieldByName("code").AsString();
    bparent = dataset.FieldByName("bparent").AsBoolean();
    tlevel = int(dataset.FieldByName("tlevel").AsInteger());
    prtname = dataset.FieldByName("prtname").AsString();
    prtcode = dataset.FieldByName("prtcode").AsString();
    remark = dataset.FieldByName("remark").AsString();
    readextra(dataset);
    read.clear();
    // The snapshot is taken after readextra so it includes the extra columns; write() sends it
    // with an update or a delete.
    for (const auto &column : columns()) read << qMakePair(column.first, dataset.FieldByName(column.first).Value());
    rnstate = NodeState::Loaded;
    bexpend = false;
}

void TCodedNode::copycommon(const TCodedNode &from) {
    bparent = from.bparent;
    tlevel = from.tlevel;
    prtname = from.prtname;
    prtcode = from.prtcode;
    remark = from.remark;
}

TCodedNode::Columns TCodedNode::columns() const {
    Columns all{{"code", code},   {"tlevel", tlevel},   {"bparent", bparent},
                {"prtname", prtname}, {"prtcode", prtcode}, {"remark", remark}};
    return all + extracolumns();
}

std::optional<CodedTreeWrite> TCodedNode::write() const {
    using Kind = CodedTreeWrite::Kind;
    switch (rnstate) {
    // An insert sends no snapshot, and a node never read keeps an empty one.
    case NodeState::New: return CodedTreeWrite{Kind::Insert, fid, Columns{{"fid", fid}, {"pfid", Pfid}} + columns(), {}};
    case NodeState::Changed: return CodedTreeWrite{Kind::Update, fid, columns(), read};
    case NodeState::Deleted:
        // A node added and deleted again before any save has no row to remove.
        if (read.isEmpty()) return std::nullopt;
        return CodedTreeWrite{Kind::Delete, fid, {}, read};
    default: return std::nullopt;
    }
}

void TCodedNode::saved() {
    // From here the node's current columns are what the table holds.
    if (rnstate == NodeState::New || rnstate == NodeState::Changed) read = columns();
    rnstate = NodeState::Loaded;
}
