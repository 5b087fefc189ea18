#include "InputBox.h"

#include <QApplication>
#include <QInputDialog>

namespace {
InputBoxAnswerer &answerer() {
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
    return ok ? text : proposal;
}
