#include "Application.h"

#include "EAbort.h"
#include "Messages.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
    }
    return false;
}

void showException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        showMessage(MsgKind::Error, QString(), QString::fromUtf8(e.what()));
    } catch (...) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("未知错误"));
    }
}
