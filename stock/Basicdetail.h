#pragma once
#include "DetailChooser.h"
#include "GridColumn.h"
#include "frmBase_C.h"

#include <functional>
#include <memory>

class DataGrid;
class QAction;
class QHBoxLayout;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TbreedNodes;

// The modal result of a dialog closed by its "返回" (and of the return
// chooser's "选择"): neither OK nor cancel.
constexpr int mrNo = 7;

// A column of a chooser's grid; centred cells when asked.
GridColumn choosercolumn(const char *field, const QString &title, int width, bool centred = false);

// The window of a material chooser: the category tree, the rows of the
// selected category, the toolbar that keeps the chooser's own rows and the
// bottom buttons, over a DetailChooser that holds what they compute. The bill
// window that opens it is its owner; the chosen rows become lines of the
// owner's line dataset (its child named "dsdetail").
class TfrmBasicdetail : public TfrmBase_C {
    Q_OBJECT
public:
    TfrmBasicdetail(QWidget *owner, std::unique_ptr<DetailChooser> logic);
    ~TfrmBasicdetail() override;
    DetailChooser &chooser() const { return *logic_; }

    std::unique_ptr<TbreedNodes> Fbreednodes;
    QWidget *Parentform;
    ClientDataSet *dsdetail = nullptr;  // the bill's lines
    // The edit dialog of 新增 and 修改, made with the chooser as its owner.
    std::function<std::unique_ptr<QDialog>(TfrmBasicdetail *)> ModifyForm;

    QTreeWidget *TreeView1;
    DataGrid *DBGridEh1;
    QToolBar *ToolBar2;
    QAction *acInsert, *acEdit, *acCancel, *acDelete, *acSave, *acRefrsh, *acQuery, *acExit;
    QToolButton *sbinsert, *sbedit, *sbcancel, *sbdelete, *sbsave, *sbrefrsh, *sbquery, *sbexit;
    QPushButton *Button2;  // 确定
    QPushButton *Button1;  // 取消

    void FormShow();
    virtual void treeview1Change(QTreeWidgetItem *Node);
    void TreeView1DblClick();
    virtual void DBGridEh1DblClick();
    virtual void Button2Click();
    void Button1Click();
    void acInsertExecute();
    void acEditExecute();
    void acCancelExecute();
    void acDeleteExecute();
    void acSaveExecute();
    virtual void acQueryExecute();
    void acRefrshExecute();
    void acExitExecute();
    void setbtnstate(int state);

    // Selects the category of that fid in the tree; false when it is not shown.
    bool selectcategory(qlonglong fid);
    // The toolbar shows what the chooser allows.
    virtual void applystate();

protected:
    // The right-hand side, where the row grid stands, and the row of bottom buttons.
    QVBoxLayout *rightlayout;
    QHBoxLayout *bottomlayout;

    // The category of a tree node, as the chooser takes it over.
    static ChooserCategory categoryof(QTreeWidgetItem *Node);
    // The grid that shows the rows the chooser would pick now.
    virtual DataGrid *pickgrid() const { return DBGridEh1; }
    // The header dataset of the bill window that owns the chooser.
    static ClientDataSet *billheader(QWidget *owner);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<DetailChooser> logic_;
    bool shown_ = false;
};
