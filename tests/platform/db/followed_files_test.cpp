// A connection writes the file at its name as it last left it: a copy written over the
// file's inode (same size, the same change counter, so SQLite would keep its cached pages)
// is followed whether it came long after the connection's last commit or within one time
// stamp step of it, whether it was written with the system's writes or through a map of
// the file, and the connection's own commit needs no opening afresh. Where the file is
// watched for writes, and where its times and bytes alone tell (watching switched off, or
// a file system the watch refuses, as a network share).

#include "db_fixture.h"
#include "platform/db/change_count.h"
#include "platform/db/file_systems.h"
#include "support/child_text.h"
#include "support/replaced_files.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace velmorak::db {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// How a connection's file comes to be watched for writes, or not.
enum class Watching { watched, switched_off, file_system_refused };
constexpr Watching kEveryWatching[] = {Watching::watched, Watching::switched_off, Watching::file_system_refused};

const char* watching_named(Watching watching) {
    switch (watching) {
    case Watching::watched: return "watched";
    case Watching::switched_off: return "watching switched off";
    case Watching::file_system_refused: return "on a file system the watch refuses (a network share)";
    }
    return "";
}

// Watching as a case asks for it, for the while of the case.
class WatchingAs {
public:
    explicit WatchingAs(Watching watching) {
        if (watching == Watching::switched_off) set_file_watching(false);
        if (watching == Watching::file_system_refused) set_file_system_type_seen(0x6969);  // NFS
    }
    ~WatchingAs() {
        set_file_watching(true);
        set_file_system_type_seen(0);
    }
    WatchingAs(const WatchingAs&) = delete;
    WatchingAs& operator=(const WatchingAs&) = delete;
};

// Every file system's time stamps made to step by `step` for the while of a test (none:
// each file system's own).
class TimeStampStep {
public:
    explicit TimeStampStep(std::chrono::nanoseconds step) { set_time_stamp_step(step.count()); }
    ~TimeStampStep() { set_time_stamp_step(0); }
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
// program noted; the watch or the bytes tell it). Watched or not.
TEST(FollowedFiles, ACopyWrittenOverTheFileLongAfterOrJustAfterTheProgramsCommitIsFollowed) {
    struct Case {
        const char* name;
        std::chrono::nanoseconds step;
        bool long_after;
    };
    for (const Watching watching : kEveryWatching)
    for (const Case& c : {Case{"long after the commit", std::chrono::milliseconds(100), true},
                          Case{"within the commit's step", std::chrono::hours(1), false}}) {
        SCOPED_TRACE(std::string(c.name) + ", " + watching_named(watching));
        const WatchingAs as(watching);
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
// opens nothing afresh (the connection's change number stays), with each file system's
// own time stamps and with stamps of a step of an hour, watched or not.
TEST(FollowedFiles, TheProgramsOwnCommitNeedsNoOpeningAfresh) {
    for (const Watching watching : kEveryWatching) {
        for (const auto ns : {std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::hours(1))}) {
            SCOPED_TRACE(watching_named(watching));
            const WatchingAs as(watching);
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

// How another program writes a copy over the file: with the system's writes, or through a
// shared map of the file, which the system never reports to a watch.
enum class Written { by_writes, through_a_map };

// Writes `bytes` (of the file's size) over the file through a shared map of it, in a
// process of its own.
void write_through_a_map(const std::string& file, const std::string& bytes) {
    const auto child = test::text_from_child([&]() -> std::string {
        const int fd = ::open(file.c_str(), O_RDWR);
        if (fd < 0) return "not opened";
        void* map = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED) return "not mapped";
        std::memcpy(map, bytes.data(), bytes.size());
        ::munmap(map, bytes.size());
        return "written";
    });
    ASSERT_TRUE(child);
    ASSERT_EQ(child->text, "written");
}

// Waits until the clock the file system stamps its times by has passed the file's
// status-change time, so that a write from then on is given another time.
void wait_past_the_change_of(const std::string& file) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    for (timespec now{};;) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The file as the program left it with its last record's number changed by another
// program, and its change counter (and the counter its page count is valid for) put back
// to the file's: of the file's size and counter, differing from it only past its first
// 64 KiB.
std::string copy_differing_far_into(const std::string& file, const std::string& copy) {
    fs::copy_file(file, copy);
    sqlite3* other = nullptr;
    EXPECT_EQ(sqlite3_open(copy.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE Numbers SET Number = 99 WHERE rowid = (SELECT max(rowid) FROM Numbers)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    const std::string left = test::bytes_in_file(file);
    std::string bytes = test::bytes_in_file(copy);
    EXPECT_EQ(bytes.size(), left.size());
    bytes.replace(24, 4, left, 24, 4);
    bytes.replace(92, 4, left, 92, 4);
    const auto first_difference = std::mismatch(left.begin(), left.end(), bytes.begin()).first - left.begin();
    EXPECT_GT(first_difference, 64 * 1024) << "the copy differs within the first 64 KiB";
    EXPECT_LT(static_cast<std::size_t>(first_difference), left.size());
    return bytes;
}

// A copy written over the file just after the program's commit, of its size and change
// counter, that differs from the file as the program left it only far into the file (a
// record near its end, past its first 64 KiB): followed, and the record read is the
// copy's. Written with the system's writes in the commit's time stamp step (stamps of a
// step of an hour): the watch, or where the file is not watched its bytes, tell it.
// Written through a map of the file, which no watch is told of: in a later clock tick than
// the commit, its status-change time tells it, and in the commit's step where the file is
// not watched, its bytes (in the commit's clock tick, a watched file's map writer is not
// seen).
TEST(FollowedFiles, ACopyDifferingOnlyFarIntoTheFileWrittenJustAfterTheProgramsCommitIsFollowed) {
    struct Case {
        Written written;
        Watching watching;
        std::chrono::nanoseconds step;
    };
    const std::chrono::nanoseconds own(0), hour(std::chrono::hours(1));
    const Case cases[] = {{Written::by_writes, Watching::watched, hour},
                          {Written::by_writes, Watching::switched_off, hour},
                          {Written::by_writes, Watching::file_system_refused, hour},
                          {Written::through_a_map, Watching::watched, own},
                          {Written::through_a_map, Watching::switched_off, hour},
                          {Written::through_a_map, Watching::file_system_refused, hour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.written == Written::by_writes ? "written" : "written through a map") + ", " +
                     watching_named(c.watching) + (c.step == own ? ", the file system's own time stamps" : ""));
        const WatchingAs as(c.watching);
        const TimeStampStep step(c.step);
        TempFolder folder;
        const std::string file = folder.file("numbers.mdb"), copy = folder.file("copy.mdb");
        make_numbers_file(file, 2000, 150);
        auto db = Database::open(file);
        set_first_number(*db, 6);
        const std::string bytes = copy_differing_far_into(file, copy);
        if (c.written == Written::by_writes) {
            std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
            test::put_in_place(copy, file, test::PutInPlace::over_the_inode);
        } else {
            wait_past_the_change_of(file);
            write_through_a_map(file, bytes);
        }

        EXPECT_EQ(db->follow_file_at_path(), FileAtPath::reopened);
        auto rs = db->open_table("Numbers");
        rs->move_last();
        EXPECT_EQ(rs->get("Number").as_long(), 99);
        rs.reset();
        set_first_number(*db, 7);
        EXPECT_EQ(db->quick_check(), "ok");
        db->close();
    }
}

}  // namespace
}  // namespace velmorak::db
