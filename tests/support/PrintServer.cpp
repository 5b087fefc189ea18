/*
 * Runs a private CUPS scheduler for print tests. The constructor builds a server root in a
 * temporary folder, writes its configuration, starts cupsd in the foreground and waits until its
 * local socket accepts connections; if a step fails, the reason is left in error_. addQueue sets
 * up queues whose jobs a copied jobfolder backend writes as PDFs into a folder per queue, and
 * takeJob hands those files back in job order. use and useNone point the CUPS client library at
 * this socket or at one this class never creates.
 */
#include "PrintServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <cups/cups.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {
const QStringList kSystemPaths{"/usr/sbin", "/usr/bin", "/sbin", "/bin"};

// PATH is searched first, then the usual system folders, where cupsd and lpadmin may lie outside
// PATH.
QString program(const QString &name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, kSystemPaths) : found;
}

// Filters and the backend run as this user: lp when the server runs as root.
struct RunAs {
    QString user, group;
    uid_t uid;
    gid_t gid;
};
RunAs runAs() {
    // As root, the filters run as lp; otherwise they run as the current user, which is also used
    // when lp does not exist.
    const passwd *pw = geteuid() == 0 ? getpwnam("lp") : getpwuid(geteuid());
    if (!pw) pw = getpwuid(geteuid());
    // Without a group entry, the numeric gid stands as the group name.
    const group *gr = getgrgid(pw->pw_gid);
    return {QString::fromLocal8Bit(pw->pw_name), gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(pw->pw_gid),
            pw->pw_uid, pw->pw_gid};
}

void setServer(const QByteArray &socket) {
    qputenv("CUPS_SERVER", socket);
    cupsSetServer(nullptr);  // forget the server chosen before, so the variable is read again
}
}

PrintServer::PrintServer() {
    if (!root_.isValid()) {
        error_ = QStringLiteral("no temporary folder for the print server");
        return;
    }
    const RunAs as = runAs();
    const QDir root(root_.path());
    // The filters, running as another user, must reach the folders.
    QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    // This is the layout the configuration below points at: configuration, spool, cache, state,
    // logs, binaries and job folders.
    for (const char *sub : {"conf/ppd", "spool/tmp", "cache", "state", "log", "bin/backend", "jobs"}) root.mkpath(sub);
    // The system filters and helpers are linked in, so ServerBin can be private and still find
    // them; only bin/backend holds the server's own files.
    for (const char *sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + sub, root.filePath(QStringLiteral("bin/") + sub));
    const QString backend = root.filePath("bin/backend/jobfolder");
    // The backend is copied, not linked, so its mode can be set below.
    if (!QFile::copy(QStringLiteral(VELLUMARK_PRINTSERVER_FILES "/jobfolder"), backend)) {
        error_ = QStringLiteral("cannot copy the backend");
        return;
    }
    QFile::setPermissions(backend, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                       QFileDevice::ExeOther);
    const QByteArray path = QFile::encodeName(root.path());
    const bool written =
        write("conf/cupsd.conf", "Listen " + path + "/cups.sock\n"
                                 "Browsing No\nBrowseLocalProtocols none\nDefaultShared No\n"
                                 "DefaultAuthType None\nWebInterface No\nLogLevel info\n"
                                 "<Location />\nOrder Deny,Allow\n</Location>\n"
                                 "<Policy default>\n<Limit All>\nOrder Deny,Allow\n</Limit>\n</Policy>\n") &&
        write("conf/cups-files.conf", "ServerRoot " + path + "/conf\nRequestRoot " + path + "/spool\nTempDir " + path +
                                          "/spool/tmp\nServerBin " + path + "/bin\nCacheDir " + path +
                                          "/cache\nStateDir " + path + "/state\nAccessLog " + path +
                                          "/log/access_log\nErrorLog " + path + "/log/error_log\nPageLog " + path +
                                          "/log/page_log\nUser " + as.user.toLocal8Bit() + "\nGroup " +
                                          as.group.toLocal8Bit() + "\nSystemGroup root\nFileDevice No\n");
    if (!written) {
        error_ = QStringLiteral("cannot write the print server's configuration");
        return;
    }
    const QString cupsd = program("cupsd");
    if (cupsd.isEmpty()) {
        error_ = QStringLiteral("no cupsd: run scripts/setup");
        return;
    }
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so this QProcess owns it; -c and -s name the two
    // configuration files.
    cupsd_.start(cupsd, {"-f", "-c", root.filePath("conf/cupsd.conf"), "-s", root.filePath("conf/cups-files.conf")});
    if (!cupsd_.waitForStarted()) {
        error_ = QStringLiteral("cupsd does not start: ") + cupsd_.errorString();
        return;
    }
    const QByteArray sock = QFile::encodeName(socket());
    // The socket is polled every 50 ms for up to 15 s; a scheduler that exits ends the wait early.
    for (QDeadlineTimer deadline(15000); !deadline.hasExpired(); QThread::msleep(50)) {
        if (cupsd_.state() != QProcess::Running) break;
        // The first connection that succeeds means the server answers, and the constructor returns
        // without setting error_.
        if (http_t *http = httpConnect2(sock.constData(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 500, nullptr)) {
            httpClose(http);
            return;
        }
    }
    // Reached on timeout or an early exit; the message carries cupsd's output and its error log.
    error_ = QStringLiteral("cupsd does not answer on %1: %2 %3").arg(socket(), QString::fromLocal8Bit(cupsd_.readAll()), log());
}

PrintServer::~PrintServer() {
    if (cupsd_.state() == QProcess::NotRunning) return;
    cupsd_.terminate();
    // cupsd gets ten seconds to stop cleanly before it is killed; the last wait collects the ended
    // process.
    if (!cupsd_.waitForFinished(10000)) cupsd_.kill();
    cupsd_.waitForFinished();
}

bool PrintServer::write(const QString &name, const QByteArray &text) {
    QFile file(QDir(root_.path()).filePath(name));
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool PrintServer::run(const QString &name, const QStringList &arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program(name), arguments);
    // Success needs a normal exit with code 0 within 30 s; otherwise error_ holds the command, its
    // output and the process error.
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    error_ = name + ' ' + arguments.join(' ') + ": " + QString::fromLocal8Bit(p.readAll()) + p.errorString();
    return false;
}

bool PrintServer::addQueue(const QString &name, const QString &refusal) {
    if (!started()) return false;
    const QDir root(root_.path());
    const QString jobs = root.filePath("jobs/" + name);
    // Each queue gets its own job folder, owned by the filter user so the backend running as that
    // user can write there.
    if (!root.mkpath(jobs)) return false;
    const RunAs as = runAs();
    if (chown(QFile::encodeName(jobs).constData(), as.uid, as.gid) != 0) return false;
    // -E enables the queue and lets it accept jobs; the device URI names the job folder, and the
    // queue uses the bill-pdf.ppd description.
    if (!run("lpadmin", {"-h", socket(), "-p", name, "-E", "-v", "jobfolder:" + jobs, "-P",
                         QStringLiteral(VELLUMARK_PRINTSERVER_FILES "/bill-pdf.ppd")}))
        return false;
    // A non-empty refusal makes the queue reject jobs with that message.
    return refusal.isEmpty() || run("cupsreject", {"-h", socket(), "-r", refusal, name});
}

bool PrintServer::setDefault(const QString &name) { return run("lpadmin", {"-h", socket(), "-d", name}); }

void PrintServer::use() const { setServer(QFile::encodeName(socket())); }

void PrintServer::useNone() { setServer(QFile::encodeName(QDir::temp().filePath("vellumark-no-print-server"))); }

int PrintServer::jobCount(const QString &queue) const {
    // Only .pdf files in the queue's folder are counted.
    return int(QDir(QDir(root_.path()).filePath("jobs/" + queue)).entryList({"*.pdf"}, QDir::Files).size());
}

QString PrintServer::takeJob(const QString &queue, int timeoutMs) {
    const QDir jobs(QDir(root_.path()).filePath("jobs/" + queue));
    // taken_ remembers how many jobs of each queue were handed out; with 2 taken, next is 3.
    const int next = taken_.value(queue) + 1;
    for (QDeadlineTimer deadline(timeoutMs); !deadline.hasExpired(); QThread::msleep(50)) {
        // Jobs are numbered by the server in order; the one after the last taken.
        QStringList files = jobs.entryList({"*.pdf"}, QDir::Files);
        // Job files are named by number, so "12.pdf" gives 12; sorting by number keeps "10.pdf"
        // after "9.pdf".
        const auto id = [](const QString &file) { return QStringView(file).chopped(4).toInt(); };
        std::sort(files.begin(), files.end(), [&](const QString &a, const QString &b) { return id(a) < id(b); });
        // Once at least next files exist, the next-th by number is returned and recorded as taken.
        if (files.size() >= next) {
            taken_[queue] = next;
            return jobs.filePath(files[next - 1]);
        }
    }
    // On timeout the result is empty and taken_ stays unchanged.
    return QString();
}

QString PrintServer::log() const {
    QFile file(QDir(root_.path()).filePath("log/error_log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
