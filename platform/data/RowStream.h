#pragma once
#include "DataPacket.h"
#include "StatementRun.h"

#include <QVariantList>

class Connection;

// The rows of one select, taken a part at a time in the select's order as the
// engine delivers them: a long read is one statement and one round trip. Any
// other statement on the connection first reads the rest of an open stream
// into it (some engines drop what is left of a result otherwise), and taking
// goes on from there.
class RowStream {
public:
    RowStream(Connection &con, const QString &sql, const QVariantList &params = {});  // throws DbError
    ~RowStream();
    RowStream(const RowStream &) = delete;
    RowStream &operator=(const RowStream &) = delete;

    // The next rows, at most count: fewer only where the result ends. Columns
    // that the engine did not type keep their values as read until settle.
    DataPacket take(int count);
    // Types those columns by their values over the whole result and converts them.
    void settle(DataPacket &whole) const;

private:
    friend class Connection;
    void readRest();
    void cut(const QString &why);
    void end();

    Connection &con_;
    QString sql_;
    StatementRun run_;            // not active when the engine has given every row
    QVector<FieldDef> fields_;
    QVector<bool> known_;
    QVector<PacketRow> rest_;     // read ahead for another statement
    qsizetype taken_ = 0;         // rows of rest_ already taken
    QString error_;               // a failure while reading ahead, raised by take
};
