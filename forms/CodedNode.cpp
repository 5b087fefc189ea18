#include "CodedNode.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "frmconst.h"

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

bool TCodedNode::savetodb() const {
    switch (rnstate) {
    case NodeState::New: return rmtDM->insertcodednode(tablename, Columns{{"fid", fid}, {"pfid", Pfid}} + columns());
    case NodeState::Changed: return rmtDM->updatecodednode(tablename, fid, columns());
    case NodeState::Deleted: return rmtDM->deletecodedsubtree(tablename, fid);
    default: return true;
    }
}
