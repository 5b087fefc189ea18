/*
 * Drives the installer window TCSetup through its pages by object name, clicking buttons and
 * filling the folder and password fields, with HOME set to a temporary folder and the XDG
 * overrides removed so launchers land below that home. MessageRecorder keeps every message box
 * shown and supplies queued answers, which lets tests read the texts and answer the question about
 * creating a missing folder. The tests cover a fresh installation and a repeated one, the manifest
 * that tells the installer's files from the user's, file modes under different umasks, and refusal
 * of planted links and special files. They also cover the folder lock, keyboard focus, the folder
 * dialog, quoting in desktop entries, the password check, and restoring the installed sample on
 * the DbTest engines.
 */
#include "AccountSetBackup.h"
#include "DbTest.h"
#include "DesktopEntry.h"
#include "PasswordHash.h"
#include "PlantedFiles.h"
#include "MessageRecorder.h"
#include "OwnFile.h"
#include "Vellumark_Setup.h"

#include "ChineseLocale.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; ":/" paths read Qt resources.
QByteArray readFile(const QString &fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT failure here returns only from this helper, so the calling test goes on; an existing
// file is truncated.
void writeFile(const QString &fileName, const QByteArray &bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sets one environment variable for the lifetime of the object.
class EnvValue {
public:
    // Records whether the variable was set and its old value before changing it. A null array
    // unsets the variable, while an empty but non-null one would set it to empty.
    EnvValue(const char *name, const QByteArray &value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        old_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts back the earlier value, or unsets the variable if it had none before.
    ~EnvValue() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the callers here pass literals.
    const char *name_;
    bool had_;
    QByteArray old_;
};

// A temporary home with no XDG overrides, and an installer on its
// installation page aimed at a folder below a temporary folder.
const QString kPassword = QStringLiteral("示例2026");

// Runs an installer into the folder with the sample password, agreeing to make it.
void installWith(TCSetup &setup, const QString &folder) {
    // Clicks Button1 to leave the agreement page, fills the folder and both password fields, then
    // clicks Button3 to start; any answer to the create-folder question must already be queued in
    // the recorder.
    setup.show();
    QTest::mouseClick(setup.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    setup.findChild<QLineEdit *>("Edit1")->setText(folder);
    setup.findChild<QLineEdit *>("Edit2")->setText(kPassword);
    setup.findChild<QLineEdit *>("Edit3")->setText(kPassword);
    QTest::mouseClick(setup.findChild<QPushButton *>("Button3"), Qt::LeftButton);
}

// Members are built in declaration order. home and work exist before homeVar reads home.path(),
// and the environment is changed before setup is built. Destruction runs in reverse, so the
// installer goes before the variables are restored. The folder name holds a space and non-ASCII
// characters.
class SetupTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QTemporaryDir work;
    EnvValue homeVar{"HOME", home.path().toUtf8()};
    EnvValue dataVar{"XDG_DATA_HOME", QByteArray()};
    EnvValue configVar{"XDG_CONFIG_HOME", QByteArray()};
    MessageRecorder messages;
    TCSetup setup;
    QString folder = work.path() + "/澄岚 安装";

    // Leaves the installer on its installation page with folder and passwords filled but not
    // started, so a test can change fields before start().
    void SetUp() override {
        setup.show();
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        setup.findChild<QLineEdit *>("Edit1")->setText(folder);
        setup.findChild<QLineEdit *>("Edit2")->setText(kPassword);
        setup.findChild<QLineEdit *>("Edit3")->setText(kPassword);
    }
    // findChild gives null if no such button exists, and the clicks below would then fail.
    QPushButton *button(const char *name) { return setup.findChild<QPushButton *>(name); }
    void start() { QTest::mouseClick(button("Button3"), Qt::LeftButton); }
    // The launchers are expected below the temporary home, as set through HOME with the XDG
    // variables absent.
    QString menuEntry() const { return home.path() + "/.local/share/applications/vellumark.desktop"; }
    QString desktopLink() const { return home.path() + "/Desktop/澄岚.desktop"; }
};

// Resource and destination pairs whose bytes must match exactly after installation.
const QList<QPair<QString, QString>> kWritten = {
    {":/payload/VELLUMARK", "vellumark"},
    {":/payload/VLMDB", "vlmdata/materialdb"},
};

// Panel5, the installation page, stays hidden until the agreement is accepted with Button1, and
// Button4 closes the window from that page.
TEST_F(SetupTest, AgreementLeadsToTheInstallationPage) {
    TCSetup fresh;
    fresh.show();
    EXPECT_EQ(fresh.size(), QSize(476, 332));
    EXPECT_FALSE(fresh.findChild<QWidget *>("Panel5")->isVisible());
    QTest::mouseClick(fresh.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    EXPECT_TRUE(fresh.findChild<QWidget *>("Panel5")->isVisible());
    QTest::mouseClick(fresh.findChild<QPushButton *>("Button4"), Qt::LeftButton);
    EXPECT_FALSE(fresh.isVisible());
}

// The one queued yes answers the question about creating the missing folder; the second box is the
// summary.
TEST_F(SetupTest, InstallsIntoANewFolderAfterConsent) {
    messages.answers = {MbYes};
    start();

    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].text, "目录不存在，是否要创建!!!");
    EXPECT_EQ(messages.shown[1].kind, MsgKind::Plain);
    // The last box says in words what was done, and where.
    const QString done = messages.shown[1].text;
    for (const QString &said : {"澄岚已安装到 " + folder, QString("程序菜单中已添加“澄岚”"), "桌面上已添加它的快捷方式（" + desktopLink() + "）",
                                "示例帐套的备份放在 " + folder + "/backdata/materialdbsample", QString("其管理员为 admin")})
        EXPECT_TRUE(done.contains(said)) << done.toStdString() << "\n lacks " << said.toStdString();
    // The folder names the program uses, "Database" as the program spells it.
    for (const char *sub : {"vlmdata", "log", "Database", "backdata", "vlmprt"})
        EXPECT_TRUE(QDir(folder).entryList(QDir::Dirs).contains(sub)) << sub;
    // Settings of the embedded engine, so the first start connects without a restart.
    const QString settings = folder + "/log/adolinksetting.ini";
    // The settings file names the embedded engine and may not be read by group or others.
    EXPECT_TRUE(readFile(settings).contains("Engine=SQLite"));
    EXPECT_EQ(QFile::permissions(settings) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    for (const auto &[resource, file] : kWritten) {
        const QByteArray payload = readFile(resource);
        EXPECT_FALSE(payload.isEmpty()) << resource.toStdString();
        EXPECT_EQ(readFile(folder + "/" + file), payload) << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder + "/vellumark").isExecutable());
    // The resource holds five templates, and each is copied byte for byte into both vlmdata and
    // vlmprt.
    const QStringList templates = QDir(":/payload/prt").entryList(QDir::Files);
    EXPECT_EQ(templates.size(), 5);
    for (const QString &name : templates)
        for (const char *sub : {"vlmdata", "vlmprt"})
            EXPECT_EQ(readFile(folder + "/" + sub + "/" + name), readFile(":/payload/prt/" + name)) << sub;
    EXPECT_NE(readFile(folder + "/backdata/materialdbsample"), readFile(":/payload/VLMDBSAMPLE"))
        << "the manager's password is written into the sample";

    // The program path is quoted in Exec because the folder name has a space.
    const QString exec = "Exec=\"" + folder + "/vellumark\"\n";
    for (const QString &entry : {menuEntry(), desktopLink()}) {
        const QString text = QString::fromUtf8(readFile(entry));
        EXPECT_TRUE(text.contains(exec)) << text.toStdString();
        EXPECT_TRUE(text.contains("Path=" + folder + "\n")) << text.toStdString();
        EXPECT_TRUE(QFileInfo(entry).isExecutable());
    }

    EXPECT_EQ(setup.findChild<QProgressBar *>("Pbar")->value(), 100);
    EXPECT_EQ(setup.findChild<QLabel *>("Label4")->text(), "安装完成");
    // Once finished, Button4 is disabled and Button3 changes caption, and a further click on it
    // closes the window.
    EXPECT_FALSE(button("Button4")->isEnabled());
    EXPECT_EQ(button("Button3")->text(), "完成");
    start();
    EXPECT_FALSE(setup.isVisible());
}

// The folder already exists, so no question is asked and the only box is the plain summary. The
// existing engine settings and config.ini stay, and the old program is replaced by the resource's.
TEST_F(SetupTest, ReinstallReplacesFilesAndKeepsSettings) {
    ASSERT_TRUE(QDir().mkpath(folder + "/log"));
    writeFile(folder + "/log/config.ini", "[db]\nname=mine\n");
    writeFile(folder + "/log/adolinksetting.ini", "[Login]\nEngine=PostgreSQL\n");
    writeFile(folder + "/vellumark", "old program");
    start();
    EXPECT_EQ(readFile(folder + "/log/adolinksetting.ini"), "[Login]\nEngine=PostgreSQL\n");

    EXPECT_TRUE(messages.shown.size() == 1 && messages.shown[0].kind == MsgKind::Plain);
    EXPECT_EQ(readFile(folder + "/log/config.ini"), "[db]\nname=mine\n");
    EXPECT_EQ(readFile(folder + "/vellumark"), readFile(":/payload/VELLUMARK"));
    EXPECT_EQ(button("Button3")->text(), "完成");
}

// Installing again keeps what the user changed since the last installation:
// the changed template and backup stay, the new ones go beside them with a
// name that says so and are listed on the last page; an unchanged file is
// updated, and a later installation updates the files it wrote beside.
TEST_F(SetupTest, InstallingAgainKeepsWhatTheUserChanged) {
    // With umask 0, the modes checked below come from what the installer sets; the old umask is
    // put back at the end.
    const mode_t before = ::umask(0);
    messages.answers = {MbYes};
    start();
    ASSERT_EQ(button("Button3")->text(), "完成");
    const QString name = QDir(":/payload/prt").entryList(QDir::Files).first();
    const QString mine = folder + "/vlmprt/" + name, sample = folder + "/backdata/materialdbsample";
    const QString other = folder + "/backdata/mine", untouched = folder + "/vlmdata/" + name;
    writeFile(mine, "my layout");
    writeFile(other, "my backup");
    const QByteArray installedSample = readFile(sample);
    // Backdating the sample and an untouched template makes a rewrite show as a changed
    // modification time.
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    for (const QString &file : {sample, untouched}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // Each run uses a fresh TCSetup and clears the recorded boxes. The list of kept files is read
    // from Memo2 only when it is visible, otherwise as empty.
    const auto installAgain = [&] {
        messages.shown.clear();
        TCSetup again;
        installWith(again, folder);
        EXPECT_EQ(again.findChild<QPushButton *>("Button3")->text(), "完成");
        auto *list = again.findChild<QPlainTextEdit *>("Memo2");
        return list->isVisible() ? list->toPlainText() : QString();
    };
    QString listed = installAgain();
    // completeBaseName drops only the last suffix, so a template "a.prt" gets the new copy
    // "a（新版）.prt" beside it.
    const QString newName = QFileInfo(name).completeBaseName() + QStringLiteral("（新版）.prt");
    EXPECT_EQ(readFile(mine), "my layout");
    EXPECT_EQ(readFile(folder + "/vlmprt/" + newName), readFile(":/payload/prt/" + name));
    // Qt reports the user and owner bits together on Unix, so both appear in each expected mode.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    EXPECT_EQ(QFile::permissions(folder + "/vlmprt/" + newName), ownerOnly | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(readFile(other), "my backup");
    EXPECT_NE(readFile(sample), installedSample) << "unchanged, the sample is written again with the new password";
    EXPECT_NE(QFileInfo(untouched).lastModified(), old) << "an unchanged template is written again";
    EXPECT_TRUE(listed.contains("vlmprt/" + name + QStringLiteral(" → ") + newName)) << listed.toStdString();
    EXPECT_FALSE(listed.contains("materialdbsample")) << listed.toStdString();
    // The summary counts one kept file: the changed template, not the changed backup in
    // backdata/mine.
    EXPECT_TRUE(messages.shown.last().text.contains(QStringLiteral("您改过的 1 个文件已保留"))) << messages.shown.last().text.toStdString();

    // Appending to the sample makes it the user's, so the next installation keeps it and writes
    // its own copy beside it with owner-only mode.
    QFile changedSample(sample);
    ASSERT_TRUE(changedSample.open(QIODevice::Append));
    changedSample.write("restored into by hand");
    changedSample.close();
    const QByteArray mySample = readFile(sample);
    listed = installAgain();
    EXPECT_EQ(readFile(sample), mySample);
    EXPECT_EQ(readFile(mine), "my layout");
    const QString sampleBeside = folder + QStringLiteral("/backdata/materialdbsample（新版）");
    EXPECT_EQ(QFile::permissions(sampleBeside), ownerOnly);
    EXPECT_TRUE(listed.contains(QStringLiteral("backdata/materialdbsample → materialdbsample（新版）"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains("vlmprt/" + name + QStringLiteral(" → ") + newName)) << listed.toStdString();
    // The copy written beside in the first run is recognised as the installer's and overwritten,
    // so no second numbered copy appears.
    EXPECT_FALSE(listed.contains(QStringLiteral("新版2"))) << "what it wrote beside is its own";
    EXPECT_FALSE(QDir(folder + "/vlmprt").entryList().join('|').contains(QStringLiteral("新版2")));
    ::umask(before);
}

// A record that is not what the installer writes is not read: every file
// counts as the user's, and only those that differ from the new ones are kept.
TEST_F(SetupTest, ARecordThatIsNotTheInstallersCountsEveryFileAsTheUsers) {
    // The manifest is replaced by garbage, and then by the real record plus a line naming a path
    // outside the folder. In both cases every file counts as the user's. Only files that differ
    // from the new ones are listed: the changed template, and the sample, whose password hash
    // differs. vlmdata/materialdb is identical, so it is not listed.
    messages.answers = {MbYes};
    start();
    const QString name = QDir(":/payload/prt").entryList(QDir::Files).first();
    writeFile(folder + "/vlmprt/" + name, "my layout");
    const QString manifest = folder + "/install-manifest";
    const QByteArray recorded = readFile(manifest);
    for (const QByteArray &forged : {QByteArray("not a record\n"), recorded + QByteArray(64, '0') + " ../outside\n"}) {
        writeFile(manifest, forged);
        TCSetup again;
        installWith(again, folder);
        const QString listed = again.findChild<QPlainTextEdit *>("Memo2")->toPlainText();
        EXPECT_TRUE(listed.contains("vlmprt/" + name)) << listed.toStdString();
        EXPECT_TRUE(listed.contains("backdata/materialdbsample")) << "its password hash differs";
        EXPECT_FALSE(listed.contains(QStringLiteral("vlmdata/materialdb →"))) << "the same bytes as the new one";
        EXPECT_EQ(readFile(folder + "/vlmprt/" + name), "my layout");
    }
}

// Declining to create the folder ends with a failure box naming the program file. Nothing is
// created, and the buttons stay ready for another try.
TEST_F(SetupTest, RefusingTheFolderFailsTheInstallation) {
    messages.answers = {MbNo};
    start();

    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].caption, "提示...");
    // The failure names the file and the reason.
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("系统安装失败！    \n无法写入文件 %1/vellumark：文件夹不存在").arg(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(menuEntry()));
    EXPECT_EQ(button("Button3")->text(), "开始安装");
    EXPECT_TRUE(button("Button4")->isEnabled());
}

// A path below a regular file cannot be made; a blank path of two spaces gives only the short
// warning, with no file and reason appended. Each try answers yes, so the failure comes from
// creating the folder.
TEST_F(SetupTest, AFolderThatCannotBeCreatedStopsTheInstallation) {
    writeFile(work.path() + "/file", "x");
    const QString blocked = work.path() + "/file/澄岚";
    for (const QString &path : {blocked, QString("  ")}) {
        messages.shown.clear();
        messages.answers = {MbYes};
        setup.findChild<QLineEdit *>("Edit1")->setText(path);
        start();
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.last().caption, "警告");
        const QString text = messages.shown.last().text;
        EXPECT_EQ(text, path == blocked ? QStringLiteral("目录创建失败！    \n无法创建文件夹 %1：路径中有一项不是文件夹")
                                              .arg(work.path() + "/file/澄岚")
                                        : QStringLiteral("目录创建失败！    "));
    }
    EXPECT_FALSE(QFileInfo::exists(menuEntry()));
    EXPECT_FALSE(QFileInfo::exists(desktopLink()));
}

// Desktop is a regular file, so the desktop launcher cannot be written. The program and the menu
// entry are already in place, the box names the Desktop path, and the installation is not reported
// done.
TEST_F(SetupTest, AnUnwritableDesktopFailsAfterTheEarlierSteps) {
    writeFile(home.path() + "/Desktop", "not a folder");
    start();

    EXPECT_TRUE(messages.shown.last().text.startsWith("系统安装失败！    \n")) << messages.shown.last().text.toStdString();
    EXPECT_TRUE(messages.shown.last().text.contains(home.path() + "/Desktop")) << messages.shown.last().text.toStdString();
    EXPECT_EQ(readFile(folder + "/vellumark"), readFile(":/payload/VELLUMARK"));
    EXPECT_TRUE(QFileInfo::exists(menuEntry()));
    EXPECT_EQ(button("Button3")->text(), "开始安装");
}

// Every file the installer writes has its mode whatever the umask: what holds
// a password hash (the two backups) or the connection settings is the owner's only.
TEST_F(SetupTest, EveryFileWrittenHasItsModeWhateverTheUmask) {
    // Each pass installs into its own new folder, named with the mask in decimal below folder: 022
    // gives "...18/app", 0 gives "...0/app". This makes the parent folder new too.
    const mode_t before = ::umask(022);
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        const QString into = folder + QString::number(mask) + "/app";  // its parent made too
        messages.answers = {MbYes};
        TCSetup again;
        installWith(again, into);
        ASSERT_EQ(again.findChild<QPushButton *>("Button3")->text(), "完成");
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        const auto readable = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
        const auto runnable = readable | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        QMap<QString, QFile::Permissions> modes{{"vellumark", runnable},
                                                {"install-manifest", ownerOnly},
                                                {"vlmdata/materialdb", ownerOnly},
                                                {"backdata/materialdbsample", ownerOnly},
                                                {"log/adolinksetting.ini", ownerOnly}};
        for (const QString &name : QDir(":/payload/prt").entryList(QDir::Files))
            for (const char *sub : {"vlmdata/", "vlmprt/"}) modes.insert(sub + name, readable);
        QStringList found;
        // Hidden files are included, and the count check after the loop shows the installer writes
        // no file outside this list.
        for (QDirIterator it(into, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = QDir(into).relativeFilePath(it.next());
            found << file;
            EXPECT_TRUE(modes.contains(file)) << "unexpected " << file.toStdString();
            EXPECT_EQ(QFile::permissions(it.filePath()), modes.value(file)) << file.toStdString();
        }
        EXPECT_EQ(found.size(), modes.size());
        const auto folderMode = runnable;
        const auto ownerFolder = ownerOnly | QFile::ExeOwner | QFile::ExeUser;
        // The installation folder, the parent it made and the two template folders are open to
        // all; log, Database and backdata are the owner's only.
        const QList<std::pair<QString, QFile::Permissions>> folders = {
            {"", folderMode},           {"/..", folderMode},       {"/vlmdata", folderMode}, {"/vlmprt", folderMode},
            {"/log", ownerFolder}, {"/Database", ownerFolder}, {"/backdata", ownerFolder}};
        for (const auto &[sub, mode] : folders)
            EXPECT_EQ(QFile::permissions(into + sub), mode) << sub.toStdString();
        for (const QString &entry : {menuEntry(), desktopLink()})
            EXPECT_EQ(QFile::permissions(entry), runnable) << entry.toStdString();
    }
    ::umask(before);
}

// Links and special files planted in the installation folder: each is
// refused at once with its path and the installation stops, or, for a file
// with a second name, kept as the user's with the new one beside it; nothing
// outside the folder is written, created or chmodded.
TEST_F(SetupTest, PlantedLinksAndSpecialFilesInTheFolderAreNeverWrittenThrough) {
    const QString name = QDir(":/payload/prt").entryList(QDir::Files).first();
    // An empty refusal means the installation must finish. Otherwise the last box must start with
    // that text and name the planted path, or the log folder for a folder link.
    const struct {
        QString file;
        Planted kind;
        QString refusal;  // the start of the box; empty: the installation goes on
    } cases[] = {
        {"vellumark", Planted::SymbolicLink, "系统安装失败！"},
        {"vellumark", Planted::HardLink, "系统安装失败！"},
        {"log/adolinksetting.ini", Planted::FolderLink, "目录创建失败！"},
        {"vlmdata/materialdb", Planted::DanglingLink, "系统安装失败！"},
        {"vlmdata/materialdb", Planted::Fifo, "系统安装失败！"},
        {"vlmprt/" + name, Planted::Fifo, "系统安装失败！"},
        {"backdata/materialdbsample", Planted::HardLink, ""},
        {"backdata/materialdbsample", Planted::SymbolicLink, "系统安装失败！"},
        {"install-manifest", Planted::SymbolicLink, "系统安装失败！"},
        {"log/adolinksetting.ini", Planted::Fifo, ""},
    };
    int turn = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + std::to_string(int(c.kind)));
        const QString into = work.path() + QString("/case%1").arg(++turn);
        // Each case gets its own folder caseN with the five subfolders made first, so the planted
        // entry sits where the installer writes.
        for (const char *sub : {"vlmdata", "log", "Database", "backdata", "vlmprt"}) ASSERT_TRUE(QDir().mkpath(into + "/" + sub));
        OutsideFolder outside;
        outside.plant(c.kind, into + "/" + c.file);
        messages.shown.clear();
        TCSetup again;
        installWith(again, into);
        ASSERT_FALSE(messages.shown.isEmpty());
        const QString box = messages.shown.last().text;
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(again.findChild<QPushButton *>("Button3")->text(), "完成") << box.toStdString();
        } else {
            EXPECT_TRUE(box.startsWith(c.refusal)) << box.toStdString();
            const QString named = c.kind == Planted::FolderLink ? into + "/log" : into + "/" + c.file;
            EXPECT_TRUE(box.contains(named)) << box.toStdString();
        }
        // OutsideFolder must report no change, so nothing was written through the planted entry.
        EXPECT_EQ(outside.changes(), QString());
    }
}

// The menu entry and the desktop launcher go through the file class: a link
// (to a file of the user's, or dangling), a second name of a file, a FIFO or a
// folder in their place is refused at once, naming it, and the installation
// says it failed; nothing outside is written, created or chmodded.
TEST_F(SetupTest, LaunchersAreNeverWrittenThroughWhatStandsInTheirPlace) {
    const struct {
        Planted kind;
        const char *why;
    } kinds[] = {{Planted::SymbolicLink, "是一个链接"}, {Planted::DanglingLink, "是一个链接"},
                 {Planted::HardLink, "硬链接"},       {Planted::Fifo, "不是普通文件"},
                 {Planted::Folder, "不是普通文件"}};
    int turn = 0;
    // Both launchers are tried against all five kinds. The home is removed and the launcher's
    // folder remade each turn, so only the planted entry stands in the way. Each turn installs
    // into a new folder, folder plus the turn number.
    for (const bool desktop : {true, false}) {
        for (const auto &c : kinds) {
            const QString launcher = desktop ? desktopLink() : menuEntry();
            SCOPED_TRACE(launcher.toStdString() + " " + std::to_string(int(c.kind)));
            QDir(home.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(launcher).path()));
            OutsideFolder outside;
            outside.plant(c.kind, launcher);
            messages.shown.clear();
            messages.answers = {MbYes};
            TCSetup again;
            installWith(again, folder + QString::number(++turn));
            ASSERT_FALSE(messages.shown.isEmpty());
            const QString box = messages.shown.last().text;
            // The box must begin with the failure text followed at once by the launcher's path,
            // and must give the reason for its kind.
            EXPECT_TRUE(box.startsWith(QStringLiteral("系统安装失败！    \n") + launcher)) << box.toStdString();
            EXPECT_TRUE(box.contains(QString::fromUtf8(c.why))) << box.toStdString();
            EXPECT_EQ(again.findChild<QPushButton *>("Button3")->text(), "开始安装") << "not reported done";
            EXPECT_EQ(outside.changes(), QString());
        }
    }
}

// A file of the user's in the program's folders is kept whatever its size,
// and the program's own is written beside it.
TEST_F(SetupTest, AUsersFileOfAnySizeIsKeptWithTheNewOneBeside) {
    for (const char *sub : {"vlmdata", "log", "Database", "backdata", "vlmprt"}) ASSERT_TRUE(QDir().mkpath(folder + "/" + sub));
    const QString mine = folder + "/backdata/materialdbsample";
    {
        QFile big(mine);
        // resize after writing 10 bytes pads with zeros to 70 << 20 = 73400320 bytes.
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.write("my own set") == 10 && big.resize(70 << 20));
    }
    const std::optional<QByteArray> before = OwnFile::sha256(mine);
    start();
    ASSERT_EQ(button("Button3")->text(), "完成") << messages.shown.last().text.toStdString();
    // The hash before and after shows the big file was left untouched.
    EXPECT_EQ(OwnFile::sha256(mine), before);
    const QString beside = mine + QStringLiteral("（新版）");
    // The copy written beside starts with the SQLite file header, and the summary points to it
    // instead of the kept file.
    EXPECT_TRUE(readFile(beside).startsWith("SQLite format 3")) << "the sample, beside";
    EXPECT_TRUE(messages.shown.last().text.contains(QStringLiteral("示例帐套的备份放在 ") + beside))
        << messages.shown.last().text.toStdString();
    EXPECT_TRUE(setup.findChild<QPlainTextEdit *>("Memo2")->toPlainText().contains(
        QStringLiteral("backdata/materialdbsample → materialdbsample（新版）")));
}

// Folders there in another letter case are the program's: nothing is made
// beside them, and the settings in them stay.
TEST_F(SetupTest, FoldersInAnotherLetterCaseAreUsed) {
    // Log and DataBase are made in other letter cases. The installer must use them instead of
    // adding log and Database, keep the settings in Log, and take other users' read and search
    // bits off Log.
    ASSERT_TRUE(QDir().mkpath(folder + "/Log"));
    ASSERT_TRUE(QDir().mkpath(folder + "/DataBase"));
    writeFile(folder + "/Log/adolinksetting.ini", "[Login]\nEngine=PostgreSQL\n");
    start();
    ASSERT_EQ(button("Button3")->text(), "完成") << messages.shown.last().text.toStdString();
    QStringList folders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort();
    EXPECT_EQ(folders, QStringList({"DataBase", "Log", "backdata", "vlmdata", "vlmprt"}));
    EXPECT_EQ(readFile(folder + "/Log/adolinksetting.ini"), "[Login]\nEngine=PostgreSQL\n");
    EXPECT_EQ(QFile::permissions(folder + "/Log") & (QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
}

// One installer at a time in a folder: a second one, while the first holds
// the folder, says so and writes nothing.
TEST_F(SetupTest, ASecondInstallerAtOnceSaysSoAndWritesNothing) {
    ASSERT_TRUE(QDir().mkpath(folder));
    // The test holds an exclusive non-blocking flock on the folder's descriptor during start().
    // The lock is released by closing it afterwards.
    const int held = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);  // as the installer running holds it
    start();
    ::close(held);
    ASSERT_FALSE(messages.shown.isEmpty());
    // The box names the locked folder, and no program file was written.
    EXPECT_EQ(messages.shown.last().text,
              QStringLiteral("系统安装失败！    \n另一个安装程序正在安装到 %1，请等它完成后再试！").arg(folder));
    EXPECT_FALSE(QFileInfo::exists(folder + "/vellumark"));
}

// Keys reach each page at once: the agreement takes PgDn, the installation
// page types into the folder field, Tab goes on to the browse button.
TEST_F(SetupTest, EachPageTakesTheKeyboardOnItsFirstControl) {
    TCSetup fresh;
    fresh.show();
    fresh.activateWindow();
    // Waiting for activation lets the key clicks reach the focused widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
    auto *memo = fresh.findChild<QPlainTextEdit *>("Memo1");
    EXPECT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClick(fresh.windowHandle(), Qt::Key_PageDown);
    EXPECT_EQ(QApplication::focusWidget(), memo);

    QTest::mouseClick(fresh.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    auto *edit = fresh.findChild<QLineEdit *>("Edit1");
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // Ctrl+A selects the folder text already there, so the typed path replaces it.
    QTest::keyClick(fresh.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    for (const char c : QByteArray("/opt/typed")) QTest::keyClick(fresh.windowHandle(), c);
    EXPECT_EQ(edit->text(), "/opt/typed");
    QTest::keyClick(fresh.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fresh.findChild<QPushButton *>("Button5"));
}

// The folder dialog is Qt's own, its buttons in Chinese like the program's
// other dialogs, under the installer's caption.
TEST_F(SetupTest, TheFolderDialogSpeaksChinese) {
    ASSERT_TRUE(useChineseLocale());
    QString title, cancel;
    bool seen = false;
    // A zero-delay timer runs once the dialog's modal loop has started, while the click is still
    // blocked in it. The timer records the title and the Cancel caption, then rejects the dialog
    // so the field keeps its text.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        title = dialog->windowTitle();
        if (auto *box = dialog->findChild<QDialogButtonBox *>())
            if (QPushButton *b = box->button(QDialogButtonBox::Cancel)) cancel = b->text();
        dialog->reject();
    });
    const QString before = setup.findChild<QLineEdit *>("Edit1")->text();
    QTest::mouseClick(button("Button5"), Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, "Select Directory");
    EXPECT_EQ(cancel, "取消");
    EXPECT_EQ(setup.findChild<QLineEdit *>("Edit1")->text(), before);
}

// Each case writes an entry and looks for its quoted Exec line: a quote or backslash in the path
// is escaped twice, "$" and the backquote are escaped, and "%" is doubled, so "/x/100%/p" gives
// Exec="/x/100%%/p". A newline in the path throws and leaves no file.
TEST(DesktopEntryTest, QuotesTheProgramPath) {
    QTemporaryDir dir;
    const struct {
        QString program;
        QString exec;
    } cases[] = {
        {"/opt/a b/vellumark", R"(Exec="/opt/a b/vellumark")"},
        {R"(/x/"q"/p)", R"(Exec="/x/\\"q\\"/p")"},
        {"/x/$HOME/`id`/p", R"(Exec="/x/\\$HOME/\\`id\\`/p")"},
        {"/x/100%/p", R"(Exec="/x/100%%/p")"},
        {R"(/x/a\b/p)", R"(Exec="/x/a\\\\b/p")"},
    };
    for (const auto &c : cases) {
        const QString file = dir.path() + "/e.desktop";
        writeDesktopEntry({"澄岚", c.program, "/x"}, file);
        const QString text = QString::fromUtf8(readFile(file));
        EXPECT_TRUE(text.contains(c.exec + "\n")) << text.toStdString();
    }
    EXPECT_THROW(writeDesktopEntry({"澄岚", "/x/a\nExec=evil", "/x"}, dir.path() + "/bad.desktop"),
                 std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/bad.desktop"));
}

}  // namespace

// An empty password and a mismatch each give exactly one box, and no folder is created. The first
// field hides what is typed.
TEST_F(SetupTest, ThePasswordOfTheSampleManagerIsAskedTwice) {
    const struct {
        QString first, second, message;
    } cases[] = {{"", "", "请设定示例帐套管理员的密码！"}, {"abc", "abd", "两次输入的密码不一致！"}};
    for (const auto &c : cases) {
        messages.shown.clear();
        setup.findChild<QLineEdit *>("Edit2")->setText(c.first);
        setup.findChild<QLineEdit *>("Edit3")->setText(c.second);
        start();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_FALSE(QDir(folder).exists()) << "nothing is installed";
    }
    EXPECT_EQ(setup.findChild<QLineEdit *>("Edit2")->echoMode(), QLineEdit::Password);
}

// The installed sample account set, restored on each engine as the restore
// dialog does, opens to its manager with the password chosen at installation.
class InstalledSampleTest : public DbTest {};
// Runs the test once for each engine that DbTest's parameters give.
VELLUMARK_ON_ENGINES(InstalledSampleTest);

// DbTest supplies its own recorder and connection, so this test sets up its own home and
// environment and drives the pages by hand. It restores the installed sample backup into a
// database named "sample", then checks posted bills in both bill tables, stock, a single period,
// and that the admin password verifies only against the chosen password.
TEST_P(InstalledSampleTest, RestoresWithItsPostedBillsAndStockAndTheChosenPassword) {
    QTemporaryDir home, work;
    EnvValue homeVar{"HOME", home.path().toUtf8()};
    EnvValue dataVar{"XDG_DATA_HOME", QByteArray()};
    EnvValue configVar{"XDG_CONFIG_HOME", QByteArray()};
    TCSetup setup;
    setup.show();
    QTest::mouseClick(setup.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    const QString folder = work.path() + "/app";
    setup.findChild<QLineEdit *>("Edit1")->setText(folder);
    setup.findChild<QLineEdit *>("Edit2")->setText(kPassword);
    setup.findChild<QLineEdit *>("Edit3")->setText(kPassword);
    messages->answers = {MbYes};
    QTest::mouseClick(setup.findChild<QPushButton *>("Button3"), Qt::LeftButton);
    ASSERT_EQ(setup.findChild<QPushButton *>("Button3")->text(), "完成");

    restoreBackup(*con, folder + "/backdata/materialdbsample", "sample");
    con->switchDatabase("sample");
    EXPECT_GT(con->select("SELECT count(*) AS n FROM ibmaster WHERE brecorded=1").value(0, "n").toInt(), 3);
    EXPECT_GT(con->select("SELECT count(*) AS n FROM ebmaster WHERE brecorded=1").value(0, "n").toInt(), 3);
    EXPECT_GT(con->select("SELECT count(*) AS n FROM msrglist WHERE qty>0").value(0, "n").toInt(), 5);
    EXPECT_EQ(con->select("SELECT count(*) AS n FROM periodlist").value(0, "n").toInt(), 1);
    const QString stored = con->select("SELECT password FROM userpw WHERE uname='admin'").value(0, "password").toString();
    EXPECT_TRUE(VerifyUserPassword(stored, kPassword));
    EXPECT_FALSE(VerifyUserPassword(stored, "admin"));
}
