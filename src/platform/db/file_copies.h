#pragma once
// The one byte copy and the one sync to the disk that every copy of the layer and of the data
// area goes through. A copy is written into a new file, whole or not at all, and a failed
// step raises the system's own error of that step, so that a disk that fills is told as the
// write found it (no space, a quota, a file grown too large: db::is_no_room), never as an
// input/output error. A sync writes a file's data, or a folder's names, to the disk. A file
// the user names (a printed document) is written whole at its name or not at all too
// (FileWrittenWhole), and what kept it from its name is told in one sentence.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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

// Gives the file `from` the name `to` in one step, never in place of what stands at `to`:
// 0, EEXIST where something stands there, or the system's error. A file system (or a
// system) that cannot rename so renames only while nothing stands at `to`.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes sync_to_disk fail where `refuse` answers a system error (ENOSPC, EIO) for the path
// it is asked to sync, as a disk that fills or fails only as the data is put on it does; 0
// lets the sync happen. An empty function ends the refusals. For the tests of what each
// failed sync is told as: the system refuses syncs only for a whole process.
void refuse_syncs_to_disk(std::function<int(const std::filesystem::path&)> refuse);

// The file a name leads to: the name itself, or where its links lead, read one by one (a
// relative link from its own folder), so that a link to a file not yet made leads to where it
// is to be made. Where the links lead to no file, `error` is ELOOP, and `circle` tells links
// that lead round in a circle from a chain longer than the system follows (40 links); else
// the system's error of reading a link, or 0.
struct FileLedTo {
    std::filesystem::path file;
    int error = 0;
    bool circle = false;
};
FileLedTo file_led_to(const std::filesystem::path& name);

// The permission bits a file made to replace `older` is made with: the older file's, with
// those of its group cut to what every other user had, as the new file's group is the
// program's until the older one's is given (give_mode_and_owner). Made so, a file whose mode
// can then not be set is never more open than the file it replaces.
mode_t replacing_mode(const struct stat& older);

// Gives the open file `fd`, made with replacing_mode(older), the mode of `older`, and its
// owner and group where the program may give them (the owner only the administrator may; a
// group it may not give gets no more than every other user had). A courtesy: where the file
// system refuses a mode or an owner (ENOSYS on FAT through FUSE, EPERM, EOPNOTSUPP, EROFS ...)
// the file keeps what it was made with.
void give_mode_and_owner(int fd, const struct stat& older);

// A file the user names, written whole or not at all. The bytes go into a working file in the
// name's folder that has no name until every byte is written and synced to the disk (Linux's
// unnamed files, O_TMPFILE); it then takes the name in one step (a rename from a working name,
// "month.pdf.writing-3f9a1c", where a file is there to replace). A file system without
// unnamed files gets the named working file from the start. A failure at any step removes the
// working file and leaves the name as it was, a file there untouched; a print killed
// part-way leaves no file, or at most one working file, which the next print to the name
// removes once no print writes it (each print locks its own, flock). The first refusal of the
// system is kept with its step, and nothing is written after it, so that the caller tells it
// once. A name that is a link leads to the file written, made where the link leads if it is
// not there yet (the link stays). A file replaced gives the new one its mode from the start,
// and its owner and group where the program may give them (give_mode_and_owner); another name
// of the older file (a hard link) keeps the older document.
class FileWrittenWhole {
public:
    enum class Step {
        make,     // the working file could not be made in the folder
        replace,  // the file at the name may not be written, or the working file not renamed to it
        write,
        sync,
    };
    // What was found at the name that the system's error alone does not say.
    enum class Finding {
        none,
        links_in_circle,     // ELOOP: the name's links lead round in a circle
        too_many_links,      // ELOOP: a chain of more links than the system follows
        kept_by_its_folder,  // another user's file in a folder that lets only its owner and the file's replace it
    };
    struct Failure {
        Step step = Step::make;
        int system_error = 0;
        std::filesystem::path written;  // the file the name leads to (where a link leads)
        std::string standing;           // what stands at the name instead of a file ("a folder"), or ""
        Finding finding = Finding::none;
    };

    // What keeps a document from being written at `name`, as far as it can be told before
    // anything is made (a print dialog's check, before the document is drawn): links that
    // lead to no file, something other than a file at the name, a file there that may not be
    // written or replaced, a folder that is missing or may not be written; nullopt where
    // nothing was found. Nothing is made or changed.
    static std::optional<Failure> refusal_before_writing(const std::filesystem::path& name);

    // Makes the working file; a refusal is kept (failure()).
    explicit FileWrittenWhole(std::filesystem::path name);
    // Removes the working file unless it took the name.
    ~FileWrittenWhole();
    FileWrittenWhole(const FileWrittenWhole&) = delete;
    FileWrittenWhole& operator=(const FileWrittenWhole&) = delete;

    // Appends bytes to the working file; after a failure nothing more is written.
    void write(const char* data, std::size_t size);
    // Syncs the working file and gives it the name. True when the file at the name is the
    // whole document; else the working file is gone and failure() says why.
    bool finish();
    // Gives the document up: the working file goes, and the name stays as it was.
    void abandon();

    const std::optional<Failure>& failure() const { return failure_; }
    const std::filesystem::path& name() const { return name_; }

private:
    bool make_working_file(const std::filesystem::path& folder, const std::string& base, mode_t mode);
    bool name_unnamed_file();
    void fail(Step step, int system_error, Finding finding = Finding::none);
    void remove_working_file();

    std::filesystem::path name_;     // as the user gave it
    std::filesystem::path target_;   // the file the name leads to
    std::filesystem::path working_;  // the working file's name, empty while it has none or once gone
    int fd_ = -1;
    bool unnamed_ = false;    // made without a name
    bool replacing_ = false;  // a file is at the name
    std::optional<Failure> failure_;
};

// What kept a file from its name, as a message tells it after the file's name: "its folder
// /home/ann/gone does not exist", "the disk is full", "VELMORAK may write no file larger than
// 16,384 bytes (16.0 KB), the file-size limit it was started with (ulimit -f)" (the layer's
// one wording of a disk with no room, no_room_text), "VELMORAK may not make files in its folder
// /home/ann", "a folder of that name is there", "it is a link to /home/ann/archive/month.pdf,
// and its folder /home/ann/archive does not exist", "it is a link that leads to no file (a chain of
// more than 40 links, more than the system follows)", "it is another user's file, and its folder
// /srv/shared lets no one but its owner (and the file's) replace it", ...
std::string file_not_written_cause(const std::filesystem::path& name, const FileWrittenWhole::Failure& failure);

// What a message says of a name a file was not written to, after the cause: "The file of
// that name that was there is unchanged.", "The folder of that name that was there is
// unchanged.", "No file was made." (with the link there, "No file was made; the link of that
// name is unchanged.").
std::string name_left_as_it_was(const std::filesystem::path& name);

}  // namespace velmorak::db
