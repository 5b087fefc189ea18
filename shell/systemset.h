#pragma once
#include "Systemset.h"
#include "baseForm.h"

#include <functional>
#include <memory>

class DataGrid;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TRSNodes;

// The system parameters of the logged-in account set: bill-number categories,
// receipt and issue bill styles, name, decimals, start date, bill month, print
// templates and currency rates. What it reads and writes goes through
// TSystemset; the dialog stays open with the edits when a save fails.
class Tfrmsystemset : public TfrmBaseform {
    Q_OBJECT
public:
    explicit Tfrmsystemset(QWidget *owner = nullptr);
    ~Tfrmsystemset() override;

    QTabWidget *PageControl1;
    QSplitter *Splitter1;
    QTreeWidget *TreeView1;
    DataGrid *DBGridEh2;
    QGroupBox *RadioGroup1;
    QButtonGroup *RadioGroup1Buttons;
    QStackedWidget *Notebook1;
    QGroupBox *RadioGroup2;
    QButtonGroup *RadioGroup2Buttons;
    QStackedWidget *Notebook2;
    QFrame *Panel7;
    QLineEdit *Edit1;
    QLineEdit *Edit4;
    QSpinBox *SpinEdit1;
    QSpinBox *SpinEdit2;
    QDateEdit *DateTimePicker1;
    QComboBox *ComboBox1;
    QLineEdit *Edit2;
    QToolButton *SpeedButton2;
    QLineEdit *Edit3;
    QToolButton *SpeedButton1;
    DataGrid *DBGridEh1;

    TSystemset data;
    // The template picker (OpenDialog1): title, folder and the bill kind's word
    // whose templates it offers first; gives the chosen file or "".
    std::function<QString(const QString &, const QString &, const QString &)> OpenDialog1;

    void FormCreate();
    void FormShow();
    void FormResize();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void TreeView1Change(QTreeWidgetItem *Node);
    void TreeView1DblClick();
    void DBGridEh2DblClick();
    void Button1Click() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *billcategoriespage();
    QWidget *stylepage(bool issue);
    QWidget *otherpage();
    QWidget *currencypage();
    SystemsetValues edits() const;
    void picktemplate(const QString &title, QLineEdit *edit, bool issue);
    // The print-style fields as wide as the longest template name they may hold.
    void fitprintfields();

    std::unique_ptr<TRSNodes> Frsnodes;
    SystemsetValues Fshown;
    bool Fshownonce = false;
};
