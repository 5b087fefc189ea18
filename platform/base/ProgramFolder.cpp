/*
 * Gives the program's folder (the executable's unless one was set), ending in "/", and the stored
 * letter case of a sub-folder name.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {
// One string shared by both functions; empty means nothing was set.
QString &overridden() {
    static QString folder;
    return folder;
}
}

QString programFolder() {
    QString f = overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
    // "/opt/app" becomes "/opt/app/"; an empty folder stays empty.
    if (!f.isEmpty() && !f.endsWith('/')) f += '/';
    return f;
}

void setProgramFolder(const QString &folder) { overridden() = folder; }

QString subFolderName(const QString &base, const QString &name) {
    struct stat st {};
    // lstat does not follow a link, so any entry with the exact name counts.
    if (::lstat(QFile::encodeName(QDir(base).filePath(name)).constData(), &st) == 0) return name;
    // Entries are sorted by name, so the first case-insensitive match wins.
    for (const QString &existing :
         QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (existing.compare(name, Qt::CaseInsensitive) == 0) return existing;
    return name;
}
