/*
 * Tests small UI helpers: the wait cursor and its nesting, running work under it with failures
 * reported through the message service, the screen point under a control, the program font,
 * centring a window, and the Chinese locale. Geometry tests show the window and wait until it is
 * exposed before reading positions.
 */
#include "ChineseLocale.h"
#include <QDialogButtonBox>
#include <QPushButton>
#include "ControlBottomLeft.h"
#include "ProgramFont.h"
#include "ScreenPlacement.h"
#include "SilentAbort.h"
#include "SqlWaitCursor.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(SqlWaitCursor, HoldsTheWaitCursorForItsLifeNestedOrNot) {
    // The test starts with no override cursor, so any cursor left by an earlier test makes it
    // fail.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        SqlWaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            SqlWaitCursor inner;
        }
        // The outer cursor must still be there after the inner one ends.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {
// Notes each box and whether a cursor was held over the program while it showed.
struct CursorAtBox : MessageService {
    // The previous service is captured before the constructor body installs this one, and the
    // destructor puts it back.
    MessageService *previous = messageService();
    QStringList texts;
    QList<MsgKind> kinds;
    bool cursorHeld = false;
    CursorAtBox() { setMessageService(this); }
    ~CursorAtBox() override { setMessageService(previous); }
    MsgButton show(MsgKind kind, const QString &, const QString &text, int, MsgButton answer) override {
        kinds << kind;
        texts << text;
        // Stays true once any box has shown while an override cursor was set.
        cursorHeld = cursorHeld || QApplication::overrideCursor();
        return answer;
    }
};
}

TEST(SqlWaitCursor, WorkRunsUnderTheCursorAndAFailureIsSaidWithItsReasonAfterIt) {
    CursorAtBox boxes;
    bool heldDuringWork = false;
    EXPECT_TRUE(runWithWaitCursor(MsgKind::Error, "做不成", [&] {
        heldDuringWork = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }));
    EXPECT_TRUE(heldDuringWork);
    EXPECT_TRUE(boxes.texts.isEmpty());

    EXPECT_FALSE(runWithWaitCursor(MsgKind::Warning, "帐套备份失败！", [] { throw std::runtime_error("磁盘已满"); }));
    // The box text is the caller's message, "\n\r", and then the exception's what().
    EXPECT_EQ(boxes.texts, QStringList{"帐套备份失败！\n\r磁盘已满"});
    EXPECT_EQ(boxes.kinds, QList<MsgKind>{MsgKind::Warning});
    // The cursor is released before the failure box shows.
    EXPECT_FALSE(boxes.cursorHeld);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Whoever aborts silently has said why already.
    EXPECT_FALSE(runWithWaitCursor(MsgKind::Error, "做不成", [] { throw SilentAbort(); }));
    // A SilentAbort adds no box, so the count stays at one.
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(GetControlBottomLeft, IsTheScreenPointUnderTheControlsLeftEdge) {
    QWidget window;
    window.setGeometry(120, 80, 300, 200);
    auto *frame = new QWidget(&window);
    frame->setGeometry(10, 20, 200, 100);
    auto *edit = new QLineEdit(frame);
    edit->setGeometry(5, 7, 100, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint client = window.geometry().topLeft();
    // geometry() is the client area, so the point is the frame's offset 10, 20 plus the edit's 5,
    // 7 plus the edit's height 24: (15, 51) from the client's top left.
    EXPECT_EQ(GetControlBottomLeft(edit), client + QPoint(10 + 5, 20 + 7 + 24));
    // For a top-level window, the point is its own height below its client top left.
    EXPECT_EQ(GetControlBottomLeft(&window), client + QPoint(0, 200));
}

TEST(ProgramFont, ShowsTheChineseCharacters) {
    useProgramFont();
    const QFont font = QApplication::font();
    // Fails when that font family is not installed, and the message names the package to check.
    EXPECT_EQ(QFontInfo(font).family(), "Noto Sans CJK SC") << "is the package fonts-noto-cjk installed?";
    const QFontMetrics metrics(font);
    for (const QChar c : QString("澄岚帐套登陆")) EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
}

TEST(CentreOnScreen, PutsTheWindowFrameInTheMiddleOfTheWorkArea) {
    QWidget window;
    window.setGeometry(0, 0, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    centreOnScreen(&window);
    const QPoint middle = window.screen()->availableGeometry().center();
    // Allows 2 pixels of Manhattan distance for rounding when sizes do not halve evenly.
    EXPECT_LE((window.frameGeometry().center() - middle).manhattanLength(), 2);
}

TEST(ChineseLocale, QtsOwnDialogsSpeakChinese) {
    ASSERT_TRUE(useChineseLocale());
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // A translated QFileDialog string shows that Qt's own translations are loaded, not only the
    // locale set.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}
