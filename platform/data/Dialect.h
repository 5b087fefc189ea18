#pragma once
#include "DataPacket.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

enum class Engine { SQLite, PostgreSQL };

class Connection;

// What the two engines do differently; everything else is written once. One
// class per engine; a connection holds one and asks it for the engine's
// spelling, its transactions, its catalogue and the databases on it.
class Dialect {
public:
    virtual ~Dialect();
    static std::unique_ptr<Dialect> make(Engine engine);
    virtual Engine engine() const = 0;

    // A validated identifier in the engine's quotes.
    QString quoteIdent(const QString &name) const;
    // " LIMIT n" appended to a select.
    QString limit(int rows) const;
    // Appended to a select that reads rows it will write in the same transaction.
    virtual QString forUpdate() const = 0;
    // The same for rows whose key the transaction leaves as it is: a writer
    // of rows that name them (which holds them by their key) does not wait.
    virtual QString forUpdateOfValues() const = 0;
    // Appended to a select that reads rows which must stay as they are until
    // the transaction ends: other readers may hold them too, a writer waits.
    virtual QString forShare() const = 0;
    // A condition that the column holds one of the select's values, each
    // looked up through the column's index: a short list against a large
    // table, which a planner may otherwise join by scanning the table.
    virtual QString inSelect(const QString &column, const QString &select) const = 0;
    // A statement that holds a table until the transaction ends: shared
    // alongside other shared holders, or alone against them (plain reads go
    // on). The engine queues both kinds in turn, so a stream of shared holders
    // cannot keep a waiting lone one out. Empty where a transaction that
    // writes holds the whole database.
    virtual QString lockTable(const QString &table, bool alone) const = 0;

    // Column types of table definitions that the engines spell differently.
    virtual QString dateTimeType() const = 0;
    // Text of at most size characters; ignoreCase: compared and matched by
    // LIKE without regard to (ASCII) case. The column's name is needed where
    // the engine keeps the size as a check of its own.
    virtual QString textType(const QString &column, int size, bool ignoreCase) const = 0;
    // A quoted text literal that compares with such a column of ignoreCase
    // text the way the column compares, also where the other side is no column.
    virtual QString ignoreCaseText(const QString &literal) const = 0;
    // A text column as an operand that compares exactly (binary, case
    // sensitive), whatever collation or type of text the column has.
    virtual QString exactText(const QString &column) const = 0;
    // The column whose length check an engine's refusal names, or "".
    static QString tooLongColumn(const QString &engineMessage);
    // The caption a column has for the user, "" for none: a refusal of a
    // value too long for its column names the column by it.
    static void setColumnTitles(std::function<QString(const QString &column)> titles);
    static QString columnTitle(const QString &column);
    // An integer column numbered by the server that never gives an id twice,
    // not even the id of a deleted last row; primaryKey names its key
    // constraint, none when empty.
    virtual QString identityColumn(const QString &primaryKey) const = 0;
    // Statements that table definitions with these types need first.
    virtual QStringList ddlPrerequisites() const = 0;
    // An index column in ascending order with nulls first, as "order by
    // column nulls first" reads it.
    virtual QString nullsFirstIndexColumn(const QString &column) const = 0;
    // A reference the engine keeps: a row of table whose column names a row
    // (named: a condition over %1, the column's value) names a row of parent
    // that is there, by its column fid; a row of parent is neither removed
    // nor given another fid while a row names it. name: the prefix of the
    // names of the engine's objects that keep it (referenceCheckObjects);
    // the texts are the refusals, which referenceRefusal reads back. Each
    // engine keeps it in the way that costs it least, whatever statement or
    // session writes.
    struct ReferenceCheck {
        QString name;
        QString table;
        QString column;
        QString parent;
        QString named;
        QString missingText;  // a row names a row that is not there
        QString inUseText;    // a named row removed or renumbered
        bool self() const { return table.compare(parent, Qt::CaseInsensitive) == 0; }
    };
    virtual QStringList referenceChecks(const ReferenceCheck &check) const = 0;
    // Removes the checks of this make and of earlier ones.
    virtual QStringList dropReferenceChecks(const ReferenceCheck &check) const = 0;
    // The names of the objects (triggers, functions) that keep a reference.
    virtual QStringList referenceCheckObjects(const ReferenceCheck &check) const = 0;
    // The names of the objects that kept it in earlier makes.
    virtual QStringList formerReferenceCheckObjects(const ReferenceCheck &check) const = 0;
    // The text a reference check refused a statement with, "" for another refusal.
    static QString referenceRefusal(const QString &engineMessage);
    // A statement, run outside a transaction, that makes the room of a
    // table's deleted rows usable again; "" where the engine reuses it itself.
    virtual QString reclaimDeletedRows(const QString &table) const = 0;

    // Database names: a letter, then letters, digits or '_', at most 50, never a reserved one.
    static bool isValidDatabaseName(const QString &name);
    // Names that an engine or the program keeps for itself (master, the
    // server's own schemas, any name beginning "pg_"), on both engines, so
    // that a set moves between them under its name.
    static bool isReservedDatabaseName(const QString &name);
    // Identifiers built from data (letters, digits or '_', starting with a letter or '_').
    static bool isSafeIdentifier(const QString &name);

    // Transactions: the statement that begins one that writes, and one whose
    // reads all see the database as it was at its start.
    virtual QString beginWrite() const = 0;
    virtual QString beginReadSnapshot() const = 0;
    // True when the engine gives up a whole transaction at its first failed
    // statement, so that each statement inside one is undone alone instead.
    virtual bool failureEndsTransaction() const = 0;
    // True when a transaction that writes holds the whole database: rows need no locks of their own.
    virtual bool writeHoldsDatabase() const = 0;
    // True when a connection that was lost (a restarted server) can be opened again.
    virtual bool reconnects() const = 0;
    // A text that tells this session from the other sessions on the server, "" when there are none.
    virtual QString sessionTag(Connection &con) const = 0;
    // True when the session of a tag is still connected.
    virtual bool sessionAlive(Connection &con, const QString &tag) const = 0;
    // Account sets in use. A program instance holds the set it is logged
    // into shared; a restore over a set or its deletion holds it alone, so
    // that neither happens under an instance working in it. Nothing waits: a
    // hold that another connection's excludes is refused (SetInUse). Holds
    // are the connection's session's; one taken twice is held once. Where a
    // connection holds the file of its current database instead (SQLite,
    // see DatabaseLock), and refuses to replace or remove one that another
    // has open, these hold nothing of their own.
    virtual void holdShared(Connection &con, const QString &name) const = 0;
    virtual void releaseShared(Connection &con, const QString &name) const = 0;
    virtual bool holdsShared(const QString &name) const = 0;
    virtual void holdAlone(Connection &con, const QString &name) const = 0;
    virtual void releaseAlone(Connection &con, const QString &name) const = 0;
    // True for a set held shared by a session that was lost, when another
    // restored or removed it before the session was opened anew: what the
    // connection did in it belongs to a set that is gone. Until it is held
    // shared again.
    virtual bool lostToOthers(const QString &) const { return false; }
    // A statement that bounds the waits for locks of the rest of the
    // transaction it runs in; "" where the connection bounds every wait itself.
    virtual QString lockTimeout() const = 0;
    // True when an engine's refusal says that a wait for a lock timed out.
    static bool lockTimedOut(const QString &engineMessage);
    // True when the engine gave up the transaction because it waited for
    // another that waited for it (or could not be kept apart from it).
    static bool deadlocked(const QString &engineMessage);

    // Writes the current database whole into a new database file, when the
    // engine can; false when the rows must be copied table by table instead.
    virtual bool copyToFile(Connection &con, const QString &file) const = 0;

    // The connection's own work, on its handle: opening it on its settings
    // with master current, and giving up what it holds when it closes.
    virtual void open(Connection &con) = 0;
    virtual void closed() {}
    // Makes a database current: an existing account set by its lower-case name, master for "master".
    virtual void switchTo(Connection &con, const QString &target) = 0;
    // The account-set databases, by their names checked beforehand.
    virtual bool databaseExists(Connection &con, const QString &name) = 0;
    virtual QStringList databases(Connection &con) = 0;
    virtual void createDatabase(Connection &con, const QString &name) = 0;
    virtual void dropDatabase(Connection &con, const QString &name) = 0;
    // Puts the database from in the place of to (both lower case) in one step.
    virtual void replaceDatabase(Connection &con, const QString &from, const QString &to) = 0;

    // The catalogue of the current database.
    virtual QStringList columns(Connection &con, const QString &table) = 0;
    virtual bool tableExists(Connection &con, const QString &table, bool views) = 0;
    // Every object of the current database, with the table an index, a
    // sequence or a trigger belongs to. Kinds: table (a plain one), view,
    // index, sequence, trigger, other (anything else: a virtual or foreign
    // table, a function, a type, an extension, an object elsewhere built on
    // one of its tables). own: made by the connection's own user.
    struct CatalogueObject {
        QString kind;
        QString name;
        QString table;
        bool own;
    };
    virtual QVector<CatalogueObject> catalogue(Connection &con) = 0;
    virtual qlonglong lastIdentity(Connection &con, const QString &table, const QString &column) = 0;
    // Sets the numbering of an identity column to continue past lastId.
    virtual void setIdentity(Connection &con, const QString &table, const QString &column, qlonglong lastId) = 0;

protected:
    // The identifier itself, or a refusal when it is not a plain one.
    static const QString &checkedIdent(const QString &name);
    static QString lengthCheckPrefix();
    // The length check of a text column that names the column.
    static QString lengthCheck(const QString &column, int size, const QString &lengthFunction);
    // A refusal text as a reference check raises it, an SQL literal.
    static QString referenceRefusalLiteral(const QString &name, const QString &text);
};
