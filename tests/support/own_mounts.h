#pragma once
// Mounts of a test's own: a forked child enters a user and mount namespace of its own
// (which needs no privileges where the system allows unprivileged user namespaces) and
// runs a piece of work that may mount what it needs there (a bind mount of a folder, a
// file system of another kind over one). The text the work returns comes back to the
// test; the mounts end with the child.

#include "support/child_text.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace velmorak::test {

// What `work` returned, run in a mount namespace of its own; nullopt when the system
// refuses the namespaces, or the work returns nullopt (a mount it needs was refused):
// the test then skips, saying so. What the work throws comes back as "thrown: " and its
// text.
inline std::optional<std::string> with_own_mounts(const std::function<std::optional<std::string>()>& work) {
    constexpr int kRefused = 42;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const std::optional<ChildText> child = text_from_child([&] {
        const auto put = [](const char* file, const std::string& text) { std::ofstream(file) << text; };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kRefused);
        put("/proc/self/setgroups", "deny");
        put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
        put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(kRefused);
        const std::optional<std::string> done = work();
        if (!done) ::_exit(kRefused);
        return *done;
    });
    if (!child) return std::nullopt;
    const int status = child->status;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kRefused) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended with status " + std::to_string(status);
    return child->text;
}

// Makes this very process enter a user and mount namespace of its own, for a test that
// must run the program's windows over a file system of another kind (which a forked child
// of a process running Qt cannot do safely). Only a process with no other thread yet can
// (a test run on its own, before it starts any window); "" when entered, else why not.
// The mounts made afterwards are this process's own and end with it.
inline std::string enter_own_mounts() {
    std::size_t threads = 0;
    for (std::ifstream status("/proc/self/status"); status;) {
        std::string line;
        std::getline(status, line);
        if (line.rfind("Threads:", 0) == 0) threads = std::stoul(line.substr(8));
    }
    if (threads != 1) return "the test process runs other threads already (run this test on its own)";
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "this system refuses a mount namespace of the test's own";
    const auto put = [](const char* file, const std::string& text) { std::ofstream(file) << text; };
    put("/proc/self/setgroups", "deny");
    put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
    put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "this system refuses private mounts";
    return {};
}

}  // namespace velmorak::test
