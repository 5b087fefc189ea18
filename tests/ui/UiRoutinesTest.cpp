#include "ChineseLocale.h"
#include <QDialogButtonBox>
#include <QPushButton>
#include "ControlBottomLeft.h"
#include "ProgramFont.h"
#include "ScreenPlacement.h"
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
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        SqlWaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            SqlWaitCursor inner;
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
    }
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
    EXPECT_EQ(GetControlBottomLeft(edit), client + QPoint(10 + 5, 20 + 7 + 24));
    EXPECT_EQ(GetControlBottomLeft(&window), client + QPoint(0, 200));
}

TEST(ProgramFont, ShowsTheChineseCharacters) {
    useProgramFont();
    const QFont font = QApplication::font();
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
    EXPECT_LE((window.frameGeometry().center() - middle).manhattanLength(), 2);
}

TEST(ChineseLocale, QtsOwnDialogsSpeakChinese) {
    ASSERT_TRUE(useChineseLocale());
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}
