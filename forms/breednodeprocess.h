#pragma once
#include "CodedNodes.h"

// A material category: a coded tree row with its valuation mode (PriceModal),
// its kind (BreedType) and its warehouse fee in percent.
class TbreedNode : public TCodedNode {
public:
    explicit TbreedNode(const QString &atablename);
    int pricemodal = 0;
    int breedtype = 0;
    int adminrate = 0;
    void copyfrom(const TbreedNode &from);

protected:
    void readextra(ClientDataSet &dataset) override;
    Columns extracolumns() const override;
};

// The category tree: every row is shown, there are no visible-only reads.
class TbreedNodes : public TCodedNodes {
public:
    TbreedNodes(QTreeWidget *Atreeview, const QString &atablename);

    void addrsnode(QTreeWidgetItem *ptreenode, std::unique_ptr<TbreedNode> rsnode);
    void updatersnode(QTreeWidgetItem *treenode, const TbreedNode &rsnode);

protected:
    std::unique_ptr<TCodedNode> newnode() const override;
};
