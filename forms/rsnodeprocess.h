#pragma once
#include "CodedNodes.h"

// A row of a coded tree table with a flag for being offered in pick dialogs.
class TRSNode : public TCodedNode {
public:
    explicit TRSNode(const QString &atablename);
    bool visibled = false;
    // 2 leaf, 3 with children; 4 and 5 for those not offered.
    int selectedimage() const override;
    void copyfrom(const TRSNode &from);

protected:
    void readextra(ClientDataSet &dataset) override;
    Columns extracolumns() const override;
};

// A coded tree of TRSNode rows; the visible variants read only offered rows.
class TRSNodes : public TCodedNodes {
public:
    TRSNodes(QTreeWidget *Atreeview, const QString &atablename);

    QTreeWidgetItem *showbootvisibled();
    void showrschildvisibled(QTreeWidgetItem *treenode);
    void showrschildrenvisibled(QTreeWidgetItem *treenode);
    void onTreeViewDbClickvisibled(QObject *Sender);

    // Adds a new node, filled in by the caller, as the last child of a tree node
    // (a top-level node without one).
    void addrsnode(QTreeWidgetItem *ptreenode, std::unique_ptr<TRSNode> rsnode);
    // Copies the shown columns of rsnode into the node of the tree node; its state stays.
    void updatersnode(QTreeWidgetItem *treenode, const TRSNode &rsnode);

protected:
    std::unique_ptr<TCodedNode> newnode() const override;
};
