#pragma once
// A second mount of a folder, as a user makes one with `bindfs FOLDER VIEW` (or as a network
// share of one's own disk gives it): a FUSE file system passing every call through to the
// folder, so that each file of the folder is reached by another path, on another device, and
// the system sees the writers of each path apart. bindfs runs in the foreground as a child of
// the test for the object's life, and is asked to end (which unmounts the view) when the
// object goes or the test process ends, however it ends. Needs bindfs, /dev/fuse and the
// right to mount FUSE file systems; where any is wanting, `why_not` says which and the test
// skips, saying so.
//
// A view that keeps no extended attribute (FuseView::KeepsNoAttributes) answers every write of
// one as done and writes nothing: bindfs with the tests' library preloaded that answers its
// writes of attributes so (forgetful_attributes.c, named by the build).

#include <signal.h>
#include <sys/prctl.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmorak::test {

class FuseView {
public:
    struct KeepsNoAttributes {};

    // Mounts the view of `folder` on `view` (an empty folder, made where missing and removed
    // again), with bindfs's `options` besides ("--xattr-none": a view that passes no extended
    // attributes), and the library `preloaded` in bindfs where one is named.
    FuseView(const std::filesystem::path& folder, const std::filesystem::path& view,
             std::vector<std::string> options = {}, const std::string& preloaded = {})
        : view_(view) {
        std::error_code ec;
        made_ = std::filesystem::create_directories(view, ec);
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            why_not_ = "/dev/fuse cannot be opened here, so no FUSE view of a folder can be mounted";
            return;
        }
        ::close(fuse);
        // Made before the fork: the child of a process running threads allocates nothing.
        const std::string to = view.string();
        std::vector<std::string> words{"bindfs", "-f"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(folder.string());
        words.push_back(to);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> settings;
        for (char** setting = environ; *setting != nullptr; ++setting)
            if (!std::string_view(*setting).starts_with("LD_PRELOAD=")) settings.emplace_back(*setting);
        if (!preloaded.empty()) settings.push_back("LD_PRELOAD=" + preloaded);
        std::vector<char*> envp;
        for (std::string& setting : settings) envp.push_back(setting.data());
        envp.push_back(nullptr);
        const pid_t parent = ::getpid();
        server_ = ::fork();
        if (server_ == 0) {
            // Asked to end with the test, which unmounts the view.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(1);
            const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (server_ < 0) {
            why_not_ = "no process could be started for bindfs";
            return;
        }
        constexpr long kFuseMagic = 0x65735546;
        // Waits as long as bindfs runs without its view (a busy machine mounts slowly); only
        // a bindfs that neither mounts nor ends in minutes is given up, the test skipped.
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(server_, &status, WNOHANG) == server_) {
                server_ = -1;
                why_not_ = WIFEXITED(status) && WEXITSTATUS(status) == 127
                               ? "bindfs is not installed (Debian package bindfs)"
                               : "bindfs could not mount a FUSE view here (no right to mount FUSE file systems)";
                return;
            }
            struct statfs fs {};
            if (::statfs(to.c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == kFuseMagic) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        why_not_ = "bindfs did not mount its view in time";
        end();
    }
    // A view of `folder` on `view` that answers every write of an extended attribute as done
    // and keeps none.
    FuseView(const std::filesystem::path& folder, const std::filesystem::path& view, KeepsNoAttributes)
        : FuseView(folder, view, {}, forgetful_library()) {
        if (forgetful_library().empty() && mounted()) {
            end();
            why_not_ = "the tests' library that keeps no attributes was not built";
        }
    }
    ~FuseView() { end(); }
    FuseView(const FuseView&) = delete;
    FuseView& operator=(const FuseView&) = delete;

    bool mounted() const { return server_ > 0; }
    const std::string& why_not() const { return why_not_; }
    const std::filesystem::path& path() const { return view_; }

    // Ends bindfs, which unmounts the view (lazily where a file there is still open).
    void end() {
        if (server_ <= 0) return remove_made();
        ::kill(server_, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (::waitpid(server_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (::waitpid(server_, &status, WNOHANG) == 0) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, &status, 0);
            const pid_t unmount = ::fork();
            if (unmount == 0) {
                ::execlp("fusermount", "fusermount", "-u", "-z", view_.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (unmount > 0) ::waitpid(unmount, &status, 0);
        }
        server_ = -1;
        remove_made();
    }

private:
    static std::string forgetful_library() {
#ifdef VELMORAK_FORGETFUL_ATTRIBUTES
        return VELMORAK_FORGETFUL_ATTRIBUTES;
#else
        return {};
#endif
    }

    void remove_made() {
        std::error_code ec;
        if (made_) std::filesystem::remove(view_, ec);  // only where empty: the view is gone
        made_ = false;
    }

    bool made_ = false;
    std::filesystem::path view_;
    pid_t server_ = -1;
    std::string why_not_;
};

}  // namespace velmorak::test
