#pragma once
// A file system that cannot make a file without a name: from here on the system refuses this
// process every file opened unnamed (open or openat with O_TMPFILE) with EOPNOTSUPP, as a
// file system that has no unnamed files (FAT, NFS, most FUSE ones) refuses it. Made with a
// seccomp filter, which stays with the process for the rest of its life: call it in a forked
// child.

#include <cstddef>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>

namespace velmorak::test {

// True once the filter is in place; false where the system or the machine's architecture
// offers no such filter (the test then skips).
inline bool refuse_unnamed_files() {
#if defined(__x86_64__)
    constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
    constexpr unsigned kOpen = __NR_open;
#elif defined(__aarch64__)
    constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
    constexpr unsigned kOpen = static_cast<unsigned>(-1);  // openat only
#else
    return false;
#endif
    // The flags are the second argument of open, the third of openat; the unnamed file's bit
    // (__O_TMPFILE, without the O_DIRECTORY that O_TMPFILE adds) is in their low 32 bits.
    constexpr unsigned kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    constexpr unsigned kRefusal = SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kOpen, 3, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // openat: the flags in args[2]
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + 2 * sizeof(__u64)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 3, 2),
        // open: the flags in args[1]
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + 1 * sizeof(__u64)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, kRefusal),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace velmorak::test
