#include "WriterGate.h"

#include "DatabaseLock.h"
#include "DbError.h"
#include "OwnFile.h"

#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Two bytes of the lock file: whoever holds the turn is next to enter the
// room; the room is held shared by those inside, or alone. Locks of the open
// file, not of the process, so two connections of one program keep apart too;
// they never meet the byte DatabaseLock holds in the same file.
constexpr off_t kTurn = 0;
constexpr off_t kRoom = 1;

QString systemError(int error) { return QString::fromLocal8Bit(strerror(error)); }

// Takes a byte's lock, waiting in short steps until the deadline; false when it passed.
bool take(int fd, off_t byte, short type, std::chrono::steady_clock::time_point deadline) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    int pause = 1;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            throw DbError(QStringLiteral("不能锁定写入队列：") + systemError(errno));
        if (std::chrono::steady_clock::now() >= deadline) return false;
        QThread::msleep(pause);
        pause = std::min(pause * 2, 8);
    }
}

void give(int fd, off_t byte) {
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    ::fcntl(fd, F_OFD_SETLK, &lock);
}
}

WriterGate::WriterGate(const QString &databaseFile, Kind kind, std::chrono::milliseconds timeout) {
    const QString path = DatabaseLock::pathOf(databaseFile);
    try {
        fd_ = OwnFile::openForLocks(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const OwnFileRefused &e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    try {
        // The turn is held while waiting for the room, so that those who come
        // later wait behind; one alone keeps it until it leaves.
        const bool in = take(fd_, kTurn, F_WRLCK, deadline)
            && take(fd_, kRoom, kind == Alone ? F_WRLCK : F_RDLCK, deadline);
        if (!in)
            throw DbError(QStringLiteral("其他工作站的写入等待超过%1秒，请稍后再试！")
                              .arg(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()));
        if (kind == Shared) give(fd_, kTurn);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

WriterGate::~WriterGate() { ::close(fd_); }
