#pragma once
#include <QStringList>
#include <QWidget>

// A small drawn picture of a bill layout: its title, the header fields and
// the lines grid with the column titles of one bill style.
class BillStylePicture : public QWidget {
public:
    // A receipt bill of receipt style 1 to 3, or an issue bill of issue style 1 to 2.
    BillStylePicture(bool issue, int style, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {480, 240}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    QStringList fields_;
    // Column titles; a title "group|column" sits below its group.
    QStringList columns_;
};
