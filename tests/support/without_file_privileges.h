#pragma once
// For a forked child of a test that must meet a file it may not read: a process run by
// the administrator reads every file whatever its permissions, so the child gives up the
// privileges that let it (all of them, for the rest of its life); any other process has
// none to give up.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmorak::test {

// True once the process is held to the permissions of files and folders.
inline bool give_up_file_privileges() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, none) == 0;
}

}  // namespace velmorak::test
