#pragma once
#include <QApplication>
#include <exception>

// The application object: every event is handled under a guard that shows an
// error reaching the event loop in the standard error box.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The standard error box for an error no window handled; the silent abort
// shows nothing.
void showException(std::exception_ptr error);
