/*
 * Hands connection settings to a worker process as six positional arguments plus one environment
 * variable holding the password, and rebuilds them on the worker's side.
 */
#include "WorkerArguments.h"

namespace {
const char *const kPassword = "VELLUMARK_PEER_PASSWORD";
}

QStringList workerArguments(const ConnectionSettings &s) {
    return {s.engine == Engine::SQLite ? "SQLite" : "PostgreSQL", s.folder, s.host, QString::number(s.port), s.database,
            s.user};
}

QProcessEnvironment workerEnvironment(const ConnectionSettings &s) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The variable is set to empty when no password is used; the reader treats empty as no
    // password, so an empty password sent with usePassword set arrives with it cleared.
    e.insert(kPassword, s.usePassword ? s.password : QString());
    return e;
}

ConnectionSettings settingsFromWorkerArguments(const QStringList &a) {
    ConnectionSettings s;
    // Index 0 is the program name. Any engine text other than "PostgreSQL" reads as SQLite, and
    // missing arguments read as empty, or 0 for the port.
    s.engine = a.value(1) == "PostgreSQL" ? Engine::PostgreSQL : Engine::SQLite;
    s.folder = a.value(2);
    s.host = a.value(3);
    s.port = a.value(4).toInt();
    s.database = a.value(5);
    s.user = a.value(6);
    s.password = qEnvironmentVariable(kPassword);
    s.usePassword = !s.password.isEmpty();
    return s;
}
