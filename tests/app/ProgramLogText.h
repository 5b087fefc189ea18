#pragma once
#include "ProgramLog.h"

#include <QFile>
#include <QString>

// What the program's log holds ("" when there is none).
inline QString programLogText() {
    QFile log(programLogFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}
