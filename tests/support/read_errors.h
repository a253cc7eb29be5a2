#pragma once
// A disk that fails as a file is read, and a file another program writes as it is read: work
// run in a forked child the test traces (ptrace). In the first, the child's read of a given
// file fails with the system's error (EIO) from its n-th read call of that file on, before the
// call is made, as a disk with a bad sector past the first part of the file fails. In the
// second, the test changes the file (as another program writing it, taking no lock) just
// before the child's n-th read call of it is made, with the child stopped there, so the race
// of a write with the read lands at one place every run. The reads before it are made as
// usual, so a copy of the file gets part of it first. The text the work returns comes back to
// the test.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::test {

struct ReadsFailed {
    std::string text;    // what the work returned, or "thrown: " and what it threw
    int failed = 0;      // how many reads of the file were failed
    int reads = 0;       // how many read calls of the file the child began
};

// Runs `work` in a traced child and tells `at_read` of each read call (read, pread64, readv,
// preadv) of the file at `file` as the child begins it, numbered from 1, the child stopped
// there: a call it answers true for fails with `error`, unmade. Nullopt where no child could
// be made or traced, or on a machine whose calls the test cannot answer (other than x86-64):
// the test then skips.
inline std::optional<ReadsFailed> with_reads_traced(const std::filesystem::path& file, int error,
                                                     const std::function<bool(int nth)>& at_read,
                                                     const std::function<std::string()>& work) {
#if !defined(__x86_64__)
    (void)file, (void)error, (void)at_read, (void)work;
    return std::nullopt;
#else
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, ec);
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(pipe_ends[0]);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
        ::raise(SIGSTOP);
        std::string text;
        try {
            text = work();
        } catch (const std::exception& e) {
            text = std::string("thrown: ") + e.what();
        }
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t n = ::write(pipe_ends[1], text.data() + sent, text.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    ReadsFailed run;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(pipe_ends[0]);
        return std::nullopt;
    }
    // Whether descriptor `fd` of the child is the file.
    const auto is_the_file = [&](std::uint64_t fd) {
        std::error_code ignored;
        const auto open = std::filesystem::read_symlink(
            "/proc/" + std::to_string(child) + "/fd/" + std::to_string(fd), ignored);
        return !ignored && open == target;
    };
    int& reads = run.reads;
    bool answering = false;  // the call entered is to be answered with the error on its exit
    int signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0) break;
        signal = 0;
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);  // a signal of the work's own, passed on
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) continue;
        if (info.op == PTRACE_SYSCALL_INFO_EXIT && answering) {
            ::ptrace(PTRACE_POKEUSER, child, offsetof(user_regs_struct, rax), -static_cast<long>(error));
            answering = false;
            ++run.failed;
            continue;
        }
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
        const std::uint64_t call = info.entry.nr;
        if (call != __NR_read && call != __NR_pread64 && call != __NR_readv && call != __NR_preadv) continue;
        if (!is_the_file(info.entry.args[0]) || !at_read(++reads)) continue;
        // No call is made (there is none of number -1); its exit gives the error.
        ::ptrace(PTRACE_POKEUSER, child, offsetof(user_regs_struct, orig_rax), -1L);
        answering = true;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        run.text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_ends[0]);
    ::waitpid(child, nullptr, 0);
    return run;
#endif
}

// Runs `work` in a traced child in which every read call of the file at `file` from the
// `nth` on (1 for the first) fails with `error` (see with_reads_traced).
inline std::optional<ReadsFailed> with_reads_failing(const std::filesystem::path& file, int nth, int error,
                                                      const std::function<std::string()>& work) {
    return with_reads_traced(file, error, [nth](int n) { return n >= nth; }, work);
}

// Runs `work` in a traced child, and just before the child's `nth` read call of the file at
// `file` is made, `change` (another program writing the file) in the test; the read is then
// made as usual (see with_reads_traced).
inline std::optional<ReadsFailed> with_file_changed_at_read(const std::filesystem::path& file, int nth,
                                                             const std::function<void()>& change,
                                                             const std::function<std::string()>& work) {
    return with_reads_traced(
        file, 0,
        [nth, &change](int n) {
            if (n == nth) change();
            return false;
        },
        work);
}

}  // namespace velmorak::test
