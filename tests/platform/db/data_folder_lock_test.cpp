// One process at a time on a data folder: the lock refuses a second taker while its
// holder lives, whatever is done to the folder's files meanwhile, and never outlives its
// holder, however the holder ends.

#include "db_fixture.h"
#include "platform/db/data_folder_lock.h"
#include "platform/db/file_systems.h"
#include "support/fuse_view.h"
#include "support/other_process.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <vector>

namespace velmorak::db {
namespace {

using testing::TempFolder;

TEST(DataFolderLock, AnotherProcessHoldingTheLockKeepsATakerOutUntilItEndsEvenByAKill) {
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "holder killed" : "holder ended");
        TempFolder folder;
        std::optional<DataFolderLock> held;
        test::OtherProcess holder([&] {
            held = DataFolderLock::take(folder.path());
            if (!held) throw std::runtime_error("not taken");
        });
        EXPECT_FALSE(DataFolderLock::take(folder.path()).has_value());
        EXPECT_FALSE(DataFolderLock::held_by_this_process(folder.path()));
        if (killed)
            holder.kill();
        else
            holder.end();
        const std::optional<DataFolderLock> next = DataFolderLock::take(folder.path());
        ASSERT_TRUE(next.has_value());
        EXPECT_TRUE(DataFolderLock::held_by_this_process(folder.path()));
    }
}

TEST(DataFolderLock, ALockOfThisProcessRefusesASecondOneAndIsFreeAgainOnceDestroyed) {
    TempFolder folder;
    {
        std::optional<DataFolderLock> first = DataFolderLock::take(folder.path());
        ASSERT_TRUE(first.has_value());
        EXPECT_TRUE(DataFolderLock::held_by_this_process(folder.path()));
        EXPECT_FALSE(DataFolderLock::take(folder.path()).has_value());
        // Moving the lock keeps it held.
        DataFolderLock moved = std::move(*first);
        first.reset();
        EXPECT_TRUE(DataFolderLock::held_by_this_process(folder.path()));
        EXPECT_FALSE(DataFolderLock::take(folder.path()).has_value());
    }
    EXPECT_FALSE(DataFolderLock::held_by_this_process(folder.path()));
    // Another process now takes it.
    test::OtherProcess other([&] {
        if (!DataFolderLock::take(folder.path())) throw std::runtime_error("not taken");
    });
}

TEST(DataFolderLock, AChildHandedTheLockTakesPartInItsParentsLockAndNoOtherProcessDoes) {
    TempFolder folder;
    // As the set-up script holds it: the folder open on a descriptor its children inherit.
    const int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto child_takes = [&](bool handed) {
        try {
            test::OtherProcess child([&] {
                if (handed)
                    ::setenv(kInheritedLockVariable, std::to_string(fd).c_str(), 1);
                else
                    ::unsetenv(kInheritedLockVariable);
                const auto lock = DataFolderLock::take(folder.path());
                if (!lock || !DataFolderLock::held_by_this_process(folder.path())) throw std::runtime_error("refused");
            });
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    };
    EXPECT_TRUE(child_takes(true));
    EXPECT_FALSE(child_takes(false));
    // The child's end left the parent's lock held.
    EXPECT_FALSE(DataFolderLock::take(folder.path()).has_value());
    ::close(fd);
    EXPECT_TRUE(DataFolderLock::take(folder.path()).has_value());
}

std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What users and their tools do to a folder's files while a VELMORAK runs there, none of
// which may let a second one in.
TEST(DataFolderLock, DeletingOrReplacingFilesOfTheFolderNeverLetsASecondTakerIn) {
    namespace fs = std::filesystem;
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> meddling = {
        {"velmorak.lock deleted", [](const fs::path& f) { fs::remove(f / "velmorak.lock"); }},
        {"a file renamed over velmorak.lock",
         [](const fs::path& f) {
             std::ofstream(f / "synced.tmp") << "from another machine";
             fs::rename(f / "synced.tmp", f / "velmorak.lock");
         }},
        {"every file of the folder deleted", [](const fs::path& f) {
             for (const auto& entry : fs::directory_iterator(f)) fs::remove_all(entry.path());
         }}};
    for (const auto& [what, meddle] : meddling) {
        SCOPED_TRACE(what);
        TempFolder folder;
        std::ofstream(folder.path() / "velmorak.lock") << "left by an earlier version\n";
        std::optional<DataFolderLock> held;
        test::OtherProcess holder([&] {
            held = DataFolderLock::take(folder.path());
            if (!held) throw std::runtime_error("not taken");
        });
        meddle(folder.path());
        EXPECT_FALSE(DataFolderLock::take(folder.path()).has_value());
        EXPECT_THROW(test::OtherProcess([&] {
                         if (!DataFolderLock::take(folder.path())) throw std::runtime_error("refused");
                     }),
                     std::runtime_error);
        holder.kill();
        EXPECT_TRUE(DataFolderLock::take(folder.path()).has_value());
    }
}

// A link named velmorak.lock leads to a file of the user's: taking and letting go of the
// lock leaves that file as it was.
TEST(DataFolderLock, ALinkNamedLikeALockFileLeadsTheLockIntoNoFile) {
    namespace fs = std::filesystem;
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        TempFolder folder;
        const fs::path notes = folder.path() / "notes.txt";
        std::ofstream(notes) << "the user's notes\n";
        if (hard)
            fs::create_hard_link(notes, folder.path() / "velmorak.lock");
        else
            fs::create_symlink(notes, folder.path() / "velmorak.lock");
        {
            const std::optional<DataFolderLock> lock = DataFolderLock::take(folder.path());
            ASSERT_TRUE(lock.has_value());
            EXPECT_TRUE(DataFolderLock::held_by_this_process(folder.path()));
            EXPECT_EQ(bytes_of(notes), "the user's notes\n");
        }
        EXPECT_EQ(bytes_of(notes), "the user's notes\n");
    }
}

// A folder nobody may write to (a read-only disk, a folder of another user's) is locked
// all the same, and still keeps a second taker out.
TEST(DataFolderLock, AFolderNothingMayWriteToIsLockedAsAnyOther) {
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0555);
    const auto as_a_user_who_may_not_write = [&](const std::function<void()>& work) {
        return [&, work] {
            // A superuser may write anywhere: the work runs as nobody.
            if (::geteuid() == 0 && ::setuid(65534) != 0) throw std::runtime_error("setuid");
            work();
        };
    };
    std::optional<DataFolderLock> held;
    test::OtherProcess holder(as_a_user_who_may_not_write([&] {
        if (::access(folder.path().c_str(), W_OK) == 0) throw std::runtime_error("the folder may be written");
        held = DataFolderLock::take(folder.path());
        if (!held || !DataFolderLock::held_by_this_process(folder.path())) throw std::runtime_error("not taken");
    }));
    EXPECT_THROW(test::OtherProcess(as_a_user_who_may_not_write([&] {
                     if (!DataFolderLock::take(folder.path())) throw std::runtime_error("refused");
                 })),
                 std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    holder.kill();
    ::chmod(folder.path().c_str(), 0755);
}

constexpr const char* kHolderMark = "user.velmorak.data-folder-holder";

// The folder as its holder leaves it, by whichever path: the mark naming the holder.
std::string holder_mark(const std::filesystem::path& folder) {
    char text[256];
    const ssize_t n = ::getxattr(folder.c_str(), kHolderMark, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

// The folder reached through a second mount of it (a FUSE view, as bindfs or a network share
// of the same disk gives it), where the system's lock on one path is not seen through the
// other: a holder through either path keeps a taker through the other out, in this process
// and in another, until it ends, even by a kill; the taker then holds it, and leaves the folder
// without its mark once it lets it go. A copy of the folder on a local disk, made with the mark
// of the folder it was copied from, is another folder and is taken beside the holder.
TEST(DataFolderLock, AHolderThroughOneMountOfTheFolderKeepsATakerThroughAnotherOut) {
    namespace fs = std::filesystem;
    TempFolder folder, mounts;
    const test::FuseView view(folder.path(), mounts.path() / "view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    const struct {
        const char* what;
        fs::path holder, taker;
    } cases[] = {{"held through the folder's path, taken through the view", folder.path(), view.path()},
                 {"held through the view, taken through the folder's path", view.path(), folder.path()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<DataFolderLock> held;
        test::OtherProcess holder([&] {
            held = DataFolderLock::take(c.holder);
            if (!held) throw std::runtime_error("not taken");
        });
        EXPECT_FALSE(DataFolderLock::take(c.taker).has_value());
        EXPECT_THROW(test::OtherProcess([&] {
                         if (!DataFolderLock::take(c.taker)) throw std::runtime_error("refused");
                     }),
                     std::runtime_error);
        const fs::path copy = mounts.path() / "copy";
        fs::create_directories(copy);
        const std::string mark = holder_mark(folder.path());
        ASSERT_FALSE(mark.empty());
        ASSERT_EQ(::setxattr(copy.c_str(), kHolderMark, mark.data(), mark.size(), 0), 0);
        EXPECT_TRUE(DataFolderLock::take(copy).has_value()) << "a copy of the folder with its mark";
        fs::remove(copy);
        holder.kill();
        {
            const std::optional<DataFolderLock> next = DataFolderLock::take(c.taker);
            ASSERT_TRUE(next.has_value()) << "kept out by a killed holder's mark";
            EXPECT_NE(holder_mark(folder.path()), mark);
        }
        EXPECT_EQ(holder_mark(folder.path()), "") << "the mark left behind";
    }
}

// A holder that reached the folder by a path this taker cannot follow (another user's FUSE view
// mounted without allow_other, which no other user's process may enter): its folder is not shown
// to be another, so a taker through another mount is kept out all the same until it ends.
TEST(DataFolderLock, AHolderWhosePathTheTakerCannotReachKeepsItOut) {
    namespace fs = std::filesystem;
    TempFolder folder, mounts;
    const test::FuseView view(folder.path(), mounts.path() / "view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    std::optional<DataFolderLock> held;
    test::OtherProcess holder([&] {
        held = DataFolderLock::take(view.path());
        if (!held) throw std::runtime_error("not taken");
    });
    // The mark as such a holder leaves it: its path to the folder is one this taker cannot reach.
    std::string mark = holder_mark(folder.path());
    const std::string path = view.path().string();
    ASSERT_TRUE(mark.ends_with(" " + path)) << mark;
    mark.replace(mark.size() - path.size(), path.size(), (mounts.path() / "another user's view").string());
    ASSERT_EQ(::setxattr(folder.path().c_str(), kHolderMark, mark.data(), mark.size(), 0), 0);
    EXPECT_FALSE(DataFolderLock::take(folder.path()).has_value()) << "taken beside a holder it cannot reach";
    holder.kill();
    EXPECT_TRUE(DataFolderLock::take(folder.path()).has_value()) << "kept out by a killed holder";
}

// A run killed while it held the folder leaves its mark, and a start that gets the killed run's
// process id again (a container started anew numbers its processes from the same start) finds a
// mark naming its own process and the very lock it has just taken: no other holder. It takes the
// folder, and leaves it without a mark.
TEST(DataFolderLock, AKilledRunsMarkNamingTheProcessIdOfANewStartKeepsNobodyOut) {
    TempFolder folder;
    struct stat st {};
    ASSERT_EQ(::stat(folder.path().c_str(), &st), 0);
    const std::string mark = this_boot() + " " + std::to_string(::getpid()) + " " + std::to_string(st.st_dev) + " " +
                             std::to_string(st.st_ino) + " " + folder.path().string();
    ASSERT_EQ(::setxattr(folder.path().c_str(), kHolderMark, mark.data(), mark.size(), 0), 0);
    {
        const std::optional<DataFolderLock> lock = DataFolderLock::take(folder.path());
        EXPECT_TRUE(lock.has_value()) << "kept out by the mark of the run whose process id it has";
    }
    EXPECT_EQ(holder_mark(folder.path()), "") << "the mark left behind";
}

TEST(DataFolderLock, AFolderThatIsNotThereRaisesInsteadOfCountingAsLocked) {
    TempFolder folder;
    EXPECT_THROW(DataFolderLock::take(folder.path() / "gone"), std::system_error);
    EXPECT_FALSE(DataFolderLock::held_by_this_process(folder.path() / "gone"));
}

}  // namespace
}  // namespace velmorak::db
