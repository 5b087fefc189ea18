/*
 * Edits planned cost prices: a breedlist category tree beside a grid of the chosen category's rows
 * from getplanlist, where only pprice is editable. Typing in the grid or scrolling with pending
 * changes turns on 保存. 新增 offers the category's unpriced materials, less those already appended
 * and unsaved, and appends each one picked. 保存 stops at the first row without a price. Refresh
 * clears the category, so readrows falls back to the base read.
 */
#include "planlist.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "DataGrid.h"
#include "ManagerCheck.h"
#include "Messages.h"
#include "ShowModal.h"
#include "breednodeprocess.h"
#include "frmconst.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Columns default to read-only; only the price column passes false.
GridColumn column(const char *field, const QString &title, int width, bool readOnly = true) {
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.readOnly = readOnly;
    return c;
}
}

Tfrmplanlist::Tfrmplanlist(QWidget *owner) : Tfrmbaselist(owner), TreeView1(new QTreeWidget(this)) {
    FormCreate();
}

Tfrmplanlist::~Tfrmplanlist() = default;

void Tfrmplanlist::FormCreate() {
    setObjectName("frmplanlist");
    resize(680, 490);
    setWindowTitle(QStringLiteral("定义材料计划成本价"));
    MainTable = "mpplist";
    KeyField = "FID";
    lookupfield = "mname";
    // 1<>1 is never true, standing for no rows until a category is chosen.
    Ftiao = "1<>1";
    // There is no edit dialog: prices are typed straight into the grid, so 编辑 is hidden.
    ModifyForm = nullptr;
    acEdit->setVisible(false);

    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Fbreednodes = std::make_unique<TbreedNodes>(TreeView1, "breedlist");
    auto *splitter = new QSplitter(this);
    splitter->setObjectName("Splitter1");
    // Moves the grid out of the base layout into the splitter, to the right of the tree.
    layout()->removeWidget(DBGridEh1);
    splitter->addWidget(TreeView1);
    splitter->addWidget(DBGridEh1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 480});
    layout()->addWidget(splitter);

    DBGridEh1->setReadOnly(false);
    DBGridEh1->setRowSelect(false);
    DBGridEh1->setFitColumns(false);
    DBGridEh1->setIndicator(true);
    DBGridEh1->setAlwaysShowEditor(true);
    DBGridEh1->setCancelOnExit(true);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { TreeView1Change(node); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
    CDSbaseinfo->AfterScroll = [this](ClientDataSet &) { CDSbaseinfoAfterScroll(); };
    // Typing a price is a pending change too: 保存 becomes available.
    connect(CDSbaseinfo, &ClientDataSet::rowChanged, this, [this] {
        // Skips the call when state 2 is already set, so each keystroke does not reapply it.
        if (CDSbaseinfo->state() != ClientDataSet::State::Browse && Fbtnstate != 2) setbtnstate(2);
    });
}

void Tfrmplanlist::FormShow() {
    // Stops when closeunlessmanager returns false; without a root the tree stays empty.
    if (!closeunlessmanager(this)) return;
    QTreeWidgetItem *root = Fbreednodes->showboot();
    if (!root) return;
    Fbreednodes->showrschildren(root);
    if (QTreeWidgetItem *shown = TreeView1->topLevelItem(0)) shown->setExpanded(true);
}

void Tfrmplanlist::layoutgrid() {
    DBGridEh1->setColumns({column("mname", QStringLiteral("材料名称"), 130), column("mtype", QStringLiteral("规格型号"), 110),
                           column("munit", QStringLiteral("单位"), 48),
                           column("pprice", QStringLiteral("计划成本价"), 79, false),
                           column("remark", QStringLiteral("备注"), 93)});
    // Column 3 is pprice, counting from zero in the list above.
    DBGridEh1->gridModel()->column(3).alignment = Qt::AlignRight | Qt::AlignVCenter;
    DBGridEh1->applyLayout();
}

DataPacket Tfrmplanlist::readrows() {
    return FBcode.isEmpty() ? Tfrmbaselist::readrows() : rmtDM->getplanlist(FBcode);
}

void Tfrmplanlist::TreeView1Change(QTreeWidgetItem *Node) {
    const TCodedNode *category = TCodedNodes::nodeof(Node);
    if (!category) return;
    // Items without a coded node are ignored. The grid is laid out again after setData, so the
    // columns match the rows just read.
    FBcode = category->code;
    Fbreednodes->onTreeViewChange(TreeView1, Node);
    CDSbaseinfo->setData(readrows());
    layoutgrid();
}

void Tfrmplanlist::TreeView1DblClick() { Fbreednodes->onTreeViewDbClick(TreeView1); }

void Tfrmplanlist::acInsertExecute() {
    const auto *category = static_cast<const TbreedNode *>(TCodedNodes::nodeof(TreeView1->currentItem()));
    // Only a planned-cost category with a code can take new materials, and pending edits must post
    // first.
    if (!category || category->pricemodal != PriceModal::Planned || FBcode.isEmpty()) return;
    if (!postpending()) return;
    Tfrmplanlist_m dialog(this);
    dialog.setbcode(FBcode);
    // A material already added here and not yet saved is not offered again.
    const int pending = CDSbaseinfo->fieldIndex("mid");
    // Walks backwards so that deleting a row does not shift rows not yet checked. RecNo is
    // 1-based, hence r+1. MergeChangeLog keeps the removal from counting as a change, and break
    // stops at the first match. With no mid field the loop does not run.
    for (int r = dialog.cdsmtrlist->RecordCount() - 1; pending >= 0 && r >= 0; --r)
        for (int i = 0; i < CDSbaseinfo->RecordCount(); ++i)
            if (sameValue(CDSbaseinfo->valueAt(i, pending), dialog.cdsmtrlist->valueAt(r, dialog.cdsmtrlist->fieldIndex("fid")))) {
                dialog.cdsmtrlist->setRecNo(r + 1);
                dialog.cdsmtrlist->Delete();
                dialog.cdsmtrlist->MergeChangeLog();
                break;
            }
    if (showModal(dialog) != QDialog::Accepted) return;
    const QList<int> picked = dialog.selectedrows();
    // Accepting with nothing picked changes nothing.
    if (picked.isEmpty()) return;
    ClientDataSet *materials = dialog.cdsmtrlist;
    for (const int row : picked) {
        // Dialog rows are 0-based and RecNo is 1-based: row 0 is record 1.
        materials->setRecNo(row + 1);
        CDSbaseinfo->Append();
        CDSbaseinfo->FieldByName("mid").setValue(materials->FieldByName("fid").Value());
        for (const char *field : {"mname", "mtype", "munit", "remark"})
            CDSbaseinfo->FieldByName(field).setValue(materials->FieldByName(field).Value());
        CDSbaseinfo->Post();
    }
    setbtnstate(1);
}

void Tfrmplanlist::acSaveExecute() {
    // Commits the cell being typed, so its price is in the record before the check.
    DBGridEh1->commitEdit();
    if (!postpending()) return;
    const int price = CDSbaseinfo->fieldIndex("pprice");
    // The first row with no price becomes current, the warning shows and nothing is saved.
    for (int r = 0; price >= 0 && r < CDSbaseinfo->RecordCount(); ++r)
        if (isNullValue(CDSbaseinfo->valueAt(r, price))) {
            CDSbaseinfo->setRecNo(r + 1);
            showMessage(MsgKind::Warning, QString(), QStringLiteral("请输入计划成本价！"));
            return;
        }
    Tfrmbaselist::acSaveExecute();
    layoutgrid();
}

void Tfrmplanlist::acrefrshExecute() {
    // An empty code makes readrows use the base read.
    FBcode.clear();
    Tfrmbaselist::acrefrshExecute();
    layoutgrid();
}

void Tfrmplanlist::CDSbaseinfoAfterScroll() {
    // Any unsaved change keeps 保存 available after scrolling.
    if (CDSbaseinfo->ChangeCount() > 0) setbtnstate(2);
}

// Left empty, so new rows get no defaults.
void Tfrmplanlist::CDSbaseinfoNewRecord(ClientDataSet &) {}

Tfrmplanlist_m::Tfrmplanlist_m(QWidget *owner)
    : TfrmBase_C(owner), cdsmtrlist(new ClientDataSet(this)), DBGridEh1(new DataGrid(this)),
      Button1(new QPushButton(QStringLiteral("确定"), this)), Button2(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName("frmplanlist_m");
    setWindowTitle(QStringLiteral("未定价材料清单"));
    cdsmtrlist->setObjectName("cdsmtrlist");
    DBGridEh1->setObjectName("DBGridEh1");
    Button1->setObjectName("Button1");
    Button2->setObjectName("Button2");
    DBGridEh1->setDataSet(cdsmtrlist);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    // MultiSelection lets each click toggle a row, so several materials can be picked.
    DBGridEh1->setSelectionMode(QAbstractItemView::MultiSelection);
    DBGridEh1->setFitColumns(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
    resize(360, 300);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void Tfrmplanlist_m::setbcode(const QString &code) {
    Fbcode = code;
    cdsmtrlist->setData(rmtDM->getunpricedmaterials(code));
    DBGridEh1->setColumns({column("mname", QStringLiteral("材料名称"), 81), column("mtype", QStringLiteral("规格型号"), 80),
                           column("munit", QStringLiteral("单位"), 44), column("remark", QStringLiteral("备注"), 80)});
    // Starts with nothing picked after the rows are replaced.
    DBGridEh1->clearSelection();
}

QList<int> Tfrmplanlist_m::selectedrows() const {
    QList<int> rows;
    for (const QModelIndex &index : DBGridEh1->selectionModel()->selectedRows()) rows << index.row();
    return rows;
}

void Tfrmplanlist_m::Button1Click() { accept(); }

void Tfrmplanlist_m::Button2Click() { reject(); }
