#pragma once
#include "Base_C.h"
#include "CodedNode.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <memory>
#include <vector>


// A coded tree table shown in a tree view: levels are read on demand, one
// query per expanded node and only once per node; nodes are added, changed
// and deleted in memory and written by saversnode in one transaction. Each
// tree item carries its node; the list owns the nodes until the next showboot.
// The items it shows are changed through it only; when it goes first, they
// keep no node.
class TCodedNodes {
public:
    TCodedNodes(QTreeWidget *Atreeview, const QString &atablename);
    virtual ~TCodedNodes();
    TCodedNodes(const TCodedNodes &) = delete;
    TCodedNodes &operator=(const TCodedNodes &) = delete;

    QTreeWidgetItem *showboot();
    void showrschild(QTreeWidgetItem *treenode);
    void showrschildren(QTreeWidgetItem *treenode);
    bool setselectnode(qlonglong fid);
    void deletersnode(QTreeWidgetItem *treenode);
    // False when nothing was written; then refusal() tells the rule that
    // refused the save or that a node was changed elsewhere, "" for a failure.
    bool saversnode();
    const QString &refusal() const { return Frefusal; }
    // After a refused save: the whole tree read again and expanded, with the
    // changes not yet saved made again on it, but for the refused node's
    // (they are gone, and so are new nodes whose parent is gone). Returns the root.
    QTreeWidgetItem *showkeeping();
    void onTreeViewChange(QObject *Sender, QTreeWidgetItem *Node);
    void onTreeViewDbClick(QObject *Sender);

    // The node a tree item shows; null for an item of no node.
    static TCodedNode *nodeof(const QTreeWidgetItem *item);

    TransientDataSet Fdataset;
    std::vector<std::unique_ptr<TCodedNode>> Frsnodes;
    QPointer<QTreeWidget> Ftreeview;
    QString Ftablename;

protected:
    virtual std::unique_ptr<TCodedNode> newnode() const = 0;
    // The same operations over every row or only over the rows offered in pick dialogs.
    QTreeWidgetItem *boot(bool visibleonly);
    void loadchildren(QTreeWidgetItem *treenode, bool visibleonly);
    void loadsubtree(QTreeWidgetItem *treenode, bool visibleonly);
    void openselected(bool visibleonly);
    void addnode(QTreeWidgetItem *ptreenode, std::unique_ptr<TCodedNode> rsnode);
    // Copies the shown columns of rsnode into the node of the tree node and
    // renews its caption; the state stays.
    template <class Node> void updatenode(QTreeWidgetItem *treenode, const Node &rsnode) {
        auto *node = static_cast<Node *>(nodeof(treenode));
        if (!node) return;
        node->copyfrom(rsnode);
        renewcaption(treenode);
    }

private:
    // Reads the rows under a parent into nodes, in the order of fid.
    std::vector<TCodedNode *> readnodes(qlonglong pfid, bool visibleonly);
    static QTreeWidgetItem *showitem(TCodedNode *node, QTreeWidgetItem *parent, QTreeWidget *tree);
    static void expandall(QTreeWidgetItem *item);
    // Detaches the nodes of an item and every item below it, which are about to go.
    static void forget(QTreeWidgetItem *item);
    static void markchanged(TCodedNode *node);
    static void renewcaption(QTreeWidgetItem *item);
    static bool goeswithancestor(const TCodedNode &node, const QHash<qlonglong, const TCodedNode *> &byfid);
    QString Frefusal;
    qlonglong Frefused = 0;
};
