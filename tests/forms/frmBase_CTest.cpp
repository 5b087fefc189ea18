/*
 * Tests the keyboard handling of TfrmBase_C through a form that holds one control of each kind.
 * The members are constructed in the order they are declared, and that order sets the focus chain
 * the Enter steps follow. SetUp shows and activates the window so that focus changes and key
 * clicks reach the controls. The helpers are meant to run in order: focus() gives a control the
 * focus and checks it, and enter() sends Return to whatever widget holds the focus. The tests
 * cover moving to the next control, consuming the Enter key, grids, open cell editors, and focus
 * colouring.
 */
#include "frmBase_C.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A data-entry window with one control of each kind, in tab order.
class EntryForm : public TfrmBase_C {
public:
    EntryForm() {
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{edit, memo, combo, date, list, group, button, grid, last})
            layout->addWidget(w);
        combo->addItems({"一", "二"});
        list->addItems({"甲", "乙"});
        // The radio button sits in the group box, so the focus moves from the list to the radio
        // and never stops on the box itself.
        auto *radios = new QVBoxLayout(group);
        radios->addWidget(radio);
        radio->setChecked(true);
        grid->setRowCount(2);
        grid->setColumnCount(3);
    }
    QLineEdit *edit = new QLineEdit(this);
    QTextEdit *memo = new QTextEdit(this);
    QComboBox *combo = new QComboBox(this);
    QDateEdit *date = new QDateEdit(this);
    QListWidget *list = new QListWidget(this);
    QGroupBox *group = new QGroupBox("单据", this);
    QRadioButton *radio = new QRadioButton("入库", group);
    QPushButton *button = new QPushButton("查询", this);
    QTableWidget *grid = new QTableWidget(this);
    QLineEdit *last = new QLineEdit(this);
};

class TfrmBase_CTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.show();
        QApplication::setActiveWindow(&form);
        // Without an active window, setFocus and key clicks would not reach the controls, so the
        // test stops here if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void focus(QWidget *control) {
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
    // Return goes to the focused widget rather than to a fixed one, so it passes through the
    // form's own key handling.
    void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    EntryForm form;
};
}

TEST_F(TfrmBase_CTest, EnterInAnInputControlMovesToTheNextControl) {
    // Each pair is the control that has the focus and the one that must have it after Enter. The
    // button is only a target, because Enter on a button does not move on.
    const std::pair<QWidget *, QWidget *> steps[] = {
        {form.edit, form.memo},  {form.memo, form.combo},  {form.combo, form.date},
        {form.date, form.list},  {form.list, form.radio},  {form.radio, form.button},
    };
    for (const auto &[from, to] : steps) {
        focus(from);
        // isInputControl looks at the control that currently holds the focus, which is why focus()
        // is called first.
        EXPECT_TRUE(form.isInputControl()) << from->metaObject()->className();
        enter();
        EXPECT_EQ(QApplication::focusWidget(), to) << from->metaObject()->className();
    }
}

TEST_F(TfrmBase_CTest, TheEnterKeyMovingOnReachesNoControl) {
    // When Enter moves the focus on it is consumed: the line edit never emits returnPressed and
    // the memo gets no new line.
    QSignalSpy returns(form.edit, &QLineEdit::returnPressed);
    focus(form.edit);
    enter();
    EXPECT_EQ(returns.count(), 0);

    form.memo->setPlainText("钢筋");
    focus(form.memo);
    form.memo->moveCursor(QTextCursor::End);
    enter();
    EXPECT_EQ(form.memo->toPlainText(), "钢筋");

    focus(form.last);
    // Keypad Enter counts as Enter as well, even from the last control in the chain.
    QTest::keyClick(form.last, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(QApplication::focusWidget(), form.last);
}

TEST_F(TfrmBase_CTest, OtherKeysAndEnterOnAButtonAreLeftToTheControl) {
    focus(form.edit);
    // Plain typing is not intercepted.
    QTest::keyClicks(form.edit, "ab");
    EXPECT_EQ(form.edit->text(), "ab");

    QSignalSpy clicks(form.button, &QPushButton::clicked);
    focus(form.button);
    EXPECT_FALSE(form.isInputControl());
    // On a button, Enter is left to the button: it clicks exactly once and the focus stays where
    // it was.
    enter();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form.button);
}

TEST_F(TfrmBase_CTest, EnterInAGridSelectsTheNextColumnAndAfterTheLastTheFirst) {
    focus(form.grid);
    const struct {
        int from;
        int to;
    } columns[] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto &c : columns) {
        form.grid->setCurrentCell(1, c.from);
        enter();
        EXPECT_EQ(form.grid->currentRow(), 1);
        EXPECT_EQ(form.grid->currentColumn(), c.to) << c.from;
        EXPECT_EQ(QApplication::focusWidget(), form.grid);
    }
}

TEST_F(TfrmBase_CTest, EnterInAGridIsNotConsumed) {
    QSignalSpy activated(form.grid, &QAbstractItemView::activated);
    focus(form.grid);
    form.grid->setCurrentCell(0, 0);
    enter();
    // The grid moves its column and still passes the key on, so the view emits activated once.
    EXPECT_EQ(activated.count(), 1);
}

TEST_F(TfrmBase_CTest, EnterInAGridCellEditorKeepsTheTextAndMovesToTheNextColumn) {
    focus(form.grid);
    form.grid->setCurrentCell(0, 1);
    form.grid->setItem(0, 1, new QTableWidgetItem);
    form.grid->editItem(form.grid->item(0, 1));
    // editItem opens a cell editor that takes the focus, so the keys below go to the editor and
    // not to the grid.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, form.grid);
    QTest::keyClicks(editor, "12");
    enter();
    // Enter commits the editor's text to the cell before the current column moves from 1 to 2.
    EXPECT_EQ(form.grid->item(0, 1)->text(), "12");
    EXPECT_EQ(form.grid->currentColumn(), 2);
}

TEST_F(TfrmBase_CTest, BoundEditsAreColouredWhileTheyHoldTheFocus) {
    const QColor window = QApplication::palette().color(QPalette::Base);
    form.bindFocusColouring(form.edit);
    form.bindFocusColouring(form.combo);
    // Putting the focus on an unbound control first makes the edit gain the focus afresh and get
    // coloured.
    focus(form.last);
    focus(form.edit);
    const QColor focused = form.edit->palette().color(QPalette::Base);
    EXPECT_NE(focused, window);
    focus(form.combo);
    // Once the focus leaves, the edit returns to the application's Base colour. The combo has lost
    // the focus too by then, and shows Base as well.
    EXPECT_EQ(form.edit->palette().color(QPalette::Base), window);
    EXPECT_EQ(form.combo->palette().color(QPalette::Base), window);
    focus(form.last);
    EXPECT_EQ(form.last->palette().color(QPalette::Base), window) << "not bound";
}
