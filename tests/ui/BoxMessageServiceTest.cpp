/*
 * Tests the boxes BoxMessageService builds, without showing them. makeBox returns a box whose
 * icon, title, text, buttons, default button and size hint are checked, and pressed() turns the
 * clicked button back into the caller's MsgButton. The name given to the constructor is the title
 * used when the caller passes an empty caption.
 */
#include "BoxMessageService.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Sorted, so the order in which the box lays out its buttons does not matter to the comparison.
QStringList buttonTexts(const QMessageBox &box) {
    QStringList texts;
    for (QAbstractButton *button : box.buttons()) texts << button->text();
    texts.sort();
    return texts;
}
}

TEST(BoxMessageService, EachKindHasItsIconAndTheCallersTexts) {
    const BoxMessageService service("澄岚");
    const struct {
        MsgKind kind;
        QMessageBox::Icon icon;
    } cases[] = {{MsgKind::Plain, QMessageBox::NoIcon},
                 {MsgKind::Warning, QMessageBox::Warning},
                 {MsgKind::Error, QMessageBox::Critical},
                 {MsgKind::Information, QMessageBox::Information},
                 {MsgKind::Confirmation, QMessageBox::Question}};
    // Every kind gets the same caption, text and button set, so only the icon can tell the kinds
    // apart.
    for (const auto &c : cases) {
        const auto box = service.makeBox(c.kind, "提示...", "不能为空！", MbOk, MbOk);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->windowTitle(), "提示...");
        EXPECT_EQ(box->text(), "不能为空！");
    }
}

TEST(BoxMessageService, ABoxWithoutCaptionTakesTheProgramsCaption) {
    const BoxMessageService service("澄岚");
    EXPECT_EQ(service.makeBox(MsgKind::Plain, "", "别急", MbOk, MbOk)->windowTitle(), "澄岚");
}

TEST(BoxMessageService, ButtonsAreTheOnesAskedForWithTheDefaultMarked) {
    const BoxMessageService service("澄岚");
    const auto yesNo = service.makeBox(MsgKind::Warning, "", "真的要还原?", MbYes | MbNo, MbNo);
    EXPECT_EQ(buttonTexts(*yesNo), (QStringList{"否", "是"}));
    ASSERT_NE(yesNo->defaultButton(), nullptr);
    EXPECT_EQ(yesNo->defaultButton()->text(), "否");

    const auto okCancel = service.makeBox(MsgKind::Confirmation, "", "?", MbOk | MbCancel, MbOk);
    EXPECT_EQ(buttonTexts(*okCancel), (QStringList{"取消", "确定"}));

    // A box asked for no buttons, 0, still gets one OK button, shown by the text the OK case maps
    // to.
    const auto none = service.makeBox(MsgKind::Plain, "", "text", 0, MbOk);
    EXPECT_EQ(buttonTexts(*none), QStringList{"确定"});
}

TEST(BoxMessageService, ThePressedButtonIsGivenBackAsTheCallerKnowsIt) {
    const BoxMessageService service("澄岚");
    const struct {
        MsgButton button;
        const char *text;
    } cases[] = {{MbOk, "确定"}, {MbCancel, "取消"}, {MbYes, "是"}, {MbNo, "否"}};
    for (const auto &c : cases) {
        const auto box = service.makeBox(MsgKind::Confirmation, "", "?", MbOk | MbCancel | MbYes | MbNo, MbOk);
        // Clicking without running the box records the clicked button, and pressed() reads it
        // back; the box shows all four buttons, so each case clicks exactly one.
        for (QAbstractButton *button : box->buttons())
            if (button->text() == c.text) button->click();
        EXPECT_EQ(BoxMessageService::pressed(*box), c.button) << c.text;
    }
}

TEST(BoxMessageService, AShortTextStillLeavesRoomForTheWholeCaption) {
    BoxMessageService service("澄岚");
    const auto box = service.makeBox(MsgKind::Information, "Information ", "好", MbOk, MbOk);
    // The caption is measured in the font Qt gives MDI title bars. The box must be at least that
    // wide plus 100 pixels, so a one-character text still leaves the whole caption visible.
    const int caption = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance("Information ");
    EXPECT_GE(box->sizeHint().width(), caption + 100);
}
