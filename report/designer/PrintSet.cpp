/*
 * Builds the template designer window: a text tool bar of file, printer, preview and page actions,
 * an icon tool bar of cell edits, and a scroll area holding the report control that is the
 * template grid. Every action works on that one control, ReportControl1. The file actions keep
 * Fopenname as the current template name, which save preselects and preview resolves against the
 * templates folder. Dialogs all run through runDialog, and the control is handed its head and body
 * datasets each time the program shows the window.
 */
#include "PrintSet.h"

#include "CellFontDialog.h"
#include "Cellproperty.h"
#include "DataProcess.h"
#include "DesignerIcons.h"
#include "Messages.h"
#include "PageProperties.h"
#include "Pageproperty.h"
#include "RadioGroup.h"
#include "ReportPrinter.h"
#include "TReportControl.h"
#include "reportview.h"
#include "tableset.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Templates live in this subfolder of the application folder; relative names are resolved against
// it.
const QString templateFolder = QStringLiteral("vlmprt");
// A new template's name until it is saved; it is relative, so previewFile looks for it in the
// templates folder.
const QString newTableName = QStringLiteral("Printpage.prt");

// Open and save share these options, so save overwrites an existing template without asking.
QFileDialog::Options fileDialogOptions() { return QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite; }
}

TfrmPrintSet::TfrmPrintSet(QWidget *owner) : TfrmBase(owner) {
    setObjectName("frmPrintSet");
    setWindowTitle(QStringLiteral("票据打印样式编辑设计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each text button runs one member handler on click; the icons are set afterwards from the
    // current style.
    ToolButton1 = addTextButton("ToolButton1", QStringLiteral("新增"), &TfrmPrintSet::acnewExecute);
    ToolButton4 = addTextButton("ToolButton4", QStringLiteral("打开"), &TfrmPrintSet::acopenExecute);
    ToolButton6 = addTextButton("ToolButton6", QStringLiteral("保存"), &TfrmPrintSet::AcsaveExecute);
    ToolButton8 = addTextButton("ToolButton8", QStringLiteral("打印设置"), &TfrmPrintSet::acprintsetExecute);
    ToolButton9 = addTextButton("ToolButton9", QStringLiteral("打印效果"), &TfrmPrintSet::AcreviewExecute);
    ToolButton10 = addTextButton("ToolButton10", QStringLiteral("页面设置"), &TfrmPrintSet::AcpagepropertyExecute);
    const QStyle *look = style();
    ToolButton1->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    ToolButton4->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
    ToolButton6->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    ToolButton8->setIcon(look->standardIcon(QStyle::SP_ComputerIcon));
    ToolButton9->setIcon(look->standardIcon(QStyle::SP_FileDialogContentsView));
    ToolButton10->setIcon(look->standardIcon(QStyle::SP_FileDialogDetailedView));

    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName("ToolBar2");
    using I = DesignerIcon;
    // Icon buttons take lambdas, so each can call the control directly with its own arguments.
    ToolButton24 = addIconButton("ToolButton24", QStringLiteral("单元格属性设置"), I::CellProperty,
                                 [this] { SpeedButton3Click(); });
    ToolButton25 = addIconButton("ToolButton25", QStringLiteral("插入一行"), I::BodyLine,
                                 [this] { SpeedButton2Click(); });
    ToolButton2 = addIconButton("ToolButton2", QStringLiteral("删除一行"), I::DeleteLine,
                                [this] { SpeedButton4Click(); });
    ToolBar2->addSeparator();
    // Horizontal alignment 0, 1 and 2 goes with the left, centre and right icons.
    ToolButton3 = addIconButton("ToolButton3", QStringLiteral("字体水平左对齐"), I::AlignLeft,
                                [this] { ReportControl1->sethorzalign(0); });
    ToolButton5 = addIconButton("ToolButton5", QStringLiteral("字体水平中对齐"), I::AlignCentre,
                                [this] { ReportControl1->sethorzalign(1); });
    ToolButton7 = addIconButton("ToolButton7", QStringLiteral("字体水平左对齐"), I::AlignRight,
                                [this] { ReportControl1->sethorzalign(2); });
    ToolBar2->addSeparator();
    // Vertical alignment 0, 1 and 2 goes with the top, middle and bottom icons.
    ToolButton16 = addIconButton("ToolButton16", QStringLiteral("字体垂直上对齐"), I::AlignTop,
                                 [this] { ReportControl1->setvertalign(0); });
    ToolButton17 = addIconButton("ToolButton17", QStringLiteral("字体垂直中对齐"), I::AlignMiddle,
                                 [this] { ReportControl1->setvertalign(1); });
    ToolButton18 = addIconButton("ToolButton18", QStringLiteral("字体垂直下对齐"), I::AlignBottom,
                                 [this] { ReportControl1->setvertalign(2); });
    ToolBar2->addSeparator();
    // The three border buttons differ only in which flags they set; all four widths stay 1.
    ToolButton19 = addIconButton("ToolButton19", QStringLiteral("单元格无边框"), I::NoBorder,
                                 [this] { ReportControl1->SetCellLines(false, false, false, false, 1, 1, 1, 1); });
    ToolButton20 = addIconButton("ToolButton20", QStringLiteral("单元格下边框"), I::BottomBorder,
                                 [this] { ReportControl1->SetCellLines(false, false, false, true, 1, 1, 1, 1); });
    ToolButton21 = addIconButton("ToolButton21", QStringLiteral("单元格全边框"), I::AllBorders,
                                 [this] { ReportControl1->SetCellLines(true, true, true, true, 1, 1, 1, 1); });
    ToolBar2->addSeparator();
    // FFont persists between calls, so the dialog opens with the last chosen font; cancelling
    // leaves FFont and the cells unchanged.
    ToolButton22 = addIconButton("ToolButton22", QStringLiteral("字体选择"), I::Font, [this] {
        CellFontDialog dialog(this);
        dialog.setObjectName("FontDialog1");
        dialog.setCurrentFont(FFont);
        if (runDialog(dialog) != QDialog::Accepted) return;
        FFont = dialog.selectedFont();
        ReportControl1->setfont(FFont);
    });
    ToolButton23 = addIconButton("ToolButton23", QStringLiteral("单元格合并"), I::Merge,
                                 [this] { ReportControl1->CombineCell(); });

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The control stays centred across the box whenever either changes size.
    ScrollBox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Created without a parent; setWidget then makes the scroll area its owner.
    ReportControl1 = new TReportControl;
    ReportControl1->setObjectName("ReportControl1");
    ScrollBox1->setWidget(ReportControl1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ToolBar2);
    // Only the scroll area stretches; the tool bars keep their own height.
    layout->addWidget(ScrollBox1, 1);
    resize(950, 600);
}

QToolButton *TfrmPrintSet::addTextButton(const char *name, const QString &caption,
                                         void (TfrmPrintSet::*handler)()) {
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(button, &QToolButton::clicked, this, handler);
    ToolBar1->addWidget(button);
    return button;
}

// Handler may be a member pointer or a lambda; connecting with this as context drops the lambda
// together with the window.
template <typename Handler>
QToolButton *TfrmPrintSet::addIconButton(const char *name, const QString &hint, DesignerIcon icon,
                                         Handler handler) {
    auto *button = new QToolButton(ToolBar2);
    button->setObjectName(name);
    button->setIcon(designerIcon(icon));
    button->setToolTip(hint);
    connect(button, &QToolButton::clicked, this, handler);
    ToolBar2->addWidget(button);
    return button;
}

// All dialogs of the window run modally through this one call, which returns the exec result.
int TfrmPrintSet::runDialog(QDialog &dialog) { return dialog.exec(); }

void TfrmPrintSet::showEvent(QShowEvent *event) {
    TfrmBase::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmPrintSet::FormShow() {
    resize(950, 600);
    // Set again on every program-initiated show; the control gets pointers to the window's own
    // datasets.
    ReportControl1->setbodydataset(&bodyqry);
    ReportControl1->setheaddataset(&headqry);
}

void TfrmPrintSet::acnewExecute() {
    Tfrmtableset dialog(this);
    // The name changes only if the table dialog is accepted and its settings apply; otherwise the
    // previous name stays.
    if (runDialog(dialog) == QDialog::Accepted && dialog.settings().applyTo(*ReportControl1))
        Fopenname = newTableName;
}

void TfrmPrintSet::acopenExecute() {
    QFileDialog dialog(this, QString(), GetAppSubDir(templateFolder),
                       QStringLiteral("票据打印样式(*.prt);;All files(*.*)"));
    dialog.setObjectName("OpenDialog1");
    dialog.setOptions(fileDialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog or an empty selection changes nothing.
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    openTemplate(dialog.selectedFiles().first());
}

void TfrmPrintSet::openTemplate(const QString &file) {
    // A file the reader refuses leaves the designer as it was.
    if (ReportControl1->LoadFromFile(file)) Fopenname = file;
}

void TfrmPrintSet::AcsaveExecute() {
    QFileDialog dialog(this, QString(), GetAppSubDir(templateFolder), QStringLiteral("票据打印样式(*.prt)"));
    dialog.setObjectName("SaveDialog1");
    dialog.setOptions(fileDialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("prt"));
    // The current name is preselected, so a new template offers Printpage.prt in the templates
    // folder.
    if (!Fopenname.isEmpty()) dialog.selectFile(Fopenname);
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().first();
    ReportControl1->SaveToFile(chosen);
    // The chosen path becomes the current name for the next save and the preview.
    Fopenname = chosen;
}

void TfrmPrintSet::acprintsetExecute() {
    ReportPrinter &printer = ReportPrinter::current();
    // The dialog edits the printer's setup device; takeSetup adopts it only after an accepted
    // close.
    QPrintDialog dialog(&printer.setupDevice(), this);
    dialog.setObjectName("PrinterSetupDialog1");
    // A job always holds every page of the bill, on a printer of the print service.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (runDialog(dialog) != QDialog::Accepted) return;
    printer.takeSetup();
    // CalcWndSize runs here only after an accepted setup, whereas the page dialog runs it even on
    // cancel.
    ReportControl1->CalcWndSize();
}

QString TfrmPrintSet::previewFile(const QString &openname) {
    // Empty and absolute names pass unchanged; a relative one such as Printpage.prt is joined to
    // the templates folder.
    if (openname.isEmpty() || !QFileInfo(openname).isRelative()) return openname;
    return QDir(GetAppSubDir(templateFolder)).filePath(openname);
}

void TfrmPrintSet::AcreviewExecute() {
    // Only Yes goes on to the preview; the answer saves nothing itself, so an unsaved new template
    // is caught by the existence check below.
    if (showMessage(MsgKind::Confirmation, QString(), QStringLiteral("保存修改部分了吗？"), MbYes | MbNo, MbYes) !=
        MbYes)
        return;
    const QString file = previewFile(Fopenname);
    // An empty name skips the check and still opens the preview with no file.
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("打印样式文件不存在，请先保存：%1").arg(file));
        return;
    }
    // The preview is given only the file name, not the control.
    Tfrmreportview view(this);
    view.setfilename(file);
    runDialog(view);
}

void TfrmPrintSet::AcpagepropertyExecute() {
    TfrmPageproperty dialog(this);
    dialog.setProperties(PageProperties::of(*ReportControl1));
    // Cancel keeps the template as it was, but the window size is recomputed either way.
    if (runDialog(dialog) == QDialog::Accepted) dialog.properties().applyTo(*ReportControl1);
    ReportControl1->CalcWndSize();
}

void TfrmPrintSet::SpeedButton3Click() {
    // Nothing happens unless exactly one cell is selected, the same rule that applyTo keeps.
    if (ReportControl1->SelectCells().size() != 1) return;
    // An editor left open would write its text over the dialog's when it closes.
    ReportControl1->closeInPlaceEdit();
    TReportCell *cell = ReportControl1->SelectCells().first();
    TfrmCellproperty dialog(this);
    // The dialog is filled from the cell before it runs; varraygroupClick is called by hand
    // because setting the index sends no click, and it sets the picker button and the read-only
    // text box for the type.
    dialog.varraygroup->setItemIndex(cell->varraytype());
    dialog.varraygroupClick();
    dialog.Edit1->setText(cell->CellText());
    // The cell's owning line is used without a check, so the cell must belong to a line.
    dialog.linenum->setValue(cell->OwnerLine()->prtlines());
    // Linetype 1 is the body line; the matching click handler also sets Fmord and enables or
    // disables the row spin box.
    if (cell->OwnerLine()->Linetype() == 1) {
        dialog.RadioButton2->setChecked(true);
        dialog.RadioButton2Click();
    } else {
        dialog.RadioButton1->setChecked(true);
        dialog.RadioButton1Click();
    }
    // The dialog's 确定 has already applied text, type, line kind and rows through applyTo; here
    // type and text are written again, the text through designerText, so page-number and date
    // cells show their patterns.
    if (runDialog(dialog) == QDialog::Accepted) {
        const CellProperties chosen = dialog.values();
        cell->setvarraytype(chosen.varraytype);
        cell->setCellText(chosen.designerText());
    }
    // Repaint whether or not the dialog was accepted, since applyTo may have greyed a whole line.
    ReportControl1->update();
}

void TfrmPrintSet::SpeedButton2Click() {
    // Makes the line a body line with 5 rows a page, the same default as the cell dialog's row
    // count.
    ReportControl1->Setreportlinetype(1);
    ReportControl1->SetprtlineS(5);
}

void TfrmPrintSet::SpeedButton4Click() { ReportControl1->CombineCell(); }
