#pragma once
#include "Basicquery.h"
#include "StockQuery.h"

#include <memory>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TbreedNodes;

// The stock query: the current stock of the category chosen in the tree (期内
//查询 or a double click on the category), or through the condition dialog the
// current stock, a closed period's stock or the lots in store by source. A
// result row opens the material's sub-ledger; 打印 exports the result shown.
class TfrmQueryStorage : public TfrmBasicquery {
    Q_OBJECT
public:
    explicit TfrmQueryStorage(QWidget *owner = nullptr);
    ~TfrmQueryStorage() override;

    QWidget *Panel5;
    QTreeWidget *TreeView1;
    QSplitter *Splitter1;
    std::unique_ptr<TbreedNodes> breednodes;
    QString fcode;

    StockResult stockresult() const { return stockresult_; }

    void TreeView1Change(QTreeWidgetItem *Node);
    void TreeView1DblClick();
    void acQueryExecute() override;
    void acQueryExExecute() override;
    void acPrintExecute() override;
    // Here the second quick-filter box is a filter of the stock listed, not
    // the totals mode of the bill queries.
    void CheckBox2Click() override {}
    void setgridsrgtitle();
    void setgridcfsrgtitle(int style);

protected:
    void FormShow() override;

private:
    void showstock(const DataPacket &rows, StockResult kind, int lotstyle);
    StockResult stockresult_ = StockResult::None;
    int lotstyle_ = 0;
};
