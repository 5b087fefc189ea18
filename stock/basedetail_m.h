#pragma once
#include "frmBase_C.h"

class TfrmBasicdetail;
class FieldBinder;
class QFrame;
class QGridLayout;
class QPushButton;

// The edit dialog of a chooser's own row: its controls lie on pnedit and name
// their column in their hint; when shown, those of the Tablefield rows of
// Maintable are bound to the chooser's current row.
class Tfrmbasedetail_m : public TfrmBase_C {
    Q_OBJECT
public:
    explicit Tfrmbasedetail_m(TfrmBasicdetail *owner);

    bool isEdit = false;
    QString Maintable;
    QString MasterField;
    TfrmBasicdetail *ParentForm;

    QFrame *pnedit;
    QPushButton *Button1;  // 确定
    QPushButton *Button3;  // 返回
    FieldBinder *binder;

    static void sethint(QWidget *control, const QString &column);
    // A labelled control on pnedit, in the next row.
    void addcontrol(const QString &label, QWidget *control, const QString &hint);

    void FormCreate();
    virtual void FormShow();
    virtual void Button1Click();
    void Button3Click();

protected:
    QGridLayout *editlayout;
    // The first edit, which takes the focus for the next new row.
    QWidget *firstedit = nullptr;
    void showEvent(QShowEvent *event) override;
};
