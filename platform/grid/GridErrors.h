#pragma once
#include <functional>

// Runs work that may be refused by a dataset handler. A SilentAbort gives
// false quietly; any other exception gives false after an error box with its
// text (when report is true).
bool guarded(const std::function<void()> &work, bool report = true);
