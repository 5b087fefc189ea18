#include "PasswordWait.h"

#include "LoginDelay.h"
#include "SqlWaitCursor.h"

#include <QTimer>

PasswordWait::PasswordWait(QPushButton *button) : button_(button) {}

PasswordWait::~PasswordWait() = default;

bool PasswordWait::waiting() {
    if (cursor_) return true;
    // Admitted, the try is the workstation's next one; else it waits its turn.
    const auto left = workstationLoginDelay().claim();
    if (left.count() <= 0) return false;
    cursor_ = std::make_unique<SqlWaitCursor>();
    QTimer::singleShot(left, Qt::PreciseTimer, button_, [this] {
        cursor_.reset();
        if (button_->isVisible()) button_->click();
    });
    return true;
}
