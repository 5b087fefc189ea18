/*
 * Imports opening material stock, copied from a spreadsheet, into one material category. The
 * category tree sits beside a grid over an in-memory ClientDataSet. Paste parses the clipboard
 * with readopeningstock and appends rows inside a ChangeGroup that is kept only when the clerk
 * confirms. Choosing a tree item caches that category's code, id, valuation mode, kind, fee rate
 * and bparent flag in members. Save checks each grid row with checkopeningstockrow, then passes
 * the rows and the cached category to saveopeningstock. CheckBox1 switches between importing only
 * the material list and also importing quantity, amount and remark.
 */
#include "exceltosrglist.h"

#include <optional>

#include "ClientDataSet.h"
#include "DM.h"
#include "DataGrid.h"
#include "Messages.h"
#include "OpeningStockText.h"
#include "SqlWaitCursor.h"
#include "breednodeprocess.h"
#include "frmconst.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

// Every column of the in-memory grid; fid and Sprice get no grid column.
const QVector<FieldDef> kImportFields = {{"fid", FieldType::Integer},  {"Mname", FieldType::Text},
                                         {"mtype", FieldType::Text},   {"Munit", FieldType::Text},
                                         {"Qty", FieldType::Decimal},  {"Sprice", FieldType::Decimal},
                                         {"dprice", FieldType::Decimal}, {"remark", FieldType::Text}};

void plain(const QString &text) { showMessage(MsgKind::Plain, QString(), text); }

// A maxLength of 0 is passed for the numeric columns.
GridColumn column(const char *field, const QString &title, int width, int maxLength = 0) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = title;
    c.width = width;
    c.maxLength = maxLength;
    return c;
}

QVector<GridColumn> importcolumns() {
    QVector<GridColumn> columns = {column("Mname", QStringLiteral("材料名称"), 79, 50),
                                   column("mtype", QStringLiteral("规格型号"), 62, 50),
                                   column("Munit", QStringLiteral("单位"), 44, 50),
                                   column("Qty", QStringLiteral("数量"), 49),
                                   column("dprice", QStringLiteral("金额"), 58),
                                   column("remark", QStringLiteral("(对材料项)备注"), 99, 50)};
    // The footers are set by index: 0 is the name, and 3 and 4 are Qty and dprice, which are
    // summed. Reordering the list above means changing these indexes.
    columns[0].footer = GridColumn::Footer::Text;
    columns[0].footerText = QStringLiteral("合计");
    columns[0].footerAlignment = Qt::AlignCenter;
    columns[3].footer = columns[4].footer = GridColumn::Footer::Sum;
    for (GridColumn *c : {&columns[3], &columns[4]}) c->alignment = Qt::AlignRight | Qt::AlignVCenter;
    return columns;
}

}  // namespace

Tfrmexceltosrglist::Tfrmexceltosrglist(QWidget *owner)
    : TfrmBase_C(owner),
      ToolBar1(new QToolBar(this)),
      acinsert(new QAction(QStringLiteral("倒入"), this)),
      ToolButton4(new QToolButton(ToolBar1)),
      acSave(new QAction(QStringLiteral("保存"), this)),
      acexit(new QAction(QStringLiteral("退出"), this)),
      Splitter1(new QSplitter(Qt::Horizontal, this)),
      TreeView1(new QTreeWidget(Splitter1)),
      Panel1(new QWidget(Splitter1)),
      Label1(new QLabel(QStringLiteral("倒入材料所属的分类"), Panel1)),
      Edit1(new QLineEdit(Panel1)),
      CheckBox1(new QCheckBox(QStringLiteral("只倒入材料清单"), Panel1)),
      cdsdetail(new ClientDataSet(this)),
      DBGridEh1(new DataGrid(Panel1)),
      breednodes(std::make_unique<TbreedNodes>(TreeView1, "breedlist")) {
    setObjectName("frmexceltosrglist");
    setWindowTitle(QStringLiteral("倒入初始材料库存数据"));
    resize(680, 490);
    ToolBar1->setObjectName("ToolBar1");
    acinsert->setObjectName("acinsert");
    ToolButton4->setObjectName("ToolButton4");
    ToolButton4->setText(QStringLiteral("清除"));
    acSave->setObjectName("acSave");
    acexit->setObjectName("acexit");
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addAction(acinsert);
    ToolBar1->addWidget(ToolButton4);
    ToolBar1->addAction(acSave);
    ToolBar1->addAction(acexit);
    Splitter1->setObjectName("Splitter1");
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Panel1->setObjectName("Panel1");
    Label1->setObjectName("Label1");
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    CheckBox1->setObjectName("CheckBox1");
    cdsdetail->setObjectName("cdsdetail");
    // The fields must exist before the grid is bound to the dataset below.
    cdsdetail->CreateDataSet(kImportFields);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setColumns(importcolumns());
    DBGridEh1->setFitColumns(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setDataSet(cdsdetail);

    auto *head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(Edit1, 1);
    head->addWidget(CheckBox1);
    auto *right = new QVBoxLayout(Panel1);
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(head);
    right->addWidget(DBGridEh1, 1);
    Splitter1->addWidget(TreeView1);
    Splitter1->addWidget(Panel1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({180, 500});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ToolBar1);
    layout->addWidget(Splitter1, 1);

    connect(acinsert, &QAction::triggered, this, &Tfrmexceltosrglist::acinsertExecute);
    connect(ToolButton4, &QToolButton::clicked, this, &Tfrmexceltosrglist::ToolButton4Click);
    connect(acSave, &QAction::triggered, this, &Tfrmexceltosrglist::acSaveExecute);
    connect(acexit, &QAction::triggered, this, &Tfrmexceltosrglist::acexitExecute);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { TreeView1Change(item); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
    connect(CheckBox1, &QCheckBox::toggled, this, &Tfrmexceltosrglist::CheckBox1Click);
}

Tfrmexceltosrglist::~Tfrmexceltosrglist() = default;

void Tfrmexceltosrglist::showEvent(QShowEvent *event) {
    TfrmBase_C::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void Tfrmexceltosrglist::FormShow() {
    // Shows the root and its first level of children. This also runs again after a save reports
    // Changed, so that categories are read anew.
    SqlWaitCursor cursor;
    if (QTreeWidgetItem *root = breednodes->showboot()) breednodes->showrschildren(root);
}

// The cached values are set only when the item maps to a node. categorychosen_ then lets Save go
// ahead.
void Tfrmexceltosrglist::TreeView1Change(QTreeWidgetItem *Node) {
    breednodes->onTreeViewChange(TreeView1, Node);
    const auto *node = static_cast<const TbreedNode *>(TCodedNodes::nodeof(Node));
    if (!node) return;
    categorychosen_ = true;
    fcode = node->code;
    Fpname = node->prtname;
    FBreedtype = node->breedtype;
    Fpricemodal = node->pricemodal;
    Fadminrate = node->adminrate;
    FBparent = node->bparent;
    FBid = node->fid;
    Edit1->setText(Fpname);
}

void Tfrmexceltosrglist::TreeView1DblClick() { breednodes->onTreeViewDbClick(TreeView1); }

// In list-only mode the amount columns are hidden; their values stay in the dataset, and Save does
// not read them.
void Tfrmexceltosrglist::CheckBox1Click() {
    QVector<GridColumn> columns = DBGridEh1->columns();
    for (GridColumn &c : columns)
        if (c.field == "Qty" || c.field == "dprice" || c.field == "remark") c.visible = !CheckBox1->isChecked();
    DBGridEh1->setColumns(columns);
    DBGridEh1->applyLayout();
}

void Tfrmexceltosrglist::acinsertExecute() {
    const QString text = QGuiApplication::clipboard()->text();
    // A clipboard holding only whitespace counts as empty.
    if (text.trimmed().isEmpty()) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("剪贴板中没有可倒入的数据，请先在电子表格中复制要倒入的单元格"));
        return;
    }
    QString message;
    // The rows pasted go in whole or not at all; the grid's own rows stay as they are.
    std::optional<ChangeGroup> pasted;
    try {
        // A cell edit in progress is stored before the group opens, so it is not taken out
        // together with the pasted rows.
        DBGridEh1->commitEdit();
        if (cdsdetail->state() != ClientDataSet::State::Browse) cdsdetail->Post();
        pasted.emplace(*cdsdetail);
        // The list-only flag goes to the parser as well, and the parsed values are written only
        // when the flag is off.
        const OpeningStockReading reading = readopeningstock(text, CheckBox1->isChecked());
        for (const OpeningStockRow &r : reading.rows) {
            cdsdetail->Append();
            cdsdetail->FieldByName("Mname").setValue(r.mname);
            cdsdetail->FieldByName("mtype").setValue(r.mtype);
            cdsdetail->FieldByName("Munit").setValue(r.munit);
            if (!CheckBox1->isChecked()) {
                cdsdetail->FieldByName("Qty").setValue(QVariant::fromValue(r.qty));
                cdsdetail->FieldByName("dprice").setValue(QVariant::fromValue(r.dprice));
                cdsdetail->FieldByName("remark").setValue(r.remark);
            }
            cdsdetail->Post();
        }
        message = reading.message;
    } catch (const std::exception &) {
        // Ending the group without keep() takes out the rows appended so far.
        pasted.reset();
        plain(QStringLiteral("倒入出错，请检查是否符合程序要求的数据格式"));
        return;
    }
    // The clerk sees the pasted rows in the grid when asked; No takes them out again.
    if (showMessage(MsgKind::Warning, QString(), QStringLiteral("核实要倒入数据正确吗"), MbYes | MbNo, MbNo) != MbYes)
        return;
    // The parser's message is shown only after the rows are kept.
    pasted->keep();
    plain(message);
}

// Empties the whole dataset, pasted and typed rows alike.
void Tfrmexceltosrglist::ToolButton4Click() { cdsdetail->EmptyDataSet(); }

void Tfrmexceltosrglist::acSaveExecute() {
    // bmanager must be set for importing.
    if (!bmanager) {
        showMessage(MsgKind::Warning, QString(), QStringLiteral("只有帐套管理员才能倒入数据"));
        return;
    }
    // A category must have been chosen and must not be a parent, that is, FBparent must be false.
    if (!categorychosen_ || FBparent) {
        plain(QStringLiteral("倒入所属分类必须为子分类，请重新选择!"));
        return;
    }
    if (showMessage(MsgKind::Warning, QString(),
                    QStringLiteral("注意：倒入材料清单属于***") + Fpname + QStringLiteral("***分类吗?"), MbYes | MbNo,
                    MbNo) != MbYes)
        return;
    // Read once, so every row is checked and saved in the same mode.
    const bool listonly = CheckBox1->isChecked();
    DBGridEh1->commitEdit();
    // Posts a pending edit so valueAt sees the latest values.
    if (cdsdetail->state() != ClientDataSet::State::Browse) cdsdetail->Post();
    QVector<OpeningStockRow> rows;
    const auto text = [this](int row, const char *field) { return cdsdetail->valueAt(row, cdsdetail->fieldIndex(field)).toString().trimmed(); };
    const auto number = [this](int row, const char *field) {
        const QVariant v = cdsdetail->valueAt(row, cdsdetail->fieldIndex(field));
        // A null cell gives a default-constructed Decimal.
        return isNullValue(v) ? Decimal() : v.value<Decimal>();
    };
    for (int r = 0; r < cdsdetail->RecordCount(); ++r) {
        OpeningStockRow row{text(r, "Mname"), text(r, "mtype"), text(r, "Munit"), {}, {}, {}};
        // In list-only mode qty, dprice and remark stay empty and the grid values are not read.
        if (!listonly) row = {row.mname, row.mtype, row.munit, number(r, "Qty"), number(r, "dprice"), text(r, "remark")};
        // Rows are numbered from 1 for the message, so grid row 0 is reported as 1. The first
        // refused row stops the save before anything is written.
        const QString refused = checkopeningstockrow(row, r + 1, listonly);
        if (!refused.isEmpty()) {
            plain(refused);
            return;
        }
        rows << row;
    }
    SqlWaitCursor cursor;
    // Modal, without a cancel button: nothing else may run while the rows go in.
    QProgressDialog progress(QStringLiteral("正在倒入材料…"), QString(), 0, int(rows.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QString refused;
    const OpeningStockSave saved =
        saveopeningstock(*rmtDM, {FBid, fcode, Fpricemodal, FBreedtype, Fadminrate}, rows, listonly,
                         [&progress](int done, int) { progress.setValue(done); }, &refused);
    progress.reset();
    switch (saved) {
    case OpeningStockSave::Saved:
        plain(QStringLiteral("倒入成功！！！"));
        // Emptying the grid keeps the same rows from being saved twice.
        ToolButton4Click();  // what is saved cannot be saved twice
        break;
    case OpeningStockSave::Empty:
        plain(QStringLiteral("空表，没有数据保存"));
        plain(QStringLiteral("倒入失败！！！"));
        break;
    case OpeningStockSave::Failed:
        plain(QStringLiteral("倒入失败！！！"));
        break;
    case OpeningStockSave::Error:
        plain(QStringLiteral("倒入出错！！！"));
        break;
    // The text in refused comes from saveopeningstock. The cached category is dropped, so Save
    // refuses until a category is chosen again.
    case OpeningStockSave::Changed:
        // The rows stay; the categories are read again and chosen anew.
        plain(refused);
        categorychosen_ = false;
        Edit1->clear();
        FormShow();
        break;
    }
}

// Closing discards any rows still in the grid.
void Tfrmexceltosrglist::acexitExecute() { close(); }
