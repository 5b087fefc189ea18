#pragma once
#include "Messages.h"

#include <QList>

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

private:
    MessageService *previous_;
};
