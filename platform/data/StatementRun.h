#pragma once
#include "NativeStatement.h"

#include <memory>

// One run of a statement on the engine's own handle. A kept statement is only
// pointed to; one prepared for this run alone is held here. The run ends when
// it goes out of scope, whatever way its work ends: a kept statement must be
// back in its prepared state before the connection runs it again.
class StatementRun {
public:
    StatementRun() = default;
    ~StatementRun() { finish(); }
    StatementRun(const StatementRun &) = delete;
    StatementRun &operator=(const StatementRun &) = delete;

    NativeStatement *native = nullptr;
    std::unique_ptr<NativeStatement> nativeOnce;

    bool active() const { return native; }
    int rowsAffected() const;
    // Reads rows until rows holds maxRows (all when < 0); true when the result
    // ended. Throws DbError when the read fails.
    bool readRows(QVector<PacketRow> &rows, qsizetype maxRows);
    // Gives a kept statement back to its prepared state and lets go of it; a
    // run already ended stays so.
    void finish();
};
