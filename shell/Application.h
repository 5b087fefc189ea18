#pragma once
#include <QApplication>
#include <QString>
#include <exception>

// The application object: every event is handled under a guard that shows an
// error reaching the event loop in the standard error box.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The standard error box for an error no window handled, its text also
// written to the program's log; the silent abort shows and logs nothing.
void showException(std::exception_ptr error);
// The log entry of an error that reached the last guard.
QString lastGuardEntry(const QString &text);
