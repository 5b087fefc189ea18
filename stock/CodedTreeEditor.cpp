/*
 * Gives the two coded-tree editors their shared window: it builds the group, tree and button
 * strip, and forwards tree work to the derived editor's nodes(). Moving the selection copies the
 * node's fid and code into the editor; add and edit open the derived dialog in state 2 or 3, and
 * delete consults the data module about a stored node first. 保存 passes every change to nodes() at
 * once; on a refusal it redraws the stored tree with the pending changes kept and reselects the
 * node the clerk was on.
 */
#include "CodedTreeEditor.h"

#include "CodedNodes.h"
#include "DM.h"
#include "Messages.h"
#include "frmconst.h"

#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

CodedTreeEditor::CodedTreeEditor(QWidget *owner, const QString &caption, const QString &groupcaption)
    : TfrmNormalForm(owner), GroupBox1(new QGroupBox(groupcaption, panel3)), TreeView1(new QTreeWidget(GroupBox1)),
      add(new QPushButton(QStringLiteral("新增"), Panel4)), edit(new QPushButton(QStringLiteral("修改"), Panel4)),
      del(new QPushButton(QStringLiteral("删除"), Panel4)), Button5(new QPushButton(QStringLiteral("刷新"), Panel4)) {
    setWindowTitle(caption);
    resize(680, 490);
    GroupBox1->setObjectName("GroupBox1");
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    add->setObjectName("add");
    edit->setObjectName("edit");
    del->setObjectName("del");
    Button5->setObjectName("Button5");
    Button1->setText(QStringLiteral("保存"));
    Button1->setDefault(false);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(TreeView1);
    auto *client = new QVBoxLayout(panel3);
    client->addWidget(GroupBox1);
    auto *buttons = static_cast<QBoxLayout *>(Panel4->layout());
    // Inserting each at position 0 in reverse order leaves add, edit, del and Button5 first in the
    // strip, ahead of the buttons it already had.
    for (QPushButton *b : {Button5, del, edit, add}) buttons->insertWidget(0, b);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { TreeView1Change(node); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
    connect(add, &QPushButton::clicked, this, &CodedTreeEditor::addClick);
    connect(edit, &QPushButton::clicked, this, &CodedTreeEditor::editClick);
    connect(del, &QPushButton::clicked, this, &CodedTreeEditor::delClick);
}

void CodedTreeEditor::showEvent(QShowEvent *event) {
    TfrmNormalForm::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, come from the window system and do
    // not reload the tree.
    if (!event->spontaneous()) FormShow();
}

void CodedTreeEditor::FormShow() {
    QTreeWidgetItem *root = nodes().showboot();
    if (!root) return;
    nodes().showrschildren(root);
    if (QTreeWidgetItem *shown = TreeView1->topLevelItem(0)) shown->setExpanded(true);
    // Selects the node whose fid is 1 and shows its details.
    nodes().setselectnode(1);
    TreeView1Change(TreeView1->currentItem());
}

void CodedTreeEditor::TreeView1Change(QTreeWidgetItem *Node) {
    const TCodedNode *node = TCodedNodes::nodeof(Node);
    if (!node) return;
    fid = node->fid;
    code = node->code;
    nodes().onTreeViewChange(TreeView1, Node);
}

void CodedTreeEditor::placenode(TCodedNode &node, qlonglong newid, QTreeWidgetItem *parentitem) {
    node.fid = newid;
    if (TCodedNode *parent = TCodedNodes::nodeof(parentitem)) {
        node.Pfid = parent->fid;
        // A child's code is its parent's code followed by its own id: parent "05" and newid 12
        // give "0512"; a top-level node gets "0".
        node.code = parent->code + QString::number(newid);
        node.tlevel = parent->tlevel + 1;
        // The parent is marked as having its children loaded, so expanding it does not reload
        // children from the store.
        if (parentitem->childCount() == 0) parent->bexpend = true;
    } else {
        node.code = "0";
    }
    node.bparent = false;
    node.rnstate = NodeState::New;
}

void CodedTreeEditor::addClick() {
    QTreeWidgetItem *parent = TreeView1->currentItem();
    if (!TCodedNodes::nodeof(parent)) {
        showMessage(MsgKind::Warning, QString(), QStringLiteral("请先选择上级节点！"));
        return;
    }
    opendialog(2, parent);
}

void CodedTreeEditor::editClick() {
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (TCodedNodes::nodeof(node)) opendialog(3, node);
}

void CodedTreeEditor::delClick() {
    if (showMessage(MsgKind::Warning, QString(), QStringLiteral("慢点，真的要删除,就不怕影响报表的完整性?"),
                    MbYes | MbNo, MbNo)
        != MbYes)
        return;
    QTreeWidgetItem *item = TreeView1->currentItem();
    const TCodedNode *node = TCodedNodes::nodeof(item);
    // The node with fid 1 is never deleted, which keeps it available as the fallback selection.
    if (!node || node->fid == 1) return;
    // A new node is not yet stored, so no references to it are checked.
    if (node->rnstate != NodeState::New) {
        const QString refusal = rmtDM->deleterefusal(table(), node->fid);
        if (!refusal.isEmpty()) {
            showMessage(MsgKind::Warning, QString(), refusal);
            return;
        }
    }
    nodes().deletersnode(item);
}

void CodedTreeEditor::Button1Click() {
    // The window stays open whatever the save's outcome.
    setModalResultNone();
    if (nodes().saversnode()) {
        showMessage(MsgKind::Plain, QString(), QStringLiteral("数据保存成功！"));
        return;
    }
    const QString refusal = nodes().refusal();
    if (refusal.isEmpty()) {
        showMessage(MsgKind::Plain, QString(), QStringLiteral("数据保存失败！"));
        return;
    }
    // Refused by a rule or by a node changed elsewhere: nothing was written.
    // The tree shows what is stored now with the clerk's other changes on it.
    showMessage(MsgKind::Warning, QString(), refusal);
    const qlonglong selected = fid;
    if (!nodes().showkeeping()) return;
    // The previously selected fid is found again when it survived the redraw; otherwise selection
    // falls back to fid 1.
    if (!nodes().setselectnode(selected)) nodes().setselectnode(1);
    TreeView1Change(TreeView1->currentItem());
}
