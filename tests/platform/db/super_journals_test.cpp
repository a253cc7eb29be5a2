// The clean-up of super-journals that killed commits over two files left: one that may
// still belong to a live commit (held open to write by a process, as SQLite's commit holds
// it, or its folder in another process's hands) is never removed, whatever the journals say.

#include "db_fixture.h"
#include "platform/db/data_folder_lock.h"
#include "platform/db/two_file_transaction.h"
#include "support/other_process.h"

#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace velmorak::db {
namespace {

using testing::TempFolder;

// A super-journal as a commit writes it before any journal names it: the journals of
// both files, which do not exist yet.
std::filesystem::path write_super_journal(const TempFolder& folder) {
    const std::filesystem::path super = folder.path() / "to.mdb-mj1A2B3C4D";
    std::ofstream out(super, std::ios::binary);
    const std::string journals = folder.file("to.mdb-journal") + '\0' + folder.file("from.mdb-journal") + '\0';
    out.write(journals.data(), static_cast<std::streamsize>(journals.size()));
    return super;
}

TEST(SuperJournals, OneNoJournalNamesYetIsLeftWhileAProcessHoldsItOpenOrHoldsTheFolder) {
    enum class Holds { the_file, the_folder };
    for (const Holds holds : {Holds::the_file, Holds::the_folder}) {
        SCOPED_TRACE(holds == Holds::the_file ? "held open" : "folder locked");
        TempFolder folder;
        const std::filesystem::path super = write_super_journal(folder);
        std::optional<DataFolderLock> lock;
        test::OtherProcess committing([&] {
            if (holds == Holds::the_file) {
                if (::open(super.c_str(), O_RDWR) < 0) throw std::runtime_error("not opened");
            } else {
                lock = DataFolderLock::take(folder.path());
                if (!lock) throw std::runtime_error("not taken");
            }
        });
        EXPECT_TRUE(remove_stale_super_journals(folder.path()).empty());
        EXPECT_TRUE(std::filesystem::exists(super));
        // Killed part-way: now it is stale.
        committing.kill();
        EXPECT_EQ(remove_stale_super_journals(folder.path()), std::vector<std::string>{super.filename().string()});
        EXPECT_FALSE(std::filesystem::exists(super));
    }
}

TEST(SuperJournals, OneThisProcessHoldsOpenIsLeftAndTheCleanUpRunsUnderTheFoldersLockItHolds) {
    TempFolder folder;
    const std::filesystem::path super = write_super_journal(folder);
    const std::optional<DataFolderLock> lock = DataFolderLock::take(folder.path());
    ASSERT_TRUE(lock.has_value());
    {
        // As a commit of this process's own holds it: open to read and write.
        const int fd = ::open(super.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(remove_stale_super_journals(folder.path()).empty());
        ::close(fd);
    }
    EXPECT_EQ(remove_stale_super_journals(folder.path()).size(), 1u);
    EXPECT_TRUE(DataFolderLock::held_by_this_process(folder.path())) << "the clean-up leaves the program's lock held";
}

}  // namespace
}  // namespace velmorak::db
