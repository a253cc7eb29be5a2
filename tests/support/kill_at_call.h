#pragma once
// A kill at each step of a piece of work that changes files: the work runs in a forked child
// the test traces (ptrace), which counts the child's calls of the system that change what is
// on the disk (a write, a sync, a rename, a removal, a truncation, a file or folder made) and
// ends the child (SIGKILL) as it enters the n-th of them, before the call is made: what a
// kill between the steps before it and the call leaves. Run with n = 1, 2, ... until the
// work ends before its n-th such call, a test meets every point a kill can fall between two
// of the work's steps.

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace velmorak::test {

// Whether a call, by its number and arguments, changes what is on the disk.
inline bool changes_files(std::uint64_t call, const std::uint64_t (&args)[6]) {
    const auto made = [](std::uint64_t flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; };
    switch (call) {
    case __NR_write: case __NR_pwrite64: case __NR_writev: case __NR_pwritev: case __NR_pwritev2:
    case __NR_fsync: case __NR_fdatasync: case __NR_sync_file_range:
    case __NR_renameat: case __NR_renameat2: case __NR_unlinkat: case __NR_ftruncate: case __NR_truncate:
    case __NR_fallocate: case __NR_mkdirat: case __NR_linkat: case __NR_symlinkat:
        return true;
#ifdef __NR_rename
    case __NR_rename: case __NR_unlink: case __NR_rmdir: case __NR_mkdir: case __NR_link: case __NR_symlink:
    case __NR_creat:
        return true;
    case __NR_open:
        return made(args[1]);
#endif
    case __NR_openat:
        return made(args[2]);
    default:
        return false;
    }
}

struct KilledAtCall {
    bool killed = false;  // false: the work ended before its n-th such call
    int status = 0;       // as waitpid gives it
};

// Runs `work` in a traced child and kills the child as it enters its `n`-th call that changes
// what is on the disk; nullopt where no child could be made or traced.
inline std::optional<KilledAtCall> run_killed_at_call(int n, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
        ::raise(SIGSTOP);
        work();
        ::_exit(0);
    }
    KilledAtCall run;
    if (::waitpid(child, &run.status, 0) != child || !WIFSTOPPED(run.status) ||
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return std::nullopt;
    }
    int calls = 0;
    int signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0) break;
        signal = 0;
        if (::waitpid(child, &run.status, 0) != child || WIFEXITED(run.status) || WIFSIGNALED(run.status)) break;
        if (!WIFSTOPPED(run.status)) continue;
        if (WSTOPSIG(run.status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(run.status);  // a signal of the work's own, passed on
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) continue;
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
        std::uint64_t args[6];
        for (int a = 0; a < 6; ++a) args[a] = info.entry.args[a];
        if (!changes_files(info.entry.nr, args) || ++calls < n) continue;
        ::kill(child, SIGKILL);
        ::waitpid(child, &run.status, 0);
        run.killed = true;
        return run;
    }
    ::waitpid(child, nullptr, WNOHANG);
    return run;
}

}  // namespace velmorak::test
