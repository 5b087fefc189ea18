#pragma once
#include "BillPrintRun.h"
#include "ReportGrid.h"

#include <QWidget>

class ClientDataSet;
class QTextEdit;

// The report grid as a window: paints the page, selects cells with the
// mouse, drags row and column borders and edits a cell's text in place.
class TReportControl : public QWidget, public ReportGrid {
    Q_OBJECT
public:
    static constexpr int kEditLimit = 1000;  // units the in-place editor holds
    static constexpr int kTakenText = 999;   // units of it that reach the cell

    explicit TReportControl(QWidget *parent = nullptr);
    ~TReportControl() override;

    void StartMouseDrag(QPoint point);
    void StartMouseSelect(QPoint point, bool bSelectFlag);
    QTextEdit *EditWnd() const { return FEditWnd; }

    // The bill printed: its header record and its lines in print order.
    ClientDataSet *headdataset() const { return Fheaddataset; }
    void setheaddataset(ClientDataSet *dataset) { Fheaddataset = dataset; }
    ClientDataSet *bodydataset() const { return Fbodydataset; }
    void setbodydataset(ClientDataSet *dataset) { Fbodydataset = dataset; }

    // Print the bill on the current printer: the whole form with its values,
    // the values only, and the empty form on one page.
    void PrintIt();
    void printvarray();
    void printgrid();

    void invalidatePage(const PageRect &rect) override;
    void repaintAll() override;
    void controlResized() override;
    void closeInPlaceEdit() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    enum class MouseState { Idle, Selecting, Dragging };

    double zoom() const { return ReportScale() / 100.0; }
    QPoint toPage(QPoint widgetPoint) const;
    QRect toWidget(const PageRect &rect) const;
    void updateCursor(QPoint point);
    void paintMarginMarks(QPainter &painter) const;
    void openInPlaceEdit(TReportCell *cell);
    void editChanged();
    void printBill(BillPrintMode mode);

    MouseState FMouseState = MouseState::Idle;
    BorderDrag FDrag;
    int FDragPosition = 0;
    TReportCell *FSelectStart = nullptr;
    bool FSelectFlag = false;
    QTextEdit *FEditWnd = nullptr;
    ClientDataSet *Fheaddataset = nullptr;
    ClientDataSet *Fbodydataset = nullptr;
};
