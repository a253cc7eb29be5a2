#pragma once
// The error number a call raises, for the tests that check which error an action fails with.

#include "platform/runtime_error.h"

#include <functional>

namespace velmorak::test {

// The error number a call raises (0 when it raises none).
inline int error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace velmorak::test
