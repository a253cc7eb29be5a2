#pragma once
// Makes the system itself refuse every change of a file's mode, owner or group this
// process asks for from here on (chmod, fchmod, fchmodat, chown, fchown, lchown, fchownat)
// with a given error, as a file system that keeps no modes refuses them (FAT through FUSE
// answers ENOSYS; others EPERM or EOPNOTSUPP). The filter of system calls stays with the
// process and the programs it starts for the rest of its life: call it in a forked child.

#include "support/die_at_rename.h"

namespace velmorak::test {

// True once the filter is in place; false where the system refuses it.
inline bool refuse_every_mode_and_owner_change(int error) {
#ifdef __NR_chmod
    constexpr long kChmod = __NR_chmod, kChown = __NR_chown, kLchown = __NR_lchown;
#else
    constexpr long kChmod = -1, kChown = -1, kLchown = -1;  // the *at calls only
#endif
#ifdef __NR_fchmodat2
    constexpr long kFchmodat2 = __NR_fchmodat2;
#else
    constexpr long kFchmodat2 = 452;  // the same number on every architecture
#endif
    return answer_calls_with(SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA),
                             {kChmod, __NR_fchmod, __NR_fchmodat, kFchmodat2, kChown, __NR_fchown, kLchown,
                              __NR_fchownat});
}

}  // namespace velmorak::test
