// The locks that keep postings, cancellings and closings of several
// workstations apart, and the time spent waiting for them.
#include "DM.h"

#include "DataProcess.h"
#include "frmconst.h"

#include <QElapsedTimer>

namespace {
// As long as a writer waits for the engine's own write lock.
constexpr std::chrono::seconds kGateTimeout{30};
}

void TrmtDM::waitingfor(const std::function<void()> &work) {
    QElapsedTimer clock;
    clock.start();
    try {
        work();
    } catch (...) {
        lockwaited_ += clock.nsecsElapsed();
        throw;
    }
    lockwaited_ += clock.nsecsElapsed();
}

// Postings and cancellings hold the period shared, a closing alone. The
// period's row lock alone would not do: a row shared by a stream of
// transactions lets each new one in while an exclusive one waits, so a
// closing could wait as long as the postings go on. The table lock is queued:
// once a closing waits, postings that come after it wait behind it.
void TrmtDM::holdperiod(bool alone) {
    const QString sql = ADOCon.dialect().lockTable("currentpid", alone);
    // A lock statement changes no rows; a failure throws and ends the work.
    if (!sql.isEmpty()) waitingfor([&] { (void)ADOCon.exec(sql); });
}

TrmtDM::SetState TrmtDM::heldstate() {
    static const Statement month("select ivalue from systemset where name='monthid'");
    SetState state;
    state.pid = storedperiod();
    const DataPacket m = ADOCon.select(month);
    state.month = m.rowCount() ? int(toFieldType(m.rows[0].values[0], FieldType::Integer).toLongLong()) : 0;
    curpid = int(state.pid);
    monthid = state.month;
    return state;
}

// The engine's busy wait lets whichever writer tries first in, so a closing
// among many postings could wait as long as they go on; at the gate postings
// that come after a waiting closing wait behind it.
std::unique_ptr<WriterGate> TrmtDM::writergate(bool alone) {
    if (!ADOCon.dialect().writeHoldsDatabase()) return nullptr;
    const QString file = ADOCon.databaseFile();
    if (file.isEmpty()) return nullptr;
    std::unique_ptr<WriterGate> gate;
    waitingfor([&] {
        gate = std::make_unique<WriterGate>(file, alone ? WriterGate::Alone : WriterGate::Shared, kGateTimeout);
    });
    return gate;
}
