#include "DatabaseLock.h"

#include "DbError.h"
#include "SetInUse.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// The lock taken, or -1 when it is held otherwise; throws on other failures.
int take(const QString &path, int operation) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw DbError(QStringLiteral("不能打开锁文件 ") + path + ": " + QString::fromLocal8Bit(strerror(errno)));
    if (::flock(fd, operation | LOCK_NB) == 0) return fd;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return -1;
    throw DbError(QStringLiteral("不能锁定 ") + path + ": " + QString::fromLocal8Bit(strerror(error)));
}
}

QString DatabaseLock::pathOf(const QString &databaseFile) { return databaseFile + "-lock"; }

DatabaseLock::DatabaseLock(const QString &databaseFile, Kind kind) : path_(pathOf(databaseFile)) {
    fd_ = take(path_, kind == Shared ? LOCK_SH : LOCK_EX);
    if (fd_ < 0) throw kind == Shared ? SetInUse::beingReplaced() : SetInUse::byOthers();
}

DatabaseLock::~DatabaseLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<DatabaseLock> DatabaseLock::tryExclusive(const QString &databaseFile) {
    const QString path = pathOf(databaseFile);
    const int fd = take(path, LOCK_EX);
    return fd < 0 ? nullptr : std::unique_ptr<DatabaseLock>(new DatabaseLock(fd, path));
}

void DatabaseLock::removeFile() { QFile::remove(path_); }
