// The locks that keep postings, cancellings and closings of several
// workstations apart, and the time spent waiting for them.
#include "DM.h"

#include "DataProcess.h"
#include "frmconst.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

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
    static const QHash<QString, int SetState::*> ints{{"monthid", &SetState::month},
                                                      {"imbilltype", &SetState::imbilltype},
                                                      {"exbilltype", &SetState::exbilltype},
                                                      {"spricedots", &SetState::spricedots},
                                                      {"dpricedots", &SetState::dpricedots}};
    SetState state;
    state.pid = storedperiod();
    const Dialect &d = ADOCon.dialect();
    // The first row of a name counts, as the lookup of one value reads it.
    QSet<QString> seen;
    for (const PacketRow &r : ADOCon.select("select name,ivalue from systemset order by fid" + d.forShare()).rows) {
        const QString name = r.values[0].toString().trimmed().toLower();
        if (seen.contains(name)) continue;
        seen.insert(name);
        const qlonglong value = toFieldType(r.values[1], FieldType::Integer).toLongLong();
        if (const auto field = ints.find(name); field != ints.end()) state.*(*field) = int(value);
        else if (name == "defaultcryid") state.defaultcryid = value;
    }
    const DataPacket balance = ADOCon.select("select tobalance from currencyset where isbalance=1 and visibled=1 order by fid"
                                             + d.limit(1) + d.forShare());
    if (balance.rowCount()) state.balance = decimalof(balance.rows[0].values[0]);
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
