// What the boxes of the account-set administration say when the engine
// refuses: what failed and what to do, never the engine's text or the
// statement, which go to the program's log.
#include "AccountSet.h"
#include "CMainform.h"
#include "DataProcess.h"
#include "DmTest.h"
#include "DropManager.h"
#include "InputBox.h"
#include "MasterList.h"
#include "PasswordHash.h"
#include "ProgramLog.h"
#include "frmconst.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
class AccountSetBoxesTest : public DmTest {
protected:
    // Clears the input-box answerer and the global bmanager flag before the base teardown, so
    // later tests do not inherit this test's canned answer or manager mode.
    void TearDown() override {
        setInputBoxAnswerer({});
        bmanager = false;
        DmTest::TearDown();
    }
};
// Instantiates the parameterised suite, so each TEST_P below runs once for every parameter the
// macro supplies.
VELLUMARK_ON_ENGINES(AccountSetBoxesTest);

TEST_P(AccountSetBoxesTest, AFailureInTheEnginesWordsShowsNoSqlAndIsKeptWholeInTheLog) {
    Connection &c = dm->ADOCon;
    createAccountSet(c, "other");
    ensureMasterList(c);
    // Registers an account set named 二号工地 against database 'other' in the master list, so the main
    // form can find the set the input box names.
    runsql(c, "INSERT INTO master.materialdblist (accname, dbname, remark) VALUES ('二号工地', 'other', '')");
    c.switchDatabase("other");
    // Gives admin a known password and the admin flag, so the manager login itself would pass;
    // only the renamed table makes the later check fail.
    runsql(c, "UPDATE userpw SET password = ?, isadmin = 1 WHERE uname = 'admin'", {HashUserPassword("pw")});
    // The deletion's check of the manager reads a table that is gone.
    runsql(c, "ALTER TABLE userpw RENAME TO userpw_gone");
    // Returns to the default database, which the main form starts from.
    c.switchDatabase("");

    TCMainform main;
    bmanager = true;
    // One canned Yes for the confirmation box, and the input box always answers 'other' as the set
    // to delete.
    messages->answers = {MbYes};
    setInputBoxAnswerer([](const QString &, const QString &, const QString &) { return QString("other"); });
    // The manager dialog is modal and blocks inside trigger(). A 10 ms timer therefore polls for
    // it, stops itself before typing so the login is entered once, then fills in admin/pw and
    // presses the button.
    QTimer manager;
    manager.setInterval(10);
    QObject::connect(&manager, &QTimer::timeout, [&manager] {
        auto *dialog = qobject_cast<TfrmDropManager *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        manager.stop();
        QTest::keyClicks(dialog->Edit1, "admin");
        QTest::keyClicks(dialog->Edit2, "pw");
        QTest::keyClick(dialog->Button1, Qt::Key_Space);
    });
    manager.start();
    main.N2->trigger();

    // The last box shown is the refusal; earlier ones, such as the confirmation, come before it.
    ASSERT_FALSE(messages->shown.isEmpty());
    const QString box = messages->shown.last().text;
    EXPECT_EQ(box, QStringLiteral("唉，没有按你的意思做，真没办法，原因是：\n\r数据库没有完成这项操作（详细原因已记入日志文件 %1）："
                                  "请检查数据库服务器和连接设置后再试，仍然不行请把日志交给系统管理员。")
                       .arg(programLogFile()));
    // Neither the engine's message nor the statement may leak into the box, whatever their case.
    for (const char *engineText : {"userpw", "SELECT", "ERROR", "no such table"})
        EXPECT_FALSE(box.contains(engineText, Qt::CaseInsensitive)) << engineText;
    // The refused deletion leaves the account set's database in place.
    EXPECT_TRUE(c.databaseExists("other"));

    QFile log(programLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains("userpw")) << logged.toStdString();
    // The log keeps the full statement that failed, unlike the box.
    EXPECT_TRUE(logged.contains("SELECT password, isadmin FROM userpw")) << logged.toStdString();
    // The owner's only, as the settings files.
    EXPECT_FALSE(log.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}
}
