/*
 * Tests the two dialog layouts, TfrmNormalForm and TfrmBaseform, as well as how TfrmBase places
 * itself on open and how the registry creates the about box. CheckedDialog overrides the 确定
 * handler so a test can see both whether the handler ran (clicks) and whether it kept the dialog
 * open (passes). Every test opens its forms with open() and then reads isVisible() and result(),
 * so no modal loop is needed.
 */
#include "NormalForm.h"
#include "ShellWindows.h"
#include "WindowRegistry.h"
#include "about.h"
#include "baseForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A dialog whose 确定 handler refuses to close while its check fails.
class CheckedDialog : public TfrmNormalForm {
public:
    // While false, the handler clears the modal result and the dialog stays visible after 确定.
    bool passes = false;
    int clicks = 0;

protected:
    void Button1Click() override {
        ++clicks;
        // Clearing the modal result here is what cancels the close that 确定 would otherwise make;
        // the first click in the OK test depends on it.
        if (!passes) setModalResultNone();
    }
};
}

// The expected size is checked exactly, so any change to the base layout's dimensions must update
// this test.
TEST(DialogForms, TheTwoLayoutsDifferInTheirCancelTextAndDefaultButton) {
    TfrmNormalForm normal;
    EXPECT_EQ(normal.Button1->text(), "确定");
    EXPECT_EQ(normal.Button2->text(), "返回");
    EXPECT_TRUE(normal.Button1->isDefault());
    EXPECT_EQ(normal.findChild<QFrame *>("panel3"), normal.panel3);

    TfrmBaseform base;
    EXPECT_EQ(base.Button1->text(), "确定");
    EXPECT_EQ(base.Button2->text(), "取消");
    EXPECT_FALSE(base.Button1->isDefault());
    EXPECT_EQ(base.size(), QSize(438, 326));
}

TEST(DialogForms, OkClosesWithOkAfterItsHandlerUnlessTheHandlerKeepsTheDialogOpen) {
    CheckedDialog dialog;
    dialog.open();
    dialog.Button1->click();
    EXPECT_EQ(dialog.clicks, 1);
    EXPECT_TRUE(dialog.isVisible());

    dialog.passes = true;
    dialog.Button1->click();
    EXPECT_EQ(dialog.clicks, 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DialogForms, CancelClosesWithCancelWithoutTheOkHandler) {
    CheckedDialog dialog;
    dialog.passes = true;
    dialog.open();
    dialog.Button2->click();
    EXPECT_EQ(dialog.clicks, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(DialogForms, EnterPressesTheFocusedButtonOrElseOnlyAButtonSetAsDefault) {
    enum Target { CheckBox, Ok, Cancel };
    const struct {
        bool normalForm;
        Target focus;
        bool visibleAfter;
        QDialog::DialogCode result;
    } cases[] = {
        {true, CheckBox, false, QDialog::Accepted},  {true, Cancel, false, QDialog::Rejected},
        {false, CheckBox, true, QDialog::Rejected},  {false, Ok, false, QDialog::Accepted},
        {false, Cancel, false, QDialog::Rejected},
    };
    for (const auto &c : cases) {
        // The form owns the widgets that strip and client point to, so both are only valid until
        // the next iteration resets form.
        std::unique_ptr<TfrmBase_C> form;
        DialogStrip *strip;
        QFrame *client;
        if (c.normalForm) {
            auto *normal = new TfrmNormalForm;
            strip = normal;
            client = normal->panel3;
            form.reset(normal);
        } else {
            auto *base = new TfrmBaseform;
            strip = base;
            client = base->Panel3;
            form.reset(base);
        }
        // Parenting the check box to the client frame lets it die with the form.
        auto *check = new QCheckBox("含税", client);
        (new QVBoxLayout(client))->addWidget(check);
        form->open();
        // Key events reach the focused widget only in an active window, so the test waits for
        // activation before setting focus.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QWidget *target = c.focus == CheckBox ? static_cast<QWidget *>(check)
                                              : (c.focus == Ok ? strip->Button1 : strip->Button2);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(form->isVisible(), c.visibleAfter) << c.normalForm << c.focus;
        EXPECT_EQ(form->result(), c.result) << c.normalForm << c.focus;
    }
}

TEST(DialogForms, AWindowOpensCentredUnlessItsCallerPlacedIt) {
    TfrmBase centred;
    centred.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&centred));
    const QPoint middle = centred.screen()->availableGeometry().center();
    // A tolerance of 2 pixels allows for integer rounding when a size is centred on the screen.
    EXPECT_LE((centred.frameGeometry().center() - middle).manhattanLength(), 2);

    TfrmBase placed;
    // A position set before open() must survive it, which is what separates a caller-placed window
    // from a centred one.
    placed.move(15, 25);
    placed.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
    EXPECT_EQ(placed.pos(), QPoint(15, 25));
}

TEST(DialogForms, TheAboutBoxIsRegisteredAndShowsTheProductTitle) {
    // createWindow looks windows up by class name, so the shell windows must be registered first;
    // the dynamic_cast then checks that the factory really builds a Tfrmabout.
    registerShellWindows();
    const auto window = createWindow("Tfrmabout", nullptr);
    auto *about = dynamic_cast<Tfrmabout *>(window.get());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "系统信息");
    EXPECT_EQ(about->Label1->text(), "澄岚(网络版) ");
}
