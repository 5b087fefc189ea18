/*
 * Builds the generic stock bill window around a BillDocument created by the factory passed in:
 * toolbar actions, a header panel for the derived window to fill, a lines grid on the document's
 * CDSdetail, the line buttons, a print popup menu and a nine-panel status bar. Each action hands
 * its work to the document. The document reports changes through its stateChanged callback, which
 * calls applystate to enable controls, relabel 记帐/反记帐, fill the status texts and set read-only. On
 * the first code-driven show, FormShow loads the print template, lets the derived window load its
 * lists and applies the state.
 */
#include "basicbill.h"

#include "BillColumns.h"
#include "BillDocument.h"
#include "DataGrid.h"
#include "FieldBinder.h"
#include "ControlBottomLeft.h"
#include "DataProcess.h"
#include "EnterKey.h"
#include "Messages.h"
#include "ShortcutTip.h"
#include "PanelStatusBar.h"
#include "SqlWaitCursor.h"
#include "TReportControl.h"
#include "WindowRegistry.h"
#include "billtypelistbox.h"
#include "frmconst.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The window shortcut context makes the key work anywhere in this window. addAction on the owner
// keeps the shortcut live even though no button shows it, and the tooltip names the key.
QAction *action(QWidget *owner, const char *name, const QString &text, const QKeySequence &key) {
    auto *a = new QAction(text, owner);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setToolTip(shortcuttip(text, key));
    owner->addAction(a);
    return a;
}

// A null bound gives a plain text button with no action; 前单 and 后单 are built this way, and
// applystate enables them directly. NoFocus keeps a click from taking the focus from the field
// being edited.
QToolButton *toolbutton(QToolBar *bar, const char *name, QAction *bound, const QString &text) {
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    if (bound) b->setDefaultAction(bound);
    else b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}
}

Tfrmbasicbill::Tfrmbasicbill(QWidget *owner, const DocumentFactory &document)
    : TfrmBase_C(owner), doc_(document(this)) {
    setObjectName("frmbasicbill");
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    acInsert = action(this, "acInsert", QStringLiteral("新增"), QKeySequence(Qt::CTRL | Qt::Key_N));
    acEdit = action(this, "acEdit", QStringLiteral("修改"), QKeySequence(Qt::CTRL | Qt::Key_E));
    acCancel = action(this, "acCancel", QStringLiteral("放弃"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    acDelete = action(this, "acDelete", QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_D));
    acSave = action(this, "acSave", QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S));
    acAuditing = action(this, "acAuditing", QStringLiteral("记帐"), QKeySequence(Qt::Key_F9));
    acPrint = action(this, "acPrint", QStringLiteral("打印"), QKeySequence(Qt::CTRL | Qt::Key_P));
    acExit = action(this, "acExit", QStringLiteral("退出"), QKeySequence());
    // 退出 has no shortcut of its own. Its tooltip names Esc because Esc on the dialog calls reject,
    // which is overridden below.
    acExit->setToolTip(shortcuttip(acExit->text(), QKeySequence(Qt::Key_Escape)));
    sbinsert = toolbutton(ToolBar1, "sbinsert", acInsert, {});
    sbedit = toolbutton(ToolBar1, "sbedit", acEdit, {});
    sbcancel = toolbutton(ToolBar1, "sbcancel", acCancel, {});
    sbdelete = toolbutton(ToolBar1, "sbdelete", acDelete, {});
    sbsave = toolbutton(ToolBar1, "sbsave", acSave, {});
    sbauditing = toolbutton(ToolBar1, "sbauditing", acAuditing, {});
    sbprint = toolbutton(ToolBar1, "sbprint", acPrint, {});
    ToolBar1->addSeparator();
    sbprior = toolbutton(ToolBar1, "sbprior", nullptr, QStringLiteral("前单"));
    sbnext = toolbutton(ToolBar1, "sbnext", nullptr, QStringLiteral("后单"));
    ToolBar1->addSeparator();
    sbexit = toolbutton(ToolBar1, "sbexit", acExit, {});

    pnhead = new QWidget(this);
    pnhead->setObjectName("pnhead");
    headlayout = new QGridLayout(pnhead);
    SpeedButton1 = new QToolButton(pnhead);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("...");
    SpeedButton1->setToolTip(QStringLiteral("选择票据类型并编号 (F4)"));
    // Only SpeedButton1 is configured here; the derived window places it in the header grid.
    headpickbutton(SpeedButton1);
    DBCheckBox1 = new QCheckBox(pnhead);
    DBCheckBox1->setObjectName("DBCheckBox1");
    pnlines = new QWidget(this);
    pnlines->setObjectName("pnlines");
    new QVBoxLayout(pnlines);
    pnlines->layout()->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new DataGrid(pnlines);
    DBGridEh1->setObjectName("DBGridEh1");
    // The grid edits the document's lines directly, so whatever the grid shows is the bill's
    // detail dataset.
    DBGridEh1->setDataSet(&doc_->CDSdetail);
    DBGridEh1->setAlwaysShowEditor(true);
    DBGridEh1->setIndicator(true);
    DBGridEh1->setConfirmDelete(true);
    DBGridEh1->setCancelOnExit(true);
    DBGridEh1->setFitColumns(true);
    DBGridEh1->setFooterVisible(true);
    pnlines->layout()->addWidget(DBGridEh1);
    headbinder = new FieldBinder(this);
    headbinder->setObjectName("headbinder");
    headbinder->setDataSet(&doc_->cdsmaster);

    auto *right = new QWidget(this);
    right->setObjectName("pnright");
    auto *rightlayout = new QVBoxLayout(right);
    btlistadd = new QPushButton(QStringLiteral("添加材料清单"), right);
    btlistadd->setObjectName("btlistadd");
    btlistadd->setToolTip(QStringLiteral("增加材料清单 (Insert)"));
    btlistdel = new QPushButton(QStringLiteral("删除材料清单"), right);
    btlistdel->setObjectName("btlistdel");
    btlistdel->setToolTip(QStringLiteral("删除选择材料清单 (Ctrl+Delete)"));
    for (QPushButton *b : {btlistadd, btlistdel}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        rightlayout->addWidget(b);
    }
    rightlayout->addStretch();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1 = PopupMenu1->addAction(QStringLiteral("打印表单"));
    N1->setObjectName("N1");
    N2 = PopupMenu1->addAction(QStringLiteral("打印数据"));
    N2->setObjectName("N2");

    // Captions sit in the even panels. applystate writes panels 1, 3, 5 and 7: load time,
    // assessor, lister and state text.
    StatusBar1 = new PanelStatusBar({{QStringLiteral("当前时间"), 80, Qt::AlignCenter},
                                     {QString(), 180, Qt::AlignLeft | Qt::AlignVCenter},
                                     {QStringLiteral("记帐"), 80, Qt::AlignCenter},
                                     {QString(), 120, Qt::AlignLeft | Qt::AlignVCenter},
                                     {QStringLiteral("制单"), 80, Qt::AlignCenter},
                                     {QString(), 120, Qt::AlignLeft | Qt::AlignVCenter},
                                     {QStringLiteral("状态"), 80, Qt::AlignCenter},
                                     {QString(), 120, Qt::AlignLeft | Qt::AlignVCenter},
                                     {QString(), 50, Qt::AlignLeft | Qt::AlignVCenter}},
                                    this);
    StatusBar1->setObjectName("StatusBar1");

    auto *centre = new QVBoxLayout;
    centre->addWidget(pnhead);
    centre->addWidget(pnlines, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(centre, 1);
    body->addWidget(right);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);

    auto *addkey = action(this, "acListAdd", QStringLiteral("添加材料清单"), QKeySequence(Qt::Key_Insert));
    // Insert and F3 both add lines.
    addkey->setShortcuts({QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F3)});
    auto *delkey = action(this, "acListDel", QStringLiteral("删除材料清单"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    auto *numberkey = action(this, "acNumber", QStringLiteral("票据编号"), QKeySequence(Qt::Key_F4));
    // These key actions are never disabled by applystate, so each lambda checks its button's
    // enabled state instead.
    connect(addkey, &QAction::triggered, this, [this] { if (btlistadd->isEnabled()) btlistaddClick(); });
    connect(delkey, &QAction::triggered, this, [this] { if (btlistdel->isEnabled()) btlistdelClick(); });
    connect(numberkey, &QAction::triggered, this, &Tfrmbasicbill::SpeedButton1Click);
    connect(acInsert, &QAction::triggered, this, &Tfrmbasicbill::acInsertExecute);
    connect(acEdit, &QAction::triggered, this, &Tfrmbasicbill::acEditExecute);
    connect(acCancel, &QAction::triggered, this, &Tfrmbasicbill::acCancelExecute);
    connect(acDelete, &QAction::triggered, this, &Tfrmbasicbill::acDeleteExecute);
    connect(acSave, &QAction::triggered, this, &Tfrmbasicbill::acSaveExecute);
    connect(acAuditing, &QAction::triggered, this, &Tfrmbasicbill::acAuditingExecute);
    connect(acPrint, &QAction::triggered, this, &Tfrmbasicbill::acPrintExecute);
    connect(acExit, &QAction::triggered, this, &Tfrmbasicbill::acExitExecute);
    connect(N1, &QAction::triggered, this, &Tfrmbasicbill::N1Click);
    connect(N2, &QAction::triggered, this, &Tfrmbasicbill::N2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrmbasicbill::SpeedButton1Click);
    connect(btlistadd, &QPushButton::clicked, this, &Tfrmbasicbill::btlistaddClick);
    connect(btlistdel, &QPushButton::clicked, this, &Tfrmbasicbill::btlistdelClick);
    // Set only after every widget exists, because applystate touches all of them.
    doc_->stateChanged = [this] { applystate(); };

    resize(950, 600);
}

void Tfrmbasicbill::headpickbutton(QToolButton *button) {
    // Tab stops on it on every desktop; Space or its key presses it, and Enter
    // walks on to the next field as from the fields around it.
    button->setFocusPolicy(Qt::StrongFocus);
    onEnterKey(button, [this] { focusNextChild(); });
}

// The callback is cleared so that the document, destroyed after this body, cannot call applystate
// on a half-destroyed window.
Tfrmbasicbill::~Tfrmbasicbill() { doc_->stateChanged = nullptr; }

void Tfrmbasicbill::newbill() { doc_->newbill(); }

void Tfrmbasicbill::showbill(qint64 id) {
    // The wait cursor lasts for the scope, which covers the whole load.
    const SqlWaitCursor wait;
    doc_->showbill(id);
}

void Tfrmbasicbill::setlinecolumns(const QVector<BillColumn> &columns) {
    const QColor red(Qt::red);
    QVector<GridColumn> grid;
    for (const BillColumn &c : columns) {
        GridColumn g;
        g.field = c.field;
        g.title = c.title;
        g.width = c.width;
        // Centred columns stay centred. Apart from mname, mtype, remark and currency, which stay
        // left-aligned, every other column is right-aligned.
        if (c.centred) g.alignment = Qt::AlignCenter;
        else if (c.field != "mname" && c.field != "mtype" && c.field != "remark" && c.field != "currency")
            g.alignment = Qt::AlignRight | Qt::AlignVCenter;
        // The material's own texts come from the chooser, never typed.
        g.readOnly = c.computed || c.field == "mname" || c.field == "mtype" || c.field == "munit";
        // Both remark and currency hold at most 50 characters.
        if (c.field == "remark" || c.field == "currency") g.maxLength = 50;
        // Decimal places are chosen by name. "sprice" and "rprice" take spricedots, while
        // "dprice", "amount" and "expense" take dpricedots. Because the endsWith("sprice") test
        // comes first, a name ending in sprice always takes spricedots.
        if (c.field.endsWith("sprice") || c.field == "rprice") g.places = billdots(spricedots);
        else if (c.field.endsWith("dprice") || c.field == "amount" || c.field == "expense") g.places = billdots(dpricedots);
        // A Total footer shows the fixed text 合计 and a Sum footer adds up the column; either kind
        // is drawn in red.
        if (c.footer == BillColumn::Footer::Total) {
            g.footer = GridColumn::Footer::Text;
            g.footerText = QStringLiteral("合计");
            g.footerAlignment = Qt::AlignCenter;
        } else if (c.footer == BillColumn::Footer::Sum) {
            g.footer = GridColumn::Footer::Sum;
        }
        if (c.footer != BillColumn::Footer::None) g.footerColour = red;
        grid << g;
    }
    DBGridEh1->setColumns(grid);
}

void Tfrmbasicbill::applystate() {
    // The document decides each button's enabled state; this method only copies its answer onto
    // the widgets.
    const BillButtons b = doc_->buttons();
    acInsert->setEnabled(b.sbinsert);
    acEdit->setEnabled(b.sbedit);
    acCancel->setEnabled(b.sbcancel);
    acDelete->setEnabled(b.sbdelete);
    acSave->setEnabled(b.sbsave);
    acAuditing->setEnabled(b.sbauditing);
    acPrint->setEnabled(b.sbprint);
    acExit->setEnabled(b.sbexit);
    sbprior->setEnabled(b.sbprior);
    sbnext->setEnabled(b.sbnext);
    btlistadd->setEnabled(b.btlistadd);
    btlistdel->setEnabled(b.btlistdel);
    const BillState state = doc_->FbtnState;
    // Other states, such as New, keep whatever text the button already shows.
    if (state == BillState::Posted) acAuditing->setText(QStringLiteral("反记帐"));
    else if (state == BillState::Saved || state == BillState::Unposted) acAuditing->setText(QStringLiteral("记帐"));
    StatusBar1->setPanelText(1, doc_->loadedAt.toString("yyyy-MM-dd hh:mm:ss"));
    StatusBar1->setPanelText(3, doc_->assessor());
    // A new bill has no lister yet, so the current username is shown in that panel.
    StatusBar1->setPanelText(5, state == BillState::New ? username : doc_->lister());
    StatusBar1->setPanelText(7, billstatetext(state));
    // The grid and the derived window's header widgets follow one read-only flag.
    DBGridEh1->setReadOnly(b.readonly);
    setreadonly(b.readonly);
}

void Tfrmbasicbill::showEvent(QShowEvent *event) {
    TfrmBase_C::showEvent(event);
    // The shown_ guard runs FormShow once. A second run would create another report control.
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfrmbasicbill::FormShow() {
    reportcontrol = new TReportControl(this);
    reportcontrol->setObjectName("reportcontrol");
    reportcontrol->hide();
    reportcontrol->setbodydataset(&doc_->CDSdetail);
    reportcontrol->setheaddataset(&doc_->cdsmaster);
    // With no template name set, templateloaded_ stays false, and every print path shows a warning
    // instead of printing.
    if (curbillprint.isEmpty()) {
        showMessage(MsgKind::Plain, QString(),
                    QStringLiteral("请在\"系统参数\"->\"其它参数设置\"中设置票据打印样式！"));
    } else {
        const QString file = billtemplatefile(curbillprint);
        // If the file path is empty, loading is skipped entirely.
        templateloaded_ = !file.isEmpty() && reportcontrol->LoadFromFileforprint(file);
        if (!templateloaded_)
            showMessage(MsgKind::Warning, QString(),
                        QStringLiteral("打印样式文件“") + curbillprint + QStringLiteral("”不存在或无法读出，票据不能打印！"));
    }
    showlists();
    applystate();
    // The header may be disabled on a read-only bill, and then it cannot take the focus.
    if (firstheadfield && firstheadfield->isEnabled()) firstheadfield->setFocus(Qt::OtherFocusReason);
}

// A virtual point through which every dialog the window opens is run, so a derived window can
// change how they run.
int Tfrmbasicbill::showmodal(QDialog &dialog) { return dialog.exec(); }

void Tfrmbasicbill::SpeedButton1Click() {
    // The number picker only opens while the bill is being edited.
    if (!doc_->editing()) return;
    Tfrmbilltypelistbox pick(this, "billtype", "fid", "typename");
    if (DBbilltype) {
        pick.move(GetControlBottomLeft(DBbilltype) + QPoint(0, 1));
        // The picker is at least 185 px wide; otherwise it spans the edit plus the button. For
        // example, 120 + 25 = 145 gives 185.
        pick.resize(std::max(185, DBbilltype->width() + SpeedButton1->width()), pick.height());
    }
    if (showmodal(pick) != QDialog::Accepted) return;
    // The picked code and selectlistname are handed to the document, which numbers the bill.
    doc_->choosebillcode(pick.Fcode, selectlistname);
}

void Tfrmbasicbill::btlistaddClick() {
    const QString chooser = modifyform();
    if (chooser.isEmpty()) return;
    // createWindow can return null for a class name it does not know, and then nothing opens.
    std::unique_ptr<QDialog> window = createWindow(chooser, this);
    if (!window) return;
    showmodal(*window);
    // The chooser is destroyed before the focus moves, so the grid receives the focus only after
    // the dialog has gone.
    window.reset();
    focuslastline();
}

void Tfrmbasicbill::focuslastline() {
    // The first empty cell the clerk must fill in the last line takes the keys next.
    ClientDataSet &lines = doc_->CDSdetail;
    if (!lines.Active() || lines.IsEmpty()) return;
    // The last row is RecordCount − 1; with 3 lines that is row 2. The grid focuses the first
    // empty one of the required fields there.
    DBGridEh1->focusCell(lines.RecordCount() - 1, requiredlinefields());
}

void Tfrmbasicbill::btlistdelClick() { doc_->btlistdelClick(); }

void Tfrmbasicbill::acInsertExecute() { doc_->acInsertExecute(); }

void Tfrmbasicbill::acEditExecute() { doc_->acEditExecute(); }

void Tfrmbasicbill::acCancelExecute() { doc_->acCancelExecute(); }

void Tfrmbasicbill::acDeleteExecute() {
    const SqlWaitCursor wait;
    doc_->acDeleteExecute();
}

void Tfrmbasicbill::acSaveExecute() {
    const SqlWaitCursor wait;
    doc_->acSaveExecute();
}

void Tfrmbasicbill::acAuditingExecute() {
    const SqlWaitCursor wait;
    // Repaints are held off so that posting's intermediate states are not drawn; they are turned
    // back on afterwards.
    setUpdatesEnabled(false);
    doc_->acAuditingExecute();
    setUpdatesEnabled(true);
}

// Takes a member pointer, so the three print entries share the template check.
void Tfrmbasicbill::printbill(void (TReportControl::*print)()) {
    // reportcontrol is only created in FormShow.
    if (!reportcontrol) return;
    if (!templateloaded_) {
        showMessage(MsgKind::Warning, QString(), QStringLiteral("没有可用的打印样式，票据不能打印！"));
        return;
    }
    (reportcontrol->*print)();
}

void Tfrmbasicbill::acPrintExecute() { printbill(&TReportControl::PrintIt); }

void Tfrmbasicbill::N1Click() { printbill(&TReportControl::printgrid); }

void Tfrmbasicbill::N2Click() {
    // Unlike 打印表单, 打印数据 also follows the 打印 action's enabled state.
    if (acPrint->isEnabled()) printbill(&TReportControl::printvarray);
}

void Tfrmbasicbill::acExitExecute() { close(); }

void Tfrmbasicbill::reject() {
    // When FormCloseQuery refuses, the window stays open with the bill as it is.
    if (doc_->FormCloseQuery()) QDialog::reject();
}

void Tfrmbasicbill::contextMenuEvent(QContextMenuEvent *event) { PopupMenu1->popup(event->globalPos()); }
