#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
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
    // Refuses, as save() would and without writing anything, a file that
    // could not be written now: a link, a special file, a file with another
    // name or of another user in its place, or a folder that is missing, a
    // link or not writable. For a write that must not fail after other work
    // that depends on it is done.
    static void checkWritable(const QString &path);

    // An empty temporary file beside path, owner-only, for the caller to fill
    // by its name and then put in place with replace(). Its name carries a
    // mark no name of the program's folders holds (see isTemporaryName).
    static QString makeTemporary(const QString &path);
    // Renames the temporary file over path, refusing a path that is a link,
    // not a regular file, has another name or belongs to another user.
    static void replace(const QString &temporary, const QString &path);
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
