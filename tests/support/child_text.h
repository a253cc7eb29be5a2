#pragma once
// Work run in a forked child whose text comes back to the test through a pipe: what the
// work returns, or "thrown: " and the text of what it threw. The test gets the text and
// how the child ended; the work may also end the child itself (_exit) with a status of
// its own choosing.

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::test {

struct ChildText {
    std::string text;
    int status = 0;  // as waitpid gives it
};

// nullopt when no pipe or no child could be made.
inline std::optional<ChildText> text_from_child(const std::function<std::string()>& work) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipe_ends[0]);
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
    ChildText result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        result.text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_ends[0]);
    ::waitpid(child, &result.status, 0);
    return result;
}

}  // namespace velmorak::test
