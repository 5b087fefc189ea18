/*
 * The installer dialog: an agreement page that the first button swaps for the installation page,
 * where the user picks a folder and types the sample manager's password. Button3Click checks the
 * password, locks the folder, creates it and its sub-folders, reads the folder's manifest and runs
 * installSteps, whose steps throw on failure and stop the ones after. makeFolders fills folders_,
 * which located and target need to map each path below the folder, so it always runs before the
 * steps. placeFile writes each carried file, or one beside it when the file there is the user's,
 * and records its hash in manifest_ and kept_, which the final message and showKeptFiles report.
 */
#include "Vellumark_Setup.h"

#include "BackupUser.h"
#include "DesktopEntry.h"
#include "IniFile.h"
#include "Messages.h"
#include "OwnFile.h"
#include "ProgramFolder.h"
#include "ScreenPlacement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProgramName = QStringLiteral("澄岚");
// Resource prefix of every carried file; payload and templates both read below it.
const QString kPayload = QStringLiteral(":/payload/");
// Created by makeFolders in this order; located maps a path's first part to the name each of these
// has in the folder.
const QStringList kSubFolders = {"vlmdata", "log", "Database", "backdata", "vlmprt"};

const QString kAgreement = QStringLiteral(
    "本软件暂无许可协议文本。\n"
    "\n"
    "系统附带一个示例帐套，供您学习使用本系统。示例帐套的管理员用户名为 admin，"
    "其密码就是您在安装时为它设定的密码。使用方法请参阅随系统附带的用户手册。");

// The modes of the files written, whatever the umask: the backups hold a
// password hash and are the owner's only.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Through OwnFile's mode mapping this is 0644; kOwnerOnly is 0600.
constexpr auto kReadable = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// 0755: readable by all, and executable by all, for the program file.
constexpr auto kProgram = kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// The folders that hold a password hash or the connection settings are the
// owner's only.
const QStringList kOwnerOnlyFolders = {"log", "Database", "backdata"};
// Folders get 0755, the same bits as the program file.
constexpr auto kFolder = kProgram;
// 0700, for the sub-folders named in kOwnerOnlyFolders.
constexpr auto kOwnerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Reads the whole resource; a missing one throws naming it, and Button3Click reports the throw as
// a failed installation.
QByteArray payload(const QString &resource) {
    QFile source(kPayload + resource);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error("the installer carries no " + resource.toStdString());
    return source.readAll();
}

// True when anything has the name, a link included.
bool present(const QString &fileName) {
    // lstat does not follow a link, so a dangling link still counts as present; makeFolders stops
    // its walk up at such a name.
    struct stat st {};
    return ::lstat(QFile::encodeName(fileName).constData(), &st) == 0;
}

// Holds the installation folder for one installer at a time.
class FolderLock {
public:
    // flock on a descriptor of the folder itself, held as long as this object lives and released
    // when the descriptor closes.
    explicit FolderLock(const QString &folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) throw OwnFileRefused(QStringLiteral("无法打开安装目录 %1").arg(folder).toStdString());
        // LOCK_NB makes a second installer fail at once with the message below instead of waiting.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            throw OwnFileRefused(
                QStringLiteral("另一个安装程序正在安装到 %1，请等它完成后再试！").arg(folder).toStdString());
        }
    }
    // A copy would close the same descriptor twice and drop the lock early.
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    ~FolderLock() { ::close(fd_); }

private:
    int fd_;
};

// The bill print templates the installer carries, by file name.
QStringList templates() {
    // Files only, sorted by name; setupvlmdata and setupprtdata each place the same list.
    return QDir(kPayload + "prt").entryList(QDir::Files, QDir::Name);
}

}  // namespace

// Both pages sit in the same grid cell; buildInstallationPage hides its page, so only the
// agreement shows until Button1Click swaps them.
TCSetup::TCSetup(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("澄岚—安装程序"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(476, 332);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildTitleStrip());
    auto *pages = new QWidget(this);
    auto *stack = new QGridLayout(pages);
    agreement_ = buildAgreementPage();
    stack->addWidget(agreement_, 0, 0);
    stack->addWidget(buildInstallationPage(), 0, 0);
    layout->addWidget(pages, 1);

    // Seeds FFilePath with the default folder shown in Edit1.
    SetFilePath(Edit1->text());
    centreOnScreen(this);
    // Keys reach the agreement at once, so that PgDn scrolls it.
    Memo1->setFocus();
}

QWidget *TCSetup::buildTitleStrip() {
    auto *strip = new QWidget(this);
    strip->setFixedHeight(36);
    auto *row = new QHBoxLayout(strip);
    auto *left = new QLabel(strip);
    left->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    auto *right = new QLabel(strip);
    right->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(32, 32));
    row->addWidget(left);
    row->addStretch(1);
    row->addWidget(right);
    return strip;
}

QWidget *TCSetup::buildAgreementPage() {
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    Label2 = new QLabel(QStringLiteral("阅读软件许可协议的其余部分，主按[PgDn]往下滚动页面。"), page);
    Label2->setObjectName("Label2");
    Memo1 = new QPlainTextEdit(kAgreement, page);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("接受协议"), page);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(QStringLiteral("放弃安装"), page);
    Button2->setObjectName("Button2");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    column->addWidget(Label2);
    column->addWidget(Memo1, 1);
    column->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TCSetup::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCSetup::Button2Click);
    return page;
}

QWidget *TCSetup::buildInstallationPage() {
    Panel5 = new QWidget(this);
    Panel5->setObjectName("Panel5");
    Panel5->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(Panel5);

    Label3 = new QLabel(kProgramName, Panel5);
    Label3->setObjectName("Label3");
    Label3->setStyleSheet("color: red;");

    auto *folderGroup = new QGroupBox(QStringLiteral("请输入安装目录"), Panel5);
    auto *folderRow = new QHBoxLayout(folderGroup);
    // The user's own folder: installing needs no rights beyond the user's.
    Edit1 = new QLineEdit(QDir::homePath() + "/" + kProgramName, folderGroup);
    Edit1->setObjectName("Edit1");
    Button5 = new QPushButton(QStringLiteral("浏览"), folderGroup);
    Button5->setObjectName("Button5");
    folderRow->addWidget(Edit1, 1);
    folderRow->addWidget(Button5);

    // The password of the sample's manager, typed twice; only its hash is written.
    passwordGroup_ = new QGroupBox(QStringLiteral("示例帐套管理员 admin 的密码"), Panel5);
    auto *passwordRow = new QHBoxLayout(passwordGroup_);
    Edit2 = new QLineEdit(passwordGroup_);
    Edit2->setObjectName("Edit2");
    Edit3 = new QLineEdit(passwordGroup_);
    Edit3->setObjectName("Edit3");
    for (QLineEdit *edit : {Edit2, Edit3}) edit->setEchoMode(QLineEdit::Password);
    Edit2->setPlaceholderText(QStringLiteral("密码"));
    Edit3->setPlaceholderText(QStringLiteral("再输入一次"));
    passwordRow->setContentsMargins(9, 2, 9, 4);
    folderRow->setContentsMargins(9, 2, 9, 4);
    column->setSpacing(4);
    passwordRow->addWidget(Edit2);
    passwordRow->addWidget(Edit3);

    auto *progressGroup = new QGroupBox(QStringLiteral("安装进度"), Panel5);
    auto *progressColumn = new QVBoxLayout(progressGroup);
    Label4 = new QLabel(QStringLiteral("准备安装..."), progressGroup);
    Label4->setObjectName("Label4");
    Pbar = new QProgressBar(progressGroup);
    Pbar->setObjectName("Pbar");
    // 0 to 100, the scale of the positions passed to announce.
    Pbar->setRange(0, 100);
    Pbar->setValue(0);
    progressColumn->addWidget(Label4);
    progressColumn->addWidget(Pbar);

    Button3 = new QPushButton(QStringLiteral("开始安装"), Panel5);
    Button3->setObjectName("Button3");
    Button4 = new QPushButton(QStringLiteral("取消安装"), Panel5);
    Button4->setObjectName("Button4");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);

    column->addWidget(Label3);
    column->addWidget(folderGroup);
    column->addWidget(passwordGroup_);
    column->addWidget(progressGroup);
    // Hidden until showKeptFiles puts the kept files' list in the password group's place.
    Memo2 = new QPlainTextEdit(Panel5);
    Memo2->setObjectName("Memo2");
    Memo2->setReadOnly(true);
    Memo2->hide();
    column->addWidget(Memo2, 1);
    column->addStretch(1);
    column->addLayout(buttons);

    connect(Button3, &QPushButton::clicked, this, &TCSetup::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TCSetup::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TCSetup::Button5Click);
    // Hidden so that the agreement shows first; Button1Click shows it.
    Panel5->hide();
    return Panel5;
}

void TCSetup::SetFilePath(const QString &value) {
    FFilePath = value;
}

// Swaps the agreement for the installation page and puts keys into the folder field.
void TCSetup::Button1Click() {
    agreement_->hide();
    Panel5->show();
    Panel5->raise();
    Edit1->setFocus();
}

void TCSetup::Button2Click() {
    close();
}

void TCSetup::Button4Click() {
    close();
}

void TCSetup::Button5Click() {
    // Qt's own dialog, which speaks the program's language; its caption is the installer's own.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"), Edit1->text(),
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // An empty result means the dialog was cancelled; the folder typed before stays.
    if (folder.isEmpty()) return;
    // FFilePath and Edit1 both take the chosen folder, so Edit1's text is what Button3Click reads
    // back.
    SetFilePath(QDir::toNativeSeparators(folder));
    Edit1->setText(FilePath());
}

// After a finished installation this button reads as the finish button and only closes the dialog.
void TCSetup::Button3Click() {
    if (finished_) {
        close();
        return;
    }
    // Both checks run before anything on disk changes, so a refused password leaves the folder
    // untouched.
    if (Edit2->text().isEmpty()) {
        showMessage(MsgKind::Warning, kProgramName, QStringLiteral("请设定示例帐套管理员的密码！"));
        return;
    }
    if (Edit2->text() != Edit3->text()) {
        showMessage(MsgKind::Warning, kProgramName, QStringLiteral("两次输入的密码不一致！"));
        return;
    }
    // Re-read because the user may have typed a folder without using the browse button.
    SetFilePath(Edit1->text());
    Label4->setText(QStringLiteral("正在安装..."));
    // Cleared so a retry after a failure lists only the files kept in that run.
    kept_.clear();
    // Each failure names the file or folder and the reason.
    const auto failed = [](const std::exception &e) {
        showMessage(MsgKind::Error, QStringLiteral("提示..."),
                    QStringLiteral("系统安装失败！    \n") + QString::fromUtf8(e.what()));
    };
    // Optional because a folder that does not exist yet cannot be locked; the lock is then taken
    // after makeFolders creates it.
    std::optional<FolderLock> lock;
    try {
        // The absolute path, so a relative folder typed by the user locks the same folder that is
        // written.
        if (QFileInfo(FilePath()).isDir()) lock.emplace(QDir(FilePath()).absolutePath());
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    try {
        // makeFolders gives false only for an empty folder name; its throws carry the folder and
        // the reason.
        if (!makeFolders()) {
            showMessage(MsgKind::Warning, QStringLiteral("警告"), QStringLiteral("目录创建失败！    "));
            return;
        }
    } catch (const std::exception &e) {
        showMessage(MsgKind::Warning, QStringLiteral("警告"),
                    QStringLiteral("目录创建失败！    \n") + QString::fromUtf8(e.what()));
        return;
    }
    try {
        // Takes the lock now when the folder only came to exist in makeFolders.
        if (!lock && QFileInfo(FilePath()).isDir()) lock.emplace(QDir(FilePath()).absolutePath());
        // Read on every run, so files written by an earlier, failed run count as the installer's
        // and are overwritten, not kept.
        manifest_ = InstallManifest::read(FilePath());
        installSteps();
    } catch (const std::exception &e) {
        failed(e);
    }
}

// Creates the sub-folders below an existing folder, or, after the user agrees,
// the folder itself first. False when no folder is named; throws, naming the
// folder, when one cannot be created or is a link; a refusal goes on without
// the folder. A sub-folder there in another letter case is the program's.
bool TCSetup::makeFolders() {
    if (FilePath().trimmed().isEmpty()) return false;
    const QDir root(FilePath());
    folders_.clear();
    if (!root.exists()) {
        if (showMessage(MsgKind::Confirmation, kProgramName, QStringLiteral("目录不存在，是否要创建!!!"),
                        MbYes | MbNo, MbYes) != MbYes)
            return true;
        QStringList created;
        // Walks up from the folder to the first name that exists, parents first: for /home/u/a/b
        // with /home/u present, created is /home/u/a then /home/u/a/b.
        for (QString folder = root.absolutePath(); !present(folder); folder = QFileInfo(folder).path())
            created.prepend(folder);
        for (const QString &folder : created) OwnFile::makeFolder(folder, kFolder);
    }
    for (const QString &sub : kSubFolders) {
        // folders_ maps the program's sub-folder name to the name subFolderName gives for it under
        // the folder; every later path goes through this map.
        folders_.insert(sub, subFolderName(root.absolutePath(), sub));
        // The owner-only folders get 0700, the rest 0755; makeFolder sets the mode of a folder
        // that was already there as well.
        OwnFile::makeFolder(root.filePath(folders_.value(sub)),
                            kOwnerOnlyFolders.contains(sub) ? kOwnerOnlyFolder : kFolder);
    }
    Pbar->setValue(2);
    return true;
}

// Steps run in this order and each moves the bar; a throw leaves finished_ false and the buttons
// as they were, so the user can try again.
void TCSetup::installSteps() {
    announce(10, QStringLiteral("安装vellumark.exe"));
    addvellumarkfile();
    announce(30, QStringLiteral("安装系统数据"));
    setupvlmdata();
    announce(50, QStringLiteral("安装单据打印模板"));
    setupprtdata();
    announce(60, QStringLiteral("添加主程序组项"));
    addprogramgroup();
    announce(70, QStringLiteral("添加桌面快捷项"));
    adddesktopLink();
    announce(100, QStringLiteral("安装完成"));
    // Cancelling no longer applies, and Button3 now closes the dialog through the finished_ branch
    // of Button3Click.
    Button4->setEnabled(false);
    Button3->setText(QStringLiteral("完成"));
    finished_ = true;
    // Called before the modal box, so the list is in place behind it.
    showKeptFiles();
    const QString folder = QDir::toNativeSeparators(QDir(FilePath()).absolutePath());
    // The arguments are the folder, the desktop entry file, and where the sample backup landed,
    // which is beside the user's file when that one was kept.
    showMessage(MsgKind::Plain, kProgramName,
                QStringLiteral("澄岚已安装到 %1。\n"
                               "程序菜单中已添加“澄岚”，桌面上已添加它的快捷方式（%2）。\n"
                               "示例帐套的备份放在 %3，登录后可用“还原帐套”恢复，其管理员为 admin，"
                               "密码是您刚才设定的密码。")
                    .arg(folder, QDir::toNativeSeparators(desktopLinkFile()),
                         QDir::toNativeSeparators(target(sampleFile_)))
                    + (kept_.isEmpty() ? QString()
                                       : QStringLiteral("\n您改过的 %1 个文件已保留，新版本写在它们旁边，见安装页的清单。")
                                             .arg(kept_.size())));
    Button3->setFocus();
}

// The last page lists the files kept, in place of the password it no longer needs.
void TCSetup::showKeptFiles() {
    // Without kept files the page keeps its password group.
    if (kept_.isEmpty()) return;
    QStringList lines{QStringLiteral("以下文件您改过，已保留；新版本写在旁边：")};
    // Each line pairs the user's path with only the file name of the installer's copy beside it,
    // which is in the same folder.
    for (const auto &[mine, beside] : kept_) lines << mine + QStringLiteral(" → ") + QFileInfo(beside).fileName();
    Memo2->setPlainText(lines.join('\n'));
    passwordGroup_->hide();
    Memo2->show();
}

void TCSetup::announce(int position, const QString &text) {
    Pbar->setValue(position);
    Label4->setText(text);
}

// Maps the first part through folders_: with folders_ holding vlmdata → VlmData,
// "vlmdata/materialdb" gives "VlmData/materialdb"; a path with no slash, or whose first part is
// not in folders_, comes back unchanged.
QString TCSetup::located(const QString &relative) const {
    const qsizetype slash = relative.indexOf('/');
    const QString folder = relative.left(slash);
    return slash < 0 || !folders_.contains(folder) ? relative : folders_.value(folder) + relative.mid(slash);
}

// Absolute path below the installation folder, after mapping the sub-folder.
QString TCSetup::target(const QString &relative) const {
    return QDir(FilePath()).absoluteFilePath(located(relative));
}

// No slash, so located leaves it at the top of the folder.
QString TCSetup::programFile() const {
    return target("vellumark");
}

void TCSetup::addvellumarkfile() {
    // Written straight over whatever is there, without the user's-file check and without a
    // manifest entry.
    OwnFile::save(programFile(), payload("VELLUMARK"), kProgram);
}

// The manifest and the kept list use the located name, so a later run that finds the same
// sub-folder matches the same entries.
QString TCSetup::placeFile(const QString &name, const QString &resource, QFileDevice::Permissions mode,
                           const std::function<void(const QString &)> &finish) {
    const QByteArray bytes = payload(resource);
    const QByteArray sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const QString relative = located(name);
    QString into = relative;
    // A file there is the user's, whatever its size, unless it holds what the
    // installer wrote there or what it writes now; only its hash is taken.
    const auto isUsers = [&](const QString &file) {
        if (!present(target(file))) return false;
        const std::optional<QByteArray> there = OwnFile::sha256(target(file));
        return there && !manifest_.unchanged(file, *there) && *there != sha256;
    };
    // Tries besideName with turn 1, 2 and on until a name is free or holds the installer's bytes;
    // each turn is built from the original relative name, not from the previous try.
    for (int turn = 1; isUsers(into); ++turn) into = besideName(relative, turn);
    OwnFile::save(target(into), bytes, mode);
    // finish runs before the hash is recorded, so the sample's recorded hash is that of the file
    // holding the new password, and a later run does not take it as the user's.
    if (finish) finish(target(into));
    manifest_.record(FilePath(), into);
    // Written after every file, so a failure part-way still leaves a record of the files written
    // so far.
    manifest_.write(FilePath());
    // Only when the file went beside the user's one.
    if (into != relative) kept_.append({relative, into});
    return into;
}

void TCSetup::setupvlmdata() {
    // Settings first, so the log sub-folder's settings file exists before any data file is placed.
    writeDefaultSettings();
    // The written path is kept for the final message; the password is set by setBackupUserPassword
    // on the written file, for the admin user, with the text of the first password field.
    sampleFile_ = placeFile("backdata/materialdbsample", "VLMDBSAMPLE", kOwnerOnly,
                            [this](const QString &file) { setBackupUserPassword(file, "admin", Edit2->text()); });
    placeFile("vlmdata/materialdb", "VLMDB", kOwnerOnly);
    // The print templates are placed below vlmdata here and below vlmprt again in setupprtdata.
    for (const QString &name : templates()) placeFile("vlmdata/" + name, "prt/" + name, kReadable);
}

// A first start after installing connects to the embedded engine at once; a
// settings file already there is the user's and stays.
void TCSetup::writeDefaultSettings() {
    // Through located, so the log folder is the one makeFolders found.
    const QString file = target("log/adolinksetting.ini");
    // Any name there, a link included, keeps the settings as they are.
    if (present(file)) return;
    // Opening a missing file gives an empty ini; each WriteString below saves the whole file, so
    // it is written three times.
    IniFile ini(file, kOwnerOnly);
    ini.WriteString("Login", "Engine", "SQLite");
    ini.WriteString("Login", "Security Info", "False");
    ini.WriteString("Login", "ConnectTimeOut", "15");
}

void TCSetup::setupprtdata() {
    for (const QString &name : templates()) placeFile("vlmprt/" + name, "prt/" + name, kReadable);
}

void TCSetup::addprogramgroup() {
    // A menu entry carrying the program's name, its file and the installation folder, in the
    // applications folder.
    writeDesktopEntry({kProgramName, programFile(), QDir(FilePath()).absolutePath()},
                      applicationsFolder() + "/vellumark.desktop");
}

void TCSetup::adddesktopLink() {
    // The same entry on the desktop, under the file name desktopLinkFile gives for the final
    // message.
    writeDesktopEntry({kProgramName, programFile(), QDir(FilePath()).absolutePath()}, desktopLinkFile());
}

QString TCSetup::desktopLinkFile() const {
    return desktopFolder() + "/" + kProgramName + ".desktop";
}
