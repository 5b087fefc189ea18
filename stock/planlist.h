#pragma once
#include "baselist.h"
#include "frmBase_C.h"

#include <memory>

class ClientDataSet;
class DataGrid;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TbreedNodes;

// The planned cost prices of the materials of planned-cost categories
// (managers only): the category tree on the left, the selected category's
// planned prices in an editable grid on the right.
class Tfrmplanlist : public Tfrmbaselist {
    Q_OBJECT
public:
    explicit Tfrmplanlist(QWidget *owner = nullptr);
    ~Tfrmplanlist() override;

    QTreeWidget *TreeView1;
    std::unique_ptr<TbreedNodes> Fbreednodes;
    QString FBcode;  // code of the selected category

    void FormCreate();
    void FormShow() override;
    void TreeView1Change(QTreeWidgetItem *Node);
    void TreeView1DblClick();
    void acInsertExecute() override;
    void acSaveExecute() override;
    void acrefrshExecute() override;
    void CDSbaseinfoAfterScroll();
    void CDSbaseinfoNewRecord(ClientDataSet &dataset) override;

protected:
    DataPacket readrows() override;

private:
    void layoutgrid();
};

// The materials of a category that have no planned price yet, several of
// them picked at once.
class Tfrmplanlist_m : public TfrmBase_C {
    Q_OBJECT
public:
    explicit Tfrmplanlist_m(QWidget *owner = nullptr);

    QString Fbcode;
    ClientDataSet *cdsmtrlist;
    DataGrid *DBGridEh1;
    QPushButton *Button1;  // 确定
    QPushButton *Button2;  // 取消

    // Stores the category code and reads its unpriced materials.
    void setbcode(const QString &code);
    // The rows picked, in the order of the selection.
    QList<int> selectedrows() const;
    void Button1Click();
    void Button2Click();
};
