/*
 * Builds the main window: a tool bar over an information panel and a function tree, a five-panel
 * status bar, an account-set menu popped up below one tool button, and a feedback menu.
 * Double-click or Enter on a tree node looks up its function code and opens the named window
 * modally, after login and manager checks. The compact button swaps the window between its saved
 * frame and a narrow, full-height strip at the screen's right edge. While the flag resize is set,
 * resizeEvent holds the strip's size. The remote data module's lost-login signal clears the shown
 * login details.
 */
#include "CMainform.h"

#include "AccountSetAdmin.h"
#include "BillWindow.h"
#include "ControlBottomLeft.h"
#include "DM.h"
#include "DataProcess.h"
#include "DropManager.h"
#include "LoginDelay.h"
#include "EnterKey.h"
#include "FunctionTree.h"
#include "InputBox.h"
#include "Messages.h"
#include "PanelStatusBar.h"
#include "ToolButtonRows.h"
#include "ScreenPlacement.h"
#include "ShortcutTip.h"
#include "SqlWaitCursor.h"
#include "WindowRegistry.h"
#include "frmconst.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString notLoggedIn = QStringLiteral("别急，登录后才能使用系统！");

void plainMessage(const QString &text) { showMessage(MsgKind::Plain, QString(), text); }

QFrame *bevel(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Counts the ancestors: the root is 0, a group 1 and a leaf 2.
int nodeLevel(const QTreeWidgetItem *node) {
    int level = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent()) ++level;
    return level;
}
}

TCMainform::TCMainform(QWidget *parent) : QMainWindow(parent) {
    setObjectName("CMainform");
    setWindowTitle(QStringLiteral("澄岚"));
    setContextMenuPolicy(Qt::NoContextMenu);  // the tool bar cannot be hidden
    // The image lists must exist first, because the tool buttons and the tree's node icons index
    // them while being built.
    buildImageLists();
    buildTree();
    buildInformationPanel();
    buildToolBar();
    buildMenus();
    // If rmtDM is null here, this window never hears of a lost login.
    if (rmtDM) connect(rmtDM, &TrmtDM::loginlost, this, &TCMainform::forgetlogin);

    auto *client = new QWidget(this);
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ToolBar1);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(Panel3);
    row->addWidget(TreeView1, 1);
    column->addLayout(row, 1);
    setCentralWidget(client);

    StatusBar1 = new PanelStatusBar({{QStringLiteral("帐套名称"), 150, Qt::AlignHCenter},
                                     {QString(), 150, Qt::AlignLeft},
                                     {QStringLiteral("套帐数据库名"), 150, Qt::AlignHCenter},
                                     {QString(), 150, Qt::AlignLeft},
                                     {QStringLiteral("澄岚（网络终结版）    "), 50, Qt::AlignHCenter}},
                                    this);
    StatusBar1->setObjectName("StatusBar1");
    setStatusBar(StatusBar1);
    FormCreate();
    // The preview window is created once, together with the main window, and kept in
    // frmreportview.
    frmreportview = createWindow("Tfrmreportview", this);
}

void TCMainform::buildImageLists() {
    const QStyle *look = style();
    // ImageList1 serves the tool buttons. Indexes 2 and 5 are the compact button's icons outside
    // and inside the compact view.
    ImageList1 = {look->standardIcon(QStyle::SP_DriveHDIcon),      look->standardIcon(QStyle::SP_DialogYesButton),
                  look->standardIcon(QStyle::SP_ArrowRight),       look->standardIcon(QStyle::SP_DriveNetIcon),
                  look->standardIcon(QStyle::SP_DialogCloseButton), look->standardIcon(QStyle::SP_ArrowLeft)};
    // ImageList2 serves the tree nodes: 0 a leaf, 1 the root or a group, 2 the current leaf, 3 any
    // other current node.
    ImageList2 = {look->standardIcon(QStyle::SP_FileIcon), look->standardIcon(QStyle::SP_DirClosedIcon),
                  look->standardIcon(QStyle::SP_FileDialogContentsView), look->standardIcon(QStyle::SP_DirOpenIcon)};
}

void TCMainform::buildTree() {
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setIndentation(19);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setAllColumnsShowFocus(true);
    // The selection stays as visible while the tree does not hold the focus.
    QPalette colours = TreeView1->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    TreeView1->setPalette(colours);

    const auto addNode = [this](QTreeWidgetItem *node, const QString &caption, int code, int image) {
        node->setText(0, caption);
        // StateIndexRole holds the function code; -1 marks the root and the groups.
        node->setData(0, StateIndexRole, code);
        node->setData(0, ImageIndexRole, image);
        // The selected image starts equal to the normal one, and TreeView1Change replaces it when
        // the node becomes current.
        node->setData(0, SelectedIndexRole, image);
        showNodeImage(node);
    };
    auto *root = new QTreeWidgetItem(TreeView1);
    addNode(root, functionTreeCaption(), -1, 1);
    for (const FunctionGroup &group : functionGroups()) {
        auto *groupNode = new QTreeWidgetItem(root);
        addNode(groupNode, group.caption, -1, 1);
        for (const FunctionLeaf &leaf : group.leaves) addNode(new QTreeWidgetItem(groupNode), leaf.caption, leaf.code, 0);
    }
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TCMainform::TreeView1Change);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TCMainform::TreeView1DblClick);
    // Enter in the tree acts as a double-click on the current node.
    onEnterKey(TreeView1, [this] { TreeView1DblClick(); });
}

void TCMainform::buildInformationPanel() {
    Panel3 = new QFrame(this);
    Panel3->setObjectName("Panel3");
    Panel3->setFixedWidth(174);
    Panel3->setAutoFillBackground(true);
    QPalette colours = Panel3->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    Panel3->setPalette(colours);

    const auto picture = [this](QStyle::StandardPixmap which) {
        auto *label = new QLabel(Panel3);
        label->setPixmap(style()->standardIcon(which).pixmap(48, 48));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    const auto value = [this](const QString &name) {
        auto *label = new QLabel(Panel3);
        label->setObjectName(name);
        label->setWordWrap(true);
        return label;
    };
    Label6 = value("Label6");
    Label8 = value("Label8");
    Label9 = value("Label9");
    Label12 = value("Label12");

    auto *column = new QVBoxLayout(Panel3);
    column->addWidget(picture(QStyle::SP_ComputerIcon));
    const QList<std::pair<QString, QLabel *>> lines{{QStringLiteral("今天日期："), Label6},
                                                   {QStringLiteral("操作人员："), Label8},
                                                   {QStringLiteral("选择套帐："), Label9},
                                                   {QStringLiteral("选择操作："), Label12}};
    for (const auto &[caption, label] : lines) {
        column->addWidget(bevel(Panel3));
        column->addWidget(new QLabel(caption, Panel3));
        column->addWidget(label);
    }
    column->addWidget(bevel(Panel3));
    column->addStretch(1);
    column->addWidget(picture(QStyle::SP_DriveHDIcon));
}

QToolButton *TCMainform::addToolButton(const QString &name, const QString &caption, int image,
                                       const QKeySequence &key) {
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    // at() is used, so image must lie within ImageList1, 0 to 5.
    button->setIcon(ImageList1.at(image));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumWidth(75);
    // Each button has a key of its own, told in its tip, so the bar needs no mouse.
    button->setShortcut(key);
    // The tip uses the trimmed caption, because the captions carry padding spaces.
    button->setToolTip(shortcuttip(caption.trimmed(), key));
    ToolBar1->addButton(button);
    return button;
}

void TCMainform::buildToolBar() {
    // The buttons wrap onto a second row in the narrow compact view.
    ToolBar1 = new ToolButtonRows(this);
    ToolBar1->setObjectName("ToolBar1");
    toolbutton3 = addToolButton("toolbutton3", QStringLiteral("   登陆     "), 1, QKeySequence(Qt::CTRL | Qt::Key_L));
    toolbutton4 = addToolButton("toolbutton4", QStringLiteral("   缩放    "), 2, QKeySequence(Qt::CTRL | Qt::Key_M));
    ToolButton6 = addToolButton("ToolButton6", QStringLiteral("   连接    "), 3, QKeySequence(Qt::CTRL | Qt::Key_K));
    toolbutton1 = addToolButton("toolbutton1", QStringLiteral("    帐套    "), 0, QKeySequence(Qt::CTRL | Qt::Key_T));
    ToolBar1->addSeparator();
    toolbutton5 = addToolButton("toolbutton5", QStringLiteral("   退出    "), 4, QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(toolbutton3, &QToolButton::clicked, this, &TCMainform::SpeedButton1Click);
    connect(toolbutton4, &QToolButton::clicked, this, &TCMainform::SpeedButton5Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TCMainform::SpeedButton8Click);
    connect(toolbutton1, &QToolButton::clicked, this, &TCMainform::SpeedButton3Click);
    connect(toolbutton5, &QToolButton::clicked, this, &TCMainform::ToolButton11Click);
}

void TCMainform::buildMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1 = PopupMenu1->addAction(QStringLiteral("新建帐套  &N"), this, &TCMainform::N1Click);
    N5 = PopupMenu1->addAction(QStringLiteral("备份帐套  &B"), this, &TCMainform::N5Click);
    N6 = PopupMenu1->addAction(QStringLiteral("还原帐套  &R"), this, &TCMainform::N6Click);
    N2 = PopupMenu1->addAction(QStringLiteral("删除帐套  &D"), this, &TCMainform::N2Click);
    N1->setObjectName("N1");
    N5->setObjectName("N5");
    N6->setObjectName("N6");
    N2->setObjectName("N2");

    menuBar()->setObjectName("MainMenu1");
    QMenu *feedback = menuBar()->addMenu(QStringLiteral("信息反馈"));
    N34 = feedback->addAction(QStringLiteral("系统信息"), this, &TCMainform::N34Click);
    N34->setObjectName("N34");
}

void TCMainform::FormCreate() {
    // This resize is the member flag for the compact view, not QWidget::resize, and it starts off.
    resize = false;
    setWindowState(Qt::WindowNoState);
}

void TCMainform::FormShow() {
    // The outer frame becomes 1120 by 720. The frame's extra size is subtracted because resize
    // sets the inner size.
    QWidget::resize(QSize(1120, 720) - frameExtra());
    TreeView1->expandAll();
    centreOnScreen(this);
    // The keys walk the function tree from the start: arrows choose, Enter opens.
    if (!TreeView1->currentItem()) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    TreeView1->setFocus(Qt::OtherFocusReason);
}

void TCMainform::FormResize() {
    const QSize kept(tmpwidth, tmpheight);
    // While compact, any size change is undone back to the strip's frame size. The comparison ends
    // the recursion: the resizeEvent caused by this resize finds the sizes equal.
    if (resize && frameGeometry().size() != kept) QWidget::resize(kept - frameExtra());
}

void TCMainform::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Only shows the program makes lay out the window, so restoring it from minimised keeps its
    // size.
    if (!event->spontaneous()) FormShow();
}

void TCMainform::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TCMainform::TreeView1Change(QTreeWidgetItem *node, QTreeWidgetItem *previous) {
    if (node) {
        node->setData(0, SelectedIndexRole, nodeLevel(node) == 2 ? 2 : 3);
        showNodeImage(node);
    }
    // The previous node is redrawn with its normal image, because showNodeImage chooses by whether
    // a node is current.
    if (previous) showNodeImage(previous);
}

void TCMainform::showNodeImage(QTreeWidgetItem *node) {
    // The current node shows its selected image, and any other node shows its normal one.
    const int image = node->data(0, node == TreeView1->currentItem() ? SelectedIndexRole : ImageIndexRole).toInt();
    node->setIcon(0, ImageList2.at(image));
}

void TCMainform::TreeView1DblClick() {
    const QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node) return;
    // The chosen function is shown in the panel even when it is then refused.
    Label12->setText(node->text(0));
    if (!isloggedin) {
        plainMessage(notLoggedIn);
        return;
    }
    const FunctionLeaf *leaf = functionLeaf(node->data(0, StateIndexRole).toInt());
    if (!leaf) return;
    // A leaf with a manager message is for managers only; any other leaf opens for every logged-in
    // user.
    if (!leaf->managerMessage.isEmpty() && !bmanager) {
        plainMessage(leaf->managerMessage);
        return;
    }
    openWindow(leaf->window, leaf->newBill);
}

void TCMainform::openWindow(const QString &name, bool newBill) {
    // A new-bill window is created as a BillWindow, given a blank bill and run modally. A name
    // that yields no window does nothing.
    if (newBill) {
        const auto [window, bill] = createWindowAs<BillWindow>(name, this);
        if (!window) return;
        bill->newbill();
        window->exec();
        return;
    }
    // The unique_ptr owns the window, so it is destroyed when exec returns.
    const std::unique_ptr<QDialog> window = createWindow(name, this);
    if (window) window->exec();
}

void TCMainform::SpeedButton1Click() {
    // Login runs modally. The panel is filled only if the user ended up logged in; otherwise the
    // old details stay.
    openWindow("TfrmLogin");
    if (!isloggedin) return;
    Label6->setText(GetToday().toString("yyyy-MM-dd"));
    Label8->setText(username);
    Label9->setText(accname);
}

// Frame size minus client size: the borders and title that resize does not count.
QSize TCMainform::frameExtra() const { return frameGeometry().size() - geometry().size(); }

void TCMainform::placeFrame(const QRect &frame) {
    const QSize extra = frameExtra();
    move(frame.topLeft());
    QWidget::resize(frame.size() - extra);
}

void TCMainform::SpeedButton5Click() {
    // Leaving the compact view brings the panel back, restores the frame saved on entry and sets
    // the arrow-right icon again.
    if (resize) {
        resize = false;
        Panel3->show();
        placeFrame(QRect(savedleft, savedtop, savedwidth, savedheight));
        toolbutton4->setIcon(ImageList1.at(2));
        return;
    }
    // The work area: the screen without the task bar and panels.
    const QRect area = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    // The current frame is saved so the next press can return to it.
    savedwidth = frame.width();
    savedheight = frame.height();
    savedtop = frame.y();
    savedleft = frame.x();
    Panel3->hide();
    // The strip is 258 pixels wide, flush with the work area's right edge and as tall as it. For
    // example, a work area at x 0 that is 1920 wide places it at x 1662.
    const int width = 258;
    placeFrame(QRect(area.x() + area.width() - width, area.y(), width, area.height()));
    TreeView1->expandAll();
    // The flag goes on only after the strip is placed, so FormResize does not undo that move.
    // tmpwidth and tmpheight record the strip's actual frame, which FormResize then holds.
    resize = true;
    tmpwidth = frameGeometry().width();
    tmpheight = frameGeometry().height();
    toolbutton4->setIcon(ImageList1.at(5));
}

void TCMainform::SpeedButton8Click() { openWindow("TfrmDBlinkset"); }

// The menu opens just under the account-set button, moved one pixel left and one down.
void TCMainform::SpeedButton3Click() { PopupMenu1->popup(GetControlBottomLeft(toolbutton1) + QPoint(-1, 1)); }

void TCMainform::ToolButton11Click() { close(); }

void TCMainform::N1Click() { openWindow("TfrmCreateDB"); }

void TCMainform::N5Click() {
    Label12->setText(QStringLiteral("备份帐套"));
    if (!isloggedin) {
        plainMessage(QStringLiteral("别急，先登录才能使用系统！"));
        return;
    }
    openWindow("TfrmDBBackup");
}

void TCMainform::N6Click() {
    Label12->setText(QStringLiteral("还原帐套"));
    if (!isloggedin) {
        plainMessage(notLoggedIn);
        return;
    }
    // No is the default answer, and any answer other than Yes stops here.
    if (showMessage(MsgKind::Warning, QString(), QStringLiteral("强烈提醒:真的要还原，请注意选择正确的还原数据库名!"),
                    MbYes | MbNo, MbNo)
        != MbYes) {
        plainMessage(QStringLiteral("不要动不动就要个还原，还原操作失误容易丢失数据！"));
        return;
    }
    // Manager rights are checked after the warning, so a non-manager sees both messages.
    if (!bmanager) {
        plainMessage(QStringLiteral("你是帐套管理员吗？只有这位侠客才有这权限"));
        return;
    }
    openWindow("TfrmDBRestore");
    // A restore can end the login. If it did, the shown details are cleared and the login window
    // opens again.
    if (!isloggedin) loggedout();
}

void TCMainform::loggedout() {
    forgetlogin();
    SpeedButton1Click();
}

void TCMainform::forgetlogin() {
    // Only the date, user and account labels and status panels 1 and 3 are cleared; the
    // chosen-function label stays.
    for (QLabel *label : {Label6, Label8, Label9}) label->clear();
    StatusBar1->setPanelText(1, QString());
    StatusBar1->setPanelText(3, QString());
}

void TCMainform::N2Click() {
    // Only a manager may delete, and the confirmation and the name are asked only after this
    // check.
    if (!bmanager) {
        plainMessage(QStringLiteral("你是帐套管理员吗?只有那位帅哥才有这个权限？"));
        return;
    }
    if (showMessage(MsgKind::Warning, QString(), QStringLiteral("你真的要删除帐套吗？"), MbYes | MbNo, MbNo) != MbYes)
        return;
    const QString name =
        InputBox(QStringLiteral("删除帐套"), QStringLiteral("输入你讨厌且还没登陆帐套数据库名..."), QString()).trimmed();
    // An empty or blank name cancels.
    if (name.isEmpty()) return;
    TfrmDropManager manager(name, this);
    // The manager dialog must be accepted, and its two edits supply the credentials for the drop.
    if (manager.exec() != QDialog::Accepted) return;
    // The success message shows only when runWithWaitCursor reports the drop done. This text heads
    // its error box.
    if (runWithWaitCursor(MsgKind::Error, QStringLiteral("唉，没有按你的意思做，真没办法，原因是："), [&] {
            withoutEngineText([&] {
                // The manager's password counts with the login's failed tries.
                try {
                    dropAccountSet(rmtDM->ADOCon, name, accdbname.trimmed(), manager.Edit1->text(), manager.Edit2->text());
                } catch (const ManagerRefused &) {
                    // A refused manager password counts as a failed try, and the error is rethrown
                    // so it is still shown.
                    workstationLoginDelay().failed();
                    throw;
                } catch (...) {
                    // Refused before the manager was checked, or after: the try tells nothing.
                    workstationLoginDelay().unchecked();
                    throw;
                }
                // Only a completed drop counts as a success.
                workstationLoginDelay().succeeded();
            });
        }))
        showMessage(MsgKind::Warning, QString(), QStringLiteral("数据库***") + name + QStringLiteral("***总算把干掉了，呵呵！"));
}

void TCMainform::N34Click() { openWindow("Tfrmabout"); }
