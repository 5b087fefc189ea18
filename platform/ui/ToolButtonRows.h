#pragma once
#include <QList>
#include <QWidget>

class QToolButton;

// A tool bar whose buttons keep their size and wrap onto further rows when
// the window is too narrow for one row, so no button is ever hidden.
class ToolButtonRows : public QWidget {
    Q_OBJECT
public:
    explicit ToolButtonRows(QWidget *parent = nullptr);

    // Adds a button (made a child of the bar) after the last item.
    void addButton(QToolButton *button);
    // A thin upright line between groups of buttons.
    void addSeparator();
    // The height all items need at the width, in as many rows as it takes.
    int rowsHeight(int width) const { return layOut(width, false); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the items at the width (only measures when place is false) and
    // gives the height they take.
    int layOut(int width, bool place) const;

    QList<QWidget *> items_;
};
