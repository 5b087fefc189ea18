/*
 * Runs work and turns what it throws into false: a SilentAbort quietly, any other exception after
 * an error box unless report is false.
 */
#include "GridErrors.h"

#include "Messages.h"
#include "SilentAbort.h"

#include <stdexcept>

bool guarded(const std::function<void()> &work, bool report) {
    try {
        work();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &e) {
        if (report) showMessage(MsgKind::Error, QString(), QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        if (report) showMessage(MsgKind::Error, QString(), QStringLiteral("未知错误"));
        return false;
    }
}
