#pragma once
#include "Base.h"
#include "ClientDataSet.h"
#include "DesignerIcons.h"

#include <QFont>

class QScrollArea;
class QToolBar;
class QToolButton;
class TReportControl;

// The template designer: makes, opens, edits, previews and saves the print
// templates of the bills, kept in the template folder vlmprt.
class TfrmPrintSet : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmPrintSet(QWidget *owner = nullptr);

    // The file of the template: "Printpage.prt" after a new table, the file
    // chosen after an open or a save.
    QString Fopenname;

    QToolBar *ToolBar1;
    QToolButton *ToolButton1;
    QToolButton *ToolButton4;
    QToolButton *ToolButton6;
    QToolButton *ToolButton8;
    QToolButton *ToolButton9;
    QToolButton *ToolButton10;
    QToolBar *ToolBar2;
    QToolButton *ToolButton24;
    QToolButton *ToolButton25;
    QToolButton *ToolButton2;
    QToolButton *ToolButton3;
    QToolButton *ToolButton5;
    QToolButton *ToolButton7;
    QToolButton *ToolButton16;
    QToolButton *ToolButton17;
    QToolButton *ToolButton18;
    QToolButton *ToolButton19;
    QToolButton *ToolButton20;
    QToolButton *ToolButton21;
    QToolButton *ToolButton22;
    QToolButton *ToolButton23;
    QScrollArea *ScrollBox1;
    TReportControl *ReportControl1;
    // Never opened: the control's datasets while designing.
    ClientDataSet bodyqry;
    ClientDataSet headqry;

    void acnewExecute();
    void acopenExecute();
    void AcsaveExecute();
    void acprintsetExecute();
    void AcreviewExecute();
    void AcpagepropertyExecute();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void FormShow();
    // Opens the template for design, as the open dialog's choice.
    void openTemplate(const QString &file);

    // The file the preview shows: a name without a folder lies in vlmprt.
    static QString previewFile(const QString &openname);

protected:
    void showEvent(QShowEvent *event) override;
    // Runs one of the designer's dialogs modally and gives its result.
    virtual int runDialog(QDialog &dialog);

private:
    QToolButton *addTextButton(const char *name, const QString &caption, void (TfrmPrintSet::*handler)());
    template <typename Handler>
    QToolButton *addIconButton(const char *name, const QString &hint, DesignerIcon icon, Handler handler);

    QFont FFont{QStringLiteral("宋体")};  // the font dialog's last choice
};
