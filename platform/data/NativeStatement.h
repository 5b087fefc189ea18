#pragma once
#include "DataPacket.h"

#include <QVariantList>

// A statement prepared once on an engine's own handle (sqlite3, libpq), run
// again and again with values bound in their exact form, its rows read
// straight into values of each column's type.
class NativeStatement {
public:
    virtual ~NativeStatement() = default;
    // Binds the values and runs the statement; throws DbError.
    virtual void run(const QVariantList &params) = 0;
    virtual int changes() const = 0;
    // The result's columns; known is false for one without a declared type,
    // whose values stay as the engine holds them.
    virtual QVector<FieldDef> fields(QVector<bool> &known) const = 0;
    // Reads rows until rows holds maxRows (all when < 0); true when the result ended.
    virtual bool readRows(QVector<PacketRow> &rows, qsizetype maxRows) = 0;
    // Gives the statement back to its prepared state.
    virtual void finish() = 0;
};
