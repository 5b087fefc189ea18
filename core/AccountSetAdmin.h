#pragma once
#include "DbError.h"

#include <QString>
#include <functional>

class Connection;

// What a new account set is made with.
struct NewAccountSet {
    QString user;      // its first user, who becomes its manager
    QString password;  // that user's password, stored hashed
    QString accname;
    QString dbname;
    QString remark;
};

// A database of the name exists but no account set of the list is it: what a
// failure long ago may have left. It can be removed with dropUnlistedDatabase.
class UnlistedDatabase : public DbError {
public:
    explicit UnlistedDatabase(const QString &dbname)
        : DbError(QStringLiteral("数据库 %1 已存在，但不属于任何帐套").arg(dbname)), dbname_(dbname) {}
    const QString &dbname() const { return dbname_; }

private:
    QString dbname_;
};

// The user and password given for a deletion are not those of a manager of
// the set: a failed try, as a failed login is.
class ManagerRefused : public DbError {
public:
    explicit ManagerRefused(const QString &dbname)
        : DbError(QStringLiteral("用户名或密码不对，或者这位用户不是帐套 %1 的管理员：只有这个帐套的管理员才能删除它！")
                      .arg(dbname)) {}
};

// Makes the account set from the template backup, with its first user as
// manager, and registers it in materialdblist of master (made when missing).
// A database name in use is refused before anything is written: with
// UnlistedDatabase when no account set is it and it holds nothing but what a
// failed creation leaves (a new set's objects and rows), else with what it
// is; a failure leaves neither the new database nor its list row behind.
// Throws DbError.
void newAccountSet(Connection &con, const QString &templateFile, const NewAccountSet &set);

// Restores a backup file over the account set dbname. The backup is restored
// under a name of its own first and takes dbname's place only once complete,
// so a failure leaves the account set as it was. Refused (SetInUse) while
// another program instance is logged into dbname; the connection's own hold
// on it, when it is logged in there, is given up for the restore and taken
// back after. Throws DbError.
void restoreAccountSetOver(Connection &con, const QString &file, const QString &dbname);

// True when the backup file holds a user of that name (without regard to
// case): restoring a backup without the logged-in user logs that user out of
// the restored set. Throws DbError for a file that is no backup.
bool backupHasUser(const QString &file, const QString &user);

// Removes what interrupted restores left behind and nobody works in: only a
// database under a restore's name that carries a restore's mark (inside it
// and nothing but what the program makes, or the mark file beside it,
// AccountSetMarks.h). Everything else stays.
void removeLeftoverDatabases(Connection &con);

// Drops a database that no account set of the list is, when it is what a
// failed creation leaves (see newAccountSet). Throws DbError.
void dropUnlistedDatabase(Connection &con, const QString &dbname);

// Drops the account set dbname, then its row in the list. Refused for a name
// not in the list, for a database that does not exist, for the account set
// loggedIn, while another program instance is logged into it (SetInUse) and
// unless manager, with that password, is a manager among the users of dbname
// itself (ManagerRefused). Throws DbError.
void dropAccountSet(Connection &con, const QString &dbname, const QString &loggedIn, const QString &manager,
                    const QString &password);

// A backup file's name typed by the user is a name of a file in the backup
// folder, never a path to somewhere else, nor a name of the program's
// temporary files (which it removes as its own).
bool isPlainFileName(const QString &name);

// Runs an account-set operation (create, back up, restore, delete) for the
// box that reports it. A refusal in the program's own words passes on without
// its statement. One in the engine's words is written whole, with its
// statement, to the program's log and passes on as what failed and what to
// do: a wait for a lock that timed out as such, anything else as a failure of
// the database.
void withoutEngineText(const std::function<void()> &work);
