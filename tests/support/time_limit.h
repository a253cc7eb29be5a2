#pragma once
// Work that might wait for ever (on a named pipe, a lock), run in a forked child given a
// time to end: a test asserts the work ends, and fails instead of hanging when it does not.

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::test {

// Waits at most `limit` for a child to end; kills it (SIGKILL) when it has not. True when
// it ended by itself, with its status in `status`.
inline bool wait_within(pid_t child, std::chrono::milliseconds limit, int& status) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// True when `work`, run in a forked child, ends within `limit` (what it does stays in the
// child; what it changes in files is there for the test to look at).
inline bool done_within(std::chrono::milliseconds limit, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    return wait_within(child, limit, status);
}

}  // namespace velmorak::test
