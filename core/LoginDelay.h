#pragma once
#include <chrono>
#include <functional>

// How long a login waits after failed tries on this workstation, so that names
// and passwords cannot be tried fast: nothing after the first two failures, a
// second after three, then twice as long after each further one, at most five
// seconds. A successful login starts the count again. The wait runs from the
// last failure, so the time spent typing the next try counts towards it.
class LoginDelay {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit LoginDelay(Clock clock = [] { return std::chrono::steady_clock::now(); });

    // The wait after that many failures in a row.
    static std::chrono::milliseconds after(int failures);

    void failed();
    void succeeded();
    int failures() const { return failures_; }
    // What is left of the wait before the next try may be checked.
    std::chrono::milliseconds remaining() const;

private:
    Clock clock_;
    int failures_ = 0;
    std::chrono::steady_clock::time_point last_;
};

// The one count of this program's login dialogs.
LoginDelay &workstationLoginDelay();
