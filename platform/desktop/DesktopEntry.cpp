#include "DesktopEntry.h"

#include "OwnFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace {

// A value of a string key: line breaks cannot be written, backslashes are doubled.
QString stringValue(const QString &value) {
    if (value.contains('\n') || value.contains('\r'))
        throw std::runtime_error("a line break cannot be written into a desktop entry");
    QString out = value;
    return out.replace('\\', "\\\\");
}

// The program as the one quoted argument of Exec: inside the quotes ", `, $ and
// \ are escaped, % is doubled so it is no field code; then the string value rule applies.
QString execValue(const QString &program) {
    QString quoted;
    for (QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return stringValue('"' + quoted + '"');
}

}  // namespace

QString applicationsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString desktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void writeDesktopEntry(const DesktopEntry &entry, const QString &fileName) {
    const QByteArray text = ("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=" + stringValue(entry.name) + "\n"
                             "Exec=" + execValue(entry.program) + "\n"
                             "Path=" + stringValue(entry.workingFolder) + "\n"
                             "Terminal=false\n")
                                .toUtf8();
    // The desktop's own folders are the user's and may be links the user made
    // (a desktop kept elsewhere); the launcher's place in them is the program's.
    const QFileInfo place(fileName);
    QString folder = place.absolutePath();
    if (!QDir().mkpath(folder))
        throw OwnFileRefused(
            QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder)).toStdString());
    if (QFileInfo(folder).isSymLink()) folder = QFileInfo(folder).canonicalFilePath();
    // A launcher the desktop trusts is executable; its mode does not follow the umask.
    constexpr auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    OwnFile::save(folder + "/" + place.fileName(), text, mode);
}
