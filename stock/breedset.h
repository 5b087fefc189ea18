#pragma once
#include "CodedTreeEditor.h"
#include "baseForm.h"

#include <memory>

class QButtonGroup;
class QLineEdit;
class TbreedNodes;

// The material category editor (managers only): name, warehouse fee,
// valuation mode and kind of each category.
class Tfrmbreedset : public CodedTreeEditor {
    Q_OBJECT
public:
    explicit Tfrmbreedset(QWidget *owner = nullptr);
    ~Tfrmbreedset() override;

    std::unique_ptr<TbreedNodes> Fbreednodes;

    TCodedNodes &nodes() override;
    void FormCreate();
    void TreeView1DblClick() override;

protected:
    void showEvent(QShowEvent *event) override;
    void opendialog(int state, QTreeWidgetItem *node) override;
    QString table() const override { return "breedlist"; }
};

class Tfrmbreedset_M : public TfrmBaseform {
    Q_OBJECT
public:
    explicit Tfrmbreedset_M(QWidget *owner = nullptr);

    quint8 Frsstate = 0;  // 2 add a child, 3 edit
    QTreeWidgetItem *FTreenode = nullptr;
    Tfrmbreedset *Parentform = nullptr;
    QLineEdit *Edit1;  // name
    QLineEdit *Edit2;  // warehouse fee in percent
    QButtonGroup *RadioGroup1;  // valuation mode
    QButtonGroup *RadioGroup2;  // kind

    void FormShow();
    void Button1Click() override;
    void clearall();

protected:
    void showEvent(QShowEvent *event) override;
};
