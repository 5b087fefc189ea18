#pragma once
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A print server of the test's own: a cupsd whose configuration, spool and
// logs lie in a temporary folder, listening on a local socket only. Its
// queues print through a PDF driver and write each job into a folder of
// their own; the only backend it has is that one, so no job reaches a device
// or the network. A server that cannot start says why in error().
class PrintServer {
public:
    PrintServer();
    ~PrintServer();
    PrintServer(const PrintServer &) = delete;
    PrintServer &operator=(const PrintServer &) = delete;

    bool started() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // A queue taking jobs, or refusing them for the reason given.
    bool addQueue(const QString &name, const QString &refusal = QString());
    bool setDefault(const QString &name);

    // Points the program's print service at this server (CUPS_SERVER).
    void use() const;
    // Points it at no server at all, so nothing reaches the machine's own.
    static void useNone();

    // The next job of the queue not taken yet, waiting for it to arrive; an
    // empty name when none came.
    QString takeJob(const QString &queue, int timeoutMs = 30000);
    // The number of jobs the queue has written.
    int jobCount(const QString &queue) const;
    QString socket() const { return root_.filePath(QStringLiteral("cups.sock")); }
    // The server's error log, for failure messages.
    QString log() const;

private:
    bool run(const QString &program, const QStringList &arguments);
    bool write(const QString &name, const QByteArray &text);

    QTemporaryDir root_;
    QProcess cupsd_;
    QString error_;
    QMap<QString, int> taken_;
};
