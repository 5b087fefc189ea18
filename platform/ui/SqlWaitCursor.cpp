/*
 * Ties an application-wide override cursor to an object's lifetime, and wraps work so that any
 * failure ends that cursor before a message box appears.
 */
#include "SqlWaitCursor.h"
#include "SilentAbort.h"

#include <QApplication>
#include <QCursor>
#include <exception>

SqlWaitCursor::SqlWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

SqlWaitCursor::~SqlWaitCursor() { QApplication::restoreOverrideCursor(); }

bool runWithWaitCursor(MsgKind kind, const QString &failure, const std::function<void()> &work) {
    QString reason;
    try {
        // Declared inside the try, so the cursor is restored during unwinding, before the catch
        // shows its box.
        const SqlWaitCursor cursor;
        work();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &e) {
        reason = QString::fromStdString(e.what());
    }
    // Reached only from the std::exception branch; the other branches have already returned.
    showMessage(kind, QString(), failure + "\n\r" + reason);
    return false;
}
