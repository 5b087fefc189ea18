#include "Application.h"

#include "GridErrors.h"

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
    guarded([&] { std::rethrow_exception(error); });
}
