#pragma once
#include "DataPacket.h"
#include "Decimal.h"

#include <QVariantList>
#include <functional>

// A row of a result read where the engine holds it, its cells taken as
// numbers or texts without making values: for long reads of ids, sums and
// names. A cell of another type is converted as toFieldType converts it; NULL
// reads as 0 or as an empty text.
class ResultRow {
public:
    virtual bool isNull(int column) const = 0;
    virtual qlonglong integer(int column) const = 0;
    virtual Decimal decimal(int column) const = 0;
    virtual QString text(int column) const = 0;  // empty for NULL

protected:
    ~ResultRow() = default;
};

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
    // Hands each remaining row to take, as it lies in the result.
    virtual void scanRows(const std::function<void(const ResultRow &)> &take) = 0;
    // Gives the statement back to its prepared state.
    virtual void finish() = 0;
};
