#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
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
    // Refuses, as save() would and without writing anything, a file that
    // could not be written now: a link, a special file, a file with another
    // name or of another user in its place, or a folder that is missing, a
    // link or not writable. For a write that must not fail after other work
    // that depends on it is done.
    static void checkSaveable(const QString &path);

    // The files of the program's own that another reader (the database
    // engine) opens, writes and makes by their names, and their companions.
    // True when a file of the user's that may be written is there, false when
    // nothing is; refuses a link (a dangling one too), a special file, a file
    // with another name and one of another user, as save() does.
    static bool checkWritable(const QString &path);
    // Makes an empty file of the mode where nothing is (never through a
    // link); true when it made one, false when checkWritable() passed one
    // that was there.
    static bool makeEmpty(const QString &path, QFileDevice::Permissions mode);
    // The file opened for reading and writing, made with the mode when
    // missing, for the caller's locks on it: a descriptor the caller closes.
    // Refused as checkWritable() refuses.
    static int openForLocks(const QString &path, QFileDevice::Permissions mode);
    // Sets the mode of a regular file of the user's with no other name;
    // anything else at the path is left as it is (false).
    static bool restrictMode(const QString &path, QFileDevice::Permissions mode);
    // Removes a regular file of the user's; false when nothing is there. A
    // link, a special file or another user's file is refused and stays.
    static bool remove(const QString &path);
    // Renames a regular file of the user's within its folder, over a regular
    // file of the user's or nothing.
    static void rename(const QString &from, const QString &to);
    // Gives a regular file of the user's a second name in its folder, where
    // nothing is; the program's own use of hard links.
    static void addName(const QString &from, const QString &to);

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
    // only names with the mark, made for exactly that file name, each with
    // the companions another writer (the database engine) keeps beside it
    // under its name and a suffix given.
    static void removeTemporaries(const QString &path, const QStringList &companions = {});
    // True when the file name carries the mark of the temporary files.
    static bool isTemporaryName(const QString &fileName);
    // How many bytes a temporary file's name has beyond the file's.
    static constexpr int kTemporaryExtraBytes = 23;

    // Makes the folder when it is missing and sets its mode, refusing a link
    // or anything but a folder of the user's in its place.
    static void makeFolder(const QString &path, QFileDevice::Permissions mode);
};
