// The record of files found sound: a file is checked again whenever anything about it
// may have changed, and an open skips the check only for a file as it was checked.

#include "data/file_checks.h"

#include "core/tabulated_fixture.h"
#include "data/reference_databases.h"
#include "events_fixture.h"
#include "platform/db/data_folder_lock.h"
#include "platform/runtime_error.h"
#include "support/time_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::EventWorld;
using test::TempFolder;

std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Flips one bit of a byte in place.
void flip_byte(const std::string& file, std::streamoff at) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(at);
    char c = 0;
    f.get(c);
    f.seekp(at);
    f.put(static_cast<char>(c ^ 0x10));
}

// Records `file` as found sound by a check that began well after its last write (the
// times a test can make are all of now; the record's step rule needs older ones).
void record_sound_later(const FileChecks& checks, const std::string& file) {
    FileChecks::Start start = FileChecks::begin(file);
    start.at_ns += 3'000'000'000;
    checks.record_sound(file, start);
}

// A time stamp step later than the file's last write, so that a change now moves its times.
void next_time_stamp() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

TEST(FileChecks, AFileFoundSoundCountsAsUnchangedUntilAnythingAboutItMoves) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        bool unchanged;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, true},
        {"a byte flipped in place", [](const std::string& f) { flip_byte(f, 5000); }, false},
        {"a byte flipped and the modification time put back",
         [](const std::string& f) {
             struct stat before {};
             ::stat(f.c_str(), &before);
             flip_byte(f, 5000);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, f.c_str(), times, 0);
         },
         false},
        {"a copy of the same bytes and times put in its place",
         [](const std::string& f) {
             fs::copy_file(f, f + ".copy");
             fs::last_write_time(f + ".copy", fs::last_write_time(f));
             fs::rename(f + ".copy", f);
         },
         false},
        {"the same bytes written over it", [](const std::string& f) { write_bytes(f, bytes_of(f)); }, false},
        {"a rollback journal beside it", [](const std::string& f) { std::ofstream(f + "-journal") << "x"; }, false},
        {"a record added through SQLite",
         [](const std::string& f) {
             auto database = db::Database::open(f);
             test::add_event(*database, "Events", "Later", "Added");
             database->close();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string file = folder.folder() + "Mine.zod.mdb";
        {
            auto database = test::make_events_database(file, {"Events"});
            for (int i = 0; i < 40; ++i) test::add_event(*database, "Events", "Surname" + std::to_string(i), "First");
            database->close();
        }
        const FileChecks checks(folder.str());
        next_time_stamp();
        record_sound_later(checks, file);
        ASSERT_TRUE(checks.unchanged_since_sound(file));
        next_time_stamp();
        c.change(file);
        EXPECT_EQ(checks.unchanged_since_sound(file), c.unchanged);
    }
}

TEST(FileChecks, AChecksRecordIsTrustedOnlyWhenItPlainlyHoldsTheFileAsChecked) {
    TempFolder folder;
    const std::string file = folder.folder() + "Mine.zod.mdb";
    test::make_events_database(file, {"Events"})->close();
    const FileChecks checks(folder.str());

    // A check begun within a time stamp step of the file's last write: a write in the
    // same step after it would leave the same times.
    checks.record_sound(file, FileChecks::begin(file));
    EXPECT_FALSE(checks.unchanged_since_sound(file));

    // A file that changed while it was checked is not recorded.
    FileChecks::Start start = FileChecks::begin(file);
    start.at_ns += 3'000'000'000;
    next_time_stamp();
    flip_byte(file, 5000);
    checks.record_sound(file, start);
    EXPECT_FALSE(checks.unchanged_since_sound(file));

    // Recorded, then the record damaged or of another folder's file.
    record_sound_later(checks, file);
    ASSERT_TRUE(checks.unchanged_since_sound(file));
    const std::string record = folder.folder() + kFileChecksRecord;
    const std::string good = bytes_of(record);
    for (const std::string& other : {std::string("garbage\n"), good.substr(0, good.size() / 2),
                                     std::string("1 2 3 4 5 6 7 /elsewhere/Mine.zod.mdb\n")}) {
        write_bytes(record, other);
        EXPECT_FALSE(checks.unchanged_since_sound(file)) << other;
    }
}

std::vector<std::string> record_lines(const std::string& folder) {
    std::vector<std::string> lines;
    std::istringstream in(bytes_of(folder + kFileChecksRecord));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line of the record for `path`, as a check found it at some time.
std::string line_for(const std::string& path, int n) {
    return "1 " + std::to_string(n) + " 3 4 5 6 7 " + path + "\n";
}

// Lines of files that are gone are not written again: the record of a folder whose
// events databases come and go does not grow with every file it ever held.
TEST(FileChecks, AWriteOfTheRecordLeavesOutTheLinesOfFilesThatAreGone) {
    TempFolder folder;
    const std::string kept = folder.folder() + "Kept.zod.mdb";
    const std::string deleted = folder.folder() + "Deleted.zod.mdb";
    const std::string checked = folder.folder() + "Checked.zod.mdb";
    for (const std::string& file : {kept, deleted, checked}) test::make_events_database(file, {"Events"})->close();
    std::string lines;
    for (int i = 0; i < 10000; ++i) lines += line_for(folder.folder() + "gone " + std::to_string(i) + ".zod.mdb", i);
    lines += line_for(folder.folder() + "no such folder/Old.zod.mdb", 0);
    write_bytes(folder.folder() + kFileChecksRecord, lines);
    const FileChecks checks(folder.str());
    next_time_stamp();
    record_sound_later(checks, kept);
    record_sound_later(checks, deleted);
    fs::remove(deleted);
    record_sound_later(checks, checked);
    const std::vector<std::string> left = record_lines(folder.folder());
    ASSERT_EQ(left.size(), 2u) << bytes_of(folder.folder() + kFileChecksRecord).substr(0, 400);
    EXPECT_NE(left[0].find("Kept.zod.mdb"), std::string::npos) << left[0];
    EXPECT_NE(left[1].find("Checked.zod.mdb"), std::string::npos) << left[1];
    EXPECT_TRUE(checks.unchanged_since_sound(kept));
    EXPECT_TRUE(checks.unchanged_since_sound(checked));
}

// A start reads the record for each file it opens: the first read that finds lines of
// files that are gone writes the record once without them, and the later reads of the
// start neither write it again nor find anything else.
TEST(FileChecks, AReadThatFindsLinesOfFilesThatAreGoneWritesTheRecordOnceWithoutThem) {
    TempFolder folder;
    std::vector<std::string> files;
    for (const char* name : {"option.mdb", "place.mdb", "stars.mdb", "outer3.mdb", "Mine.zod.mdb"}) {
        files.push_back(folder.folder() + name);
        test::make_events_database(files.back(), {"Events"})->close();
    }
    next_time_stamp();
    for (const std::string& file : files) record_sound_later(FileChecks(folder.str()), file);
    const std::string record = folder.folder() + kFileChecksRecord;
    std::string lines = bytes_of(record);
    for (int i = 0; i < 10000; ++i) lines += line_for(folder.folder() + "gone " + std::to_string(i) + ".zod.mdb", i);
    write_bytes(record, lines);

    struct stat first {};
    const std::uint64_t parsed = FileChecks::records_parsed();
    for (std::size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k]);
        EXPECT_TRUE(FileChecks(folder.str()).unchanged_since_sound(files[k]));
        EXPECT_EQ(record_lines(folder.folder()).size(), files.size());
        struct stat now {};
        ASSERT_EQ(::stat(record.c_str(), &now), 0);
        if (k == 0) first = now;
        EXPECT_EQ(now.st_ino, first.st_ino) << "written again";
        EXPECT_EQ(now.st_mtim.tv_nsec, first.st_mtim.tv_nsec) << "written again";
    }
    EXPECT_EQ(FileChecks::records_parsed() - parsed, 1u) << "parsed once for the five files";
}

// The file the program had at a name: kept in the record beside the file's check, each
// surviving the other's writes; written only where it changed (a start that opens its files
// as they were writes nothing), and left out once the file is gone.
TEST(FileChecks, TheFileTheProgramHadAtANameIsKeptBesideItsCheckAndWrittenOnlyWhenItChanged) {
    TempFolder folder;
    const std::string kept = folder.folder() + "Kept.zod.mdb", deleted = folder.folder() + "Deleted.zod.mdb";
    for (const std::string& file : {kept, deleted}) test::make_events_database(file, {"Events"})->close();
    const FileChecks checks(folder.str());
    const db::FileHad had{1, 2, 3}, later{1, 4, 5};
    EXPECT_FALSE(checks.last_seen(kept).had);
    checks.note_had(kept, had);
    checks.note_had(deleted, later);
    next_time_stamp();
    record_sound_later(checks, kept);
    const db::LastSeen seen = checks.last_seen(kept);
    ASSERT_TRUE(seen.had && seen.checked);
    EXPECT_EQ(*seen.had, had);
    EXPECT_TRUE(checks.unchanged_since_sound(kept));

    const std::string record = folder.folder() + kFileChecksRecord;
    struct stat before {}, after {};
    ASSERT_EQ(::stat(record.c_str(), &before), 0);
    next_time_stamp();
    checks.note_had(kept, had);
    ASSERT_EQ(::stat(record.c_str(), &after), 0);
    EXPECT_TRUE(after.st_ino == before.st_ino && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec) << "written again";

    fs::remove(deleted);
    checks.note_had(kept, later);
    EXPECT_EQ(*checks.last_seen(kept).had, later);
    EXPECT_TRUE(checks.unchanged_since_sound(kept));
    EXPECT_EQ(record_lines(folder.folder()).size(), 2u) << bytes_of(record);
}

// A process killed while it wrote the record leaves its working copy; the next write of
// the record under the folder's lock removes it, and leaves a running process's own.
TEST(FileChecks, TheWorkingCopyOfAWriteKilledPartWayGoesAtTheNextWriteUnderTheFoldersLock) {
    TempFolder folder;
    const std::string file = folder.folder() + "Mine.zod.mdb";
    test::make_events_database(file, {"Events"})->close();
    // A record long enough to be written in more than one step: lines of files that exist,
    // of both kinds, so that the write is cut within a line of the files the program had.
    std::string lines;
    for (int i = 0; i < 60; ++i) {
        const std::string other = folder.folder() + "other " + std::to_string(i) + ".txt";
        write_bytes(other, "x");
        lines += i < 5 ? line_for(other, i) : "had 1 " + std::to_string(i) + " 3 " + other + "\n";
    }
    const std::string record = folder.folder() + kFileChecksRecord;
    write_bytes(record, lines);
    next_time_stamp();
    const FileChecks checks(folder.str());
    const pid_t killed = ::fork();
    if (killed == 0) {
        // A file-size limit ends the process with SIGXFSZ part-way through its write.
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        record_sound_later(checks, file);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write ran to its end";
    const std::string leftover = record + ".tmp" + std::to_string(killed);
    ASSERT_TRUE(fs::exists(leftover));
    EXPECT_EQ(bytes_of(record), lines) << "the record as it was";
    const std::string running = record + ".tmp" + std::to_string(::getppid());
    write_bytes(running, "a running process's copy");
    // A folder at a working copy's name is no working copy of the record: it stays.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string folder_at_name = record + ".tmp" + std::to_string(ended);
    fs::create_directory(folder_at_name);
    // Nor is a file of such a name that holds something else than the record's lines.
    const pid_t other = ::fork();
    if (other == 0) ::_exit(0);
    ::waitpid(other, nullptr, 0);
    const std::string notes_at_name = record + ".tmp" + std::to_string(other);
    write_bytes(notes_at_name, "my notes on the checks\n");
    // Nor one of the record's lines under a process id the program never writes (0, or an
    // ended one's with a leading zero): a name alone removes nothing.
    const std::string killed_copy = bytes_of(leftover);
    const std::vector<std::string> not_of_its_form = {record + ".tmp0", record + ".tmp0" + std::to_string(other)};
    for (const std::string& name : not_of_its_form) write_bytes(name, killed_copy);

    // Without the folder's lock another program's process may be writing: left.
    record_sound_later(checks, file);
    EXPECT_TRUE(fs::exists(leftover));
    const std::optional<db::DataFolderLock> lock = db::DataFolderLock::take(folder.str());
    ASSERT_TRUE(lock.has_value());
    record_sound_later(checks, file);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(bytes_of(running), "a running process's copy");
    EXPECT_TRUE(fs::is_directory(folder_at_name));
    EXPECT_EQ(bytes_of(notes_at_name), "my notes on the checks\n");
    for (const std::string& name : not_of_its_form) EXPECT_EQ(bytes_of(name), killed_copy) << name;
    EXPECT_TRUE(checks.unchanged_since_sound(file));
    EXPECT_EQ(record_lines(folder.folder()).size(), 61u);
}

// A named pipe where the record goes, or where a database file is, is never opened (a
// reader would wait for a writer that never comes): there is no record, each file counts
// as not checked, and the pipe is left as it is, never written over.
TEST(FileChecks, ANamedPipeWhereTheRecordOrAFileIsCountsAsNoneAndStays) {
    TempFolder folder;
    const std::string file = folder.folder() + "Mine.zod.mdb";
    test::make_events_database(file, {"Events"})->close();
    const std::string record = folder.folder() + kFileChecksRecord;
    const std::string pipe = folder.folder() + "Pipe.zod.mdb";
    for (const std::string& path : {record, pipe}) ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    next_time_stamp();
    const auto use = [&] {
        const FileChecks checks(folder.str());
        record_sound_later(checks, file);
        record_sound_later(checks, pipe);
        return std::pair{checks.unchanged_since_sound(file), checks.unchanged_since_sound(pipe)};
    };
    ASSERT_TRUE(test::done_within(std::chrono::seconds(10), use)) << "waited on a named pipe";
    EXPECT_EQ(use(), std::pair(false, false));
    EXPECT_FALSE(database_file_state(pipe).has_value());
    for (const std::string& path : {record, pipe}) EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path))) << path;
}

// The opens skip the check for a file exactly as it was checked, and check again after
// any change: shown with a damaged file recorded as sound, which opens until it is
// touched, then is refused before anything is written.
TEST(FileChecks, AnEventsDatabaseIsCheckedAgainOnceItChangedSinceItWasFoundSound) {
    TempFolder data;
    const std::string file = data.folder() + "Mine.zod.mdb";
    test::make_damaged_events_database(file);
    next_time_stamp();
    record_sound_later(FileChecks(data.str()), file);
    {
        EventWorld world(data.str());
        world.location.db_path = data.folder();
        world.location.db_name = "Mine.zod.mdb";
        world.store.open_events_database();
        EXPECT_EQ(world.location.db_name, "Mine.zod.mdb") << "not checked again";
        EXPECT_TRUE(world.messages.empty());
    }
    next_time_stamp();
    write_bytes(file, bytes_of(file));
    const std::string before = bytes_of(file);
    EventWorld world(data.str());
    world.location.db_path = data.folder();
    world.location.db_name = "Mine.zod.mdb";
    world.store.open_events_database();
    EXPECT_TRUE(world.location.db_name.empty());
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_NE(world.messages.last().text.find("is damaged"), std::string::npos) << world.messages.last().text;
    EXPECT_EQ(bytes_of(file), before);
}

TEST(FileChecks, AReferenceDatabaseIsCheckedAgainOnceItChangedSinceItWasFoundSound) {
    using testing::make_tabulated_table;
    TempFolder data;
    const std::string file = data.folder() + "outer3.mdb";
    make_tabulated_table(file, TabulatedTableKind::Planets, testing::tabulated_days(2451500.5, 10.0, 400),
                         [](int, int c, int a, double) { return 1.0 + c + a; })
        .database->close();
    RecordingMessages messages;
    {
        // A clean check is recorded; its file then opens without one.
        ReferenceDatabases databases;
        open_outer3_database(databases, messages, data.str());
        databases.close();
        EXPECT_TRUE(messages.empty());
    }
    const auto leaves = db::testing::leaf_pages(file, "planets");
    db::testing::overwrite_page(file, 0, leaves[leaves.size() / 2]);
    next_time_stamp();
    record_sound_later(FileChecks(data.str()), file);
    {
        ReferenceDatabases databases;
        open_outer3_database(databases, messages, data.str());
        databases.close();
        EXPECT_TRUE(messages.empty()) << "not checked again";
    }
    next_time_stamp();
    write_bytes(file, bytes_of(file));
    ReferenceDatabases databases;
    EXPECT_THROW(open_outer3_database(databases, messages, data.str()), FatalError);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, kDamagedDatabaseTitle);
}

}  // namespace
}  // namespace velmorak
