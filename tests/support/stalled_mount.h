#pragma once
// A file system that stops answering, as a network or FUSE mount does whose server went away
// (a dead sshfs): a FUSE server of the test's own, speaking the kernel's protocol on
// /dev/fuse in a mount namespace of its own, serves one empty file ("held") until another
// process of that namespace has opened it, and answers nothing more from then on. That process
// keeps the file open: whatever asks the file system about the file afterwards (a stat of the
// holder's descriptor through /proc/PID/fd follows it into the file) waits until the test ends
// the server, which makes the kernel fail every request still waiting. Needs /dev/fuse and the
// right to mount (root, or a user namespace of the test's own); a test skips, saying so, where
// the system refuses.

#include <linux/fuse.h>

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmorak::test {

class StalledMount {
public:
    // Mounts the file system on the empty folder `at` (made where missing) and has another
    // process open its file and hold it; the server then stops answering.
    explicit StalledMount(const std::filesystem::path& at) {
        std::error_code ec;
        std::filesystem::create_directories(at, ec);
        // Made before the fork: the child of a process that runs threads allocates nothing.
        const std::string folder = at.string(), held = (at / "held").string();
        std::vector<char> buffer(1 << 20);
        int report[2];
        if (::pipe(report) != 0) {
            why_not_ = "no pipe";
            return;
        }
        server_ = ::fork();
        if (server_ < 0) {
            why_not_ = "no fork";
            return;
        }
        if (server_ == 0) {
            // Ended with the test, however the test ends: the kernel then fails every request.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(report[0]);
            serve(folder.c_str(), held.c_str(), buffer, report[1]);
            ::_exit(0);
        }
        ::close(report[1]);
        // The server's word on its mount, then the holder's on its open (each a kind and a
        // number), within a time: a mount that never answers is refused too.
        Word mounted{}, opened{};
        const bool heard = hear(report[0], mounted) && mounted.kind == 'M' && hear(report[0], opened);
        ::close(report[0]);
        if (!heard || opened.kind != 'H') {
            const int error = !heard ? 0 : mounted.kind != 'M' ? mounted.number : opened.number;
            why_not_ = std::string(mounted.kind == 'U'   ? "the system refuses a mount namespace of the test's own"
                                   : mounted.kind == 'D' ? "/dev/fuse cannot be opened"
                                   : mounted.kind == 'F' ? "the system refuses a FUSE mount"
                                   : !heard              ? "the FUSE mount did not answer in time"
                                                         : "the file on the FUSE mount could not be opened") +
                       (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string());
            end();
            return;
        }
        holder_ = static_cast<pid_t>(opened.number);
    }
    ~StalledMount() { end(); }
    StalledMount(const StalledMount&) = delete;
    StalledMount& operator=(const StalledMount&) = delete;

    // Whether the file is held open on the stalled file system; else why not.
    bool stalled() const { return holder_ > 0; }
    const std::string& why_not() const { return why_not_; }
    // The process holding the file open.
    pid_t holder() const { return holder_; }

    // Ends the server, which fails every request waiting on the file system, then the holder.
    void end() {
        if (server_ > 0) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
            server_ = -1;
        }
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            holder_ = -1;
        }
    }

private:
    struct Word {
        char kind;
        long number;
    };

    static bool hear(int from, Word& word) {
        pollfd wait{from, POLLIN, 0};
        return ::poll(&wait, 1, 20'000) == 1 && ::read(from, &word, sizeof word) == static_cast<ssize_t>(sizeof word);
    }

    static void tell(int to, char kind, long number) {
        const Word word{kind, number};
        [[maybe_unused]] const ssize_t told = ::write(to, &word, sizeof word);
    }

    // The server's process: a mount namespace of its own, the mount, the holder forked, and the
    // requests answered until the holder's open is.
    static void serve(const char* folder, const char* held, std::vector<char>& buffer, int report) {
        if (::unshare(CLONE_NEWNS) != 0) {
            // Without the right to mount here, a user namespace of its own may give it.
            const uid_t uid = ::getuid();
            const gid_t gid = ::getgid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return tell(report, 'U', errno);
            char map[64];
            const auto put = [](const char* file, const char* text) {
                const int fd = ::open(file, O_WRONLY);
                if (fd < 0) return;
                [[maybe_unused]] const ssize_t n = ::write(fd, text, std::strlen(text));
                ::close(fd);
            };
            put("/proc/self/setgroups", "deny");
            std::snprintf(map, sizeof map, "%u %u 1", uid, uid);
            put("/proc/self/uid_map", map);
            std::snprintf(map, sizeof map, "%u %u 1", gid, gid);
            put("/proc/self/gid_map", map);
        }
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return tell(report, 'U', errno);
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) return tell(report, 'D', errno);
        char options[128];
        std::snprintf(options, sizeof options, "fd=%d,rootmode=40000,user_id=%u,group_id=%u", fuse, ::getuid(),
                      ::getgid());
        if (::mount("velmorak_stalled", folder, "fuse", MS_NOSUID | MS_NODEV, options) != 0)
            return tell(report, 'F', errno);
        tell(report, 'M', 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(fuse);
            const int fd = ::open(held, O_RDONLY);
            if (fd < 0) {
                tell(report, 'E', errno);
                ::_exit(0);
            }
            tell(report, 'H', ::getpid());
            for (;;) ::pause();
        }
        ::close(report);
        answer_until_opened(fuse, buffer);
        for (;;) ::pause();  // answering nothing more, until the test ends it
    }

    // The attributes of the root folder (node 1) or of the file (node 2); none ever cached.
    static fuse_attr attributes(std::uint64_t node) {
        fuse_attr attr{};
        attr.ino = node;
        attr.mode = node == FUSE_ROOT_ID ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        attr.nlink = node == FUSE_ROOT_ID ? 2 : 1;
        attr.uid = ::getuid();
        attr.gid = ::getgid();
        attr.blksize = 4096;
        return attr;
    }

    static void reply(int fuse, std::uint64_t unique, int error, const void* body, std::size_t size) {
        std::vector<char> out(sizeof(fuse_out_header) + (error == 0 ? size : 0));
        fuse_out_header header{static_cast<std::uint32_t>(out.size()), -error, unique};
        std::memcpy(out.data(), &header, sizeof header);
        if (error == 0 && size > 0) std::memcpy(out.data() + sizeof header, body, size);
        [[maybe_unused]] const ssize_t n = ::write(fuse, out.data(), out.size());
    }

    static void answer_until_opened(int fuse, std::vector<char>& buffer) {
        for (;;) {
            const ssize_t got = ::read(fuse, buffer.data(), buffer.size());
            if (got < 0 && (errno == EINTR || errno == ENOENT)) continue;
            if (got < static_cast<ssize_t>(sizeof(fuse_in_header))) return;
            fuse_in_header in{};
            std::memcpy(&in, buffer.data(), sizeof in);
            const char* body = buffer.data() + sizeof in;
            switch (in.opcode) {
            case FUSE_INIT: {
                fuse_init_in asked{};
                std::memcpy(&asked, body, std::min(sizeof asked, static_cast<std::size_t>(got) - sizeof in));
                fuse_init_out init{};
                init.major = FUSE_KERNEL_VERSION;
                init.minor = std::min<std::uint32_t>(asked.minor, FUSE_KERNEL_MINOR_VERSION);
                init.max_readahead = asked.max_readahead;
                init.max_background = 1;
                init.congestion_threshold = 1;
                init.max_write = 4096;
                init.time_gran = 1;
                reply(fuse, in.unique, 0, &init, sizeof init);
                break;
            }
            case FUSE_LOOKUP: {
                if (in.nodeid != FUSE_ROOT_ID || std::strcmp(body, "held") != 0) {
                    reply(fuse, in.unique, ENOENT, nullptr, 0);
                    break;
                }
                fuse_entry_out entry{};
                entry.nodeid = 2;
                entry.attr = attributes(2);
                reply(fuse, in.unique, 0, &entry, sizeof entry);
                break;
            }
            case FUSE_GETATTR: {
                fuse_attr_out attr{};
                attr.attr = attributes(in.nodeid);
                reply(fuse, in.unique, 0, &attr, sizeof attr);
                break;
            }
            case FUSE_OPEN: {
                fuse_open_out open{};
                open.fh = 1;
                reply(fuse, in.unique, 0, &open, sizeof open);
                return;
            }
            case FUSE_FORGET:
            case FUSE_BATCH_FORGET:
            case FUSE_INTERRUPT:
                break;  // no answer is awaited
            default:
                reply(fuse, in.unique, ENOSYS, nullptr, 0);
            }
        }
    }

    pid_t server_ = -1, holder_ = -1;
    std::string why_not_;
};

}  // namespace velmorak::test
