// Which program a message names as holding a database file's lock: another program that
// holds a lock on it, by its name and process, before VELMORAK's own lock (a reader of
// its own holds one the whole time it reads), whichever the system lists first; VELMORAK
// itself only where no other process holds one.

#include "db_fixture.h"
#include "platform/db/lock_holder.h"
#include "support/other_process.h"

#include <sqlite3.h>

namespace velmorak::db {
namespace {

using testing::TempFolder;

// A connection of this process in the middle of a read: SQLite's shared lock on the file.
struct OwnReader {
    explicit OwnReader(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "BEGIN; SELECT count(*) FROM t;", nullptr, nullptr, nullptr);
    }
    ~OwnReader() {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
};

// Another program writing the file: a connection in another process holding SQLite's
// write lock (RESERVED) until the test ends it.
std::unique_ptr<test::OtherProcess> another_program_writing(const std::string& file) {
    return std::make_unique<test::OtherProcess>([file] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO t VALUES (2);", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("no write lock");
    });
}

TEST(LockHolder, AnotherProgramsWriteLockIsNamedBeforeTheProgramsOwnReadLock) {
    TempFolder folder;
    const std::string file = folder.file("held.mdb");
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(locking_program_text(file), "another program") << "no lock at all: nothing known";
    {
        OwnReader reader(file);
        EXPECT_EQ(locking_program_text(file), "VELMORAK itself (another of its windows, which is writing to the file)");
    }
    // Which of the two locks the system lists first depends on the order they were taken.
    for (const bool own_first : {true, false}) {
        SCOPED_TRACE(own_first ? "the program's own lock taken first" : "the other program's lock taken first");
        std::unique_ptr<OwnReader> reader;
        if (own_first) reader = std::make_unique<OwnReader>(file);
        const auto other = another_program_writing(file);
        if (!own_first) reader = std::make_unique<OwnReader>(file);
        const std::optional<LockHolder> holder = lock_holder(file);
        ASSERT_TRUE(holder);
        EXPECT_FALSE(holder->this_process);
        EXPECT_EQ(holder->pid, other->pid());
        EXPECT_EQ(locking_program_text(file), "another program (" + test::program_name_of(other->pid()) +
                                                  ", process " + std::to_string(other->pid()) + ")");
    }
}

}  // namespace
}  // namespace velmorak::db
