// The backup of the data files: the dated folder's name, what is copied, damaged files
// copied and named, the order in which copies, folder and name reach the disk, and
// failures (I/O errors, a full disk, a kill) that must leave no backup folder behind.

#include "data/data_backup.h"

#include "data/events_fixture.h"
#include "platform/db/busy_wait.h"
#include "platform/db/read_copy.h"
#include "support/child_text.h"
#include "support/die_at_rename.h"
#include "support/one_action.h"
#include "support/file_size_limit.h"
#include "support/read_errors.h"
#include "support/refused_syncs.h"
#include "support/other_process.h"
#include "support/small_disk.h"
#include "support/without_file_privileges.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorak {
namespace {

namespace fs = std::filesystem;

// Another program's change of every event of big.mdb, each first name made longer so that
// the pages it spills split and move rows: a copy of the file as it lies fails SQLite's check.
constexpr const char* kUncommittedChange = "UPDATE Events SET F_Firstname = 'UNCOMMITTED ' || F_Firstname";
constexpr const char* kUncommittedEvents = "SELECT count(*) FROM Events WHERE F_Firstname LIKE 'UNCOMMITTED%'";
// A change another program committed before it began the one above.
constexpr const char* kCommittedChange = "UPDATE Events SET F_Firstname = 'COMMITTED ' || F_Firstname";
constexpr const char* kCommittedEvents = "SELECT count(*) FROM Events WHERE F_Firstname LIKE 'COMMITTED%'";

TEST(BackupFolderName, EachNumberAfterOneBlankAndTwoBeforeTheHour) {
    EXPECT_EQ(backup_folder_name({2024, 3, 5, 14, 7, 9}), "backup 2024 3 5  14 7 9");
    EXPECT_EQ(backup_folder_name({1999, 12, 31, 9, 5, 3}), "backup 1999 12 31  9 5 3");
    EXPECT_EQ(backup_folder_name({2030, 1, 1, 0, 0, 0}), "backup 2030 1 1  0 0 0");
}

// A data folder with three database files (one of them an events database, one
// named in capitals) and two other files.
struct Backup : ::testing::Test {
    void SetUp() override {
        for (const char* name : {"option.mdb", "Velmorak.zod.mdb", "PLACE.MDB"})
            test::make_events_database(folder.folder() + name, {"Events"})->close();
        std::ofstream(folder.folder() + "notes.txt") << "x";
        std::ofstream(folder.folder() + "back_colour.jpg") << "x";
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.str())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A database of some 200 kB, so a copy takes more than one write, its 400 events in the
    // table "Events".
    void make_big_file(const std::string& name = "big.mdb", const std::vector<std::string>& tables = {"Events"}) {
        auto db = test::make_events_database(folder.folder() + name, tables);
        db->begin_transaction();
        auto rs = db->open_table("Events");
        for (int i = 0; i < 400; ++i) {
            rs->add_new();
            rs->set("F_Surname", "Surname" + std::to_string(i));
            rs->set("F_Firstname", std::string(40, 'x'));
            rs->set("F_Event", "Birth");
            rs->set("F_Version", "1");
            rs->update();
        }
        db->commit_transaction();
        db->close();
    }
    // The folder "data" beside the fixture's files, made afresh holding a copy of each: a data
    // folder of its own for each case of a test.
    fs::path fresh_data_folder() const {
        const fs::path data = fs::path(folder.str()) / "data";
        fs::remove_all(data);
        fs::create_directory(data);
        for (const auto& entry : fs::directory_iterator(folder.str()))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), data / entry.path().filename());
        return data;
    }
    const LocalDateTime now{2024, 3, 5, 14, 7, 9};
    test::TempFolder folder;
};

TEST_F(Backup, CopiesEveryDatabaseFileIntoTheDatedFolder) {
    const BackupResult first = back_up_data_files(folder.str(), now);
    ASSERT_TRUE(first.ok) << first.failed_file << ": " << first.failure;
    EXPECT_EQ(first.folder, fs::path(folder.str()) / "backup 2024 3 5  14 7 9");
    std::vector<std::string> copied;
    for (const auto& entry : fs::directory_iterator(first.folder)) copied.push_back(entry.path().filename().string());
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"PLACE.MDB", "Velmorak.zod.mdb", "option.mdb"}));
    // A second backup within the same second.
    const BackupResult second = back_up_data_files(folder.str(), now);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.folder.filename(), "backup 2024 3 5  14 7 9 2");
}

TEST_F(Backup, AFailedCopyLeavesNoBackupFolderAndNamesTheFile) {
    const std::vector<std::string> before = entries();
    const struct {
        const char* fault;
        std::function<void(const fs::path&, const fs::path&)> copy;
    } faults[] = {
        {"the third copy fails",
         [n = 0](const fs::path& from, const fs::path& to) mutable {
             if (++n == 3) throw fs::filesystem_error("cannot copy", from, std::make_error_code(std::errc::io_error));
             fs::copy_file(from, to);
         }},
        {"the folder goes missing before the third copy",
         [n = 0](const fs::path& from, const fs::path& to) mutable {
             if (++n == 3) fs::remove_all(to.parent_path());
             fs::copy_file(from, to);
         }},
        {"a copy comes out different",
         [n = 0](const fs::path& from, const fs::path& to) mutable {
             fs::copy_file(from, to);
             if (++n == 3) std::ofstream(to, std::ios::app) << "garbage";
         }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.fault);
        const BackupResult result = back_up_data_files(folder.str(), now, f.copy);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failed_file, "Velmorak.zod.mdb") << "the third file in name order, case ignored";
        EXPECT_FALSE(result.failure.empty());
        const std::string text = backup_report(folder.str(), result).text;
        EXPECT_NE(text.find(folder.folder() + "Velmorak.zod.mdb could not be copied"), std::string::npos) << text;
        EXPECT_EQ(text.find("unfinished"), std::string::npos) << "names the data file, not its copy: " << text;
        EXPECT_EQ(entries(), before);
    }
    const BackupResult missing = back_up_data_files(folder.folder() + "gone", now);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(entries(), before);
}


// The mark of a backup under way, which a backup killed just after its folder took its
// dated name leaves there.
constexpr const char* kBackupMark = ".velmorak backup under way";

// Every file of the backup folder holds the bytes of the data file of its name; the
// folder holds nothing else (but the mark, where `mark_allowed`).
void expect_whole_copies(const fs::path& data, const fs::path& backup, bool mark_allowed = false) {
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !(name.ends_with(".mdb") || name.ends_with(".MDB"))) continue;
        ++files;
        std::ifstream a(entry.path(), std::ios::binary), b(backup / name, std::ios::binary);
        const std::string x((std::istreambuf_iterator<char>(a)), {}), y((std::istreambuf_iterator<char>(b)), {});
        EXPECT_TRUE(b.good() || b.eof()) << name << " missing from " << backup;
        EXPECT_EQ(x.size(), y.size()) << name;
        EXPECT_TRUE(x == y) << name;
    }
    const bool marked = mark_allowed && fs::exists(backup / kBackupMark);
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(backup), fs::directory_iterator())),
              files + (marked ? 1 : 0));
}

std::vector<fs::path> folders_named(const fs::path& data, std::string_view ending) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.is_directory() && entry.path().filename().string().ends_with(ending)) found.push_back(entry.path());
    return found;
}

TEST_F(Backup, DamagedOrForeignDatabaseFilesAreCopiedAsTheyStandAndNamed) {
    // A text file named stars.mdb, outer3.mdb cut short, and half an asteroid.mdb
    // with its inner pages; the intact events database must be backed up all the same.
    std::ofstream(folder.folder() + "stars.mdb") << "These are not the stars you are looking for.\n";
    for (const char* name : {"outer3.mdb", "asteroid.mdb"}) {
        auto db = test::make_events_database(folder.folder() + name, {"Events", "More", "Most"});
        db->close();
        fs::resize_file(folder.folder() + name, fs::file_size(folder.folder() + name) / (name[0] == 'o' ? 3 : 2));
    }
    std::ofstream(folder.folder() + "empty.mdb");
    // Cut to one byte: SQLite alone would take it for an empty database.
    std::ofstream(folder.folder() + "cut.mdb") << 'S';
    const BackupResult result = back_up_data_files(folder.str(), now);
    ASSERT_TRUE(result.ok) << result.failed_file << ": " << result.failure;
    expect_whole_copies(folder.str(), result.folder);
    std::vector<std::string> named;
    for (const std::string& d : result.damaged) named.push_back(d.substr(0, d.find(':')));
    EXPECT_EQ(named, (std::vector<std::string>{"asteroid.mdb", "cut.mdb", "empty.mdb", "outer3.mdb", "stars.mdb"}));
    const BackupReport report = backup_report(folder.str(), result);
    EXPECT_TRUE(report.warning);
    for (const char* name : {"stars.mdb", "outer3.mdb", "asteroid.mdb", "cut.mdb"})
        EXPECT_NE(report.text.find(folder.folder() + name), std::string::npos) << report.text;
    EXPECT_EQ(report.text.find("Velmorak.zod.mdb"), std::string::npos) << "the intact ones are not named";
    EXPECT_EQ(report.text.find(result.folder.string()), std::string::npos) << "the data files are named, not the copies";
}

TEST_F(Backup, CopiesAndFolderReachTheDiskBeforeTheDatedNameAndTheNameAfter) {
    std::vector<std::string> order;
    const fs::path dated = fs::path(folder.str()) / "backup 2024 3 5  14 7 9";
    const BackupResult result = back_up_data_files(folder.str(), now, {}, [&](const fs::path& p) {
        const std::string what = p == fs::path(folder.str())      ? "data folder"
                                 : p.filename().string().ends_with(" (unfinished)") ? "unfinished folder"
                                                                                    : "copy " + p.filename().string();
        order.push_back(what + (fs::exists(dated) ? " after the rename" : ""));
        sync_to_disk(p);
    });
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(order, (std::vector<std::string>{"copy option.mdb", "copy PLACE.MDB", "copy Velmorak.zod.mdb",
                                               "unfinished folder", "data folder after the rename"}));
}

TEST_F(Backup, AnIoErrorOrAFullDiskAtAnySyncPointLeavesNoFolderOrACompleteOne) {
    int tried = 0;
    for (const int code : {EIO, ENOSPC}) {
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE("sync " + std::to_string(n) + " fails with " + std::to_string(code));
            const BackupResult result = back_up_data_files(folder.str(), now, {}, [n, code, k = 0](const fs::path& p) mutable {
                if (++k == n) throw std::system_error(code, std::generic_category());
                sync_to_disk(p);
            });
            ++tried;
            EXPECT_TRUE(folders_named(folder.str(), " (unfinished)").empty());
            const std::string text = backup_report(folder.str(), result).text;
            if (code == ENOSPC) {
                EXPECT_NE(text.find("the disk is full"), std::string::npos) << text;
            }
            if (n < 5) {
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(entries().size(), 5u) << "no backup folder";
            } else {
                // The name could not be made durable: the copies are whole and it is said.
                ASSERT_TRUE(result.ok);
                expect_whole_copies(folder.str(), result.folder);
                EXPECT_TRUE(backup_report(folder.str(), result).warning);
                fs::remove_all(result.folder);
            }
        }
    }
    RecordProperty("cases", tried);
}

// A backup the disk has no room for is told as what refused it, each kind in its own words:
// a full disk (a disk of the test's own) with what the copies need and what is free, each in
// a unit that shows it; the user's disk quota, met as the copies are synced; the file-size
// limit VELMORAK was started with, named. None is told as another kind, and no folder is
// left behind; the same where big.mdb is in write-ahead mode, its commits in the log of a
// writer killed, which SQLite writes into its copy (the copies then need the log's room too).
TEST_F(Backup, NoRoomForTheCopiesIsToldAsWhatRefusedThem) {
    make_big_file();
    struct Case {
        const char* what;
        int error;
        std::vector<std::string> said;
        std::vector<std::string> untrue;
    };
    const Case cases[] = {
        {"a full disk", ENOSPC, {"could not be copied (the disk is full: the copies need "}, {"quota", "limit"}},
        {"a quota met as the copies are synced", EDQUOT,
         {"could not be copied (the disk quota of the user VELMORAK runs as is reached)"}, {"full", "limit", "free"}},
        {"a file-size limit of 40,000 bytes", EFBIG,
         {"big.mdb could not be copied (VELMORAK may write no file larger than 40,000 bytes (39.1 KB), the file-size "
          "limit it was started with (ulimit -f))"},
         {"full", "quota", "free"}},
    };
    int told = 0;
    for (const bool write_ahead : {false, true}) {
        if (write_ahead) {
            test::write_ahead_writes_by_another_program(folder.folder() + "big.mdb", kCommittedChange,
                                                        kUncommittedChange)
                ->kill();
            ASSERT_TRUE(fs::exists(folder.folder() + "big.mdb-wal"));
        }
        // What the copies need (the files and their logs), and what the data folder holds.
        std::uint64_t needed = 0, held = 0;
        for (const auto& entry : fs::directory_iterator(folder.str())) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            held += entry.file_size();
            if (name.ends_with(".mdb") || name.ends_with(".MDB") || name.ends_with(".mdb-wal")) needed += entry.file_size();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (write_ahead ? ", big.mdb in write-ahead mode" : ""));
            const std::string data = folder.folder() + "data";
            fs::remove_all(data);
            fs::create_directory(data);
            // The data files, put in the data folder before the limit or the filter is set, and
            // on the test's own disk once it is mounted over the folder.
            const auto put_data_files = [&] {
                for (const auto& entry : fs::directory_iterator(folder.str()))
                    if (entry.is_regular_file()) fs::copy_file(entry.path(), data + "/" + entry.path().filename().string());
            };
            if (c.error != ENOSPC) put_data_files();
            const auto back_up = [&] {
                if (fs::is_empty(data)) put_data_files();
                const BackupResult result = back_up_data_files(data, now);
                std::string text = (result.ok ? "made\n" : "") + backup_report(data, result).text;
                for (const auto& entry : fs::directory_iterator(data))
                    if (entry.is_directory()) text += "\nFOLDER LEFT " + entry.path().filename().string();
                return text;
            };
            std::optional<std::string> text;
            if (c.error == ENOSPC) {
                // Room for the data files and a few pages more: not for their copies.
                text = test::on_a_small_disk(data, held + 16 * 4096, back_up);
            } else if (c.error == EDQUOT) {
                const auto child = test::text_from_child([&] {
                    return test::refuse_every_sync(EDQUOT) ? back_up() : std::string("no filter");
                });
                if (child && child->text != "no filter") text = child->text;
            } else {
                text = test::with_file_size_limit(40000, back_up);
            }
            if (!text) continue;  // the system refuses a disk or a filter of the test's own
            ++told;
            EXPECT_FALSE(text->starts_with("made")) << "the backup must fail: " << *text;
            for (const std::string& said : c.said) EXPECT_NE(text->find(said), std::string::npos) << said << "\n in: " << *text;
            for (const std::string& untrue : c.untrue) EXPECT_EQ(text->find(untrue), std::string::npos) << untrue << "\n in: " << *text;
            for (const char* untrue : {"(0.0 ", "nput/output", "FOLDER LEFT", "left out"})
                EXPECT_EQ(text->find(untrue), std::string::npos) << untrue << "\n in: " << *text;
            if (c.error == ENOSPC) {
                // What the copies need is what the data files and their logs hold; less than that is free.
                static const std::regex figures(R"(the copies need ([\d,]+) bytes \(\d+\.\d (KB|MB)\), and ([\d,]+) bytes \(\d+\.\d (KB|MB)\) are free\))");
                std::smatch m;
                ASSERT_TRUE(std::regex_search(*text, m, figures)) << *text;
                const auto number = [](std::string digits) {
                    std::erase(digits, ',');
                    return std::stoull(digits);
                };
                EXPECT_EQ(number(m[1]), needed) << *text;
                EXPECT_LT(number(m[3]), needed) << *text;
            }
        }
    }
    if (told == 0) GTEST_SKIP() << "the system refuses a disk and a filter of system calls of the test's own";
}

// The room a full disk is told to have free is the room the user may still fill: on a disk
// that keeps part of its room for the administrator (as ext4 keeps 5%), VELMORAK run by a
// user may write none of that part, and it is not counted ("... are free" where a user can
// write only a fraction of it would send the user to make room that is not wanted, or make
// the failed backup look like a fault of the program).
TEST_F(Backup, TheRoomToldFreeBesideAFullDiskIsTheRoomTheUserMayStillFill) {
    make_big_file();
    std::uint64_t data_bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder.str()))
        if (entry.path().extension() == ".mdb" || entry.path().extension() == ".MDB") data_bytes += entry.file_size();
    const std::string data = folder.folder() + "data";
    fs::create_directory(data);
    // Half its room kept from the users; the users' part filled but for half the copies.
    const auto told = test::on_a_disk_keeping_room(data, 8 << 20, 50, [&] {
        for (const auto& entry : fs::directory_iterator(folder.str()))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), data + "/" + entry.path().filename().string());
        if (!test::give_up_file_privileges()) return std::string("privileges kept");
        if (!test::leave_room_on_disk(data, data_bytes / 2)) return std::string("the disk did not fill");
        const BackupResult result = back_up_data_files(data, now);
        const std::string text = (result.ok ? "made\n" : "") + backup_report(data, result).text;
        // What the user may still write: page after page until the disk is full.
        const auto more = fs::path(data) / "more";
        fs::create_directory(more);
        const std::optional<std::uintmax_t> room = test::fill_disk(more);
        return text + "\nFILLED " + (room ? std::to_string(*room) : std::string("nothing"));
    });
    if (!told) GTEST_SKIP() << "the system refuses a disk of the test's own that keeps room (a loop device)";
    ASSERT_FALSE(told->starts_with("made")) << "the backup must fail: " << *told;
    static const std::regex figures(R"(, and ([\d,]+) bytes \(\d+\.\d (?:KB|MB)\) are free\)[\s\S]*\nFILLED (\d+)$)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*told, m, figures)) << *told;
    std::string free_digits = m[1];
    std::erase(free_digits, ',');
    const std::uint64_t free = std::stoull(free_digits), filled = std::stoull(m[2]);
    // The file that filled it took a few blocks of its own for the places of its data.
    EXPECT_GE(free, filled) << *told;
    EXPECT_LE(free, filled + 16 * 1024) << *told;
}

// A data file whose read fails part-way (a bad sector past its first part): the backup fails
// naming the file and the system's error, and leaves no folder, never a shorter copy kept.
TEST_F(Backup, ADataFileWhoseReadFailsPartWayFailsTheBackupNamingIt) {
    make_big_file();
    const auto run = test::with_reads_failing(folder.folder() + "big.mdb", 2, EIO, [&] {
        const BackupResult result = back_up_data_files(folder.str(), now);
        return (result.ok ? "made\n" : "") + backup_report(folder.str(), result).text;
    });
    if (!run) GTEST_SKIP() << "the system lets no test answer a child's reads";
    EXPECT_GE(run->failed, 1);
    EXPECT_FALSE(run->text.starts_with("made")) << "the backup must fail";
    EXPECT_NE(run->text.find("big.mdb could not be copied (" + std::error_code(EIO, std::generic_category()).message() +
                             ")"),
              std::string::npos)
        << run->text;
    EXPECT_TRUE(folders_named(folder.str(), " (unfinished)").empty());
    EXPECT_EQ(entries().size(), 6u) << "no backup folder";
}

TEST_F(Backup, AKilledBackupLeavesNoShortFolderAndTheNextOneClearsItsRemains) {
    make_big_file();
    int tried = 0;
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE("killed at sync " + std::to_string(n));
        const pid_t child = ::fork();
        if (child == 0) {
            back_up_data_files(folder.str(), now, {}, [n, k = 0](const fs::path& p) mutable {
                if (++k == n) ::kill(::getpid(), SIGKILL);
                sync_to_disk(p);
            });
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ++tried;
        EXPECT_TRUE(n == 7 ? WIFEXITED(status) : WIFSIGNALED(status)) << "6 sync points: 4 copies, folder, parent";
        // A folder of the dated name is complete; killed as it took that name, it still
        // holds the mark, which the next backup removes, naming the folder.
        const std::vector<fs::path> dated = folders_named(folder.str(), "14 7 9");
        bool marked = false;
        for (const fs::path& d : dated) {
            expect_whole_copies(folder.str(), d, true);
            marked = marked || fs::exists(d / kBackupMark);
        }
        EXPECT_EQ(marked, n == 6) << "killed at the sync of the new name";
        const BackupResult next = back_up_data_files(folder.str(), now);
        ASSERT_TRUE(next.ok) << next.failure;
        EXPECT_TRUE(next.leftovers.empty());
        EXPECT_TRUE(folders_named(folder.str(), " (unfinished)").empty());
        expect_whole_copies(folder.str(), next.folder);
        for (const fs::path& d : dated) expect_whole_copies(folder.str(), d);
        if (marked) {
            const std::string said = backup_report(folder.str(), next).text;
            EXPECT_NE(said.find("stopped as it ended had copied every file"), std::string::npos) << said;
            EXPECT_NE(said.find(dated.front().string()), std::string::npos) << said;
        }
        for (const auto& entry : fs::directory_iterator(folder.str()))
            if (entry.is_directory()) fs::remove_all(entry.path());
    }
    RecordProperty("cases", tried);
}

// A backup killed as its folder was to take its dated name, every copy made and on the
// disk, leaves no whole copy behind unnamed: the next backup finds the folder still marked
// as its own, removes it and says so. A folder of the unfinished form without the mark
// that holds data-file copies alone (what a backup of an earlier build killed there left)
// may be a whole backup: it is named and kept.
TEST_F(Backup, ABackupKilledAsItsFolderTakesItsNameLeavesNothingUnnamed) {
    make_big_file();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!test::die_at_first_rename()) ::_exit(3);
        back_up_data_files(folder.str(), {2024, 3, 4, 9, 0, 0});
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "this system offers no system-call filter";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << "killed at the rename";
    const std::vector<fs::path> killed = folders_named(folder.str(), "");
    ASSERT_EQ(killed.size(), 1u);
    const fs::path earlier = fs::path(folder.str()) / "backup 2024 3 2  8 0 0 (unfinished)";
    fs::create_directory(earlier);
    fs::copy_file(fs::path(folder.str()) / "option.mdb", earlier / "option.mdb");

    const BackupResult next = back_up_data_files(folder.str(), now);
    ASSERT_TRUE(next.ok) << next.failure;
    const std::string said = backup_report(folder.str(), next).text;
    EXPECT_NE(said.find(killed[0].string()), std::string::npos) << said;
    EXPECT_NE(said.find(earlier.string()), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(earlier / "option.mdb"));
    for (const fs::path& left : folders_named(folder.str(), ""))
        EXPECT_TRUE(left == next.folder || said.find(left.string()) != std::string::npos) << left << " unnamed";
}

// Only a folder the backup itself made and left unfinished when it was killed goes; the
// user's folders whose names merely look like one stay with all they hold, however close
// the name, and the message names what was removed.
TEST_F(Backup, RemovesOnlyTheUnfinishedFoldersOfItsOwnKilledBackupsAndSaysWhich) {
    const pid_t child = ::fork();
    if (child == 0) {
        back_up_data_files(folder.str(), {2024, 3, 4, 9, 0, 0}, {}, [](const fs::path&) { ::kill(::getpid(), SIGKILL); });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed at its first sync";
    const fs::path killed = fs::path(folder.str()) / "backup 2024 3 4  9 0 0 (unfinished)";
    ASSERT_TRUE(fs::is_directory(killed));
    // The user's: one of another name, one named exactly as a backup's unfinished folder
    // (the name the backup below would take), and an empty one.
    const std::vector<std::pair<std::string, std::string>> users = {
        {"backup of my charts (unfinished)", "chart.mdb"},
        {"backup 2024 3 5  14 7 9 (unfinished)", "notes.txt"},
        {"backup 2024 3 1  8 0 0 (unfinished)", ""}};
    for (const auto& [name, file] : users) {
        fs::create_directory(fs::path(folder.str()) / name);
        if (!file.empty()) std::ofstream(fs::path(folder.str()) / name / file) << "the user's own";
    }
    // The mark under a name that is not exactly the backup's (one blank before the hour),
    // and a link of the exact form leading to a marked folder elsewhere: neither is followed
    // nor removed, nor named.
    const fs::path near_name = fs::path(folder.str()) / "backup 2024 3 4 9 0 0 (unfinished)";
    const fs::path elsewhere = fs::path(folder.str()) / "elsewhere" / "marked";
    const fs::path link = fs::path(folder.str()) / "backup 2024 3 3  9 0 0 (unfinished)";
    for (const fs::path& marked : {near_name, elsewhere}) {
        fs::create_directories(marked);
        std::ofstream(marked / kBackupMark) << "a mark";
        std::ofstream(marked / "chart.mdb") << "the user's own";
    }
    fs::create_directory_symlink(elsewhere, link);
    const BackupResult result = back_up_data_files(folder.str(), now);
    ASSERT_TRUE(result.ok) << result.failure;
    expect_whole_copies(folder.str(), result.folder);
    EXPECT_FALSE(fs::exists(killed));
    for (const auto& [name, file] : users) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_directory(fs::path(folder.str()) / name));
        const std::size_t held = static_cast<std::size_t>(
            std::distance(fs::directory_iterator(fs::path(folder.str()) / name), fs::directory_iterator()));
        EXPECT_EQ(held, file.empty() ? 0u : 1u);
        if (!file.empty()) {
            std::ifstream in(fs::path(folder.str()) / name / file);
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "the user's own");
        }
    }
    for (const fs::path& marked : {near_name, elsewhere}) {
        EXPECT_TRUE(fs::exists(marked / kBackupMark)) << marked;
        EXPECT_TRUE(fs::exists(marked / "chart.mdb")) << marked;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    const BackupReport report = backup_report(folder.str(), result);
    EXPECT_NE(report.text.find("backup 2024 3 4  9 0 0 (unfinished)"), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("removed"), std::string::npos) << report.text;
    for (const auto& [name, file] : users) EXPECT_EQ(report.text.find(name), std::string::npos) << report.text;
    for (const fs::path& other : {near_name, link})
        EXPECT_EQ(report.text.find(other.filename().string()), std::string::npos) << report.text;
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> files_in(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string((std::istreambuf_iterator<char>(in)), {});
    }
    return files;
}

// BACKUP beside another program's write of big.mdb: one whose pages spilled into the file
// before its commit, the journal of such a writer killed part-way, and a writer in
// write-ahead mode whose committed change lies in its log ("big.mdb-wal") alone, with an
// uncommitted one spilled there after it, held open, killed, or closed, in its normal or its
// exclusive locking mode (which keeps no index "-shm" beside the log). The backup never holds
// a torn copy nor one short of a commit. A copy holds every committed event and none of the
// uncommitted change, passes SQLite's check and needs no file beside it; a file that cannot be
// read whole while another program's lock lasts past the one wait of the user's action is left
// out, told in the lock's words naming the program; a journal proved another file's is not
// rolled into the copy. Nothing is called damaged, and the data files and what lies beside
// them (journals, logs and their indexes) stay byte for byte, with nothing made beside them.
TEST_F(Backup, AFileAnotherProgramIsWritingIsCopiedAsCommittedOrLeftOutInTheLocksWords) {
    make_big_file();
    enum class Other {
        holds_its_write,
        rolls_back_as_the_backup_waits,
        killed,
        killed_and_journal_copied,
        write_ahead_holds_its_write,
        write_ahead_killed,
        write_ahead_closed,
        write_ahead_exclusive,
        write_ahead_exclusive_killed,
    };
    const struct {
        const char* what;
        Other other;
        bool left_out;
        long committed;     // events of the committed change the copy holds
        const char* said;   // after "big.mdb: " in the report, where something is said of it
    } cases[] = {
        {"another program holds its spilled write throughout", Other::holds_its_write, true, 0, "it is locked by "},
        {"another program rolls its spilled write back as the backup waits", Other::rolls_back_as_the_backup_waits,
         false, 0, nullptr},
        {"another program killed part-way, its journal beside the file", Other::killed, false, 0,
         "the save was undone in the copy"},
        {"... and a copy of that journal beside option.mdb too", Other::killed_and_journal_copied, false, 0,
         "the save was undone in the copy"},
        {"in write-ahead mode, its commit in the log, another write under way", Other::write_ahead_holds_its_write,
         false, 400, nullptr},
        {"in write-ahead mode, its commit in the log, killed part-way", Other::write_ahead_killed, false, 400, nullptr},
        {"in write-ahead mode, closed: no log beside the file", Other::write_ahead_closed, false, 400, nullptr},
        {"in write-ahead mode with an exclusive lock held throughout", Other::write_ahead_exclusive, true, 0,
         "it is locked by "},
        {"in write-ahead mode with an exclusive lock, killed: its log without an index",
         Other::write_ahead_exclusive_killed, false, 400, nullptr},
    };
    const test::ShortLockWaits short_waits(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = fresh_data_folder();
        const fs::path big = data / "big.mdb";
        const bool write_ahead = c.other >= Other::write_ahead_holds_its_write;
        auto other = write_ahead ? test::write_ahead_writes_by_another_program(big.string(), kCommittedChange,
                                                                               kUncommittedChange,
                                                                               c.other >= Other::write_ahead_exclusive)
                                 : test::spilled_write_by_another_program(big.string(), kUncommittedChange);
        const std::string holder = test::client_named(*other, true);
        if (!write_ahead) {
            ASSERT_FALSE(db::Database::check_file(big.string()).empty()) << "the spilled pages tear the file as it lies";
        }
        if (c.other == Other::killed || c.other == Other::killed_and_journal_copied) {
            other->kill();
            ASSERT_TRUE(fs::exists(big.string() + "-journal"));
        }
        if (c.other == Other::killed_and_journal_copied) fs::copy_file(big.string() + "-journal", data / "option.mdb-journal");
        if (c.other == Other::write_ahead_killed || c.other == Other::write_ahead_exclusive_killed) other->kill();
        if (c.other == Other::write_ahead_closed) other->end();
        if (write_ahead) {
            // What a reader is given lies in the log: the file's bytes alone lack the commit.
            ASSERT_EQ(fs::exists(big.string() + "-wal"), c.other != Other::write_ahead_closed);
            ASSERT_EQ(fs::exists(big.string() + "-shm"), c.other < Other::write_ahead_closed);
            const fs::path alone = fs::path(folder.str()) / "alone.mdb";
            fs::copy_file(big, alone, fs::copy_options::overwrite_existing);
            ASSERT_EQ(test::number_read_by_another_program(alone.string(), kCommittedEvents),
                      c.other == Other::write_ahead_closed ? 400 : 0);
            for (const char* beside : {"", "-wal", "-shm"}) fs::remove(alone.string() + beside);
        }
        std::map<std::string, std::string> before = files_in(data);
        db::set_wait_shown([&](bool waiting) {
            if (waiting && c.other == Other::rolls_back_as_the_backup_waits) other->end();
        });
        const long waits = db::lock_waits_begun();
        BackupResult result;
        {
            const db::UserAction action;
            result = back_up_data_files(data, now);
        }
        db::set_wait_shown({});
        EXPECT_LE(db::lock_waits_begun() - waits, 1) << "one wait for a lock in one action";
        ASSERT_TRUE(result.ok) << result.failure;
        const std::string said = backup_report(data, result).text;
        EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
        EXPECT_TRUE(result.damaged.empty()) << result.damaged.front();

        std::map<std::string, std::string> after = files_in(data);
        if (c.other == Other::rolls_back_as_the_backup_waits)
            for (auto* files : {&before, &after}) files->erase("big.mdb"), files->erase("big.mdb-journal");
        EXPECT_TRUE(after == before) << "the data files and what lies beside them as they were";
        const std::map<std::string, std::string> copies = files_in(result.folder);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : copies) names.push_back(name);
        for (const char* name : {"PLACE.MDB", "Velmorak.zod.mdb", "option.mdb"})
            EXPECT_TRUE(copies.count(name) && copies.at(name) == before.at(name)) << name << " copied byte for byte";
        if (c.said) {
            EXPECT_NE(said.find(big.string() + ": " + c.said), std::string::npos) << said;
        }
        if (c.left_out) {
            EXPECT_EQ(names, (std::vector<std::string>{"PLACE.MDB", "Velmorak.zod.mdb", "option.mdb"}));
            EXPECT_NE(said.find(big.string() + ": it is locked by " + holder), std::string::npos) << said;
            EXPECT_NE(said.find("left out"), std::string::npos) << said;
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"PLACE.MDB", "Velmorak.zod.mdb", "big.mdb", "option.mdb"}));
            const std::string copy = (result.folder / "big.mdb").string();
            EXPECT_EQ(db::Database::check_file(copy), "");
            const std::string& bytes = copies.at("big.mdb");
            EXPECT_TRUE(bytes.size() > 19 && bytes[18] == 1 && bytes[19] == 1)
                << "a copy in SQLite's rollback mode, needing no log beside it";
            EXPECT_EQ(test::number_read_by_another_program(copy, "SELECT count(*) FROM Events"), 400);
            EXPECT_EQ(test::number_read_by_another_program(copy, kCommittedEvents), c.committed);
            EXPECT_EQ(test::number_read_by_another_program(copy, kUncommittedEvents), 0);
            EXPECT_EQ(said.find("left out"), std::string::npos) << said;
        }
        if (c.other == Other::killed_and_journal_copied) {
            EXPECT_NE(said.find((data / "option.mdb").string() + ": the journal was not made for this file"),
                      std::string::npos)
                << said;
        }
        other.reset();
    }
}

// Writes zeros over the first bytes of the first page of `table` in `file`: a page of no kind,
// which SQLite's check of every page names. "" when done, else why not.
std::string damage_the_table(const std::string& file, const std::string& table) {
    const long root = test::number_read_by_another_program(file, "SELECT rootpage FROM sqlite_master WHERE name = '" +
                                                                     table + "'");
    const long page_size = test::number_read_by_another_program(file, "PRAGMA page_size");
    if (root < 2 || page_size <= 0) return "no such table";
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp((root - 1) * page_size);
    out.write(std::string(8, '\0').data(), 8);
    return out.good() ? "" : "not written";
}

// A damaged file is named with what its copy holds: one SQLite reads no database in, copied as
// it stands; one beside the journal of another program's write killed part-way, damaged with
// the save undone as it is without, copied with the save undone; and one in write-ahead mode
// whose writer was killed, copied with the changes committed in its log. An empty file with a
// log beside it (which a reader's connection would delete) is copied as it stands, the log
// left as it is.
TEST_F(Backup, EachDamagedFileIsNamedWithWhatItsCopyHolds) {
    std::ofstream(folder.folder() + "stars.mdb") << "These are not the stars you are looking for.\n";
    for (const char* name : {"undone.mdb", "logged.mdb"}) {
        make_big_file(name, {"Events", "Other"});
        ASSERT_EQ(damage_the_table(folder.folder() + name, "Other"), "") << name;
    }
    auto spilled = test::spilled_write_by_another_program(folder.folder() + "undone.mdb", kUncommittedChange);
    spilled->kill();
    ASSERT_TRUE(fs::exists(folder.folder() + "undone.mdb-journal"));
    auto logged = test::write_ahead_writes_by_another_program(folder.folder() + "logged.mdb", kCommittedChange,
                                                              kUncommittedChange);
    logged->kill();
    ASSERT_TRUE(fs::exists(folder.folder() + "logged.mdb-wal"));
    std::ofstream(folder.folder() + "empty.mdb");
    fs::copy_file(folder.folder() + "logged.mdb-wal", folder.folder() + "empty.mdb-wal");
    const std::map<std::string, std::string> before = files_in(folder.str());

    const BackupResult result = back_up_data_files(folder.str(), now);
    ASSERT_TRUE(result.ok) << result.failure;
    const BackupReport report = backup_report(folder.str(), result);
    EXPECT_TRUE(report.warning);
    const struct {
        const char* file;
        const char* copy_holds;
    } named[] = {
        {"empty.mdb", ": it is empty; copied as it stands"},
        {"logged.mdb", "; copied with the changes committed in its write-ahead log"},
        {"stars.mdb", ": it is not a database; copied as it stands"},
        {"undone.mdb", "; copied with the unfinished save undone, as its next opening gives it"},
    };
    ASSERT_EQ(result.damaged.size(), std::size(named)) << report.text;
    for (std::size_t i = 0; i < std::size(named); ++i) {
        const std::string& entry = result.damaged[i];
        EXPECT_TRUE(entry.starts_with(std::string(named[i].file) + ": ")) << entry;
        EXPECT_TRUE(entry.ends_with(named[i].copy_holds)) << entry;
        EXPECT_NE(report.text.find(folder.folder() + entry), std::string::npos) << report.text;
    }
    EXPECT_EQ(report.text.find("each was copied as it stands"), std::string::npos) << report.text;
    EXPECT_TRUE(files_in(folder.str()) == before) << "the data files and what lies beside them as they were";
    EXPECT_EQ(test::number_read_by_another_program((result.folder / "logged.mdb").string(), kCommittedEvents), 400);
}


// A file SQLite reads beside a data file that the user may not read, the data file itself
// readable: the write-ahead log of a writer killed ("big.mdb-wal"), its index ("-shm"), or the
// rollback journal of a save killed part-way ("-journal"). The backup never names the readable
// data file as the one that could not be read: a file it cannot copy for want of a read is named
// itself, with the system's words; and the data files and what lies beside them stay byte for
// byte, with no folder left behind where no backup was made.
TEST_F(Backup, AFileBesideADataFileThatMayNotBeReadIsNamedItself) {
    make_big_file();
    const std::string denied = std::error_code(EACCES, std::generic_category()).message();
    const struct {
        const char* what;
        bool write_ahead;
        const char* unreadable;  // the file beside big.mdb that the user may not read
        const char* told;        // after big.mdb's path, where the backup fails; "" where it is made
    } cases[] = {
        {"the write-ahead log", true, "-wal", " could not be copied: its write-ahead log "},
        {"the write-ahead log's index", true, "-shm", ""},
        {"the rollback journal", false, "-journal", " could not be copied: its rollback journal "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = fresh_data_folder();
        const fs::path big = data / "big.mdb";
        auto other = c.write_ahead
                         ? test::write_ahead_writes_by_another_program(big.string(), kCommittedChange, kUncommittedChange)
                         : test::spilled_write_by_another_program(big.string(), kUncommittedChange);
        other->kill();
        const fs::path beside = big.string() + c.unreadable;
        ASSERT_TRUE(fs::exists(beside));
        const std::map<std::string, std::string> before = files_in(data);
        fs::permissions(beside, fs::perms::none);
        const auto child = test::text_from_child([&] {
            if (!test::give_up_file_privileges()) return std::string("privileges kept");
            const BackupResult result = back_up_data_files(data, now);
            return (result.ok ? "made\n" : "") + backup_report(data, result).text;
        });
        fs::permissions(beside, fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_TRUE(child);
        const std::string& told = child->text;
        if (*c.told == '\0') {
            EXPECT_TRUE(told.starts_with("made\n")) << told;
            EXPECT_EQ(told.find("damaged"), std::string::npos) << told;
            EXPECT_EQ(told.find(denied), std::string::npos) << told;
        } else {
            EXPECT_NE(told.find("No backup was made: " + big.string() + c.told + beside.string() + " could not be read (" +
                                denied + ")"),
                      std::string::npos)
                << told;
            EXPECT_EQ(told.find(big.string() + " could not be copied (" + denied + ")"), std::string::npos) << told;
            EXPECT_TRUE(folders_named(data, "14 7 9").empty());
            EXPECT_TRUE(folders_named(data, " (unfinished)").empty());
        }
        EXPECT_TRUE(files_in(data) == before) << "the data files and what lies beside them as they were";
    }
}


// Writes `bytes` into the file at `path` as a program that takes no lock does: from its start,
// the file cut to nothing first where `over` (as `cp` or a shell's `>` opens it), else after
// what it holds. False where it could not.
bool write_without_a_lock(const fs::path& path, std::string_view bytes, bool over) {
    const int fd = ::open(path.c_str(), O_WRONLY | (over ? O_TRUNC : O_APPEND));
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

// Another program writing a copy of another version of big.mdb over it in place, as `cp`
// does: the file cut to nothing as it is opened, then written from its start, no lock taken.
// Found empty or part-written while that program holds it open to write, the file is left out
// as being written; found so, the other program finishing its write just before the backup
// asks whether the file is held open to write, or written by it as the backup reads it (the
// write made just before one of the backup's reads of the file, at each read in turn), it is
// left out in the words of a file another program wrote as VELMORAK copied it, or copied whole
// as one version or the other: never copied empty or cut short and called damaged, never
// failing the whole backup. The other files are backed up byte for byte; once the other
// program has finished, the next backup copies the new version.
TEST_F(Backup, AFileAnotherProgramCopiesOverIsLeftOutNeverCopiedEmptyOrCut) {
    make_big_file();
    const fs::path data = fs::path(folder.str()) / "data";
    // The other version: big.mdb with every first name changed.
    const fs::path version = fs::path(folder.str()) / "version";
    fs::copy_file(folder.folder() + "big.mdb", version);
    ASSERT_EQ(test::sql_as_another_program(version.string(), "UPDATE Events SET F_Firstname = 'NEWER'"), "");
    const std::string older = files_in(folder.str()).at("big.mdb"), newer = files_in(folder.str()).at("version");
    fs::remove(version);
    ASSERT_NE(older, newer);
    const std::string_view first_half = std::string_view(newer).substr(0, newer.size() / 2),
                           second_half = std::string_view(newer).substr(newer.size() / 2);
    enum class Other {
        cut_and_held,         // cut to nothing, holding it open to write the new version
        half_written_held,    // the same, the first half of the new version written
        finishes_once_found_empty,  // cut and held, the new version written whole once the copy is found empty
        cut_half_written_as_read,  // found empty, the first half written as the backup reads it
        written_as_read,      // the older version whole, the new one written over it as the backup reads it
    };
    const struct {
        const char* what;
        Other other;
    } cases[] = {
        {"cut to nothing, held open to write", Other::cut_and_held},
        {"cut, half the new version written, held open to write", Other::half_written_held},
        {"cut, held, and finishing once the copy is found empty", Other::finishes_once_found_empty},
        {"found empty, half the new version written at a read of the backup's", Other::cut_half_written_as_read},
        {"the new version written over the old at a read of the backup's", Other::written_as_read},
    };
    const std::string written_words = "big.mdb: another program wrote to it as VELMORAK copied it, so it was not "
                                      "copied whole";
    const std::string being_written_words = "big.mdb: it is being written: another program holds it open to write, "
                                            "and a copy of it reads as no sound database (";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool finishes = c.other == Other::finishes_once_found_empty;
        const bool held = c.other == Other::cut_and_held || c.other == Other::half_written_held || finishes;
        // The backup of a fresh data folder, the change made at the `nth` read (none at 0),
        // run in a traced child; its report ("made" first where one was made) and the copy
        // of big.mdb (nullopt: none).
        struct Run {
            std::string told;
            std::optional<std::string> copy;
        };
        const auto back_up = [&](int nth, const std::function<void()>& change) -> std::optional<Run> {
            const auto work = [&] {
                const BackupResult result = back_up_data_files(data, now);
                return (result.ok ? "made\n" : "") + backup_report(data, result).text;
            };
            const auto traced = nth == 0 ? std::optional<test::ReadsFailed>(test::ReadsFailed{work()})
                                         : test::with_file_changed_at_read(data / "big.mdb", nth, change, work);
            if (!traced) return std::nullopt;
            Run run{traced->text, std::nullopt};
            for (const fs::path& dated : folders_named(data, "14 7 9")) {
                const std::map<std::string, std::string> copies = files_in(dated);
                for (const char* name : {"PLACE.MDB", "Velmorak.zod.mdb", "option.mdb"})
                    EXPECT_TRUE(copies.count(name) && copies.at(name) == files_in(data).at(name))
                        << name << " copied byte for byte";
                if (copies.count("big.mdb")) run.copy = copies.at("big.mdb");
                fs::remove_all(dated);
            }
            return run;
        };
        if (held) {
            fresh_data_folder();
            const fs::path big = data / "big.mdb";
            const auto fd = std::make_shared<int>(-1);
            auto other = std::make_unique<test::OtherProcess>(
                [&, fd] {
                    *fd = ::open(big.c_str(), O_WRONLY | O_TRUNC);
                    if (*fd < 0) throw std::runtime_error("not opened");
                    if (c.other == Other::half_written_held &&
                        ::write(*fd, first_half.data(), first_half.size()) != static_cast<ssize_t>(first_half.size()))
                        throw std::runtime_error("not written");
                },
                [&, fd] {
                    const std::string_view rest = c.other == Other::half_written_held ? second_half : newer;
                    if (::write(*fd, rest.data(), rest.size()) == static_cast<ssize_t>(rest.size())) ::close(*fd);
                });
            const std::string as_held = files_in(data).at("big.mdb");
            if (finishes)
                db::set_copy_steps_seen([&](db::CopyStep step, const std::string& file) {
                    if (step == db::CopyStep::found_unsound && fs::path(file).filename() == "big.mdb") other->end();
                });
            const std::optional<Run> run = back_up(0, {});
            db::set_copy_steps_seen({});
            ASSERT_TRUE(run);
            ASSERT_TRUE(run->told.starts_with("made\n")) << run->told;
            EXPECT_EQ(run->told.find("damaged"), std::string::npos) << run->told;
            EXPECT_NE(run->told.find(finishes ? written_words : being_written_words), std::string::npos) << run->told;
            EXPECT_FALSE(run->copy) << "a copy of a file another program is writing over";
            EXPECT_TRUE(files_in(data).at("big.mdb") == (finishes ? newer : as_held))
                << "the file as the other program left it";
            other->end();
            ASSERT_TRUE(files_in(data).at("big.mdb") == newer);
            const std::optional<Run> next = back_up(0, {});
            ASSERT_TRUE(next);
            EXPECT_EQ(next->told.find("big.mdb:"), std::string::npos) << next->told;
            EXPECT_TRUE(next->copy && *next->copy == newer) << "the next backup copies the new version whole";
            continue;
        }
        // The reads the backup makes of the file, counted once without a change: the write
        // is made at each of them in turn.
        const auto prepare = [&] {
            fresh_data_folder();
            if (c.other == Other::cut_half_written_as_read) fs::resize_file(data / "big.mdb", 0);
        };
        prepare();
        const std::optional<test::ReadsFailed> counted = test::with_file_changed_at_read(
            data / "big.mdb", 0, [] {}, [&] { return std::string(back_up_data_files(data, now).ok ? "made" : ""); });
        if (!counted) GTEST_SKIP() << "the system lets no test stop a child at its reads";
        ASSERT_EQ(counted->text, "made");
        ASSERT_GE(counted->reads, 1);
        for (int nth = 1; nth <= counted->reads; ++nth) {
            SCOPED_TRACE("the write made at the backup's read " + std::to_string(nth) + " of " +
                         std::to_string(counted->reads));
            prepare();
            const std::optional<Run> run = back_up(nth, [&] {
                EXPECT_TRUE(c.other == Other::cut_half_written_as_read
                                ? write_without_a_lock(data / "big.mdb", first_half, false)
                                : write_without_a_lock(data / "big.mdb", newer, true));
            });
            ASSERT_TRUE(run);
            ASSERT_TRUE(run->told.starts_with("made\n")) << run->told;
            EXPECT_EQ(run->told.find("damaged"), std::string::npos) << run->told;
            if (run->copy) {
                EXPECT_TRUE(c.other == Other::written_as_read && (*run->copy == older || *run->copy == newer))
                    << "a copy of " << run->copy->size() << " bytes, neither version whole";
                EXPECT_EQ(run->told.find("big.mdb:"), std::string::npos) << run->told;
            } else {
                EXPECT_NE(run->told.find(written_words), std::string::npos) << run->told;
            }
        }
    }
}


// Sets the times of the file at `path` to now, as `touch` and the tools that sync a folder do,
// its bytes left as they are.
void touch(const fs::path& path) { EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0) << path; }

// A sound file another program merely holds open to append without writing a byte (as a log
// kept open does), and a file whose times alone change as it is copied (`touch`, a tool syncing
// the folder): touched just before each of the backup's reads of it in turn, and once its copy
// was compared with it. Nothing wrote to it, so it is copied byte for byte, and nothing is said
// of it being written; a file SQLite reads no database in is copied so as it stands, and named
// for what it is.
TEST_F(Backup, AFileHeldOpenWithoutAWriteOrOnlyTouchedIsCopiedWhole) {
    make_big_file();
    std::ofstream(folder.folder() + "notes.mdb") << "Not a database, but the user's own notes.\n";
    const fs::path data = fs::path(folder.str()) / "data";
    // The backup of the data folder in this process or a traced child: "made" first where one was
    // made, then its report; and the copy of `name` (nullopt: none).
    struct Run {
        std::string told;
        std::optional<std::string> copy;
    };
    const auto run_of = [&](const std::string& name, const std::string& told) {
        Run run{told, std::nullopt};
        for (const fs::path& dated : folders_named(data, "14 7 9")) {
            const std::map<std::string, std::string> copies = files_in(dated);
            if (copies.count(name)) run.copy = copies.at(name);
            fs::remove_all(dated);
        }
        return run;
    };
    const auto work = [&] {
        const BackupResult result = back_up_data_files(data, now);
        return (result.ok ? "made\n" : "") + backup_report(data, result).text;
    };
    for (const std::string name : {"big.mdb", "notes.mdb"}) {
        SCOPED_TRACE(name);
        const fs::path file = data / name;
        const auto expect_copied_whole = [&](const Run& run) {
            ASSERT_TRUE(run.told.starts_with("made\n")) << run.told;
            EXPECT_EQ(run.told.find("left out"), std::string::npos) << run.told;
            EXPECT_EQ(run.told.find("being written"), std::string::npos) << run.told;
            EXPECT_EQ(run.told.find("wrote to it"), std::string::npos) << run.told;
            EXPECT_TRUE(run.copy && *run.copy == files_in(data).at(name)) << "copied byte for byte";
            if (name == "notes.mdb") {
                EXPECT_NE(run.told.find(file.string() + ": it is not a database; copied as it stands"), std::string::npos)
                    << run.told;
            }
        };
        // (A file that is no database, held open to write, may be a copy being written over it.)
        if (name == "big.mdb") {
            SCOPED_TRACE("held open to append by another program, nothing written");
            fresh_data_folder();
            const test::OtherProcess holder([&] {
                if (::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) < 0) throw std::runtime_error("not opened");
            });
            expect_copied_whole(run_of(name, work()));
        }
        {
            SCOPED_TRACE("touched once its copy was compared with it");
            fresh_data_folder();
            db::set_copy_steps_seen([&](db::CopyStep step, const std::string& copied) {
                if (step == db::CopyStep::compared && fs::path(copied).filename() == name) touch(copied);
            });
            const std::string told = work();
            db::set_copy_steps_seen({});
            expect_copied_whole(run_of(name, told));
        }
        fresh_data_folder();
        const std::optional<test::ReadsFailed> counted = test::with_file_changed_at_read(file, 0, [] {}, work);
        if (!counted) GTEST_SKIP() << "the system lets no test stop a child at its reads";
        ASSERT_GE(counted->reads, 1);
        for (int nth = 1; nth <= counted->reads; ++nth) {
            SCOPED_TRACE("touched before the backup's read " + std::to_string(nth) + " of " +
                         std::to_string(counted->reads));
            fresh_data_folder();
            const std::optional<test::ReadsFailed> traced =
                test::with_file_changed_at_read(file, nth, [&] { touch(file); }, work);
            ASSERT_TRUE(traced);
            expect_copied_whole(run_of(name, traced->text));
        }
    }
}

// Another program rewriting big.mdb in place with another version of the same size, taking no
// lock and keeping the file's inode (as `rsync --inplace` does): the first half written just
// before one of the backup's reads of the file (at each read in turn), the program paused
// there, and the second half written once the backup compared its copy with the file. The
// file's times alone change, so the backup compares it with the copy once more: a copy is kept
// only where it is one version or the other whole, never the mix the file was part-way, which
// SQLite's check passes (the versions differ in one column of every event, each page whole).
TEST_F(Backup, AFileRewrittenInPlaceByAProgramTakingNoLockIsNeverCopiedAsAMixOfVersions) {
    make_big_file();
    const std::string big = folder.folder() + "big.mdb";
    ASSERT_EQ(test::sql_as_another_program(big, "UPDATE Events SET F_day = '1'"), "");
    const fs::path version = fs::path(folder.str()) / "version";
    fs::copy_file(big, version);
    ASSERT_EQ(test::sql_as_another_program(version.string(), "UPDATE Events SET F_day = '2'"), "");
    const std::string older = files_in(folder.str()).at("big.mdb"), newer = files_in(folder.str()).at("version");
    fs::remove(version);
    ASSERT_EQ(older.size(), newer.size());
    ASSERT_NE(older.substr(0, older.size() / 2), newer.substr(0, newer.size() / 2));
    ASSERT_NE(older.substr(older.size() / 2), newer.substr(newer.size() / 2));
    const fs::path data = fs::path(folder.str()) / "data";
    const fs::path file = data / "big.mdb";
    // Writes one half of the newer version in place, as a program taking no lock does.
    const auto write_half = [&](bool second) {
        const int fd = ::open(file.c_str(), O_WRONLY);
        const std::size_t from = second ? newer.size() / 2 : 0, count = second ? newer.size() - from : newer.size() / 2;
        const bool written = fd >= 0 && ::pwrite(fd, newer.data() + from, count, static_cast<off_t>(from)) ==
                                            static_cast<ssize_t>(count);
        if (fd >= 0) ::close(fd);
        return written;
    };
    const auto work = [&] {
        db::set_copy_steps_seen([&](db::CopyStep step, const std::string& copied) {
            if (step == db::CopyStep::compared && fs::path(copied).filename() == "big.mdb" && !write_half(true))
                throw std::runtime_error("the second half was not written");
        });
        const BackupResult result = back_up_data_files(data, now);
        return (result.ok ? "made\n" : "") + backup_report(data, result).text;
    };
    const auto prepare = [&] {
        fresh_data_folder();
        ASSERT_TRUE(files_in(data).at("big.mdb") == older);
    };
    prepare();
    const std::optional<test::ReadsFailed> counted = test::with_file_changed_at_read(file, 0, [] {}, work);
    if (!counted) GTEST_SKIP() << "the system lets no test stop a child at its reads";
    ASSERT_GE(counted->reads, 2);
    int kept = 0;
    for (int nth = 1; nth <= counted->reads; ++nth) {
        SCOPED_TRACE("the first half written before the backup's read " + std::to_string(nth) + " of " +
                     std::to_string(counted->reads));
        prepare();
        const std::optional<test::ReadsFailed> traced =
            test::with_file_changed_at_read(file, nth, [&] { EXPECT_TRUE(write_half(false)); }, work);
        ASSERT_TRUE(traced);
        const std::string& told = traced->text;
        ASSERT_TRUE(told.starts_with("made\n")) << told;
        EXPECT_EQ(told.find("damaged"), std::string::npos) << told;
        std::optional<std::string> copy;
        for (const fs::path& dated : folders_named(data, "14 7 9"))
            if (const auto copies = files_in(dated); copies.count("big.mdb")) copy = copies.at("big.mdb");
        if (copy) {
            ++kept;
            EXPECT_TRUE(*copy == older || *copy == newer) << "a copy of neither version whole";
        } else {
            EXPECT_NE(told.find("big.mdb: another program wrote to it as VELMORAK copied it"), std::string::npos)
                << told;
        }
    }
    EXPECT_LT(kept, counted->reads) << "every rewrite went unseen";
}

// A database file in write-ahead mode (its log beside it, the writer killed) over which another
// program writes a copy of it as `cp` does, paused part-way holding it open: SQLite's online
// backup reads the pages the log does not hold from a file cut short. The copy that reads as
// no sound database is not kept: the file is left out as being written, nothing called damaged.
TEST_F(Backup, AWriteAheadFileACopyIsBeingWrittenOverIsLeftOutAsBeingWritten) {
    make_big_file();
    const fs::path data = fresh_data_folder();
    const fs::path big = data / "big.mdb";
    const std::string whole = files_in(data).at("big.mdb");
    auto logged = test::write_ahead_writes_by_another_program(
        big.string(), "UPDATE Events SET F_Firstname = 'ONE' WHERE rowid = 1", kUncommittedChange);
    logged->kill();
    ASSERT_TRUE(fs::exists(big.string() + "-wal"));
    const std::string_view first_half = std::string_view(whole).substr(0, whole.size() / 2);
    test::OtherProcess cp([&] {
        const int fd = ::open(big.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0 || ::write(fd, first_half.data(), first_half.size()) != static_cast<ssize_t>(first_half.size()))
            throw std::runtime_error("not written");
    });
    const std::map<std::string, std::string> before = files_in(data);
    const BackupResult result = back_up_data_files(data, now);
    ASSERT_TRUE(result.ok) << result.failure;
    const std::string told = backup_report(data, result).text;
    EXPECT_NE(told.find(big.string() + ": it is being written: another program holds it open to write"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("damaged"), std::string::npos) << told;
    std::vector<std::string> copied;
    for (const auto& [name, bytes] : files_in(result.folder)) copied.push_back(name);
    EXPECT_EQ(copied, (std::vector<std::string>{"PLACE.MDB", "Velmorak.zod.mdb", "option.mdb"}))
        << "nothing of a file being written over";
    EXPECT_TRUE(files_in(data) == before) << "the data files and what lies beside them as they were";
}

// A copy that reads as no sound database, of a file the system does not tell whether a program
// holds open to write (here another user's file, which takes no lease from a process without
// privileges): the copy is not kept, and the words say only what is known, never that another
// program writes the file; the other files are backed up.
TEST_F(Backup, ADamagedFileTheSystemDoesNotTellOfIsLeftOutWithoutClaimingAWriter) {
    std::ofstream(folder.folder() + "notes.mdb") << "Not a database.\n";
    const fs::path data = fresh_data_folder();
    ASSERT_EQ(::chown((data / "notes.mdb").c_str(), 12345, 12345), 0);
    const auto child = test::text_from_child([&] {
        if (!test::give_up_file_privileges()) return std::string("privileges kept");
        const BackupResult result = back_up_data_files(data, now);
        std::string copies;
        for (const auto& [name, bytes] : files_in(result.folder)) copies += name + " ";
        return (result.ok ? "made\n" : "") + copies + "\n" + backup_report(data, result).text;
    });
    ASSERT_TRUE(child);
    const std::string& told = child->text;
    ASSERT_TRUE(told.starts_with("made\nPLACE.MDB Velmorak.zod.mdb option.mdb \n")) << told;
    EXPECT_NE(told.find((data / "notes.mdb").string() +
                        ": a copy of it reads as no sound database (it is not a database), and the system does not "
                        "tell whether another program is writing it, so the copy was not kept"),
              std::string::npos)
        << told;
    for (const char* claim : {"holds it open", "wrote to it", "being written"})
        EXPECT_EQ(told.find(claim), std::string::npos) << claim << ": " << told;
}

}  // namespace
}  // namespace velmorak
