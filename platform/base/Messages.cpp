/*
 * Keeps one process-wide pointer to the message service; showMessage forwards to it or, with none
 * installed, gives the default button without showing anything.
 */
#include "Messages.h"

namespace {
MessageService *&current() {
    static MessageService *service = nullptr;
    return service;
}
}

void setMessageService(MessageService *service) { current() = service; }

MessageService *messageService() { return current(); }

MsgButton showMessage(MsgKind kind, const QString &caption, const QString &text, int buttons,
                      MsgButton defaultButton) {
    if (!current()) return defaultButton;
    return current()->show(kind, caption, text, buttons, defaultButton);
}
