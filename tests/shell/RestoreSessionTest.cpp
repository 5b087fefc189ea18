// A restore over the account set in use, and a delete and a re-create, each
// followed by a new receipt bill: the bill's number carries the month of the
// set as it is now, its period is the set's open one and the receipt query of
// the current period lists it.
#include "AccountSet.h"
#include "AccountSetBackup.h"
#include "BackupUser.h"
#include "BillBook.h"
#include "CMainform.h"
#include "ClientDataSet.h"
#include "CreateDB.h"
#include "DataProcess.h"
#include "DmTest.h"
#include "InputBox.h"
#include "MasterList.h"
#include "PanelStatusBar.h"
#include "PasswordHash.h"
#include "ReceiptBill.h"
#include "ShellWindows.h"
#include "WindowRegistry.h"
#include "frmconst.h"
#include "queryimbill.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace {
// Works each modal window the program opens with the next driver of the
// queue, from inside that window's own modal loop; a window without a driver
// is rejected and noted.
class ModalDrivers {
public:
    ModalDrivers() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == current_) return;
            current_ = dialog;
            if (queue_.isEmpty()) {
                unexpected << dialog->metaObject()->className();
                dialog->reject();
                return;
            }
            queue_.takeFirst()(*dialog);
        });
        timer_.start();
    }
    void add(std::function<void(QDialog &)> drive) { queue_ << std::move(drive); }
    bool empty() const { return queue_.isEmpty(); }
    QStringList unexpected;

private:
    QTimer timer_;
    QPointer<QDialog> current_;
    QList<std::function<void(QDialog &)>> queue_;
};

class RestoreSessionTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        registerShellWindows();
        Connection &c = dm->ADOCon;
        writeBackup(c, "acc_test", GetAppSubDir("vlmdata") + "materialdb");
        QFile settings(GetAppSubDir("log") + "adolinksetting.ini");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        createAccountSet(c, "acc_two");
        ensureMasterList(c);
        for (const auto &[name, db] : {std::pair{"一号工地", "acc_test"}, std::pair{"二号工地", "acc_two"}}) {
            runsql(c, "INSERT INTO master.materialdblist (accname, dbname, remark) VALUES (?, ?, '')",
                   {QString::fromUtf8(name), db});
            c.switchDatabase(db);
            runsql(c, "UPDATE userpw SET password = ? WHERE uname = 'admin'", {HashUserPassword("one")});
        }
        c.switchDatabase("");
        sample_ = GetAppSubDir("backdata") + "materialdbsample";
        ASSERT_TRUE(QFile::copy(VELLUMARK_SAMPLE_BACKUP, sample_));
        setBackupUserPassword(sample_, "admin", "样本");
        isloggedin = bmanager = false;
        curpid = monthid = 0;
    }
    void TearDown() override {
        setInputBoxAnswerer({});
        isloggedin = bmanager = false;
        username.clear();
        DmTest::TearDown();
    }

    // The login dialog, when it shows, is filled and confirmed.
    void logsin(int row, const QString &user, const QString &password) {
        drivers.add([=, this](QDialog &dialog) {
            sawlogin << QString("%1 %2").arg(isloggedin).arg(main.Label8->text());
            dialog.findChild<QTableWidget *>("DBGridEh1")->setCurrentCell(row, 0);
            dialog.findChild<QLineEdit *>("Edit1")->setText(user);
            dialog.findChild<QLineEdit *>("Edit2")->setText(password);
            dialog.findChild<QPushButton *>("Button1")->click();
        });
    }
    void login(int row, const QString &user, const QString &password) {
        logsin(row, user, password);
        main.toolbutton3->click();
    }
    // 还原帐套 of the main window with the sample, then the login asked for again.
    void restoreSample() {
        messages->answers = {MbYes};
        drivers.add([](QDialog &dialog) {
            dialog.findChild<QLineEdit *>("Edit4")->setText("materialdbsample");
            dialog.findChild<QPushButton *>("Button1")->click();
        });
        logsin(0, "admin", "样本");
        main.N6->trigger();
    }

    struct Bill {
        QString number;
        qlonglong pid = 0;
    };
    // A new receipt bill of the first bill type with one line, saved.
    Bill newreceipt() {
        const DataPacket type = dm->GetLargeData("select code,typename from billtype order by fid", 1);
        const DataPacket source = dm->GetLargeData("select fid,prtname,code from cflist where bparent=0 order by fid", 1);
        const DataPacket material = dm->GetLargeData("select fid from mtrlist order by fid", 1);
        if (type.rowCount() == 0 || source.rowCount() == 0 || material.rowCount() == 0) return {};
        ReceiptBill bill(*dm);
        bill.FormShow();
        bill.newbill();
        if (!bill.choosebillcode(type.value(0, "code").toString(), type.value(0, "typename").toString())) return {};
        bill.setsource(source.value(0, "fid").toLongLong(), source.value(0, "prtname").toString(),
                       source.value(0, "code").toString());
        bill.CDSdetail.Append();
        bill.CDSdetail.FieldByName("mid").setValue(material.value(0, "fid"));
        bill.CDSdetail.FieldByName("qty").setValue(1);
        bill.CDSdetail.FieldByName("rprice").setValue(10);
        bill.CDSdetail.Post();
        if (!bill.acSaveExecute()) return {};
        const DataPacket saved = dm->GetLargeData("select billnum,pid from ibmaster where fid=" + QString::number(bill.BillID), 1);
        return {saved.value(0, "billnum").toString(), saved.value(0, "pid").toLongLong()};
    }
    // The bill numbers the receipt query lists for the current period, unposted.
    QStringList listed() {
        Tfrmqueryimbill window;
        window.show();
        window.CheckBox1->setChecked(false);
        window.ToolButton1->click();
        QStringList numbers;
        const int f = window.cdsdetail->fieldIndex("billnum");
        for (int r = 0; r < window.cdsdetail->RecordCount(); ++r) numbers << window.cdsdetail->textAt(r, f);
        return numbers;
    }
    QString month(const QString &number) { return number.section(' ', -1).section('-', 0, 0); }

    QString sample_;
    ModalDrivers drivers;
    QStringList sawlogin;  // logged in, and the operator shown, as each login dialog opened
    TCMainform main;
};
VELLUMARK_ON_ENGINES(RestoreSessionTest);
}

TEST_P(RestoreSessionTest, ARestoreOverTheSetInUseEndsTheLoginAndNewBillsTakeTheRestoredMonth) {
    login(0, "admin", "one");
    ASSERT_TRUE(isloggedin);
    ASSERT_EQ(monthid, 1);
    restoreSample();
    EXPECT_TRUE(drivers.empty());
    EXPECT_EQ(drivers.unexpected, QStringList());
    EXPECT_EQ(messages->shown.last().text, "帐套还原成功！");
    // The second login dialog opened over an ended login.
    ASSERT_EQ(sawlogin.size(), 2);
    EXPECT_EQ(sawlogin[1], "0 ");
    ASSERT_TRUE(isloggedin);
    EXPECT_EQ(main.Label8->text(), "admin");
    EXPECT_EQ(main.StatusBar1->panelText(3), "acc_test");
    EXPECT_EQ(monthid, 12);

    const qlonglong open = dm->GetID("pid");
    EXPECT_EQ(curpid, open);
    const Bill bill = newreceipt();
    EXPECT_EQ(month(bill.number), "12");
    EXPECT_EQ(bill.pid, open);
    EXPECT_TRUE(listed().contains(bill.number)) << bill.number.toStdString();

    // Copies the session holds that another workstation's closing made old do
    // not reach the number or the period.
    monthid = 3;
    curpid = 1;
    const Bill stale = newreceipt();
    EXPECT_EQ(month(stale.number), "12");
    EXPECT_EQ(stale.pid, open);
    EXPECT_TRUE(listed().contains(stale.number));
}

TEST_P(RestoreSessionTest, ARecreatedSetNumbersWithItsOwnMonthAfterTheOldOneWasRestoredAndDeleted) {
    login(0, "admin", "one");
    restoreSample();
    ASSERT_EQ(monthid, 12);
    ASSERT_FALSE(newreceipt().number.isEmpty());

    login(1, "admin", "one");  // the set in use cannot be deleted
    ASSERT_EQ(accdbname, "acc_two");
    setInputBoxAnswerer([](const QString &, const QString &, const QString &) { return QStringLiteral("acc_test"); });
    messages->answers = {MbYes};
    drivers.add([](QDialog &dialog) {  // a manager of the restored sample
        dialog.findChild<QLineEdit *>("Edit1")->setText("admin");
        dialog.findChild<QLineEdit *>("Edit2")->setText(QStringLiteral("样本"));
        dialog.findChild<QPushButton *>("Button1")->click();
    });
    main.N2->trigger();
    ASSERT_EQ(messages->shown.last().text, "数据库***acc_test***总算把干掉了，呵呵！");
    ASSERT_TRUE(createaccountset("admin", "new", "一号工地", "acc_test", "again"));

    login(1, "admin", "new");  // listed after acc_two now
    ASSERT_EQ(accdbname, "acc_test");
    EXPECT_EQ(monthid, 1);
    EXPECT_EQ(curpid, 1);
    BillBook(*dm).standardMasterData();
    ASSERT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('钢材','gancai',1,1)"));
    ASSERT_TRUE(dm->rebuildbilltypelist({"gancai"}));
    const Bill bill = newreceipt();
    EXPECT_EQ(bill.number, "钢材 1-1");
    EXPECT_EQ(bill.pid, 1);
    EXPECT_EQ(listed(), QStringList{bill.number});
    EXPECT_EQ(drivers.unexpected, QStringList());
}
