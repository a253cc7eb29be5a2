#pragma once
// The one byte copy and the one sync to the disk that every copy of the layer and of the data
// area goes through. A copy is written into a new file, whole or not at all, and a failed
// step raises the system's own error of that step, so that a disk that fills is told as the
// write found it (no space, a quota, a file grown too large: db::is_no_room), never as an
// input/output error. A sync writes a file's data, or a folder's names, to the disk.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace velmorak::db {

// What stands at a name instead of a file, as a message names it: "a folder", "a named
// pipe", "a socket", "a device", "something other than a file" (for a mode of stat's).
std::string kind_of_non_file(mode_t mode);

// Raised by copy_file_bytes where what stands at the copy's source is no file: "it is a
// named pipe, not a file".
class NotAFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies every byte of the file at `from` (a link leading to a file counts as that file)
// into the new file `to`, which must not exist, made with the permission bits `mode`. Only a
// file is read (a named pipe would hold the copy for ever): anything else raises NotAFile. A
// failed step raises std::system_error with the system's error, and nothing is left at `to`.
// The copy is not synced: a caller that renames it into place syncs it first (sync_to_disk).
void copy_file_bytes(const std::filesystem::path& from, const std::filesystem::path& to, mode_t mode = 0644);

// Where a copy's bytes come from: reads up to `count` bytes at `offset` into `buffer`, and
// gives the number read (0 at the end), or -1 with errno set.
using ByteSource = std::function<ssize_t(char* buffer, std::size_t count, std::uint64_t offset)>;

// Copies every byte `source` gives, from its beginning to its end, into the new file `to`, as
// copy_file_bytes does (the same failures, nothing left at `to` after one).
void copy_source_bytes(const ByteSource& source, const std::filesystem::path& to, mode_t mode = 0644);

// True when both files hold the same bytes (false where either cannot be read whole).
bool same_file_content(const std::filesystem::path& a, const std::filesystem::path& b);

// True when `source` gives exactly the bytes of the file `file` (false where either cannot be
// read whole).
bool same_source_content(const ByteSource& source, const std::filesystem::path& file);

// Writes a file or folder to the disk (fsync); raises std::system_error on a failure.
void sync_to_disk(const std::filesystem::path& file_or_folder);

// Writes the folder holding `file` to the disk, so that a name made, renamed or removed
// there lasts; raises std::system_error on a failure.
void sync_folder_of(const std::filesystem::path& file);

// Makes sync_to_disk fail where `refuse` answers a system error (ENOSPC, EIO) for the path
// it is asked to sync, as a disk that fills or fails only as the data is put on it does; 0
// lets the sync happen. An empty function ends the refusals. For the tests of what each
// failed sync is told as: the system refuses syncs only for a whole process.
void refuse_syncs_to_disk(std::function<int(const std::filesystem::path&)> refuse);

}  // namespace velmorak::db
