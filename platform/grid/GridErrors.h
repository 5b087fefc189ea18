#pragma once
#include <functional>

// The one boundary between the program and Qt: every slot, event handler and
// delegate override that can reach a dataset runs its work through it, since
// an exception must never unwind through Qt. A SilentAbort gives false
// quietly; any other exception gives false after an error box with its text
// (when report is true).
bool guarded(const std::function<void()> &work, bool report = true);
