#pragma once
#include "baseForm.h"

#include <memory>

class ClientDataSet;
class DataGrid;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TRSNodes;

// 报表内容项设置: the four item lists the statistics reports show (material
// categories, material sources, departments, projects). A double click on a
// tree node or on a department or project adds it; a double click on an item
// removes it after a question; 保存 writes the four lists all or nothing.
class Tfrmreportset : public TfrmBaseform {
    Q_OBJECT
public:
    explicit Tfrmreportset(QWidget *owner = nullptr);
    ~Tfrmreportset() override;

    QTabWidget *PageControl1;
    QTreeWidget *TreeView1;  // categories
    QTreeWidget *TreeView2;  // sources
    DataGrid *DBGridEh1;     // every department
    DataGrid *DBGridEh2;     // every project
    DataGrid *DBGridEh3;     // category items
    DataGrid *DBGridEh4;     // source items
    DataGrid *DBGridEh5;     // department items
    DataGrid *DBGridEh6;     // project items
    ClientDataSet *cdsprecflist;
    ClientDataSet *cdsprebreedlist;
    ClientDataSet *cdspredptlist;
    ClientDataSet *cdsprepjtlist;
    ClientDataSet *cdsdptlist;
    ClientDataSet *cdspjtlist;
    std::unique_ptr<TRSNodes> breednodes;
    std::unique_ptr<TRSNodes> cfnodes;

    void FormCreate();
    void FormShow();
    void TreeView1Change(QTreeWidgetItem *Node);
    void TreeView1DblClick();
    void TreeView2Change(QTreeWidgetItem *Node);
    void TreeView2DblClick();
    void DBGridEh1DblClick();
    void DBGridEh2DblClick();
    void DBGridEhDblClick(DataGrid *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    void Button1Click() override;

private:
    void addnode(TRSNodes &nodes, QTreeWidget *tree, ClientDataSet &list);
    // Reads the four item lists and the department and project choices.
    void loaditems();
};
