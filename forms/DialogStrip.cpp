/*
 * Builds the shared dialog frame out of named frames: a fixed-height gradient title strip with two
 * labels, the client frame, and Panel2 holding the button frame Panel4. A single direction drives
 * both button boxes, so the placement turns the buttons and their stretch into a row along the
 * bottom or a column at the right. buildStrip must run before Button1 or the other members are
 * used; it returns the client frame.
 */
#include "DialogStrip.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The object name lets the #Panel1 style sheet selector match the frame.
QFrame *panel(const QString &name, QWidget *parent) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}
}

QFrame *DialogStrip::buildStrip(QDialog *dialog, const QString &cancelText, const QString &clientName,
                                StripButtons placement) {
    Panel1 = panel("Panel1", dialog);
    Panel1->setFixedHeight(31);
    Panel1->setStyleSheet("#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                          " stop:0 #1f4e8c, stop:1 #a9c4e6); }");
    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setFixedWidth(225);
    Image2 = new QLabel(Panel1);
    Image2->setObjectName("Image2");
    Image2->setScaledContents(true);
    auto *strip = new QHBoxLayout(Panel1);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(Image1);
    strip->addWidget(Image2, 1);

    QFrame *client = panel(clientName, dialog);
    Panel2 = panel("Panel2", dialog);
    Panel4 = panel("Panel4", Panel2);
    Button1 = new QPushButton(QStringLiteral("确定"), Panel4);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(cancelText, Panel4);
    Button2->setObjectName("Button2");
    auto *whole = new QVBoxLayout(dialog);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    whole->addWidget(Panel1);
    const QBoxLayout::Direction direction =
        placement == StripButtons::Bottom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    auto *buttons = new QBoxLayout(direction, Panel4);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *column = new QBoxLayout(direction, Panel2);
    column->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first, pushing Panel4 to the bottom of the column or the right end of the
    // row.
    column->addStretch(1);
    column->addWidget(Panel4);
    if (placement == StripButtons::Bottom) {
        whole->addWidget(client, 1);
        whole->addWidget(Panel2);
    } else {
        // Only the right-hand column gets a fixed width; along the bottom Panel2 spans the dialog.
        Panel2->setFixedWidth(90);
        auto *body = new QHBoxLayout;
        body->setContentsMargins(0, 0, 0, 0);
        body->addWidget(client, 1);
        body->addWidget(Panel2);
        whole->addLayout(body, 1);
    }

    // closeWithOk_ is set before the handler so that only setModalResultNone inside Button1Click
    // keeps the dialog open; a dialog the handler already closed or hid is not accepted again.
    QObject::connect(Button1, &QPushButton::clicked, dialog, [this, dialog] {
        closeWithOk_ = true;
        Button1Click();
        if (closeWithOk_ && dialog->isVisible()) dialog->accept();
    });
    QObject::connect(Button2, &QPushButton::clicked, dialog, &QDialog::reject);
    return client;
}
