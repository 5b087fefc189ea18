#pragma once
#include "CodedTreeEditor.h"
#include "baseForm.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class TRSNodes;

// The editor of a coded tree whose nodes carry a name and a flag for being
// offered in pick dialogs; the derived window names the table and its id counter.
class Tfrmbreedtree : public CodedTreeEditor {
    Q_OBJECT
public:
    Tfrmbreedtree(QWidget *owner, const QString &FCaption, const QString &Fgroupcaption, const QString &tablename,
                  const QString &rsid);
    ~Tfrmbreedtree() override;

    QString FCaption;
    QString Fgroupcaption;
    std::unique_ptr<TRSNodes> Frsnodes;
    QString tablename;
    QString rsid;  // id counter of new nodes

    TCodedNodes &nodes() override;
    void TreeView1DblClick() override;
    // 刷新: the tree is read again from its root.
    void Button5Click();

protected:
    void opendialog(int state, QTreeWidgetItem *node) override;
    QString table() const override { return tablename; }
};

class Tfrmbreedtree_m : public TfrmBaseform {
    Q_OBJECT
public:
    explicit Tfrmbreedtree_m(QWidget *owner = nullptr);

    quint8 Frsstate = 0;
    QTreeWidgetItem *FTreenode = nullptr;
    Tfrmbreedtree *Parentform = nullptr;
    QLineEdit *Edit1;
    QCheckBox *CheckBox1;

    void FormShow();
    void Button1Click() override;
    void clearall();

protected:
    void showEvent(QShowEvent *event) override;
};
