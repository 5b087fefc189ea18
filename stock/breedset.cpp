/*
 * Edits the material category tree. Tfrmbreedset is a CodedTreeEditor that owns a TbreedNodes
 * bound to its TreeView1 and the breedlist table. For each add or edit it opens a Tfrmbreedset_M
 * as a modal dialog, with state 2 adding a child under the given item and state 3 editing that
 * item. The dialog fills itself from the node when editing, then on OK either builds a new node
 * with a fresh BID id and hands it to the tree, or writes a changed copy back and closes. A change
 * to an already stored category's valuation mode or kind is first put to the data module, which
 * may refuse it.
 */
#include "breedset.h"

#include "DM.h"
#include "ManagerCheck.h"
#include "Messages.h"
#include "ShowModal.h"
#include "breednodeprocess.h"
#include "frmconst.h"

#include <QPushButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Radio button ids are their indexes in items, so checkedId() is the index of the choice. The
// first button is checked so that some choice is always made, which means items must not be empty.
// The box spans three columns of the given row.
QButtonGroup *radiogroup(QWidget *parent, QGridLayout *layout, int row, const QString &caption,
                         const QStringList &items) {
    auto *box = new QGroupBox(caption, parent);
    auto *column = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        column->addWidget(button);
    }
    group->button(0)->setChecked(true);
    layout->addWidget(box, row, 0, 1, 3);
    return group;
}
}

Tfrmbreedset::Tfrmbreedset(QWidget *owner)
    : CodedTreeEditor(owner, QStringLiteral("材料分类定义"), QStringLiteral("材料品种分类")) {
    FormCreate();
}

Tfrmbreedset::~Tfrmbreedset() = default;

void Tfrmbreedset::FormCreate() {
    setObjectName("frmbreedset");
    // nodes() dereferences this list, so it has to exist before the tree is used. It works on the
    // base's TreeView1.
    Fbreednodes = std::make_unique<TbreedNodes>(TreeView1, "breedlist");
}

TCodedNodes &Tfrmbreedset::nodes() { return *Fbreednodes; }

void Tfrmbreedset::showEvent(QShowEvent *event) {
    // On a show sent by the program with closeunlessmanager false, only TfrmNormalForm's handler
    // runs and CodedTreeEditor's is skipped; every other show goes through CodedTreeEditor.
    if (!event->spontaneous() && !closeunlessmanager(this)) {
        TfrmNormalForm::showEvent(event);
        return;
    }
    CodedTreeEditor::showEvent(event);
}

// Loads the children of the current item and then expands it; with no current item nothing
// happens.
void Tfrmbreedset::TreeView1DblClick() {
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item) return;
    Fbreednodes->showrschildren(item);
    item->setExpanded(true);
}

// The state and item are set before showModal, so FormShow in the dialog already sees them.
void Tfrmbreedset::opendialog(int state, QTreeWidgetItem *node) {
    Tfrmbreedset_M dialog(this);
    dialog.Frsstate = quint8(state);
    dialog.FTreenode = node;
    showModal(dialog);
}

Tfrmbreedset_M::Tfrmbreedset_M(QWidget *owner)
    : TfrmBaseform(owner), Parentform(qobject_cast<Tfrmbreedset *>(owner)), Edit1(new QLineEdit(Panel3)),
      Edit2(new QLineEdit(Panel3)) {
    setObjectName("frmbreedset_M");
    setWindowTitle(QStringLiteral("材料分类项参数"));
    Button2->setText(QStringLiteral("返回"));
    Edit1->setObjectName("Edit1");
    Edit2->setObjectName("Edit2");
    auto *layout = new QGridLayout(Panel3);
    auto *names = new QGroupBox(QStringLiteral("分类材料名称"), Panel3);
    auto *namelayout = new QGridLayout(names);
    // The edits are made in Panel3 and moved into the names box here so that the grid layout of
    // that box places them.
    Edit1->setParent(names);
    Edit2->setParent(names);
    namelayout->addWidget(new QLabel(QStringLiteral("分类材料名称"), names), 0, 0);
    namelayout->addWidget(Edit1, 0, 1, 1, 2);
    namelayout->addWidget(new QLabel(QStringLiteral("仓库管理费百分率"), names), 1, 0);
    namelayout->addWidget(Edit2, 1, 1);
    namelayout->addWidget(new QLabel("%", names), 1, 2);
    layout->addWidget(names, 0, 0, 1, 3);
    // The ids chosen here are stored as they are: pricemodal 0 to 2 in the order of these labels,
    // and breedtype 0 or 1.
    RadioGroup1 = radiogroup(Panel3, layout, 1, QStringLiteral("材料计价方式"),
                             {QStringLiteral("先进先出法计价"), QStringLiteral("移动平均法计价"),
                              QStringLiteral("计划成本价计价")});
    RadioGroup2 = radiogroup(Panel3, layout, 2, QStringLiteral("材料种类"),
                             {QStringLiteral("消耗性材料"), QStringLiteral("周转性材料")});
    setFixedSize(400, 360);
}

void Tfrmbreedset_M::showEvent(QShowEvent *event) {
    TfrmBaseform::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Only edit mode prefills. In add mode the fields stay empty and the first radio buttons stay
// checked.
void Tfrmbreedset_M::FormShow() {
    if (Frsstate != 3) return;
    const auto *node = static_cast<const TbreedNode *>(TCodedNodes::nodeof(FTreenode));
    if (!node) return;
    Edit1->setText(node->prtname);
    Edit2->setText(QString::number(node->adminrate));
    // The stored pricemodal and breedtype pick the buttons by id.
    RadioGroup1->button(node->pricemodal)->setChecked(true);
    RadioGroup2->button(node->breedtype)->setChecked(true);
}

// Runs after each added child, so the next one starts from the defaults.
void Tfrmbreedset_M::clearall() {
    Edit1->clear();
    Edit2->clear();
    RadioGroup1->button(0)->setChecked(true);
    RadioGroup2->button(0)->setChecked(true);
}

void Tfrmbreedset_M::Button1Click() {
    // Keeps the dialog open unless accept() is reached below. An empty name is ignored without a
    // message.
    setModalResultNone();
    if (Edit1->text().isEmpty() || !Parentform) return;
    bool integer = true;
    // An empty fee reads as 0. For example, "5" gives 5, while "5.5" fails toInt and shows the
    // error.
    const int adminrate = Edit2->text().isEmpty() ? 0 : Edit2->text().toInt(&integer);
    if (!integer) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("'%1' 不是有效的整数").arg(Edit2->text()));
        return;
    }
    auto *tree = static_cast<TbreedNodes *>(&Parentform->nodes());
    // Add mode: the node gets a new BID id, is placed under FTreenode and handed to the tree. The
    // dialog stays open for the next child.
    if (Frsstate == 2) {
        auto node = std::make_unique<TbreedNode>("breedlist");
        CodedTreeEditor::placenode(*node, rmtDM->GetnewID("BID"), FTreenode);
        node->prtname = Edit1->text();
        node->adminrate = adminrate;
        node->pricemodal = RadioGroup1->checkedId();
        node->breedtype = RadioGroup2->checkedId();
        tree->addrsnode(FTreenode, std::move(node));
        clearall();
        Edit1->setFocus();
        return;
    }
    auto *node = static_cast<TbreedNode *>(TCodedNodes::nodeof(FTreenode));
    if (!node) return;
    // The price and turnover records of materials in stock follow their valuation mode and kind; both
    // stay while they hold stock.
    const bool valuation = RadioGroup1->checkedId() != node->pricemodal, kind = RadioGroup2->checkedId() != node->breedtype;
    // The check runs only when valuation or kind changed and the node is not New, that is, already
    // stored. Non-empty text from categorychangerefusal cancels the edit.
    if ((valuation || kind) && node->rnstate != NodeState::New) {
        if (const QString refused = rmtDM->categorychangerefusal(node->fid, valuation); !refused.isEmpty()) {
            showMessage(MsgKind::Warning, QString(), refused);
            return;
        }
    }
    // Edits go through a copy handed to updatersnode. An empty fee box keeps the old rate here,
    // whereas in add mode it means 0.
    TbreedNode changed("breedlist");
    changed.copyfrom(*node);
    changed.prtname = Edit1->text();
    if (!Edit2->text().isEmpty()) changed.adminrate = adminrate;
    changed.pricemodal = RadioGroup1->checkedId();
    changed.breedtype = RadioGroup2->checkedId();
    tree->updatersnode(FTreenode, changed);
    // Loaded becomes Changed so the node is saved; New and Changed stay as they are.
    if (node->rnstate == NodeState::Loaded) node->rnstate = NodeState::Changed;
    accept();
}
