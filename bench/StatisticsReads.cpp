/*
 * Runs the thirteen statistics reads of period p one after another and, when asked, adds each
 * read's elapsed time to a caller's vector. The reads are a fixed array of closures over dm, codes
 * and p, so a closure's index is also the slot its time goes to.
 */
#include "StatisticsReads.h"

#include <QElapsedTimer>
#include <functional>
#include <iterator>

void thirteenReads(TrmtDM &dm, const QStringList &codes, qlonglong p, std::vector<double> *seconds) {
    // Held until the function returns, so all thirteen reads run inside this one scope.
    const TrmtDM::StatisticsScope rows(dm);
    using Flow = TrmtDM::StatFlow;
    using By = TrmtDM::StatBy;
    const std::function<void()> reads[] = {
        [&] { dm.typesums(Flow::Opening, codes, p); },   [&] { dm.mtrsums(Flow::Opening, p); },
        [&] { dm.typesums(Flow::Closing, codes, p); },   [&] { dm.mtrsums(Flow::Closing, p); },
        [&] { dm.typesums(Flow::Receipts, codes, p); },  [&] { dm.mtrsums(Flow::Receipts, p); },
        [&] { dm.typesums(Flow::Issues, codes, p); },    [&] { dm.mtrsums(Flow::Issues, p); },
        [&] { dm.typesums(Flow::Receipts, codes, p, By::Source); },
        [&] { dm.typesums(Flow::Issues, codes, p, By::Department); },
        [&] { dm.typesums(Flow::Issues, codes, p, By::Project); },
        [&] { dm.cylsums(p, false); },                   [&] { dm.cylsums(p, true); }};
    for (size_t i = 0; i < std::size(reads); ++i) {
        QElapsedTimer t;
        t.start();
        reads[i]();
        // seconds needs at least thirteen entries, or at() throws. Times add up across calls, so a
        // caller running five repeats divides each slot by five to get the mean.
        if (seconds) seconds->at(i) += double(t.nsecsElapsed()) / 1e9;
    }
}
