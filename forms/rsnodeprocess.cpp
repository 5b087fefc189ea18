/*
 * Gives coded tree nodes a visibled flag that readextra reads from a row, extracolumns writes back
 * and selectedimage shows through a different image. The tree's visible variants call the base
 * boot, child, subtree and open operations with their visible-only argument set to true.
 */
#include "rsnodeprocess.h"

#include "ClientDataSet.h"

TRSNode::TRSNode(const QString &atablename) : TCodedNode(atablename) {}

// A node not offered takes the image two places after the one the base node chooses for it.
int TRSNode::selectedimage() const { return TCodedNode::selectedimage() + (visibled ? 0 : 2); }

void TRSNode::copyfrom(const TRSNode &from) {
    copycommon(from);
    visibled = from.visibled;
}

// The flag is read as a boolean from the visibled column of the current row.
void TRSNode::readextra(ClientDataSet &dataset) { visibled = dataset.FieldByName("visibled").AsBoolean(); }

TCodedNode::Columns TRSNode::extracolumns() const { return {{"visibled", visibled}}; }

TRSNodes::TRSNodes(QTreeWidget *Atreeview, const QString &atablename) : TCodedNodes(Atreeview, atablename) {}

std::unique_ptr<TCodedNode> TRSNodes::newnode() const { return std::make_unique<TRSNode>(Ftablename); }

// Each visible variant passes true, so only offered rows are read.
QTreeWidgetItem *TRSNodes::showbootvisibled() { return boot(true); }

void TRSNodes::showrschildvisibled(QTreeWidgetItem *treenode) { loadchildren(treenode, true); }

void TRSNodes::showrschildrenvisibled(QTreeWidgetItem *treenode) { loadsubtree(treenode, true); }

// The sender is ignored; the tree's own selected node is opened.
void TRSNodes::onTreeViewDbClickvisibled(QObject *) { openselected(true); }

void TRSNodes::addrsnode(QTreeWidgetItem *ptreenode, std::unique_ptr<TRSNode> rsnode) {
    addnode(ptreenode, std::move(rsnode));
}

void TRSNodes::updatersnode(QTreeWidgetItem *treenode, const TRSNode &rsnode) {
    updatenode(treenode, rsnode);
}
