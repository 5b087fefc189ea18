#pragma once
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// How long a password check (a login, the manager check of a deletion)
// waits after failed tries on this workstation, so that names and passwords
// cannot be tried fast: nothing after the first two failures, a second after
// three, then twice as long after each further one, at most five seconds. A
// successful check starts the count again. The wait runs from the last
// failure, so the time spent typing the next try counts towards it.
//
// The count and the time of the last failure are kept in a file of the
// program's own (log/logindelay.ini, see workstationFile), read and changed
// under the file's own lock, so that every instance on the workstation, and
// the next one started, counts every failure and waits as long. A try is
// admitted (claim) under that lock and counts as failed from then until it
// is known to be right: the tries of several instances at once are spaced as
// one instance's are. When the file cannot be used the count is kept by this
// instance alone, and that is written to the program's log.
class LoginDelay {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using File = std::function<QString()>;
    explicit LoginDelay(Clock clock = [] { return std::chrono::system_clock::now(); }, File file = workstationFile);

    // The file of the workstation's count.
    static QString workstationFile();
    // The wait after that many failures in a row.
    static std::chrono::milliseconds after(int failures);

    // Asks to check a password now: the wait left before one may be checked,
    // or zero when the try is admitted; it then counts as a failure until
    // succeeded() or unchecked() is called for it.
    std::chrono::milliseconds claim();
    // The password checked was wrong.
    void failed();
    // The password checked was right: the count starts again.
    void succeeded();
    // The try admitted was never checked (the database failed before): its
    // count is given back, unless the count started again meanwhile.
    void unchecked();
    int failures() const { return read().failures; }
    // What is left of the wait before the next try may be checked.
    std::chrono::milliseconds remaining() const;

private:
    struct Count {
        int failures = 0;
        qint64 last = 0;    // ms since the epoch
        qint64 starts = 0;  // how often the count started again
    };
    static Count parse(const QByteArray &bytes);
    static QByteArray text(const Count &count);
    Count read() const;
    // Applies the change to the stored count under the file's lock; the change
    // gives false to leave the count as it was.
    void change(const std::function<bool(Count &)> &apply);
    std::chrono::milliseconds waitOf(const Count &count) const;
    qint64 now() const;

    Clock clock_;
    File file_;
    Count own_;  // the last count seen, kept alone when the file cannot be used
    std::optional<qint64> claimed_;  // the count's starts when this instance's try was admitted
};

// The one count of this program's password checks.
LoginDelay &workstationLoginDelay();
