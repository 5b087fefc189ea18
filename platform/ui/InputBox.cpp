/*
 * Asks for a line of text with QInputDialog over the active window, unless a process-wide answerer
 * has been set, which then replies in its place.
 */
#include "InputBox.h"

#include <QApplication>
#include <QInputDialog>

namespace {
InputBoxAnswerer &answerer() {
    // A function-local static, created on first use.
    static InputBoxAnswerer current;
    return current;
}
}

void setInputBoxAnswerer(InputBoxAnswerer answerer_) { answerer() = std::move(answerer_); }

QString InputBox(const QString &caption, const QString &prompt, const QString &proposal) {
    if (answerer()) return answerer()(caption, prompt, proposal);
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal,
                                               proposal, &ok);
    // A cancelled box gives the proposal back.
    return ok ? text : proposal;
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value) {
    QString text;
    bool ok = false;
    if (answerer()) {
        text = answerer()(caption, prompt, value);
        // Only a null string cancels; an empty but non-null answer is accepted.
        ok = !text.isNull();
    } else {
        text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    }
    if (ok) value = text;
    return ok;
}
