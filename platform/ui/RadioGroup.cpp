/*
 * Lays out radio buttons in a grid, filling each column top to bottom; each button's id is its
 * item index, so the group's checked id is the selected item.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto *grid = new QGridLayout(this);
    columns = std::max(1, columns);
    // With 5 items and 2 columns there are 3 rows, so item 3 lands at row 0, column 1.
    const int rows = int((items.size() + columns - 1) / columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        buttons_.append(button);
        grid->addWidget(button, i % rows, i / rows);
    }
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

// Gives -1 when no button is checked.
int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
    // value() gives null for an index out of range, -1 included, which leads to clearing every
    // button below.
    if (QRadioButton *button = buttons_.value(index)) {
        button->setChecked(true);
        return;
    }
    // No button is checked: an exclusive group lets none go otherwise.
    group_->setExclusive(false);
    for (QRadioButton *b : std::as_const(buttons_)) b->setChecked(false);
    group_->setExclusive(true);
}
