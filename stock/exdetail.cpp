/*
 * Builds the issue material chooser: a stock grid bound to StockChooser's ClientDataSet1, and a
 * hidden lot panel whose grid is bound to its cdsbaseinfo. Each handler first forwards to
 * StockChooser, which decides whether a pick enters the lot view or goes back up. It then calls
 * applystate, which makes the widgets follow that state: which panel is visible, whether 上层 is
 * enabled and which stock columns are laid out. The lot dialog is fixed at construction:
 * Tfrmexdetail_mc for bill type 2, Tfrmexdetail_m otherwise.
 */
#include "exdetail.h"

#include "DM.h"
#include "DataGrid.h"
#include "StockChooser.h"
#include "exdetail_m.h"
#include "exdetail_mc.h"
#include "frmconst.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Mode 0 shows quantity and amount, mode 1 quantity and 均价 (maprice), and any other mode quantity
// and 计划价 (pprice). In modes 1 and up the price and quantity are right-aligned and the price is
// set to two places.
QVector<GridColumn> stockcolumns(int pricemodal) {
    QVector<GridColumn> c{choosercolumn("prtname", QStringLiteral("分类"), 80),
                          choosercolumn("mname", QStringLiteral("材料名称"), 90),
                          choosercolumn("mtype", QStringLiteral("规格型号"), 80),
                          choosercolumn("munit", QStringLiteral("单位"), 50, true)};
    if (pricemodal == 0) {
        c << choosercolumn("qty", QStringLiteral("数量"), 80, true) << choosercolumn("cost", QStringLiteral("金额"), 80, true);
    } else {
        GridColumn price = pricemodal == 1 ? choosercolumn("maprice", QStringLiteral("均价"), 80)
                                           : choosercolumn("pprice", QStringLiteral("计划价"), 80);
        price.places = 2;
        price.alignment = Qt::AlignRight | Qt::AlignVCenter;
        GridColumn qty = choosercolumn("qty", QStringLiteral("数量"), 80);
        qty.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c << qty << price;
    }
    c << choosercolumn("remark", QStringLiteral("备注"), 120);
    return c;
}

// Style 1 is the ordinary bill. Any other style adds the purchase price and currency before a
// settlement price. In both, 票号 carries the 合计 footer and quantity and total are summed in a red,
// centred footer.
QVector<GridColumn> lotcolumns(int style) {
    const QColor red(Qt::red);
    // Takes the column by value and returns the changed copy, so the base column from
    // choosercolumn is left alone.
    auto footed = [&](GridColumn c, GridColumn::Footer footer) {
        c.footer = footer;
        c.footerColour = red;
        c.footerAlignment = Qt::AlignCenter;
        if (footer == GridColumn::Footer::Text) c.footerText = QStringLiteral("合计");
        return c;
    };
    QVector<GridColumn> c{footed(choosercolumn("bnum", QStringLiteral("票号"), style == 1 ? 50 : 30), GridColumn::Footer::Text),
                          choosercolumn("bdate", QStringLiteral("日期"), style == 1 ? 50 : 40),
                          footed(choosercolumn("qty", QStringLiteral("数量"), 40), GridColumn::Footer::Sum)};
    if (style == 1) {
        c << choosercolumn("sprice", QStringLiteral("单价"), 40)
          << footed(choosercolumn("dprice", QStringLiteral("总价"), 40), GridColumn::Footer::Sum);
    } else {
        c << choosercolumn("rsprice", QStringLiteral("采购价"), 40) << choosercolumn("currency", QStringLiteral("采购币种"), 40)
          << choosercolumn("sprice", QStringLiteral("结算价"), 40)
          << footed(choosercolumn("dprice", QStringLiteral("结算金额"), 40), GridColumn::Footer::Sum);
    }
    c << choosercolumn("comefrom", QStringLiteral("来源"), 50) << choosercolumn("remark", QStringLiteral("备注"), 60);
    return c;
}
}

Tfrmexdetail::Tfrmexdetail(QWidget *owner) : TfrmBasicdetail(owner, std::make_unique<StockChooser>(*rmtDM)) {
    setObjectName("frmexdetail");
    setWindowTitle(QStringLiteral("选择出库材料项"));
    // Decided once: a later change of exbilltype does not switch the dialog of an open chooser.
    if (exbilltype == 2)
        ModifyForm = [](TfrmBasicdetail *chooser) { return std::make_unique<Tfrmexdetail_mc>(chooser); };
    else
        ModifyForm = [](TfrmBasicdetail *chooser) { return std::make_unique<Tfrmexdetail_m>(chooser); };
    StockChooser &s = stock();
    DBGridEh1->setDataSet(&s.ClientDataSet1);
    DBGridEh1->setIndicator(false);

    // The lot panel holds a header of four read-only edits above the lot grid. It sits beside the
    // stock grid in rightlayout and stays hidden until applystate enters the lot view.
    Panel6 = new QFrame(this);
    Panel6->setObjectName("Panel6");
    Panel7 = new QFrame(Panel6);
    Panel7->setObjectName("Panel7");
    Panel7->setFrameShape(QFrame::StyledPanel);
    auto *head = new QGridLayout(Panel7);
    const QString labels[] = {QStringLiteral("材料名称 "), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                              QStringLiteral("备    注")};
    QLineEdit **edits[] = {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4};
    for (int i = 0; i < 4; ++i) {
        *edits[i] = new QLineEdit(Panel7);
        (*edits[i])->setObjectName(QString("DBEdit%1").arg(i + 1));
        (*edits[i])->setReadOnly(true);
        (*edits[i])->setFocusPolicy(Qt::NoFocus);
        // Lays out two label and edit pairs per row: i=3 gives row 3/2=1, label in column
        // (3%2)*2=2 and edit in column 3.
        head->addWidget(new QLabel(labels[i], Panel7), i / 2, (i % 2) * 2);
        head->addWidget(*edits[i], i / 2, (i % 2) * 2 + 1);
    }
    DBGridEh2 = new DataGrid(Panel6);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->setReadOnly(true);
    DBGridEh2->setRowSelect(true);
    DBGridEh2->setFitColumns(true);
    DBGridEh2->setContentWidths(true);
    DBGridEh2->setFooterVisible(true);
    DBGridEh2->setDataSet(&s.cdsbaseinfo);
    auto *lots = new QVBoxLayout(Panel6);
    lots->setContentsMargins(0, 0, 0, 0);
    lots->addWidget(Panel7);
    lots->addWidget(DBGridEh2, 1);
    rightlayout->addWidget(Panel6, 1);
    Panel6->hide();

    Button3 = new QPushButton(QStringLiteral("上层"), this);
    Button3->setObjectName("Button3");
    Button3->setAutoDefault(false);
    // Position 1 puts 上层 right after the first widget of the bottom row.
    bottomlayout->insertWidget(1, Button3);
    Button2->setText(QStringLiteral("选择"));

    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &Tfrmexdetail::DBGridEh2DblClick);
    connect(DBGridEh2, &DataGrid::enterPressed, this, &Tfrmexdetail::DBGridEh2DblClick);
    connect(Button3, &QPushButton::clicked, this, &Tfrmexdetail::Button3Click);
    // Back from the lots with Backspace, as with "上层".
    auto *up = new QAction(this);
    up->setShortcut(QKeySequence(Qt::Key_Backspace));
    addAction(up);
    // Only acts while Button3 is enabled, which applystate ties to StockChooser's upenabled.
    connect(up, &QAction::triggered, this, [this] { if (Button3->isEnabled()) Button3Click(); });
}

// The cast holds because the constructor hands the base class a StockChooser.
StockChooser &Tfrmexdetail::stock() const { return static_cast<StockChooser &>(chooser()); }

// The grid the base class picks from is the lot grid in the lot view and the stock grid otherwise.
DataGrid *Tfrmexdetail::pickgrid() const { return stock().lotview ? DBGridEh2 : DBGridEh1; }

void Tfrmexdetail::applystate() {
    TfrmBasicdetail::applystate();
    StockChooser &s = stock();
    const bool lots = s.lotview;
    // Read before the panels are swapped, since hiding the focused grid would move focus away;
    // afterwards focus goes to the grid now shown.
    const bool hadfocus = DBGridEh1->hasFocus() || DBGridEh2->hasFocus();
    Panel6->setVisible(lots);
    DBGridEh1->setVisible(!lots);
    Button3->setEnabled(s.upenabled);
    // stockcolumns_ starts at -1, so the first call always lays out the columns; later calls do so
    // only when the mode changes.
    if (s.stockmodal != stockcolumns_) {
        stockcolumns_ = s.stockmodal;
        DBGridEh1->setColumns(stockcolumns(s.stockmodal));
    }
    if (hadfocus) pickgrid()->setFocus(Qt::OtherFocusReason);
}

// After StockChooser handles the pick, the lot view, if entered, gets the material's header texts
// and lot columns before applystate shows it. The first lot row is then made current, if there is
// one.
void Tfrmexdetail::DBGridEh1DblClick() {
    StockChooser &s = stock();
    s.DBGridEh1DblClick();
    if (s.lotview) {
        DBEdit1->setText(s.DBEdit1);
        DBEdit2->setText(s.DBEdit2);
        DBEdit3->setText(s.DBEdit3);
        DBEdit4->setText(s.DBEdit4);
        // Bill type 2 gives style 2; every other type gives style 1.
        DBGridEh2->setColumns(lotcolumns(exbilltype == 2 ? 2 : 1));
    }
    applystate();
    if (s.lotview) {
        DBGridEh2->setFocus(Qt::OtherFocusReason);
        if (DBGridEh2->model()->rowCount() > 0) DBGridEh2->setCurrentIndex(DBGridEh2->model()->index(0, 0));
    }
}

void Tfrmexdetail::DBGridEh2DblClick() {
    stock().DBGridEh2DblClick();
    applystate();
}

// 选择 acts on whichever grid is showing.
void Tfrmexdetail::Button2Click() {
    if (stock().lotview) DBGridEh2DblClick();
    else DBGridEh1DblClick();
}

void Tfrmexdetail::Button3Click() {
    stock().Button3Click();
    applystate();
    // applystate has just made the stock grid visible again, so focus can go there.
    DBGridEh1->setFocus(Qt::OtherFocusReason);
}
