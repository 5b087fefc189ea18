#pragma once
#include "PrintSet.h"
#include "ReportTest.h"
#include "TReportControl.h"
#include "TempProgramFolder.h"

#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <functional>

// The designer with its dialogs answered by the test: each dialog the
// designer runs goes to the next handler, which works its widgets and gives
// the dialog's result; a dialog without a handler is cancelled.
class DrivenPrintSet : public TfrmPrintSet {
public:
    using Handler = std::function<int(QDialog &)>;

    QList<Handler> handlers;
    QStringList ran;  // the dialogs run, by object name

protected:
    // Shown as its modal run would show it, then answered.
    int runDialog(QDialog &dialog) override {
        ran << dialog.objectName();
        dialog.show();
        if (handlers.isEmpty()) {
            dialog.reject();
            return dialog.result();
        }
        return handlers.takeFirst()(dialog);
    }
};

// Clicks a button of a dialog and gives the dialog's result.
inline int clickIn(QDialog &dialog, QAbstractButton *button) {
    button->click();
    return dialog.result();
}

// A file dialog answered with the file.
inline DrivenPrintSet::Handler chooseFile(const QString &file) {
    return [file](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        files.selectFile(file);
        static_cast<QDialog &>(files).accept();  // the file dialog's own check runs
        return files.result();
    };
}

class DesignerTest : public ReportTest {
protected:
    DesignerTest() { designer.show(); }

    QString templatePath(const QString &name) const { return folder.path() + "vlmprt/" + name; }
    TReportControl &grid() { return *designer.ReportControl1; }

    TempProgramFolder folder;
    DrivenPrintSet designer;
};
