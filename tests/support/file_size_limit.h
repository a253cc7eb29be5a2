#pragma once
// A disk that fills, as a process sees it: work run in a forked child whose files may grow
// no larger than a limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write past it fails with
// EFBIG instead of ending the process). The text the work returns comes back to the test.

#include <csignal>
#include <exception>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::test {

inline std::string with_file_size_limit(rlim_t limit, const std::function<std::string()>& work) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string text;
        try {
            text = work();
        } catch (const std::exception& error) {
            text = std::string("thrown: ") + error.what();
        }
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t n = ::write(pipe_ends[1], text.data() + sent, text.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_ends[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

}  // namespace velmorak::test
