#pragma once
#include "ReportHeads.h"
#include "frmBase_C.h"

#include <QHash>
#include <memory>

class ClientDataSet;
class ColumnSizer;
class DataGrid;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class StatGrid;
class Workbook;
class StatisticsReport;
class ReportHeadView;

// The base of the statistics windows: the report's grids on tabs with their
// heads, the period (current, or a closed one chosen in the history panel),
// and the actions 统计, 打印 (the export) and 退出. What the grids show is
// computed by the window's report; the window only shows it.
class Tfrmbasicreport : public TfrmBase_C {
    Q_OBJECT
public:
    Tfrmbasicreport(QWidget *owner, std::unique_ptr<StatisticsReport> report);
    ~Tfrmbasicreport() override;

    QFrame *Panel2;
    QLabel *Label1;
    DataGrid *DBGridEh1;  // the closed periods
    QSplitter *Splitter1;
    QTabWidget *PageControl1;
    QToolBar *ToolBar2;
    QAction *calsbill;
    QAction *printbill;
    QAction *exit;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *ToolButton3;
    QCheckBox *CheckBox1;
    ClientDataSet *cdsperiod;

    QTableView *StringGrid1 = nullptr;
    QTableView *StringGrid2 = nullptr;
    QTableView *StringGrid3 = nullptr;

    void FormCreate();
    // Run when the window is shown.
    virtual void FormShow() {}
    virtual void CheckBox1Click();
    void exitExecute();
    void calsbillExecute();
    // Exports the grids as shown to a new workbook.
    void printbillExecute();
    // The sheets of the export.
    virtual void fillsheets(Workbook &book) = 0;

    // The period the report is for: the chosen closed period when the history
    // box is ticked (0 when there is none), else the current period.
    qlonglong period() const;

    // The computed report the grids show, and showing its grids again.
    StatisticsReport &report() { return *report_; }
    void showreport() { showgrids(); }

protected:
    void showEvent(QShowEvent *event) override;
    // A tab holding a grid in a lowered panel.
    QTableView *addgrid(const QString &caption, const char *name, int rowHeight);
    // Shows the report's grid in its table: head rows and texts.
    void showgrid(QTableView *table, const StatGrid &grid, const HeadBlocks &head);
    // Shows every grid of the report; each window gives its heads.
    virtual void showgrids() = 0;
    // Loads the item lists of the current period, so that the heads name
    // their items before the first computation.
    void loadcurrentlists();
    // The column count a head with a column pair per item needs.
    static void listcolumns(StatGrid &grid, int first, int items);
    void loadperiods();

private:
    std::unique_ptr<StatisticsReport> report_;
    QHash<const QTableView *, ColumnSizer *> sizers_;  // owned by their grids
};
