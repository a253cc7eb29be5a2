#pragma once
// Makes the system itself refuse every sync of this process from here on (fsync,
// fdatasync, sync_file_range) with a given error, as a file system that finds no room
// only as the data is put on the disk refuses it. The filter of system calls stays with
// the process for the rest of its life: call it in a forked child.

#include "support/die_at_rename.h"

namespace velmorak::test {

// True once the filter is in place; false where the system refuses it.
inline bool refuse_every_sync(int error) {
    return answer_calls_with(SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA), __NR_fsync,
                             __NR_fdatasync, __NR_sync_file_range);
}

}  // namespace velmorak::test
