/*
 * Small factories for the designer's dialogs: named spin boxes, labelled millimetre rows in a
 * grid, and the right-aligned OK and cancel button row.
 */
#include "DialogParts.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

QSpinBox *spinEdit(QWidget *parent, const char *name, int minimum, int maximum, int value) {
    auto *edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(minimum, maximum);
    edit->setValue(value);
    return edit;
}

void addMillimetreRow(QGridLayout *grid, int row, const QString &caption, QSpinBox *edit) {
    // Both labels take the edit's parent widget, so the edit must already have one.
    auto *label = new QLabel(caption, edit->parentWidget());
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("毫米"), edit->parentWidget()), row, 2);
}

QHBoxLayout *okCancelRow(QDialog *dialog, QPushButton *&Button2, QPushButton *&Button1) {
    Button2 = new QPushButton(QStringLiteral("确定"), dialog);
    Button2->setObjectName("Button2");
    Button1 = new QPushButton(QStringLiteral("放弃"), dialog);
    Button1->setObjectName("Button1");
    // Only 放弃 is wired here; each dialog connects 确定 to its own handler.
    QObject::connect(Button1, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(Button2);
    row->addWidget(Button1);
    return row;
}
