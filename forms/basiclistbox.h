#pragma once
#include "Base_C.h"
#include "frmBase_C.h"

class QPushButton;
class QTableWidget;

// A drop-down pick of one row of a table: one column of names over the id
// column. The pick is left in selectlistid and selectlistname.
class Tfrmbasiclistbox : public TfrmBase_C {
    Q_OBJECT
public:
    Tfrmbasiclistbox(QWidget *aowner, const QString &atablename, const QString &listidname,
                     const QString &listname);

    QString tablename;
    QString listidname;
    QString listname;
    TransientDataSet CDSlist;
    QTableWidget *DBGridEh1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    void DBGridEh1CellClick();
    void Button1Click();
    void Button2Click();

protected:
    // Copies the current row into the shared pick; an empty list gives 0 and "".
    virtual void takecurrent();
};
