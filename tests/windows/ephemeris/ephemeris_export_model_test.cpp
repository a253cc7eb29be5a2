// The rules of the ephemeris export window: faults go to the error window and nothing
// starts; an earlier ephemeris is replaced only after a Yes and any other file (or folder)
// never; the zodiac of the run is set up at its start and the one in force before comes
// back however the run ends; a failure says that no file was made, a cancel says nothing.

#include "windows/ephemeris/ephemeris_export_model.h"

#include "platform/db/file_copies.h"
#include "platform/runtime_error.h"
#include "windows/ephemeris/export_model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/resource.h>

namespace velmorak {
namespace {

struct ModelFixture : testing::ExportServicesFixture {
    std::unique_ptr<EphemerisExportModel> model;

    ModelFixture() : model(std::make_unique<EphemerisExportModel>(services())) {
        model->entries = {"2000", "2000", true, "EPHEM"};
    }
    ~ModelFixture() { model.reset(); }
    void run_to_end() {
        while (model->step()) {
        }
    }
};

TEST(EphemerisExportModel, FaultsGoToTheErrorWindowAndNothingStarts) {
    ModelFixture f;
    f.model->entries = {"", "1999", true, "my file"};
    EXPECT_EQ(f.model->start(), EphemerisExportModel::Start::refused);
    ASSERT_EQ(f.error_windows.size(), 1u);
    EXPECT_EQ(f.error_windows[0].size(), 4u);  // three for the start year, one for the name
    f.model->entries = {"2000", "3001", true, "EPHEM"};
    EXPECT_EQ(f.model->start(), EphemerisExportModel::Start::refused);
    EXPECT_EQ(f.error_windows.back(),
              std::vector<std::string>{"YEARS - positions can be computed for the years -3000 to 3000 only"});
    EXPECT_FALSE(f.model->running());
    EXPECT_EQ(f.zodiac_set_ups, 0);
}

TEST(EphemerisExportModel, AnEarlierEphemerisIsReplacedOnlyAfterYesAndAnyOtherFileNever) {
    ModelFixture f;
    ASSERT_EQ(f.model->start(), EphemerisExportModel::Start::running);
    EXPECT_TRUE(f.messages.empty()) << "a new name asks nothing";
    EXPECT_EQ(f.zodiac_set_ups, 1);
    f.run_to_end();
    EXPECT_EQ(f.zodiac_restores, 1);
    EXPECT_TRUE(f.messages.empty()) << "a finished export shows no message";
    ASSERT_TRUE(std::filesystem::exists(f.folder / "EPHEM.MDB"));

    f.model->entries.file_name = "ephem";
    f.messages.answer_next(MessageAnswer::No);
    EXPECT_EQ(f.model->start(), EphemerisExportModel::Start::declined);
    EXPECT_EQ(f.messages.last().title, "DUPLICATE FILE NAME");
    EXPECT_EQ(f.messages.last().text, "The database file ephem already exists. Do you wish to overwrite it?");
    EXPECT_EQ(f.messages.last().buttons, MessageButtons::YesNo);
    f.messages.answer_next(MessageAnswer::Yes);
    EXPECT_EQ(f.model->start(), EphemerisExportModel::Start::running);
    f.run_to_end();
    EXPECT_TRUE(std::filesystem::exists(f.folder / "ephem.MDB"));
    EXPECT_FALSE(std::filesystem::exists(f.folder / "EPHEM.MDB"));

    std::ofstream(f.folder / "Notes.MDB") << "my notes";
    f.model->entries.file_name = "NOTES";
    f.messages.clear();
    EXPECT_EQ(f.model->start(), EphemerisExportModel::Start::refused);
    EXPECT_EQ(f.messages.last().buttons, MessageButtons::Ok);
    EXPECT_NE(f.messages.last().text.find("will not be replaced"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(f.folder / "Notes.MDB"), 8u);

    // A folder of the name is named as a folder, and stays.
    std::filesystem::create_directory(f.folder / "Atlas.MDB");
    f.model->entries.file_name = "ATLAS";
    EXPECT_EQ(f.model->start(), EphemerisExportModel::Start::refused);
    EXPECT_EQ(f.messages.last().text,
              "The folder Atlas.MDB is not an ephemeris database and will not be replaced. Please choose another name.");
    EXPECT_TRUE(std::filesystem::is_directory(f.folder / "Atlas.MDB"));
}

TEST(EphemerisExportModel, ACancelDeletesTheFileBeingWrittenRestoresTheZodiacAndSaysNothing) {
    ModelFixture f;
    f.model->days_per_step = 100;
    ASSERT_EQ(f.model->start(), EphemerisExportModel::Start::running);
    EXPECT_TRUE(f.model->step());
    EXPECT_EQ(f.model->progress(), 27);
    f.model->cancel();
    EXPECT_FALSE(f.model->running());
    EXPECT_EQ(f.zodiac_restores, 1);
    EXPECT_TRUE(f.messages.empty()) << "a cancel shows no message";
    for (const auto& entry : std::filesystem::directory_iterator(f.folder)) {
        EXPECT_EQ(entry.path().filename(), "option.mdb");
    }
}

// A disk that fills during the run: the message names the export's file, and neither the
// final name nor the file being written is left behind. The process's file-size limit
// stands in for the full disk.
TEST(EphemerisExportModel, AFullDiskIsToldByTheExportsNameAndLeavesNoFile) {
    ModelFixture f;
    f.model->entries = {"2000", "2009", true, "FULL"};
    f.model->days_per_step = 200;
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_EQ(f.model->start(), EphemerisExportModel::Start::running);
    f.run_to_end();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(f.model->running());
    ASSERT_FALSE(f.messages.empty());
    const std::string& told = f.messages.last().text;
    EXPECT_NE(told.find("FULL.MDB"), std::string::npos) << told;
    EXPECT_EQ(told.find(".writing"), std::string::npos) << told;
    EXPECT_NE(told.find("No file was made"), std::string::npos) << told;
    for (const auto& entry : std::filesystem::directory_iterator(f.folder)) {
        EXPECT_EQ(entry.path().filename(), "option.mdb");
    }
}

// A disk that refuses the finished file as it is synced (a file system that finds no room
// only as the data is put on the disk, a quota checked then, or a failing disk): one message
// names the export's file and the cause, a want of room in the words every other refusal for
// room takes, and no file is left.
TEST(EphemerisExportModel, AFileTheDiskRefusesAsItIsSyncedIsToldByItsCauseAndLeavesNoFile) {
    const struct {
        int error;
        const char* cause;
    } cases[] = {
        {ENOSPC, "The disk is full"},
        {EDQUOT, "The disk quota of the user VELMORAK runs as is reached"},
        {EIO, "Disk or input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        ModelFixture f;
        f.model->entries.file_name = "SYNCED";
        ASSERT_EQ(f.model->start(), EphemerisExportModel::Start::running);
        db::refuse_syncs_to_disk([&](const std::filesystem::path& path) {
            return path.filename() == "SYNCED.mdb.writing" ? c.error : 0;
        });
        f.run_to_end();
        db::refuse_syncs_to_disk({});
        ASSERT_EQ(f.messages.shown().size(), 1u);
        const std::string& told = f.messages.last().text;
        EXPECT_NE(told.find(c.cause), std::string::npos) << told;
        EXPECT_NE(told.find("SYNCED.MDB"), std::string::npos) << told;
        EXPECT_EQ(told.find(".writing"), std::string::npos) << told;
        EXPECT_EQ(f.files(), std::vector<std::string>{});
    }
}

// What the user made at the export's name is kept, as a print to a file keeps it: a link
// there stays and the file it leads to is written, made where it leads where it is not there
// yet (never "not an ephemeris database"), and the file replaced, at the link's end or at
// the name, gives the new one its mode, a private one staying private. A link into a folder
// that does not exist is told in words, and nothing is made.
TEST(EphemerisExportModel, AnExportWritesThroughALinkAtItsNameAndKeepsTheModeOfTheFileItReplaces) {
    namespace fs = std::filesystem;
    ModelFixture f;
    const fs::path archive = f.folder / "archive";
    fs::create_directory(archive);
    fs::create_symlink("archive/linked.db", f.folder / "LINKED.MDB");
    fs::create_symlink(f.folder / "nowhere" / "gone.db", f.folder / "GONE.MDB");
    const auto rows = [](const fs::path& file) {
        const auto database = db::Database::open(file.string());
        const long count = database->open_table("geocentric")->record_count();
        database->close();
        return count;
    };
    const auto mode = [](const fs::path& file) { return fs::status(file).permissions() & fs::perms::all; };
    const auto run = [&](const char* name, const char* end_year) {
        f.model->entries = {"2000", end_year, true, name};
        const EphemerisExportModel::Start started = f.model->start();
        f.run_to_end();
        return started;
    };

    // A link to a file not yet made: made where it leads, without a question.
    EXPECT_EQ(run("LINKED", "2000"), EphemerisExportModel::Start::running);
    EXPECT_TRUE(f.messages.empty()) << f.messages.last().text;
    EXPECT_EQ(fs::read_symlink(f.folder / "LINKED.MDB"), "archive/linked.db");
    EXPECT_EQ(rows(archive / "linked.db"), 366);

    // The link's file, private, replaced after a Yes: the link stays, the file stays private.
    fs::permissions(archive / "linked.db", fs::perms::owner_read | fs::perms::owner_write);
    f.messages.answer_next(MessageAnswer::Yes);
    EXPECT_EQ(run("linked", "2001"), EphemerisExportModel::Start::running);
    EXPECT_EQ(f.messages.last().title, "DUPLICATE FILE NAME");
    EXPECT_EQ(fs::read_symlink(f.folder / "LINKED.MDB"), "archive/linked.db");
    EXPECT_EQ(rows(archive / "linked.db"), 731);
    EXPECT_EQ(mode(archive / "linked.db"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(archive), fs::directory_iterator{}), 1) << "nothing beside it";

    // A file at the name that its group may read keeps that mode.
    EXPECT_EQ(run("EPHEM", "2000"), EphemerisExportModel::Start::running);
    const fs::perms group_reads = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(f.folder / "EPHEM.MDB", group_reads);
    f.messages.answer_next(MessageAnswer::Yes);
    EXPECT_EQ(run("EPHEM", "2001"), EphemerisExportModel::Start::running);
    EXPECT_EQ(rows(f.folder / "EPHEM.MDB"), 731);
    EXPECT_EQ(mode(f.folder / "EPHEM.MDB"), group_reads);

    // A link into a folder that does not exist: told, and nothing is made.
    f.messages.clear();
    EXPECT_EQ(run("GONE", "2000"), EphemerisExportModel::Start::refused);
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().text, "The ephemeris file could not be made in " + f.folder.string() +
                                          ":\nGONE.MDB cannot be written: it is a link to " +
                                          (f.folder / "nowhere" / "gone.db").string() + ", and its folder " +
                                          (f.folder / "nowhere").string() + " does not exist.");
    EXPECT_TRUE(fs::is_symlink(f.folder / "GONE.MDB"));
    EXPECT_FALSE(fs::exists(f.folder / "nowhere"));
    std::vector<std::string> files = f.files();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"EPHEM.MDB", "GONE.MDB", "LINKED.MDB", "archive"}));
}

}  // namespace
}  // namespace velmorak
