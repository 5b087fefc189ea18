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

struct SchemaDef {
    QVector<TableDef> tables;
    QVector<ViewDef> views;

    const TableDef *table(const QString &name) const {
        for (const TableDef &t : tables)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
        return nullptr;
    }
};
