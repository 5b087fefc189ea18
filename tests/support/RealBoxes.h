#pragma once
#include "BoxMessageService.h"

#include <QStringList>
#include <QTimer>
#include <functional>

// Real modal message boxes while it lives: each box runs its own event loop
// and is answered from a timer by the text of one of its buttons ("是",
// "确定") or, for "Esc", by the Escape key; the texts of the boxes are kept.
// A box without an answer left fails the test and is closed.
class RealBoxes {
public:
    RealBoxes();
    ~RealBoxes();
    RealBoxes(const RealBoxes &) = delete;
    RealBoxes &operator=(const RealBoxes &) = delete;

    QStringList answers;
    QStringList texts;
    // Run while each box is up, before it is answered.
    std::function<void()> whileshown;

private:
    void answer();

    BoxMessageService service_;
    MessageService *previous_;
    QTimer timer_;
};
