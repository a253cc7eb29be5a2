// One process at a time on a data folder: the lock refuses a second taker while its
// holder lives, and never outlives its holder, however the holder ends.

#include "db_fixture.h"
#include "platform/db/data_folder_lock.h"
#include "support/other_process.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <system_error>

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

TEST(DataFolderLock, AChildHandedTheLockFileTakesPartInItsParentsLockAndNoOtherProcessDoes) {
    TempFolder folder;
    // As the set-up script holds it: the lock file on a descriptor its children inherit.
    const int fd = ::open((folder.path() / kDataFolderLockFile).c_str(), O_RDWR | O_CREAT, 0644);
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

TEST(DataFolderLock, AFolderThatIsNotThereRaisesInsteadOfCountingAsLocked) {
    TempFolder folder;
    EXPECT_THROW(DataFolderLock::take(folder.path() / "gone"), std::system_error);
    EXPECT_FALSE(DataFolderLock::held_by_this_process(folder.path() / "gone"));
}

}  // namespace
}  // namespace velmorak::db
