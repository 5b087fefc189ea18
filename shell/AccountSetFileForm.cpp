/*
 * Builds the layout shared by the backup and restore dialogs: three captions from labels beside
 * two value labels and a file-name edit, plus a file dialog kept for the form's life. Each show
 * the program makes fills the value labels from the logged-in account set and clears the edit. The
 * button opens the dialog without blocking, on the backup folder, and a chosen file puts only its
 * name into the edit. Subclasses decide whether the dialog saves or opens, and reach it through
 * picker().
 */
#include "AccountSetFileForm.h"

#include "DataProcess.h"
#include "frmconst.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLabel *label(const QString &name, const QString &text, QWidget *parent) {
    auto *control = new QLabel(text, parent);
    control->setObjectName(name);
    return control;
}
}

// labels.value gives an empty caption for a missing index, so a list shorter than three leaves the
// later captions blank rather than failing.
AccountSetFileForm::AccountSetFileForm(QWidget *owner, const QString &caption, const QString &groupTitle,
                                       const QStringList &labels, bool saves, const QString &pickerName)
    : TfrmNormalForm(owner), GroupBox1(new QGroupBox(groupTitle, panel3)),
      Label1(label("Label1", labels.value(0), GroupBox1)), Label6(label("Label6", QString(), GroupBox1)),
      Label3(label("Label3", labels.value(1), GroupBox1)), Label2(label("Label2", QString(), GroupBox1)),
      Label4(label("Label4", labels.value(2), GroupBox1)), Edit4(new QLineEdit(GroupBox1)),
      SpeedButton2(new QToolButton(GroupBox1)), picker_(new QFileDialog(this)) {
    setWindowTitle(caption);
    Button1->setDefault(false);
    GroupBox1->setObjectName("GroupBox1");
    Edit4->setObjectName("Edit4");
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText("...");
    bindFocusColouring(Edit4);

    picker_->setObjectName(pickerName);
    picker_->setAcceptMode(saves ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only the open mode is limited to existing files; a save dialog also accepts a new name.
    if (!saves) picker_->setFileMode(QFileDialog::ExistingFile);
    picker_->setWindowTitle(QStringLiteral("选择备份文件"));
    // Every file of the backup folder: backups are named as the user types them, often without a dot.
    picker_->setNameFilter(QStringLiteral("所有文件 (*)"));
    picker_->setOption(QFileDialog::DontUseNativeDialog);
    connect(picker_, &QFileDialog::fileSelected, this, [this](const QString &file) {
        // An empty selection leaves whatever was typed in the edit.
        if (!file.isEmpty()) Edit4->setText(QFileInfo(file).fileName());
    });
    connect(SpeedButton2, &QToolButton::clicked, this, &AccountSetFileForm::SpeedButton2Click);

    auto *grid = new QGridLayout(GroupBox1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label6, 0, 1, 1, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Label2, 1, 1, 1, 2);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(Edit4, 2, 1);
    grid->addWidget(SpeedButton2, 2, 2);
    auto *client = new QVBoxLayout(panel3);
    client->addWidget(GroupBox1);
}

void AccountSetFileForm::showEvent(QShowEvent *event) {
    TfrmNormalForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void AccountSetFileForm::FormShow() {
    // The value labels are refreshed on each show, so they follow the account set logged in at
    // that moment, not when the form was built.
    Label2->setText(accdbname);
    Label6->setText(accname);
    Edit4->clear();
    Edit4->setFocus();
}

void AccountSetFileForm::SpeedButton2Click() {
    // The folder is set before each opening, so the picker starts in backdata even after the user
    // browsed elsewhere last time.
    picker_->setDirectory(GetAppSubDir("backdata"));
    picker_->open();
}
