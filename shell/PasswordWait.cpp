#include "PasswordWait.h"

#include "LoginDelay.h"
#include "SqlWaitCursor.h"

#include <QTimer>

PasswordWait::PasswordWait(QPushButton *button) : button_(button) {}

PasswordWait::~PasswordWait() = default;

bool PasswordWait::waiting() {
    if (cursor_) return true;
    const auto left = workstationLoginDelay().remaining();
    if (left.count() <= 0) return false;
    cursor_ = std::make_unique<SqlWaitCursor>();
    QTimer::singleShot(left, Qt::PreciseTimer, button_, [this] {
        cursor_.reset();
        if (button_->isVisible()) button_->click();
    });
    return true;
}
