#include "DatabaseLock.h"

#include "DbError.h"
#include "OwnFile.h"
#include "SetInUse.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The byte of the lock file that holds the database; the writers' queue
// (WriterGate) keeps the bytes before it.
constexpr off_t kHeld = 2;

QString systemError(int error) { return QString::fromLocal8Bit(strerror(error)); }

// True when the byte's lock is of that kind now, false when another's keeps
// it out (the lock as it was); throws on other failures.
bool lockAs(int fd, DatabaseLock::Kind kind, const QString &path) {
    struct flock lock {};
    lock.l_type = kind == DatabaseLock::Shared ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kHeld;
    lock.l_len = 1;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        throw DbError(QStringLiteral("不能锁定 ") + path + ": " + systemError(errno));
    }
}

int openLockFile(const QString &path) {
    try {
        return OwnFile::openForLocks(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const OwnFileRefused &e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
}

// The lock taken, or -1 when it is held otherwise; throws on other failures.
int take(const QString &path, DatabaseLock::Kind kind) {
    const int fd = openLockFile(path);
    try {
        if (lockAs(fd, kind, path)) return fd;
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return -1;
}
}

QString DatabaseLock::pathOf(const QString &databaseFile) { return databaseFile + "-lock"; }

DatabaseLock::DatabaseLock(const QString &databaseFile, Kind kind) : path_(pathOf(databaseFile)), kind_(kind) {
    fd_ = take(path_, kind);
    if (fd_ < 0) throw kind == Shared ? SetInUse::beingReplaced() : SetInUse::byOthers();
}

DatabaseLock::~DatabaseLock() {
    if (fd_ >= 0) ::close(fd_);
}

void DatabaseLock::change(Kind kind) {
    if (kind == kind_) return;
    if (!lockAs(fd_, kind, path_)) throw kind == Shared ? SetInUse::beingReplaced() : SetInUse::byOthers();
    kind_ = kind;
}

std::unique_ptr<DatabaseLock> DatabaseLock::tryExclusive(const QString &databaseFile) {
    const QString path = pathOf(databaseFile);
    const int fd = take(path, Exclusive);
    return fd < 0 ? nullptr : std::unique_ptr<DatabaseLock>(new DatabaseLock(fd, path));
}

void DatabaseLock::removeFile() {
    try {
        OwnFile::remove(path_);
    } catch (const OwnFileRefused &e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
}
