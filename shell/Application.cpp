/*
 * Wraps every event in a try block, so an exception from any handler is logged and shown instead
 * of escaping the event loop. notify then reports that event as unhandled.
 */
#include "Application.h"

#include "GridErrors.h"
#include "ProgramLog.h"
#include "SilentAbort.h"

#include <stdexcept>

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
    }
    return false;
}

QString lastGuardEntry(const QString &text) { return QStringLiteral("未处理的错误：") + text; }

namespace {
// What no handler foresaw is kept in the program's log as well as shown.
void logException(std::exception_ptr error) {
    QString text;
    try {
        // Rethrowing is the only way to learn the type an exception_ptr holds. A silent abort
        // leaves here without any log entry.
        std::rethrow_exception(error);
    } catch (const SilentAbort &) {
        return;
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("未知错误");
    }
    const QString entry = lastGuardEntry(text);
    // A log that refuses the entry returns its reason, and the reason goes with the entry to the
    // warning output.
    if (const QString refused = writeToLog(entry); !refused.isEmpty())
        qWarning("%s (%s)", qUtf8Printable(entry), qUtf8Printable(refused));
}
}

void showException(std::exception_ptr error) {
    logException(error);
    guarded([&] { std::rethrow_exception(error); });
}
