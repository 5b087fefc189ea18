#pragma once
#include "frmBase_C.h"

class FieldBinder;
class QFrame;
class QLabel;
class QPushButton;
class Tfrmbaselist;

// The edit dialog of a list window's current row. Its data controls lie
// directly on pnedit and name their column in their hint (the "Hint"
// property); when shown, each control whose column has a Tablefield row of
// Maintable is bound to the list's dataset.
class Tfrmbaselist_m : public TfrmBase_C {
    Q_OBJECT
public:
    explicit Tfrmbaselist_m(QWidget *owner = nullptr);

    bool isEdit = false;
    QString Maintable;
    QString MasterField;
    Tfrmbaselist *ParentForm = nullptr;

    QLabel *Image1;
    QLabel *Image2;
    QFrame *pnedit;
    QPushButton *Button2;  // 确定
    QPushButton *Button3;  // 返回
    FieldBinder *binder;

    // The column a control names in its hint.
    static void sethint(QWidget *control, const QString &column);

    void FormCreate();
    virtual void FormShow();
    virtual void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

    // Closing the dialog in any way cancels the row being edited or inserted.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};
