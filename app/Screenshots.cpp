// Pictures of the program's windows on an account set restored from a backup:
//   vellumark_shots TEMPLATE BACKUP OUTDIR [WINDOW...]
// The account set is made from the template backup in a temporary program
// folder, the backup is restored over it and its manager is logged in; then
// every registered window (or the ones named) is created, shown and saved as
// OUTDIR/<window>.png. A bill window shows a new bill; a statistics window
// its computed report, tab by tab and for a closed period. Without names, a
// receipt bill of each receipt bill style and an issue bill of each issue bill
// style are also shown in the window of their style, saved as
// OUTDIR/<window>-style<n>.png, and the main window in its full and its
// compact view as OUTDIR/TCMainform.png and OUTDIR/TCMainform-compact.png.
// The template designer and the preview are also shown with a template, the
// first one the build wrote into vlmprt beside TEMPLATE's folder (a new table
// when there is none), as OUTDIR/<window>-template.png. Message boxes are
// answered with their default button and written to standard error. A chooser
// is shown over the newest posted bill of the window that opens it, on the
// first category that has rows; the issue chooser also with a lot view
// (OUTDIR/Tfrmexdetail-style<n>-lots.png), and the edit dialogs of the
// choosers as OUTDIR/<dialog class>.png. 系统参数 is also shown on its page of
// the other settings with the build's templates as print styles and with the
// receipt template picker (OUTDIR/Tfrmsystemset-other.png, -picker.png).
#include "AccountSetAdmin.h"
#include "Application.h"
#include "Basicdetail.h"
#include "BillWindow.h"
#include "CMainform.h"
#include "ChineseLocale.h"
#include "DM.h"
#include "DataGrid.h"
#include "DataProcess.h"
#include "DesignerWindows.h"
#include "IniFile.h"
#include "LedgerWindow.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "PrintSet.h"
#include "ProgramFont.h"
#include "QueriesWindows.h"
#include "ShellWindows.h"
#include "ShowModal.h"
#include "StockChooser.h"
#include "StockWindows.h"
#include "TReportControl.h"
#include "TableSettings.h"
#include "TemplatePicker.h"
#include "WindowRegistry.h"
#include "basicreport.h"
#include "exdetail.h"
#include "frmconst.h"
#include "reportview.h"
#include "systemset.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QToolButton>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

namespace {
class AnsweringService : public MessageService {
public:
    MsgButton show(MsgKind, const QString &caption, const QString &text, int, MsgButton defaultButton) override {
        std::fprintf(stderr, "  box: %s %s\n", qPrintable(caption), qPrintable(text));
        return defaultButton;
    }
};

const QString dbname = QStringLiteral("materialdbsample");

// Logs the account set's first manager in, as the login dialog does.
void logIn(TrmtDM &dm) {
    accdbname = dbname;
    dm.OpenindicatinnDB(dbname);
    const PacketRow manager = dm.GetLargeData("select uname from userpw where isadmin=1 order by fid", 1).rows.value(0);
    username = manager.values.value(0).toString();
    bmanager = true;
    accfid = 1;
    accname = QStringLiteral("样本帐套");
    imbilltype = dm.getsystemvalue("imbilltype");
    exbilltype = dm.getsystemvalue("exbilltype");
    monthid = dm.getsystemvalue("monthid");
    spricedots = dm.getsystemvalue("spricedots");
    dpricedots = dm.getsystemvalue("dpricedots");
    curpid = int(dm.GetID("pid"));
    const IniFile prints(GetAppSubDir("log") + "printsetting.ini");
    imbillprint = prints.ReadString(accdbname, "imbillprint", "");
    exbillprint = prints.ReadString(accdbname, "exbillprint", "");
    isloggedin = true;
}

// Shows the window a moment, then saves its picture.
bool shootShown(QDialog &window, const QString &file) {
    window.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const bool saved = window.grab().save(file);
    window.close();
    return saved;
}

// The choosers and the bill windows that open them.
const struct {
    const char *chooser, *bill, *table;
} kChoosers[] = {{"Tfrmimdetail", "Tfrmbasicimbill", "ibmaster"},
                 {"Tfrmimdetail_R", "Tfrmbasicimbill", "ibmaster"},
                 {"Tfrmexdetail", "Tfrmbasicexbill", "ebmaster"},
                 {"Tfrmexdetail_R", "Tfrmbasicexbill", "ebmaster"}};

void settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

// Selects the categories one after the other until the grid shows rows;
// with lots, the first category whose stock opens a lot view.
bool choosecategory(TfrmBasicdetail &chooser, bool lots) {
    auto *issue = dynamic_cast<Tfrmexdetail *>(&chooser);
    for (QTreeWidgetItemIterator it(chooser.TreeView1); *it; ++it) {
        chooser.TreeView1->setCurrentItem(*it);
        if (chooser.DBGridEh1->model()->rowCount() == 0) continue;
        if (!lots) return true;
        if (issue && issue->stock().Fpricemodal != 1) {
            issue->DBGridEh1DblClick();
            if (issue->Panel6->isVisible()) return true;
        }
    }
    return false;
}

// The chooser over the newest posted bill of its window; the edit dialog of
// 新增 is pictured too where there is one.
bool ischooser(const QString &name) {
    for (const auto &k : kChoosers)
        if (name == k.chooser) return true;
    return false;
}

bool shootchooser(TrmtDM &dm, const QString &name, const QString &file, bool lots = false) {
    for (const auto &k : kChoosers) {
        if (name != k.chooser) continue;
        const PacketRow bill = dm.GetLargeData(QString("select fid,") + (k.table == QString("ebmaster") ? "dptid" : "cfid")
                                                   + " from " + k.table + " where brecorded=1 order by fid desc",
                                               1)
                                   .rows.value(0);
        auto owner = createWindow(k.bill, nullptr);
        auto *billwindow = dynamic_cast<BillWindow *>(owner.get());
        if (!billwindow) return false;
        const qint64 id = bill.values.value(0).toLongLong();
        if (id) billwindow->showbill(id);
        else billwindow->newbill();
        returndptid = bill.values.value(1).toInt();
        owner->show();
        auto window = createWindow(name, owner.get());
        auto *chooser = dynamic_cast<TfrmBasicdetail *>(window.get());
        if (!chooser) return false;
        chooser->show();
        settle();
        if (!choosecategory(*chooser, lots)) std::fprintf(stderr, "  no category with rows\n");
        settle();
        const bool saved = chooser->grab().save(file);
        if (chooser->acInsert->isEnabled() && chooser->ModifyForm) {
            setModalDriver([&](QDialog &dialog) {
                settle();
                const QString shot = QFileInfo(file).dir().filePath(QString(dialog.metaObject()->className()) + ".png");
                std::fprintf(stderr, "  %s\n", dialog.metaObject()->className());
                dialog.grab().save(shot);
            });
            chooser->acInsert->trigger();
            setModalDriver({});
        }
        chooser->close();
        owner->close();
        return saved;
    }
    return false;
}

// A statistics window computed for the current period, each tab pictured
// (OUTDIR/<window>.png, then <window>-tab<n>.png), and again for the last
// closed period with the history panel shown (<window>-history.png).
bool shootreport(Tfrmbasicreport &report, const QString &file) {
    report.show();
    report.ToolButton1->click();
    settle();
    bool saved = report.grab().save(file);
    const QString stem = file.chopped(4);
    for (int t = 1; t < report.PageControl1->count(); ++t) {
        report.PageControl1->setCurrentIndex(t);
        settle();
        saved = report.grab().save(QString("%1-tab%2.png").arg(stem).arg(t + 1)) && saved;
    }
    report.PageControl1->setCurrentIndex(0);
    report.CheckBox1->setChecked(true);
    const QAbstractItemModel *periods = report.DBGridEh1->model();
    report.DBGridEh1->setCurrentIndex(periods->index(periods->rowCount() - 1, 0));
    report.ToolButton1->click();
    settle();
    saved = report.grab().save(stem + "-history.png") && saved;
    report.close();
    return saved;
}

// A bill window shows the bill of the id, or a new bill for 0.
bool shoot(const QString &name, const QString &file, qint64 billid = 0) {
    if (ischooser(name)) return shootchooser(*rmtDM, name, file);
    auto window = createWindow(name, nullptr);
    if (!window) return false;
    if (auto *bill = dynamic_cast<BillWindow *>(window.get())) {
        if (billid) bill->showbill(billid);
        else bill->newbill();
    }
    // The sub-ledger of the first material in stock, in the current period.
    if (auto *ledger = dynamic_cast<LedgerWindow *>(window.get())) {
        const DataPacket stock = rmtDM->getstoragelist("0", QString(), false, false);
        const qlonglong mid = stock.rowCount() ? stock.value(0, "mid").toLongLong() : 0;
        ledger->setMID(mid);
        ledger->setPid(curpid);
        ledger->showMtrimexsrg(mid, curpid);
    }
    if (auto *report = dynamic_cast<Tfrmbasicreport *>(window.get())) return shootreport(*report, file);
    return shootShown(*window, file);
}

// The issue chooser with a lot view and its lot dialog, in both issue bill styles.
int shootlots(TrmtDM &dm, const QString &outdir) {
    const int kept = exbilltype;
    int failures = 0;
    for (int style = 1; style <= 2; ++style) {
        exbilltype = style;
        const QString name = QString("Tfrmexdetail-style%1-lots").arg(style);
        std::fprintf(stderr, "%s\n", qPrintable(name));
        if (!shootchooser(dm, "Tfrmexdetail", outdir + "/" + name + ".png", true)) ++failures;
    }
    exbilltype = kept;
    return failures;
}

// The template to picture: the build's first one, or a new table saved.
QString pictureTemplate(const QString &builtFolder) {
    const QStringList built = QDir(builtFolder).entryList({"*.prt"}, QDir::Files, QDir::Name);
    if (!built.isEmpty()) return QDir(builtFolder).filePath(built.first());
    TfrmPrintSet maker;
    TableSettings().applyTo(*maker.ReportControl1);
    const QString file = GetAppSubDir("vlmprt") + "Printpage.prt";
    return maker.ReportControl1->SaveToFile(file) ? file : QString();
}

// The designer with the template open and the preview of it.
int shootTemplate(const QString &builtFolder, const QString &outdir) {
    const QString file = pictureTemplate(builtFolder);
    std::fprintf(stderr, "TfrmPrintSet and Tfrmreportview with %s\n", qPrintable(file));
    if (file.isEmpty()) return 2;
    TfrmPrintSet designer;
    designer.openTemplate(file);
    Tfrmreportview preview;
    preview.setfilename(file);
    return !shootShown(designer, outdir + "/TfrmPrintSet-template.png") +
           !shootShown(preview, outdir + "/Tfrmreportview-template.png");
}

// The backup and restore dialogs' file picker, open on the backup folder.
bool shootPicker(const QString &name, const QString &file) {
    auto window = createWindow(name, nullptr);
    if (!window) return false;
    window->show();
    auto *button = window->findChild<QToolButton *>("SpeedButton2");
    auto *picker = window->findChild<QFileDialog *>();
    if (!button || !picker) return false;
    button->click();
    for (int i = 0; i < 200; ++i) QApplication::processEvents();
    const bool saved = picker->grab().save(file);
    picker->close();
    window->close();
    return saved;
}

// 系统参数 on its page of the other settings with the build's templates as
// the print styles, and the receipt template picker over it.
int shootSystemset(const QString &builtFolder, const QString &outdir) {
    const QString keptim = imbillprint, keptex = exbillprint;
    const QDir built(builtFolder);
    for (const QString &name : built.entryList({"*.prt"}, QDir::Files, QDir::Name)) {
        QFile::copy(built.filePath(name), GetAppSubDir("vlmprt") + name);
        (name.contains(QStringLiteral("入库单")) ? imbillprint : exbillprint) = name;
    }
    Tfrmsystemset window;
    window.show();
    window.PageControl1->setCurrentIndex(3);
    settle();
    int failures = !window.grab().save(outdir + "/Tfrmsystemset-other.png");
    setModalDriver([&](QDialog &dialog) {
        auto *picker = dynamic_cast<TemplatePicker *>(&dialog);
        for (int i = 0; picker && i < 200 && picker->listed().isEmpty(); ++i) {
            QThread::msleep(10);  // the folder is read on a thread of the dialog's model
            QApplication::processEvents();
        }
        settle();
        failures += !dialog.grab().save(outdir + "/Tfrmsystemset-picker.png");
        dialog.reject();
    });
    window.SpeedButton2Click();
    setModalDriver({});
    window.close();
    imbillprint = keptim;
    exbillprint = keptex;
    return failures;
}

// The main window logged in, then shrunk to its compact view by 缩放.
int shootMain(const QString &outdir) {
    TCMainform main;
    main.Label8->setText(username);
    main.Label9->setText(accname);
    main.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    int failures = !main.grab().save(outdir + "/TCMainform.png");
    main.toolbutton4->click();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    failures += !main.grab().save(outdir + "/TCMainform-compact.png");
    return failures;
}

// A query window with the result of its quick query (acQuery), and its
// condition dialog (acQueryEx); no picture for a window without them.
int shootQuery(const QString &name, const QString &outdir) {
    auto window = createWindow(name, nullptr);
    if (!window) return 1;
    auto *query = window->findChild<QAction *>("acQuery");
    auto *conditions = window->findChild<QAction *>("acQueryEx");
    if (!query || !conditions) return 0;
    window->show();
    query->trigger();
    int failures = !shootShown(*window, outdir + "/" + name + "-result.png");
    bool dialogShot = false;
    setModalDriver([&](QDialog &dialog) {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        dialogShot = dialog.grab().save(outdir + "/" + name + "-conditions.png");
    });
    window->show();
    conditions->trigger();
    setModalDriver({});
    window->close();
    return failures + !dialogShot;
}

// A bill of each style of its kind, in the window laid out for that style (a
// bill whose lines hold what the style shows; the first bill when none does);
// gives the number of pictures that failed.
int shootbills(TrmtDM &dm, const QString &outdir) {
    const struct {
        const char *window;
        int *style;
        int number;
        const char *table, *condition;
    } bills[] = {
        {"Tfrmbasicimbill", &imbilltype, 1, "ibmaster",
         "cid is null and fid in (select iid from ibdetail where coalesce(rprice,0)=0)"},
        {"Tfrmbasicimbill", &imbilltype, 2, "ibmaster", "cid is null and fid in (select iid from ibdetail where rprice>0)"},
        {"Tfrmbasicimbill", &imbilltype, 3, "ibmaster", "cid>0"},
        {"Tfrmbasicexbill", &exbilltype, 1, "ebmaster", "fid in (select eid from ebdetail where coalesce(currency,'')='')"},
        {"Tfrmbasicexbill", &exbilltype, 2, "ebmaster", "fid in (select eid from ebdetail where currency<>'')"},
    };
    int failures = 0;
    for (const auto &b : bills) {
        const auto first = [&](const QString &condition) {
            return dm.GetLargeData(QString("select fid from ") + b.table + " where " + condition + " order by fid", 1)
                .rows.value(0).values.value(0).toLongLong();
        };
        qint64 id = first(b.condition);
        if (id == 0) id = first("1=1");
        if (id == 0) {
            std::fprintf(stderr, "no bill in %s\n", b.table);
            continue;
        }
        const int kept = *b.style;
        *b.style = b.number;
        const QString name = QString("%1-style%2").arg(b.window).arg(b.number);
        std::fprintf(stderr, "%s (bill %lld)\n", qPrintable(name), id);
        if (!shoot(b.window, outdir + "/" + name + ".png", id)) ++failures;
        *b.style = kept;
    }
    return failures;
}
}

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: vellumark_shots TEMPLATE BACKUP OUTDIR [WINDOW...]\n");
        return 2;
    }
    useChineseLocale();
    useProgramFont();
    AnsweringService answers;
    setMessageService(&answers);
    registerShellWindows();
    registerStockWindows();
    registerQueriesWindows();
    registerReportWindows();

    QTemporaryDir folder;
    setProgramFolder(folder.path() + "/");
    IniFile settings(GetAppSubDir("log") + "adolinksetting.ini");
    settings.WriteString("Login", "Engine", "SQLite");
    settings.WriteString("Login", "ConnectTimeOut", "5");

    TrmtDM dm;
    rmtDM = &dm;
    int failures = 0;
    try {
        dm.DataModuleCreate();
        newAccountSet(dm.ADOCon, args[1], {"shots", "shots", QStringLiteral("样本帐套"), dbname, QString()});
        restoreAccountSetOver(dm.ADOCon, args[2], dbname);
        logIn(dm);
        // A backup in the backup folder, for the restore dialog to list.
        QFile::copy(args[2], GetAppSubDir("backdata") + "materialdbsample");
        QDir().mkpath(args[3]);
        const QStringList names = args.size() > 4 ? args.mid(4) : registeredWindows();
        for (const QString &name : names) {
            if (name == "TCMainform") continue;
            std::fprintf(stderr, "%s\n", qPrintable(name));
            if (!shoot(name, args[3] + "/" + name + ".png")) {
                std::fprintf(stderr, "  no picture of %s\n", qPrintable(name));
                ++failures;
            }
            if (name == "TfrmDBRestore" && !shootPicker(name, args[3] + "/" + name + "-picker.png")) ++failures;
            if (name == "Tfrmsystemset") failures += shootSystemset(QFileInfo(args[1]).dir().filePath("../vlmprt"), args[3]);
            failures += shootQuery(name, args[3]);
        }
        if (args.size() == 4 || names.contains("Tfrmexdetail")) failures += shootlots(dm, args[3]);
        if (args.size() == 4) failures += shootbills(dm, args[3]);
        if (args.size() == 4 || names.contains("TCMainform")) failures += shootMain(args[3]);
        if (args.size() == 4 || names.contains("TfrmPrintSet") || names.contains("Tfrmreportview"))
            failures += shootTemplate(QFileInfo(args[1]).dir().filePath("../vlmprt"), args[3]);
    } catch (...) {
        showException(std::current_exception());
        failures = 1;
    }
    rmtDM = nullptr;
    return failures == 0 ? 0 : 1;
}
