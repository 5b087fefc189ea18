#pragma once
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons laid out in columns; the item index is the
// position of the checked button, -1 when none is checked.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton *button(int index) const { return buttons_.value(index); }
    int count() const { return int(buttons_.size()); }

signals:
    // A button was clicked by the user.
    void clicked(int index);

private:
    QButtonGroup *group_;
    QList<QRadioButton *> buttons_;
};
