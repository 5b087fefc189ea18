#pragma once
#include "NormalForm.h"

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCodedNode;
class TCodedNodes;

// The frame the two coded-tree editors share: the tree in a group, the
// buttons 新增 修改 删除 刷新 beside it, 保存 (the strip's 确定 button) and
// 返回. Nodes change in memory and reach the database on 保存 only.
class CodedTreeEditor : public TfrmNormalForm {
    Q_OBJECT
public:
    CodedTreeEditor(QWidget *owner, const QString &caption, const QString &groupcaption);

    qlonglong fid = 0;  // the selected node
    QString code;
    QGroupBox *GroupBox1;
    QTreeWidget *TreeView1;
    QPushButton *add, *edit, *del, *Button5;

    virtual TCodedNodes &nodes() = 0;
    // Fills in a new node's place under a tree node (at the top without one):
    // its id, parent, code and level; a parent showing no children yet has
    // its children counted as loaded.
    static void placenode(TCodedNode &node, qlonglong newid, QTreeWidgetItem *parentitem);
    void FormShow();
    virtual void TreeView1Change(QTreeWidgetItem *Node);
    virtual void TreeView1DblClick() = 0;
    void addClick();
    void editClick();
    void delClick();
    // 保存: every new, changed and deleted node in one transaction.
    void Button1Click() override;

protected:
    void showEvent(QShowEvent *event) override;
    // The node dialog for adding under (state 2) or editing (state 3) a tree node.
    virtual void opendialog(int state, QTreeWidgetItem *node) = 0;
    // The table whose references keep a node from being deleted.
    virtual QString table() const = 0;
};
