/*
 * Reads and writes the program's own files through descriptors of their folders: each path is
 * split into folder and name, the folder is opened without following a link, and the name is
 * checked with fstatat or opened with openat, refusing links, special files, and for writing files
 * with other names or of another user, by throwing OwnFileRefused naming the path. save writes a
 * temporary beside the file, syncs it and renames it over; readLocked and updateLocked take flock
 * on the file itself and make sure the name still leads to it. The temporary functions create,
 * place, replace and sweep names made of a dot, the file's name, the mark and six random
 * characters.
 */
#include "OwnFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <thread>
#include <utility>

namespace {

const QString kMark = QStringLiteral(".vellumark-part-");
constexpr int kRandomChars = 6;
// A temporary name is the file's name plus the leading dot, the mark's 16 characters and the
// random part.
static_assert(OwnFile::kTemporaryExtraBytes == 1 + 16 + kRandomChars);

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd &) = delete;
    // The moved-from object holds -1, so only one of them closes the descriptor.
    Fd(Fd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd &operator=(const Fd &) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now, for the result of the close.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Common errno values get their own wording; any other gives the system's text.
QString reason(int error) {
    switch (error) {
    case ENOSPC: return QStringLiteral("磁盘已满");
    case EDQUOT: return QStringLiteral("超出了磁盘配额");
    case EACCES:
    case EPERM: return QStringLiteral("没有权限");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case ENOENT: return QStringLiteral("文件夹不存在");
    case ENAMETOOLONG: return QStringLiteral("名字太长");
    case ENOTDIR: return QStringLiteral("路径中有一项不是文件夹");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

[[noreturn]] void refuseLink(const QString &path) {
    throw OwnFileRefused(QStringLiteral("%1 是一个链接：程序的文件和文件夹不经过链接打开，请删除这个链接！")
                             .arg(QDir::toNativeSeparators(path))
                             .toStdString());
}

[[noreturn]] void refuseNotRegular(const QString &path) {
    throw OwnFileRefused(QStringLiteral("%1 不是普通文件（是管道、设备或文件夹），程序不打开它，请删除它！")
                             .arg(QDir::toNativeSeparators(path))
                             .toStdString());
}

[[noreturn]] void refuseNotOwned(const QString &path) {
    throw OwnFileRefused(
        QStringLiteral("%1 不属于当前用户，程序不写入它！").arg(QDir::toNativeSeparators(path)).toStdString());
}

[[noreturn]] void cannotRead(const QString &path, int error) {
    throw OwnFileRefused(
        QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(path), reason(error)).toStdString());
}

[[noreturn]] void cannotWrite(const QString &path, int error) {
    throw OwnFileRefused(
        QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), reason(error)).toStdString());
}

QByteArray encoded(const QString &name) { return QFile::encodeName(name); }

// The file's folder and its name in it.
struct Place {
    QString folder;
    QString name;
};

// A path ending in a slash, ".", or ".." has no file name to open and is refused.
Place placeOf(const QString &path) {
    const QFileInfo info(path);
    if (info.fileName().isEmpty() || info.fileName() == "." || info.fileName() == "..") refuseNotRegular(path);
    return {info.path(), info.fileName()};
}

// The folder opened without following a link; -1 when it is missing.
int openFolder(const QString &folder, bool write) {
    // O_NOFOLLOW applies only to the last part of the cleaned path; folders above it are followed.
    const QString clean = QDir::cleanPath(folder);
    const int fd = ::open(encoded(clean).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    const int error = errno;
    struct stat st {};
    // After a failed open, lstat tells a link or a non-folder apart from a missing name.
    if (::lstat(encoded(clean).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) refuseLink(clean);
        if (!S_ISDIR(st.st_mode))
            throw OwnFileRefused(
                QStringLiteral("%1 不是文件夹，请删除它！").arg(QDir::toNativeSeparators(clean)).toStdString());
    }
    // Missing is -1, for callers to treat as absent; any other error throws.
    if (error == ENOENT) return -1;
    if (write) cannotWrite(clean, error);
    cannotRead(clean, error);
}

// Refuses what stands at the name unless it is a regular file; for writing,
// one of the user's with no other name too.
bool checkEntry(const struct stat &st, const QString &path, bool write) {
    if (S_ISLNK(st.st_mode)) refuseLink(path);
    if (!S_ISREG(st.st_mode)) refuseNotRegular(path);
    if (write && st.st_nlink != 1)
        throw OwnFileRefused(QStringLiteral("%1 还有别的名字（硬链接），程序不写入它，请删除它！")
                                 .arg(QDir::toNativeSeparators(path))
                                 .toStdString());
    if (write && st.st_uid != ::geteuid()) refuseNotOwned(path);
    return true;
}

// checkEntry on what has the name in the folder; false when nothing has it.
bool checkAt(int folder, const QString &name, const QString &path, bool write) {
    struct stat st {};
    // Does not follow a link, so checkEntry sees the link itself.
    if (::fstatat(folder, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        if (write) cannotWrite(path, errno);
        cannotRead(path, errno);
    }
    return checkEntry(st, path, write);
}

// The folder of a file to be written, open, with the file's place in it
// checked: refused unless the file may be written there.
Fd writableFolder(const Place &place, const QString &path) {
    Fd folder(openFolder(place.folder, true));
    if (folder.get() < 0) cannotWrite(path, ENOENT);
    // A missing name is allowed here; only something that may not be written throws.
    checkAt(folder.get(), place.name, path, true);
    return folder;
}

// Opens the name in the folder without following a link or blocking, and
// checks what was opened.
int openAt(int folder, const QString &name, const QString &path, int flags, mode_t mode, bool write) {
    // O_NONBLOCK so opening a pipe or device does not hang before it is checked; a link gives
    // ELOOP.
    const int fd = ::openat(folder, encoded(name).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) refuseLink(path);
        // When something odd stands at the name, checkAt throws its precise refusal before the
        // errno message.
        checkAt(folder, name, path, write);
        if (write) cannotWrite(path, error);
        cannotRead(path, error);
    }
    struct stat st {};
    // The check runs on what was opened, not on what the name showed before the open.
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        cannotRead(path, error);
    }
    // The descriptor is not yet in an Fd, so it must be closed here before the refusal leaves.
    try {
        checkEntry(st, path, write);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

// Everything the open file holds from its start, refused past maxBytes.
QByteArray contentOf(int fd, const QString &path, qint64 maxBytes) {
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        // pread at the count read so far, so the file position does not matter, which updateLocked
        // relies on.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) cannotRead(path, errno);
        if (n == 0) return bytes;
        // Checked before appending: with maxBytes 1048576, sixteen full 65536-byte reads fit, and
        // any further byte throws.
        if (bytes.size() + n > maxBytes)
            throw OwnFileRefused(QStringLiteral("文件 %1 太大（超过 %2 字节），不是程序写的，请删除它！")
                                     .arg(QDir::toNativeSeparators(path))
                                     .arg(maxBytes)
                                     .toStdString());
        bytes.append(buffer, n);
    }
}

// A write of zero bytes counts as failure, so the loop cannot spin.
bool writeAll(int fd, const QByteArray &bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
    }
    return true;
}

// sizeof chars less one leaves out the terminating zero, so each of the six characters comes from
// the 36 letters and digits.
QString randomPart() {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < kRandomChars; ++i)
        text += QChar(chars[QRandomGenerator::system()->bounded(int(sizeof chars) - 1)]);
    return text;
}

// Maps each Qt flag to its mode bit: ReadOwner and WriteOwner give 0600.
mode_t modeOf(QFileDevice::Permissions p) {
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[bit, m] : bits)
        if (p.testFlag(bit)) mode |= m;
    return mode;
}

// For "materialdb" the prefix is a dot, "materialdb" and the mark.
QString temporaryPrefix(const QString &name) { return '.' + name + kMark; }

// Creates a temporary file beside the name in the folder; gives its name.
QString createTemporary(int folder, const Place &place, const QString &path, Fd &fd) {
    // O_EXCL never reuses a name already there; 100 attempts that all meet an existing name end in
    // a refusal.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporaryPrefix(place.name) + randomPart();
        const int opened = ::openat(folder, encoded(name).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (opened >= 0) {
            fd.reset(opened);
            return name;
        }
        if (errno != EEXIST) cannotWrite(path, errno);
    }
    cannotWrite(path, EEXIST);
}

// Renames the temporary name over the file's, both in the folder.
void renameOver(int folder, const QString &temporary, const Place &place, const QString &path) {
    // The target is checked again just before the rename; any failure removes the temporary.
    try {
        checkAt(folder, place.name, path, true);
        if (::renameat(folder, encoded(temporary).constData(), folder, encoded(place.name).constData()) != 0)
            cannotWrite(path, errno);
    } catch (...) {
        ::unlinkat(folder, encoded(temporary).constData(), 0);
        throw;
    }
}

}  // namespace

// nullopt when the folder or the name is missing; anything that is not a regular file throws.
std::optional<QByteArray> OwnFile::read(const QString &path, qint64 maxBytes) {
    const Place place = placeOf(path);
    const Fd folder(openFolder(place.folder, false));
    if (folder.get() < 0 || !checkAt(folder.get(), place.name, path, false)) return std::nullopt;
    const Fd fd(openAt(folder.get(), place.name, path, O_RDONLY, 0, false));
    return contentOf(fd.get(), path, maxBytes);
}

// The temporary gets its mode, bytes and fsync before the rename, so the path holds either the old
// file or all of the new bytes.
void OwnFile::save(const QString &path, const QByteArray &bytes, QFileDevice::Permissions mode) {
    const Place place = placeOf(path);
    const Fd folder = writableFolder(place, path);
    Fd fd;
    const QString temporary = createTemporary(folder.get(), place, path, fd);
    const bool written = ::fchmod(fd.get(), modeOf(mode)) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    // errno is kept before close can change it.
    int error = errno;
    const bool closed = fd.close();
    // Close's own errno is reported when only the close failed.
    if (written && !closed) error = errno;
    if (!written || !closed) {
        ::unlinkat(folder.get(), encoded(temporary).constData(), 0);
        cannotWrite(path, error);
    }
    renameOver(folder.get(), temporary, place, path);
}

// The mode is set on every call, so an existing file takes it too; nothing is synced.
void OwnFile::append(const QString &path, const QByteArray &bytes, QFileDevice::Permissions mode) {
    const Place place = placeOf(path);
    const Fd folder = writableFolder(place, path);
    Fd fd(openAt(folder.get(), place.name, path, O_WRONLY | O_APPEND | O_CREAT, modeOf(mode), true));
    if (::fchmod(fd.get(), modeOf(mode)) != 0 || !writeAll(fd.get(), bytes)) cannotWrite(path, errno);
    if (!fd.close()) cannotWrite(path, errno);
}

// True only for a regular file; a link or special file throws rather than giving false.
bool OwnFile::exists(const QString &path) {
    const Place place = placeOf(path);
    const Fd folder(openFolder(place.folder, false));
    return folder.get() >= 0 && checkAt(folder.get(), place.name, path, false);
}

// Opening proves the file can be read; the descriptor closes at the end of the scope.
void OwnFile::check(const QString &path) {
    const Place place = placeOf(path);
    const Fd folder(openFolder(place.folder, false));
    if (folder.get() < 0 || !checkAt(folder.get(), place.name, path, false))
        throw OwnFileRefused(QStringLiteral("文件 %1 不存在").arg(QDir::toNativeSeparators(path)).toStdString());
    const Fd fd(openAt(folder.get(), place.name, path, O_RDONLY, 0, false));
}

// AT_EACCESS checks with the effective ids; write and search on the folder are what creating the
// temporary and renaming it need.
void OwnFile::checkSaveable(const QString &path) {
    const Place place = placeOf(path);
    const Fd folder = writableFolder(place, path);
    if (::faccessat(folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) cannotWrite(path, errno);
}

namespace {
// The folder of a file of the engine's, open, for the work on one of its names.
Fd folderOf(const Place &place, const QString &path) {
    // Opens the folder only; the name in it is checked by the caller.
    Fd folder(openFolder(place.folder, true));
    if (folder.get() < 0) cannotWrite(path, ENOENT);
    return folder;
}

// The one folder of two names, open; refused when they are in two.
Fd folderOfBoth(const Place &source, const Place &target, const QString &to) {
    // Both names are worked on through one folder descriptor, so two folders are refused with
    // EXDEV.
    if (QDir::cleanPath(source.folder) != QDir::cleanPath(target.folder)) cannotWrite(to, EXDEV);
    return folderOf(target, to);
}

// Checks the name in the folder as a regular file of the user's, of one name
// unless others are allowed; false when nothing has it.
bool checkOwnAt(int folder, const QString &name, const QString &path, bool oneName) {
    struct stat st {};
    if (::fstatat(folder, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        cannotWrite(path, errno);
    }
    if (oneName) return checkEntry(st, path, true);
    checkEntry(st, path, false);
    if (st.st_uid != ::geteuid()) refuseNotOwned(path);
    return true;
}
}  // namespace

// False when nothing has the name.
bool OwnFile::checkWritable(const QString &path) {
    const Place place = placeOf(path);
    const Fd folder = folderOf(place, path);
    return checkOwnAt(folder.get(), place.name, path, true);
}

// True when it created the file, false when a regular file of the user's with one name was already
// there; the mode is set again since the umask may have cleared bits.
bool OwnFile::makeEmpty(const QString &path, QFileDevice::Permissions mode) {
    const Place place = placeOf(path);
    const Fd folder = folderOf(place, path);
    const int fd = ::openat(folder.get(), encoded(place.name).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, modeOf(mode));
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST && checkOwnAt(folder.get(), place.name, path, true)) return false;
        cannotWrite(path, error);
    }
    Fd made(fd);
    if (::fchmod(made.get(), modeOf(mode)) != 0 || !made.close()) cannotWrite(path, errno);
    return true;
}

// The caller owns the descriptor returned and must close it.
int OwnFile::openForLocks(const QString &path, QFileDevice::Permissions mode) {
    const Place place = placeOf(path);
    const Fd folder = folderOf(place, path);
    return openAt(folder.get(), place.name, path, O_RDWR | O_CREAT, modeOf(mode), true);
}

// Gives false, changing nothing, for a missing folder or name or for anything but a lone regular
// file of the user's; only a failing chmod throws.
bool OwnFile::restrictMode(const QString &path, QFileDevice::Permissions mode) {
    const Place place = placeOf(path);
    const Fd folder(openFolder(place.folder, true));
    if (folder.get() < 0) return false;
    const int fd = ::openat(folder.get(), encoded(place.name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const Fd opened(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) return false;
    if (::fchmod(fd, modeOf(mode)) != 0) cannotWrite(path, errno);
    return true;
}

// Other names are allowed: removing one leaves the others; a name gone meanwhile gives false.
bool OwnFile::remove(const QString &path) {
    const Place place = placeOf(path);
    const Fd folder(openFolder(place.folder, true));
    if (folder.get() < 0 || !checkOwnAt(folder.get(), place.name, path, false)) return false;
    if (::unlinkat(folder.get(), encoded(place.name).constData(), 0) != 0) {
        if (errno == ENOENT) return false;
        cannotWrite(path, errno);
    }
    return true;
}

// The source must exist; the target is checked only when something has its name.
void OwnFile::rename(const QString &from, const QString &to) {
    const Place source = placeOf(from);
    const Place target = placeOf(to);
    const Fd folder = folderOfBoth(source, target, to);
    if (!checkOwnAt(folder.get(), source.name, from, false)) cannotWrite(from, ENOENT);
    // The name taken over goes; a file it was one of several names of keeps the others.
    checkOwnAt(folder.get(), target.name, to, false);
    if (::renameat(folder.get(), encoded(source.name).constData(), folder.get(), encoded(target.name).constData()) != 0)
        cannotWrite(to, errno);
}

// The source must have one name; linkat fails when the target name is taken.
void OwnFile::addName(const QString &from, const QString &to) {
    const Place source = placeOf(from);
    const Place target = placeOf(to);
    const Fd folder = folderOfBoth(source, target, to);
    if (!checkOwnAt(folder.get(), source.name, from, true)) cannotWrite(from, ENOENT);
    if (::linkat(folder.get(), encoded(source.name).constData(), folder.get(), encoded(target.name).constData(), 0)
        != 0)
        cannotWrite(to, errno);
}

namespace {

constexpr auto kLockWait = std::chrono::seconds(5);

// Takes the file's lock, shared or alone, waiting a while for another holder.
void lockFile(int fd, int operation, const QString &path) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    // Polls every 2 ms until the deadline, about 2500 tries over five seconds; EWOULDBLOCK means
    // another holder.
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) cannotRead(path, errno);
        if (std::chrono::steady_clock::now() >= deadline)
            throw OwnFileRefused(QStringLiteral("文件 %1 被另一个程序锁住，超过 %2 秒没有放开，请稍后再试！")
                                     .arg(QDir::toNativeSeparators(path))
                                     .arg(kLockWait.count())
                                     .toStdString());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// True when the open file is still the one that has the name in the folder:
// a lock taken on a file renamed away meanwhile holds nothing.
bool stillNamed(int folder, int fd, const QString &name) {
    struct stat named {}, open {};
    return ::fstatat(folder, encoded(name).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0
           && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// The file opened in its folder and locked, once it is the one with the name.
Fd openLocked(int folder, const Place &place, const QString &path, int flags, mode_t mode, bool write) {
    // Each round's Fd closes at the end of the round, releasing a lock on a file that lost its
    // name; ten rounds of that end in a refusal.
    for (int attempt = 0; attempt < 10; ++attempt) {
        Fd fd(openAt(folder, place.name, path, flags, mode, write));
        lockFile(fd.get(), write ? LOCK_EX : LOCK_SH, path);
        if (stillNamed(folder, fd.get(), place.name)) return fd;
    }
    cannotWrite(path, EAGAIN);
}

// The folder of a temporary file that is to take the path's place, open;
// refused unless the temporary is one beside the path.
Fd folderOfTemporary(const Place &from, const Place &place, const QString &path) {
    // Only a temporary of this module's naming in the same folder may take the path's place.
    if (!OwnFile::isTemporaryName(from.name) || QDir::cleanPath(from.folder) != QDir::cleanPath(place.folder))
        cannotWrite(path, EINVAL);
    Fd folder(openFolder(place.folder, true));
    if (folder.get() < 0) cannotWrite(path, ENOENT);
    return folder;
}

}  // namespace

// Hashes in 64 KiB reads with no size limit and gives the raw digest; nullopt when the folder or
// name is missing.
std::optional<QByteArray> OwnFile::sha256(const QString &path) {
    const Place place = placeOf(path);
    const Fd folder(openFolder(place.folder, false));
    if (folder.get() < 0 || !checkAt(folder.get(), place.name, path, false)) return std::nullopt;
    const Fd fd(openAt(folder.get(), place.name, path, O_RDONLY, 0, false));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) cannotRead(path, errno);
        if (n == 0) return hash.result();
        hash.addData(QByteArrayView(buffer, n));
    }
}

// The shared lock is held while reading and released when the descriptor closes on return.
std::optional<QByteArray> OwnFile::readLocked(const QString &path, qint64 maxBytes) {
    const Place place = placeOf(path);
    const Fd folder(openFolder(place.folder, false));
    if (folder.get() < 0 || !checkAt(folder.get(), place.name, path, false)) return std::nullopt;
    const Fd fd = openLocked(folder.get(), place, path, O_RDONLY, 0, false);
    return contentOf(fd.get(), path, maxBytes);
}

void OwnFile::updateLocked(const QString &path, QFileDevice::Permissions mode, qint64 maxBytes,
                           const std::function<std::optional<QByteArray>(const QByteArray &)> &change) {
    const Place place = placeOf(path);
    const Fd folder = writableFolder(place, path);
    // Exclusive lock; O_CREAT makes a missing file, so change then sees empty bytes.
    Fd fd = openLocked(folder.get(), place, path, O_RDWR | O_CREAT, modeOf(mode), true);
    if (::fchmod(fd.get(), modeOf(mode)) != 0) cannotWrite(path, errno);
    const std::optional<QByteArray> changed = change(contentOf(fd.get(), path, maxBytes));
    // nullopt from change leaves the file as it was.
    if (!changed) return;
    // In place, not renamed over: the lock is the file's, and a new file would not hold it.
    for (qsizetype at = 0; at < changed->size();) {
        const ssize_t n = ::pwrite(fd.get(), changed->constData() + at, size_t(changed->size() - at), off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) cannotWrite(path, errno);
        at += n;
    }
    // Cuts off the old tail: a 10-byte file given 6 new bytes is truncated to 6.
    if (::ftruncate(fd.get(), off_t(changed->size())) != 0 || ::fsync(fd.get()) != 0) cannotWrite(path, errno);
    if (!fd.close()) cannotWrite(path, errno);
}

// RENAME_NOREPLACE gives false, leaving the temporary, when something already has the path's name.
bool OwnFile::placeNew(const QString &temporary, const QString &path) {
    const Place place = placeOf(path);
    const Place from = placeOf(temporary);
    const Fd folder = folderOfTemporary(from, place, path);
    if (!checkAt(folder.get(), from.name, temporary, true)) cannotWrite(temporary, ENOENT);
    if (::renameat2(folder.get(), encoded(from.name).constData(), folder.get(), encoded(place.name).constData(),
                    RENAME_NOREPLACE)
        == 0)
        return true;
    if (errno == EEXIST) return false;
    cannotWrite(path, errno);
}

// A temporary already gone, or not a regular file of the user's, is left and no error is raised.
void OwnFile::removeTemporary(const QString &temporary) {
    const Place from = placeOf(temporary);
    if (!isTemporaryName(from.name)) cannotWrite(temporary, EINVAL);
    const Fd folder(openFolder(from.folder, true));
    struct stat st {};
    if (folder.get() < 0 || ::fstatat(folder.get(), encoded(from.name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;  // gone, or not the temporary file made: left as it is
    if (::unlinkat(folder.get(), encoded(from.name).constData(), 0) != 0 && errno != ENOENT)
        cannotWrite(temporary, errno);
}

// The temporary stays empty with mode 0600; the caller fills it and then gives it to replace or
// placeNew.
QString OwnFile::makeTemporary(const QString &path) {
    const Place place = placeOf(path);
    const Fd folder = writableFolder(place, path);
    Fd fd;
    const QString temporary = createTemporary(folder.get(), place, path, fd);
    if (!fd.close()) cannotWrite(path, errno);
    return QDir(place.folder).filePath(temporary);
}

void OwnFile::replace(const QString &temporary, const QString &path) {
    const Place place = placeOf(path);
    const Place from = placeOf(temporary);
    const Fd folder = folderOfTemporary(from, place, path);
    renameOver(folder.get(), from.name, place, path);
}

void OwnFile::removeTemporaries(const QString &path, const QStringList &companions) {
    const Place place = placeOf(path);
    const Fd folder(openFolder(place.folder, true));
    if (folder.get() < 0) return;
    // A duplicate because closedir closes the descriptor it was given, and folder closes its own.
    const int listed = ::dup(folder.get());
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0) ::close(listed);
        cannotRead(place.folder, errno);
    }
    const QString prefix = temporaryPrefix(place.name);
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        // Exactly six random characters after this file's own prefix, so temporaries of another
        // file whose name merely starts the same are not taken.
        if (name.size() == prefix.size() + kRandomChars && name.startsWith(prefix) && isTemporaryName(name))
            names << name;
    }
    ::closedir(dir);
    for (const QString &name : std::as_const(names))
        for (const QString &suffix : companions) names << name + suffix;
    // The companions go before the file whose name they carry.
    std::reverse(names.begin(), names.end());
    for (const QString &name : names) {
        struct stat st {};
        if (::fstatat(folder.get(), encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid())
            continue;  // not a temporary file of ours: left as it is
        if (::unlinkat(folder.get(), encoded(name).constData(), 0) != 0 && errno != ENOENT)
            cannotWrite(QDir(place.folder).filePath(name), errno);
    }
}

// A leading dot, the mark after at least one character, and then exactly six lowercase letters or
// digits.
bool OwnFile::isTemporaryName(const QString &fileName) {
    const qsizetype at = fileName.lastIndexOf(kMark);
    if (!fileName.startsWith('.') || at < 1 || fileName.size() != at + kMark.size() + kRandomChars) return false;
    for (const QChar c : fileName.right(kRandomChars))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// An existing folder is accepted, then opened without following a link, checked as the user's, and
// set to exactly the given mode, 0700 for owner-only folders.
void OwnFile::makeFolder(const QString &path, QFileDevice::Permissions mode) {
    const QString clean = QDir::cleanPath(path);
    if (::mkdir(encoded(clean).constData(), modeOf(mode)) != 0 && errno != EEXIST)
        throw OwnFileRefused(
            QStringLiteral("无法创建文件夹 %1：%2").arg(QDir::toNativeSeparators(clean), reason(errno)).toStdString());
    const Fd folder(openFolder(clean, true));
    if (folder.get() < 0) cannotWrite(clean, ENOENT);
    struct stat st {};
    if (::fstat(folder.get(), &st) != 0) cannotWrite(clean, errno);
    if (st.st_uid != ::geteuid()) refuseNotOwned(clean);
    if (::fchmod(folder.get(), modeOf(mode)) != 0) cannotWrite(clean, errno);
}
