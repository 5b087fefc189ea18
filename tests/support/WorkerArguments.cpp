#include "WorkerArguments.h"

QStringList workerArguments(const ConnectionSettings &s) {
    return {s.engine == Engine::SQLite ? "sqlite" : "pg", s.folder, s.host, QString::number(s.port), s.database,
            s.user, s.usePassword ? s.password : QString()};
}

ConnectionSettings settingsFromWorkerArguments(const QStringList &a) {
    ConnectionSettings s;
    s.engine = a.value(1) == "sqlite" ? Engine::SQLite : Engine::PostgreSQL;
    s.folder = a.value(2);
    s.host = a.value(3);
    s.port = a.value(4).toInt();
    s.database = a.value(5);
    s.user = a.value(6);
    s.password = a.value(7);
    s.usePassword = !s.password.isEmpty();
    return s;
}
