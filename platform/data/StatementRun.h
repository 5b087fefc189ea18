#pragma once
#include "DataPacket.h"
#include "NativeStatement.h"

#include <QSqlQuery>
#include <memory>
#include <optional>

// One run of a statement: on the engine's own prepared statement where the
// connection has one, else on a Qt query. A kept statement is only pointed to;
// one prepared for this run alone is held here.
class StatementRun {
public:
    NativeStatement *native = nullptr;
    QSqlQuery *query = nullptr;
    std::unique_ptr<NativeStatement> nativeOnce;
    std::optional<QSqlQuery> once;

    bool active() const { return native || query; }
    int rowsAffected() const;
    // Reads rows until rows holds maxRows (all when < 0); true when the result
    // ended. Throws DbError when the read fails.
    bool readRows(QVector<PacketRow> &rows, qsizetype maxRows, const QString &sql);
    // Gives a kept statement back to its prepared state and lets go of it.
    void finish();
};
