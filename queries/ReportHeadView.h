#pragma once
#include "ReportHeads.h"

#include <QHeaderView>

// The head rows of a statistics grid: merged blocks over the columns, each
// drawn raised with its caption centred, scrolling with the columns.
class ReportHeadView : public QHeaderView {
    Q_OBJECT
public:
    explicit ReportHeadView(QWidget *parent = nullptr);

    void setHead(int rows, const HeadBlocks &blocks);
    int headRows() const { return rows_; }
    const HeadBlocks &blocks() const { return blocks_; }
    void setRowHeight(int height);

    // The rectangle of a block on the view: from the view's left edge when the
    // block begins left of it, empty when the block is wholly scrolled out.
    QRect GetMergedCellRect(int col, int row, int colSpan, int rowSpan) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rows_ = 1;
    int rowHeight_ = 20;
    HeadBlocks blocks_;
};

class QPainter;
// Paints one merged head block: a raised inner edge over the grid lines and
// its text on one line, 0 left, 1 right, 2 centred; other alignments draw no text.
void DrawGridCaption(QPainter &painter, const QRect &rect, const QString &text, int alignment);
