#include "DesktopEntry.h"

#include <QDir>
#include <QSaveFile>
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
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        throw std::runtime_error("cannot create the folder of " + fileName.toStdString());
    // A launcher the desktop trusts is executable; its mode does not follow the umask.
    constexpr auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(mode) || file.write(text) != text.size()
        || !file.commit())
        throw std::runtime_error("cannot write " + fileName.toStdString());
}
