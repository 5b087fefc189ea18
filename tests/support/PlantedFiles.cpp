/*
 * Builds file-system fixtures for tests: the kinds of entry that can be planted where the program
 * expects a file of its own, and a temporary outside folder holding one file. OutsideFolder takes
 * a snapshot of its tree's names, modes and contents when it is made, and changes() compares a
 * fresh snapshot with that one. endsWithin5s runs work on its own thread, so a blocked call cannot
 * hang the test.
 */
#include "PlantedFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
void require(bool done, const QString &what) {
    // Every failed step throws, naming what could not be planted.
    if (!done) throw std::runtime_error(("cannot plant " + what).toStdString());
}
}

const QList<PlantedCase> &plantedKinds() {
    static const QList<PlantedCase> kinds = {
        {Planted::SymbolicLink, "symbolic link"}, {Planted::DanglingLink, "dangling link"},
        {Planted::HardLink, "hard link"},         {Planted::Fifo, "FIFO"},
        {Planted::Folder, "folder"},              {Planted::FolderLink, "folder link"}};
    return kinds;
}

OutsideFolder::OutsideFolder() {
    QTemporaryDir dir;
    // Auto-removal is off so the folder outlives the local QTemporaryDir; the destructor removes
    // it instead.
    dir.setAutoRemove(false);
    require(dir.isValid(), "the outside folder");
    path_ = dir.path();
    QFile file(target());
    require(file.open(QIODevice::WriteOnly) && file.write("outside\n") == 8, target());
    file.close();
    // Fixed modes, 0644 for the file and 0755 for the folder, keep the initial snapshot
    // independent of the umask.
    require(::chmod(QFile::encodeName(target()).constData(), 0644) == 0, target());
    require(::chmod(QFile::encodeName(path_).constData(), 0755) == 0, path_);
    initial_ = snapshot();
}

OutsideFolder::~OutsideFolder() { QDir(path_).removeRecursively(); }

void OutsideFolder::plant(Planted kind, const QString &path) const {
    const QByteArray at = QFile::encodeName(path);
    switch (kind) {
    case Planted::SymbolicLink: require(::symlink(QFile::encodeName(target()).constData(), at.constData()) == 0, path); break;
    case Planted::DanglingLink:
        // The link names an entry inside the outside folder that does not exist.
        require(::symlink(QFile::encodeName(path_ + "/created").constData(), at.constData()) == 0, path);
        break;
    case Planted::HardLink: require(::link(QFile::encodeName(target()).constData(), at.constData()) == 0, path); break;
    case Planted::Fifo: require(::mkfifo(at.constData(), 0600) == 0, path); break;
    case Planted::Folder: require(QDir().mkpath(path), path); break;
    case Planted::FolderLink: {
        // For path /a/b/file, folder /a/b is deleted with its contents and becomes a link to the
        // outside folder, so the file's name resolves into it.
        const QString folder = QFileInfo(path).path();
        require(QDir(folder).removeRecursively(), folder);
        require(::symlink(QFile::encodeName(path_).constData(), QFile::encodeName(folder).constData()) == 0, folder);
        break;
    }
    }
}

QString OutsideFolder::snapshot() const {
    QStringList lines;
    struct stat st {};
    // The first line holds the folder's own mode in octal, for example ". 755".
    if (::stat(QFile::encodeName(path_).constData(), &st) == 0) lines << QString(". %1").arg(st.st_mode & 07777, 0, 8);
    for (QDirIterator it(path_, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        QFile f(file);
        // Entries that cannot be opened show "?" as their content, which is hex 3f.
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
        ::lstat(QFile::encodeName(file).constData(), &st);
        // lstat gives a link's own mode, not its target's. Each line reads "relative-path mode
        // hex-content", for example "target 644" followed by the file's bytes in hex.
        lines << QString("%1 %2 %3").arg(QDir(path_).relativeFilePath(file)).arg(st.st_mode & 07777, 0, 8)
                     .arg(QString::fromUtf8(bytes.toHex()));
    }
    return lines.join('\n');
}

QString OutsideFolder::changes() const {
    const QString now = snapshot();
    return now == initial_ ? QString() : "was:\n" + initial_ + "\nnow:\n" + now;
}

bool endsWithin5s(const std::function<void()> &work) {
    // Shared ownership keeps the promise alive for the thread after this function has returned on
    // a timeout.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread runner([work, done] {
        try {
            work();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    if (ended.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // The thread is detached because joining it would wait for the blocked work to end.
        runner.detach();
        return false;
    }
    runner.join();
    ended.get();  // passes on what the work threw
    return true;
}
