// The rules of the ephemeris export window: faults go to the error window and nothing
// starts; an earlier ephemeris is replaced only after a Yes and any other file (or folder)
// never; the zodiac of the run is set up at its start and the one in force before comes
// back however the run ends; a failure says that no file was made, a cancel says nothing.

#include "windows/ephemeris/ephemeris_export_model.h"

#include "platform/db/file_copies.h"
#include "platform/runtime_error.h"
#include "windows/ephemeris/export_model_fixture.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmorak
