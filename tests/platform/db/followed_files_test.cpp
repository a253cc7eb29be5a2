// A connection writes the file at its name as it last left it: a copy written over the
// file's inode (same size, the same change counter, so SQLite would keep its cached pages)
// is followed whether it came long after the connection's last commit or within one time
// stamp step of it, and the connection's own commit needs no opening afresh. Both where
// the file is watched for writes and where its bytes alone tell (a file system that
// cannot be watched).

#include "db_fixture.h"
#include "platform/db/change_count.h"
#include "support/replaced_files.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::db {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Watching of files for writes off for the while of a test.
class FilesNotWatched {
public:
    FilesNotWatched() { set_file_watching(false); }
    ~FilesNotWatched() { set_file_watching(true); }
    FilesNotWatched(const FilesNotWatched&) = delete;
    FilesNotWatched& operator=(const FilesNotWatched&) = delete;
};

// The time stamp step for the while of a test.
class TimeStampStep {
public:
    explicit TimeStampStep(std::chrono::nanoseconds step) { set_time_stamp_step(step.count()); }
    ~TimeStampStep() { set_time_stamp_step(2'000'000'000); }
    TimeStampStep(const TimeStampStep&) = delete;
    TimeStampStep& operator=(const TimeStampStep&) = delete;
};

using testing::make_numbers_file;

// Sets the first record's number: one commit that changes neither the file's size nor
// its pages' layout.
void set_first_number(Database& db, int number) {
    auto rs = db.open_table("Numbers");
    rs->move_first();
    rs->edit();
    rs->set("Number", number);
    rs->update();
}

int first_number(Database& db) {
    auto rs = db.open_table("Numbers");
    rs->move_first();
    return static_cast<int>(rs->get("Number").as_long());
}

// The file and a copy of it that parted from it and was changed once (its first number
// 5), so that it has the file's change counter once the program has changed the file once.
struct FileAndCopy {
    explicit FileAndCopy(const TempFolder& folder) : file(folder.file("numbers.mdb")), copy(folder.file("copy.mdb")) {
        make_numbers_file(file);
        fs::copy_file(file, copy);
        auto db = Database::open(copy);
        set_first_number(*db, 5);
        db->close();
    }
    std::string file, copy;
};

// A copy written over the file's inode (with the change counter and size the program left)
// is followed at the next write: long after the program's last commit (a step of 100 ms:
// once the step is over the noted state is settled, and the copy's times tell it), and just
// after that commit (time stamps of a step of an hour: the copy has the times and size the
// program noted; its bytes tell it).
TEST(FollowedFiles, ACopyWrittenOverTheFileLongAfterOrJustAfterTheProgramsCommitIsFollowed) {
    struct Case {
        const char* name;
        std::chrono::nanoseconds step;
        bool long_after;
    };
    for (const Case& c : {Case{"long after the commit", std::chrono::milliseconds(100), true},
                          Case{"within the commit's step", std::chrono::hours(1), false}}) {
        SCOPED_TRACE(c.name);
        const TimeStampStep step(c.step);
        TempFolder folder;
        const FileAndCopy files(folder);
        auto db = Database::open(files.file);
        set_first_number(*db, 6);
        if (c.long_after) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            EXPECT_EQ(db->follow_file_at_path(), FileAtPath::as_left);  // its bytes as left, its step over
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        test::put_in_place(files.copy, files.file, test::PutInPlace::over_the_inode);
        EXPECT_EQ(db->follow_file_at_path(), FileAtPath::reopened);
        EXPECT_EQ(first_number(*db), 5);
        set_first_number(*db, 7);
        EXPECT_EQ(db->quick_check(), "ok");
        db->close();
    }
}

// The program's own commits leave the file as the connection noted it: the next write
// opens nothing afresh (the connection's change number stays), on the default step and on
// a step of an hour, watched or not.
TEST(FollowedFiles, TheProgramsOwnCommitNeedsNoOpeningAfresh) {
    for (const bool watched : {true, false}) {
        for (const auto ns :
             {std::chrono::nanoseconds(2'000'000'000), std::chrono::nanoseconds(std::chrono::hours(1))}) {
            SCOPED_TRACE(watched ? "watched" : "not watched");
            std::optional<FilesNotWatched> not_watched;
            if (!watched) not_watched.emplace();
            const TimeStampStep step(ns);
            TempFolder folder;
            make_numbers_file(folder.file("numbers.mdb"));
            auto db = Database::open(folder.file("numbers.mdb"));
            for (int n = 1; n <= 3; ++n) {
                set_first_number(*db, n);
                const std::uint64_t after_commit = change_count(*db);
                EXPECT_EQ(db->follow_file_at_path(), FileAtPath::as_left);
                EXPECT_EQ(change_count(*db), after_commit) << "opened afresh after commit " << n;
            }
            db->close();
        }
    }
}

// A process forked from the program (sharing its watch of files, as the tests' children
// do) that writes the file in the step of the program's commit: the program's next write
// follows it (the child's reading of its watch takes nothing from the program's).
TEST(FollowedFiles, AWriteOfAProcessForkedFromTheProgramIsFollowed) {
    const TimeStampStep step(std::chrono::hours(1));
    TempFolder folder;
    const std::string file = folder.file("numbers.mdb");
    make_numbers_file(file);
    auto db = Database::open(file);
    set_first_number(*db, 6);
    const pid_t child = ::fork();
    if (child == 0) {
        auto other = Database::open(file);
        set_first_number(*other, 8);
        other->close();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(db->follow_file_at_path(), FileAtPath::reopened);
    EXPECT_EQ(first_number(*db), 8);
    db->close();
}

// A copy written over the file in the step of the program's commit, of its size and change
// counter, that differs from the file as the program left it only far into the file (a
// record near its end, past its first 64 KiB): followed, watched or not, and the record
// read is the copy's.
TEST(FollowedFiles, ACopyDifferingOnlyFarIntoTheFileWrittenJustAfterTheProgramsCommitIsFollowed) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "not watched");
        std::optional<FilesNotWatched> not_watched;
        if (!watched) not_watched.emplace();
        const TimeStampStep step(std::chrono::hours(1));
        TempFolder folder;
        const std::string file = folder.file("numbers.mdb"), copy = folder.file("copy.mdb");
        make_numbers_file(file, 2000, 150);
        auto db = Database::open(file);
        set_first_number(*db, 6);
        // The copy: the file as the program left it, its last record's number changed by
        // another program, its change counter (and the counter its page count is valid for)
        // put back to the file's.
        fs::copy_file(file, copy);
        {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(copy.c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "UPDATE Numbers SET Number = 99 WHERE rowid = (SELECT max(rowid) FROM Numbers)",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(other);
        }
        const std::string left = test::bytes_in_file(file);
        std::string bytes = test::bytes_in_file(copy);
        ASSERT_EQ(bytes.size(), left.size());
        bytes.replace(24, 4, left, 24, 4);
        bytes.replace(92, 4, left, 92, 4);
        const auto first_difference = std::mismatch(left.begin(), left.end(), bytes.begin()).first - left.begin();
        ASSERT_GT(first_difference, 64 * 1024) << "the copy differs within the first 64 KiB";
        ASSERT_LT(static_cast<std::size_t>(first_difference), left.size());
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
        test::put_in_place(copy, file, test::PutInPlace::over_the_inode);

        EXPECT_EQ(db->follow_file_at_path(), FileAtPath::reopened);
        auto rs = db->open_table("Numbers");
        rs->move_last();
        EXPECT_EQ(rs->get("Number").as_long(), 99);
        set_first_number(*db, 7);
        EXPECT_EQ(db->quick_check(), "ok");
        db->close();
    }
}

}  // namespace
}  // namespace velmorak::db
