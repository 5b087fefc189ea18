#pragma once
#include "frmBase_C.h"
#include "rsnodeprocess.h"

#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A drop-down pick of one node of a coded tree. The node last selected is
// left in selectnodeid, selectnodecode and selectnodename, also on cancel.
class TfrmBasictreeshow : public TfrmBase_C {
    Q_OBJECT
public:
    TfrmBasictreeshow(QWidget *aowner, const QString &atablename);
    ~TfrmBasictreeshow() override;

    QString tablename;
    QTreeWidget *treelist = nullptr;
    std::unique_ptr<TRSNodes> rsnodes;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    void FormShow();
    void treelistChange(QTreeWidgetItem *Node);
    virtual void treelistClick();
    virtual void treelistDbClick();
    virtual void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    // Loads the tree and expands it.
    virtual void loadtree();
    void takeselected();
};
