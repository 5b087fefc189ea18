#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

// The record of what the installer wrote into a program folder: the path of
// each file below the folder and the SHA-256 of the bytes it wrote there, kept
// in the folder as "install-manifest", owner-only. A file the record does not
// name, or whose bytes changed since, is the user's: an installation over it
// keeps it and writes its own file beside it.
class InstallManifest {
public:
    static const QString kFileName;

    // The record of the folder; empty when there is none, or when the file is
    // not one the installer wrote (then every file counts as the user's).
    static InstallManifest read(const QString &folder);
    // Writes the record, owner-only; throws std::runtime_error.
    void write(const QString &folder) const;

    // True when the file below the folder, whose SHA-256 is given, holds what
    // the installer wrote there.
    bool unchanged(const QString &relative, const QByteArray &sha256) const;
    // Records what the file below the folder holds now.
    void record(const QString &folder, const QString &relative);

private:
    QMap<QString, QByteArray> sha256_;  // by path below the folder, in hex
};

// The name beside a file for the installer's newer one: "（新版）" before the
// extension, then "（新版2）" and on.
QString besideName(const QString &relative, int turn);
