#pragma once
#include <QPointer>
#include <QPushButton>
#include <memory>

class SqlWaitCursor;

// The wait after failed password checks on this workstation
// (workstationLoginDelay) before a dialog checks a password: it runs under
// the wait cursor with the dialog taking keys; the button pressed meanwhile
// is the same try, and when the wait ends the button is pressed for it, so
// that what is in the fields then is checked. A try let through is the
// workstation's next (LoginDelay::claim): its dialog says afterwards whether
// the password was wrong, right or never checked.
class PasswordWait {
public:
    explicit PasswordWait(QPushButton *button);
    ~PasswordWait();
    // True while the check must wait: a wait begun now or one under way;
    // false when the try is admitted.
    bool waiting();

private:
    QPointer<QPushButton> button_;
    std::unique_ptr<SqlWaitCursor> cursor_;
};
