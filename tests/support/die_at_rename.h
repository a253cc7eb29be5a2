#pragma once
// A kill at an exact point no sync reaches: a forked child that calls die_at_first_rename
// (die_at_first_removal) is ended by the system (SIGSYS) as it asks to rename (remove) a
// file or folder, before the call is made, as a kill between the steps before it and the
// call would end it. Made with a seccomp filter, which needs no privileges once the process gives up
// gaining any.

#include <cstddef>
#include <initializer_list>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace velmorak::test {

// Answers every later call of one of `calls` (system call numbers; -1 for one the
// architecture lacks) with `action` (a seccomp return: end the process, or refuse the call
// with an error) instead of making it. False where the system or the machine's
// architecture offers no such filter (the test then skips).
inline bool answer_calls_with(unsigned action, std::initializer_list<long> calls) {
#if defined(__x86_64__)
    constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    // Each call compared in turn jumps past the comparisons after it and the allowing
    // return to the answer.
    std::size_t after = calls.size();
    for (const long call : calls)
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call),
                                  static_cast<unsigned char>(after--), 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

inline bool answer_calls_with(unsigned action, long call, long other = -1, long third = -1) {
    return answer_calls_with(action, {call, other, third});
}

// Ends the process (SIGSYS) at its next call of one of `calls`, before the call is made.
inline bool die_at_first_call_of(long call, long other = -1, long third = -1) {
    return answer_calls_with(SECCOMP_RET_KILL_PROCESS, call, other, third);
}

// The process is ended at its next rename of a file or folder.
inline bool die_at_first_rename() {
#ifndef __NR_rename
    constexpr long kRename = -1;  // renameat and renameat2 only
#else
    constexpr long kRename = __NR_rename;
#endif
    return die_at_first_call_of(kRename, __NR_renameat, __NR_renameat2);
}

// The process is ended at its next removal of a file or folder.
inline bool die_at_first_removal() {
#ifndef __NR_unlink
    constexpr long kUnlink = -1, kRmdir = -1;  // unlinkat only
#else
    constexpr long kUnlink = __NR_unlink, kRmdir = __NR_rmdir;
#endif
    return die_at_first_call_of(kUnlink, kRmdir, __NR_unlinkat);
}

}  // namespace velmorak::test
