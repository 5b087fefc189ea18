#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

// The shape of a database described in code: from it the tables, indexes and
// views are made on either engine, and their rows are copied between engines.

enum class ColumnKind {
    Integer,
    SmallInt,
    Flag,      // 0 or 1
    Decimal,   // numeric(18,4): quantities, prices and amounts
    DateTime,
    Text,
};

struct ColumnDef {
    ColumnDef(QString name, ColumnKind kind, int size = 0, bool notNull = false, QString defaultValue = {},
              bool identity = false, bool exactCase = false, QString counter = {})
        : name(std::move(name)), kind(kind), size(size), notNull(notNull), defaultValue(std::move(defaultValue)),
          identity(identity), exactCase(exactCase), counter(std::move(counter)) {}

    QString name;
    ColumnKind kind;
    int size;               // Text: at most this many characters
    bool notNull;
    QString defaultValue;   // an SQL literal; none when empty
    bool identity;          // numbered by the server
    bool exactCase;         // Text compared with regard to case
    QString counter;        // the IDlist counter that numbers it (IID, PID, …); none when empty
    // Added by a later version: a set or a backup an earlier one made lacks
    // it. A set gets it when it is upgraded; a backup's rows read without it.
    bool added = false;
};

struct IndexDef {
    QString name;
    QString column;       // or columns, separated by commas, in the index's order
    bool unique = false;  // no two rows hold one value
    bool nullsFirst = false;  // ascending with nulls first on every engine
};

struct TableDef {
    TableDef(QString name, QVector<ColumnDef> columns, QString primaryKey, QString keyColumn,
             QVector<IndexDef> indexes = {}, QVector<QVector<QVariant>> seeds = {})
        : name(std::move(name)), columns(std::move(columns)), primaryKey(std::move(primaryKey)),
          keyColumn(std::move(keyColumn)), indexes(std::move(indexes)), seeds(std::move(seeds)) {}

    QString name;
    QVector<ColumnDef> columns;
    QString primaryKey;        // constraint name; none when empty
    QString keyColumn;         // the column of the key, or of the identity
    QVector<IndexDef> indexes;
    QVector<QVector<QVariant>> seeds;  // rows of a new database, every column in order

    const ColumnDef *column(const QString &name) const {
        for (const ColumnDef &c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    }
    const ColumnDef *identityColumn() const {
        for (const ColumnDef &c : columns)
            if (c.identity) return &c;
        return nullptr;
    }
    QStringList columnNames() const {
        QStringList names;
        for (const ColumnDef &c : columns) names << c.name;
        return names;
    }
};

// A plain select: output columns in order, "*" standing for every column of
// its table, then the joins.
struct ViewDef {
    struct Output {
        QString table;
        QString column;
    };
    QString name;
    QVector<Output> outputs;
    QString from;
};

// A column that names a row of another table (or of its own, for a tree):
// the row whose fid holds its value. Both engines keep it: a row may name
// only a row that is there, and a named row is not deleted.
struct ReferenceDef {
    // The values that name nothing.
    enum class None {
        Never,       // every value names a row
        ZeroOrNull,  // 0 or NULL
        NotPositive, // NULL, 0 or below
    };
    QString table;
    QString column;
    QString parent;
    None none = None::ZeroOrNull;
    QString what;  // the naming rows as the user reads them ("入库单", "库存", …)

    // A condition over value (an SQL operand) that holds when it names a row.
    QString names(const QString &value) const;
    bool selfReference() const { return table.compare(parent, Qt::CaseInsensitive) == 0; }
    // The name of the engine's checks of this reference (a trigger, a function), before their suffix.
    QString checkName() const { return "ref_" + table.toLower() + "_" + column.toLower(); }
};

// A column whose name reads like a reference but that names no row kept, and why.
struct UnreferencedDef {
    QString table;
    QString column;
    QString why;
};

struct SchemaDef {
    QVector<TableDef> tables;
    QVector<ViewDef> views;
    QVector<ReferenceDef> references;
    QVector<UnreferencedDef> unreferenced;

    // The references that name rows of a table, in their declared order.
    QVector<ReferenceDef> referencesTo(const QString &parent) const {
        QVector<ReferenceDef> found;
        for (const ReferenceDef &r : references)
            if (r.parent.compare(parent, Qt::CaseInsensitive) == 0) found << r;
        return found;
    }
    // The references of a table's own columns.
    QVector<ReferenceDef> referencesFrom(const QString &table) const {
        QVector<ReferenceDef> found;
        for (const ReferenceDef &r : references)
            if (r.table.compare(table, Qt::CaseInsensitive) == 0) found << r;
        return found;
    }

    const TableDef *table(const QString &name) const {
        for (const TableDef &t : tables)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
        return nullptr;
    }
};

inline QString ReferenceDef::names(const QString &value) const {
    switch (none) {
    case None::Never: return value + " IS NOT NULL";
    case None::ZeroOrNull: return value + " <> 0";
    case None::NotPositive: return value + " > 0";
    }
    return value + " IS NOT NULL";
}
