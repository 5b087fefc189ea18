/*
 * Drives a seeded random walk over the program's windows for the UI tests. run shows the main
 * window and spins a local event loop. step is queued by a zero timer and queues its successor
 * before acting, so steps keep firing inside any modal loop a click opens. Each step takes the
 * window on top (a popup first, then a modal, else the main window) and hands it to answer, a menu
 * action, mainstep or windowstep; those choose among click, keys, type, typecell and pick. Once
 * the budget is spent, steps close top windows until none is left, then rename the walker to end
 * run's loop.
 */
#include "WindowWalker.h"

#include "CMainform.h"
#include "DataGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// What a clerk types into an edit or a cell: numbers at and beyond what the
// columns hold, fractions, signs, text, quotes, dates and nothing.
const QStringList typed{"1",  "3",  "12", "0.5", "3.33", "-1", "-4", "0",       "x",          "钢",
                        "A'1", "%", "",   "99999999999999", "1e5", "2026-01-05", "0.00001", " 7 "};

// Windows the walk closes as soon as they open: the login and the manager's
// password of a deletion count failed tries and make the next ones wait,
// and a restore or a deletion takes the account set away from the walk.
const QStringList closedAtOnce{"frmLogin", "frmDropManager", "frmDBRestore"};

// A dialog of the toolkit's own (files, printers, colours): it is left at once.
bool standardDialog(const QWidget *w) { return QByteArray(w->metaObject()->className()).startsWith('Q'); }

// setActiveWindow makes Qt itself count the window as active at once, whatever the window system
// does with the activateWindow request, so key clicks sent next land in it.
void activate(QWidget *w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

// Keys go to the focused widget only when it lies inside this window; otherwise they go to the
// window itself, for example while focus still sits in the main window behind a new dialog.
QWidget *keyTarget(QWidget *window) {
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == window || window->isAncestorOf(focus)) ? focus : window;
}

// Types the text key by key into what has the focus in the window (an
// editor a first key opens takes the rest); a character without a key of
// its own comes as typed text, as from an input method.
void typeinto(QWidget *window, const QString &text) {
    // The target is looked up again for every character, since the first key can open a cell
    // editor that takes the focus.
    for (const QChar c : text) {
        // Characters below 0x80 are sent as key clicks with a key code; any other, such as a
        // Chinese character, goes as text carried by Key_unknown.
        if (c.unicode() < 0x80) QTest::keyClick(keyTarget(window), char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, keyTarget(window), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
}

// The generator is held by reference, so the walk draws from and advances the caller's seeded
// sequence; events is the number of steps before closing starts.
WindowWalker::WindowWalker(std::mt19937 &rng, int events) : rng_(rng), budget_(events) {}

// A control counts only when its own top-level window is this one, so widgets of a child shown as
// a separate window are left out.
template <class T> QList<T *> WindowWalker::shown(QWidget *window) const {
    QList<T *> found;
    for (T *w : window->findChildren<T *>())
        if (w->isVisible() && w->isEnabled() && w->window() == window) found << w;
    return found;
}

template <class T> T *WindowWalker::anyshown(QWidget *window) {
    const QList<T *> found = shown<T>(window);
    return found.isEmpty() ? nullptr : found[below(int(found.size()))];
}

// The loop ends when step sets the object name, which emits objectNameChanged; the first step is
// queued so that it runs once the loop is running.
void WindowWalker::run(TCMainform &main) {
    main_ = &main;
    main.show();
    activate(&main);
    QEventLoop loop;
    connect(this, &QObject::objectNameChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, this, &WindowWalker::step);
    loop.exec();
}

void WindowWalker::step() {
    // Steps can still be queued after the walk ended, since each one queues its successor before
    // acting.
    if (finished_) return;
    // The next step first: it runs inside the modal loop this one may open.
    QTimer::singleShot(0, this, &WindowWalker::step);
    QWidget *top = QApplication::activePopupWidget();
    if (!top) top = QApplication::activeModalWidget();
    // With the budget spent, each step closes the top popup or modal and does nothing else; the
    // walk ends only when none is left, so a box that closing opens is answered too.
    if (events_ >= budget_) {
        if (!top) {
            finished_ = true;
            setObjectName("finished");  // ends the loop of run()
            return;
        }
        close(top);
        return;
    }
    ++events_;
    // About one step in 25 runs the other workstation's work instead of a UI event, and it still
    // counts against the budget.
    if (elsewhere && below(25) == 0) {
        elsewhere();
        return;
    }
    if (!top) mainstep();
    else if (auto *box = qobject_cast<QMessageBox *>(top)) answer(box);
    else if (auto *menu = qobject_cast<QMenu *>(top)) {
        // A third of menus are escaped; the rest move down 1 to 6 entries (below(6) gives 0 to 5,
        // and the loop runs once more) and take that entry with Return.
        if (below(3) == 0) QTest::keyClick(menu, Qt::Key_Escape);
        else {
            for (int i = below(6); i >= 0; --i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    } else windowstep(top);
}

// closing_ runs over the whole walk, not per window: attempts 500, 1000 and so on force the top
// window away and record a fault, so a window that ignores Escape and close cannot keep the walk
// from ending.
void WindowWalker::close(QWidget *top) {
    ++closing_;
    if (auto *box = qobject_cast<QMessageBox *>(top)) {
        answer(box);
        return;
    }
    auto *dialog = qobject_cast<QDialog *>(top);
    if (closing_ % 500 == 0) {
        // Whatever the window asks, it goes: the walk must end.
        faults << QStringLiteral("the window %1 (%2) would not close").arg(top->objectName(), top->windowTitle());
        if (dialog) dialog->reject();
        else top->hide();
        return;
    }
    activate(top);
    // Every third attempt calls close(), the others press Escape, so both ways out of a window are
    // used.
    if (closing_ % 3 == 0) top->close();
    else QTest::keyClick(keyTarget(top), Qt::Key_Escape);
}

void WindowWalker::answer(QMessageBox *box) {
    const QList<QAbstractButton *> buttons = box->buttons();
    // The text is recorded before any button is clicked, while the box is still shown.
    boxes << box->text();
    if (buttons.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    buttons[below(int(buttons.size()))]->click();
}

void WindowWalker::mainstep() {
    activate(main_);
    // Four steps in ten press a main-window shortcut; the other six open a random leaf of the
    // function tree.
    switch (below(10)) {
    case 0: QTest::keyClick(main_, Qt::Key_K, Qt::ControlModifier); return;  // 连接
    case 1: QTest::keyClick(main_, Qt::Key_M, Qt::ControlModifier); return;  // 缩放
    case 2: QTest::keyClick(main_, Qt::Key_T, Qt::ControlModifier); return;  // 帐套
    case 3: QTest::keyClick(main_, Qt::Key_L, Qt::ControlModifier); return;  // 登陆
    default: break;
    }
    // A leaf of the function tree, clicked, then opened with Enter or a double click.
    QTreeWidget *tree = main_->TreeView1;
    tree->expandAll();
    QList<QTreeWidgetItem *> leaves;
    for (QTreeWidgetItem *group : tree->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
        if (group->data(0, TCMainform::StateIndexRole).toInt() > 0) leaves << group;
    if (leaves.isEmpty()) return;
    QTreeWidgetItem *leaf = leaves[below(int(leaves.size()))];
    tree->scrollToItem(leaf);
    const QPoint at = tree->visualItemRect(leaf).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    // The leaf is recorded when clicked, even if the Enter or double click that follows opens
    // nothing.
    if (!opened.contains(leaf->text(0))) opened << leaf->text(0);
    if (below(2) == 0) QTest::keyClick(tree, Qt::Key_Return);
    else QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

void WindowWalker::windowstep(QWidget *window) {
    activate(window);
    // An input dialog gets a random entry from typed, then Return, or Escape in one case of three.
    if (qobject_cast<QInputDialog *>(window)) {
        if (auto *edit = window->findChild<QLineEdit *>()) {
            edit->setFocus(Qt::TabFocusReason);
            typeinto(window, typed[below(int(typed.size()))]);
        }
        QTest::keyClick(keyTarget(window), below(3) == 0 ? Qt::Key_Escape : Qt::Key_Return);
        return;
    }
    // Windows named in closedAtOnce and any toolkit dialog are closed without being walked.
    if (closedAtOnce.contains(window->objectName()) || standardDialog(window)) {
        close(window);
        return;
    }
    if (!opened.contains(window->objectName())) opened << window->objectName();
    // Weights out of 20: click 7, keys 4, type 3, typecell 3, pick 3.
    switch (below(20)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: click(window); break;
    case 7:
    case 8:
    case 9:
    case 10: keys(window); break;
    case 11:
    case 12:
    case 13: type(window); break;
    case 14:
    case 15:
    case 16: typecell(window); break;
    default: pick(window); break;
    }
}

void WindowWalker::click(QWidget *window) {
    QAbstractButton *button = anyshown<QAbstractButton>(window);
    if (!button) return;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void WindowWalker::keys(QWidget *window) {
    static const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {Qt::Key_Return, {}},   {Qt::Key_Tab, {}},    {Qt::Key_Backtab, {}}, {Qt::Key_Down, {}},
        {Qt::Key_Up, {}},       {Qt::Key_Insert, {}}, {Qt::Key_F3, {}},      {Qt::Key_F4, {}},
        {Qt::Key_Delete, {}},   {Qt::Key_Delete, Qt::ControlModifier},        {Qt::Key_P, Qt::ControlModifier},
        {Qt::Key_Space, {}},    {Qt::Key_Home, {}},   {Qt::Key_End, {}},     {Qt::Key_F2, {}},
        {Qt::Key_Escape, {}}};
    // One of sixteen key and modifier pairs; Delete appears twice, with and without Ctrl.
    const auto &[key, modifiers] = keys[below(int(keys.size()))];
    QTest::keyClick(keyTarget(window), key, modifiers);
}

void WindowWalker::type(QWidget *window) {
    QList<QLineEdit *> edits;
    for (QLineEdit *edit : shown<QLineEdit>(window))
        if (!edit->isReadOnly()) edits << edit;
    if (edits.isEmpty()) return;
    QLineEdit *edit = edits[below(int(edits.size()))];
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeinto(window, typed[below(int(typed.size()))]);
    if (below(2) == 0) QTest::keyClick(keyTarget(window), Qt::Key_Return);
}

void WindowWalker::typecell(QWidget *window) {
    DataGrid *grid = anyshown<DataGrid>(window);
    if (!grid) return;
    const int rows = grid->model()->rowCount(), columns = grid->model()->columnCount();
    // An empty model has no index to choose, and below(0) would ask for a range ending at -1.
    if (rows == 0 || columns == 0) return;
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentIndex(grid->model()->index(below(rows), below(columns)));
    // Lets the grid settle on the new current cell before the first key arrives.
    QApplication::processEvents();
    const QString text = typed[below(int(typed.size()))];
    // The first key opens the cell's editor with it; the rest go to the editor.
    typeinto(window, text.isEmpty() ? QStringLiteral(" ") : text);
    // Tab leaves the cell one time in four, Return the other three.
    QTest::keyClick(keyTarget(window), below(4) == 0 ? Qt::Key_Tab : Qt::Key_Return);
}

void WindowWalker::pick(QWidget *window) {
    // Four kinds at equal odds: step a combo box, click a tree item, click a grid row in column 0,
    // or click a tab, falling back to stepping a date edit when no tab bar is shown.
    switch (below(4)) {
    case 0: {
        QComboBox *combo = anyshown<QComboBox>(window);
        if (!combo) return;
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, below(3) == 0 ? Qt::Key_Up : Qt::Key_Down);
        return;
    }
    case 1: {
        QTreeWidget *tree = anyshown<QTreeWidget>(window);
        if (!tree) return;
        const QList<QTreeWidgetItem *> items = tree->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive);
        QList<QTreeWidgetItem *> reachable;
        for (QTreeWidgetItem *item : items)
            if (!item->isHidden() && (!item->parent() || item->parent()->isExpanded())) reachable << item;
        if (reachable.isEmpty()) return;
        QTreeWidgetItem *item = reachable[below(int(reachable.size()))];
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        if (below(3) == 0) QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        else QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    case 2: {
        DataGrid *grid = anyshown<DataGrid>(window);
        if (!grid) return;
        const int rows = grid->model()->rowCount();
        if (rows == 0) return;
        const QModelIndex index = grid->model()->index(below(rows), 0);
        grid->scrollTo(index);
        const QPoint at = grid->visualRect(index).center();
        if (below(2) == 0) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        else QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    default: {
        if (QTabBar *bar = anyshown<QTabBar>(window)) {
            if (bar->count() > 0) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(below(bar->count())).center());
            return;
        }
        QDateEdit *date = anyshown<QDateEdit>(window);
        if (!date) return;
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClick(date, below(2) == 0 ? Qt::Key_Up : Qt::Key_Down);
        return;
    }
    }
}
