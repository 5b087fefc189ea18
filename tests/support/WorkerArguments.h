#pragma once
#include "Connection.h"

#include <QStringList>

// Connection settings passed to a worker process on its command line.
QStringList workerArguments(const ConnectionSettings &settings);
ConnectionSettings settingsFromWorkerArguments(const QStringList &arguments);  // the program name first
