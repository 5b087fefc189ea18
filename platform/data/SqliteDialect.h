#pragma once
#include "Dialect.h"

class DatabaseLock;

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
    // The file of the current database is held instead (switchTo), and held
    // alone where it is replaced or removed.
    void holdShared(Connection &, const QString &) const override {}
    void releaseShared(Connection &, const QString &) const override {}
    bool holdsShared(const QString &) const override { return false; }
    void holdAlone(Connection &, const QString &) const override {}
    void releaseAlone(Connection &, const QString &) const override {}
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

    // The shared hold on the account set that is current, which keeps other
    // connections from replacing or dropping it while it is open here.
    std::unique_ptr<DatabaseLock> hold_;
};
