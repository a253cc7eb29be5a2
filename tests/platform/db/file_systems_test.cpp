// Whether two paths lead to one file, where a second mount of a folder (a FUSE view, as bindfs
// or a network share of the same disk gives it) shows each of its files under another device:
// one file only where a mark written through one path is seen through the other, another file
// though it holds the same bytes and attributes, and not told where the system keeps no marks
// or a view keeps none it was given. Where no mark tells, whether two files hold the same
// bytes, read afresh past a view's cache. The marks a killed question left go with the next.

#include "db_fixture.h"
#include "platform/db/file_systems.h"
#include "support/child_text.h"
#include "support/die_at_rename.h"
#include "support/fuse_view.h"
#include "support/stalled_mount.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace velmorak::db {
namespace {

using testing::TempFolder;

std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every extended attribute's name of a file.
std::string attribute_names(const std::string& file) {
    char names[4096];
    const ssize_t n = ::listxattr(file.c_str(), names, sizeof names);
    return n > 0 ? std::string(names, static_cast<std::size_t>(n)) : std::string();
}

TEST(OneFile, TwoPathsAreOneFileOnlyWhereAMarkWrittenThroughOneIsSeenThroughTheOther) {
    namespace fs = std::filesystem;
    TempFolder folder, mounts;
    const std::string file = folder.file("Mine.zod.mdb");
    std::ofstream(file) << "the active database";
    // A copy with the same bytes and the attribute an earlier question of this very process
    // might have left on it.
    const std::string mark = "user.velmorak.probe-" + std::to_string(::getpid());
    fs::create_directories(folder.path() / "backup");
    const std::string copy = folder.file("backup/Mine.zod.mdb");
    fs::copy_file(file, copy);
    ASSERT_EQ(::setxattr(copy.c_str(), mark.c_str(), "0123", 4, 0), 0);
    fs::create_hard_link(file, folder.file("Linked.zod.mdb"));
    const test::FuseView view(folder.path(), mounts.path() / "view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    const test::FuseView bare(folder.path(), mounts.path() / "bare", {"--xattr-none"});
    if (!bare.mounted()) GTEST_SKIP() << bare.why_not();
    const test::FuseView forgetful(folder.path(), mounts.path() / "forgetful", test::FuseView::KeepsNoAttributes{});
    if (!forgetful.mounted()) GTEST_SKIP() << forgetful.why_not();
    const std::string through = view.path().string() + "/";
    const struct {
        std::string written, looked_at;
        OneFile one;
    } cases[] = {
        {file, through + "backup/Mine.zod.mdb", OneFile::no},  // first, while the copy bears that attribute
        {folder.file("Linked.zod.mdb"), file, OneFile::yes},
        {copy, file, OneFile::no},
        {through + "Mine.zod.mdb", file, OneFile::yes},
        {file, through + "Mine.zod.mdb", OneFile::yes},
        {through + "Linked.zod.mdb", through + "Mine.zod.mdb", OneFile::yes},
        {through + "backup/Mine.zod.mdb", file, OneFile::no},
        {bare.path().string() + "/Mine.zod.mdb", file, OneFile::cannot_tell},
        // A view that answers the mark's write as done and keeps none: the mark is not read back
        // through it, and its absence through the other path says nothing.
        {forgetful.path().string() + "/Mine.zod.mdb", file, OneFile::cannot_tell},
        {forgetful.path().string() + "/backup/Mine.zod.mdb", file, OneFile::cannot_tell},
        {folder.file("Gone.zod.mdb"), file, OneFile::cannot_tell},
    };
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written + " and " + c.looked_at);
        EXPECT_EQ(one_file(c.written, c.looked_at), c.one);
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(bytes_of(file), "the active database");
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(attribute_names(file), "") << "a mark left behind";
}

// Bytes of a size past one read of the comparison (a MiB), each position its own.
std::string many_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

// Whether another process is kept from writing the file by a lock this process holds on it.
bool locked_by_this_process(const std::string& file) {
    const auto told = test::text_from_child([&] {
        const int fd = ::open(file.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ::fcntl(fd, F_GETLK, &lock);
        return std::string(lock.l_type != F_UNLCK ? "locked" : "free");
    });
    return told && told->text == "locked";
}

// Two files compared by their bytes as their file systems hold them now: the file through a
// second mount, by its own name and by a hard link's, after it grew and changed through its own
// path since the view's pages and size of it were read (which still held the bytes before); a
// copy of the same bytes; copies one byte apart, and one byte longer; a file missing. Nothing is
// written to either, and a lock this process holds on the file (SQLite's) is held still.
TEST(SameBytes, FilesAreComparedAsTheirFileSystemsHoldThemNowPastAViewsCache) {
    namespace fs = std::filesystem;
    TempFolder folder, mounts;
    const std::string file = folder.file("Mine.zod.mdb");
    std::ofstream(file, std::ios::binary) << many_bytes(3 * 1024 * 1024 + 100);
    fs::create_hard_link(file, folder.file("Other.zod.mdb"));
    const test::FuseView view(folder.path(), mounts.path() / "view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    const std::string through = view.path().string() + "/";
    for (const char* name : {"Mine.zod.mdb", "Other.zod.mdb"}) ASSERT_EQ(bytes_of(through + name), bytes_of(file));
    {
        std::fstream changed(file, std::ios::binary | std::ios::in | std::ios::out);
        changed.seekp(2 * 1024 * 1024 + 5);
        changed << "changed";
        changed.seekp(0, std::ios::end);
        changed << many_bytes(5000);
    }
    const std::string now = bytes_of(file);
    const auto copy = [&](const std::string& name, std::string bytes) {
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
        return folder.file(name);
    };
    std::string one_apart = now;
    one_apart[now.size() - 1] ^= 1;
    const struct {
        std::string a;
        SameBytes same;
    } cases[] = {
        {through + "Mine.zod.mdb", SameBytes::same},
        {through + "Other.zod.mdb", SameBytes::same},
        {copy("Copy.zod.mdb", now), SameBytes::same},
        {copy("Apart.zod.mdb", one_apart), SameBytes::differ},
        {copy("Longer.zod.mdb", now + "x"), SameBytes::differ},
        {folder.file("Gone.zod.mdb"), SameBytes::not_read},
    };
    const int held = ::open(file.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_SETLK, &lock), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(same_bytes_read_afresh(c.a, file), c.same);
    }
    EXPECT_TRUE(locked_by_this_process(file)) << "this process's lock on the file was dropped";
    ::close(held);
    EXPECT_EQ(bytes_of(file), now);
}

// A file on a file system that stops answering (a dead sshfs) is compared as one not read,
// once the comparison's time has run out, and the question does not wait on it for good: the
// reader stuck in the file system is left behind.
TEST(SameBytes, AFileOnAFileSystemThatDoesNotAnswerIsNotReadOnceTheTimeRunsOut) {
    namespace fs = std::filesystem;
    TempFolder folder, mounts;
    const std::string file = folder.file("Mine.zod.mdb");
    std::ofstream(file, std::ios::binary) << many_bytes(4096);
    test::StalledMount stalled(mounts.path() / "stalled");
    if (!stalled.stalled()) GTEST_SKIP() << stalled.why_not();
    // The mount is the holder's own: reached through its root, as its descriptors are.
    const std::string held =
        "/proc/" + std::to_string(stalled.holder()) + "/root" + (mounts.path() / "stalled" / "held").string();
    auto compared = std::async(std::launch::async,
                               [&] { return same_bytes_read_afresh(held, file, std::chrono::seconds(2)); });
    // The test ends the server where the comparison still waits: the kernel then fails the reads.
    const bool answered = compared.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    const bool still_stalled = stalled.stalled();
    stalled.end();
    EXPECT_TRUE(answered) << "the comparison waited on the file system that does not answer";
    EXPECT_TRUE(still_stalled);
    EXPECT_EQ(compared.get(), SameBytes::not_read);
}

// A process that has ended.
long ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

std::string mark_of(long pid) { return "user.velmorak.probe-" + std::to_string(pid); }

// A run killed between writing its question's mark on a file and taking it away leaves the mark
// there; the next question asked of the file takes away the marks of processes that no longer
// run on this system, written since it started, more than an hour ago, or in the earlier form
// without the system and the time. A running process's mark stays, and so do one another system
// wrote within the hour, a value of another kind and the user's own attribute.
TEST(OneFile, MarksLeftByKilledQuestionsGoWithTheNextQuestionAndNothingElse) {
    namespace fs = std::filesystem;
    TempFolder folder, mounts;
    const std::string file = folder.file("Mine.zod.mdb");
    std::ofstream(file) << "the active database";
    fs::create_directories(folder.path() / "backup");
    const std::string copy = folder.file("backup/Mine.zod.mdb");
    fs::copy_file(file, copy);
    const test::FuseView view(folder.path(), mounts.path() / "view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    const std::string chosen = view.path().string() + "/backup/Mine.zod.mdb";

    test::ChildBegun asking([&] {
        if (!test::die_at_first_call_of(SYS_removexattr, SYS_lremovexattr, SYS_fremovexattr))
            return std::string("no filter");
        one_file(chosen, file);
        return std::string("not killed");
    });
    const long killed = static_cast<long>(asking.pid());
    const auto asked = asking.wait();
    ASSERT_TRUE(asked);
    if (asked->text == "no filter") GTEST_SKIP() << "the system offers no filter of its calls";
    ASSERT_TRUE(WIFSIGNALED(asked->status)) << asked->text;
    ASSERT_NE(attribute_names(copy).find(mark_of(killed)), std::string::npos) << "no mark left by the killed question";

    const std::string drawn = "0123456789abcdef0123456789abcdef";
    const std::string an_hour_ago = std::to_string(std::time(nullptr) - 3700), now = std::to_string(std::time(nullptr));
    const std::string another_system = "6f1d1a52-0000-4000-8000-000000000000";
    const struct {
        long pid;
        std::string value;
        bool stays;
    } marks[] = {
        {static_cast<long>(::getppid()), this_boot() + " " + now + " " + drawn, true},  // a running process's
        {ended_process(), drawn, false},                                                // the earlier form
        {ended_process(), another_system + " " + an_hour_ago + " " + drawn, false},
        {ended_process(), another_system + " " + now + " " + drawn, true},
        {ended_process(), "another program's value", true},
    };
    for (const auto& m : marks)
        ASSERT_EQ(::setxattr(copy.c_str(), mark_of(m.pid).c_str(), m.value.data(), m.value.size(), 0), 0);
    ASSERT_EQ(::setxattr(copy.c_str(), "user.notes", "mine", 4, 0), 0);

    EXPECT_EQ(one_file(chosen, file), OneFile::no);
    const std::string names = attribute_names(copy);
    EXPECT_EQ(names.find(mark_of(killed)), std::string::npos) << "the killed question's mark stayed";
    for (const auto& m : marks) {
        SCOPED_TRACE(m.value);
        EXPECT_EQ(names.find(mark_of(m.pid) + std::string(1, '\0')) != std::string::npos, m.stays);
    }
    EXPECT_NE(names.find("user.notes"), std::string::npos);
    EXPECT_EQ(attribute_names(file), "");
}

}  // namespace
}  // namespace velmorak::db
