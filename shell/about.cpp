/*
 * Builds the about box: a single centred label, bold and at twice its default point size, placed
 * in the base form's Panel3.
 */
#include "about.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

Tfrmabout::Tfrmabout(QWidget *owner) : TfrmBaseform(owner), Label1(new QLabel(QStringLiteral("澄岚(网络版) "), Panel3)) {
    setObjectName("frmabout");
    setWindowTitle(QStringLiteral("系统信息"));
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont title = Label1->font();
    // Doubles the inherited size; for example, a 9-point font becomes 18.
    title.setPointSizeF(title.pointSizeF() * 2);
    title.setBold(true);
    Label1->setFont(title);
    auto *layout = new QVBoxLayout(Panel3);
    layout->addWidget(Label1);
}
