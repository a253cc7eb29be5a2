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

// Work begun in a forked child now and its text read later, so that several children may
// run side by side; the destructor waits for a child not waited for.
class ChildBegun {
public:
    explicit ChildBegun(const std::function<std::string()>& work) {
        int ends[2];
        if (::pipe(ends) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            std::string text;
            try {
                text = work();
            } catch (const std::exception& error) {
                text = std::string("thrown: ") + error.what();
            }
            for (std::size_t sent = 0; sent < text.size();) {
                const ssize_t n = ::write(ends[1], text.data() + sent, text.size() - sent);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(ends[1]);
        if (pid_ < 0) ::close(ends[0]);
        else from_ = ends[0];
    }
    ChildBegun(const ChildBegun&) = delete;
    ChildBegun& operator=(const ChildBegun&) = delete;
    ~ChildBegun() { wait(); }

    // The child's process id; -1 where none was made.
    pid_t pid() const { return pid_; }

    // What the child said and how it ended, once it has; nullopt where no child was made.
    std::optional<ChildText> wait() {
        if (from_ < 0) return std::nullopt;
        ChildText result;
        char buffer[4096];
        for (ssize_t n; (n = ::read(from_, buffer, sizeof buffer)) > 0;)
            result.text.append(buffer, static_cast<std::size_t>(n));
        ::close(from_);
        from_ = -1;
        ::waitpid(pid_, &result.status, 0);
        return result;
    }

private:
    pid_t pid_ = -1;
    int from_ = -1;
};

// The work's text once the child has ended; nullopt when no pipe or no child could be made.
inline std::optional<ChildText> text_from_child(const std::function<std::string()>& work) {
    return ChildBegun(work).wait();
}

}  // namespace velmorak::test
