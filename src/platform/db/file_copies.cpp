// The layer's byte copy and sync to the disk (see file_copies.h).

#include "platform/db/file_copies.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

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

void copy_file_bytes(const fs::path& from, const fs::path& to, mode_t mode) {
    // Nothing but a file is opened (a device may act as it is opened): what the name leads
    // to is looked at first, and again on the descriptor, as something else may have taken
    // the name in between; opened without waiting, so a named pipe put there holds nothing up.
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) raise_error(errno);
    if (!S_ISREG(st.st_mode)) throw NotAFile("it is " + kind_of_non_file(st.st_mode) + ", not a file");
    Descriptor in{::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) raise_error(errno);
    if (::fstat(in.fd, &st) != 0) raise_error(errno);
    if (!S_ISREG(st.st_mode)) throw NotAFile("it is " + kind_of_non_file(st.st_mode) + ", not a file");
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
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
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(errno);
        if (got == 0) break;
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

bool same_file_content(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::file_size(a, ec) != std::filesystem::file_size(b, ec) || ec) return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    std::array<char, 65536> x{}, y{};
    while (first && second) {
        first.read(x.data(), x.size());
        second.read(y.data(), y.size());
        if (first.gcount() != second.gcount() || !std::equal(x.begin(), x.begin() + first.gcount(), y.begin()))
            return false;
    }
    return first.eof() && second.eof();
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

}  // namespace velmorak::db
