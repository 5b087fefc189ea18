#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// The refusal of a file or folder of the program's own, in words that name it
// and say why; shown to the user as it stands.
class OwnFileRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one way the program opens a file of its own folders (settings, log,
// backups, what the installer writes). The file's folder is opened without
// following a link and the file relative to it: a link in place of the file
// or of its folder is refused, and so is anything but a regular file (a FIFO,
// a device or a folder), at once and without blocking. A file is written only
// when it has no other name (a hard link count of 1) and belongs to the user,
// so nothing outside the folder is written, created or chmodded.
class OwnFile {
public:
    // The whole file; nothing when neither it nor its folder exists.
    static std::optional<QByteArray> read(const QString &path, qint64 maxBytes = qint64(64) << 20);
    // Replaces the file with bytes of the given mode: a temporary file beside
    // it, written whole, then renamed over it.
    static void save(const QString &path, const QByteArray &bytes, QFileDevice::Permissions mode);
    // Appends bytes, creating the file with the mode; the mode is set each time.
    static void append(const QString &path, const QByteArray &bytes, QFileDevice::Permissions mode);
    // True when the file is there, false when neither it nor its folder is;
    // refuses a link or a special file as read() does.
    static bool exists(const QString &path);
    // Refuses a path that is not a regular file of the program's own, for a
    // file another reader (the database engine) then opens by its name.
    static void check(const QString &path);

    // The SHA-256 of the file, read in pieces whatever its size; nothing when
    // neither it nor its folder exists. Refuses as read() does.
    static std::optional<QByteArray> sha256(const QString &path);

    // The file read under its own lock, shared with other readers, so that
    // what updateLocked() writes is read whole; nothing when neither it nor
    // its folder exists. Refuses as read() does.
    static std::optional<QByteArray> readLocked(const QString &path, qint64 maxBytes);
    // Changes the file in place under its own lock, held alone from the read
    // to the write, so that instances changing it at once do so in turn and
    // none loses what another wrote: change gets what the file holds (empty
    // when it is new) and gives what it is to hold, or nothing to leave it as
    // it is. The file is made with the mode when missing and refused as
    // save() refuses. Another holder of the lock is waited for at most 5 s.
    static void updateLocked(const QString &path, QFileDevice::Permissions mode, qint64 maxBytes,
                             const std::function<std::optional<QByteArray>(const QByteArray &)> &change);

    // An empty temporary file beside path, owner-only, for the caller to fill
    // by its name and then put in place with replace(). Its name carries a
    // mark no name of the program's folders holds (see isTemporaryName).
    static QString makeTemporary(const QString &path);
    // Renames the temporary file over path, refusing a path that is a link,
    // not a regular file, has another name or belongs to another user.
    static void replace(const QString &temporary, const QString &path);
    // Renames the temporary file to path when nothing has that name yet;
    // false, the temporary left as it is, when something has. Refuses a
    // temporary that is not a regular file of the user's with one name.
    static bool placeNew(const QString &temporary, const QString &path);
    // Removes one temporary file that is not to be put in place.
    static void removeTemporary(const QString &temporary);
    // Removes the temporary files of path that an interrupted write left:
    // only names with the mark, made for exactly that file name.
    static void removeTemporaries(const QString &path);
    // True when the file name carries the mark of the temporary files.
    static bool isTemporaryName(const QString &fileName);
    // How many bytes a temporary file's name has beyond the file's.
    static constexpr int kTemporaryExtraBytes = 23;

    // Makes the folder when it is missing and sets its mode, refusing a link
    // or anything but a folder of the user's in its place.
    static void makeFolder(const QString &path, QFileDevice::Permissions mode);
};
