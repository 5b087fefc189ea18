#pragma once
#include <QString>
#include <memory>

// An advisory lock on an embedded database file, kept in a file of its own
// beside it (<file>-lock, the owner's only) so that the engine's own locks on
// the database file are never disturbed. Every connection that opens the
// database or is logged into it holds it shared; replacing or dropping the
// database takes it exclusively. Nothing waits: a lock that is held otherwise
// is refused. A lock of the open lock file, not of the process: two locks of
// one program keep each other out as two programs' do, and one lock changes
// its kind in place, keeping what it held when the change is refused.
class DatabaseLock {
public:
    enum Kind { Shared, Exclusive };
    // Throws SetInUse when the lock is held otherwise, DbError when the lock file fails.
    DatabaseLock(const QString &databaseFile, Kind kind);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    Kind kind() const { return kind_; }
    // Makes the lock of the other kind; SetInUse, the lock as it was, when
    // another holds what keeps it out.
    void change(Kind kind);

    // The lock file of a database file.
    static QString pathOf(const QString &databaseFile);
    // Gives the exclusive lock, or null when it is held otherwise.
    static std::unique_ptr<DatabaseLock> tryExclusive(const QString &databaseFile);
    // Removes the lock file while the lock is held, once its database is gone.
    void removeFile();

private:
    DatabaseLock(int fd, const QString &path) : fd_(fd), path_(path), kind_(Exclusive) {}
    int fd_ = -1;
    QString path_;
    Kind kind_ = Shared;
};
