#pragma once
#include "Connection.h"

#include <QString>
#include <QVariantList>
#include <QVector>
#include <QPair>
#include <memory>

// The floor of a piece of data work: the same row writes, made by code of its
// own straight on the engine's C API (sqlite3, libpq) over a connection of its
// own to the same database, each statement prepared once on that connection
// and bound, all of them in one committed transaction, under the durability
// the program's engine runs with.
class EngineFloor {
public:
    // The account set name on the server or in the folder of settings.
    EngineFloor(const ConnectionSettings &settings, const QString &accountSet);
    ~EngineFloor();
    EngineFloor(const EngineFloor &) = delete;
    EngineFloor &operator=(const EngineFloor &) = delete;

    using Writes = QVector<QPair<QString, QVariantList>>;
    // Seconds the writes take, begin to commit.
    double run(const Writes &writes);
    // SQLite: copies the write-ahead log into the database and empties it.
    void emptyLog();

    struct Engine;

private:
    std::unique_ptr<Engine> engine_;
};
