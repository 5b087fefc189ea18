/*
 * Builds a query window from a toolbar of actions, a filter row and a read-only grid bound to one
 * client data set, and routes each action to a handler that a subclass can override. Subclasses
 * fill the grid only through showresult, which records whether it holds rows, totals or nothing.
 * That state gates the 票据 and 明细帐 buttons and actions, which read the current row's "fid" or
 * "mid". The condition dialog comes from the taioform factory. The query state (querysql,
 * querycondition, bquerytotal, bqueryok) is shared by name with the condition dialogs and is
 * cleared here on close.
 */
#include "Basicquery.h"

#include "BillWindow.h"
#include "ClientDataSet.h"
#include "DataGrid.h"
#include "ExcelWorkbook.h"
#include "FigureFormats.h"
#include "LedgerWindow.h"
#include "Messages.h"
#include "ShowModal.h"
#include "SqlWaitCursor.h"
#include "WindowRegistry.h"
#include "frmconst.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QAction *action(QObject *owner, const QString &caption, const char *name) {
    auto *a = new QAction(caption, owner);
    a->setObjectName(name);
    return a;
}

// widgetForAction gives the button the toolbar made for the action. The fixed width of 83 makes
// every toolbar button the same size.
QToolButton *toolbutton(QToolBar *bar, QAction *action, const char *name) {
    bar->addAction(action);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    button->setObjectName(name);
    button->setFixedWidth(83);
    return button;
}
}

// The initialiser list relies on declaration order in the header: ToolBar1 and the actions come
// before the buttons made from them, and Panel1 before its children.
TfrmBasicquery::TfrmBasicquery(QWidget *owner)
    : TfrmBase_C(owner),
      ToolBar1(new QToolBar(this)),
      acQuery(action(this, QStringLiteral("查询"), "acQuery")),
      acQueryEx(action(this, QStringLiteral("综合查询"), "acQueryEx")),
      acReFresh(action(this, QStringLiteral("刷新"), "acReFresh")),
      acPrint(action(this, QStringLiteral("打印"), "acPrint")),
      acBill(action(this, QStringLiteral("票据"), "acBill")),
      acBillEx(action(this, QStringLiteral("明细帐"), "acBillEx")),
      acExit(action(this, QStringLiteral("退出"), "acExit")),
      ToolButton1(toolbutton(ToolBar1, acQuery, "ToolButton1")),
      ToolButton2(toolbutton(ToolBar1, acQueryEx, "ToolButton2")),
      ToolButton7(toolbutton(ToolBar1, acReFresh, "ToolButton7")),
      ToolButton3(nullptr),
      ToolButton4(nullptr),
      ToolButton5(nullptr),
      ToolButton6(nullptr),
      Panel1(new QFrame(this)),
      Label1(new QLabel(QStringLiteral("材料名称"), Panel1)),
      Edit1(new QLineEdit(Panel1)),
      CheckBox1(new QCheckBox(QStringLiteral("查询结果已记帐(没选择查询未记帐)"), Panel1)),
      CheckBox2(new QCheckBox(QStringLiteral("查询结果汇总"), Panel1)),
      DBGridEh1(new DataGrid(this)),
      cdsdetail(new ClientDataSet(this)) {
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->addSeparator();
    // These buttons are made in the body so that separators can be added between them. The toolbar
    // order is query, 综合查询, refresh | print | 票据, 明细帐 | exit.
    ToolButton3 = toolbutton(ToolBar1, acPrint, "ToolButton3");
    acPrint->setToolTip(exporttip());
    ToolBar1->addSeparator();
    ToolButton4 = toolbutton(ToolBar1, acBill, "ToolButton4");
    ToolButton5 = toolbutton(ToolBar1, acBillEx, "ToolButton5");
    ToolBar1->addSeparator();
    ToolButton6 = toolbutton(ToolBar1, acExit, "ToolButton6");
    // Only the button shows 期内查询; its action keeps the caption 查询.
    ToolButton1->setText(QStringLiteral("期内查询"));

    Panel1->setObjectName("Panel1");
    Label1->setObjectName("Label1");
    Edit1->setObjectName("Edit1");
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2->setObjectName("CheckBox2");
    // Checked at the start, the same state acReFreshExecute restores.
    CheckBox1->setChecked(true);
    Label1->setBuddy(Edit1);
    auto *filter = new QHBoxLayout(Panel1);
    filter->setContentsMargins(6, 3, 6, 3);
    filter->addWidget(Label1);
    filter->addWidget(Edit1);
    filter->addSpacing(12);
    filter->addWidget(CheckBox1);
    filter->addSpacing(12);
    filter->addWidget(CheckBox2);
    filter->addStretch(1);

    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setFitColumns(true);
    DBGridEh1->setContentWidths(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setDataSet(cdsdetail);
    cdsdetail->setObjectName("cdsdetail");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGridEh1, 1);

    connect(acQuery, &QAction::triggered, this, [this] { acQueryExecute(); });
    connect(acQueryEx, &QAction::triggered, this, [this] { acQueryExExecute(); });
    connect(acReFresh, &QAction::triggered, this, &TfrmBasicquery::acReFreshExecute);
    connect(acPrint, &QAction::triggered, this, [this] { acPrintExecute(); });
    connect(acBill, &QAction::triggered, this, &TfrmBasicquery::acBillExecute);
    connect(acBillEx, &QAction::triggered, this, &TfrmBasicquery::acBillExExecute);
    connect(acExit, &QAction::triggered, this, &TfrmBasicquery::acExitExecute);
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
    // Double-clicking a grid row opens that row's bill, with the same guards as 票据.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmBasicquery::acBillExecute);
    // Runs last because it touches ToolButton4 and ToolButton5, which only exist after the body
    // above.
    FormCreate();
}

TfrmBasicquery::~TfrmBasicquery() = default;

void TfrmBasicquery::FormCreate() {
    resize(950, 600);
    // Matches CheckBox2, which starts unchecked.
    bquerytotal = false;
    ToolButton4->setEnabled(true);
    ToolButton5->setEnabled(true);
}

void TfrmBasicquery::FormKeyPress(QObject *Sender, QChar &Key) {
    // Enter counts only in Edit1. Emptying Key tells the caller the key was consumed, and the base
    // form's handling is skipped.
    if (Key == QChar('\r') && focusWidget() == Edit1) {
        Key = QChar();
        acQuery->trigger();
        return;
    }
    TfrmBase_C::FormKeyPress(Sender, Key);
}

void TfrmBasicquery::showEvent(QShowEvent *event) {
    TfrmBase_C::showEvent(event);
    // Non-spontaneous show events come from the program's own show() calls, not from the window
    // system restoring the window, so FormShow is not rerun on a restore.
    if (!event->spontaneous()) FormShow();
}

void TfrmBasicquery::closeEvent(QCloseEvent *event) {
    FormClose();
    TfrmBase_C::closeEvent(event);
}

void TfrmBasicquery::FormClose() {
    querysql.clear();
    querycondition.clear();
}

void TfrmBasicquery::acQueryExExecute() {
    // Reset before the dialog, so a dialog closed without a query leaves it false; an overriding
    // handler reads it after this returns.
    bqueryok = false;
    if (taioform) {
        const std::unique_ptr<QDialog> dialog = taioform(this);
        // The dialog's return value is ignored; its outcome arrives only through bqueryok and the
        // shared query state.
        showModal(*dialog);
    }
    // Still reflects the previous result; a subclass that then shows a new result sets the buttons
    // again in showresult.
    ToolButton4->setEnabled(result_ != Result::Totals);
    ToolButton5->setEnabled(result_ != Result::Totals);
}

void TfrmBasicquery::CheckBox2Click() { bquerytotal = CheckBox2->isChecked(); }

void TfrmBasicquery::acReFreshExecute() {
    Edit1->clear();
    CheckBox1->setChecked(true);
    // If the box was checked, this emits toggled, and CheckBox2Click then resets bquerytotal to
    // false.
    CheckBox2->setChecked(false);
}

void TfrmBasicquery::acBillExecute() {
    // Nothing happens without a registered bill window name, when the grid holds totals (they have
    // no "fid"), or when the data set is closed or empty.
    if (showbill.isEmpty() || result_ != Result::Rows || !cdsdetail->Active() || cdsdetail->IsEmpty()) return;
    const qlonglong id = cdsdetail->FieldByName("fid").AsInteger();
    const auto [window, bill] = createWindowAs<BillWindow>(showbill, this);
    // A null window ends the action without showing anything.
    if (!window) return;
    bill->showbill(id);
    showModal(*window);
}

void TfrmBasicquery::acBillExExecute() {
    // Unlike 票据, this needs no registered name, because the sub-ledger window's name is fixed.
    if (result_ != Result::Rows || !cdsdetail->Active() || cdsdetail->IsEmpty()) return;
    const qlonglong mid = cdsdetail->FieldByName("mid").AsInteger();
    const auto [window, ledger] = createWindowAs<LedgerWindow>("Tfrmmtrimexsrg", this);
    if (!window) return;
    // The ledger is given the grid's data set, the material and curpid before showMtrimexsrg reads
    // them.
    ledger->setcdsdetail(cdsdetail);
    ledger->setMID(mid);
    ledger->setPid(curpid);
    ledger->showMtrimexsrg(mid, curpid);
    showModal(*window);
}

void TfrmBasicquery::acExitExecute() { close(); }

void TfrmBasicquery::showresult(const DataPacket &rows, Result kind, const QString &sortfield) {
    // Closed first, so a null packet leaves an empty grid rather than the old rows.
    cdsdetail->Close();
    if (rows.isNull()) {
        result_ = Result::None;
    } else {
        cdsdetail->setData(rows);
        if (!sortfield.isEmpty()) cdsdetail->SortBy(sortfield, true);
        // Moves to the first row, so 票据 and 明细帐 act on the top row until the user picks another.
        cdsdetail->First();
        result_ = kind;
    }
    // Only totals disable the buttons; with None they stay enabled, and the handlers' guards make
    // them do nothing.
    ToolButton4->setEnabled(result_ != Result::Totals);
    ToolButton5->setEnabled(result_ != Result::Totals);
}

// The cursor lives inside the try, so it is restored before the error box. The message is always
// an Error with a fixed prefix and the exception's text.
bool TfrmBasicquery::runread(const std::function<void()> &read) {
    try {
        SqlWaitCursor cursor;
        read();
        return true;
    } catch (const std::exception &e) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("查询出错！\n") + QString::fromStdString(e.what()));
        return false;
    }
}

GridColumn TfrmBasicquery::column(const QString &field, const QString &title, int width, bool sum,
                                  const QString &footertext, bool centred) {
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.titleAlignment = Qt::AlignCenter;
    if (centred) c.alignment = Qt::AlignCenter;
    formatfigurecolumn(c);
    c.footerColour = Qt::red;
    // sum takes priority: when sum is true, any footertext is ignored. When neither is given there
    // is no footer, and the red colour goes unused.
    if (sum) {
        c.footer = GridColumn::Footer::Sum;
    } else if (!footertext.isEmpty()) {
        c.footer = GridColumn::Footer::Text;
        c.footerText = footertext;
        c.footerAlignment = Qt::AlignCenter;
    }
    return c;
}
