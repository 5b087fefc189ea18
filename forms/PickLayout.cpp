/*
 * Gives the dialog a frameless window, the given size and a layout of the client above a
 * right-aligned button row; the buttons are only made and named here, and their clicks are left to
 * the caller.
 */
#include "PickLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

PickButtons layoutpick(QDialog *dialog, QWidget *client, int width, int height) {
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->resize(width, height);
    PickButtons made{new QPushButton("确定", dialog), new QPushButton("取消", dialog)};
    made.Button1->setObjectName("Button1");
    made.Button2->setObjectName("Button2");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(made.Button1);
    buttons->addWidget(made.Button2);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(client);
    layout->addLayout(buttons);
    return made;
}
