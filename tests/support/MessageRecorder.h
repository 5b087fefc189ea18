#pragma once
#include "Messages.h"

#include <QList>
#include <functional>

// Records every message box and answers from a queue (the default button when empty).
class MessageRecorder : public MessageService {
public:
    struct Shown {
        MsgKind kind;
        QString caption;
        QString text;
        int buttons;
    };

    MessageRecorder();
    ~MessageRecorder() override;
    MsgButton show(MsgKind kind, const QString &caption, const QString &text, int buttons,
                   MsgButton defaultButton) override;

    QList<Shown> shown;
    QList<MsgButton> answers;
    // Called as each box is shown, to look at the program's state then.
    std::function<void(const Shown &)> onShow;

private:
    MessageService *previous_;
};
