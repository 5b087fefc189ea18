#include "AccountSetCopy.h"

#include "AccountSetSchema.h"
#include "Connection.h"
#include "DbError.h"
#include "Decimal.h"
#include "RowStream.h"
#include "SchemaDdl.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <functional>

QVector<TableDef> tablesOf(Connection &from) {
    QVector<TableDef> tables = accountSetSchema().tables;
    for (TableDef &t : tables) {
        if (!from.tableExists(t.name, false)) throw DbError("the account set has no table " + t.name);
        if (std::none_of(t.columns.begin(), t.columns.end(), [](const ColumnDef &c) { return c.added; })) continue;
        QStringList held = from.columns(t.name);
        for (QString &c : held) c = c.toLower();
        t.columns.removeIf([&](const ColumnDef &c) { return c.added && !held.contains(c.name.toLower()); });
    }
    if (from.tableExists("billtypelist", false)) {
        QStringList pool = from.columns("billtypelist");
        pool.removeIf([](const QString &c) { return c.compare("fid", Qt::CaseInsensitive) == 0; });
        tables << billtypelistTable(pool);
    }
    return tables;
}

namespace {
// Rows are copied a batch at a time: at most this many, and not many more
// bytes than this, so that what a copy holds does not grow with the tables.
constexpr int kBatchRows = 512;
constexpr qsizetype kBatchBytes = 4 << 20;
constexpr int kTakeRows = 16;

QString rowsSql(const TableDef &t) {
    return "SELECT " + columnList(t) + " FROM " + t.name + " ORDER BY " + columnIdent(t.keyColumn);
}

// Each value with its length in front, so that no two row sets give one text.
void add(QCryptographicHash &hash, const QByteArray &bytes) {
    hash.addData(QByteArray::number(bytes.size()) + ':');
    hash.addData(bytes);
}

// Adds the values of rows to the hash; gives the bytes they hold.
qsizetype addRows(QCryptographicHash &hash, const DataPacket &p) {
    qsizetype bytes = 0;
    for (const PacketRow &r : p.rows)
        for (const QVariant &v : r.values) {
            if (isNullValue(v)) {
                hash.addData(QByteArrayView("N"));
                continue;
            }
            QString text;
            if (v.metaType() == QMetaType::fromType<Decimal>()) text = v.value<Decimal>().toString();
            else if (v.metaType().id() == QMetaType::QDateTime) text = v.toDateTime().toString("yyyy-MM-dd hh:mm:ss");
            else text = v.toString();
            hash.addData(QByteArrayView("V"));
            const QByteArray utf8 = text.toUtf8();
            add(hash, utf8);
            bytes += utf8.size();
        }
    return bytes;
}

// Reads the rows of every table of from in batches, adding them to the hash,
// and hands each batch to take.
void readTables(Connection &from, const QVector<TableDef> &tables, QCryptographicHash &hash,
                const std::function<void(const TableDef &, const DataPacket &)> &take) {
    for (const TableDef &t : tables) {
        add(hash, t.name.toUtf8());
        RowStream stream(from, rowsSql(t));
        for (bool more = true; more;) {
            DataPacket batch;
            qsizetype bytes = 0;
            while (batch.rowCount() < kBatchRows && bytes < kBatchBytes) {
                DataPacket part = stream.take(kTakeRows);
                if (batch.isNull()) batch.fields = part.fields;
                bytes += addRows(hash, part);
                batch.rows += std::move(part.rows);
                if (part.rowCount() < kTakeRows) {
                    more = false;
                    break;
                }
            }
            if (batch.rowCount()) take(t, batch);
        }
    }
}

// A text the database cannot keep as it stands (a NUL, which PostgreSQL's
// texts cannot hold, or more characters than its column takes) is refused
// naming its table and its column, by its caption where it has one.
void requireStorable(const TableDef &t, const DataPacket &p) {
    for (int i = 0; i < t.columns.size(); ++i) {
        const ColumnDef &c = t.columns[i];
        if (c.kind != ColumnKind::Text) continue;
        for (const PacketRow &r : p.rows) {
            const QVariant &v = r.values[i];
            if (isNullValue(v)) continue;
            const QString text = v.toString();
            const bool nul = text.contains(QChar(0));
            const bool tooLong = c.size > 0 && text.size() > c.size && text.toUcs4().size() > c.size;
            if (!nul && !tooLong) continue;
            const QString title = columnTitle(c.name);
            const QString column = title.isEmpty() ? c.name : QStringLiteral("“%1”（%2）").arg(title, c.name);
            throw DbError(nul ? QStringLiteral("表 %1 的字段 %2 中有含空字符的值，数据库不能保存。").arg(t.name, column)
                              : QStringLiteral("表 %1 的字段 %2 中有长于 %3 个字的值，数据库不能保存。")
                                    .arg(t.name, column)
                                    .arg(c.size));
        }
    }
}

// The highest value of each numbered column (identity or counter) seen so far.
using Highest = QHash<QString, qlonglong>;
QString key(const TableDef &t, const ColumnDef &c) { return t.name + '.' + c.name; }

void noteHighest(Highest &highest, const TableDef &t, const DataPacket &p) {
    for (int i = 0; i < t.columns.size(); ++i) {
        const ColumnDef &c = t.columns[i];
        if (!c.identity && c.counter.isEmpty()) continue;
        qlonglong &h = highest[key(t, c)];
        for (const PacketRow &r : p.rows)
            if (!isNullValue(r.values[i])) h = std::max(h, r.values[i].toLongLong());
    }
}

// Every row counter of to past the highest id of the rows copied: the
// identity numbering of each table past its own and past where it was in
// from, each IDlist counter past the ids of every column it numbers.
void continueCounters(Connection &to, const QVector<TableDef> &tables, const QHash<QString, qlonglong> &lastIds,
                      const Highest &highest) {
    QHash<QString, qlonglong> counters;
    for (const TableDef &t : tables)
        for (const ColumnDef &c : t.columns) {
            const qlonglong h = highest.value(key(t, c));
            if (c.identity) to.continueIdentity(t.name, c.name, std::max(h, lastIds.value(t.name)));
            if (!c.counter.isEmpty()) counters[c.counter] = std::max(counters.value(c.counter), h);
        }
    // A counter already past the ids matches no row, which is what is wanted; a failure throws.
    for (auto i = counters.cbegin(); i != counters.cend(); ++i)
        (void)to.exec("UPDATE IDlist SET id = ? WHERE lower(IDname) = lower(?) AND id < ?", {i.value(), i.key(), i.value()});
}
}

QByteArray copyAccountSet(Connection &from, Connection &to) {
    const QVector<TableDef> tables = tablesOf(from);
    QHash<QString, qlonglong> lastIds;
    for (const TableDef &t : tables)
        if (const ColumnDef *id = t.identityColumn()) lastIds[t.name] = from.lastIdentity(t.name, id->name);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Highest highest;
    // The copy has every column of the schema; one the source lacks starts empty.
    QVector<TableDef> made = tables;
    for (TableDef &t : made)
        if (const TableDef *declared = accountSetSchema().table(t.name)) t = *declared;
    createTables(to, made);
    readTables(from, tables, hash, [&](const TableDef &t, const DataPacket &p) {
        noteHighest(highest, t, p);
        requireStorable(t, p);
        QVector<QVector<QVariant>> rows;
        rows.reserve(p.rowCount());
        for (const PacketRow &r : p.rows) rows << r.values;
        insertRows(to, t, rows);
    });
    continueCounters(to, tables, lastIds, highest);
    createIndexesAndViews(to, tables, accountSetSchema());
    return hash.result().toHex();
}

QByteArray accountSetChecksum(Connection &from) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    readTables(from, tablesOf(from), hash, [](const TableDef &, const DataPacket &) {});
    return hash.result().toHex();
}
