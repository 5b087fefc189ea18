/*
 * Stands in as the message service while alive, recording each box and restoring the service that
 * was there before when destroyed.
 */
#include "MessageRecorder.h"

MessageRecorder::MessageRecorder() : previous_(messageService()) { setMessageService(this); }

MessageRecorder::~MessageRecorder() { setMessageService(previous_); }

MsgButton MessageRecorder::show(MsgKind kind, const QString &caption, const QString &text, int buttons,
                                MsgButton defaultButton) {
    shown.append({kind, caption, text, buttons});
    if (onShow) onShow(shown.last());
    // Queued answers are used up in order, one per box.
    return answers.isEmpty() ? defaultButton : answers.takeFirst();
}
