#pragma once
#include <QString>

// The program's message boxes, shown through one service: the program installs
// real boxes, tests install a recorder.
enum class MsgKind { Plain, Warning, Error, Information, Confirmation };

enum MsgButton : int { MbOk = 1, MbCancel = 2, MbYes = 4, MbNo = 8 };

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows a modal box and gives the button pressed.
    virtual MsgButton show(MsgKind kind, const QString &caption, const QString &text, int buttons,
                           MsgButton defaultButton) = 0;
};

// Installs the service (not owned); without one, boxes give their default button.
void setMessageService(MessageService *service);
MessageService *messageService();

MsgButton showMessage(MsgKind kind, const QString &caption, const QString &text, int buttons = MbOk,
                      MsgButton defaultButton = MbOk);
