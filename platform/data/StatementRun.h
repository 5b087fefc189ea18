#pragma once
#include "NativeStatement.h"

#include <memory>

// One run of a statement on the engine's own handle. A kept statement is only
// pointed to; one prepared for this run alone is held here.
class StatementRun {
public:
    NativeStatement *native = nullptr;
    std::unique_ptr<NativeStatement> nativeOnce;

    bool active() const { return native; }
    int rowsAffected() const;
    // Reads rows until rows holds maxRows (all when < 0); true when the result
    // ended. Throws DbError when the read fails.
    bool readRows(QVector<PacketRow> &rows, qsizetype maxRows);
    // Gives a kept statement back to its prepared state and lets go of it.
    void finish();
};
