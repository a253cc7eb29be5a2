// The layer's byte copy and sync to the disk (see file_copies.h).

#include "platform/db/file_copies.h"

#include "platform/db/disk_full.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void raise_error(int error) { throw std::system_error(error, std::generic_category()); }

// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::function<int(const fs::path&)>& sync_refusal() {
    static std::function<int(const fs::path&)> refuse;
    return refuse;
}

}  // namespace

std::string kind_of_non_file(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something other than a file";
}

namespace {

// The bytes of an open descriptor, read where they are asked for.
ByteSource descriptor_source(int fd) {
    return [fd](char* buffer, std::size_t count, std::uint64_t offset) {
        return ::pread(fd, buffer, count, static_cast<off_t>(offset));
    };
}

// Opens the file at `from` for reading: nothing but a file is opened (a device may act as it
// is opened): what the name leads to is looked at first, and again on the descriptor, as
// something else may have taken the name in between; opened without waiting, so a named
// pipe put there holds nothing up.
Descriptor open_source(const fs::path& from) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) raise_error(errno);
    if (!S_ISREG(st.st_mode)) throw NotAFile("it is " + kind_of_non_file(st.st_mode) + ", not a file");
    Descriptor in{::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) raise_error(errno);
    if (::fstat(in.fd, &st) != 0) raise_error(errno);
    if (!S_ISREG(st.st_mode)) throw NotAFile("it is " + kind_of_non_file(st.st_mode) + ", not a file");
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
    return in;
}

// Reads up to `count` bytes at `offset`, again where a signal cut a read short: -1 with
// errno set on a failure.
ssize_t read_source(const ByteSource& source, char* buffer, std::size_t count, std::uint64_t offset) {
    for (;;) {
        const ssize_t got = source(buffer, count, offset);
        if (got >= 0 || errno != EINTR) return got;
    }
}

}  // namespace

void copy_file_bytes(const fs::path& from, const fs::path& to, mode_t mode) {
    const Descriptor in = open_source(from);
    copy_source_bytes(descriptor_source(in.fd), to, mode);
}

void copy_source_bytes(const ByteSource& source, const fs::path& to, mode_t mode) {
    Descriptor out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)};
    if (out.fd < 0) raise_error(errno);
    // From here a failure leaves nothing at `to`.
    const auto fail = [&](int error) {
        ::close(out.fd);
        out.fd = -1;
        ::unlink(to.c_str());
        raise_error(error);
    };
    std::array<char, 1 << 16> buffer{};
    for (std::uint64_t offset = 0;;) {
        const ssize_t got = read_source(source, buffer.data(), buffer.size(), offset);
        if (got < 0) fail(errno);
        if (got == 0) break;
        offset += static_cast<std::uint64_t>(got);
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(out.fd, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail(errno);
            written += n;
        }
    }
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        raise_error(error);
    }
}

bool same_file_content(const fs::path& a, const fs::path& b) {
    try {
        const Descriptor first = open_source(a);
        return same_source_content(descriptor_source(first.fd), b);
    } catch (const std::exception&) {
        return false;
    }
}

bool same_source_content(const ByteSource& source, const fs::path& file) {
    Descriptor other;
    try {
        other = open_source(file);
    } catch (const std::exception&) {
        return false;
    }
    const ByteSource others = descriptor_source(other.fd);
    // Up to `count` bytes at `offset`, fewer only at the end: -1 on a failure.
    const auto read_whole = [](const ByteSource& from, char* buffer, std::size_t count, std::uint64_t offset) {
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = read_source(from, buffer + got, count - got, offset + got);
            if (n < 0) return ssize_t{-1};
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        return static_cast<ssize_t>(got);
    };
    std::array<char, 1 << 16> x{}, y{};
    for (std::uint64_t offset = 0;;) {
        const ssize_t a = read_whole(source, x.data(), x.size(), offset);
        // The other file's bytes at the same place, or one byte past the source's end.
        const ssize_t b = a < 0 ? -1 : read_whole(others, y.data(), a == 0 ? 1 : static_cast<std::size_t>(a), offset);
        if (a < 0 || b < 0) return false;
        if (a == 0) return b == 0;
        if (b != a || !std::equal(x.begin(), x.begin() + a, y.begin())) return false;
        offset += static_cast<std::uint64_t>(a);
    }
}

void sync_to_disk(const fs::path& file_or_folder) {
    if (const auto& refuse = sync_refusal())
        if (const int error = refuse(file_or_folder)) raise_error(error);
    Descriptor d{::open(file_or_folder.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) raise_error(errno);
    if (::fsync(d.fd) != 0) raise_error(errno);
}

void sync_folder_of(const fs::path& file) { sync_to_disk(file.has_parent_path() ? file.parent_path() : fs::path(".")); }

int rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (struct stat st {}; ::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void refuse_syncs_to_disk(std::function<int(const fs::path&)> refuse) { sync_refusal() = std::move(refuse); }

namespace {

// The most links a name is followed through, as the system follows them (Linux's own limit).
constexpr int kMostLinks = 40;

// The file a name leads to: the name itself, or where its links lead, read one by one (a
// relative link from its own folder), so that a link to a file not yet made leads to where it
// is to be made. ELOOP where the links lead round in a circle (or through too many).
std::pair<fs::path, int> follow_links(const fs::path& name) {
    fs::path at = name;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {at, 0};
        if (links == kMostLinks) return {at, ELOOP};
        std::array<char, 4096> text{};
        const ssize_t size = ::readlink(at.c_str(), text.data(), text.size());
        if (size < 0) return {at, errno};
        if (static_cast<std::size_t>(size) == text.size()) return {at, ENAMETOOLONG};
        const fs::path to(std::string(text.data(), static_cast<std::size_t>(size)));
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
}

// A working file's name is its file's name (cut short where the whole would pass the longest
// name a folder holds), ".writing-" and six hex digits.
constexpr std::string_view kWorking = ".writing-";
constexpr std::size_t kWorkingDigits = 6;

std::string working_base(const fs::path& file) {
    std::string base = file.filename().string();
    if (base.size() > 200) base.resize(200);
    return base;
}

std::string working_name(const std::string& base, std::random_device& random) {
    char digits[kWorkingDigits + 1];
    std::snprintf(digits, sizeof digits, "%06x", static_cast<unsigned>(random() & 0xffffffu));
    return base + std::string(kWorking) + digits;
}

// Gives a working file of `base` in `folder` the first free working name (a random one each
// time) that `take` takes: `take` answers 0 where it took the name, EEXIST where the name is
// another's, or the system's error. The name taken, or the error (EEXIST once 100 names were
// others').
std::pair<fs::path, int> take_working_name(const fs::path& folder, const std::string& base,
                                           const std::function<int(const fs::path&)>& take) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path working = folder / working_name(base, random);
        const int refused = take(working);
        if (refused != EEXIST) return {refused == 0 ? working : fs::path(), refused};
    }
    return {fs::path(), EEXIST};
}

bool is_working_name(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + kWorking.size() + kWorkingDigits || !name.starts_with(base) ||
        name.substr(base.size(), kWorking.size()) != kWorking)
        return false;
    return std::all_of(name.end() - kWorkingDigits, name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the working files of `base` in `folder` that no print is writing: a print holds a
// lock on its working file for as long as it writes it, which the system lets go when the
// print ends, killed too. Only a file is removed, never a link or a folder of such a name.
void clear_left_working_files(const fs::path& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int at = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_working_name(entry->d_name, base)) continue;
        struct stat named {};
        if (::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) continue;
        Descriptor file{::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        if (file.fd < 0) file = Descriptor{::openat(at, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        struct stat opened {};
        if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino || ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Locked here, so no print writes it; still the file looked at, so no other.
        if (::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            ::unlinkat(at, entry->d_name, 0);
    }
    ::closedir(dir);
}

// The name under which the system reaches an open descriptor's file, an unnamed one too.
std::string descriptor_name(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Writes a descriptor's file to the disk: 0, or the system's error (a refusal the tests set
// for `path` first).
int sync_descriptor(int fd, const fs::path& path) {
    if (const auto& refuse = sync_refusal())
        if (const int error = refuse(path)) return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

FileWrittenWhole::FileWrittenWhole(fs::path name) : name_(std::move(name)), target_(name_) {
    // A link's file is the one written, made where the link leads if it is not there yet;
    // the link stays as it is.
    const auto [target, link_error] = follow_links(name_);
    target_ = target;
    if (link_error != 0) {
        fail(Step::replace, link_error);
        return;
    }
    // What stands at the name is looked at before the document is made, so that a name
    // that cannot take it is told at once: a folder (or anything else but a file), or a file
    // that may not be written.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            standing_ = kind_of_non_file(st.st_mode);
            fail(Step::replace, S_ISDIR(st.st_mode) ? EISDIR : EEXIST);
            return;
        }
        if (::access(target_.c_str(), W_OK) != 0) {
            fail(Step::replace, errno);
            return;
        }
        replacing_ = true;
    }
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    const std::string base = working_base(target_);
    clear_left_working_files(folder, base);
    // The file replaced gives its mode once set (below); until then only the user may read
    // the document.
    if (!make_working_file(folder, base, replacing_ ? 0600 : 0666)) return;
    if (replacing_) keep_mode_and_owner(st);
}

bool FileWrittenWhole::make_working_file(const fs::path& folder, const std::string& base, mode_t mode) {
    // A file with no name until it is whole, so that a print killed part-way leaves nothing;
    // where the file system has none (EOPNOTSUPP; EISDIR or EINVAL from a system without
    // them), a named one beside the name.
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (unnamed >= 0) {
        struct stat reached {};
        if (::stat(descriptor_name(unnamed).c_str(), &reached) == 0) {
            fd_ = unnamed;
            unnamed_ = true;
            ::flock(fd_, LOCK_EX);
            return true;
        }
        ::close(unnamed);  // no /proc to give it its name through
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        fail(Step::make, errno);
        return false;
    }
    Descriptor made;
    const auto [working, refused] = take_working_name(folder, base, [&](const fs::path& name) {
        Descriptor opened{::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)};
        if (opened.fd < 0) return errno;
        // Locked for as long as it is written (a file system without locks keeps every
        // working file). A print clearing what killed prints left may have found it before
        // the lock: it holds the lock as it removes the name, so the file is made anew.
        struct stat st {};
        if (::flock(opened.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return EEXIST;
        if (::fstat(opened.fd, &st) != 0 || st.st_nlink == 0) return EEXIST;
        made = std::move(opened);
        return 0;
    });
    if (refused != 0) {
        fail(Step::make, refused);
        return false;
    }
    fd_ = std::exchange(made.fd, -1);
    working_ = working;
    return true;
}

void FileWrittenWhole::keep_mode_and_owner(const struct stat& replaced) {
    struct stat made {};
    bool group_kept = ::fstat(fd_, &made) == 0 && made.st_gid == replaced.st_gid;
    if (made.st_uid != replaced.st_uid || !group_kept) {
        // The owner is given only by the administrator; the group by a member of it.
        group_kept = ::fchown(fd_, replaced.st_uid, replaced.st_gid) == 0 ||
                     ::fchown(fd_, static_cast<uid_t>(-1), replaced.st_gid) == 0;
    }
    mode_t mode = replaced.st_mode & 0777;
    // The file's group is then the program's: it may do no more than every other user could.
    if (!group_kept) mode = (mode & ~S_IRWXG) | (mode & ((mode & S_IRWXO) << 3));
    if (::fchmod(fd_, mode) != 0) fail(Step::make, errno);
}

FileWrittenWhole::~FileWrittenWhole() { remove_working_file(); }

void FileWrittenWhole::fail(Step step, int system_error) {
    if (!failure_) failure_ = Failure{step, system_error, target_, standing_};
    remove_working_file();
}

void FileWrittenWhole::remove_working_file() {
    // The name goes while the lock is held, so that no other print takes it for its own.
    if (!working_.empty()) ::unlink(working_.c_str());
    working_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FileWrittenWhole::write(const char* data, std::size_t size) {
    while (size > 0 && fd_ >= 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fail(Step::write, errno);
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool FileWrittenWhole::finish() {
    if (failure_ || fd_ < 0) return false;
    // Some file systems (a network one, a quota checked late) refuse the data only as it is
    // put on the disk.
    if (const int error = sync_descriptor(fd_, unnamed_ ? target_ : working_)) {
        fail(Step::sync, error);
        return false;
    }
    if (unnamed_ && !name_unnamed_file()) return false;
    if (!working_.empty() && ::rename(working_.c_str(), target_.c_str()) != 0) {
        fail(Step::replace, errno);
        return false;
    }
    working_.clear();
    ::close(fd_);  // its data is on the disk already
    fd_ = -1;
    // The new name lasts a crash once the folder is synced; the file is whole at its name
    // whether or not the folder's sync succeeds.
    try {
        sync_folder_of(target_);
    } catch (const std::system_error&) {
    }
    return true;
}

bool FileWrittenWhole::name_unnamed_file() {
    const std::string reached = descriptor_name(fd_);
    // Where no file was at the name, the whole file takes it at once (unless one came since).
    if (!replacing_) {
        if (::linkat(AT_FDCWD, reached.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) {
            fail(Step::replace, errno);
            return false;
        }
    }
    // Else it gets a working name, which a rename then gives the file's name in one step.
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    const auto [working, refused] = take_working_name(folder, working_base(target_), [&](const fs::path& name) {
        return ::linkat(AT_FDCWD, reached.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    });
    if (refused != 0) {
        fail(Step::replace, refused);
        return false;
    }
    working_ = working;
    return true;
}

void FileWrittenWhole::abandon() { remove_working_file(); }

std::string name_left_as_it_was(const fs::path& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return "The file of that name that was there is unchanged.";
        const std::string kind = kind_of_non_file(st.st_mode);
        if (!kind.starts_with("a ")) return "What stood at that name is unchanged.";
        return "The " + kind.substr(2) + " of that name that was there is unchanged.";
    }
    if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "No file was made; the link of that name is unchanged.";
    return "No file was made.";
}

std::string file_not_written_cause(const fs::path& name, const FileWrittenWhole::Failure& failure) {
    if (!failure.standing.empty()) return failure.standing + " of that name is there";
    const fs::path& written = failure.written.empty() ? name : failure.written;
    const std::string folder = written.has_parent_path() ? written.parent_path().string() : std::string(".");
    const int error = failure.system_error;
    if (is_no_room(error)) return no_room_text(error, 0, folder);
    // A link is named with the file it leads to where that file's folder is what refused.
    const std::string link = written != name ? "it is a link to " + written.string() + ", and " : "";
    using Step = FileWrittenWhole::Step;
    switch (failure.step) {
        case Step::make:
            if (error == ENOENT) return link + "its folder " + folder + " does not exist";
            if (error == ENOTDIR) return link + "its folder " + folder + " is not a folder";
            if (error == EACCES || error == EPERM) return link + "VELMORAK may not make files in its folder " + folder;
            if (error == EROFS) return link + "its folder " + folder + " is on a disk mounted read-only";
            break;
        case Step::replace:
            if (error == ELOOP) return "it is a link that leads to no file (its links lead round in a circle)";
            if (error == EISDIR) return "a folder of that name is there";
            if (error == EACCES || error == EPERM) return "the file of that name may not be written";
            if (error == EROFS) return link + "its folder " + folder + " is on a disk mounted read-only";
            break;
        case Step::write:
        case Step::sync:
            if (error == EIO) return "the disk could not write it (an input/output error)";
            break;
    }
    return "the system refused it (" + std::generic_category().message(error) + ")";
}

}  // namespace velmorak::db
