#pragma once
#include <exception>

// The silent abort: ends the user's action and shows nothing.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
