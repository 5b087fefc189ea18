#pragma once
#include "DataPacket.h"
#include "GridColumn.h"
#include "frmBase_C.h"

#include <functional>
#include <memory>

class ClientDataSet;
class DataGrid;
class QAction;
class QToolBar;
class QToolButton;

// The list window of one master-data table: its rows in a read-only grid
// laid out by the table's Tablefield rows, added and changed in an edit
// dialog, deleted, and saved together as the dataset's change log.
class Tfrmbaselist : public TfrmBase_C {
    Q_OBJECT
public:
    explicit Tfrmbaselist(QWidget *owner = nullptr);

    QString Finputstr;       // last text typed into the name lookup
    QString Ftiao;           // fixed row condition of the list, set by the derived window
    quint8 Fbtnstate = 0;    // toolbar state last requested
    quint8 fprestate = 0;    // toolbar state recorded by the last state change
    QString FormCaption;
    QString MainTable;
    QString KeyField;
    QString lookupfield;     // column searched by the name lookup
    // Makes the edit dialog with the list as its owner.
    std::function<std::unique_ptr<QDialog>(Tfrmbaselist *)> ModifyForm;

    ClientDataSet *CDSbaseinfo;
    DataGrid *DBGridEh1;
    QToolBar *ToolBar1;
    QAction *acInsert, *acEdit, *acCancel, *acDelete, *acrefrsh, *acSave, *acExit;
    QToolButton *sbinsert, *sbedit, *sbcancel, *sbdelete, *sbrefrsh, *sbsave, *sbexit;

    virtual void FormShow();
    // Reads the list again: the rows meeting Ftiao (and the name lookup), first row current.
    void loaddata();
    bool setfieldtitle(const QString &table);
    void setbtnstate(quint8 state);

    virtual void acInsertExecute();
    virtual void acEditExecute();
    virtual void acCancelExecute();
    virtual void acDeleteExecute();
    virtual void acSaveExecute();
    virtual void acrefrshExecute();
    virtual void acExitExecute();
    virtual void CDSbaseinfoNewRecord(ClientDataSet &dataset);
    // The name lookup: rows whose lookup column holds the typed text.
    void btpriorClick();
    void btexitClick();

protected:
    void showEvent(QShowEvent *event) override;
    // The rows of the list as the database holds them.
    virtual DataPacket readrows();
    // Writes the change log; false when it was refused, with the reason when there is one.
    virtual bool applyupdates(const DataPacket &delta, QString &reason);
    // Changes the columns that the Tablefield rows laid out.
    virtual void adjustcolumns(QVector<GridColumn> &columns);
    // Why the current row may not be deleted ("" when it may).
    virtual QString deleterefusal();
    // Opens the edit dialog on the current row; true when changes are pending afterwards.
    bool opendialog();
    // Posts an open edit (dropping an untouched new row); false when the post was refused.
    bool postpending();

private:
    QToolButton *toolbutton(QAction *action, const char *name);
};
