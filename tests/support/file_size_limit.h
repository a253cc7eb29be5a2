#pragma once
// A disk that fills, as a process sees it: work run in a forked child whose files may grow
// no larger than a limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write past it fails with
// EFBIG instead of ending the process). The text the work returns comes back to the test.

#include "support/child_text.h"

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <sys/resource.h>

namespace velmorak::test {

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
