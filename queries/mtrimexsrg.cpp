/*
 * Shows one material's sub-ledger. The SubLedger fetches the ledger lines into its cdsinfo data
 * set, which the grid displays with sum footers, and holds the head values shown in five read-only
 * edits. Every read goes through reading(), which keeps a wait cursor, closes the data set and
 * reports any std::exception, then refreshes the head. The print button exports through the
 * ledger's fillsheet.
 */
#include "mtrimexsrg.h"

#include "DM.h"
#include "DataGrid.h"
#include "ExcelWorkbook.h"
#include "FigureFormats.h"
#include "Messages.h"
#include "SqlWaitCursor.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("材料分级分户明细帐");

// Builds a grid column bound to a data field, titled and sized, and passes it through
// formatfigurecolumn before returning it.
GridColumn column(const char *field, const QString &title, int width) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = title;
    c.width = width;
    formatfigurecolumn(c);
    return c;
}

// Takes the column by value and returns it with a sum footer, with a red footer colour only when
// red is true.
GridColumn sum(GridColumn c, bool red = false) {
    c.footer = GridColumn::Footer::Sum;
    if (red) c.footerColour = Qt::red;
    return c;
}

QVector<GridColumn> ledgercolumns() {
    // The date column's footer holds the text 小计, labelling the sums in the same footer row.
    GridColumn date = column("bdate", QStringLiteral("日期"), 71);
    date.footer = GridColumn::Footer::Text;
    date.footerText = QStringLiteral("小计");
    date.footerAlignment = Qt::AlignCenter;
    // Only the receipt and issue quantity and amount columns get a sum footer; unit prices,
    // balances and text columns have none.
    return {date,
            column("bnum", QStringLiteral("凭证号"), 63),
            column("comment", QStringLiteral("摘要"), 50),
            column("dptprj", QStringLiteral("材料来源或领用单位"), 89),
            sum(column("iqty", QStringLiteral("收入|数量"), 44)),
            column("isprice", QStringLiteral("收入|单价"), 42),
            sum(column("idprice", QStringLiteral("收入|金额"), 47), true),
            sum(column("eqty", QStringLiteral("支出|数量"), 42)),
            column("esprice", QStringLiteral("支出|单价"), 48),
            sum(column("edprice", QStringLiteral("支出|金额"), 48), true),
            column("srgqty", QStringLiteral("结存|数量"), 42),
            column("srgcost", QStringLiteral("结存|金额"), 50),
            column("remark", QStringLiteral("备注"), 95)};
}

// Creates a text-only tool button on the bar and appends it, so buttons appear in the order they
// are built.
QToolButton *toolbutton(QToolBar *bar, const char *name, const QString &text) {
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

QLineEdit *headedit(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}
}  // namespace

// Members are built in declaration order, so ToolBar1 must stay declared before ToolButton1–4,
// which toolbutton adds to it in that order.
Tfrmmtrimexsrg::Tfrmmtrimexsrg(QWidget *owner)
    : TfrmBase_C(owner),
      ledger(*rmtDM),
      ToolBar1(new QToolBar(this)),
      ToolButton1(toolbutton(ToolBar1, "ToolButton1", QStringLiteral("打印"))),
      ToolButton2(toolbutton(ToolBar1, "ToolButton2", QStringLiteral("上单"))),
      ToolButton3(toolbutton(ToolBar1, "ToolButton3", QStringLiteral("下单"))),
      ToolButton4(toolbutton(ToolBar1, "ToolButton4", QStringLiteral("退出"))),
      CheckBox1(new QCheckBox(QStringLiteral("显示全部"), this)),
      Label1(new QLabel(kTitle, this)),
      Edit1(headedit(this, "Edit1")),
      Edit2(headedit(this, "Edit2")),
      Edit3(headedit(this, "Edit3")),
      Edit4(headedit(this, "Edit4")),
      Edit5(headedit(this, "Edit5")),
      CdataGrid1(new DataGrid(this)) {
    setObjectName("frmmtrimexsrg");
    setWindowTitle(kTitle);
    resize(800, 520);
    ToolBar1->setObjectName("ToolBar1");
    // The print button exports to a workbook, hence the export tooltip.
    ToolButton1->setToolTip(exporttip());
    ToolBar1->addSeparator();
    CheckBox1->setObjectName("CheckBox1");
    ToolBar1->addWidget(CheckBox1);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setPixelSize(20);
    big.setBold(true);
    Label1->setFont(big);

    ledger.cdsinfo.setObjectName("cdsinfo");
    CdataGrid1->setObjectName("CdataGrid1");
    CdataGrid1->setColumns(ledgercolumns());
    CdataGrid1->setReadOnly(true);
    CdataGrid1->setRowSelect(true);
    CdataGrid1->setContentWidths(true);
    CdataGrid1->setFooterVisible(true);
    CdataGrid1->setDataSet(&ledger.cdsinfo);

    auto *head = new QGridLayout;
    const struct {
        const char *label;
        QLineEdit *edit;
    } fields[] = {{"材料名称", Edit1}, {"规格型号", Edit2}, {"单    位", Edit3}, {"库存数量", Edit4}, {"库存金额", Edit5}};
    // The five head fields flow three to a row: index at goes to row at/3, label column (at%3)*2
    // and edit column one right, so 库存数量 (at 3) lands at row 1, columns 0 and 1.
    int at = 0;
    for (const auto &f : fields) {
        head->addWidget(new QLabel(QString::fromUtf8(f.label), this), at / 3, (at % 3) * 2);
        head->addWidget(f.edit, at / 3, (at % 3) * 2 + 1);
        ++at;
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ToolBar1);
    layout->addWidget(Label1);
    layout->addLayout(head);
    layout->addWidget(CdataGrid1, 1);

    connect(ToolButton1, &QToolButton::clicked, this, &Tfrmmtrimexsrg::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &Tfrmmtrimexsrg::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &Tfrmmtrimexsrg::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &Tfrmmtrimexsrg::ToolButton4Click);
    connect(CheckBox1, &QCheckBox::toggled, this, &Tfrmmtrimexsrg::CheckBox1Click);
}

// The wait cursor lives only inside the try, so it is gone before any error message; showhead runs
// after success and failure alike, showing whatever head values the ledger then holds.
template <class Read> void Tfrmmtrimexsrg::reading(Read read) {
    try {
        SqlWaitCursor cursor;
        read();
    } catch (const std::exception &e) {
        ledger.cdsinfo.Close();
        showMessage(MsgKind::Error, QString(), QStringLiteral("读取明细帐出错！\n") + QString::fromUtf8(e.what()));
    }
    showhead();
}

void Tfrmmtrimexsrg::showhead() {
    Edit1->setText(ledger.Fname);
    Edit2->setText(ledger.Ftype);
    Edit3->setText(ledger.Funit);
    Edit4->setText(ledger.Fqty.toString());
    Edit5->setText(ledger.FCost.toString());
}

void Tfrmmtrimexsrg::showMtrimexsrg(qint64 mid, qint64 pid) {
    // The lambda captures by reference, which is sound because reading runs it before this call
    // returns.
    reading([&] { ledger.showMtrimexsrg(mid, pid); });
}

void Tfrmmtrimexsrg::showmtrimexsrgall(qlonglong mid) {
    reading([&] { ledger.showmtrimexsrgall(mid); });
}

void Tfrmmtrimexsrg::CheckBox1Click() {
    reading([&] { ledger.setshowall(CheckBox1->isChecked()); });
}

void Tfrmmtrimexsrg::ToolButton1Click() {
    // RunExcelExport supplies the workbook and the ledger writes its own sheet into it through the
    // callback.
    RunExcelExport(kTitle, [this](Workbook &book) { ledger.fillsheet(book); });
}

// 上单 and 下单 step the ledger back or forward through reading, so the head is refreshed after each
// step.
void Tfrmmtrimexsrg::ToolButton2Click() {
    reading([&] { ledger.prior(); });
}

void Tfrmmtrimexsrg::ToolButton3Click() {
    reading([&] { ledger.next(); });
}

void Tfrmmtrimexsrg::ToolButton4Click() { close(); }
