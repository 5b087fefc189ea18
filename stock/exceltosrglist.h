#pragma once
#include "frmBase_C.h"

#include <memory>

class ClientDataSet;
class TbreedNodes;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class DataGrid;

// Loads the opening material list of a leaf category, and unless only the list
// is wanted its opening stock, from cells copied in a spreadsheet program: 倒入
// reads the clipboard into the grid, 保存 writes every row in one transaction.
class Tfrmexceltosrglist : public TfrmBase_C {
    Q_OBJECT
public:
    explicit Tfrmexceltosrglist(QWidget *owner = nullptr);
    ~Tfrmexceltosrglist() override;

    QToolBar *ToolBar1;
    QAction *acinsert;
    QToolButton *ToolButton4;
    QAction *acSave;
    QAction *acexit;
    QSplitter *Splitter1;
    QTreeWidget *TreeView1;
    QWidget *Panel1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QCheckBox *CheckBox1;
    ClientDataSet *cdsdetail;
    DataGrid *DBGridEh1;

    std::unique_ptr<TbreedNodes> breednodes;
    QString fcode;
    QString Fpname;
    bool FBparent = false;
    qlonglong FBid = 0;
    int FBreedtype = 0;
    int Fpricemodal = 0;
    int Fadminrate = 0;  // the chosen category's fee, to tell a change made elsewhere

    void FormShow();
    void TreeView1Change(QTreeWidgetItem *Node);
    void TreeView1DblClick();
    void CheckBox1Click();
    void acinsertExecute();
    void ToolButton4Click();
    void acSaveExecute();
    void acexitExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool categorychosen_ = false;
};
