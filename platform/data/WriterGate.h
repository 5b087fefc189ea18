#pragma once
#include <QString>
#include <chrono>

// A queue in front of the transactions that write one embedded database,
// kept by the processes of one machine as locks in the lock file beside it.
// Shared holders go in side by side; one that holds it alone waits until they
// are out, and once it waits no new holder goes in before it has had its turn.
// A wait is bounded: past the time-out the gate refuses with an error instead
// of hanging. The gate is held until it is destroyed.
class WriterGate {
public:
    enum Kind { Shared, Alone };
    // Throws DbError when the time-out passes first or the lock file fails.
    WriterGate(const QString &databaseFile, Kind kind, std::chrono::milliseconds timeout);
    ~WriterGate();
    WriterGate(const WriterGate &) = delete;
    WriterGate &operator=(const WriterGate &) = delete;

private:
    int fd_ = -1;
};
