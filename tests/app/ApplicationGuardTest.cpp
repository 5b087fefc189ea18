/*
 * Checks that an exception thrown from an object's event handler, delivered at once through
 * sendEvent, is caught by the program's application object. The exception's text must be shown as
 * exactly one message and written to the program log as a last-guard entry, and the test itself
 * must go on running.
 */
#include "Application.h"
#include "MessageRecorder.h"
#include "ProgramLogText.h"
#include "TempProgramFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <stdexcept>

// An error thrown by an event handler reaches the application's guard, which
// shows and logs it; the program goes on.
TEST(ShowException, AnErrorOutOfAnEventHandlerIsShownAndLoggedByTheApplication) {
    const TempProgramFolder folder;
    MessageRecorder messages;
    class Thrower : public QObject {
    protected:
        bool event(QEvent *e) override {
            if (e->type() == QEvent::User) throw std::runtime_error("dataset not open");
            return QObject::event(e);
        }
    } thrower;
    auto *app = qobject_cast<Application *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr) << "the tests run inside the program's application object";
    QEvent event(QEvent::User);
    // sendEvent delivers on this thread before returning, so the throw has passed through the
    // application object by the time the expectations below run.
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "dataset not open");
    EXPECT_TRUE(programLogText().contains(lastGuardEntry("dataset not open")));
}
