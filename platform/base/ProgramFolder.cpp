#include "ProgramFolder.h"

#include <QCoreApplication>

namespace {
QString &overridden() {
    static QString folder;
    return folder;
}
}

QString programFolder() {
    QString f = overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
    if (!f.isEmpty() && !f.endsWith('/')) f += '/';
    return f;
}

void setProgramFolder(const QString &folder) { overridden() = folder; }
