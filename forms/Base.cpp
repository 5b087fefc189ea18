/*
 * Gives each dialog built on it the button colour as its window background. No push button is
 * auto-default. A show the program asks for centres the dialog unless it was moved, and Enter on a
 * focused button clicks that button.
 */
#include "Base.h"

#include "ScreenPlacement.h"

#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

TfrmBase::TfrmBase(QWidget *owner) : QDialog(owner) {
    setObjectName("frmBase");
    setWindowTitle("Base Class");
    resize(688, 453);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
}

void TfrmBase::showEvent(QShowEvent *event) {
    // A dialog without a default button would otherwise make its first
    // auto-default button the default one as it shows.
    for (QPushButton *button : findChildren<QPushButton *>()) button->setAutoDefault(false);
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, so it never recentres a dialog the user has
    // placed.
    if (!event->spontaneous() && !testAttribute(Qt::WA_Moved)) centreOnScreen(this);
}

void TfrmBase::keyPressEvent(QKeyEvent *event) {
    auto *button = qobject_cast<QPushButton *>(focusWidget());
    if (button && isEnterKey(event)) {
        // A disabled focused button swallows Enter rather than passing it to the default button.
        if (button->isEnabled()) button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmBase::isEnterKey(const QKeyEvent *key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
