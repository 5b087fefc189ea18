#include "AccountSetAdmin.h"

#include "AccountSetBackup.h"
#include "AccountSetCopy.h"
#include "AccountSetMarks.h"
#include "BackupFile.h"
#include "BackupSchema.h"
#include "Clock.h"
#include "Connection.h"
#include "DbError.h"
#include "MasterList.h"
#include "OwnFile.h"
#include "NewSetRows.h"
#include "PasswordHash.h"
#include "ProgramLog.h"
#include "SchemaDdl.h"

#include <QRandomGenerator>
#include <QtGlobal>

#include <optional>
#include <tuple>

namespace {
// The first user becomes the manager; a seed user of that name takes the password.
void makeManager(Connection &con, const QString &user, const QString &hashed) {
    if (con.exec("UPDATE userpw SET password = ?, isadmin = 1 WHERE lower(uname) = lower(?)", {hashed, user}) == 0)
        if (con.exec("INSERT INTO userpw (uname, password, isadmin) VALUES (?, ?, 1)", {user, hashed}) != 1)
            throw DbError("the manager " + user + " was not made");
}

// The first period of a new account set starts on the day it is made.
void startFirstPeriod(Connection &con) {
    // A period that already has its start keeps it, so no row changed is no failure; a failure throws.
    (void)con.exec("UPDATE currentpid SET crtdate = ? WHERE crtdate IS NULL", {QDateTime(clockNow().date(), QTime(0, 0))});
}

bool listed(Connection &con, const QString &dbname) {
    return con.select("SELECT fid FROM master.materialdblist WHERE lower(dbname) = lower(?)", {dbname}, 1).rowCount()
           > 0;
}

// Runs check on the database dbname, which may be anyone's: a file is read on
// a connection of its own, read only and as data, so that one that is no
// database leaves con as it was; a database on the server is made current
// meanwhile.
template <class Check> auto inspect(Connection &con, const QString &dbname, Check check) -> decltype(check(con)) {
    const QString file = con.databaseFile(dbname);
    if (!file.isEmpty()) {
        Connection probe;
        probe.openFile(file, true);
        probe.readAsData(kBackupMaxValueBytes);
        return check(probe);
    }
    const QString previous = con.currentDatabase();
    con.switchDatabase(dbname);
    try {
        auto result = check(con);
        con.switchDatabase(previous);
        return result;
    } catch (...) {
        con.switchDatabase(previous);
        throw;
    }
}

// An unlisted database may be removed only when it is what a failed creation
// leaves: an account set's objects and nothing of anyone else's, holding
// exactly a new set's rows.
void requireLeftover(Connection &con, const QString &dbname) {
    QStringList faults;
    bool fresh = false;
    try {
        std::tie(faults, fresh) = inspect(con, dbname, [](Connection &c) {
            QStringList found = BackupSchema(BackupSchema::Use::Database).faults(c);
            return std::pair{found, found.isEmpty() && holdsOnlyNewSetRows(c)};
        });
    } catch (const DbError &e) {
        faults << e.message();
    }
    if (!faults.isEmpty())
        throw DbError(QStringLiteral("数据库 %1 已存在，但不是帐套的数据库，不能删除，请换一个数据库名！").arg(dbname));
    if (!fresh)
        throw DbError(QStringLiteral("数据库 %1 已存在，不属于任何帐套，但其中存有数据，不能删除：请由它的主人还原或删除它，"
                                     "或换一个数据库名！")
                          .arg(dbname));
}

// Holds an account set alone for a restore over it or its deletion, refused
// while another instance is logged into it. The connection's own hold on the
// set (its login) gives way for the work and comes back after: taken back
// while the set is still held alone, so that nobody comes in between.
class SetAlone {
public:
    SetAlone(Connection &con, const QString &dbname)
        : con_(con), dbname_(dbname), own_(con.dialect().holdsShared(dbname)) {
        con_.dialect().holdAlone(con_, dbname_);
        if (!own_) return;
        try {
            con_.dialect().releaseShared(con_, dbname_);
        } catch (...) {
            logFailure([this] { con_.dialect().releaseAlone(con_, dbname_); });
            throw;
        }
    }
    ~SetAlone() {
        if (own_) logFailure([this] { con_.dialect().holdShared(con_, dbname_); });
        logFailure([this] { con_.dialect().releaseAlone(con_, dbname_); });
    }
    SetAlone(const SetAlone &) = delete;
    SetAlone &operator=(const SetAlone &) = delete;

private:
    // A destructor passes nothing on: a failure (the session lost, and what
    // it held with it) goes to the log.
    void logFailure(const std::function<void()> &work) {
        try {
            work();
        } catch (const std::exception &e) {
            if (const QString refused = writeToLog(QStringLiteral("帐套 %1 的占用没能恢复：").arg(dbname_) + e.what());
                !refused.isEmpty())
                qWarning("%s (%s)", e.what(), qUtf8Printable(refused));
        }
    }

    Connection &con_;
    QString dbname_;
    bool own_;
};

// Only a manager of the set itself may delete it: the right of the set one is
// logged into says nothing about another's. The password is checked as a
// login checks it: one hash verified, the dummy one for a name not found.
void requireManager(Connection &con, const QString &dbname, const QString &manager, const QString &password) {
    const QString previous = con.currentDatabase();
    con.switchDatabase(dbname);
    DataPacket users;
    try {
        users = con.select("SELECT password, isadmin FROM userpw WHERE uname = ? ORDER BY fid", {manager.trimmed()});
    } catch (...) {
        con.switchDatabase(previous);
        throw;
    }
    con.switchDatabase(previous);
    QStringList stored;
    for (const PacketRow &r : users.rows) stored << r.values[0].toString();
    const qsizetype row = VerifyLoginPassword(stored, password);
    if (row < 0 || users.rows[row].values[1].toInt() != 1) throw ManagerRefused(dbname);
}
}

void newAccountSet(Connection &con, const QString &templateFile, const NewAccountSet &set) {
    if (!Dialect::isValidDatabaseName(set.dbname) || hasLeftoverName(set.dbname))
        throw DbError("数据库名不合规定：" + set.dbname);
    ensureMasterList(con);
    if (con.databaseExists(set.dbname)) {
        if (!listed(con, set.dbname)) {
            requireLeftover(con, set.dbname);
            throw UnlistedDatabase(set.dbname);
        }
        throw DbError("数据库已经存在：" + set.dbname);
    }
    const QString hashed = HashUserPassword(set.password);
    restoreBackup(con, templateFile, set.dbname, [&] {
        makeManager(con, set.user, hashed);
        startFirstPeriod(con);
    });
    try {
        // A failure throws and is handled below; the one row needs no count.
        (void)con.exec("INSERT INTO master.materialdblist (accname, dbname, remark) VALUES (?, ?, ?)",
                       {set.accname, set.dbname, set.remark});
    } catch (const std::exception &e) {
        const QString error = QString::fromStdString(e.what());
        try {
            con.dropDatabase(set.dbname);
        } catch (const std::exception &cleanup) {
            throw EngineError(error + "\n新数据库 " + set.dbname + " 无法删除：" + cleanup.what());
        }
        throw;
    }
}

void restoreAccountSetOver(Connection &con, const QString &file, const QString &dbname) {
    if (con.inTransaction()) throw DbError("cannot restore inside a transaction");
    if (!con.databaseExists(dbname)) throw DbError("数据库不存在：" + dbname);
    const SetAlone alone(con, dbname);
    const QString previous = con.currentDatabase();
    const QString restored = leftoverName(con);
    markRestoring(con, restored);
    try {
        restoreBackup(con, file, restored, {}, true);
    } catch (...) {
        // A database the failure could not remove keeps its mark.
        if (!con.databaseExists(restored)) unmarkRestoring(con, restored);
        throw;
    }
    // Neither database may be current while one takes the other's place.
    con.switchDatabase("master");
    try {
        con.replaceDatabase(restored, dbname);
    } catch (...) {
        con.dropDatabase(restored);
        unmarkRestoring(con, restored);
        con.switchDatabase(previous);
        throw;
    }
    unmarkRestoring(con, restored);
    con.switchDatabase(previous);
}

bool backupHasUser(const QString &file, const QString &user) {
    Connection backup;
    openBackup(backup, file);
    return backup.select("SELECT 1 FROM userpw WHERE lower(uname) = lower(?)", {user.trimmed()}, 1).rowCount() > 0;
}

void removeLeftoverDatabases(Connection &con) {
    for (const QString &name : markedRestoring(con)) {
        try {
            con.dropDatabase(name);
            unmarkRestoring(con, name);
        } catch (const DbError &) {
            // Held by a restore under way: it is that restore's to remove.
        }
    }
    for (const QString &name : con.databases()) {
        if (!hasLeftoverName(name)) continue;
        std::optional<QString> session;
        try {
            session = inspect(con, name, [](Connection &c) {
                return BackupSchema(BackupSchema::Use::Leftover).faults(c).isEmpty() ? leftoverSession(c)
                                                                                     : std::nullopt;
            });
        } catch (const DbError &) {
            // What cannot be read is not known to be the program's: it stays.
            continue;
        }
        if (!session || (!session->isEmpty() && con.dialect().sessionAlive(con, *session))) continue;
        try {
            con.dropDatabase(name);
        } catch (const DbError &) {
            // In use by a restore under way: it is that restore's to remove.
        }
    }
}

void dropUnlistedDatabase(Connection &con, const QString &dbname) {
    if (!Dialect::isValidDatabaseName(dbname)) throw DbError("数据库名不合规定：" + dbname);
    ensureMasterList(con);
    if (listed(con, dbname)) throw DbError("数据库 " + dbname + " 属于一个帐套");
    requireLeftover(con, dbname);
    con.dropDatabase(dbname);
}

void dropAccountSet(Connection &con, const QString &dbname, const QString &loggedIn, const QString &manager,
                    const QString &password) {
    if (!Dialect::isValidDatabaseName(dbname)) throw DbError("数据库名不合规定：" + dbname);
    if (dbname.compare(loggedIn, Qt::CaseInsensitive) == 0)
        throw DbError("不能删除已登录的帐套：" + dbname);
    if (!listed(con, dbname)) throw DbError("帐套列表中没有数据库 " + dbname + " 的帐套");
    if (!con.databaseExists(dbname)) throw DbError("数据库不存在：" + dbname);
    const SetAlone alone(con, dbname);
    requireManager(con, dbname, manager, password);
    con.dropDatabase(dbname);
    // Each statement's failure throws: the counts tell nothing more.
    con.beginTransaction();
    try {
        if (const QString bound = con.dialect().lockTimeout(); !bound.isEmpty()) (void)con.exec(bound);
        (void)con.exec("DELETE FROM master.materialdblist WHERE lower(dbname) = lower(?)", {dbname});
        con.commit();
    } catch (...) {
        con.rollback();
        throw;
    }
}

void withoutEngineText(const std::function<void()> &work) {
    try {
        work();
    } catch (const EngineError &e) {
        const QString refused = writeToLog(QStringLiteral("帐套操作失败：") + QString::fromStdString(e.what()));
        if (!refused.isEmpty()) qWarning("%s", e.what());
        const QString log = refused.isEmpty() ? QStringLiteral("详细原因已记入日志文件 %1").arg(programLogFile())
                                              : QStringLiteral("日志文件没有写入：%1").arg(refused);
        if (Dialect::lockTimedOut(e.message()))
            throw DbError(QStringLiteral("帐套的数据正被其他用户的操作占用，等待超时，这项操作没有完成（%1）："
                                         "请在其他用户的操作结束后再试一次！")
                              .arg(log));
        throw DbError(QStringLiteral("数据库没有完成这项操作（%1）：请检查数据库服务器和连接设置后再试，"
                                     "仍然不行请把日志交给系统管理员。")
                          .arg(log));
    } catch (const DbError &e) {
        if (e.statement().isEmpty()) throw;
        throw DbError(e.message());
    }
}

bool isPlainFileName(const QString &name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0))
           && !OwnFile::isTemporaryName(name);
}
