#pragma once
#include "DataPacket.h"
#include "GridColumn.h"
#include "frmBase_C.h"

#include <functional>
#include <memory>

class ClientDataSet;
class DataGrid;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

// The base of the query windows: a toolbar, the quick filter (a material name
// and two boxes), one result grid, the condition dialog (综合查询), and the
// bill (票据) and material sub-ledger (明细帐) of the current result row. The
// window remembers what its result is; 票据 and 明细帐 act on rows only.
class TfrmBasicquery : public TfrmBase_C {
    Q_OBJECT
public:
    explicit TfrmBasicquery(QWidget *owner = nullptr);
    ~TfrmBasicquery() override;

    // What the grid shows: nothing yet, result rows (each with its material
    // id "mid" and, for bill lines, the bill id "fid"), or totals per material.
    enum class Result { None, Rows, Totals };
    Result result() const { return result_; }

    // The condition dialog; the window's own bill window by its registered
    // name ("" for none).
    std::function<std::unique_ptr<QDialog>(QWidget *owner)> taioform;
    QString showbill;

    QToolBar *ToolBar1;
    QAction *acQuery;
    QAction *acQueryEx;
    QAction *acReFresh;
    QAction *acPrint;
    QAction *acBill;
    QAction *acBillEx;
    QAction *acExit;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *ToolButton7;
    QToolButton *ToolButton3;
    QToolButton *ToolButton4;
    QToolButton *ToolButton5;
    QToolButton *ToolButton6;
    QFrame *Panel1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    DataGrid *DBGridEh1;
    ClientDataSet *cdsdetail;

    void FormCreate();
    // Enter in the quick filter runs 期内查询; elsewhere it moves on as in every form.
    void FormKeyPress(QObject *Sender, QChar &Key) override;
    // 期内查询 and 打印, bound by each window.
    virtual void acQueryExecute() {}
    virtual void acPrintExecute() {}
    // Shows the condition dialog; each window then reads its outcome when bqueryok.
    virtual void acQueryExExecute();
    virtual void CheckBox2Click();
    void acReFreshExecute();
    void acBillExecute();
    void acBillExExecute();
    void acExitExecute();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    virtual void FormShow() {}
    // Shows a result: its rows in cdsdetail (ordered by a field when one is
    // named) and what kind of result it is.
    void showresult(const DataPacket &rows, Result kind, const QString &sortfield = QString());
    // Runs a read; a failure is shown and gives false.
    bool runread(const std::function<void()> &read);
    // A grid column with a centred title and a red footer: a fixed text
    // (footertext) or the sum (sum true), or none.
    static GridColumn column(const QString &field, const QString &title, int width, bool sum = false,
                             const QString &footertext = QString(), bool centred = false);

private:
    Result result_ = Result::None;
};
