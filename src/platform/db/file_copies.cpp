// The layer's byte copy and sync to the disk (see file_copies.h).

#include "platform/db/file_copies.h"

#include "platform/db/disk_full.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// The most links a name is followed through, as the system follows them (Linux's own limit);
// past it a chain is followed on only to tell links in a circle from a long chain, this far
// at most.
constexpr int kMostLinks = 40;
constexpr int kLinksLookedAt = 4096;

// The folder a file is in ("." for a bare name).
fs::path folder_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

}  // namespace

FileLedTo file_led_to(const fs::path& name) {
    fs::path at = name;
    // Each link met, by its file system and number there: one met again closes a circle.
    std::set<std::pair<dev_t, ino_t>> met;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {at, links > kMostLinks ? ELOOP : 0, false};
        if (!met.emplace(st.st_dev, st.st_ino).second) return {at, ELOOP, true};
        if (links == kLinksLookedAt) return {at, ELOOP, false};
        std::array<char, 4096> text{};
        const ssize_t size = ::readlink(at.c_str(), text.data(), text.size());
        if (size < 0) return {at, errno, false};
        if (static_cast<std::size_t>(size) == text.size()) return {at, ENAMETOOLONG, false};
        const fs::path to(std::string(text.data(), static_cast<std::size_t>(size)));
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
}

mode_t replacing_mode(const struct stat& older) {
    const mode_t mode = older.st_mode & 0777;
    return (mode & ~S_IRWXG) | (mode & ((mode & S_IRWXO) << 3));
}

void give_mode_and_owner(int fd, const struct stat& older) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return;
    bool group_kept = made.st_gid == older.st_gid;
    if (made.st_uid != older.st_uid || !group_kept) {
        // The owner is given only by the administrator; the group by a member of it.
        group_kept = ::fchown(fd, older.st_uid, older.st_gid) == 0 ||
                     ::fchown(fd, static_cast<uid_t>(-1), older.st_gid) == 0;
    }
    // With the older file's group it gets the older mode whole; else its group, the
    // program's, no more than every other user had. A refusal leaves the mode it was made
    // with, which was never more open.
    ::fchmod(fd, group_kept ? older.st_mode & 0777 : replacing_mode(older));
}

namespace {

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

// True where the program may replace a file whatever folder holds it (CAP_FOWNER: the
// administrator).
bool may_replace_any_file() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1u << CAP_FOWNER)) != 0;
}

// True where the folder of `file` lets no one but its owner and the file's replace the file
// (its sticky bit, as /tmp has), and the program is neither and no administrator.
bool kept_by_its_folder(const fs::path& file, const struct stat& st) {
    const uid_t me = ::geteuid();
    struct stat folder {};
    return st.st_uid != me && ::stat(folder_of(file).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
           folder.st_uid != me && !may_replace_any_file();
}

// What a document's name leads to and what stands there, looked at before the document is
// made, so that a name that cannot take it is told at once: links that lead to no file, a
// folder (or anything else but a file), a file that may not be written or replaced.
struct NameLookedAt {
    fs::path target;             // the file the name leads to
    bool replacing = false;      // a file is there
    struct stat older {};        // and its mode, owner and group
    std::optional<FileWrittenWhole::Failure> refusal;
};

NameLookedAt look_at_name(const fs::path& name) {
    using Step = FileWrittenWhole::Step;
    using Finding = FileWrittenWhole::Finding;
    NameLookedAt seen;
    const FileLedTo led = file_led_to(name);
    seen.target = led.file;
    const auto refuse = [&](Step step, int error, std::string standing, Finding finding) {
        seen.refusal = FileWrittenWhole::Failure{step, error, seen.target, std::move(standing), finding};
        return seen;
    };
    if (led.error != 0) {
        const Finding finding = led.error != ELOOP ? Finding::none
                                : led.circle      ? Finding::links_in_circle
                                                  : Finding::too_many_links;
        return refuse(Step::replace, led.error, {}, finding);
    }
    if (::stat(seen.target.c_str(), &seen.older) != 0) return seen;
    if (!S_ISREG(seen.older.st_mode))
        return refuse(Step::replace, S_ISDIR(seen.older.st_mode) ? EISDIR : EEXIST, kind_of_non_file(seen.older.st_mode),
                      Finding::none);
    if (::access(seen.target.c_str(), W_OK) != 0) return refuse(Step::replace, errno, {}, Finding::none);
    if (kept_by_its_folder(seen.target, seen.older)) return refuse(Step::replace, EPERM, {}, Finding::kept_by_its_folder);
    seen.replacing = true;
    return seen;
}

}  // namespace

std::optional<FileWrittenWhole::Failure> FileWrittenWhole::refusal_before_writing(const fs::path& name) {
    const NameLookedAt seen = look_at_name(name);
    if (seen.refusal) return seen.refusal;
    if (::faccessat(AT_FDCWD, folder_of(seen.target).c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return Failure{Step::make, errno, seen.target, {}, Finding::none};
    return std::nullopt;
}

FileWrittenWhole::FileWrittenWhole(fs::path name) : name_(std::move(name)), target_(name_) {
    // A link's file is the one written, made where the link leads if it is not there yet;
    // the link stays as it is.
    const NameLookedAt seen = look_at_name(name_);
    target_ = seen.target;
    if (seen.refusal) {
        failure_ = seen.refusal;
        return;
    }
    replacing_ = seen.replacing;
    const fs::path folder = folder_of(target_);
    const std::string base = working_base(target_);
    clear_left_working_files(folder, base);
    // A file replaced gives the document its mode from the start, and its owner and group
    // where they may be given; a new one is made as any file is (the user's umask).
    if (!make_working_file(folder, base, replacing_ ? replacing_mode(seen.older) : 0666)) return;
    if (replacing_) give_mode_and_owner(fd_, seen.older);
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

FileWrittenWhole::~FileWrittenWhole() { remove_working_file(); }

void FileWrittenWhole::fail(Step step, int system_error, Finding finding) {
    if (!failure_) failure_ = Failure{step, system_error, target_, {}, finding};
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
        const int error = errno;
        struct stat st {};
        const bool kept = (error == EPERM || error == EACCES) && ::stat(target_.c_str(), &st) == 0 &&
                          kept_by_its_folder(target_, st);
        fail(Step::replace, error, kept ? Finding::kept_by_its_folder : Finding::none);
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
    const auto [working, refused] = take_working_name(folder_of(target_), working_base(target_), [&](const fs::path& name) {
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
            if (failure.finding == FileWrittenWhole::Finding::links_in_circle)
                return "it is a link that leads to no file (its links lead round in a circle)";
            if (failure.finding == FileWrittenWhole::Finding::too_many_links)
                return "it is a link that leads to no file (a chain of more than 40 links, more than the system "
                       "follows)";
            if (failure.finding == FileWrittenWhole::Finding::kept_by_its_folder)
                return (written != name ? "it is a link to " + written.string() + ", another user's file"
                                        : std::string("it is another user's file")) +
                       ", and its folder " + folder + " lets no one but its owner (and the file's) replace it";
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
