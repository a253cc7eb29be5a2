// What stands in the data folder at a start, met by the program itself started as a user
// starts it: nothing there holds the start for ever, and a damaged data file is kept as it
// was and named, or, where nothing of the user's is in it, replaced by the delivered one.

#include "platform/db/db_fixture.h"
#include "support/fault_vfs.h"
#include "support/fuse_view.h"
#include "support/index_cell_damage.h"
#include "support/other_process.h"
#include "support/pipe_watchdog.h"
#include "support/program_start.h"
#include "support/replaced_files.h"
#include "support/small_disk.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::have_test_data;
using test::kNoTestData;
using test::start_program_in;

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool is_named_pipe(const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }

// Every message a start showed, with its title, for a failure's words.
std::string all_told(const test::ProgramStart& start) {
    std::string all;
    for (std::size_t i = 0; i < start.texts.size(); ++i) all += start.titles[i] + ": " + start.texts[i] + "\n--\n";
    return all;
}

// The folders of a data folder.
std::vector<fs::path> folders_of(const fs::path& data) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.is_directory()) found.push_back(entry.path());
    return found;
}

// The delivered files, as the program finds them beside its own folder.
fs::path delivered_file(const std::string& name) { return fs::path(VELMORAK_START_PROBE).parent_path().parent_path() / "reference" / name; }

// Named pipes where the program keeps its record of checked files, the record of an
// upgrade's backup and the main window's picture: a reader of any of them would wait for a
// writer that never comes. The start goes on without them, names the two records, and
// leaves all three as they are.
TEST(StartUpFiles, ANamedPipeWhereTheProgramKeepsAFileNeverHoldsTheStart) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_pipes_");
    const fs::path data = folder.path();
    for (const char* name : {"checked_files.txt", "upgrade backup.txt", "back_colour.jpg"})
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0644), 0) << name;

    const test::ProgramStart start = start_program_in(data);
    ASSERT_TRUE(start.ended_in_time) << "the start waited on a named pipe";
    EXPECT_TRUE(start.main_window_shown);
    ASSERT_EQ(start.texts.size(), 1u);
    const std::string& said = start.texts[0];
    EXPECT_EQ(start.titles[0], "VELMORAK");
    EXPECT_NE(said.find("\"checked_files.txt\" is a named pipe"), std::string::npos) << said;
    EXPECT_NE(said.find("\"upgrade backup.txt\" is a named pipe"), std::string::npos) << said;
    EXPECT_NE(said.find(data.string()), std::string::npos) << said;
    for (const char* name : {"checked_files.txt", "upgrade backup.txt", "back_colour.jpg"})
        EXPECT_TRUE(is_named_pipe(data / name)) << name << " left as it is";
}

// A named pipe at the name of the rollback journal SQLite looks for beside a database the
// start opens, or at the name of its write-ahead log: the events file's, or option.mdb's. A
// reader of it, as SQLite reads a journal or a log it finds, would wait for a writer that never
// comes. The start names the pipe as what stands where the file's journal or log goes, leaves
// it and the file as they are, and goes on without the events database, or, for option.mdb,
// ends with that file's fatal message, which names it. (A pipe at the log's name was told as a
// file damaged or of no database, for want of a temporary file.)
TEST(StartUpFiles, ANamedPipeAtADatabasesJournalNameNeverHoldsTheStart) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    struct Case {
        const char* file;
        bool main_window_shown;
        const char* title;
        const char* said;  // before the words on the file
        const char* ending;
        const char* beside;
    };
    const Case cases[] = {
        {"Velmorak.zod.mdb", true, "VELMORAK", "", "-journal", "rollback journal"},
        {"option.mdb", false, "Fatal Error in OPEN OPTION DATABASE", "QZ1-Error  3045 - ", "-journal", "rollback journal"},
        {"Velmorak.zod.mdb", true, "VELMORAK", "", "-wal", "write-ahead log"},
        {"option.mdb", false, "Fatal Error in OPEN OPTION DATABASE", "QZ1-Error  3045 - ", "-wal", "write-ahead log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + c.ending);
        test::TestDataFolder folder("velmorak_journal_pipe_");
        const fs::path data = folder.path(), file = data / c.file;
        ASSERT_TRUE(start_program_in(data).main_window_shown);
        const fs::path journal = fs::canonical(data) / (std::string(c.file) + c.ending);
        ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0);
        const std::string before = bytes_of(file);

        // Judged by whether the start ever waits on the pipe, not by how long it takes: the
        // watchdog lets a waiting reader go after a while and says so.
        bool waited = false;
        test::ProgramStart start;
        {
            test::PipeWatchdog watchdog(journal, std::chrono::seconds(20));
            start = start_program_in(data, std::chrono::seconds(600));
            waited = watchdog.fired();
        }
        const std::string all = all_told(start);
        EXPECT_FALSE(waited) << "the start waited on the named pipe\n" << all;
        ASSERT_TRUE(start.ended_in_time) << all;
        EXPECT_EQ(start.main_window_shown, c.main_window_shown) << all;
        ASSERT_FALSE(start.texts.empty());
        EXPECT_EQ(start.titles.back(), c.title) << all;
        const std::string& said = start.texts.back();
        EXPECT_TRUE(said.starts_with(c.said + ("The database file '" + journal.parent_path().string() + "/" + c.file +
                                               "' cannot be opened: where its " + c.beside + " goes, " +
                                               journal.string() + ", stands a named pipe, not a file")))
            << said;
        for (const char* untrue : {"damaged", "Could not find", "Run-time error"})
            EXPECT_EQ(all.find(untrue), std::string::npos) << untrue << "\n in: " << all;
        EXPECT_TRUE(bytes_of(file) == before) << "the file not left as it was";
        EXPECT_TRUE(is_named_pipe(journal)) << "the pipe not left as it was";
    }
}

// A data folder whose files were never checked (a copy, or files changed since): as the
// start reads each reference file whole, a window names it, and the start goes on to the
// main window.
TEST(StartUpFiles, EachDataFileTheStartChecksWholeIsNamedInAWindowMeanwhile) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_checked_", {"option.mdb", "stars.mdb"});
    const test::ProgramStart start = start_program_in(folder.path());
    ASSERT_TRUE(start.ended_in_time);
    EXPECT_TRUE(start.main_window_shown);
    for (const char* file : {"place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}) {
        const std::string named = std::string("Checking ") + file + " for damage ...";
        EXPECT_TRUE(std::any_of(start.windows.begin(), start.windows.end(), [&](const std::string& window) {
            return window.starts_with("VELMORAK - CHECKING DATA FILES\t") && window.find(named) != std::string::npos;
        })) << file << ": " << ::testing::PrintToString(start.windows);
    }
}

// A damaged outer-planet file whose damage only SQLite's check of its pages finds (the
// upgrade, which replaces a file whose definitions cannot be read, does not look at its
// pages): it is kept as it was in a backup folder and replaced by the delivered file, and the
// start goes on to the main window, having said so.
TEST(StartUpFiles, ADamagedTabulatedFileIsKeptAsItWasAndReplacedByTheDeliveredOne) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_tabulated_", {"option.mdb", "outer3.mdb"});
    const fs::path data = folder.path();
    const std::string outer3 = (data / "outer3.mdb").string();
    const std::vector<int> pages = db::testing::leaf_pages(outer3, "planets");
    ASSERT_GT(pages.size(), 4u);
    db::testing::overwrite_page(outer3, 0, pages[pages.size() / 2]);
    const std::string damaged = bytes_of(outer3);

    const test::ProgramStart start = start_program_in(data);
    ASSERT_TRUE(start.ended_in_time);
    EXPECT_TRUE(start.main_window_shown);
    ASSERT_EQ(start.texts.size(), 1u);
    const std::string& said = start.texts[0];
    EXPECT_EQ(start.titles[0], "VELMORAK - DAMAGED DATA FILES");
    EXPECT_TRUE(bytes_of(outer3) == bytes_of(delivered_file("outer3.mdb")));
    const std::vector<fs::path> backups = folders_of(data);
    ASSERT_EQ(backups.size(), 1u) << said;
    EXPECT_TRUE(bytes_of(backups[0] / "outer3.mdb") == damaged);
    EXPECT_NE(said.find("\"outer3.mdb\" in the data folder " + data.string() + " was damaged"), std::string::npos) << said;
    EXPECT_NE(said.find("kept as it was in \"" + backups[0].filename().string() + "\""), std::string::npos) << said;
    EXPECT_EQ(said.find("delete it"), std::string::npos) << said;
}

// A star file whose damage only SQLite's check of its pages finds at the start: the start
// ends naming it, with a copy of it as it is kept in a backup folder, once: a second start
// names the same copy and makes no other.
TEST(StartUpFiles, ADamagedStarFileIsCopiedAsItIsOnceAndTheCopyNamed) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_damaged_stars_", {"option.mdb", "stars.mdb"});
    const fs::path data = folder.path();
    const std::string stars = (data / "stars.mdb").string();
    const std::vector<int> pages = db::testing::leaf_pages(stars, "stars");
    ASSERT_GT(pages.size(), 4u);
    db::testing::overwrite_page(stars, 0, pages[pages.size() / 2]);
    const std::string damaged = bytes_of(stars);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("start " + std::to_string(run + 1));
        const test::ProgramStart start = start_program_in(data);
        ASSERT_TRUE(start.ended_in_time);
        EXPECT_FALSE(start.main_window_shown);
        ASSERT_FALSE(start.texts.empty());
        const std::string& said = start.texts.back();
        EXPECT_EQ(start.titles.back(), "VELMORAK - DATABASE DAMAGED") << said;
        const std::vector<fs::path> backups = folders_of(data);
        ASSERT_EQ(backups.size(), 1u) << said;
        EXPECT_TRUE(bytes_of(backups[0] / "stars.mdb") == damaged);
        EXPECT_NE(said.find("A copy of it as it is was kept in \"" + backups[0].filename().string() + "\"."),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("do not delete it"), std::string::npos) << said;
        EXPECT_EQ(said.find(".."), std::string::npos) << said;
        EXPECT_TRUE(bytes_of(stars) == damaged);
    }
}

// The number of times a text holds a phrase.
std::size_t occurrences(const std::string& text, const std::string& phrase) {
    std::size_t count = 0;
    for (std::size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + phrase.size())) ++count;
    return count;
}

// Makes the option database remember `folder` (ending in a separator) as the folder of
// the events database in use, as SELECT EVENTS DATABASE does when the user reaches the
// file by that path.
void remember_events_folder(const fs::path& option_database, const std::string& folder) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(option_database.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "UPDATE option_name SET db_path = ?", -1, &update, nullptr), SQLITE_OK);
    sqlite3_bind_text(update, 1, folder.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    sqlite3_close(raw);
}

// A reference file that another program cuts to half its size just after the start
// checked it whole (the probe cuts it as the window naming its check closes): the start
// tells it as damaged in the box it uses for that file, never with a run-time error. A
// tabulated file, which holds nothing of the user's, is kept as it was and replaced by the
// delivered one, and the start goes on; a star or place file is kept in a backup folder
// and the start ends, naming it.
TEST(StartUpFiles, AReferenceFileCutShortJustAfterTheStartCheckedItIsToldAsDamaged) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    struct Case {
        const char* file;
        const char* title;
        bool goes_on;
    };
    const Case cases[] = {{"asteroid.mdb", "VELMORAK - DAMAGED DATA FILES", true},
                          {"outer3.mdb", "VELMORAK - DAMAGED DATA FILES", true},
                          {"stars.mdb", "VELMORAK - DATABASE DAMAGED", false},
                          {"place.mdb", "VELMORAK - DATABASE DAMAGED", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::TestDataFolder folder("velmorak_cut_short_", {"option.mdb", c.file});
        const fs::path data = folder.path();
        const auto whole = fs::file_size(data / c.file);
        test::ProbeActs acts;
        acts.cut_short_once_checked = c.file;
        const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
        EXPECT_TRUE(start.ended_in_time);
        EXPECT_EQ(start.cut_short, c.file) << "the probe did not cut the file short";
        const std::string all = all_told(start);
        EXPECT_EQ(all.find("Run-time error"), std::string::npos) << all;
        EXPECT_EQ(start.texts.size(), 1u) << all;
        if (start.texts.size() != 1u) continue;
        EXPECT_EQ(start.titles[0], c.title) << all;
        EXPECT_EQ(start.main_window_shown, c.goes_on) << all;
        const std::string& said = start.texts[0];
        EXPECT_NE(said.find("\"" + std::string(c.file) + "\" in the data folder " + data.string()), std::string::npos)
            << said;
        EXPECT_NE(said.find(c.goes_on ? "was damaged" : "is damaged"), std::string::npos) << said;
        const std::vector<fs::path> backups = folders_of(data);
        EXPECT_EQ(backups.size(), 1u) << said;
        if (backups.size() != 1u) continue;
        EXPECT_NE(said.find("\"" + backups[0].filename().string() + "\""), std::string::npos) << said;
        EXPECT_EQ(fs::file_size(backups[0] / c.file), whole / 2) << "the file as it was cut is kept";
        if (c.goes_on) {
            EXPECT_TRUE(bytes_of(data / c.file) == bytes_of(delivered_file(c.file))) << "the delivered file put back";
        }
    }
}

// The star file cut short just after the start checked it, at each of a table of points:
// how much of it is kept (its first page, a byte into the second, half, all but its last
// page), and when, as the check ends or once the start has read the file a number of times
// more (opening it, loading the star catalogue and the fixed points). Never a run-time error:
// the star file's damaged box, the file as cut kept in a backup folder, and the start ends,
// as the check would have told it.
TEST(StartUpFiles, TheStarFileCutShortJustAfterTheStartCheckedItIsToldInItsDamagedBoxWhereverTheCutFalls) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    const fs::path source = fs::path(std::getenv("VELMORAK_TEST_DATA")) / "stars.mdb";
    const std::uintmax_t whole = fs::file_size(source);
    const std::string header = bytes_of(source).substr(0, 100);
    const std::uintmax_t page = static_cast<unsigned char>(header[16]) << 8 | static_cast<unsigned char>(header[17]);
    ASSERT_GT(whole, 8 * page);
    struct Cut {
        long after_reads;  // 0: as the check ends
        std::uintmax_t kept;
        const char* kept_what;
    };
    std::vector<Cut> cuts = {{0, page, "its first page"},
                             {0, page + 1, "a byte into its second page"},
                             {0, whole / 2, "half of it"},
                             {0, whole - page, "all but its last page"}};
    for (const long reads : {1L, 2L, 3L, 5L, 8L, 13L, 21L, 34L, 55L, 89L}) cuts.push_back({reads, whole / 2, "half of it"});
    for (const long reads : {13L, 34L}) {
        cuts.push_back({reads, page, "its first page"});
        cuts.push_back({reads, whole - page, "all but its last page"});
    }
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(std::string(cut.kept_what) + " kept, " +
                     (cut.after_reads ? "after " + std::to_string(cut.after_reads) + " reads" : "as the check ends"));
        test::TestDataFolder folder("velmorak_stars_cut_", {"option.mdb", "stars.mdb"});
        const fs::path data = folder.path();
        test::ProbeActs acts;
        acts.cut_short_once_checked = "stars.mdb";
        acts.cut_to = cut.kept;
        acts.after_reads = cut.after_reads;
        const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
        EXPECT_TRUE(start.ended_in_time);
        ASSERT_EQ(start.cut_short, "stars.mdb") << "the probe did not cut the file short";
        const std::string all = all_told(start);
        EXPECT_EQ(all.find("Run-time error"), std::string::npos) << all;
        EXPECT_FALSE(start.main_window_shown) << all;
        EXPECT_EQ(start.texts.size(), 1u) << all;
        if (start.texts.size() != 1u) continue;
        EXPECT_EQ(start.titles[0], "VELMORAK - DATABASE DAMAGED") << all;
        const std::string& said = start.texts[0];
        EXPECT_NE(said.find("\"stars.mdb\" in the data folder " + data.string() + " is damaged"), std::string::npos)
            << said;
        const std::vector<fs::path> backups = folders_of(data);
        EXPECT_EQ(backups.size(), 1u) << said;
        if (backups.size() != 1u) continue;
        EXPECT_NE(said.find("\"" + backups[0].filename().string() + "\""), std::string::npos) << said;
        EXPECT_EQ(fs::file_size(backups[0] / "stars.mdb"), cut.kept) << "the file as it was cut is kept";
        EXPECT_EQ(fs::file_size(data / "stars.mdb"), cut.kept) << "left as it is";
    }
}

// The events file, which an earlier start made and remembered, cut to half its size by
// another program just after the start checked it: the start's reading of its table meets
// the cut and tells it as the check tells a damaged events file, in one box, leaves it as
// it is, and goes on to the main window without an events database; no run-time error.
TEST(StartUpFiles, TheEventsFileCutShortJustAfterTheStartCheckedItIsToldAndTheStartGoesOnWithoutIt) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_events_cut_");
    const fs::path data = folder.path();
    ASSERT_TRUE(start_program_in(data).main_window_shown);
    const fs::path file = data / "Velmorak.zod.mdb";
    const auto whole = fs::file_size(file);
    fs::remove(data / "checked_files.txt");  // the next start checks the file whole
    test::ProbeActs acts;
    acts.cut_short_once_checked = file.filename().string();
    const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
    EXPECT_TRUE(start.ended_in_time);
    ASSERT_EQ(start.cut_short, file.filename().string()) << "the probe did not cut the file short";
    const std::string all = all_told(start);
    EXPECT_EQ(all.find("Run-time error"), std::string::npos) << all;
    EXPECT_TRUE(start.main_window_shown) << all;
    ASSERT_EQ(start.texts.size(), 1u) << all;
    EXPECT_EQ(start.titles[0], "VELMORAK");
    EXPECT_NE(start.texts[0].find("The events database " + file.string() + " cannot be opened: it is damaged"),
              std::string::npos)
        << all;
    EXPECT_NE(start.texts[0].find("VELMORAK starts without an events database"), std::string::npos) << all;
    EXPECT_EQ(fs::file_size(file), whole / 2) << "left as it is";
}

// Another program's edit of place.mdb killed part-way (its journal beside the file), then a
// start with the disk full but for a little room: place.mdb is the file the program had at
// that name at its last start, so its journal is rolled back as SQLite rolls it back,
// without a copy, and the start goes on to the main window with nothing to say. (It ended,
// calling the file damaged, where a copy had to be made first.) On a disk of the test's own.
TEST(StartUpFiles, AKilledEditOfThePlaceFileIsUndoneAtTheNextStartWithoutACopyOnAFullDisk) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_full_disk_", {});
    const fs::path data = folder.path();
    const fs::path source = std::getenv("VELMORAK_TEST_DATA");
    const std::string place = (data / "place.mdb").string();
    const std::optional<std::string> told = test::on_a_small_disk(data, 160u << 20, [&]() -> std::string {
        // The disk holds the files the program writes; the others are links to the test's data.
        for (const char* file : test::kReferenceFiles) {
            const std::string name = file;
            if (name == "option.mdb" || name == "place.mdb") fs::copy_file(source / file, data / file);
            else fs::create_symlink(fs::absolute(source / file), data / file);
        }
        if (!start_program_in(data).main_window_shown) return "the first start did not reach its main window";
        const pid_t editor = ::fork();
        if (editor == 0) {
            test::FaultVfs vfs(test::kill_at_write_of(place, 2));
            sqlite3* raw = nullptr;
            sqlite3_open(place.c_str(), &raw);
            sqlite3_exec(raw, "UPDATE places SET tpl_place = 'Lost'", nullptr, nullptr, nullptr);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(editor, &status, 0);
        if (!WIFSIGNALED(status) || !fs::exists(place + "-journal")) return "the edit was not killed";
        if (!test::leave_room_on_disk(data, 256u << 10)) return "the disk did not fill";
        const test::ProgramStart start = start_program_in(data);
        std::string out = start.main_window_shown ? "shown" : "not shown";
        for (const std::string& text : start.texts) out += "; told: " + text;
        for (const auto& entry : fs::directory_iterator(data))
            if (const std::string name = entry.path().filename().string(); name.starts_with("place.mdb") && name != "place.mdb")
                out += "; beside it: " + name;
        sqlite3* raw = nullptr;
        sqlite3_open_v2(place.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(raw, "SELECT count(*) FROM places WHERE tpl_place = 'Lost'", [](void* out, int, char** row, char**) {
            if (std::string(row[0]) != "0") *static_cast<std::string*>(out) += "; the edit kept";
            return 0;
        }, &out, nullptr);
        sqlite3_close(raw);
        return out;
    });
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace or tmpfs, so no full disk";
    EXPECT_EQ(*told, "shown");
}

// What stands at the default events database's name cannot be opened: a file of zeros, a
// link that leads nowhere, an events file with a page of garbage. Each is told once, naming
// the file by one path and what was met, is left as it is, and the start goes on to the
// main window without an events database; no run-time error follows. So it is whether or not an
// earlier start remembered the file as the one in use, and where it remembered it through
// a link to the data folder (the default database's file by another path).
TEST(StartUpFiles, AnEventsFileThatCannotBeOpenedIsToldOnceAndTheStartGoesOnWithoutIt) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* said;
    };
    const Case cases[] = {
        {"a file of zeros",
         [](const fs::path& file) { std::ofstream(file, std::ios::binary) << std::string(8192, '\0'); },
         "it is damaged or is not a database"},
        {"a link that leads nowhere",
         [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone.zod.mdb", file); },
         "a link that leads nowhere"},
        {"a damaged events file",
         [](const fs::path& file) {
             sqlite3* raw = nullptr;
             sqlite3_open(file.c_str(), &raw);
             sqlite3_exec(raw,
                          "PRAGMA page_size = 4096; CREATE TABLE Events (F_Surname TEXT, F_Note TEXT);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                          " INSERT INTO Events SELECT 'Name' || i, hex(randomblob(40)) FROM n;",
                          nullptr, nullptr, nullptr);
             sqlite3_close(raw);
             const std::vector<int> pages = db::testing::leaf_pages(file.string(), "Events");
             ASSERT_GT(pages.size(), 4u);
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(pages[pages.size() / 2] - 1) * 4096);
             f << std::string(4096, '\x5a');
         },
         "it is damaged"},
    };
    enum class Reached { at_a_first_start, remembered, remembered_through_a_link };
    const std::pair<Reached, const char*> ways[] = {
        {Reached::at_a_first_start, ""},
        {Reached::remembered, ", after a start that remembered the file"},
        {Reached::remembered_through_a_link, ", remembered through a link to the data folder"}};
    for (const Case& c : cases)
        for (const auto& [reached, how] : ways) {
            SCOPED_TRACE(std::string(c.what) + how);
            test::TestDataFolder folder("velmorak_events_file_");
            const fs::path data = folder.path();
            const fs::path file = data / "Velmorak.zod.mdb";
            db::testing::TempFolder links;
            // The file as the start names it.
            fs::path named = file;
            if (reached != Reached::at_a_first_start) {
                ASSERT_TRUE(start_program_in(data).main_window_shown);
                ASSERT_TRUE(fs::remove(file));
            }
            if (reached == Reached::remembered_through_a_link) {
                const fs::path link = links.file("data");
                fs::create_directory_symlink(data, link);
                remember_events_folder(data / "option.mdb", link.string() + "/");
                named = link / file.filename();
            }
            c.make(file);
            const bool link = fs::is_symlink(file);
            const std::string before = link ? std::string() : bytes_of(file);
    
            const test::ProgramStart start = start_program_in(data);
            EXPECT_TRUE(start.ended_in_time);
            EXPECT_TRUE(start.main_window_shown);
            std::string all;
            for (const std::string& text : start.texts) all += text + "\n--\n";
            EXPECT_EQ(start.texts.size(), 1u) << all;
            if (start.texts.empty()) continue;
            const std::string& said = start.texts[0];
            EXPECT_EQ(start.titles[0], "VELMORAK");
            EXPECT_NE(said.find(named.string()), std::string::npos) << said;
            EXPECT_EQ(occurrences(said, "cannot be opened"), 1u) << said;
            if (named != file) {
                EXPECT_EQ(said.find(file.string()), std::string::npos) << "named two ways: " << said;
            }
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_NE(said.find("VELMORAK starts without an events database"), std::string::npos) << said;
            EXPECT_EQ(said.find("opened instead"), std::string::npos) << said;
            if (link)
                EXPECT_TRUE(fs::is_symlink(file) && !fs::exists(file));
            else
                EXPECT_TRUE(bytes_of(file) == before);
        }
}

// Makes the option database remember `file` as the events database in use.
void remember_events_file(const fs::path& option_database, const fs::path& file) {
    const std::string folder = file.parent_path().string() + "/", name = file.filename().string();
    ASSERT_EQ(test::sql_as_another_program(option_database, "UPDATE option_name SET db_path = '" + folder + "', db_name = '" + name + "'"),
              "");
}

// Another program (the sqlite3 shell) adds to the remembered events table a record whose key
// repeats another's once capitals are ignored, with no sort key: every start then meets the
// clash as it gives the record its key. Whether the remembered file is the default one or
// another, two starts go on to the main window with no run-time error; the first tells the
// clash in one box naming both records and saying only what then happens (the start goes on
// without an events database, or with the default one), and the file is left byte for byte.
TEST(StartUpFiles, AKeyClashAnotherProgramWroteInTheRememberedTableIsToldAndTheStartGoesOn) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    for (const bool the_default : {true, false}) {
        SCOPED_TRACE(the_default ? "the default file" : "another file");
        test::TestDataFolder folder("velmorak_key_clash_");
        const fs::path data = folder.path();
        ASSERT_TRUE(start_program_in(data).main_window_shown);
        db::testing::TempFolder elsewhere;
        fs::path file = data / "Velmorak.zod.mdb";
        if (!the_default) {
            const fs::path mine = elsewhere.file("Mine.zod.mdb");
            fs::copy_file(file, mine);
            remember_events_file(data / "option.mdb", mine);
            file = mine;
        }
        ASSERT_EQ(test::sql_as_another_program(file, "INSERT INTO Events (F_Surname, F_Firstname, F_Event, F_Version) VALUES "
                                     "('Ångström', 'Nils', 'Birth', '1'), ('ÅNGSTRöM', 'Nils', 'Birth', '1')"),
                  "");
        const std::string before = bytes_of(file);
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("start " + std::to_string(run));
            const test::ProgramStart start = start_program_in(data);
            const std::string all = all_told(start);
            EXPECT_TRUE(start.ended_in_time);
            EXPECT_TRUE(start.main_window_shown) << all;
            EXPECT_EQ(all.find("Run-time error"), std::string::npos) << all;
            EXPECT_TRUE(bytes_of(file) == before) << "left byte for byte";
            if (run == 2 && !the_default) {
                EXPECT_TRUE(start.texts.empty()) << "the default database, remembered now, opens without a word: " << all;
                continue;
            }
            ASSERT_EQ(start.texts.size(), 1u) << all;
            const std::string& said = start.texts[0];
            EXPECT_NE(said.find("The events table \"Events\" of the events database " + file.string()), std::string::npos)
                << said;
            EXPECT_NE(said.find("the record \"ÅNGSTRöM / Nils / Birth / 1\""), std::string::npos) << said;
            EXPECT_NE(said.find("repeats the record \"Ångström / Nils / Birth / 1\""), std::string::npos) << said;
            EXPECT_NE(said.find(the_default ? "VELMORAK starts without an events database"
                                            : "The default events database Velmorak.zod.mdb of the data folder is "
                                              "opened instead."),
                      std::string::npos)
                << said;
            EXPECT_EQ(said.find("made, empty"), std::string::npos) << said;
            EXPECT_EQ(said.find("is opened instead, and"), std::string::npos) << said;
        }
    }
}

// A sound SQLite file at the default events database's name that holds a view named Events,
// at a first start: named as what it is (a view, where no table "Events" can be made), never
// as damaged; left byte for byte, and the start goes on to the main window without an events
// database.
TEST(StartUpFiles, AViewNamedEventsInTheDefaultFileIsNamedAsAViewAtAFirstStart) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_events_view_");
    const fs::path file = folder.path() / "Velmorak.zod.mdb";
    ASSERT_EQ(test::sql_as_another_program(file, "CREATE TABLE Notes (Note TEXT); CREATE VIEW Events AS SELECT * FROM Notes"), "");
    const std::string before = bytes_of(file);
    const test::ProgramStart start = start_program_in(folder.path());
    const std::string all = all_told(start);
    EXPECT_TRUE(start.ended_in_time);
    EXPECT_TRUE(start.main_window_shown) << all;
    ASSERT_EQ(start.texts.size(), 1u) << all;
    const std::string& said = start.texts[0];
    EXPECT_NE(said.find("\"Events\" in the database file '" + file.string() + "' is a view, not a table"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("VELMORAK starts without an events database: remove or rename the view"), std::string::npos)
        << said;
    for (const char* untrue : {"damaged", "backup", "Run-time error", "made, empty"})
        EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n in: " << said;
    EXPECT_TRUE(bytes_of(file) == before) << "left byte for byte";
}


// Adds `count` events to the table "Events" of `file` as another program (the sqlite3 shell)
// does: what it said, "" for nothing.
std::string events_added_by_another_program(const fs::path& file, int count) {
    return test::sql_as_another_program(file, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                                  std::to_string(count) +
                                                  ") INSERT INTO Events (F_Surname, F_Firstname, F_Event, F_Version) "
                                                  "SELECT 'Name' || i, 'Ann', 'Birth', '1' FROM n");
}

// Another program writing a copy over the events file, as a shell's `>` or `cp` does, stopped
// part-way and holding the file open to write: nothing written yet (the file empty), the first
// 50 bytes, half of it. The start tells the file as being written (try again once the other
// program has finished), never as damaged nor with a backup to put back, leaves it as the other
// program leaves it, and goes on to the main window without an events database; once that
// program has finished, the next start opens the file without a word. A damaged file of its
// whole size that another program holds open to write (a sqlite3 shell left open on it) is
// still told as damaged.
TEST(StartUpFiles, AnEventsFileAnotherProgramIsWritingOverIsToldAsBeingWrittenNotAsDamaged) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_events_written_");
    const fs::path data = folder.path(), file = data / "Velmorak.zod.mdb";
    ASSERT_TRUE(start_program_in(data).main_window_shown);
    ASSERT_EQ(events_added_by_another_program(file, 300), "");
    // The copy the other program writes: the file as it is, with a page of garbage where
    // the damaged case has it.
    const std::string copy = bytes_of(file);
    std::string damaged = copy;
    damaged.replace(damaged.size() / 2 / 4096 * 4096, 4096, std::string(4096, '\x5a'));
    struct Case {
        const char* what;
        const std::string* written;
        std::size_t so_far;
        bool told_as_written;
    };
    const Case cases[] = {
        {"nothing written yet", &copy, 0, true},
        {"50 bytes written", &copy, 50, true},
        {"half written", &copy, copy.size() / 2, true},
        {"a damaged file written whole, held open", &damaged, damaged.size(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string so_far = c.written->substr(0, c.so_far);
        int fd = -1;  // the other program's
        test::OtherProcess other(
            [&] {
                fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
                if (fd < 0 || ::write(fd, so_far.data(), so_far.size()) != static_cast<ssize_t>(so_far.size()))
                    throw std::runtime_error("no write");
            },
            [&] {
                const std::string rest = c.written->substr(c.so_far);
                if (::write(fd, rest.data(), rest.size()) == static_cast<ssize_t>(rest.size())) ::close(fd);
            });
        const test::ProgramStart start = start_program_in(data);
        const std::string all = all_told(start);
        EXPECT_TRUE(start.main_window_shown) << all;
        ASSERT_EQ(start.texts.size(), 1u) << all;
        const std::string& said = start.texts[0];
        EXPECT_NE(said.find("VELMORAK starts without an events database"), std::string::npos) << said;
        if (c.told_as_written) {
            for (const std::string& phrase :
                 {"The events database " + file.string() + " cannot be opened: another program is writing it",
                  std::string("Try again once the other program has finished.")})
                EXPECT_NE(said.find(phrase), std::string::npos) << phrase << "\n in: " << said;
            for (const char* untrue : {"damaged", "not a database", "backup", "move it out", "Run-time error"})
                EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n in: " << said;
        } else {
            EXPECT_NE(said.find("cannot be opened: it is damaged"), std::string::npos) << said;
        }
        EXPECT_TRUE(bytes_of(file) == so_far) << "left as the other program leaves it";
        other.end();
        if (!c.told_as_written) continue;
        ASSERT_TRUE(bytes_of(file) == copy);
        const test::ProgramStart next = start_program_in(data);
        EXPECT_TRUE(next.main_window_shown);
        EXPECT_TRUE(next.texts.empty()) << next.texts.front();
    }
}

// The events file cut to half its size, another user's, of which the system does not tell a
// start without file privileges whether a program holds it open to write (a lease needs the
// file's owner): nothing shows another program is writing it, so the start tells it as
// damaged, as any cut file, never as being written, and leaves it as it is.
TEST(StartUpFiles, ACutEventsFileTheSystemDoesNotTellOfIsToldAsDamagedNotAsBeingWritten) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_events_cut_untold_");
    const fs::path data = folder.path(), file = data / "Velmorak.zod.mdb";
    ASSERT_TRUE(start_program_in(data).main_window_shown);
    ASSERT_EQ(events_added_by_another_program(file, 300), "");
    fs::resize_file(file, fs::file_size(file) / 2);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const std::string before = bytes_of(file);
    test::ProbeActs acts;
    acts.without_file_privileges = true;
    const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
    const std::string all = all_told(start);
    EXPECT_TRUE(start.main_window_shown) << all;
    ASSERT_EQ(start.texts.size(), 1u) << all;
    const std::string& said = start.texts[0];
    for (const std::string& phrase : {"The events database " + file.string() + " cannot be opened: it is damaged",
                                      std::string("VELMORAK starts without an events database")})
        EXPECT_NE(said.find(phrase), std::string::npos) << phrase << "\n in: " << said;
    for (const char* untrue : {"being written", "is writing it", "open to write", "Run-time error"})
        EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n in: " << said;
    EXPECT_TRUE(bytes_of(file) == before) << "left as it is";
}

// The events file emptied just after the start checked it, by another program that holds it
// open to write, as a shell's `>` does before it writes the file anew: SQLite then reads an
// empty file, without the table "Events". The start tells the file as being written, as it
// tells a file it finds so as it opens it, never the table as gone with what is named above
// to see to; leaves it as it is, and goes on to the main window without an events database.
TEST(StartUpFiles, AnEventsFileEmptiedJustAfterTheCheckByAProgramWritingItIsToldAsBeingWritten) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_events_emptied_");
    const fs::path data = folder.path(), file = data / "Velmorak.zod.mdb";
    ASSERT_TRUE(start_program_in(data).main_window_shown);
    ASSERT_EQ(events_added_by_another_program(file, 300), "");
    fs::remove(data / "checked_files.txt");  // the next start checks the file whole
    test::OtherProcess writer([&] {
        if (::open(file.c_str(), O_WRONLY | O_CLOEXEC) < 0) throw std::runtime_error("not opened");
    });
    test::ProbeActs acts;
    acts.cut_short_once_checked = file.filename().string();
    acts.cut_to = 0;
    const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
    ASSERT_EQ(start.cut_short, file.filename().string()) << "the probe did not empty the file";
    const std::string all = all_told(start);
    EXPECT_TRUE(start.main_window_shown) << all;
    ASSERT_EQ(start.texts.size(), 1u) << all;
    const std::string& said = start.texts[0];
    for (const std::string& phrase :
         {"The events database " + file.string() + " cannot be opened: another program is writing it",
          std::string("it is empty"), std::string("Try again once the other program has finished."),
          std::string("VELMORAK starts without an events database")})
        EXPECT_NE(said.find(phrase), std::string::npos) << phrase << "\n in: " << said;
    for (const char* untrue : {"not there any more", "see to what is named above", "damaged", "Run-time error"})
        EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n in: " << said;
    EXPECT_EQ(fs::file_size(file), 0u) << "left as it is";
}

// Another user's program killed as it wrote the events file (a `sudo sqlite3` ended part-way)
// left its rollback journal, or its write-ahead log and the log's index, beside it, one of
// which only that user may read (another owner, mode 0600). A start by the user, who may read
// the file but not that journal, log or index, names that file and what it is to the
// database, never the database as damaged (with a backup to put back, which would lose the
// commits in the log) nor its folder as one that may not be written; both are left byte for
// byte, and the start goes on to the main window without an events database.
TEST(StartUpFiles, AnEventsFileWhoseJournalOrLogAloneMayNotBeReadIsToldNamingThatFile) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    constexpr uid_t kAnotherUser = 65534;
    struct Case {
        const char* kind;
        const char* ending;
        std::function<std::unique_ptr<test::OtherProcess>(const fs::path&)> killed_write;
    };
    const Case cases[] = {
        {"rollback journal", "-journal",
         [](const fs::path& file) {
             return test::spilled_write_by_another_program(file.string(), "UPDATE Events SET F_Firstname = 'Bo'");
         }},
        {"write-ahead log", "-wal",
         [](const fs::path& file) {
             return test::write_ahead_writes_by_another_program(file.string(), "UPDATE Events SET F_Firstname = 'Cy'",
                                                                "UPDATE Events SET F_Firstname = 'Di'");
         }},
        {"write-ahead log's index", "-shm",
         [](const fs::path& file) {
             return test::write_ahead_writes_by_another_program(file.string(), "UPDATE Events SET F_Firstname = 'Ed'",
                                                                "UPDATE Events SET F_Firstname = 'Fi'");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        test::TestDataFolder folder("velmorak_events_beside_");
        const fs::path data = folder.path(), file = data / "Velmorak.zod.mdb";
        ASSERT_TRUE(start_program_in(data).main_window_shown);
        ASSERT_EQ(events_added_by_another_program(file, 300), "");
        c.killed_write(file)->kill();
        const fs::path beside = fs::canonical(file).string() + c.ending;
        ASSERT_TRUE(fs::exists(beside));
        ASSERT_EQ(::chown(beside.c_str(), kAnotherUser, kAnotherUser), 0);
        fs::permissions(beside, fs::perms::owner_read | fs::perms::owner_write);
        const std::string file_before = bytes_of(file), beside_before = bytes_of(beside);

        test::ProbeActs acts;
        acts.without_file_privileges = true;
        const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
        const std::string all = all_told(start);
        EXPECT_TRUE(start.main_window_shown) << all;
        ASSERT_EQ(start.texts.size(), 1u) << all;
        const std::string& said = start.texts[0];
        for (const std::string& phrase :
             {"The events database " + file.string() + " cannot be opened: its " + c.kind + " " + beside.string() +
                  " cannot be read (permission denied)",
              "VELMORAK starts without an events database: give the " + std::string(c.kind) + " permissions"})
            EXPECT_NE(said.find(phrase), std::string::npos) << phrase << "\n in: " << said;
        for (const char* untrue : {"damaged", "not a database", "may not be written", "backup", "Run-time error"})
            EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n in: " << said;
        EXPECT_TRUE(bytes_of(file) == file_before) << "the database not left as it was";
        EXPECT_TRUE(bytes_of(beside) == beside_before) << "the " << c.kind << " not left as it was";
    }
}

// A process id no process runs under now: a child that has ended.
pid_t an_ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Where page `page`'s tree header begins in a database file's `bytes` (past the file's header
// on page 1).
std::size_t tree_header_of(const std::string& bytes, std::uint32_t page) {
    const std::size_t page_size = std::size_t{static_cast<unsigned char>(bytes[16])} << 8 |
                                  static_cast<unsigned char>(bytes[17]);
    return (page - 1) * page_size + (page == 1 ? 100 : 0);
}

// `bytes` with `now` written from `offset` of page `page`'s tree header on: a damaged page.
std::string with_page_damaged(std::string bytes, std::uint32_t page, std::size_t offset, const std::string& now) {
    return bytes.replace(tree_header_of(bytes, page) + offset, now.size(), now);
}

// The start that makes the default events database removes, of the files under a make's
// working name, only what a make of the program killed part-way leaves: its exact name form
// (".making-" and the process id as the program writes it), a process that no longer runs,
// and what a make writes there (nothing yet, or the new database with every table it has,
// its table "Events" empty, and no more pages). Anything else under such names stays byte
// for byte: events databases of the user's under the name of a process that has ended or of
// 0, what a make writes under a process id of 0, of an ended process written with a leading
// zero, or of a process still running, and what a make writes with an event in a write-ahead
// log beside it; and a user's events database damaged so that it reads with fewer tables
// than a new one (a byte of the list of tables' pages: the table "Events" and its events out
// of sight) or with an empty table "Events" in more pages than a new one.
TEST(StartUpFiles, TheStartMakingTheDefaultDatabaseRemovesOnlyWhatAKilledMakeLeft) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_makings_");
    const fs::path data = folder.path(), file = data / "Velmorak.zod.mdb";
    // What a make writes whole before it names the file: the database a first start makes.
    ASSERT_TRUE(start_program_in(data).main_window_shown);
    const std::string made = bytes_of(file);
    // An events database of 50 events.
    ASSERT_EQ(events_added_by_another_program(file, 50), "");
    const std::string events = bytes_of(file);
    // Its list of tables (sqlite_master) lies in a root page of one cell over two leaves, the
    // first of ten rows, "Events" the fifth: the root's cell count 1 made 0, or the leaf's 10
    // made 4.
    using namespace std::string_literals;
    ASSERT_EQ(events.substr(tree_header_of(events, 1) + 3, 2), "\0\1"s);
    ASSERT_EQ(events.substr(tree_header_of(events, 11), 5), "\x0d\0\0\0\x0a"s) << "the list of tables lies otherwise";
    const std::string root_damaged = with_page_damaged(events, 1, 3, "\0\0"s);
    const std::string leaf_damaged = with_page_damaged(events, 11, 3, "\0\4"s);
    // An events database of 300 events whose table's root page, an inner page, reads as an
    // empty leaf.
    ASSERT_EQ(events_added_by_another_program(file, 250), "");
    const auto events_root = static_cast<std::uint32_t>(
        test::number_read_by_another_program(file.string(), "SELECT rootpage FROM sqlite_master WHERE name = 'Events'"));
    const std::string bytes_300 = bytes_of(file);
    ASSERT_EQ(bytes_300.substr(tree_header_of(bytes_300, events_root), 4), "\x05\0\0\0"s);
    const std::string seen_empty = with_page_damaged(bytes_300, events_root, 0, "\x0d\0\0\0\0"s);
    ASSERT_TRUE(fs::remove(file));
    const std::string ended = std::to_string(an_ended_process());
    // Each fails one of the three: the name's form, a process that has ended, a make's contents.
    const std::pair<std::string, const std::string*> users[] = {
        {"Mine.zod.mdb.making-99998", &events},
        {"Velmorak.zod.mdb.making-0", &events},
        {"Mine.zod.mdb.making-0", &made},
        {"Velmorak.zod.mdb.making-0" + ended, &made},
        {"Velmorak.zod.mdb.making-" + std::to_string(::getpid()), &made},
        {"Velmorak.zod.mdb.making-" + ended, &events},
        {"Keep.zod.mdb.making-" + ended, &root_damaged},
        {"Kept.zod.mdb.making-" + ended, &leaf_damaged},
        {"Full.zod.mdb.making-" + ended, &seen_empty},
    };
    const std::string nothing;
    const std::pair<std::string, const std::string*> makes[] = {
        {"Velmorak.zod.mdb.making-" + std::to_string(an_ended_process()), &made},
        {"Mine.zod.mdb.making-" + ended, &nothing},
    };
    for (const auto& [name, bytes] : users) std::ofstream(data / name, std::ios::binary) << *bytes;
    for (const auto& [name, bytes] : makes) std::ofstream(data / name, std::ios::binary) << *bytes;
    // What a make writes, and an event in its write-ahead log beside it, which a program that
    // switched it to that mode left when it was killed: the file's bytes alone hold no event.
    const fs::path logged = data / ("Velmorak.zod.mdb.making-" + std::to_string(an_ended_process()));
    std::ofstream(logged, std::ios::binary) << made;
    test::write_ahead_writes_by_another_program(
        logged.string(),
        "INSERT INTO Events (F_Surname, F_Firstname, F_Event, F_Version) VALUES ('Logged', 'Ann', 'Birth', '1')",
        "SELECT 1")
        ->kill();
    const std::string logged_bytes = bytes_of(logged), log_bytes = bytes_of(logged.string() + "-wal");
    ASSERT_FALSE(log_bytes.empty());

    const test::ProgramStart start = start_program_in(data);
    const std::string all = all_told(start);
    EXPECT_TRUE(start.main_window_shown) << all;
    EXPECT_TRUE(start.texts.empty()) << all;
    EXPECT_EQ(test::integrity_of(file.string()), "ok");
    for (const auto& [name, bytes] : users)
        EXPECT_TRUE(fs::exists(data / name) && bytes_of(data / name) == *bytes) << name << " not kept byte for byte";
    for (const auto& [name, bytes] : makes) EXPECT_FALSE(fs::exists(data / name)) << name << " left";
    EXPECT_TRUE(bytes_of(logged) == logged_bytes && bytes_of(logged.string() + "-wal") == log_bytes)
        << "a file whose event lies in its write-ahead log not kept byte for byte";
}

// The start that makes the default events database beside a file under a make's working name
// of a process that has ended, still empty, that another program (a sqlite3 shell given that
// name, here a child) holds open to write: that program is writing it, so the start keeps it
// (it was removed, and the other program's rows lost at its commit), and makes and opens the
// default database without a word. Once that program has let it go, the next make removes it.
TEST(StartUpFiles, TheStartMakingTheDefaultDatabaseKeepsAWorkingFileAnotherProgramHoldsOpenToWrite) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_making_held_");
    const fs::path data = folder.path(), file = data / "Velmorak.zod.mdb";
    ASSERT_TRUE(start_program_in(data).main_window_shown);
    ASSERT_TRUE(fs::remove(file));
    const fs::path working = data / ("Mine.zod.mdb.making-" + std::to_string(an_ended_process()));
    std::ofstream(working, std::ios::binary).close();
    auto writer = std::make_unique<test::OtherProcess>([&] {
        if (::open(working.c_str(), O_RDWR | O_CLOEXEC) < 0) throw std::runtime_error("not opened");
    });
    const test::ProgramStart start = start_program_in(data);
    const std::string all = all_told(start);
    EXPECT_TRUE(start.main_window_shown) << all;
    EXPECT_TRUE(start.texts.empty()) << all;
    EXPECT_EQ(test::integrity_of(file.string()), "ok");
    EXPECT_TRUE(fs::exists(working)) << "the file another program is writing was removed";
    writer.reset();
    ASSERT_TRUE(fs::remove(file));
    EXPECT_TRUE(start_program_in(data).main_window_shown);
    EXPECT_FALSE(fs::exists(working)) << "left once nothing writes it";
}

// The same through a second mount of the data folder (a FUSE view, as bindfs or a network share
// of the same disk gives it), where the system sees no writer of the folder's own path: the
// start through the view keeps the working file, whether another program holds it open to write
// there or none does, since it cannot tell, and makes and opens the default database; the start
// in the folder itself removes it once nothing writes it. (Through the view the start removed
// the file another program was writing.)
TEST(StartUpFiles, TheStartThroughASecondMountKeepsAWorkingFileWhoseWritersItCannotSee) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_making_view_");
    const fs::path data = folder.path(), file = data / "Velmorak.zod.mdb";
    ASSERT_TRUE(start_program_in(data).main_window_shown);
    const std::string made = bytes_of(file);
    const test::FuseView view(data, data.string() + ".view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    const fs::path working = data / ("Mine.zod.mdb.making-" + std::to_string(an_ended_process()));
    std::ofstream(working, std::ios::binary) << made;
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "another program holds it open to write" : "nothing holds it open");
        std::unique_ptr<test::OtherProcess> writer;
        if (written)
            writer = std::make_unique<test::OtherProcess>([&] {
                if (::open(working.c_str(), O_RDWR | O_CLOEXEC) < 0) throw std::runtime_error("not opened");
            });
        // Removed through the view, which would otherwise answer from its cache for a while.
        ASSERT_TRUE(fs::remove(view.path() / file.filename()));
        const test::ProgramStart start = start_program_in(view.path());
        const std::string all = all_told(start);
        EXPECT_TRUE(start.main_window_shown) << all;
        EXPECT_EQ(all.find(working.filename().string()), std::string::npos) << all;
        EXPECT_EQ(test::integrity_of(file.string()), "ok");
        EXPECT_TRUE(fs::exists(working) && bytes_of(working) == made) << "the working file was not kept";
    }
    ASSERT_TRUE(fs::remove(file));
    EXPECT_TRUE(start_program_in(data).main_window_shown);
    EXPECT_FALSE(fs::exists(working)) << "left in the folder itself once nothing writes it";
}

}  // namespace
}  // namespace velmorak
