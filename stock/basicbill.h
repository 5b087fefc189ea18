#pragma once
#include "BillWindow.h"
#include "frmBase_C.h"

#include <functional>
#include <memory>

class BillDocument;
struct BillColumn;
class DataGrid;
class FieldBinder;
class PanelStatusBar;
class QAction;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QPushButton;
class TReportControl;

// The window of a stock bill: a toolbar, the header panel, the lines, the line
// buttons and a status bar over a BillDocument, which holds the bill and its
// rules; the receipt and issue windows lay out their header and lines.
class Tfrmbasicbill : public TfrmBase_C, public BillWindow {
    Q_OBJECT
public:
    // The document is made with the window as the owner of its datasets.
    using DocumentFactory = std::function<std::unique_ptr<BillDocument>(QObject *owner)>;
    Tfrmbasicbill(QWidget *owner, const DocumentFactory &document);
    ~Tfrmbasicbill() override;

    void newbill() override;
    void showbill(qint64 id) override;
    BillDocument &document() const { return *doc_; }

    QToolBar *ToolBar1;
    QAction *acInsert, *acEdit, *acCancel, *acDelete, *acSave, *acAuditing, *acPrint, *acExit;
    QToolButton *sbinsert, *sbedit, *sbcancel, *sbdelete, *sbsave, *sbauditing, *sbprint, *sbprior, *sbnext, *sbexit;
    QWidget *pnhead;          // the header panel the derived window fills
    QGridLayout *headlayout;  // its layout
    QLineEdit *DBbilltype = nullptr;  // the bill-number edit, made by the derived window
    QToolButton *SpeedButton1;        // the bill-number button
    QCheckBox *DBCheckBox1;           // the header's breverse, captioned by the derived window
    QWidget *pnlines;                 // where the lines grid stands
    DataGrid *DBGridEh1;              // the lines
    FieldBinder *headbinder;          // the header controls on the header's fields
    QPushButton *btlistadd, *btlistdel;
    QMenu *PopupMenu1;
    QAction *N1, *N2;
    PanelStatusBar *StatusBar1;
    TReportControl *reportcontrol = nullptr;
    QString curbillprint;  // the template file name of this bill

    void FormShow();
    void SpeedButton1Click();
    virtual void btlistaddClick();
    void btlistdelClick();
    void acInsertExecute();
    void acEditExecute();
    void acCancelExecute();
    void acDeleteExecute();
    void acSaveExecute();
    void acAuditingExecute();
    void acPrintExecute();
    void acExitExecute();
    void N1Click();
    void N2Click();

protected:
    // Runs a dialog the window opens (pick, chooser) modally.
    virtual int showmodal(QDialog &dialog);
    // The chooser 添加材料清单 opens, by its class name; empty when refused.
    virtual QString modifyform() = 0;
    // The derived window's lists and field rules when shown.
    virtual void showlists() {}
    // Makes the header widgets take edits or not.
    virtual void setreadonly(bool readonly) = 0;
    // The line fields the clerk fills after the chooser, in the order of the grid.
    virtual QStringList requiredlinefields() const { return {QStringLiteral("qty")}; }
    // The header control that has the focus when the window opens.
    QWidget *firstheadfield = nullptr;
    // A "..." of the header: reached by Tab and pressed by Space.
    void headpickbutton(QToolButton *button);
    // Lays the lines grid out in these columns.
    void setlinecolumns(const QVector<BillColumn> &columns);
    // Shows the state: buttons, status bar and the widgets' read-only state.
    void applystate();
    void showEvent(QShowEvent *event) override;
    // Closing (退出, Esc, the frame) asks about an unsaved bill first.
    void reject() override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void focuslastline();
    void printbill(void (TReportControl::*print)());

    std::unique_ptr<BillDocument> doc_;
    bool templateloaded_ = false;
    bool shown_ = false;
};
