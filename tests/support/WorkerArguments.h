#pragma once
#include "Connection.h"

#include <QProcessEnvironment>
#include <QStringList>

// Connection settings passed to a worker process: ENGINE FOLDER HOST PORT
// DATABASE USER on its command line, the password in its environment
// (VELLUMARK_PEER_PASSWORD), never on the command line.
QStringList workerArguments(const ConnectionSettings &settings);
QProcessEnvironment workerEnvironment(const ConnectionSettings &settings);
// The settings from a worker's arguments, the program name first.
ConnectionSettings settingsFromWorkerArguments(const QStringList &arguments);
