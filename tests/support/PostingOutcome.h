#pragma once
#include "DM.h"

#include <QString>
#include <QStringList>
#include <optional>

// What became of the postings and cancellings of one program instance: the
// bills it moved, the races it lost (a bill another instance had already
// moved, a period another instance had closed) and every other failure, an
// error, with its reason.
struct PostingOutcome {
    int moved = 0;
    int edited = 0;  // unposted bills saved with changed lines
    int alreadymoved = 0;
    int periodclosed = 0;
    int changedelsewhere = 0;  // lines saved by another instance since they were read
    int returnedelsewhere = 0;  // a return refused: other instances' returns took its line meanwhile
    QStringList errors;

    // Counts one posting or cancelling by its result and the data module's reason.
    void count(bool ok, const QString &reason);
    // Counts one save of changed lines; refused because the bill was posted
    // meanwhile, it is a race lost like a bill already moved.
    void count(TrmtDM::BillWrite saved, const QString &reason);
    PostingOutcome &operator+=(const PostingOutcome &other);
    // "moved M edited D already-moved A period-closed P changed-elsewhere C returned-elsewhere R errors E", then one "error: " line per error.
    QString text() const;
    // The outcome a program instance printed; nullopt when it printed none.
    static std::optional<PostingOutcome> parse(const QString &printed);
};

// The time one posting or cancelling that moved its bill took, and the part of
// it spent waiting for locks, in microseconds.
struct PostingLatency {
    qint64 total = 0;
    qint64 waited = 0;
    qint64 work() const { return total - waited; }
    // "latency TOTAL WAITED".
    QString text() const;
    // Every latency line of what an instance printed.
    static QVector<PostingLatency> parse(const QString &printed);
};
