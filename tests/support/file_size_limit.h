#pragma once
// A disk that fills, as a process sees it: work run in a forked child whose files may grow
// no larger than a limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write past it fails with
// EFBIG instead of ending the process). The text the work returns comes back to the test.
// Work a child cannot do runs under the limit in the test's own process.

#include "support/child_text.h"

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <sys/resource.h>

namespace velmorak::test {

// The same in this process, for work a child cannot do (the windows of a running program):
// the limit and the signal's handling are put back once the work is done.
inline void in_process_with_file_size_limit(rlim_t limit, const std::function<void()>& work) {
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &small);
    work();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, handler);
}

inline std::string with_file_size_limit(rlim_t limit, const std::function<std::string()>& work) {
    const std::optional<ChildText> child = text_from_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        return work();
    });
    return child ? child->text : "no pipe";
}

}  // namespace velmorak::test
