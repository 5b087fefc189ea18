/*
 * Edits a coded tree whose table and id counter are chosen by the creator. Tfrmbreedtree owns a
 * TRSNodes bound to its TreeView1 and that table, and opens Tfrmbreedtree_m modally, with state 2
 * adding a child and state 3 editing an item. The dialog edits the node's name and visibility
 * flag, and new nodes take their id from the counter named by rsid. Selecting an item expands it,
 * and Button5 reads the tree again from its root.
 */
#include "breedtree.h"

#include "DM.h"
#include "ShowModal.h"
#include "frmconst.h"
#include "rsnodeprocess.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

Tfrmbreedtree::Tfrmbreedtree(QWidget *owner, const QString &FCaption_, const QString &Fgroupcaption_,
                             const QString &tablename_, const QString &rsid_)
    : CodedTreeEditor(owner, FCaption_, Fgroupcaption_), FCaption(FCaption_), Fgroupcaption(Fgroupcaption_),
      Frsnodes(std::make_unique<TRSNodes>(TreeView1, tablename_)), tablename(tablename_), rsid(rsid_) {
    setObjectName("frmbreedtree");
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item) item->setExpanded(true);
    });
    connect(Button5, &QPushButton::clicked, this, &Tfrmbreedtree::Button5Click);
}

Tfrmbreedtree::~Tfrmbreedtree() = default;

TCodedNodes &Tfrmbreedtree::nodes() { return *Frsnodes; }

void Tfrmbreedtree::TreeView1DblClick() { Frsnodes->onTreeViewDbClick(TreeView1); }

void Tfrmbreedtree::Button5Click() { Frsnodes->showboot(); }

void Tfrmbreedtree::opendialog(int state, QTreeWidgetItem *node) {
    Tfrmbreedtree_m dialog(this);
    dialog.Frsstate = quint8(state);
    dialog.FTreenode = node;
    showModal(dialog);
}

Tfrmbreedtree_m::Tfrmbreedtree_m(QWidget *owner)
    : TfrmBaseform(owner), Parentform(qobject_cast<Tfrmbreedtree *>(owner)), Edit1(new QLineEdit(Panel3)),
      CheckBox1(new QCheckBox(QStringLiteral("入库单材料来源中是否显示"), Panel3)) {
    setObjectName("frmbreedtree_m");
    setWindowTitle(QStringLiteral("编辑项目清单"));
    Button2->setText(QStringLiteral("返回"));
    Edit1->setObjectName("Edit1");
    CheckBox1->setObjectName("CheckBox1");
    // Starts checked to match the visibility every new node is given.
    CheckBox1->setChecked(true);
    auto *layout = new QGridLayout(Panel3);
    layout->addWidget(new QLabel(QStringLiteral(" 输入项目名称："), Panel3), 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->addWidget(CheckBox1, 1, 1);
    layout->setRowStretch(2, 1);
    setFixedSize(380, 160);
}

void Tfrmbreedtree_m::showEvent(QShowEvent *event) {
    TfrmBaseform::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void Tfrmbreedtree_m::FormShow() {
    // Only edit mode (3) prefills the name and flag from the node.
    if (Frsstate != 3) return;
    const auto *node = static_cast<const TRSNode *>(TCodedNodes::nodeof(FTreenode));
    if (!node) return;
    Edit1->setText(node->prtname);
    CheckBox1->setChecked(node->visibled);
}

void Tfrmbreedtree_m::clearall() { Edit1->clear(); }

void Tfrmbreedtree_m::Button1Click() {
    // Keeps the dialog open unless accept() is reached. An empty name is ignored.
    setModalResultNone();
    if (Edit1->text().isEmpty() || !Parentform) return;
    auto *tree = static_cast<TRSNodes *>(&Parentform->nodes());
    // Add mode ignores the checkbox, takes the id from the counter named by rsid, then clears and
    // rechecks for the next child while staying open.
    if (Frsstate == 2) {
        auto node = std::make_unique<TRSNode>(Parentform->tablename);
        CodedTreeEditor::placenode(*node, rmtDM->GetnewID(Parentform->rsid), FTreenode);
        node->visibled = true;  // a new node is always offered
        node->prtname = Edit1->text();
        tree->addrsnode(FTreenode, std::move(node));
        clearall();
        Edit1->setFocus();
        CheckBox1->setChecked(true);
        return;
    }
    auto *node = static_cast<TRSNode *>(TCodedNodes::nodeof(FTreenode));
    if (!node) return;
    // Edit mode changes a copy and hands it to updatersnode. Loaded becomes Changed so it is
    // saved, and the dialog closes.
    TRSNode changed(Parentform->tablename);
    changed.copyfrom(*node);
    changed.prtname = Edit1->text();
    changed.visibled = CheckBox1->isChecked();
    tree->updatersnode(FTreenode, changed);
    if (node->rnstate == NodeState::Loaded) node->rnstate = NodeState::Changed;
    accept();
}
