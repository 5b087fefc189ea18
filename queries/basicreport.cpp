/*
 * Builds the common statistics window: a toolbar with the compute, export and exit actions and a
 * history box, a hidden closed-period panel beside a tab control, and one tab per grid added by
 * the subclass. The window owns the report. calsbillExecute asks the report for the figures of
 * period() and then redraws through the subclass's showgrids, which calls showgrid for each table.
 * Toggling the history box clears the grids and then either loads the closed periods into the
 * panel or closes them, so period() switches between curpid and the chosen row.
 */
#include "basicreport.h"

#include "ClientDataSet.h"
#include "ColumnSizer.h"
#include "DM.h"
#include "DataGrid.h"
#include "ExcelWorkbook.h"
#include "Messages.h"
#include "ReportHeadView.h"
#include "SqlWaitCursor.h"
#include "StatGrid.h"
#include "StatGridModel.h"
#include "StatisticsReport.h"
#include "frmconst.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The narrowest width the sizer gives any column, whatever its texts.
constexpr int kLeastColumn = 40;

// Adds the action to the bar and names the tool button the bar created for it.
QToolButton *actionbutton(QToolBar *bar, QAction *action, const char *name) {
    bar->addAction(action);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    button->setObjectName(name);
    return button;
}
}

// Initialisers run in the header's declaration order, which puts ToolBar2 and the three actions
// before the buttons that need them; reordering those members in the header would hand
// actionbutton null pointers.
Tfrmbasicreport::Tfrmbasicreport(QWidget *owner, std::unique_ptr<StatisticsReport> report)
    : TfrmBase_C(owner),
      Panel2(new QFrame(this)),
      Label1(new QLabel(QStringLiteral("请选择历史报表项"), Panel2)),
      DBGridEh1(new DataGrid(Panel2)),
      Splitter1(new QSplitter(Qt::Horizontal, this)),
      PageControl1(new QTabWidget(Splitter1)),
      ToolBar2(new QToolBar(this)),
      calsbill(new QAction(QStringLiteral("统计"), this)),
      printbill(new QAction(QStringLiteral("打印"), this)),
      exit(new QAction(QStringLiteral("退出"), this)),
      ToolButton1(actionbutton(ToolBar2, calsbill, "ToolButton1")),
      ToolButton2(actionbutton(ToolBar2, printbill, "ToolButton2")),
      ToolButton3(actionbutton(ToolBar2, exit, "ToolButton3")),
      CheckBox1(new QCheckBox(QStringLiteral("显示历史报表"), ToolBar2)),
      cdsperiod(new ClientDataSet(this)),
      report_(std::move(report)) {
    printbill->setToolTip(exporttip());
    Panel2->setObjectName("Panel2");
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    DBGridEh1->setObjectName("DBGridEh1");
    GridColumn start, end;
    start.field = "crtdate";
    start.title = QStringLiteral("期初日期");
    start.width = 86;
    end.field = "Enddate";
    end.title = QStringLiteral("期末日期");
    end.width = 89;
    DBGridEh1->setColumns({start, end});
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setDataSet(cdsperiod);
    auto *panel = new QVBoxLayout(Panel2);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(Label1);
    panel->addWidget(DBGridEh1);
    Panel2->setFixedWidth(196);

    Splitter1->setObjectName("Splitter1");
    // Panel2 is inserted in front of the tab control, which was created inside the splitter. The
    // tabs therefore become index 1, which the stretch factor gives all the extra width.
    Splitter1->insertWidget(0, Panel2);
    Splitter1->setStretchFactor(1, 1);
    PageControl1->setObjectName("PageControl1");

    ToolBar2->setObjectName("ToolBar2");
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    calsbill->setObjectName("calsbill");
    printbill->setObjectName("printbill");
    exit->setObjectName("exit");
    auto *spacer = new QWidget(ToolBar2);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The expanding spacer pushes the history box to the right end of the toolbar.
    ToolBar2->addWidget(spacer);
    CheckBox1->setObjectName("CheckBox1");
    ToolBar2->addWidget(CheckBox1);
    cdsperiod->setObjectName("cdsperiod");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar2);
    layout->addWidget(Splitter1, 1);

    connect(calsbill, &QAction::triggered, this, &Tfrmbasicreport::calsbillExecute);
    connect(printbill, &QAction::triggered, this, &Tfrmbasicreport::printbillExecute);
    connect(exit, &QAction::triggered, this, &Tfrmbasicreport::exitExecute);
    // toggled is also emitted when the box is checked from code, so setting it in code also clears
    // and reloads.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    // FormCreate hides the history panel, so a new window starts on the current period.
    FormCreate();
}

// The grids read the report's grids where they lie; the report goes before
// the window's base hides and deletes the grids, so they let go of it first.
Tfrmbasicreport::~Tfrmbasicreport() {
    for (StatGridModel *model : findChildren<StatGridModel *>()) model->show(nullptr, {});
}

void Tfrmbasicreport::showEvent(QShowEvent *event) {
    TfrmBase_C::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored; they do not rerun FormShow.
    if (!event->spontaneous()) FormShow();
}

void Tfrmbasicreport::FormCreate() {
    resize(950, 600);
    Panel2->hide();
}

// Each call appends a tab named TabSheetN after its position. The table gets a StatGridModel, a
// ReportHeadView and a ColumnSizer recorded in sizers_. showgrid expects all three, so it needs a
// table made here.
QTableView *Tfrmbasicreport::addgrid(const QString &caption, const char *name, int rowHeight) {
    auto *tab = new QWidget(PageControl1);
    tab->setObjectName(QString("TabSheet%1").arg(PageControl1->count() + 1));
    auto *frame = new QFrame(tab);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *grid = new QTableView(frame);
    grid->setObjectName(name);
    grid->setModel(new StatGridModel(grid));
    sizers_.insert(grid, new ColumnSizer(grid));
    auto *head = new ReportHeadView(grid);
    head->setRowHeight(rowHeight);
    grid->setHorizontalHeader(head);
    grid->verticalHeader()->hide();
    // Body rows get a fixed height equal to the head's row height, so head rows and body rows line
    // up.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setDefaultSectionSize(64);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Editing is off because the grids only show computed figures. A contiguous block can still be
    // selected.
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setShowGrid(true);
    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(grid);
    auto *outer = new QVBoxLayout(tab);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    PageControl1->addTab(tab, caption);
    return grid;
}

void Tfrmbasicreport::showgrid(QTableView *table, const StatGrid &grid, const HeadBlocks &head) {
    // These casts hold only for tables made by addgrid, which gave them these model and header
    // types.
    auto *model = static_cast<StatGridModel *>(table->model());
    model->show(&grid, head);
    static_cast<ReportHeadView *>(table->horizontalHeader())->setHead(grid.FixedRows(), head);
    // Columns as wide as their texts, and each head block as wide as its caption.
    const ColumnSizer *sizer = sizers_.value(table);
    // Columns are fitted first and spans widened after, so fitting cannot shrink a block back
    // below its caption.
    sizer->fitAll(model->longestTexts(), kLeastColumn);
    for (const HeadBlock &b : head) sizer->widenSpan(b.col, b.colSpan, ColumnSizer::textWidth(*table, b.text));
}

void Tfrmbasicreport::CheckBox1Click() {
    // The grids are emptied before the period changes, so figures from the other period never stay
    // on screen.
    report().cleargrids();
    showgrids();
    if (CheckBox1->isChecked()) {
        Panel2->show();
        loadperiods();
    } else {
        Panel2->hide();
        cdsperiod->Close();
    }
}

void Tfrmbasicreport::loadperiods() {
    try {
        SqlWaitCursor cursor;
        cdsperiod->setData(rmtDM->getperiodlist());
    } catch (const std::exception &e) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("读取历史报表项出错！\n") + QString::fromStdString(e.what()));
        // A failed read closes the set, so period() returns 0 until the periods are loaded again.
        cdsperiod->Close();
    }
}

qlonglong Tfrmbasicreport::period() const {
    if (!CheckBox1->isChecked()) return curpid;
    // With no chosen period the result is 0, and calsdata treats 0 as no period, leaving the grids
    // empty.
    if (!cdsperiod->Active() || cdsperiod->IsEmpty()) return 0;
    return cdsperiod->FieldByName("pid").AsInteger();
}

void Tfrmbasicreport::exitExecute() { close(); }

void Tfrmbasicreport::calsbillExecute() {
    // The wait cursor lives only for the computation, so it is gone before the grids are redrawn
    // and before any error box opens.
    bool done;
    {
        SqlWaitCursor cursor;
        done = report().calsdata(period());
    }
    // The grids are redrawn even after a failure, and then show empty as calsdata left them.
    showgrids();
    if (!done) showMessage(MsgKind::Error, QString(), QStringLiteral("统计出错，报表没有完成！\n") + report().error());
}

void Tfrmbasicreport::loadcurrentlists() {
    if (!report().loadlists(curpid))
        showMessage(MsgKind::Error, QString(), QStringLiteral("读取报表项出错！\n") + report().error());
    showgrids();
}

// Gives two columns per item after the first ones. For example, first 6 with 3 departments gives
// 12 columns.
void Tfrmbasicreport::listcolumns(StatGrid &grid, int first, int items) { grid.setColCount(2 * items + first); }

void Tfrmbasicreport::printbillExecute() {
    // RunExcelExport hands the new workbook to the subclass's fillsheets.
    RunExcelExport(windowTitle(), [this](Workbook &book) { fillsheets(book); });
}
