/*
 * Gives coded tree nodes of a category table three integer columns that readextra fills from a
 * row, extracolumns hands back for writing, and copyfrom copies along with the common coded-node
 * fields. The tree class makes these nodes through newnode and passes adding and updating straight
 * to the base tree.
 */
#include "breednodeprocess.h"

#include "ClientDataSet.h"

TbreedNode::TbreedNode(const QString &atablename) : TCodedNode(atablename) {}

void TbreedNode::copyfrom(const TbreedNode &from) {
    copycommon(from);
    pricemodal = from.pricemodal;
    breedtype = from.breedtype;
    adminrate = from.adminrate;
}

void TbreedNode::readextra(ClientDataSet &dataset) {
    pricemodal = int(dataset.FieldByName("pricemodal").AsInteger());
    breedtype = int(dataset.FieldByName("breedtype").AsInteger());
    adminrate = int(dataset.FieldByName("adminrate").AsInteger());
}

TCodedNode::Columns TbreedNode::extracolumns() const {
    // The column names match those read in readextra, so a row read and written back keeps its
    // three values.
    return {{"pricemodal", pricemodal}, {"breedtype", breedtype}, {"adminrate", adminrate}};
}

TbreedNodes::TbreedNodes(QTreeWidget *Atreeview, const QString &atablename) : TCodedNodes(Atreeview, atablename) {}

std::unique_ptr<TCodedNode> TbreedNodes::newnode() const { return std::make_unique<TbreedNode>(Ftablename); }

// Ownership of the node passes to the base tree through addnode.
void TbreedNodes::addrsnode(QTreeWidgetItem *ptreenode, std::unique_ptr<TbreedNode> rsnode) {
    addnode(ptreenode, std::move(rsnode));
}

void TbreedNodes::updatersnode(QTreeWidgetItem *treenode, const TbreedNode &rsnode) {
    // Only the shown columns are copied into the tree node's node, through the base update.
    updatenode(treenode, rsnode);
}
