#pragma once
#include <QString>
#include <chrono>
#include <functional>

// How long a password check (a login, the manager check of a deletion)
// waits after failed tries on this workstation, so that names and passwords
// cannot be tried fast: nothing after the first two failures, a second after
// three, then twice as long after each further one, at most five seconds. A
// successful check starts the count again. The wait runs from the last
// failure, so the time spent typing the next try counts towards it.
//
// The count and the time of the last failure are kept in a file of the
// program's own (log/logindelay.ini, see workstationFile), so that every
// instance on the workstation, and the next one started, waits as long. When
// the file cannot be written the count is kept by this instance alone, and
// that is written to the program's log.
class LoginDelay {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using File = std::function<QString()>;
    explicit LoginDelay(Clock clock = [] { return std::chrono::system_clock::now(); }, File file = workstationFile);

    // The file of the workstation's count.
    static QString workstationFile();
    // The wait after that many failures in a row.
    static std::chrono::milliseconds after(int failures);

    void failed();
    void succeeded();
    int failures() const { return read().failures; }
    // What is left of the wait before the next try may be checked.
    std::chrono::milliseconds remaining() const;

private:
    struct Count {
        int failures = 0;
        qint64 last = 0;  // ms since the epoch
    };
    // The count of the file, or this instance's own when that is later.
    Count read() const;
    void write(const Count &count);
    qint64 now() const;

    Clock clock_;
    File file_;
    Count own_;
};

// The one count of this program's password checks.
LoginDelay &workstationLoginDelay();
