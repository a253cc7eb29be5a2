// The layer's byte copy and sync to the disk (see file_copies.h).

#include "platform/db/file_copies.h"

#include "platform/db/disk_full.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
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

void refuse_syncs_to_disk(std::function<int(const fs::path&)> refuse) { sync_refusal() = std::move(refuse); }

FileWrittenWhole::FileWrittenWhole(fs::path name) : name_(std::move(name)), target_(name_) {
    std::error_code ec;
    // A link's file is the one written; the link stays as it is.
    if (fs::is_symlink(name_, ec)) {
        const fs::path followed = fs::weakly_canonical(name_, ec);
        if (!ec) target_ = followed;
    }
    // What stands at the name is looked at before the document is made, so that a name
    // that cannot take it is told at once: a folder, or a file that may not be written.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            fail(Step::replace, EISDIR);
            return;
        }
        if (::access(target_.c_str(), W_OK) != 0) {
            fail(Step::replace, errno);
            return;
        }
    }
    // Beside the name, under a name no other run takes: "NAME.writing-" and six hex digits
    // (the name cut short where the whole would pass the longest name a folder holds).
    std::string base = target_.filename().string();
    if (base.size() > 200) base.resize(200);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".writing-%06x", static_cast<unsigned>(random() & 0xffffffu));
        const fs::path working = target_.parent_path() / (base + suffix);
        fd_ = ::open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            working_ = working;
            return;
        }
        if (errno != EEXIST) {
            fail(Step::make, errno);
            return;
        }
    }
    fail(Step::make, EEXIST);
}

FileWrittenWhole::~FileWrittenWhole() { remove_working_file(); }

void FileWrittenWhole::fail(Step step, int system_error) {
    if (!failure_) failure_ = Failure{step, system_error};
    remove_working_file();
}

void FileWrittenWhole::remove_working_file() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!working_.empty()) ::unlink(working_.c_str());
    working_.clear();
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
    const int fd = fd_;
    fd_ = -1;
    // Some file systems (a network one, a quota checked late) refuse the data only as the
    // file is closed.
    if (::close(fd) != 0) {
        fail(Step::write, errno);
        return false;
    }
    try {
        sync_to_disk(working_);
    } catch (const std::system_error& e) {
        fail(Step::sync, e.code().value());
        return false;
    }
    if (::rename(working_.c_str(), target_.c_str()) != 0) {
        fail(Step::replace, errno);
        return false;
    }
    working_.clear();
    // The new name lasts a crash once the folder is synced; the file is whole at its name
    // whether or not the folder's sync succeeds.
    try {
        sync_folder_of(target_);
    } catch (const std::system_error&) {
    }
    return true;
}

void FileWrittenWhole::abandon() { remove_working_file(); }

std::string file_not_written_cause(const fs::path& name, const FileWrittenWhole::Failure& failure) {
    const std::string folder = name.has_parent_path() ? name.parent_path().string() : std::string(".");
    const int error = failure.system_error;
    if (is_no_room(error)) return no_room_text(error, 0, folder);
    using Step = FileWrittenWhole::Step;
    switch (failure.step) {
        case Step::make:
            if (error == ENOENT) return "its folder " + folder + " does not exist";
            if (error == ENOTDIR) return "its folder " + folder + " is not a folder";
            if (error == EACCES || error == EPERM) return "VELMORAK may not make files in its folder " + folder;
            if (error == EROFS) return "its folder " + folder + " is on a disk mounted read-only";
            break;
        case Step::replace:
            if (error == EISDIR) return "a folder of that name is there";
            if (error == EACCES || error == EPERM) return "the file of that name may not be written";
            if (error == EROFS) return "its folder " + folder + " is on a disk mounted read-only";
            break;
        case Step::write:
        case Step::sync:
            if (error == EIO) return "the disk could not write it (an input/output error)";
            break;
    }
    return "the system refused it (" + std::generic_category().message(error) + ")";
}

}  // namespace velmorak::db
