#pragma once
#include "DatabaseLock.h"
#include "Dialect.h"

#include <map>
#include <memory>


// The embedded engine: each account set is <folder>/<name>.sqlite, master is
// <folder>/master.sqlite, attached as schema "master".
class SqliteDialect : public Dialect {
public:
    SqliteDialect();
    ~SqliteDialect() override;
    Engine engine() const override { return Engine::SQLite; }

    QString forUpdate() const override { return {}; }
    QString forUpdateOfValues() const override { return {}; }
    QString forShare() const override { return {}; }
    QString inSelect(const QString &column, const QString &select) const override {
        return column + " in (" + select + ")";
    }
    QString lockTable(const QString &, bool) const override { return {}; }
    QString dateTimeType() const override { return "datetime"; }
    QString textType(const QString &column, int size, bool ignoreCase) const override;
    // The collation of the column side decides.
    QString ignoreCaseText(const QString &literal) const override { return literal; }
    QString exactText(const QString &column) const override { return column + " COLLATE BINARY"; }
    QString identityColumn(const QString &primaryKey) const override;
    QStringList ddlPrerequisites() const override { return {}; }
    // Ascending order puts nulls first already; the engine takes no NULLS FIRST in an index.
    QString nullsFirstIndexColumn(const QString &column) const override { return column; }
    // Freed pages go to the file's free list and take the next rows.
    QString reclaimDeletedRows(const QString &) const override { return {}; }

    QStringList referenceChecks(const ReferenceCheck &check) const override;
    QStringList dropReferenceChecks(const ReferenceCheck &check) const override;
    QStringList referenceCheckObjects(const ReferenceCheck &check) const override;
    QStringList formerReferenceCheckObjects(const ReferenceCheck &check) const override;

    QString beginWrite() const override { return "BEGIN IMMEDIATE"; }
    QString beginReadSnapshot() const override { return "BEGIN DEFERRED"; }
    bool failureEndsTransaction() const override { return false; }
    bool writeHoldsDatabase() const override { return true; }
    bool reconnects() const override { return false; }
    QString sessionTag(Connection &) const override { return {}; }
    bool sessionAlive(Connection &, const QString &) const override { return false; }
    bool copyToFile(Connection &con, const QString &file) const override;
    // A set is held in its lock file (DatabaseLock): by the login, and by the
    // connection while it is the current database, each on its own.
    void holdShared(Connection &con, const QString &name) const override;
    void releaseShared(Connection &con, const QString &name) const override;
    bool holdsShared(const QString &name) const override;
    void holdAlone(Connection &con, const QString &name) const override;
    void releaseAlone(Connection &con, const QString &name) const override;
    // Every wait is bounded by the connection's busy time-out.
    QString lockTimeout() const override { return {}; }

    void open(Connection &con) override;
    void closed() override;
    // Opens one database file as the main one, made when missing unless read
    // only; with master attached unless the connection is on a single file.
    void openFile(Connection &con, const QString &mainFile, bool readOnly = false);
    void switchTo(Connection &con, const QString &target) override;
    bool databaseExists(Connection &con, const QString &name) override;
    QStringList databases(Connection &con) override;
    void createDatabase(Connection &con, const QString &name) override;
    void dropDatabase(Connection &con, const QString &name) override;
    void replaceDatabase(Connection &con, const QString &from, const QString &to) override;

    QStringList columns(Connection &con, const QString &table) override;
    bool tableExists(Connection &con, const QString &table, bool views) override;
    QVector<CatalogueObject> catalogue(Connection &con) override;
    qlonglong lastIdentity(Connection &con, const QString &table, const QString &column) override;
    void setIdentity(Connection &con, const QString &table, const QString &column, qlonglong lastId) override;

    // The file of a database of the connection's folder, by its name.
    static QString file(const Connection &con, const QString &name);

private:
    // Where the current database's tables are.
    static QString schema(const Connection &con);
    void recoverFolder(Connection &con);

    // What the connection holds of one account set: its file open as the
    // current database, the login's hold, and the holds alone of a restore
    // over it or its deletion. One lock of the set's lock file, of the kind
    // they need together: exclusive while held alone, else shared, none when
    // nothing holds it.
    struct SetHolds {
        std::unique_ptr<DatabaseLock> lock;
        bool current = false;
        bool login = false;
        int alone = 0;
    };
    // The holds of a set (lower case), its lock taken or made of the kind
    // when that is exclusive: SetInUse when another's lock keeps it out.
    SetHolds &holdsOf(Connection &con, const QString &name, DatabaseLock::Kind kind) const;
    // Ends one of the holds of a set; the lock follows what is left.
    void giveUp(const QString &name, bool SetHolds::*hold) const;
    void settle(const QString &name) const;
    // Removes the lock file of a set that is gone, with the set's holds.
    void forget(const QString &name) const;
    // A set held alone for the scope.
    class Alone;
    mutable std::map<QString, SetHolds> holds_;
};
