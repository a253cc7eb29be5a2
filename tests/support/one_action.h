#pragma once
// A button pressed as one user's action, as the windows run every event they handle: what it
// told the user with an OK button, and a check that it waited at most once for a file another
// program holds (platform/db/busy_wait.h); and short waits for such a file while a test runs.

#include "core/messages.h"
#include "platform/db/busy_wait.h"
#include "platform/db/sqlite_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmorak::test {

// While it lives, a wait for a lock lasts `ms` (a tenth of a second unless told): tests that
// meet locks count the waits, whose length does not matter.
struct ShortLockWaits {
    explicit ShortLockWaits(long ms = 100) { db::set_lock_wait_ms(ms); }
    ~ShortLockWaits() { db::set_lock_wait_ms(db::detail::kBusyTimeoutMs); }
    ShortLockWaits(const ShortLockWaits&) = delete;
    ShortLockWaits& operator=(const ShortLockWaits&) = delete;
};

// Runs `press` as one user's action; the texts of the messages with an OK button that
// `messages` recorded (all it recorded since it was last cleared).
inline std::vector<std::string> told_in_one_action(const RecordingMessages& messages,
                                                   const std::function<void()>& press) {
    const long waits = db::lock_waits_begun();
    {
        const db::UserAction action;
        press();
    }
    EXPECT_LE(db::lock_waits_begun() - waits, 1) << "one wait for a lock in one action";
    std::vector<std::string> told;
    for (const Message& m : messages.shown())
        if (m.buttons == MessageButtons::Ok) told.push_back(m.text);
    return told;
}

}  // namespace velmorak::test
