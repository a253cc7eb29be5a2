// Which program a message names as holding a database file's lock: another program that
// holds a lock on it, by its name and process, before VELMORAK's own lock (a reader of
// its own holds one the whole time it reads), and a writer before a reader, in whatever
// order the system lists the locks; VELMORAK itself only where no other process holds one.

#include "db_fixture.h"
#include "platform/db/lock_holder.h"
#include "support/child_text.h"
#include "support/fuse_view.h"
#include "support/other_process.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// A connection of this process in the middle of a write: SQLite's write lock (RESERVED)
// beside its shared lock.
struct OwnWriter {
    explicit OwnWriter(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO t VALUES (3);", nullptr, nullptr, nullptr);
    }
    ~OwnWriter() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
};

// Another program reading the file: a connection in another process in the middle of a
// read, holding SQLite's shared lock until the test ends it.
std::unique_ptr<test::OtherProcess> another_program_reading(const std::string& file) {
    return std::make_unique<test::OtherProcess>([file] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM t;", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("no read lock");
    });
}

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

// The lines of /proc/locks on a file, as the system lists them now.
std::vector<std::string> listed_locks_of(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    char named[64];
    std::snprintf(named, sizeof named, " %02x:%02x:%llu ", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::vector<std::string> lines;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find(named) != std::string::npos) lines.push_back(line);
    return lines;
}

// The holder lock_holder_listed finds in each order of the lines: "" where every order
// gives `expected`, else the first order that does not and what it gave.
template <typename Check>
std::string in_every_order(std::vector<std::string> lines, const Check& check) {
    std::sort(lines.begin(), lines.end());
    do {
        std::string list;
        for (const std::string& line : lines) list += line + "\n";
        std::istringstream in(list);
        if (const std::string wrong = check(in); !wrong.empty()) return "listed as\n" + list + wrong;
    } while (std::next_permutation(lines.begin(), lines.end()));
    return {};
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
        EXPECT_EQ(locking_program_text(file), "VELMORAK itself (another of its windows)");
    }
    OwnReader reader(file);
    const auto other = another_program_writing(file);
    EXPECT_EQ(locking_program_text(file), "another program (" + test::program_name_of(other->pid()) + ", process " +
                                              std::to_string(other->pid()) + ")");
    // The system lists the two programs' locks in an order it does not promise: the lines
    // it lists now, in every order, name the other program.
    const std::vector<std::string> lines = listed_locks_of(file);
    ASSERT_GE(lines.size(), 2u) << "the system lists no lock of one of them";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(in_every_order(lines,
                             [&](std::istream& in) -> std::string {
                                 const auto holder = lock_holder_listed(in, st.st_dev, st.st_ino, ::getpid());
                                 if (holder && holder->pid == other->pid() && !holder->this_process) return {};
                                 return holder ? "named process " + std::to_string(holder->pid) : "named none";
                             }),
              "");
}

// Lists of the system's form, each line in every order: another process before this one
// (100), whatever either's locks, a writer before a reader, the lowest process id of holders
// alike; a process writes where any of its locks does. A process waiting for a lock, a lock
// of another file and the lock of an open file description (listed with the process -1)
// hold none of it.
TEST(LockHolder, TheHolderNamedDependsOnTheLocksKindsAndHoldersNotOnTheirOrder) {
    const dev_t device = ::makedev(8, 1);
    const ino_t inode = 1234567;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        long named;  // 0: none
        bool writes;
    };
    const Case cases[] = {
        {"this process's read lock and another's write lock",
         {"1: POSIX  ADVISORY  READ 100 08:01:1234567 1073741826 1073742335",
          "2: POSIX  ADVISORY  WRITE 200 08:01:1234567 1073741825 1073741825",
          "3: POSIX  ADVISORY  READ 200 08:01:1234567 1073741826 1073742335"},
         200, true},
        {"this process's write lock and another's read lock",
         {"1: POSIX  ADVISORY  WRITE 100 08:01:1234567 1073741825 1073741825",
          "2: POSIX  ADVISORY  READ 100 08:01:1234567 1073741826 1073742335",
          "3: POSIX  ADVISORY  READ 250 08:01:1234567 1073741826 1073742335"},
         250, false},
        {"one reader and one writer of other processes",
         {"1: POSIX  ADVISORY  READ 300 08:01:1234567 1073741826 1073742335",
          "2: POSIX  ADVISORY  WRITE 400 08:01:1234567 1073741825 1073741825"},
         400, true},
        {"two readers of other processes",
         {"1: POSIX  ADVISORY  READ 310 08:01:1234567 1073741826 1073742335",
          "2: POSIX  ADVISORY  READ 305 08:01:1234567 1073741826 1073742335"},
         305, false},
        {"another process waiting, this one holding",
         {"1: POSIX  ADVISORY  READ 100 08:01:1234567 1073741826 1073742335",
          "1: -> POSIX  ADVISORY  WRITE 500 08:01:1234567 1073741824 1073741824"},
         100, false},
        {"another process's lock on another file",
         {"1: POSIX  ADVISORY  WRITE 600 08:01:7654321 1073741825 1073741825",
          "2: POSIX  ADVISORY  WRITE 601 08:02:1234567 1073741825 1073741825",
          "3: POSIX  ADVISORY  READ 100 08:01:1234567 1073741826 1073742335"},
         100, false},
        {"an open file description's write lock and another process's read lock",
         {"1: OFDLCK ADVISORY  WRITE -1 08:01:1234567 0 EOF",
          "2: POSIX  ADVISORY  READ 320 08:01:1234567 1073741826 1073742335"},
         320, false},
        {"an open file description's write lock and this process's read lock",
         {"1: OFDLCK ADVISORY  WRITE -1 08:01:1234567 0 EOF",
          "2: POSIX  ADVISORY  READ 100 08:01:1234567 1073741826 1073742335"},
         100, false},
        {"only open file descriptions' locks",
         {"1: OFDLCK ADVISORY  WRITE -1 08:01:1234567 0 EOF", "2: OFDLCK ADVISORY  READ -1 08:01:1234567 0 EOF"},
         0, false},
        {"no lock of the file", {"1: FLOCK  ADVISORY  WRITE 700 08:01:99 0 EOF"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(in_every_order(c.lines,
                                 [&](std::istream& in) -> std::string {
                                     const auto holder = lock_holder_listed(in, device, inode, 100);
                                     const long named = holder ? holder->pid : 0;
                                     if (named == c.named &&
                                         (!holder || (holder->this_process == (named == 100) && holder->writes == c.writes)))
                                         return {};
                                     return "named process " + std::to_string(named) +
                                            (holder && holder->writes ? ", writing" : ", reading");
                                 }),
                  "");
    }
}

// Real locks: each holder is named with what its lock does, another program by its name and
// process before a lock of the program's own whatever the two locks are; a lock of an open
// file description, which names no process, is never named (the system lists it with the
// process -1), whether it stands alone or beside another program's lock; the lines the
// system lists name the same holder in every order.
TEST(LockHolder, EachHolderIsNamedReadingOrWritingAsItsLockSaysAndALockOfNoProcessNever) {
    TempFolder folder;
    const std::string file = folder.file("held.mdb");
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const auto named = [](const test::OtherProcess& other) {
        return "another program (" + test::program_name_of(other.pid()) + ", process " + std::to_string(other.pid()) +
               ")";
    };
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The holder the listed lines name, in each of their orders: "" where every order names
    // the process `pid` (0: none).
    const auto every_order_names = [&](long pid) {
        std::vector<std::string> lines = listed_locks_of(file);
        if (lines.empty()) return std::string("the system lists no lock");
        return in_every_order(lines, [&](std::istream& in) -> std::string {
            const auto holder = lock_holder_listed(in, st.st_dev, st.st_ino, ::getpid());
            if ((holder ? holder->pid : 0) == pid) return {};
            return holder ? "named process " + std::to_string(holder->pid) : "named none";
        });
    };
    {
        OwnReader reader(file);
        EXPECT_EQ(lock_holder_text(file), "VELMORAK itself (another of its windows), which is reading it");
    }
    {
        OwnWriter writer(file);
        EXPECT_EQ(lock_holder_text(file), "VELMORAK itself (another of its windows), which is writing to it");
    }
    {
        // The other program first: a process forked while this one holds SQLite's locks takes
        // SQLite's word for them and asks the system for none of its own.
        const auto reading = another_program_reading(file);
        OwnWriter writer(file);
        EXPECT_EQ(lock_holder_text(file), named(*reading) + ", which is reading it");
        EXPECT_EQ(locking_program_text(file), named(*reading));
        EXPECT_EQ(every_order_names(reading->pid()), "");
    }
    {
        const auto writing = another_program_writing(file);
        EXPECT_EQ(lock_holder_text(file), named(*writing) + ", which is writing to it");
    }
    {
        const auto description = test::lock_of_kind_held_by_another_program(file, F_WRLCK, true);
        const std::vector<std::string> lines = listed_locks_of(file);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find(" -1 "), std::string::npos) << lines.front();
        EXPECT_EQ(lock_holder_text(file), "another program") << "nobody is named";
        EXPECT_EQ(every_order_names(0), "");
    }
    {
        const auto description = test::lock_of_kind_held_by_another_program(file, F_RDLCK, true);
        const auto reading = another_program_reading(file);
        EXPECT_EQ(lock_holder_text(file), named(*reading) + ", which is reading it");
        EXPECT_EQ(every_order_names(reading->pid()), "");
    }
}

// Whether a file is held open to write is asked of the file itself: a program holding it open
// to write alone or to append (as a copy written over it, or a log kept open, does) holds it so,
// and so does this process with a connection of its own; readers do not, nor a program that
// has closed it again. What the system will not say of (no file, a folder, a named pipe) is
// not known, never "no".
TEST(OpenToWrite, AFileIsHeldOpenToWriteWhileAnyProcessHasItOpenToWriteAndOnlyThen) {
    TempFolder folder;
    const std::string file = folder.file("events.mdb");
    std::ofstream(file) << "some bytes";
    const auto held_by_another = [&](int flags) {
        return std::make_unique<test::OtherProcess>([file, flags] {
            if (::open(file.c_str(), flags | O_CLOEXEC) < 0) throw std::runtime_error("no open");
        });
    };
    EXPECT_EQ(open_to_write_anywhere(file), OpenToWrite::no);
    {
        const auto writer = held_by_another(O_WRONLY | O_APPEND);
        EXPECT_EQ(open_to_write_anywhere(file), OpenToWrite::yes) << "open to append, nothing written";
    }
    {
        const auto writer = held_by_another(O_RDWR);
        EXPECT_EQ(open_to_write_anywhere(file), OpenToWrite::yes) << "open to read and write";
    }
    {
        const auto reader = held_by_another(O_RDONLY);
        EXPECT_EQ(open_to_write_anywhere(file), OpenToWrite::no) << "a reader writes nothing";
    }
    EXPECT_EQ(open_to_write_anywhere(file), OpenToWrite::no) << "the programs that held it have ended";
    {
        const int own = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_EQ(open_to_write_anywhere(file), OpenToWrite::yes) << "this process's own descriptor counts";
        ::close(own);
    }

    const std::string pipe = folder.file("pipe.mdb");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& other : {folder.file("none.mdb"), folder.path().string(), pipe})
        EXPECT_EQ(open_to_write_anywhere(other), OpenToWrite::unknown) << other;
}

// A file reached through a second mount of its folder (a FUSE view, as bindfs or a network
// share gives it): the system grants a lease there beside a writer of the folder's own path,
// which it does not see through the view, so the answer there is not known, whether or not a
// process holds the file open to write; through the folder's own path it stands as before.
TEST(OpenToWrite, ThroughASecondMountOfTheFolderTheAnswerIsNotKnown) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "data");
    std::ofstream(folder.path() / "data" / "events.mdb") << "some bytes";
    const test::FuseView view(folder.path() / "data", folder.path() / "view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    const std::string file = folder.file("data/events.mdb"), seen = folder.file("view/events.mdb");
    EXPECT_EQ(open_to_write_anywhere(file), OpenToWrite::no);
    EXPECT_EQ(open_to_write_anywhere(seen), OpenToWrite::unknown) << "no writer seen through the view";
    const test::OtherProcess writer([&] {
        if (::open(file.c_str(), O_RDWR | O_CLOEXEC) < 0) throw std::runtime_error("no open");
    });
    EXPECT_EQ(open_to_write_anywhere(file), OpenToWrite::yes);
    EXPECT_EQ(open_to_write_anywhere(seen), OpenToWrite::unknown) << "a writer below the view";
}

// The question asked while another program opens the file to write, again and again: a program
// that opens a file this one holds a lease on makes the system signal the holder (SIGIO unless
// another signal is set, which would end the program). Thousands of questions beside a child
// opening the file to write in a loop: the program asking is never ended, and each answer is
// one of the three.
TEST(OpenToWrite, TheQuestionNeverEndsTheProgramWhileAnotherOpensTheFileToWrite) {
    TempFolder folder;
    const std::string file = folder.file("events.mdb");
    std::ofstream(file) << "some bytes";
    struct Opener {
        pid_t pid = ::fork();
        ~Opener() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } opener;
    ASSERT_GE(opener.pid, 0);
    if (opener.pid == 0)
        for (;;) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    const auto asking = test::text_from_child([&] {
        for (int i = 0; i < 20000; ++i)
            if (open_to_write_anywhere(file) == OpenToWrite::unknown) return std::string("not known");
        return std::string("asked");
    });
    ASSERT_TRUE(asking);
    EXPECT_FALSE(WIFSIGNALED(asking->status)) << "the program asking was ended by signal " << WTERMSIG(asking->status);
    EXPECT_EQ(asking->text, "asked");
}

}  // namespace
}  // namespace velmorak::db
