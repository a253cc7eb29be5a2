// The clean-up of super-journals that killed commits over two files left: only a file SQLite
// wrote as one for a database of the folder is ever removed (its exact name, its contents, the
// database beside it), and one that may still belong to a live commit (held open to write by
// a process, as SQLite's commit holds it, or of which the system does not tell, or its folder
// in another process's hands) never is, whatever the journals say.

#include "db_fixture.h"
#include "platform/db/data_folder_lock.h"
#include "platform/db/two_file_transaction.h"
#include "support/child_text.h"
#include "support/fuse_view.h"
#include "support/other_process.h"
#include "support/without_file_privileges.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak::db {
namespace {

using testing::make_numbers_file;
using testing::TempFolder;

// A super-journal as a commit over the database "to.mdb" (made here) and "from.mdb" writes
// it before any journal names it: the journals of both files, which do not exist yet.
std::filesystem::path write_super_journal(const TempFolder& folder) {
    make_numbers_file(folder.file("to.mdb"), 3);
    const std::filesystem::path super = folder.path() / "to.mdb-mj1A2B3C9D4";
    std::ofstream out(super, std::ios::binary);
    const std::string journals = folder.file("to.mdb-journal") + '\0' + folder.file("from.mdb-journal") + '\0';
    out.write(journals.data(), static_cast<std::streamsize>(journals.size()));
    return super;
}

std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> files_in(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = bytes_of(entry.path());
    return files;
}

// Files of the user's whose names read like a super-journal's, beside a database of the folder
// and what SQLite writes in one: a file is SQLite's super-journal only where its name is the
// one SQLite gives (the database's file name, "-mj", six hexadecimal digits in capitals, 9 and
// two more), a database file of that name is there, and it holds the full paths of journals,
// each ended by a zero byte, and nothing else. Only that one is removed; every other file
// stays byte for byte.
TEST(SuperJournals, OnlyAFileSQLiteWroteAsOneForADatabaseOfTheFolderIsRemoved) {
    TempFolder folder;
    make_numbers_file(folder.file("Velmorak.zod.mdb"), 3);
    make_numbers_file(folder.file("Notes.zod.mdb"), 3);
    std::ofstream(folder.file("photo")) << "not a database";
    const std::string journals =
        folder.file("Velmorak.zod.mdb-journal") + '\0' + folder.file("Other.zod.mdb-journal") + '\0';
    const std::string database = bytes_of(folder.file("Notes.zod.mdb"));
    const std::map<std::string, std::string> users = {
        {"family-mj2024", "Ann and Bo, 2024\n"},
        {"Notes-mjABC", "notes"},
        {"photo-mjcafe", std::string("\xff\xd8\xff\xe0 a picture", 14)},
        {"Velmorak.zod.mdb-mj0A1B2C3D", database},
        // SQLite's name, of no database there.
        {"Gone.zod.mdb-mj0A1B2C9D4", journals},
        // SQLite's name, of a file there that is no database.
        {"photo-mj0A1B2C9D4", journals},
        // Not SQLite's name: small letters, a digit too many or too few, no 9 where SQLite writes it.
        {"Velmorak.zod.mdb-mj0a1b2c9d4", journals},
        {"Velmorak.zod.mdb-mj0A1B2C9D45", journals},
        {"Velmorak.zod.mdb-mj0A1B2C9D", journals},
        {"Velmorak.zod.mdb-mj0A1B2C8D4", journals},
        // SQLite's name, other contents.
        {"Velmorak.zod.mdb-mj0A1B2C9D5", database},
        {"Velmorak.zod.mdb-mj0A1B2C9D6", ""},
        {"Velmorak.zod.mdb-mj0A1B2C9D7", journals + "more"},
        {"Velmorak.zod.mdb-mj0A1B2C9D8", journals.substr(0, journals.size() - 1)},
        {"Velmorak.zod.mdb-mj0A1B2C9D9", folder.file("notes.txt") + '\0'},
        {"Velmorak.zod.mdb-mj0A1B2C9DA", std::string("Velmorak.zod.mdb-journal") + '\0'},
        {"Velmorak.zod.mdb-mj0A1B2C9DB", folder.file("Velmorak.zod.mdb-journal") + '\0' + '\0'},
    };
    for (const auto& [name, bytes] : users) std::ofstream(folder.file(name), std::ios::binary) << bytes;
    const std::string super = "Notes.zod.mdb-mjF0E1D29C3";
    std::ofstream(folder.file(super), std::ios::binary) << journals;
    const std::map<std::string, std::string> before = files_in(folder.path());

    EXPECT_EQ(remove_stale_super_journals(folder.path()).removed, std::vector<std::string>{super});
    std::map<std::string, std::string> kept = before;
    kept.erase(super);
    const std::map<std::string, std::string> after = files_in(folder.path());
    for (const auto& [name, bytes] : kept) {
        const auto found = after.find(name);
        EXPECT_TRUE(found != after.end() && found->second == bytes) << name << " not kept byte for byte";
    }
    EXPECT_EQ(after.size(), kept.size());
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
        EXPECT_TRUE(remove_stale_super_journals(folder.path()).removed.empty());
        EXPECT_TRUE(std::filesystem::exists(super));
        // Killed part-way: now it is stale.
        committing.kill();
        EXPECT_EQ(remove_stale_super_journals(folder.path()).removed, std::vector<std::string>{super.filename().string()});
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
        EXPECT_TRUE(remove_stale_super_journals(folder.path()).removed.empty());
        ::close(fd);
    }
    EXPECT_EQ(remove_stale_super_journals(folder.path()).removed.size(), 1u);
    EXPECT_TRUE(DataFolderLock::held_by_this_process(folder.path())) << "the clean-up leaves the program's lock held";
}

// A super-journal of another user's, of which the system does not tell whether a process
// holds it open to write (a process without file privileges takes no lease on another user's
// file): a commit may still hold it, so it is left.
TEST(SuperJournals, OneTheSystemDoesNotTellOfIsLeft) {
    TempFolder folder;
    const std::filesystem::path super = write_super_journal(folder);
    ASSERT_EQ(::chown(super.c_str(), 12345, 12345), 0);
    ASSERT_EQ(::chmod(super.c_str(), 0644), 0);
    const auto child = test::text_from_child([&] {
        if (!test::give_up_file_privileges()) return std::string("privileges kept");
        std::string removed;
        for (const std::string& name : remove_stale_super_journals(folder.path()).removed) removed += name + " ";
        return "removed: " + removed;
    });
    ASSERT_TRUE(child);
    EXPECT_EQ(child->text, "removed: ");
    EXPECT_TRUE(std::filesystem::exists(super));
}

// A super-journal seen through a second mount of its folder (a FUSE view, as bindfs or a
// network share gives it), where the system does not see a process holding it open through the
// folder's own path: it is left, whether a live commit holds it there or none does; through the
// folder's own path the stale one goes, as before. (Through the view a live commit's
// super-journal was removed.)
TEST(SuperJournals, OneSeenThroughASecondMountOfItsFolderIsLeft) {
    TempFolder folder;
    const std::filesystem::path super = write_super_journal(folder);
    const std::string bytes = bytes_of(super);
    TempFolder mounts;
    const test::FuseView view(folder.path(), mounts.path() / "view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    {
        test::OtherProcess committing([&] {
            if (::open(super.c_str(), O_RDWR) < 0) throw std::runtime_error("not opened");
        });
        EXPECT_TRUE(remove_stale_super_journals(view.path()).removed.empty()) << "held by a live commit";
    }
    EXPECT_TRUE(remove_stale_super_journals(view.path()).removed.empty()) << "held by none";
    EXPECT_TRUE(bytes_of(super) == bytes);
    EXPECT_EQ(remove_stale_super_journals(folder.path()).removed, std::vector<std::string>{super.filename().string()});
}

}  // namespace
}  // namespace velmorak::db
