/*
 * Installs an event filter, owned by the widget, that runs the action on Return or Enter and
 * consumes the key press; every other event passes on.
 */
#include "EnterKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QWidget *widget, std::function<void()> action) : QObject(widget), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Other keys return false so the widget still gets them.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        action_();
        return true;
    }

private:
    std::function<void()> action_;
};
}

void onEnterKey(QWidget *widget, std::function<void()> action) {
    widget->installEventFilter(new EnterKeyFilter(widget, std::move(action)));
}
