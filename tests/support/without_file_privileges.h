#pragma once
// For a forked child of a test that must meet a file it may not read: a process run by
// the administrator reads every file whatever its permissions, so the child gives up the
// privileges that let it (all of them, for the rest of its life); any other process has
// none to give up.

#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmorak::test {

// True once the process is held to the permissions of files and folders.
inline bool give_up_file_privileges() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, none) == 0;
}

// The same for the programs the process starts from here on: the administrator's process
// regains every privilege as it starts a program unless the root user is first denied them
// for good (SECBIT_NOROOT, locked). Any other process has none to regain.
inline bool give_up_file_privileges_for_programs_started() {
    if (::geteuid() == 0 && ::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) != 0) return false;
    return give_up_file_privileges();
}

}  // namespace velmorak::test
