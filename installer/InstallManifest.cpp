/*
 * Keeps, for one install folder, the SHA-256 of each file the installer wrote, keyed by its path
 * below the folder, in a small text file stored there. read accepts only a file that starts with
 * the header line and continues with lines of 64 lowercase hex digits, a space and a path; any bad
 * line discards the whole manifest, and an unreadable or oversized file gives an empty one. record
 * hashes a written file back from disk, unchanged compares a given digest with the stored one, and
 * write saves every entry in a file readable and writable by its owner only.
 */
#include "InstallManifest.h"

#include "OwnFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>
#include <stdexcept>

const QString InstallManifest::kFileName = QStringLiteral("install-manifest");

namespace {
const QByteArray kHeader = "vellumark install manifest 1";
// The manifest is never read past 1 MiB, which is 1 << 20 bytes.
constexpr qint64 kMostBytes = 1 << 20;

// A path below the folder as the installer writes it: relative, no way up.
bool isOwnPath(const QString &relative) {
    // Example: "bin/app" passes, while "/etc/x", "a/../b", "./a", "../a" and ".." fail; a newline
    // would split the entry's line when written.
    return !relative.isEmpty() && QDir::isRelativePath(relative) && QDir::cleanPath(relative) == relative
           && !relative.startsWith("../") && relative != ".." && !relative.contains('\n');
}
}

InstallManifest InstallManifest::read(const QString &folder) {
    InstallManifest manifest;
    const QString fileName = QDir(folder).filePath(kFileName);
    // The size is checked before reading, and the read itself is also capped at the same limit.
    if (QFileInfo(fileName).size() > kMostBytes) return manifest;
    const std::optional<QByteArray> bytes = OwnFile::read(fileName, kMostBytes);
    if (!bytes) return manifest;
    const QList<QByteArray> lines = bytes->split('\n');
    if (lines.isEmpty() || lines.first() != kHeader) return manifest;
    static const QRegularExpression line("^([0-9a-f]{64}) (.+)$");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A final newline leaves one empty piece at the end, which is skipped; an empty line
        // anywhere else fails the match.
        if (lines[i].isEmpty() && i == lines.size() - 1) break;
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(lines[i]));
        // A fresh manifest is returned rather than the partial one, so a single bad line drops
        // every entry.
        if (!m.hasMatch() || !isOwnPath(m.captured(2))) return InstallManifest();
        // A repeated path keeps the digest of its last line, since insert replaces the earlier
        // value.
        manifest.sha256_.insert(m.captured(2), m.captured(1).toLatin1());
    }
    return manifest;
}

void InstallManifest::write(const QString &folder) const {
    QByteArray text = kHeader + '\n';
    // Entries are written in the container's own order; read accepts them in any order.
    for (auto it = sha256_.cbegin(); it != sha256_.cend(); ++it) text += it.value() + ' ' + it.key().toUtf8() + '\n';
    OwnFile::save(QDir(folder).filePath(kFileName), text, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool InstallManifest::unchanged(const QString &relative, const QByteArray &sha256) const {
    const auto recorded = sha256_.constFind(relative);
    // The given digest is raw bytes and the stored one lowercase hex, as toHex gives it; a path
    // never recorded is never unchanged.
    return recorded != sha256_.cend() && sha256.toHex() == *recorded;
}

void InstallManifest::record(const QString &folder, const QString &relative) {
    const std::optional<QByteArray> sha = OwnFile::sha256(QDir(folder).filePath(relative));
    // A path that read would refuse is refused here with the same error, so write never saves a
    // line that read would reject.
    if (!sha || !isOwnPath(relative)) throw std::runtime_error("cannot read back " + relative.toStdString());
    sha256_.insert(relative, sha->toHex());
}

// Names a file placed beside the given path, with a mark before its suffix; turn 1 or less gives
// the plain mark and higher turns number it. Example: "conf/app.ini" at turn 2 gives
// "conf/app（新版2）.ini", and "app.tar.gz" keeps "app.tar" before the mark. A name without a suffix
// gets the mark at its end, and a file in the folder itself, whose QFileInfo path is ".", gets no
// directory part.
QString besideName(const QString &relative, int turn) {
    const QFileInfo info(relative);
    const QString mark = turn <= 1 ? QStringLiteral("（新版）") : QStringLiteral("（新版%1）").arg(turn);
    const QString name = info.suffix().isEmpty() ? info.fileName() + mark
                                                 : info.completeBaseName() + mark + "." + info.suffix();
    return info.path() == "." ? name : info.path() + "/" + name;
}
