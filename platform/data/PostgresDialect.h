#pragma once
#include "Dialect.h"

class SetInUse;

// The server engine: one database on the server; each account set is a
// schema of it, and so is master.
class PostgresDialect : public Dialect {
public:
    Engine engine() const override { return Engine::PostgreSQL; }

    QString forUpdate() const override { return " FOR UPDATE"; }
    QString forUpdateOfValues() const override { return " FOR NO KEY UPDATE"; }
    QString forShare() const override { return " FOR SHARE"; }
    QString inSelect(const QString &column, const QString &select) const override {
        return column + " = any(array(" + select + "))";
    }
    QString lockTable(const QString &table, bool alone) const override {
        return "LOCK TABLE " + quoteIdent(table) + (alone ? " IN EXCLUSIVE MODE" : " IN ROW SHARE MODE");
    }
    QString dateTimeType() const override { return "timestamp(0)"; }
    QString textType(const QString &column, int size, bool ignoreCase) const override;
    QString ignoreCaseText(const QString &literal) const override { return literal + "::citext"; }
    QString exactText(const QString &column) const override { return column + "::text"; }
    QString identityColumn(const QString &primaryKey) const override;
    QStringList ddlPrerequisites() const override;
    QString nullsFirstIndexColumn(const QString &column) const override { return column + " NULLS FIRST"; }
    // Without it a table emptied and refilled in quick succession grows by
    // its dead rows until the server's own vacuum comes by.
    QString reclaimDeletedRows(const QString &table) const override { return "VACUUM " + quoteIdent(table); }

    // Each statement sees what was committed before it started, whatever the
    // server's default: a read after a row lock sees the holder's last writes.
    QStringList referenceChecks(const ReferenceCheck &check) const override;
    QStringList dropReferenceChecks(const ReferenceCheck &check) const override;
    QStringList referenceCheckObjects(const ReferenceCheck &check) const override;
    QStringList formerReferenceCheckObjects(const ReferenceCheck &check) const override;

    QString beginWrite() const override { return "BEGIN ISOLATION LEVEL READ COMMITTED"; }
    QString beginReadSnapshot() const override { return "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"; }
    bool failureEndsTransaction() const override { return true; }
    bool writeHoldsDatabase() const override { return false; }
    bool reconnects() const override { return true; }
    QString sessionTag(Connection &con) const override;
    bool sessionAlive(Connection &con, const QString &tag) const override;
    bool copyToFile(Connection &, const QString &) const override { return false; }

    void holdShared(Connection &con, const QString &name) const override;
    void releaseShared(Connection &con, const QString &name) const override;
    bool holdsShared(const QString &name) const override { return find(shared_, name) >= 0; }
    void holdAlone(Connection &con, const QString &name) const override;
    void releaseAlone(Connection &con, const QString &name) const override;
    bool lostToOthers(const QString &name) const override { return lost_.contains(name.toLower()); }
    QString lockTimeout() const override;

    // The keys of the server's advisory locks that hold an account set: a
    // pair of 32-bit numbers, the first naming what the program locks,
    // 0x766C6D6B for account sets (the program uses no other advisory lock),
    // the second the number the table master.vellumark_setkeys gives the
    // set's lower-case name, the first time it is held: one number for each
    // name, so that no two sets ever keep each other out. The second number 0
    // is that table's own, while it is made.
    static constexpr qint32 kAccountSetLocks = 0x766C6D6B;
    static constexpr const char *kSetKeysTable = "vellumark_setkeys";

    void open(Connection &con) override;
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

private:
    // Inside the transaction that replaces or removes the set: its waits
    // bounded, and the set held alone until the transaction ends.
    void requireAlone(Connection &con, const QString &name) const;
    // A set held by the session: its name, its lock key and, for a login's
    // hold, the schema that was the set when it was taken.
    struct Held {
        QString name;
        qint32 key = 0;
        qlonglong schema = 0;
    };
    static qsizetype find(const QList<Held> &held, const QString &name);
    // Takes a hold of the session through the server's function, once: the
    // set is in held while it is held.
    static void hold(Connection &con, QList<Held> &held, const char *function, const SetInUse &refusal,
                     const QString &name);
    static void release(Connection &con, QList<Held> &held, const char *function, const QString &name);

    // The sets this connection's session holds, taken again when a lost
    // session is opened anew: they are held by the instance, not the session.
    // A login's set that was restored or removed meanwhile is not taken
    // again but lost: the connection refuses to make it current until it is
    // held anew (a new login).
    mutable QList<Held> shared_;
    mutable QList<Held> alone_;
    mutable QStringList lost_;
};
