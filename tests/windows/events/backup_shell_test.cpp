// BACKUP USER FILES and BACKUP FILES in the running program beside what other programs do:
// a file system that does not answer elsewhere on the machine, a data file another program
// holds open without writing or only touches, and a copy another program writes over the
// events file.

#include "windows/events/backup_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "running_events.h"

#include "data/event_transfer.h"
#include "platform/db/journal_check.h"
#include "platform/db/read_copy.h"
#include "support/fault_vfs.h"
#include "support/other_process.h"
#include "support/pipe_watchdog.h"
#include "support/stalled_mount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPushButton>
#include <QTest>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::RunningEventTools;
using test::settle;

// BACKUP USER FILES on the main window and BACKUP FILES in its window, by clicks: the texts of
// the BACKUP messages shown.
std::vector<std::string> back_up_by_clicks(RunningEventTools& r) {
    QTest::mouseClick(r.main_button("backup"), Qt::LeftButton);
    EXPECT_TRUE(r.shell.backup_window().isVisible());
    QTest::mouseClick(r.shell.backup_window().button("create_backup"), Qt::LeftButton);
    settle();
    std::vector<std::string> told;
    for (const Message& m : r.messages.shown())
        if (m.title == "BACKUP") told.push_back(m.text);
    return told;
}

// The database files ("*.mdb") of a folder, by name, sorted.
std::vector<std::string> database_files_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".mdb") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Ends the stalled file system's server once `limit` has passed unless told first, so that a
// backup waiting on it comes back (every request waiting fails) and its test fails, never hangs.
class Watchdog {
public:
    Watchdog(test::StalledMount& mount, std::chrono::seconds limit)
        : thread_([this, &mount, limit] {
              std::unique_lock lock(mutex_);
              if (!done_changed_.wait_for(lock, limit, [this] { return done_; })) mount.end();
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    std::thread thread_;
};

// BACKUP FILES while another program holds a file open on a file system that does not answer
// (a FUSE server stopped, as a dead sshfs is), with a super-journal a killed save over two
// files left in the data folder: the backup asks nothing of any other file system, so it comes
// back in seconds with every data file copied and the super-journal cleared, and the program
// shows its main window again.
TEST(BackupFiles, BesideAFileSystemThatDoesNotAnswerComesBackInSecondsWithEveryFileCopied) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const fs::path mount_folder = fs::temp_directory_path() / ("velmorak_stalled_" + std::to_string(::getpid()));
    test::StalledMount stalled(mount_folder);
    if (!stalled.stalled()) {
        fs::remove_all(mount_folder);
        GTEST_SKIP() << stalled.why_not();
    }
    const fs::path data = r.folder.path();
    const fs::path super = data / "Velmorak.zod.mdb-mj0A1B2C9D4";
    {
        std::ofstream out(super, std::ios::binary);
        const std::string journals = (data / "Velmorak.zod.mdb-journal").string() + '\0' +
                                     (data / "other.zod.mdb-journal").string() + '\0';
        out.write(journals.data(), static_cast<std::streamsize>(journals.size()));
    }
    const std::vector<std::string> files = database_files_in(data);
    constexpr std::chrono::seconds kLimit{60};
    std::vector<std::string> told;
    std::chrono::steady_clock::duration took{};
    {
        const Watchdog watchdog(stalled, kLimit);
        const auto began = std::chrono::steady_clock::now();
        told = back_up_by_clicks(r);
        took = std::chrono::steady_clock::now() - began;
    }
    const bool still_stalled = stalled.stalled();
    stalled.end();
    fs::remove_all(mount_folder);
    EXPECT_TRUE(still_stalled) << "the backup waited on the file system that does not answer until the test "
                               << "ended its server after " << kLimit.count() << " s";
    EXPECT_LT(took, kLimit);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The data files were copied to the folder"), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("left out"), std::string::npos) << told[0];
    ASSERT_EQ(r.backup_folders().size(), 1u) << told[0];
    EXPECT_EQ(database_files_in(r.backup_folders()[0]), files) << told[0];
    EXPECT_FALSE(fs::exists(super)) << "the super-journal no save holds is cleared";
    EXPECT_TRUE(r.shell.main_window().isVisible());
}

// BACKUP FILES over a data folder holding, beside a super-journal a killed move left, files of
// the user's whose names read like one: notes, a picture, a copy of the events file named
// "Velmorak.zod.mdb-mj0A1B2C3D", and a list of journals under the name SQLite would give one of
// a database that is not there. The super-journal is cleared; every file of the user's stays
// byte for byte (the clean-up deleted them all without a word).
TEST(BackupFiles, LeavesTheUsersFilesNamedLikeASuperJournalByteForByte) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const fs::path data = r.folder.path();
    const std::string journals = (data / "Velmorak.zod.mdb-journal").string() + '\0' +
                                 (data / "other.zod.mdb-journal").string() + '\0';
    const fs::path super = data / "Velmorak.zod.mdb-mj0A1B2C9D4";
    std::ofstream(super, std::ios::binary) << journals;
    const std::pair<std::string, std::string> users[] = {
        {"family-mj2024", "Ann and Bo, 2024\n"},
        {"Notes-mjABC", "notes"},
        {"photo-mjcafe", std::string("\xff\xd8\xff\xe0 a picture", 14)},
        {"Velmorak.zod.mdb-mj0A1B2C3D", bytes_of(r.program.events.events_database->path())},
        {"Gone.zod.mdb-mj0A1B2C9D4", journals},
    };
    for (const auto& [name, bytes] : users) std::ofstream(data / name, std::ios::binary) << bytes;
    const std::vector<std::string> told = back_up_by_clicks(r);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The data files were copied to the folder"), std::string::npos) << told[0];
    EXPECT_FALSE(fs::exists(super)) << "the super-journal no save holds is cleared";
    for (const auto& [name, bytes] : users)
        EXPECT_TRUE(fs::exists(data / name) && bytes_of(data / name) == bytes) << name << " not kept byte for byte";
    EXPECT_TRUE(r.shell.main_window().isVisible());
}

// BACKUP FILES over a data folder holding a super-journal a killed move left that names, as
// the journal of an events database in another folder, a named pipe: opened as SQLite opens
// a journal it finds, it would wait for a writer that never comes. The backup copies every
// data file, names the pipe in its box as what stands where that database's journal goes,
// and leaves the pipe, the database and the super-journal (which it may still concern) as
// they are.
TEST(BackupFiles, ASuperJournalNamingANamedPipeAsAJournalIsToldAndHoldsNothingUp) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const fs::path data = r.folder.path();
    const fs::path super = test::super_journal_naming_a_pipe(data, "Velmorak.zod.mdb");
    const fs::path other = fs::canonical(data / "elsewhere" / "Other.zod.mdb");
    const fs::path pipe = other.string() + "-journal";
    const std::string other_bytes = bytes_of(other), super_bytes = bytes_of(super);
    const std::vector<std::string> files = database_files_in(data);
    std::vector<std::string> told;
    bool waited = false;
    {
        test::PipeWatchdog watchdog(pipe, std::chrono::seconds(20));
        told = back_up_by_clicks(r);
        waited = watchdog.fired();
    }
    EXPECT_FALSE(waited) << "the backup waited on the named pipe";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The data files were copied to the folder"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("where its rollback journal goes, " + pipe.string() + ", stands a named pipe"),
              std::string::npos)
        << told[0];
    EXPECT_NE(told[0].find(super.filename().string()), std::string::npos) << told[0];
    ASSERT_EQ(r.backup_folders().size(), 1u) << told[0];
    EXPECT_EQ(database_files_in(r.backup_folders()[0]), files) << told[0];
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe))) << "the pipe not left as it was";
    EXPECT_TRUE(bytes_of(other) == other_bytes) << "the database not left as it was";
    EXPECT_TRUE(fs::exists(super) && bytes_of(super) == super_bytes) << "the super-journal not left as it was";
    EXPECT_TRUE(r.shell.main_window().isVisible());
}

// BACKUP FILES over a data folder where a move of events between two databases of the user's
// (A.zod.mdb to B.zod.mdb) was killed as it committed, by another VELMORAK that kept no note of
// the files, leaving its super-journal and both files' journals. The backup's clean-up undoes
// the move in both files, each apart from the file as these are not known as the program's
// own, and keeps each file as it lay beside it. Its box says so for each file, naming the
// journal and where the file as it lay is kept, under the copy's own name (never the working
// name ".untold-PID" a later opening would name it by); A holds its events again.
TEST(BackupFiles, TellsEachUnfinishedMoveItsCleanUpUndidAndWhereTheFilesAsTheyLayAreKept) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const fs::path data = fs::canonical(r.folder.path());
    const fs::path a = data / "A.zod.mdb", b = data / "B.zod.mdb";
    const TransferSide from{data.string() + "/", "A.zod.mdb", "Events"}, to{data.string() + "/", "B.zod.mdb", "Events"};
    const auto super_journal = [&] {
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().filename().string().starts_with("B.zod.mdb-mj")) return entry.path();
        return fs::path();
    };
    // The move killed at its `sync_point`th sync or removal, A and B made afresh first by the
    // same process: whether it was killed.
    const auto killed_at = [&](int sync_point) {
        for (const auto& entry : fs::directory_iterator(data))
            if (const std::string name = entry.path().filename().string(); name.starts_with("A.") || name.starts_with("B."))
                fs::remove(entry.path());
        const pid_t child = ::fork();
        if (child == 0) {
            // Another VELMORAK's files, of which this one's record knows nothing.
            db::keep_file_notes({});
            for (const fs::path& file : {a, b}) {
                auto made = test::make_events_database(file.string(), {"Events"});
                for (int i = 0; i < 3; ++i)
                    test::add_event(*made, "Events", file.stem().stem().string() + std::to_string(i), "X");
            }
            test::FaultVfs vfs(test::FaultVfs::kill_at_sync_point(sync_point));
            EventTransfer().move_all(from, to);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status);
    };
    // The last point of the move's commit at which it leaves its super-journal and both journals:
    // both files written, before the super-journal's removal.
    int last = 0;
    for (int sync_point = 1; killed_at(sync_point); ++sync_point)
        if (!super_journal().empty() && fs::exists(a.string() + "-journal") && fs::exists(b.string() + "-journal"))
            last = sync_point;
    ASSERT_GT(last, 0) << "the move left no super-journal at any point";
    ASSERT_TRUE(killed_at(last));
    const fs::path super = super_journal();
    const std::vector<std::string> told = back_up_by_clicks(r);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The data files were copied to the folder"), std::string::npos) << told[0];
    for (const fs::path& file : {a, b}) {
        SCOPED_TRACE(file.filename().string());
        const std::string lay = "Beside the database file " + file.string() + " lay the rollback journal " +
                                file.string() + "-journal, which a save that did not finish left.";
        const std::size_t at = told[0].find(lay);
        ASSERT_NE(at, std::string::npos) << told[0];
        const std::string kept = "The file as it lay before, byte for byte, is kept as ";
        const std::size_t copy_at = told[0].find(kept, at);
        ASSERT_NE(copy_at, std::string::npos) << told[0];
        const std::size_t name_at = copy_at + kept.size();
        const std::string copy = told[0].substr(name_at, told[0].find(" (", name_at) - name_at);
        EXPECT_TRUE(copy.starts_with(file.string() + ".before-rollback-")) << copy;
        EXPECT_EQ(copy.find(".untold-"), std::string::npos) << copy;
        EXPECT_TRUE(fs::is_regular_file(copy)) << copy << " is not there";
    }
    EXPECT_FALSE(fs::exists(super)) << "the super-journal is cleared";
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".untold-"), std::string::npos) << entry.path();
    EXPECT_EQ(test::number_read_by_another_program(a.string(), "SELECT count(*) FROM Events"), 3)
        << "the move not undone";
}

// BACKUP FILES beside the events file in use that another program holds open to append without
// writing a byte (a log kept open), or whose times alone another program sets as it is copied
// (`touch`, a tool syncing the folder), once its copy was compared with it: nothing wrote to
// it, so it is copied byte for byte and the message says nothing of it.
TEST(BackupFiles, CopiesTheEventsFileAnotherProgramHoldsOpenWithoutWritingOrOnlyTouches) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    enum class Other { holds_it_to_append, touches_it };
    for (const Other other : {Other::holds_it_to_append, Other::touches_it}) {
        SCOPED_TRACE(other == Other::holds_it_to_append ? "held open to append" : "touched as it is copied");
        RunningEventTools r;
        const std::string file = r.program.events.events_database->path();
        const std::string bytes = bytes_of(file);
        std::unique_ptr<test::OtherProcess> holder;
        if (other == Other::holds_it_to_append) {
            holder = std::make_unique<test::OtherProcess>([&] {
                if (::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) < 0) throw std::runtime_error("not opened");
            });
        } else {
            db::set_copy_steps_seen([&](db::CopyStep step, const std::string& copied) {
                if (step == db::CopyStep::compared && fs::path(copied).filename() == fs::path(file).filename()) {
                    EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0);
                }
            });
        }
        const std::vector<std::string> told = back_up_by_clicks(r);
        db::set_copy_steps_seen({});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].find(file), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find("left out"), std::string::npos) << told[0];
        ASSERT_EQ(r.backup_folders().size(), 1u) << told[0];
        const fs::path copy = r.backup_folders()[0] / fs::path(file).filename();
        EXPECT_TRUE(fs::exists(copy) && bytes_of(copy) == bytes) << "copied byte for byte";
        EXPECT_TRUE(r.shell.main_window().isVisible());
    }
}

// BACKUP FILES while another program writes a copy of the events file over it as `cp` or a
// shell's `>` does (the file cut to nothing, then written from its start, no lock taken):
// stopped at the cut, holding the file open; stopped part-way; and stopped at the cut but
// finishing its write just before the backup asks whether the file is held open to write.
// Never an empty or cut copy kept: the file is left out, told as being written (or, the writer
// gone, as written as it was copied), nothing called damaged, the other files backed up; the
// writer finishes as the message shows, and the program opens the file whole again.
TEST(BackupFiles, NeverKeepsAnEmptyOrCutCopyOfTheEventsFileAnotherProgramIsWritingOver) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    enum class Writer { stopped_at_the_cut, stopped_part_way, finishing_once_found_empty };
    const struct {
        const char* what;
        Writer writer;
        const char* said;  // after the file's name in the message
    } cases[] = {
        {"stopped at the cut", Writer::stopped_at_the_cut,
         ": it is being written: another program holds it open to write, and a copy of it reads as no sound "
         "database (it is empty)"},
        {"stopped part-way", Writer::stopped_part_way,
         ": it is being written: another program holds it open to write, and a copy of it reads as no sound "
         "database ("},
        {"finishing once the copy is found empty", Writer::finishing_once_found_empty,
         ": another program wrote to it as VELMORAK copied it, so it was not copied whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunningEventTools r;
        const std::string file = r.program.events.events_database->path();
        const std::string whole = bytes_of(file);
        ASSERT_GT(whole.size(), 4u * 4096) << "more pages than its first half holds";
        const std::string_view first_half = std::string_view(whole).substr(0, whole.size() / 2);
        const auto fd = std::make_shared<int>(-1);
        const bool part_way = c.writer == Writer::stopped_part_way;
        auto writer = std::make_unique<test::OtherProcess>(
            [&, fd] {
                *fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
                if (*fd < 0 || (part_way && ::write(*fd, first_half.data(), first_half.size()) !=
                                                static_cast<ssize_t>(first_half.size())))
                    throw std::runtime_error("not written");
            },
            [&, fd] {
                const std::string_view rest = std::string_view(whole).substr(part_way ? first_half.size() : 0);
                if (::write(*fd, rest.data(), rest.size()) == static_cast<ssize_t>(rest.size())) ::close(*fd);
            });
        if (c.writer == Writer::finishing_once_found_empty)
            db::set_copy_steps_seen([&](db::CopyStep step, const std::string& copied) {
                if (step == db::CopyStep::found_unsound && fs::path(copied).filename() == fs::path(file).filename())
                    writer->end();
            });
        r.messages.while_open("BACKUP", [&] { writer->end(); });
        const std::vector<std::string> told = back_up_by_clicks(r);
        db::set_copy_steps_seen({});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(file + c.said), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find("damaged"), std::string::npos) << told[0];
        ASSERT_EQ(r.backup_folders().size(), 1u) << told[0];
        std::vector<std::string> others = database_files_in(r.folder.path());
        others.erase(std::find(others.begin(), others.end(), fs::path(file).filename().string()));
        EXPECT_EQ(database_files_in(r.backup_folders()[0]), others) << "every other file copied, the events file not";
        EXPECT_TRUE(bytes_of(file) == whole);
        EXPECT_TRUE(r.shell.main_window().isVisible());
        ASSERT_TRUE(r.program.events.events_database);
        EXPECT_EQ(r.program.events.events_database->path(), file);
    }
}

}  // namespace
}  // namespace velmorak
