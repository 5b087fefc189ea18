/*
 * Makes a new account-set database and fills it in one transaction, then makes the earlier
 * database current again. createAccountSet hands makeAccountSetDatabase a fill that builds the
 * schema's tables, seed rows, identity counters, indexes, views and reference checks. If anything
 * inside throws, the half-made database is dropped.
 */
#include "AccountSet.h"

#include "AccountSetSchema.h"
#include "Connection.h"
#include "DbError.h"
#include "References.h"
#include "SchemaDdl.h"

void makeAccountSetDatabase(Connection &con, const QString &dbname, const std::function<void()> &fill,
                            const std::function<void()> &first) {
    // This check comes before createDatabase, so a refused call leaves no database behind.
    if (con.inTransaction()) throw DbError("cannot make a database inside a transaction");
    const QString previous = con.currentDatabase();
    con.createDatabase(dbname);
    try {
        con.switchDatabase(dbname);
        if (first) first();
        con.beginTransaction();
        fill();
        con.commit();
        con.switchDatabase(previous);
    } catch (const std::exception &e) {
        // The message is kept before cleanup so that a failing cleanup can report both errors in
        // one EngineError. If cleanup succeeds, the original exception is rethrown unchanged.
        const QString error = QString::fromStdString(e.what());
        try {
            con.rollback();
            con.switchDatabase(previous);
            con.dropDatabase(dbname);
        } catch (const std::exception &cleanup) {
            throw EngineError(error + "\nthe new database " + dbname + " could not be removed: " + cleanup.what());
        }
        throw;
    }
}

void createAccountSet(Connection &con, const QString &dbname) {
    const SchemaDef &schema = accountSetSchema();
    makeAccountSetDatabase(con, dbname, [&] {
        createTables(con, schema.tables);
        for (const TableDef &t : schema.tables) {
            insertRows(con, t, t.seeds);
            const ColumnDef *id = t.identityColumn();
            // Tables with no identity column or no seeds are skipped.
            if (!id || t.seeds.isEmpty()) continue;
            // Explicit seed ids leave the numbering behind on some engines.
            const auto at = id - t.columns.data();
            // at is the identity column's index within each seed row. For example, seed ids 1, 2
            // and 5 give last = 5, and numbering continues after 5.
            qlonglong last = 0;
            for (const auto &row : t.seeds) last = std::max(last, row[at].toLongLong());
            con.continueIdentity(t.name, id->name, last);
        }
        // Indexes, views and reference checks are made only after every table's rows are in.
        createIndexesAndViews(con, schema.tables, schema);
        createReferenceChecks(con, dbname);
    });
}
