#include "CodedNode.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "DataProcess.h"
#include "Dialect.h"
#include "DbError.h"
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
    rnstate = 1;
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
    // The table name is put into the statements: only plain names are written.
    if (!Dialect::isSafeIdentifier(tablename)) throw DbError("not a table name: " + tablename);
    const Columns written = columns();
    switch (rnstate) {
    case 2: {
        QStringList names{"fid", "pfid"};
        QStringList values{VarToSqlText(fid), VarToSqlText(Pfid)};
        for (const auto &[name, value] : written) {
            names << name;
            values << VarToSqlText(value);
        }
        return rmtDM->execsql("insert into  " + tablename + " (" + names.join(',') + ") values (" +
                              values.join(',') + ")");
    }
    case 3: {
        QStringList sets;
        for (const auto &[name, value] : written) sets << name + "=" + VarToSqlText(value);
        return rmtDM->execsql("update " + tablename + " set " + sets.join(',') + " where fid=" + VarToSqlText(fid));
    }
    case 4:
        return deletesubtree();
    default:
        return true;
    }
}

// Descendants are found by their parent links: the codes alone do not tell a
// child from a sibling whose id begins with the same digits.
bool TCodedNode::deletesubtree() const {
    return rmtDM->execsql("with recursive sub(fid) as (select fid from " + tablename + " where fid=" +
                          VarToSqlText(fid) + " union select t.fid from " + tablename +
                          " t inner join sub on t.pfid=sub.fid) delete from " + tablename +
                          " where fid in (select fid from sub)");
}
