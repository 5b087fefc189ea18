#include "LoginDelay.h"

#include <algorithm>
#include <utility>

using namespace std::chrono;

LoginDelay::LoginDelay(Clock clock) : clock_(std::move(clock)) {}

milliseconds LoginDelay::after(int failures) {
    constexpr int kFree = 2;
    constexpr milliseconds kFirst{1000}, kMost{5000};
    if (failures <= kFree) return milliseconds(0);
    const int doublings = std::min(failures - kFree - 1, 3);  // past the cap already at three
    return std::min(kFirst * (1 << doublings), kMost);
}

void LoginDelay::failed() {
    ++failures_;
    last_ = clock_();
}

void LoginDelay::succeeded() { failures_ = 0; }

milliseconds LoginDelay::remaining() const {
    if (failures_ == 0) return milliseconds(0);
    const auto passed = duration_cast<milliseconds>(clock_() - last_);
    return std::max(after(failures_) - passed, milliseconds(0));
}

LoginDelay &workstationLoginDelay() {
    static LoginDelay delay;
    return delay;
}
