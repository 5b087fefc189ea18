#pragma once
#include <exception>

// An exception that ends the user's action without a message: whoever threw
// it has told the user already (or there is nothing to tell).
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
