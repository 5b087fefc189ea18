/*
 * Gives each dialog the button colour as its window background. It centres the dialog on each show
 * the program makes, unless the dialog was moved beforehand.
 */
#include "Base.h"

#include "ScreenPlacement.h"

#include <QPalette>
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
    QDialog::showEvent(event);
    if (!event->spontaneous() && !testAttribute(Qt::WA_Moved)) centreOnScreen(this);
}
