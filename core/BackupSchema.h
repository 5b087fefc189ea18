#pragma once
#include <QStringList>

class Connection;

// Whether the current database is laid out as this program lays out an
// account set, told from its catalogue alone: nothing in it is evaluated and
// no row is read. Tables and views must be the schema's (core/SchemaModel.h),
// each table with the schema's columns declared with their kinds of type (the
// sizes of texts may be an older version's), the bill-number pool's columns
// pool columns of bill-type codes, at most a sane number of them; no table of
// the database may have a generated or hidden column, and nothing may run
// (triggers, virtual tables, functions and the like) but, in a database, the
// program's own checks of the references.
class BackupSchema {
public:
    enum class Use {
        // A backup file: the schema's tables and backupinfo; its own further
        // plain tables, views and columns may be there, and are never read.
        BackupFile,
        // A database on the server that no account set of the list is: only
        // what the program makes, by its own user; every table of the schema,
        // or nothing at all (what a creation cut short before its first table left).
        Database,
        // What an interrupted restore left: as a database, with the restore's
        // mark, and tables of the schema that it had not made yet missing.
        Leftover,
    };
    explicit BackupSchema(Use use) : use_(use) {}

    // What keeps the current database from being that, a line each; empty when it is.
    QStringList faults(Connection &con) const;

    // The bill-number pool holds at most this many pool columns.
    static constexpr int kMaxPoolColumns = 1000;

private:
    Use use_;
};
