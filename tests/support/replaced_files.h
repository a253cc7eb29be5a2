#pragma once
// Files put in the place of others, as users, restores and sync tools do it: a copy
// written over the file's own inode, the file removed and a copy put at its name, or a copy
// moved there; and a write of a file that ends its process, for a save killed part-way.

#include "support/fault_vfs.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace velmorak::test {

enum class PutInPlace { over_the_inode, removed_and_copied, moved };

inline constexpr PutInPlace kEveryWayOfPuttingInPlace[] = {PutInPlace::over_the_inode, PutInPlace::removed_and_copied,
                                                           PutInPlace::moved};

inline const char* way_named(PutInPlace how) {
    switch (how) {
    case PutInPlace::over_the_inode: return "a copy written over the file's inode";
    case PutInPlace::removed_and_copied: return "the file removed and a copy put at its name";
    case PutInPlace::moved: return "a copy moved to the file's name";
    }
    return "";
}

inline std::string bytes_in_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Puts `copy` in the place of `file` (a copy moved there is gone from its own name).
inline void put_in_place(const std::string& copy, const std::string& file, PutInPlace how) {
    namespace fs = std::filesystem;
    switch (how) {
    case PutInPlace::over_the_inode: {
        const std::string bytes = bytes_in_file(copy);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        break;
    }
    case PutInPlace::removed_and_copied:
        fs::remove(file);
        fs::copy_file(copy, file);
        break;
    case PutInPlace::moved:
        fs::rename(copy, file);
        break;
    }
}

// Sets the last write of a killed save's journal `seconds` back: the save stopped that long
// before what is done to the file next, as a backup put back by a person is put back later.
inline void save_stopped_seconds_ago(const std::string& journal, int seconds) {
    timespec times[2]{};
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= seconds;
    times[0] = times[1];
    ::utimensat(AT_FDCWD, journal.c_str(), times, 0);
}

// A fault shim decision that kills the process at its `n`-th write of `file` (after the
// journal and, for n = 2, the file's first page were written: a save killed part-way).
inline FaultVfs::Decide kill_at_write_of(const std::string& file, int n) {
    const std::string path = std::filesystem::canonical(file).string();
    return [path, n, writes = 0](FileOp op, const std::string& written) mutable {
        if (op == FileOp::write && written == path && ++writes == n) ::kill(::getpid(), SIGKILL);
        return SQLITE_OK;
    };
}

}  // namespace velmorak::test
