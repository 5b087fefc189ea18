#include "ProgramLog.h"

#include "Clock.h"
#include "DataProcess.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString programLogFile() { return GetAppSubDir("log") + "vellumark.log"; }

bool writeToLog(const QString &text) {
    // Never through a link: the log is a file of the program's own.
    const int fd = ::open(QFile::encodeName(programLogFile()).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const QByteArray entry =
        (clockNow().toString("yyyy-MM-dd hh:mm:ss") + ' ' + QString(text).replace('\n', "\n    ") + '\n').toUtf8();
    bool written = ::fchmod(fd, 0600) == 0;
    for (qsizetype at = 0; written && at < entry.size();) {
        const ssize_t n = ::write(fd, entry.constData() + at, size_t(entry.size() - at));
        written = n > 0;
        at += n > 0 ? n : 0;
    }
    return ::close(fd) == 0 && written;
}
