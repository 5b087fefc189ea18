/*
 * While a RealBoxes lives, messages go through a BoxMessageService, and a 20 ms timer answers
 * whatever modal QMessageBox is active. The timer keeps firing inside the event loop each box
 * runs, so answer() takes the next entry of answers and presses the matching button or Escape. The
 * destructor puts the previous service back and fails the test if any answers were left over.
 */
#include "RealBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

RealBoxes::RealBoxes() : service_(QStringLiteral("vellumark")), previous_(messageService()) {
    setMessageService(&service_);
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start(20);
}

RealBoxes::~RealBoxes() {
    timer_.stop();
    setMessageService(previous_);
    EXPECT_TRUE(answers.isEmpty()) << "boxes expected but not shown: " << answers.join(", ").toStdString();
}

void RealBoxes::answer() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // A tick with no visible modal box does nothing, so the timer can run all the time.
    if (!box || !box->isVisible()) return;
    texts << box->text();
    if (whileshown) whileshown();
    if (answers.isEmpty()) {
        ADD_FAILURE() << "a box nobody answers: " << box->text().toStdString();
        // Rejecting the box ends its event loop, so the test goes on instead of hanging.
        box->reject();
        return;
    }
    const QString choice = answers.takeFirst();
    // The offscreen platform gives the window under the box no activation
    // back by itself, as a desktop does.
    if (QPointer<QWidget> under = box->parentWidget())
        QTimer::singleShot(0, under, [under] {
            under->activateWindow();
            QApplication::setActiveWindow(under);
        });
    if (choice == "Esc") {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    for (QAbstractButton *button : box->buttons())
        if (button->text() == choice) {
            button->click();
            return;
        }
    // A choice that matches no button text also fails, and the box is closed the same way.
    ADD_FAILURE() << "the box has no button " << choice.toStdString() << ": " << box->text().toStdString();
    box->reject();
}
