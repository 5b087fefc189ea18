/*
 * Builds the stock query window on the shared query window: a category tree beside the result
 * grid. It offers a quick query of the chosen category's stock and a dialog query of current,
 * closed-period or lot stock. The tree's current node sets fcode, which acQueryExecute sends
 * together with the name filter and the two filter boxes; the dialog's StockFilter goes to
 * getstoragequery. Each query first clears the old result. showstock records the kind of result
 * and the lot style shown, so acPrintExecute exports with matching columns.
 */
#include "QueryStorage.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "DataGrid.h"
#include "ExcelWorkbook.h"
#include "QuerySrgdetail.h"
#include "SqlWaitCursor.h"
#include "breednodeprocess.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmQueryStorage::TfrmQueryStorage(QWidget *owner)
    : TfrmBasicquery(owner),
      Panel5(new QWidget(this)),
      TreeView1(new QTreeWidget(Panel5)),
      Splitter1(new QSplitter(Qt::Horizontal, this)),
      breednodes(std::make_unique<TbreedNodes>(TreeView1, "breedlist")) {
    setObjectName("frmQueryStorage");
    setWindowTitle(QStringLiteral("材料库存查询、材料明细帐"));
    querycondition.clear();
    taioform = [](QWidget *o) { return std::make_unique<TfrmQuerySrgdetail>(o); };
    CheckBox1->setText(QStringLiteral("不显示金额为0的材料项"));
    CheckBox2->setText(QStringLiteral("只显示数量为0而金额不为0的材料项"));
    ToolButton4->hide();
    acBill->setVisible(false);

    Panel5->setObjectName("Panel5");
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *left = new QVBoxLayout(Panel5);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(TreeView1);
    Splitter1->setObjectName("Splitter1");
    // The splitter takes the grid's place in the layout before the grid is added into it, so the
    // grid ends up to the right of the tree.
    layout()->replaceWidget(DBGridEh1, Splitter1);
    Splitter1->addWidget(Panel5);
    Splitter1->addWidget(DBGridEh1);
    Splitter1->setStretchFactor(1, 1);
    // These are the initial widths of the tree and the grid. Stretch factor 1 gives any extra
    // width to the grid.
    Splitter1->setSizes({180, 770});
    qobject_cast<QVBoxLayout *>(layout())->setStretchFactor(Splitter1, 1);

    // The designed columns shown before the first query.
    DBGridEh1->setColumns({column("Mname", "材料名称", 80, false, "合计"), column("Mtype", "规格型号", 80),
                           column("Munit", "计量单位", 70, false, {}, true), column("qty", "数量", 70, true),
                           column("cost", "金额", 70, true), column("remark", "备注", 180)});

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { TreeView1Change(item); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmQueryStorage::acBillExExecute);
}

TfrmQueryStorage::~TfrmQueryStorage() = default;

void TfrmQueryStorage::FormShow() {
    SqlWaitCursor cursor;
    QTreeWidgetItem *root = breednodes->showboot();
    // Without a root node, nothing is expanded or selected.
    if (!root) return;
    breednodes->showrschildren(root);
    breednodes->setselectnode(1);
}

void TfrmQueryStorage::TreeView1Change(QTreeWidgetItem *Node) {
    breednodes->onTreeViewChange(TreeView1, Node);
    // Nodes that are not coded nodes leave fcode as it was.
    if (const TCodedNode *node = TCodedNodes::nodeof(Node)) fcode = node->code;
}

void TfrmQueryStorage::TreeView1DblClick() {
    breednodes->onTreeViewDbClick(TreeView1);
    // The quick query runs with fcode as the latest current-node change left it.
    acQueryExecute();
}

void TfrmQueryStorage::showstock(const DataPacket &rows, StockResult kind, int lotstyle) {
    // The kind is kept only if showresult actually shows rows; otherwise it becomes None, so
    // printing never pairs old columns with a missing result.
    showresult(rows, Result::Rows);
    stockresult_ = result() == Result::Rows ? kind : StockResult::None;
    lotstyle_ = lotstyle;
}

void TfrmQueryStorage::acQueryExecute() {
    // The old result is cleared first, so a failed read leaves an empty grid of kind None rather
    // than the previous rows.
    showstock(DataPacket(), StockResult::None, 0);
    setgridsrgtitle();
    DataPacket rows;
    if (runread([&] { rows = rmtDM->getstoragelist(fcode, Edit1->text(), CheckBox1->isChecked(), CheckBox2->isChecked()); }))
        showstock(rows, StockResult::Stock, 0);
}

void TfrmQueryStorage::acQueryExExecute() {
    TfrmBasicquery::acQueryExExecute();
    showstock(DataPacket(), StockResult::None, 0);
    // bqueryok is set only by 确定 in the condition dialog. Without it, the cleared grid stays
    // empty.
    if (!bqueryok) return;
    const bool lots = querystock.kind == StockFilter::Kind::Lots;
    // Lots get the columns of the receipt style and remember that style for printing. Other
    // results use the stock columns and style 0.
    if (lots)
        setgridcfsrgtitle(querystock.imbilltype);
    else
        setgridsrgtitle();
    DataPacket rows;
    if (runread([&] { rows = rmtDM->getstoragequery(querystock); }))
        showstock(rows, lots ? StockResult::Lots : StockResult::Stock, lots ? querystock.imbilltype : 0);
}

void TfrmQueryStorage::acPrintExecute() {
    RunExcelExport(windowTitle(), [this](Workbook &book) { StockQuerySheet(book, *cdsdetail, stockresult_, lotstyle_); });
}

void TfrmQueryStorage::setgridsrgtitle() {
    DBGridEh1->setColumns({column("mname", "材料名称", 80, false, "汇总"), column("mtype", "规格型号", 80),
                           column("munit", "单位", 70, false, {}, true), column("qty", "数量", 70, true),
                           column("cost", "金额", 70, true), column("remark", "备注", 180)});
}

void TfrmQueryStorage::setgridcfsrgtitle(int style) {
    // Styles 1 and 2 show sprice and dprice; style 3 adds currency and uses rsprice and rdprice.
    // Any other style leaves the current columns.
    if (style == 1 || style == 2) {
        DBGridEh1->setColumns({column("bdate", "日期", 50, false, "合计"), column("bnum", "编号", 70),
                               column("Mname", "名称", 90, false, {}, true), column("mtype", "型号", 80),
                               column("qty", "数量", 60, true), column("sprice", "单价", 70),
                               column("dprice", "复价", 60, true), column("remark", "备注", 110)});
    } else if (style == 3) {
        DBGridEh1->setColumns({column("bdate", "日期", 50, false, "合计"), column("bnum", "编号", 70),
                               column("Mname", "名称", 90, false, {}, true), column("mtype", "型号", 80),
                               column("qty", "数量", 60, true), column("currency", "币种", 60),
                               column("rsprice", "单价", 70), column("rdprice", "复价", 60, true),
                               column("remark", "备注", 110)});
    }
}
