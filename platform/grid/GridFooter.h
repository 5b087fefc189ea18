#pragma once
#include <QWidget>

class DataGrid;

// The footer row of a data grid: under each column its fixed text or sum,
// aligned with the column as it scrolls and resizes.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(DataGrid *grid);
    int rowHeight() const;
    // The text shown under a column.
    QString text(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DataGrid *grid_;
};
