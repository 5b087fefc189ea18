#pragma once
#include "Messages.h"

#include <QMessageBox>
#include <QString>
#include <memory>

// The message service of the running program: real modal message boxes, one
// icon per kind, with the caption, text and buttons the caller passes.
class BoxMessageService : public MessageService {
public:
    // The caption of boxes whose caller passes none.
    explicit BoxMessageService(const QString &defaultCaption);

    MsgButton show(MsgKind kind, const QString &caption, const QString &text, int buttons,
                   MsgButton defaultButton) override;

    // The box as show() runs it, over the active window.
    std::unique_ptr<QMessageBox> makeBox(MsgKind kind, const QString &caption, const QString &text, int buttons,
                                         MsgButton defaultButton) const;
    // The button of the box that was pressed, as the caller knows it.
    static MsgButton pressed(const QMessageBox &box);

private:
    QString defaultCaption_;
};
