// Data folders prepared by an earlier version, with the user's own places and star
// edits, brought up to the reference databases a new build delivers.
#include "builder.h"

#include "core/messages.h"
#include "data/reference_databases.h"
#include "data/reference_fixtures.h"
#include "data/reference_upgrade.h"
#include "data/data_backup.h"
#include "support/child_text.h"
#include "support/die_at_rename.h"
#include "support/fault_vfs.h"
#include "support/replaced_files.h"
#include "support/file_size_limit.h"
#include "support/refused_syncs.h"
#include "support/small_disk.h"
#include "support/time_limit.h"
#include "support/without_file_privileges.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <csignal>
#include <iterator>
#include <sys/resource.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::builder {
namespace {

namespace fs = std::filesystem;
const std::string kSource = VELMORAK_SOURCE_DIR;

// Runs SQL on a file as another program (the sqlite3 shell) would.
void sql(const std::string& path, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
    const std::string text = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text << "\n" << statements;
}

using testing::value;
using testing::bytes_of;

const LocalDateTime kNow{2026, 12, 14, 6, 30, 5};

std::vector<PlaceSeed> geonames() {
    return {{"Ulm", "Baden-Wurttemberg", "Germany", "Europe/Berlin", 48.39841, 9.99155, 126329, 2820256, {}},
            {"Paris", "Île-de-France", "France", "Europe/Paris", 48.85341, 2.3488, 2138551, 2988507, {}},
            {"London", "England", "United Kingdom", "Europe/London", 51.50853, -0.12574, 8961989, 2643743, {}}};
}

// A build's delivered files, and a data folder prepared by the version before the star
// luminosities and versions: no content version, no delivered values, no luminosity and
// (as the version before that) no constellation links.
class DataFolderUpgrade : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(shipped);
        fs::create_directories(data);
        const auto stars = read_star_table(kSource + "/data/bright_stars.tsv");
        const auto links = read_constellation_links(kSource + "/data/constellation_lines.tsv");
        build_star_database(stars, {{"Alp-0-Leo", "Regulus"}, {"Alp-0-CMa", "Sirius"}}, shipped + "/stars.mdb", links);
        build_place_database(geonames(), PlaceNames{}, shipped + "/place.mdb");
        fs::copy_file(shipped + "/stars.mdb", data + "/stars.mdb");
        fs::copy_file(shipped + "/place.mdb", data + "/place.mdb");
        for (const char* file : {"/stars.mdb", "/place.mdb"})
            sql(data + file, "DROP TABLE velmorak_shipped; DROP TABLE velmorak_shipped_fields; PRAGMA user_version = 0;");
        sql(data + "/stars.mdb", "UPDATE stars SET luminosity = NULL, line_to = 0, line_to_2 = 0, line_to_hd = 0;");
    }

    void edit_as_the_user() {
        // Stars: Regulus renamed and chosen for the charts with a glyph; Sirius given a
        // luminosity of the user's own.
        sql(data + "/stars.mdb",
            "UPDATE stars SET star_name = 'Cor Leonis', sel_1 = 1, glyph = 'R' WHERE star_name = 'Regulus';"
            "UPDATE stars SET luminosity = 99 WHERE star_name = 'Sirius';");
        // Places: Ulm's latitude corrected, a village added.
        sql(data + "/place.mdb",
            "UPDATE places SET tpl_lat_sec = '59' WHERE tpl_place = 'Ulm';"
            "INSERT INTO places (tpl_place, tpl_region, tpl_country, tpl_lat_deg, tpl_lat_ns, tpl_lat_min,"
            " tpl_lat_sec, tpl_long_deg, tpl_long_ew, tpl_long_min, tpl_long_sec)"
            " VALUES ('Hintertupfing', 'Bavaria', 'Germany', '47', 'N', '30', '0', '11', 'E', '5', '0');");
    }

    // The next version of stars.mdb: the delivered file changed by `change`, of version 2.
    void deliver_next_stars(const std::string& change) {
        sql(shipped + "/stars.mdb", change);
        stamp_shipped_file(shipped + "/stars.mdb", "stars.mdb");
        sql(shipped + "/stars.mdb", "PRAGMA user_version = 2;");
    }
    FileUpgrade upgrade_stars() const {
        return upgrade_reference_file(data + "/stars.mdb", shipped + "/stars.mdb", *reference_file_rule("stars.mdb"));
    }

    std::string star(const std::string& field, const std::string& where) const {
        return value(data + "/stars.mdb", "SELECT " + field + " FROM stars WHERE " + where);
    }
    std::string shipped_star(const std::string& field, const std::string& where) const {
        return value(shipped + "/stars.mdb", "SELECT " + field + " FROM stars WHERE " + where);
    }

    testing::TempFolder folder;
    std::string shipped = folder.file("reference");
    std::string data = folder.file("data");
};

TEST_F(DataFolderUpgrade, KeepsTheUsersPlaceAndStarEditsAndAddsTheLuminositiesAndLinks) {
    edit_as_the_user();
    const std::string stars_before = bytes_of(data + "/stars.mdb");
    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, true);

    ASSERT_EQ(upgrade.files.size(), 2u);
    for (const FileUpgrade& file : upgrade.files) {
        EXPECT_EQ(file.action, FileUpgrade::Action::Upgraded) << file.summary();
        EXPECT_EQ(content_version(data + "/" + file.file), reference_file_rule(file.file)->version);
    }
    // The user's star edits, with the new data beside them in the same rows.
    const std::string regulus = "hd_number = 87901";
    EXPECT_EQ(star("star_name", regulus), "Cor Leonis");
    EXPECT_EQ(star("sel_1", regulus), "1");
    EXPECT_EQ(star("glyph", regulus), "R");
    EXPECT_EQ(star("luminosity", regulus), shipped_star("luminosity", regulus));
    EXPECT_GT(std::stod(star("luminosity", regulus)), 100.0);
    EXPECT_EQ(star("line_to", regulus), shipped_star("line_to", regulus));
    EXPECT_NE(star("line_to", regulus), "0");
    EXPECT_EQ(star("luminosity", "star_name = 'Sirius'"), "99.0");
    // Every other star as delivered now: luminosities and links.
    EXPECT_EQ(value(data + "/stars.mdb", "SELECT count(luminosity) FROM stars"), "1730");
    const std::string shipped_links =
        value(shipped + "/stars.mdb", "SELECT sum(line_to) + sum(line_to_2) + sum(line_to_hd) FROM stars");
    const std::string links = value(data + "/stars.mdb", "SELECT sum(line_to) + sum(line_to_2) + sum(line_to_hd) FROM stars");
    EXPECT_EQ(links, shipped_links);

    // The user's places.
    const std::string place = data + "/place.mdb";
    EXPECT_EQ(value(place, "SELECT tpl_lat_sec FROM places WHERE tpl_place = 'Ulm'"), "59");
    EXPECT_EQ(value(place, "SELECT tpl_long_min FROM places WHERE tpl_place = 'Hintertupfing'"), "5");
    EXPECT_EQ(value(place, "SELECT count(*) FROM places"), "4");

    // The files as they were, in a backup folder of the program's form.
    ASSERT_EQ(upgrade.backup_folder.filename(), "backup 2026 12 14  6 30 5");
    EXPECT_TRUE(bytes_of((upgrade.backup_folder / "stars.mdb").string()) == stars_before);
    EXPECT_TRUE(fs::exists(upgrade.backup_folder / "place.mdb"));
    EXPECT_NE(upgrade.summary().find("stars.mdb: upgraded from version 0 to 1"), std::string::npos) << upgrade.summary();

    // The program's record sets read the merged files, the user's place by its index.
    auto database = db::Database::open(place);
    auto places = database->open_table("places");
    places->set_index("place_region_country");
    places->seek(db::SeekOp::Equal, {db::Value("Hintertupfing"), db::Value("Bavaria"), db::Value("Germany")});
    EXPECT_FALSE(places->no_match());
    database->close();

    // A second run finds everything current and says nothing.
    const FolderUpgrade again = upgrade_data_folder(data, shipped, kNow, true);
    EXPECT_FALSE(again.anything_to_say()) << again.summary();
    EXPECT_TRUE(again.backup_folder.empty());
}

TEST_F(DataFolderUpgrade, ALaterVersionTakesTheDeliveredValuesTheUserLeftAndNeverBringsBackADeletedRow) {
    upgrade_data_folder(data, shipped, kNow, true);
    // The user corrects Sirius' magnitude and deletes a star; Regulus stays as delivered.
    sql(data + "/stars.mdb",
        "UPDATE stars SET magnitude = -1.5 WHERE star_name = 'Sirius';"
        "DELETE FROM stars WHERE hd_number = 39801;");
    // The next version corrects both magnitudes, and adds a field.
    deliver_next_stars(
        "UPDATE stars SET magnitude = -1.44 WHERE star_name = 'Sirius';"
        "UPDATE stars SET magnitude = 1.36 WHERE star_name = 'Regulus';"
        "ALTER TABLE stars ADD COLUMN colour_index FLOAT;"
        "UPDATE stars SET colour_index = 0.5;");

    const FileUpgrade upgrade = upgrade_stars();
    ASSERT_EQ(upgrade.action, FileUpgrade::Action::Upgraded) << upgrade.summary();
    EXPECT_EQ(upgrade.fields_added, 1);
    EXPECT_EQ(star("magnitude", "star_name = 'Sirius'"), "-1.5");
    EXPECT_EQ(star("magnitude", "hd_number = 87901"), "1.36");
    EXPECT_EQ(star("colour_index", "hd_number = 87901"), "0.5");
    EXPECT_EQ(star("count(*)", "hd_number = 39801"), "0");
    EXPECT_EQ(content_version(data + "/stars.mdb"), 2);

    // Delivered contents that change without a new version are still taken.
    sql(shipped + "/stars.mdb", "UPDATE stars SET colour_index = 0.25 WHERE hd_number = 87901;");
    stamp_shipped_file(shipped + "/stars.mdb", "stars.mdb");
    sql(shipped + "/stars.mdb", "PRAGMA user_version = 2;");
    const FolderUpgrade again = upgrade_data_folder(data, shipped, kNow, false);
    EXPECT_EQ(star("colour_index", "hd_number = 87901"), "0.25") << again.summary();
    EXPECT_NE(again.summary().find("stars.mdb: upgraded to the delivered contents of version 2"), std::string::npos)
        << again.summary();
    EXPECT_FALSE(upgrade_data_folder(data, shipped, kNow, false).anything_to_say());
}

TEST_F(DataFolderUpgrade, AFailedUpgradeLeavesTheFileAsItWas) {
    edit_as_the_user();
    // A delivered table that cannot be made in the user's file: its index has the name of
    // one the user made there.
    sql(data + "/stars.mdb", "CREATE INDEX own_order ON stars (star_name);");
    sql(shipped + "/stars.mdb", "CREATE TABLE notes (text TEXT); CREATE INDEX own_order ON notes (text);"
                                "PRAGMA user_version = 2;");
    // What a kill during an earlier upgrade leaves behind.
    { std::ofstream(data + "/stars.mdb.upgrading") << std::string("SQLite format 3\0", 16) << "half a file"; }
    const std::string before = bytes_of(data + "/stars.mdb");

    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
    const auto stars = std::find_if(upgrade.files.begin(), upgrade.files.end(),
                                    [](const FileUpgrade& f) { return f.file == "stars.mdb"; });
    ASSERT_NE(stars, upgrade.files.end());
    EXPECT_EQ(stars->action, FileUpgrade::Action::Failed);
    EXPECT_TRUE(bytes_of(data + "/stars.mdb") == before);
    EXPECT_FALSE(fs::exists(data + "/stars.mdb.upgrading"));
    EXPECT_NE(upgrade.summary().find("stars.mdb: not upgraded"), std::string::npos);
}

TEST_F(DataFolderUpgrade, TheStartUpSaysOnceWhatItUpgradedAndLeavesMissingFilesToItsOwnMessage) {
    fs::remove(data + "/place.mdb");
    RecordingMessages messages;
    upgrade_reference_databases(messages, data, shipped);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, kReferenceUpgradeTitle);
    EXPECT_NE(messages.last().text.find("stars.mdb: upgraded"), std::string::npos) << messages.last().text;
    EXPECT_FALSE(fs::exists(data + "/place.mdb"));

    upgrade_reference_databases(messages, data, shipped);
    upgrade_reference_databases(messages, data, folder.file("no such folder"));
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(DataFolderUpgrade, RowsTheUserDeletedOrRenamedInAFolderOfAnEarlierVersionStayAway) {
    // A folder made before delivered values were written: the user deletes Sirius and
    // London and renames Paris.
    sql(data + "/stars.mdb", "DELETE FROM stars WHERE star_name = 'Sirius';");
    sql(data + "/place.mdb",
        "DELETE FROM places WHERE tpl_place = 'London';"
        "UPDATE places SET tpl_place = 'Paris 1er' WHERE tpl_place = 'Paris';");
    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, true);
    for (const FileUpgrade& file : upgrade.files) {
        EXPECT_EQ(file.action, FileUpgrade::Action::Upgraded) << file.summary();
        EXPECT_EQ(file.rows_added, 0) << file.summary();
    }
    EXPECT_EQ(star("count(*)", "star_name = 'Sirius'"), "0");
    const std::string place = data + "/place.mdb";
    EXPECT_EQ(value(place, "SELECT group_concat(tpl_place, '|') FROM (SELECT tpl_place FROM places ORDER BY 1)"),
              "Paris 1er|Ulm");
    EXPECT_EQ(upgrade.summary().find("added"), std::string::npos) << upgrade.summary();
    // And not at the next version either.
    sql(shipped + "/stars.mdb", "UPDATE stars SET magnitude = -1.44 WHERE hd_number = 48915;");
    stamp_shipped_file(shipped + "/stars.mdb", "stars.mdb");
    sql(shipped + "/stars.mdb", "PRAGMA user_version = 2;");
    upgrade_data_folder(data, shipped, kNow, false);
    EXPECT_EQ(star("count(*)", "hd_number = 48915"), "0");
}

TEST_F(DataFolderUpgrade, WhereAVersionsRowsAreNotKnownTheRowsAddedBackAreNamed) {
    sql(data + "/place.mdb", "DELETE FROM places WHERE tpl_place IN ('London', 'Ulm');");
    ReferenceFileRule rule = *reference_file_rule("place.mdb");
    rule.rows_known_since = 1;  // the rows of version 0 files not known
    const FileUpgrade upgrade = upgrade_reference_file(data + "/place.mdb", shipped + "/place.mdb", rule);
    ASSERT_EQ(upgrade.action, FileUpgrade::Action::Upgraded) << upgrade.summary();
    EXPECT_EQ(upgrade.rows_added_back_count, 2);
    const std::string summary = upgrade.summary();
    EXPECT_NE(summary.find("London, England, United Kingdom"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Ulm, Baden-Wurttemberg, Germany"), std::string::npos) << summary;
    EXPECT_NE(summary.find("may be rows you deleted"), std::string::npos) << summary;
}

// A table a new version adds comes over whole into the user's file, and its rows are
// counted as added.
TEST_F(DataFolderUpgrade, ATableTheNewVersionAddsComesWholeWithItsRowsCountedAsAdded) {
    upgrade_data_folder(data, shipped, kNow, true);
    deliver_next_stars(
        "CREATE TABLE star_notes (hd_number INTEGER, note TEXT);"
        "INSERT INTO star_notes VALUES (48915, 'brightest'), (87901, 'royal'), (39801, 'red');");

    const FileUpgrade upgrade = upgrade_stars();
    ASSERT_EQ(upgrade.action, FileUpgrade::Action::Upgraded) << upgrade.summary();
    EXPECT_EQ(value(data + "/stars.mdb", "SELECT group_concat(note, ' ') FROM star_notes"), "brightest royal red");
    EXPECT_EQ(upgrade.rows_added, 3) << upgrade.summary();
    EXPECT_NE(upgrade.summary().find(": 3 rows added"), std::string::npos) << upgrade.summary();
}

// Overwrites `count` bytes of a file from `offset` with 0xA5.
void flip_bytes(const std::string& path, std::size_t offset, std::size_t count) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    const std::string junk(count, '\xA5');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(DataFolderUpgrade, ADamagedOrForeignFileIsLeftAsItIsNamedCopiedAsItIsAndNeverToBeDeleted) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> spoil;
        FileUpgrade::Action action;
        const char* said;
        bool holds_nothing = false;
    };
    const std::vector<Case> cases = {
        {"pages overwritten in the middle", "stars.mdb",
         [](const std::string& path) { flip_bytes(path, fs::file_size(path) / 2, 3000); }, FileUpgrade::Action::Damaged,
         "stars.mdb: damaged"},
        {"a byte of a key flipped", "place.mdb",
         [](const std::string& path) {
             // Ulm's sort key, in its row or its index entry: the two no longer agree.
             const std::size_t at = bytes_of(path).find("ulm");
             ASSERT_NE(at, std::string::npos);
             flip_bytes(path, at + 2, 1);
         },
         FileUpgrade::Action::Damaged, "place.mdb: damaged"},
        {"not a database", "stars.mdb",
         [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc) << "Name,Degrees\n"; },
         FileUpgrade::Action::Damaged, "not a database file"},
        {"cut short", "place.mdb", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); },
         FileUpgrade::Action::Damaged, "place.mdb: damaged (it is cut short"},
        // Its last page missing: SQLite reads past the end as zeros, so only the pages the
        // header counts tell.
        {"short by exactly one page", "place.mdb",
         [](const std::string& path) {
             const auto page_size = static_cast<std::uintmax_t>(std::stol(value(path, "PRAGMA page_size")));
             fs::resize_file(path, fs::file_size(path) - page_size);
         },
         FileUpgrade::Action::Damaged, "place.mdb: damaged (it is cut short: "},
        {"emptied", "stars.mdb", [](const std::string& path) { fs::resize_file(path, 0); }, FileUpgrade::Action::Damaged,
         "stars.mdb: damaged (it is empty)", true},
        {"every byte zeroed", "place.mdb",
         [](const std::string& path) {
             const std::string zeros(fs::file_size(path), '\0');
             std::ofstream(path, std::ios::binary | std::ios::trunc).write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
         },
         FileUpgrade::Action::Damaged, "place.mdb: damaged (every byte of it is zero)", true},
        {"a database of another program", "stars.mdb",
         [](const std::string& path) {
             fs::remove(path);
             sql(path, "CREATE TABLE recipes (name TEXT, minutes INTEGER); INSERT INTO recipes VALUES ('soup', 40);");
         },
         FileUpgrade::Action::Foreign, "stars.mdb: not a stars.mdb of VELMORAK (it holds no table \"stars\")"},
        {"a stars table without its key field", "stars.mdb",
         [](const std::string& path) { sql(path, "ALTER TABLE stars DROP COLUMN hd_number;"); },
         FileUpgrade::Action::Foreign, "has no field \"hd_number\""},
        {"a place file of another program", "place.mdb",
         [](const std::string& path) {
             fs::remove(path);
             sql(path, "CREATE TABLE places (name TEXT);");
         },
         FileUpgrade::Action::Foreign, "place.mdb: not a place.mdb of VELMORAK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        SetUp();
        const std::string path = data + "/" + c.file;
        c.spoil(path);
        const std::string before = bytes_of(path);
        for (int start = 0; start < 2; ++start) {
            const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
            const auto file = std::find_if(upgrade.files.begin(), upgrade.files.end(),
                                           [&](const FileUpgrade& f) { return f.file == c.file; });
            ASSERT_NE(file, upgrade.files.end());
            EXPECT_EQ(file->action, c.action) << file->summary();
            const std::string said = upgrade.summary();
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_EQ(said.find("builds it again"), std::string::npos) << said;
            EXPECT_EQ(said.find("(the file is damaged)"), std::string::npos) << said;
            if (c.holds_nothing) {
                // Nothing of the user's is in it: not said to hold the user's entries.
                EXPECT_NE(said.find("It holds nothing: no entry of yours is in it."), std::string::npos) << said;
                EXPECT_NE(said.find("Delete it, or move it out of the data folder"), std::string::npos) << said;
                EXPECT_EQ(said.find("still holds"), std::string::npos) << said;
                EXPECT_EQ(said.find("do not delete it"), std::string::npos) << said;
            } else {
                // The file holds the user's entries: moved aside, never deleted.
                EXPECT_NE(said.find("do not delete it"), std::string::npos) << said;
                EXPECT_NE(said.find("Move it out of the data folder"), std::string::npos) << said;
                EXPECT_NE(said.find("without your entries"), std::string::npos) << said;
                EXPECT_EQ(said.find("delete it,"), std::string::npos) << said;
            }
            EXPECT_NE(said.find("No backup folder of the data folder holds a sound copy of it"), std::string::npos) << said;
            EXPECT_TRUE(bytes_of(path) == before);
            // The other file is upgraded; both are copied as they are, once.
            if (start == 0) {
                ASSERT_FALSE(upgrade.backup_folder.empty()) << said;
                EXPECT_TRUE(bytes_of((upgrade.backup_folder / c.file).string()) == before);
                EXPECT_EQ(file->kept_in, upgrade.backup_folder.filename().string());
            } else {
                EXPECT_TRUE(upgrade.backup_folder.empty()) << said;
            }
            EXPECT_NE(said.find("A copy of it as it is was kept in \"backup 2026 12 14  6 30 5\""), std::string::npos)
                << said;
        }
        std::size_t backups = 0;
        for (const auto& entry : fs::directory_iterator(data)) backups += entry.is_directory();
        EXPECT_EQ(backups, 1u);
    }
}

TEST_F(DataFolderUpgrade, APlaceFileOfTheEarlierLayoutIsLeftForTheSetUpWithoutACopy) {
    sql(data + "/place.mdb", "DELETE FROM place_database_format;");
    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
    const auto place = std::find_if(upgrade.files.begin(), upgrade.files.end(),
                                    [](const FileUpgrade& f) { return f.file == "place.mdb"; });
    ASSERT_NE(place, upgrade.files.end());
    EXPECT_EQ(place->action, FileUpgrade::Action::NeedsSetUp);
    EXPECT_NE(upgrade.summary().find("builds it again"), std::string::npos);
    ASSERT_FALSE(upgrade.backup_folder.empty());
    EXPECT_FALSE(fs::exists(upgrade.backup_folder / "place.mdb"));
}

// Runs `change` while SQLite does not know the index `index` (its description taken out of
// the file's schema and put back after), as a write past the index or damage of its pages
// leaves a file: the index's entries and the table's rows no longer agree, and SQLite's
// quick check of the pages does not see it.
void change_past_index(const std::string& path, const std::string& index, const std::string& change) {
    const std::string where = " FROM sqlite_master WHERE type = 'index' AND name = '" + index + "'";
    const std::string row = value(path, "SELECT quote(tbl_name) || ', ' || rootpage || ', ' || quote(sql)" + where);
    ASSERT_FALSE(row.empty()) << index;
    sql(path, "PRAGMA writable_schema = ON; DELETE" + where + ";");
    sql(path, change);
    sql(path, "PRAGMA writable_schema = ON; INSERT INTO sqlite_master VALUES ('index', '" + index + "', " + row + ");");
}

// A file whose rows and index entries disagree is damaged, in every kind of file users
// edit and every kind of index (unique, partial, descending, of real numbers): an entry
// missing, one too many, or one of other values. The same change made through the index
// leaves a fit file.
TEST_F(DataFolderUpgrade, AFileWhoseIndexDisagreesWithItsRowsIsDamaged) {
    build_option_database(read_option_fields(kSource + "/tools/option_fields.tsv"), data + "/option.mdb");
    struct Case {
        const char* name;
        const char* file;
        const char* index;  // the index's description
        const char* change;
    };
    const std::vector<Case> cases = {
        {"a place's region changed past the unique index of its key", "place.mdb",
         "tbl_name = 'places' AND sql LIKE 'CREATE UNIQUE%'",
         "UPDATE places SET velmorak_key_tpl_region = X'01' WHERE tpl_place = 'Ulm';"},
        {"a zone row deleted past the population index", "place.mdb",
         "tbl_name = 'place_time_zones' AND sql LIKE '%(\"population\" DESC)%'",
         "DELETE FROM place_time_zones WHERE tpl_place = 'Paris';"},
        {"a place added past the partial index of unkeyed names", "place.mdb",
         "tbl_name = 'places' AND name LIKE 'velmorak_unkeyed%' AND sql LIKE '%(\"velmorak_key_tpl_place\")%'",
         "INSERT INTO places (tpl_place, tpl_region, tpl_country) VALUES ('Ulmet', 'Rhineland', 'Germany');"},
        {"a star's magnitude changed past an index of magnitudes", "stars.mdb",
         "tbl_name = 'stars' AND sql LIKE '%, \"magnitude\" ASC%'",
         "UPDATE stars SET magnitude = magnitude + 0.5 WHERE rowid = (SELECT min(rowid) FROM stars);"},
        {"a zodiac renamed past its unique index", "option.mdb", "tbl_name = 'zodiac' AND sql LIKE 'CREATE UNIQUE%'",
         "UPDATE zodiac SET velmorak_key_Name = X'7a7a' WHERE rowid = (SELECT min(rowid) FROM zodiac);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = data + "/" + c.file;
        const ReferenceFileRule& rule = *reference_file_rule(c.file);
        const std::string index = value(path, std::string("SELECT name FROM sqlite_master WHERE type = 'index' AND ") + c.index);
        ASSERT_FALSE(index.empty());
        const std::string sound = folder.file(std::string("sound-") + c.file);
        fs::copy_file(path, sound, fs::copy_options::overwrite_existing);
        sql(sound, c.change);
        EXPECT_EQ(check_reference_file(sound, rule).action, FileUpgrade::Action::Current)
            << check_reference_file(sound, rule).why;

        const std::string damaged = folder.file(std::string("damaged-") + c.file);
        fs::copy_file(path, damaged, fs::copy_options::overwrite_existing);
        change_past_index(damaged, index, c.change);
        ASSERT_EQ(value(damaged, "PRAGMA quick_check"), "ok");
        ASSERT_NE(value(damaged, "PRAGMA integrity_check"), "ok");
        const FileFitness fitness = check_reference_file(damaged, rule);
        EXPECT_EQ(fitness.action, FileUpgrade::Action::Damaged);
        EXPECT_EQ(fitness.why, "SQLite's check of its contents fails");
    }
}

std::vector<std::string> folder_names(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t backup_folders(const std::string& path) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(path)) n += entry.is_directory();
    return n;
}

bool whole(const std::string& path) { return value(path, "PRAGMA quick_check") == "ok"; }

// After a sound upgrade the backup folder holds sound copies; the file is damaged later.
// The upgrade and the start-up both name that folder, and neither says to delete the file.
TEST_F(DataFolderUpgrade, ADamagedUserFileIsToldWithTheBackupFolderHoldingItsLastSoundCopy) {
    edit_as_the_user();
    const FolderUpgrade first = upgrade_data_folder(data, shipped, kNow, false);
    ASSERT_EQ(first.backup_folder.filename(), "backup 2026 12 14  6 30 5");
    flip_bytes(data + "/stars.mdb", fs::file_size(data + "/stars.mdb") / 2, 3000);
    const std::string damaged = bytes_of(data + "/stars.mdb");
    sql(shipped + "/stars.mdb", "PRAGMA user_version = 2;");

    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
    const auto stars = std::find_if(upgrade.files.begin(), upgrade.files.end(),
                                    [](const FileUpgrade& f) { return f.file == "stars.mdb"; });
    ASSERT_NE(stars, upgrade.files.end());
    EXPECT_EQ(stars->action, FileUpgrade::Action::Damaged);
    EXPECT_EQ(stars->last_sound_copy, "backup 2026 12 14  6 30 5");
    EXPECT_EQ(stars->kept_in, "backup 2026 12 14  6 30 5 2");
    EXPECT_TRUE(bytes_of(data + "/backup 2026 12 14  6 30 5 2/stars.mdb") == damaged);
    EXPECT_TRUE(bytes_of(data + "/stars.mdb") == damaged);
    const std::string said = upgrade.summary();
    EXPECT_NE(said.find("The last sound copy of it is in the backup folder \"backup 2026 12 14  6 30 5\""),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("the stars and fixed points you changed"), std::string::npos) << said;

    // The start-up's own check finds it damaged: the same advice.
    RecordingMessages messages;
    ReferenceDatabases databases;
    EXPECT_THROW(open_stars_database(databases, messages, data), FatalError);
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::string told = messages.last().text;
    EXPECT_EQ(messages.last().title, kDamagedDatabaseTitle);
    EXPECT_NE(told.find("do not delete it"), std::string::npos) << told;
    EXPECT_NE(told.find("Move it out of the data folder"), std::string::npos) << told;
    EXPECT_EQ(told.find("delete it,"), std::string::npos) << told;
    EXPECT_NE(told.find("without your entries"), std::string::npos) << told;
    EXPECT_NE(told.find("\"backup 2026 12 14  6 30 5\""), std::string::npos) << told;
    EXPECT_TRUE(bytes_of(data + "/stars.mdb") == damaged);
}

// A file users edit found damaged when no upgrade is due gets the care of one due an
// upgrade: classed damaged, copied as it is, the advice and its last sound copy named;
// it is never said to be "not upgraded", as it needed no upgrade.
TEST_F(DataFolderUpgrade, ADamagedUserFileAtTheCurrentVersionIsCopiedAsItIsAndAdvisedAndNeverCalledNotUpgraded) {
    const FolderUpgrade first = upgrade_data_folder(data, shipped, kNow, false);
    ASSERT_EQ(first.backup_folder.filename(), "backup 2026 12 14  6 30 5");
    const std::string path = data + "/place.mdb";
    const std::string current = bytes_of(path);
    const struct {
        const char* name;
        std::function<void(const std::string&)> spoil;
        const char* said;
    } cases[] = {
        {"a byte of the first table definition",
         [](const std::string& file) {
             const std::string bytes = bytes_of(file);
             const std::size_t at = bytes.find("INTEGER PRIMARY KEY", bytes.find("CREATE TABLE"));
             ASSERT_NE(at, std::string::npos);
             std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
             out.seekp(static_cast<std::streamoff>(at + 2));
             out.put('X');
         },
         "place.mdb: damaged ("},
        {"cut to one byte", [](const std::string& file) { fs::resize_file(file, 1); },
         "place.mdb: damaged (it is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.is_directory() && entry.path() != first.backup_folder) fs::remove_all(entry.path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << current;
        c.spoil(path);
        const std::string damaged = bytes_of(path);
        const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
        const auto place = std::find_if(upgrade.files.begin(), upgrade.files.end(),
                                        [](const FileUpgrade& f) { return f.file == "place.mdb"; });
        ASSERT_NE(place, upgrade.files.end());
        EXPECT_EQ(place->action, FileUpgrade::Action::Damaged) << place->summary();
        const std::string said = upgrade.summary();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("not upgraded"), std::string::npos) << said;
        EXPECT_EQ(said.find("not a place.mdb"), std::string::npos) << said;
        EXPECT_EQ(said.find("(the file is damaged)"), std::string::npos) << said;
        EXPECT_NE(said.find("do not delete it"), std::string::npos) << said;
        EXPECT_NE(said.find("Move it out of the data folder"), std::string::npos) << said;
        EXPECT_NE(said.find("The last sound copy of it is in the backup folder \"backup 2026 12 14  6 30 5\""),
                  std::string::npos)
            << said;
        ASSERT_FALSE(place->kept_in.empty()) << said;
        EXPECT_NE(place->kept_in, first.backup_folder.filename().string());
        EXPECT_TRUE(bytes_of(data + "/" + place->kept_in + "/place.mdb") == damaged);
        EXPECT_TRUE(bytes_of(path) == damaged);

        // The start-up's message says the file is damaged, not that files were not upgraded.
        RecordingMessages messages;
        upgrade_reference_databases(messages, data, shipped);
        ASSERT_EQ(messages.shown().size(), 1u);
        const std::string told = messages.last().title + "\n" + messages.last().text;
        EXPECT_EQ(told.find("NOT UPGRADED"), std::string::npos) << told;
        EXPECT_EQ(told.find("could not be brought up"), std::string::npos) << told;
        EXPECT_EQ(told.find("not upgraded"), std::string::npos) << told;
        EXPECT_NE(told.find("damaged"), std::string::npos) << told;
        EXPECT_TRUE(bytes_of(path) == damaged);
    }
}

// Spoils the first table definition of a database file: SQLite can no longer read it.
void spoil_first_table_definition(const std::string& path) {
    const std::string bytes = bytes_of(path);
    const std::size_t at = bytes.find("CREATE TABLE");
    ASSERT_NE(at, std::string::npos);
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(at + 2));
    out.put('X');
}

// The tabulated bodies hold nothing of the user's: a damaged file of them is replaced,
// even one that does not open, however it is damaged, and kept as it was in a backup folder.
TEST_F(DataFolderUpgrade, ADamagedDeliveredFileNobodyEditsIsKeptAsItWasAndReplaced) {
    sql(shipped + "/outer3.mdb", "CREATE TABLE planets (day_number REAL, x REAL);"
                                 "INSERT INTO planets VALUES (625000.5, 1.5), (625100.5, 1.6);"
                                 "PRAGMA user_version = 1;");
    const auto delivered_copy = [](const std::string& path) {
        fs::copy_file(path.substr(0, path.rfind("/data/")) + "/reference/outer3.mdb", path);
    };
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> spoilers = {
        {"not a database", [](const std::string& path) { std::ofstream(path, std::ios::trunc) << "planets\n"; }},
        {"cut short",
         [&](const std::string& path) {
             delivered_copy(path);
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
        {"emptied", [](const std::string& path) { std::ofstream(path, std::ios::trunc); }},
        {"a table definition damaged at the current version",
         [&](const std::string& path) {
             delivered_copy(path);
             spoil_first_table_definition(path);
         }}};
    for (const auto& [what, spoil] : spoilers) {
        SCOPED_TRACE(what);
        fs::remove(data + "/outer3.mdb");
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.is_directory()) fs::remove_all(entry.path());
        spoil(data + "/outer3.mdb");
        const std::string damaged = bytes_of(data + "/outer3.mdb");
        const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
        const auto outer3 = std::find_if(upgrade.files.begin(), upgrade.files.end(),
                                         [](const FileUpgrade& f) { return f.file == "outer3.mdb"; });
        ASSERT_NE(outer3, upgrade.files.end());
        EXPECT_EQ(outer3->action, FileUpgrade::Action::Replaced) << outer3->summary();
        EXPECT_NE(outer3->summary().find("outer3.mdb: damaged ("), std::string::npos) << outer3->summary();
        EXPECT_NE(outer3->summary().find("replaced by the delivered file of version 1"), std::string::npos);
        EXPECT_TRUE(bytes_of(data + "/outer3.mdb") == bytes_of(shipped + "/outer3.mdb"));
        ASSERT_FALSE(outer3->kept_in.empty()) << outer3->summary();
        EXPECT_NE(outer3->summary().find("The damaged file was kept as it was in \"" + outer3->kept_in + "\""),
                  std::string::npos)
            << outer3->summary();
        EXPECT_TRUE(bytes_of(data + "/" + outer3->kept_in + "/outer3.mdb") == damaged);
        // Once replaced, nothing more is said.
        EXPECT_FALSE(upgrade_data_folder(data, shipped, kNow, false).anything_to_say());
    }
}

// A start killed after its backup folder took its name but before it noted it in its
// record leaves the folder and no record: the next start takes that folder's copies,
// which hold the files byte for byte, instead of making a second backup.
TEST_F(DataFolderUpgrade, AStartKilledBetweenItsBackupAndItsRecordMakesNoSecondBackup) {
    edit_as_the_user();
    const BackupResult killed = back_up_data_files(data, kNow, {}, {}, {"place.mdb", "stars.mdb"});
    ASSERT_TRUE(killed.ok);
    ASSERT_FALSE(fs::exists(data + "/upgrade backup.txt"));
    RecordingMessages messages;
    upgrade_reference_databases(messages, data, shipped);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, kReferenceUpgradeTitle) << messages.last().text;
    EXPECT_EQ(backup_folders(data), 1u);
    EXPECT_NE(messages.last().text.find("kept in \"backup 2026 12 14  6 30 5\""), std::string::npos)
        << messages.last().text;
    EXPECT_EQ(star("star_name", "hd_number = 87901"), "Cor Leonis");
    // A backup folder whose copies differ from the files does not serve.
    sql(shipped + "/stars.mdb", "PRAGMA user_version = 2;");
    upgrade_reference_databases(messages, data, shipped);
    EXPECT_EQ(backup_folders(data), 2u) << messages.last().text;
}

// A disk that fills is said as a full disk wherever the upgrade fills it: the backup, the
// working copy of a merge, the replacement of a delivered file. The files stay as they were.
TEST_F(DataFolderUpgrade, ADiskThatFillsIsSaidToBeFullWhereverTheUpgradeFillsIt) {
    edit_as_the_user();
    // A delivered file to replace, larger than what is left of the disk.
    sql(shipped + "/outer3.mdb", "CREATE TABLE planets (day_number REAL, x BLOB);"
                                 "INSERT INTO planets VALUES (625000.5, zeroblob(400000));"
                                 "PRAGMA user_version = 1;");
    sql(data + "/outer3.mdb", "CREATE TABLE planets (day_number REAL, x BLOB); PRAGMA user_version = 0;");
    const std::string source = folder.file("source");
    fs::copy(data, source);
    constexpr std::uintmax_t kPage = 4096;
    const auto pages = [&](const std::string& file) { return (fs::file_size(file) + kPage - 1) / kPage * kPage; };
    const std::uintmax_t users = pages(source + "/stars.mdb") + pages(source + "/place.mdb");
    const std::uintmax_t all = users + pages(source + "/outer3.mdb");
    struct Case {
        const char* where;
        std::uintmax_t disk;
    };
    const Case cases[] = {{"in the backup", all + 4 * kPage},
                          {"in the merges' working copies and the replacement", all + users + 4 * kPage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        fs::remove_all(data);
        fs::create_directories(data);
        const std::optional<std::string> said = test::on_a_small_disk(data, c.disk, [&] {
            for (const auto& entry : fs::directory_iterator(source)) fs::copy_file(entry.path(), data + "/" + entry.path().filename().string());
            RecordingMessages messages;
            upgrade_reference_databases(messages, data, shipped);
            std::string text = messages.empty() ? std::string("nothing said") : messages.last().text;
            for (const char* file : {"/stars.mdb", "/place.mdb", "/outer3.mdb"})
                if (bytes_of(data + file) != bytes_of(source + file)) text += std::string("\nCHANGED ") + file;
            return text;
        });
        if (!said) GTEST_SKIP() << "this system refuses a disk of a test's own (user and mount namespaces)";
        EXPECT_NE(said->find("the disk is full"), std::string::npos) << *said;
        EXPECT_EQ(said->find("input/output"), std::string::npos) << *said;
        EXPECT_EQ(said->find("CHANGED"), std::string::npos) << *said;
    }
}


TEST_F(DataFolderUpgrade, AStartKilledAtAnySyncPointLeavesEachFileOldOrUpgradedAndTheNextStartNamesItsBackup) {
    edit_as_the_user();
    const std::string stars_before = bytes_of(data + "/stars.mdb");
    const std::string place_before = bytes_of(data + "/place.mdb");
    const std::string pristine = folder.file("pristine");
    fs::copy(data, pristine);
    int tried = 0, lost = 0;
    for (int n = 1;; ++n) {
        fs::remove_all(data);
        fs::copy(pristine, data);
        const pid_t child = ::fork();
        if (child == 0) {
            test::FaultVfs vfs(test::FaultVfs::kill_at_sync_point(n));
            upgrade_data_folder(data, shipped, kNow, false);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status)) break;  // no sync point n: the upgrade ran to its end
        ++tried;
        SCOPED_TRACE("killed at sync point " + std::to_string(n));
        std::vector<std::string> upgraded_by_the_killed_start;
        for (const auto& [file, before] : {std::pair{"/stars.mdb", &stars_before}, std::pair{"/place.mdb", &place_before}}) {
            const bool old = bytes_of(data + file) == *before;
            const bool upgraded =
                content_version(data + file) == reference_file_rule(file + 1)->version && whole(data + file);
            lost += !(old || upgraded);
            EXPECT_TRUE(old || upgraded) << file;
            if (!old && upgraded) upgraded_by_the_killed_start.push_back(file + 1);
        }
        // The next start finishes the upgrade, clears the killed one's working files and
        // names its backup rather than making another.
        RecordingMessages messages;
        upgrade_reference_databases(messages, data, shipped);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.last().title, kReferenceUpgradeTitle) << messages.last().text;
        EXPECT_EQ(backup_folders(data), 1u);
        EXPECT_NE(messages.last().text.find("\"backup "), std::string::npos) << messages.last().text;
        // It says which files the killed start had upgraded.
        const std::string said = messages.last().text;
        const std::size_t line = said.find("An upgrade that was stopped part-way had already upgraded ");
        EXPECT_EQ(line == std::string::npos, upgraded_by_the_killed_start.empty()) << said;
        for (const std::string& file : upgraded_by_the_killed_start)
            EXPECT_NE(said.find(file, line), std::string::npos) << said;
        EXPECT_EQ(star("star_name", "hd_number = 87901"), "Cor Leonis");
        EXPECT_EQ(value(data + "/place.mdb", "SELECT tpl_lat_sec FROM places WHERE tpl_place = 'Ulm'"), "59");
        for (const std::string& name : folder_names(data))
            EXPECT_TRUE(name.find(".upgrading") == std::string::npos && name.find(".copying") == std::string::npos &&
                        name.find("upgrade backup") == std::string::npos)
                << name;
    }
    EXPECT_GT(tried, 3);
    EXPECT_EQ(lost, 0);
    std::cout << "kill cases: " << tried << ", lost or corrupted: " << lost << "\n";
}

TEST_F(DataFolderUpgrade, AFullDiskOrIoErrorIsSaidInPlainWordsAndTheNextStartMakesNoSecondBackup) {
    for (const auto& [code, said] : {std::pair{SQLITE_FULL, "the disk is full"},
                                      std::pair{SQLITE_IOERR_WRITE, "an input/output error of the disk"}}) {
        SCOPED_TRACE(said);
        fs::remove_all(data);
        fs::create_directories(data);
        SetUp();
        edit_as_the_user();
        const std::string before = bytes_of(data + "/stars.mdb");
        RecordingMessages messages;
        for (int start = 0; start < 2; ++start) {
            test::FaultVfs vfs([code = code](test::FileOp op, const std::string& path) {
                return op == test::FileOp::write && path.find("stars.mdb.upgrading") != std::string::npos ? code
                                                                                                         : SQLITE_OK;
            });
            upgrade_reference_databases(messages, data, shipped);
        }
        ASSERT_EQ(messages.shown().size(), 2u);
        // The first start upgrades place.mdb, the second finds only stars.mdb to do; both
        // name the one backup folder.
        EXPECT_EQ(messages.shown()[0].title, kReferencePartlyUpgradedTitle);
        EXPECT_EQ(messages.shown()[1].title, kReferenceNotUpgradedTitle);
        ASSERT_EQ(backup_folders(data), 1u);
        std::string backup;
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.is_directory()) backup = entry.path().filename().string();
        for (const Message& shown : messages.shown()) {
            EXPECT_EQ(shown.icon, MessageIcon::Exclamation);
            EXPECT_NE(shown.text.find(std::string("stars.mdb: not upgraded (") + said + ")"), std::string::npos)
                << shown.text;
            EXPECT_EQ(shown.text.find("INSERT"), std::string::npos) << shown.text;
            EXPECT_EQ(shown.text.find("UPDATE"), std::string::npos) << shown.text;
            EXPECT_NE(shown.text.find("\"" + backup + "\""), std::string::npos) << shown.text;
        }
        EXPECT_TRUE(bytes_of(data + "/stars.mdb") == before);
        EXPECT_EQ(backup_folders(data), 1u);
        for (const std::string& name : folder_names(data)) EXPECT_EQ(name.find(".upgrading"), std::string::npos) << name;
        // Once the disk has room the upgrade ends and its record goes.
        upgrade_reference_databases(messages, data, shipped);
        EXPECT_EQ(messages.last().title, kReferenceUpgradeTitle) << messages.last().text;
        EXPECT_EQ(star("star_name", "hd_number = 87901"), "Cor Leonis");
        EXPECT_EQ(backup_folders(data), 1u);
        EXPECT_FALSE(fs::exists(data + "/upgrade backup.txt"));
    }
}

// "1,234,567".
std::string with_commas(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// The file-size limit VELMORAK was started with, met as the upgrade writes (SQLite reports it
// as an input/output error; the system's error says the file may grow no further): wherever it
// stops the upgrade, the message names the limit, never a full disk.
TEST_F(DataFolderUpgrade, AFileSizeLimitMetAsTheUpgradeWritesIsToldAsTheLimitWhereverItStopsIt) {
    edit_as_the_user();
    // A version that adds a field of some 200 bytes to every star: the merge makes the file
    // larger by some 400 kB.
    sql(shipped + "/stars.mdb", "ALTER TABLE stars ADD COLUMN notes TEXT; UPDATE stars SET notes = hex(randomblob(100));");
    stamp_shipped_file(shipped + "/stars.mdb", "stars.mdb");
    sql(shipped + "/stars.mdb", "PRAGMA user_version = 2;");
    const std::string pristine = folder.file("pristine");
    fs::copy(data, pristine);
    // From a limit that stops the backup copies to ones that stop only the merge.
    const rlim_t largest = std::max(fs::file_size(data + "/stars.mdb"), fs::file_size(data + "/place.mdb"));
    std::string told;
    for (rlim_t limit = largest - 4096; limit <= largest + 400 * 1024; limit += 80 * 1024) {
        fs::remove_all(data);
        fs::copy(pristine, data);
        told += test::with_file_size_limit(limit, [&] {
            RecordingMessages messages;
            upgrade_reference_databases(messages, data, shipped);
            std::string text;
            for (const Message& shown : messages.shown())
                if (shown.text.find("not upgraded") != std::string::npos)
                    text += "LIMIT " + with_commas(limit) + "\n" + shown.text + "\n";
            return text;
        });
    }
    // The merge itself, not only the backup's copies, met the limit.
    ASSERT_NE(told.find("stars.mdb: not upgraded (VELMORAK may write no file larger than "), std::string::npos) << told;
    ASSERT_NE(told.find("not upgraded (no backup copy could be made: "), std::string::npos) << told;
    EXPECT_EQ(told.find("input/output"), std::string::npos) << told;
    std::istringstream lines(told);
    std::string limit;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("LIMIT ")) limit = line.substr(6);
        if (line.find(": not upgraded (") == std::string::npos) continue;
        EXPECT_NE(line.find("VELMORAK may write no file larger than " + limit +
                            " bytes ("),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find("the file-size limit it was started with (ulimit -f)"), std::string::npos) << line;
        EXPECT_EQ(line.find("full"), std::string::npos) << line;
    }
}

// No room for what the upgrade writes is told as what refused it, each kind in its own words,
// in the backup it makes first and in the merge of a file: a full disk (a disk of the test's
// own), the user's disk quota (met as the data is synced), the file-size limit VELMORAK was
// started with (named). None is told as another kind, and a file not upgraded is as it was.
TEST_F(DataFolderUpgrade, NoRoomIsToldAsWhatRefusedItInTheBackupAndInTheMerge) {
    edit_as_the_user();
    // A version that makes stars.mdb larger by some 400 kB in its merge.
    sql(shipped + "/stars.mdb", "ALTER TABLE stars ADD COLUMN notes TEXT; UPDATE stars SET notes = hex(randomblob(100));");
    stamp_shipped_file(shipped + "/stars.mdb", "stars.mdb");
    sql(shipped + "/stars.mdb", "PRAGMA user_version = 2;");
    const std::string source = folder.file("source");
    fs::copy(data, source);
    constexpr std::uintmax_t kPage = 4096;
    const auto pages = [&](const std::string& file) { return (fs::file_size(file) + kPage - 1) / kPage * kPage; };
    const std::uintmax_t users = pages(source + "/stars.mdb") + pages(source + "/place.mdb");
    const rlim_t largest = std::max(fs::file_size(source + "/stars.mdb"), fs::file_size(source + "/place.mdb"));
    struct Case {
        const char* what;
        int error;
        bool in_the_backup;
        std::uintmax_t room;  // the disk's size, or the file-size limit
        std::vector<std::string> said;
        std::vector<std::string> untrue;
    };
    const std::string limit_words = "the file-size limit it was started with (ulimit -f)";
    const Case cases[] = {
        {"a full disk in the backup", ENOSPC, true, users + 4 * kPage,
         {"not upgraded (no backup copy could be made: ", "the disk is full: the copies need "}, {"quota", "ulimit"}},
        {"a quota in the backup", EDQUOT, true, 0,
         {"not upgraded (no backup copy could be made: ", "the disk quota of the user VELMORAK runs as is reached"},
         {"full", "ulimit", "free"}},
        {"a file-size limit in the backup", EFBIG, true, largest - kPage,
         {"not upgraded (no backup copy could be made: ",
          "VELMORAK may write no file larger than " + with_commas(largest - kPage) + " bytes (", limit_words},
         {"full", "quota", "free"}},
        {"a full disk in the merge", ENOSPC, false, 2 * users + pages(source + "/stars.mdb") + 8 * kPage,
         {"stars.mdb: not upgraded (the disk is full"}, {"quota", "ulimit", "no backup copy"}},
        {"a quota in the merge", EDQUOT, false, 0,
         {"stars.mdb: not upgraded (the disk quota of the user VELMORAK runs as is reached)"},
         {"full", "ulimit", "free", "no backup copy"}},
        {"a file-size limit in the merge", EFBIG, false, largest + 80 * 1024,
         {"stars.mdb: not upgraded (VELMORAK may write no file larger than " + with_commas(largest + 80 * 1024) +
              " bytes (",
          limit_words},
         {"full", "quota", "free", "no backup copy"}},
    };
    int told = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::create_directories(data);
        const auto put_data_files = [&] {
            for (const auto& entry : fs::directory_iterator(source))
                fs::copy_file(entry.path(), data + "/" + entry.path().filename().string());
        };
        if (c.error != ENOSPC) put_data_files();
        const auto upgrade = [&] {
            if (fs::is_empty(data)) put_data_files();
            RecordingMessages messages;
            upgrade_reference_databases(messages, data, shipped);
            std::string text = messages.empty() ? std::string("nothing said") : messages.last().text;
            for (const char* file : {"stars.mdb", "place.mdb"})
                if (text.find(std::string(file) + ": not upgraded") != std::string::npos &&
                    bytes_of(data + "/" + file) != bytes_of(source + "/" + file))
                    text += std::string("\nCHANGED ") + file;
            return text;
        };
        std::optional<std::string> text;
        if (c.error == ENOSPC) {
            text = test::on_a_small_disk(data, c.room, upgrade);
        } else if (c.error == EFBIG) {
            text = test::with_file_size_limit(c.room, upgrade);
        } else {
            const auto child = test::text_from_child([&] {
                if (c.in_the_backup) return test::refuse_every_sync(EDQUOT) ? upgrade() : std::string("no filter");
                // From the merge's first write of its working copy on, every sync is refused.
                bool refusing = false, refused = true;
                test::FaultVfs vfs([&](test::FileOp op, const std::string& path) {
                    if (!refusing && op == test::FileOp::write && path.find(".upgrading") != std::string::npos) {
                        refusing = true;
                        refused = test::refuse_every_sync(EDQUOT);
                    }
                    return SQLITE_OK;
                });
                const std::string said = upgrade();
                return refused ? said : std::string("no filter");
            });
            if (child && child->text != "no filter") text = child->text;
        }
        if (!text) continue;  // the system refuses a disk or a filter of the test's own
        ++told;
        for (const std::string& said : c.said) EXPECT_NE(text->find(said), std::string::npos) << said << "\n in: " << *text;
        for (const std::string& untrue : c.untrue)
            EXPECT_EQ(text->find(untrue), std::string::npos) << untrue << "\n in: " << *text;
        for (const char* untrue : {"(0.0 ", "input/output", "CHANGED"})
            EXPECT_EQ(text->find(untrue), std::string::npos) << untrue << "\n in: " << *text;
    }
    if (told == 0) GTEST_SKIP() << "the system refuses a disk and a filter of system calls of the test's own";
}

TEST_F(DataFolderUpgrade, AnIoErrorOrFullDiskAtAnyStepLeavesEachFileAsItWasOrUpgradedAsTold) {
    edit_as_the_user();
    const std::string pristine = folder.file("pristine");
    fs::copy(data, pristine);
    const std::string stars_before = bytes_of(data + "/stars.mdb");
    const std::string place_before = bytes_of(data + "/place.mdb");
    int tried = 0, wrong = 0;
    for (const auto& [kind, code] : {std::pair{test::FileOp::sync, SQLITE_IOERR_FSYNC},
                                     std::pair{test::FileOp::write, SQLITE_FULL},
                                     std::pair{test::FileOp::write, SQLITE_IOERR_WRITE}}) {
        // Every sync, and writes spread over the whole run.
        for (int n = 1;; n = kind == test::FileOp::sync ? n + 1 : n + 1 + n / 3) {
            fs::remove_all(data);
            fs::copy(pristine, data);
            int seen = 0;
            FolderUpgrade upgrade;
            {
                test::FaultVfs vfs([&, kind = kind, code = code](test::FileOp op, const std::string&) {
                    return op == kind && ++seen == n ? code : SQLITE_OK;
                });
                upgrade = upgrade_data_folder(data, shipped, kNow, false);
            }
            if (seen < n) break;
            ++tried;
            SCOPED_TRACE("operation " + std::to_string(n) + " of kind " + std::to_string(static_cast<int>(kind)) +
                         " fails with " + std::to_string(code));
            for (const FileUpgrade& file : upgrade.files) {
                const std::string path = data + "/" + file.file;
                const std::string& before = file.file == "stars.mdb" ? stars_before : place_before;
                const bool told_right =
                    file.action == FileUpgrade::Action::Upgraded
                        ? content_version(path) == reference_file_rule(file.file)->version && whole(path)
                        : file.failed() && bytes_of(path) == before && file.summary().find("the file is as it was") !=
                                                                           std::string::npos;
                wrong += !told_right;
                EXPECT_TRUE(told_right) << file.summary();
                if (code == SQLITE_FULL && file.action == FileUpgrade::Action::Failed) {
                    EXPECT_NE(file.failure.find("the disk is full"), std::string::npos) << file.summary();
                }
            }
            for (const std::string& name : folder_names(data)) EXPECT_EQ(name.find(".upgrading"), std::string::npos) << name;
        }
    }
    EXPECT_GT(tried, 20);
    EXPECT_EQ(wrong, 0);
    std::cout << "I/O error and full-disk cases: " << tried << ", told wrongly: " << wrong << "\n";
}

// A full disk or an I/O error as the upgrade writes the data folder itself to the disk: as
// the backup folder takes its name, as each upgraded file is renamed in, as the record of
// the backup is written and as it is removed at the end. Each is told in the upgrade's
// message, in plain words; nothing is left half done without a word.
TEST_F(DataFolderUpgrade, AFailedSyncOfTheDataFolderIsToldAtEveryPoint) {
    edit_as_the_user();
    const std::string pristine = folder.file("pristine");
    fs::copy(data, pristine);
    int points = 0;
    for (const auto& [error, said] : {std::pair{ENOSPC, "the disk is full"}, std::pair{EIO, "nput/output error"}}) {
        for (int n = 1;; ++n) {
            fs::remove_all(data);
            fs::copy(pristine, data);
            int seen = 0;
            refuse_syncs_to_disk([&, error = error](const fs::path& path) {
                std::error_code ec;
                return fs::equivalent(path, data, ec) && ++seen == n ? error : 0;
            });
            const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
            refuse_syncs_to_disk({});
            if (seen < n) break;
            ++points;
            SCOPED_TRACE("sync " + std::to_string(n) + " of the data folder fails with " + said);
            EXPECT_NE(upgrade.summary().find(said), std::string::npos) << upgrade.summary();
        }
    }
    // The backup folder's name, two files renamed in, the record written and removed: of
    // each error.
    EXPECT_GE(points, 2 * 5);
}

TEST_F(DataFolderUpgrade, AWriteAnotherProgramLeftUnfinishedIsRolledBackBeforeTheFileIsCopied) {
    edit_as_the_user();
    // Another program renames every star and is killed with its changes half in the file
    // and the journal that undoes them beside it.
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open((data + "/stars.mdb").c_str(), &db);
        sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE stars SET star_name = 'Lost';", nullptr, nullptr, nullptr);
        ::kill(::getpid(), SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(fs::exists(data + "/stars.mdb-journal"));
    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
    for (const FileUpgrade& file : upgrade.files) EXPECT_EQ(file.action, FileUpgrade::Action::Upgraded) << file.summary();
    EXPECT_TRUE(whole(data + "/stars.mdb"));
    EXPECT_EQ(star("star_name", "hd_number = 87901"), "Cor Leonis");
    EXPECT_EQ(star("count(*)", "star_name = 'Lost'"), "0");
    EXPECT_EQ(content_version(data + "/stars.mdb"), 1);
}

// A backup of place.mdb put back after a write killed part-way, with the write's journal
// still beside it: the journal's pages are of a later state of the file, so the upgrade's
// own opening moves the journal aside with its bytes, opens the backup as it is (never a
// mix of the two), and its report says so.
TEST_F(DataFolderUpgrade, AJournalLeftForAnotherStateOfTheFileIsSetAsideAndTold) {
    const std::string place = data + "/place.mdb";
    const std::string backup = folder.file("place backup.mdb");
    fs::copy_file(place, backup);
    edit_as_the_user();  // the file goes on after its backup
    const pid_t child = ::fork();
    if (child == 0) {
        // A save killed part-way: at its second write of the file, after the journal and
        // the file's first page were written.
        test::FaultVfs vfs(test::kill_at_write_of(place, 2));
        sqlite3* db = nullptr;
        sqlite3_open(place.c_str(), &db);
        sqlite3_exec(db, "UPDATE places SET tpl_place = 'Lost';", nullptr, nullptr, nullptr);
        ::kill(::getpid(), SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(fs::exists(place + "-journal"));
    const std::string journal = bytes_of(place + "-journal");
    fs::remove(place);
    fs::copy_file(backup, place);

    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
    const std::string said = upgrade.summary();
    EXPECT_NE(said.find("place.mdb-journal, which a save that did not finish left, but not for this file"),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(place + "-journal"));
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().starts_with("place.mdb-journal.not-of-this-file-"))
            kept += bytes_of(entry.path().string()) == journal;
    EXPECT_EQ(kept, 1) << said;
    EXPECT_EQ(value(place, "PRAGMA quick_check"), "ok");
    EXPECT_EQ(value(place, "SELECT count(*) FROM places WHERE tpl_place = 'Lost'"), "0");
    EXPECT_EQ(value(place, "SELECT count(*) FROM places WHERE tpl_place = 'Hintertupfing'"), "0") << "the backup's rows";
    EXPECT_EQ(value(place, "SELECT count(*) FROM places WHERE tpl_place = 'Ulm'"), "1");
}

// A whole copy of stars.mdb that an opening of a process that has ended kept before undoing
// a save and never named (killed before its message): the upgrade's report names it, with its
// size, and it takes its own name; the next upgrade names it no more.
TEST_F(DataFolderUpgrade, ACopyKeptByAnOpeningStoppedBeforeItsMessageIsNamedOnceInTheReport) {
    const std::string stars = data + "/stars.mdb";
    const std::string kept = stars + ".before-rollback-2020-01-01-120000";
    fs::copy_file(stars, kept + ".untold-999999999");
    const std::string first = upgrade_data_folder(data, shipped, kNow, false).summary();
    EXPECT_NE(first.find("kept the file as it lay then, byte for byte, as " + kept + " ("), std::string::npos) << first;
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(kept + ".untold-999999999"));
    const std::string next = upgrade_data_folder(data, shipped, kNow, false).summary();
    EXPECT_EQ(next.find(kept), std::string::npos) << next;
}

// What a killed upgrade leaves under its working names: part of a database copy, the
// journal of SQLite's work on it (its header's magic still zero), a record of its backup.
const std::string kPartOfACopy = std::string("SQLite format 3\0", 16) + "and part of the pages";
const std::string kJournal = std::string(12, '\0') + "and the pages it keeps";
const std::string kBackupRecordText = "backup 2026 12 14  6 30 5\nstars.mdb\t1234 5678\n";

// The clean-up removes what an upgrade that ended part-way left, and names it; what a
// running process writes, and any file of such a name holding something else, stays.
TEST_F(DataFolderUpgrade, WorkingFilesOfALiveProcessAreLeftAndThoseOfAnEndedOneRemoved) {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    const std::string live = data + "/place.mdb.upgrading-" + std::to_string(::getppid());
    const std::vector<std::pair<std::string, std::string>> gone = {
        {"stars.mdb.upgrading-" + dead, kPartOfACopy},
        {"stars.mdb.upgrading-" + dead + "-journal", kJournal},
        {"place.mdb.copying", ""},
        {"outer3.mdb.copying-" + dead, kPartOfACopy},
        {"stars.mdb.upgrading", kPartOfACopy},
        {"asteroid.mdb.upgrading-" + dead + "-journal", kJournal},
        {"upgrade backup.txt.copying-" + dead, kBackupRecordText},
        {"upgrade backup.txt.copying-" + dead + "0", kBackupRecordText.substr(0, 30)}};
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"place.mdb.upgrading-" + dead, "the user's notes"},
        {"place.mdb.upgrading-" + dead + "-journal", "the user's journal"},
        {"option.mdb.copying-" + dead, "SQLite format 2"},
        {"upgrade backup.txt.copying", "a list of the user's\nwithout tabs\n"},
        // Process ids the program never writes: 0, and an ended one's with a leading zero.
        {"stars.mdb.upgrading-0", kPartOfACopy},
        {"outer3.mdb.copying-0" + dead, kPartOfACopy}};
    for (const auto& [name, bytes] : gone) std::ofstream(data + "/" + name, std::ios::binary) << bytes;
    for (const auto& [name, bytes] : kept) std::ofstream(data + "/" + name, std::ios::binary) << bytes;
    std::ofstream(live) << "another process's copy";
    std::ofstream(live + "-journal") << "its journal";
    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
    for (const FileUpgrade& file : upgrade.files) EXPECT_EQ(file.action, FileUpgrade::Action::Upgraded) << file.summary();
    const std::string said = upgrade.summary();
    for (const auto& [name, bytes] : gone) {
        EXPECT_FALSE(fs::exists(data + "/" + name)) << name;
        // Named, but for a journal that went with its working file.
        if (name != "stars.mdb.upgrading-" + dead + "-journal") {
            EXPECT_NE(said.find("\"" + name + "\""), std::string::npos) << name << "\n" << said;
        }
    }
    EXPECT_NE(said.find("The working files of an earlier upgrade that was stopped part-way were removed: "),
              std::string::npos)
        << said;
    for (const auto& [name, bytes] : kept) {
        EXPECT_EQ(bytes_of(data + "/" + name), bytes) << name;
        EXPECT_EQ(said.find(name + "\""), std::string::npos) << name << "\n" << said;
    }
    EXPECT_EQ(bytes_of(live), "another process's copy");
    EXPECT_EQ(bytes_of(live + "-journal"), "its journal");
}

// The start's backup removes only what a killed backup of the program left, and says it;
// the user's folders and an empty folder at a working file's name stay.
TEST_F(DataFolderUpgrade, RemovesOnlyWhatTheProgramLeftAndSaysWhichBackupFolderWent) {
    const pid_t child = ::fork();
    if (child == 0) {
        back_up_data_files(data, {2026, 12, 13, 8, 0, 0}, {}, [](const fs::path&) { ::kill(::getpid(), SIGKILL); });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::is_directory(data + "/backup 2026 12 13  8 0 0 (unfinished)"));
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::vector<std::string> kept = {data + "/backup of my charts (unfinished)",
                                           data + "/stars.mdb.upgrading-" + std::to_string(ended), data + "/place.mdb.copying"};
    for (const std::string& path : kept) fs::create_directory(path);
    std::ofstream(kept[0] + "/chart.mdb") << "mine";
    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
    for (const FileUpgrade& file : upgrade.files) EXPECT_EQ(file.action, FileUpgrade::Action::Upgraded) << file.summary();
    for (const std::string& path : kept) EXPECT_TRUE(fs::is_directory(path)) << path;
    EXPECT_EQ(bytes_of(kept[0] + "/chart.mdb"), "mine");
    EXPECT_FALSE(fs::exists(data + "/backup 2026 12 13  8 0 0 (unfinished)"));
    const std::string said = upgrade.summary();
    EXPECT_NE(said.find("\"backup 2026 12 13  8 0 0 (unfinished)\""), std::string::npos) << said;
    EXPECT_EQ(said.find("my charts"), std::string::npos) << said;
}

// A start killed as its backup folder was to take its dated name leaves no whole copy
// unnamed: the next start removes the folder, still marked as the backup's own, and says so.
TEST_F(DataFolderUpgrade, AStartKilledAsItsBackupFolderTakesItsNameLeavesNothingUnnamed) {
    edit_as_the_user();
    const std::string stars_before = bytes_of(data + "/stars.mdb");
    const pid_t child = ::fork();
    if (child == 0) {
        if (!test::die_at_first_rename()) ::_exit(3);
        upgrade_data_folder(data, shipped, kNow, false);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "this system offers no system-call filter";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << "killed at the rename";
    ASSERT_TRUE(fs::is_directory(data + "/backup 2026 12 14  6 30 5 (unfinished)"));
    EXPECT_TRUE(bytes_of(data + "/stars.mdb") == stars_before);

    RecordingMessages messages;
    upgrade_reference_databases(messages, data, shipped);
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::string said = messages.last().text;
    EXPECT_NE(said.find("\"backup 2026 12 14  6 30 5 (unfinished)\""), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(data + "/backup 2026 12 14  6 30 5 (unfinished)"));
    EXPECT_EQ(backup_folders(data), 1u);
    EXPECT_EQ(star("star_name", "hd_number = 87901"), "Cor Leonis");
}

// Something other than a file where a data file or the record of the upgrade's backup
// goes is never opened (a named pipe would hold the start for ever) nor written over. A
// data file: the upgrade goes on as when it is missing, never calling it "not upgraded",
// and the start-up names what stands there. The record: no file is upgraded without it,
// and the message names what stands there.
TEST_F(DataFolderUpgrade, WhatStandsWhereAFileGoesIsNeverOpenedAndIsNamed) {
    edit_as_the_user();
    const std::string record = data + "/upgrade backup.txt";
    ASSERT_EQ(::mkfifo(record.c_str(), 0644), 0);
    const std::string stars_before = bytes_of(data + "/stars.mdb");
    ASSERT_TRUE(test::done_within(std::chrono::seconds(20), [&] {
        RecordingMessages messages;
        upgrade_reference_databases(messages, data, shipped);
    })) << "waited on the named pipe";
    RecordingMessages messages;
    upgrade_reference_databases(messages, data, shipped);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, kReferenceNotUpgradedTitle);
    EXPECT_NE(messages.last().text.find("a named pipe stands where \"upgrade backup.txt\" goes"), std::string::npos)
        << messages.last().text;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(record)));
    EXPECT_TRUE(bytes_of(data + "/stars.mdb") == stars_before);
    fs::remove(record);

    // A folder where place.mdb goes, a named pipe where stars.mdb goes.
    fs::remove(data + "/place.mdb");
    fs::create_directory(data + "/place.mdb");
    fs::remove(data + "/stars.mdb");
    ASSERT_EQ(::mkfifo((data + "/stars.mdb").c_str(), 0644), 0);
    const auto start = [&] {
        RecordingMessages told;
        upgrade_reference_databases(told, data, shipped);
        for (const auto open : {open_time_change, open_stars_database}) {
            ReferenceDatabases databases;
            EXPECT_THROW(open(databases, told, data), FatalError);
        }
        return told;
    };
    ASSERT_TRUE(test::done_within(std::chrono::seconds(20), start)) << "waited on the named pipe";
    const RecordingMessages told = start();
    ASSERT_EQ(told.shown().size(), 2u) << told.shown().front().text;
    for (const auto& [shown, what] : {std::pair{told.shown()[0], "a folder"}, std::pair{told.shown()[1], "a named pipe"}}) {
        EXPECT_EQ(shown.title, kDatabaseNotAFileTitle);
        EXPECT_NE(shown.text.find(std::string("stands ") + what + ", not a file"), std::string::npos) << shown.text;
        EXPECT_EQ(shown.text.find("not upgraded"), std::string::npos) << shown.text;
    }
    EXPECT_TRUE(fs::is_directory(data + "/place.mdb"));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(data + "/stars.mdb")));
}

// Two damaged files are two: the message says so.
TEST_F(DataFolderUpgrade, TwoDamagedFilesAreToldAsSome) {
    upgrade_data_folder(data, shipped, kNow, false);
    spoil_first_table_definition(data + "/stars.mdb");
    spoil_first_table_definition(data + "/place.mdb");
    RecordingMessages messages;
    upgrade_reference_databases(messages, data, shipped);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, kReferenceDamagedTitle);
    EXPECT_TRUE(messages.last().text.starts_with("Some data files of this folder are damaged:")) << messages.last().text;
}

// A file of the backup record's name is the upgrade's record only where it has the
// record's form: a user's text, other bytes or a list of another form is never taken for
// it, written over or removed; it is named, and the files users edit wait for their
// upgrade (no record of their copies can be kept). Once it is moved aside they are upgraded.
TEST_F(DataFolderUpgrade, AFileOfTheRecordsNameOfAnotherFormIsNamedAndLeftAsItIs) {
    edit_as_the_user();
    const std::vector<std::pair<const char*, std::string>> others = {
        {"a user's text", "My notes on the upgrade\nto read again\n"},
        {"other bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"a list of another form", "backup of my charts\nstars.mdb\t1234 5678\n"},
        {"a record's first line alone, not ended", "backup 2026 12 14  6 30 5"}};
    const std::string record = data + "/upgrade backup.txt";
    const std::string stars_before = bytes_of(data + "/stars.mdb");
    for (const auto& [what, bytes] : others) {
        SCOPED_TRACE(what);
        std::ofstream(record, std::ios::binary | std::ios::trunc) << bytes;
        RecordingMessages messages;
        upgrade_reference_databases(messages, data, shipped);
        EXPECT_EQ(bytes_of(record), bytes) << "left as it is";
        ASSERT_EQ(messages.shown().size(), 1u);
        const std::string said = messages.last().text;
        EXPECT_NE(said.find("\"upgrade backup.txt\" in the data folder is not the record VELMORAK keeps of an "
                            "upgrade's backup; it is left as it is."),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("stars.mdb: not upgraded ("), std::string::npos) << said;
        EXPECT_EQ(said.find("stopped part-way"), std::string::npos) << said;
        EXPECT_TRUE(bytes_of(data + "/stars.mdb") == stars_before);
    }
    fs::remove(record);
    RecordingMessages messages;
    upgrade_reference_databases(messages, data, shipped);
    EXPECT_EQ(messages.last().title, kReferenceUpgradeTitle) << messages.last().text;
    EXPECT_FALSE(fs::exists(record)) << "the record goes once the upgrade has ended";
    // With every file current, the file is named under a title that says nothing was upgraded.
    std::ofstream(record) << "My notes\n";
    upgrade_reference_databases(messages, data, shipped);
    EXPECT_EQ(messages.last().title, kReferenceFolderTitle) << messages.last().text;
    EXPECT_EQ(bytes_of(record), "My notes\n");
}

// Links named as the upgrade's working files, leading to database files, are the user's:
// neither they nor the files they lead to are removed, and they are not named as removed.
TEST_F(DataFolderUpgrade, ALinkNamedAsAWorkingFileIsLeftWithTheFileItLeadsTo) {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string mine = folder.file("mine.mdb");
    fs::copy_file(shipped + "/stars.mdb", mine);
    std::ofstream(folder.file("journal")) << kJournal;
    const std::vector<std::pair<std::string, std::string>> links = {
        {"place.mdb.upgrading", data + "/place.mdb"},
        {"stars.mdb.upgrading-" + std::to_string(ended), mine},
        {"stars.mdb.upgrading-" + std::to_string(ended) + "-journal", folder.file("journal")},
        {"upgrade backup.txt.copying-" + std::to_string(ended), folder.file("journal")}};
    for (const auto& [name, to] : links) fs::create_symlink(to, data + "/" + name);
    const std::string place = bytes_of(data + "/place.mdb"), copy = bytes_of(mine);
    const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
    for (const auto& [name, to] : links) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(data + "/" + name))) << name;
        EXPECT_EQ(upgrade.summary().find(name), std::string::npos) << upgrade.summary();
    }
    EXPECT_TRUE(bytes_of(mine) == copy);
    EXPECT_EQ(bytes_of(folder.file("journal")), kJournal);
    EXPECT_TRUE(upgrade.removed_working_files.empty());
    EXPECT_NE(bytes_of(data + "/place.mdb"), "") << place.size();
}

// The title says what happened: a damaged delivered file replaced is damage, and a start
// that only cleared what a stopped upgrade left upgraded nothing.
TEST_F(DataFolderUpgrade, ADamagedDeliveredFileOrWorkingFilesClearedAreNeverToldAsAnUpgrade) {
    sql(shipped + "/outer3.mdb", "CREATE TABLE planets (day_number REAL, x REAL);"
                                 "INSERT INTO planets VALUES (625000.5, 1.5), (625100.5, 1.6);"
                                 "PRAGMA user_version = 1;");
    upgrade_data_folder(data, shipped, kNow, false);
    std::ofstream(data + "/outer3.mdb", std::ios::trunc) << "planets\n";
    RecordingMessages messages;
    upgrade_reference_databases(messages, data, shipped);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, kReferenceDamagedTitle);
    EXPECT_TRUE(messages.last().text.starts_with("A data file of this folder is damaged:")) << messages.last().text;
    EXPECT_NE(messages.last().text.find("replaced by the delivered file"), std::string::npos) << messages.last().text;
    EXPECT_EQ(messages.last().text.find("brought up"), std::string::npos) << messages.last().text;

    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    std::ofstream(data + "/stars.mdb.upgrading-" + std::to_string(ended), std::ios::binary) << kPartOfACopy;
    upgrade_reference_databases(messages, data, shipped);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.last().title, kReferenceFolderTitle);
    EXPECT_EQ(messages.last().text.find("brought up"), std::string::npos) << messages.last().text;
    EXPECT_NE(messages.last().text.find("Every data file of this folder is up to date."), std::string::npos);
    EXPECT_NE(messages.last().text.find("\"stars.mdb.upgrading-" + std::to_string(ended) + "\""), std::string::npos)
        << messages.last().text;
}

// A start killed once its backup folder has taken its dated name, before the mark of a
// backup under way is removed from it: the next start takes that folder's copies, removes
// the mark and says so.
TEST_F(DataFolderUpgrade, AStartKilledAsItsBackupEndsLeavesNoMarkAfterTheNextStart) {
    edit_as_the_user();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!test::die_at_first_removal()) ::_exit(3);
        upgrade_data_folder(data, shipped, kNow, false);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "this system offers no system-call filter";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << "killed at the mark's removal";
    const std::string dated = data + "/backup 2026 12 14  6 30 5";
    ASSERT_TRUE(fs::exists(dated + "/.velmorak backup under way"));

    RecordingMessages messages;
    upgrade_reference_databases(messages, data, shipped);
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::string said = messages.last().text;
    EXPECT_FALSE(fs::exists(dated + "/.velmorak backup under way")) << said;
    EXPECT_NE(said.find("The backup folder \"backup 2026 12 14  6 30 5\" of an earlier backup that was stopped as it "
                        "ended holds every copy; it is kept."),
              std::string::npos)
        << said;
    EXPECT_EQ(backup_folders(data), 1u);
    EXPECT_EQ(star("star_name", "hd_number = 87901"), "Cor Leonis");
}

// A data file the program may not read is said to be unreadable, and why, never to be
// cut short or damaged; it is left as it is.
TEST_F(DataFolderUpgrade, AFileThatCannotBeReadIsSaidSoAndWhy) {
    const std::string place = data + "/place.mdb";
    const std::string before = bytes_of(place);
    ::chmod(place.c_str(), 0);
    const std::optional<test::ChildText> child = test::text_from_child([&] {
        if (!test::give_up_file_privileges()) return std::string("no privileges given up");
        const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
        return upgrade.summary() + "\n" + check_reference_file(place, *reference_file_rule("place.mdb")).why;
    });
    ::chmod(place.c_str(), 0644);
    ASSERT_TRUE(child);
    if (child->text == "no privileges given up") GTEST_SKIP() << "this system lets no process give up its privileges";
    EXPECT_NE(child->text.find("place.mdb: not upgraded (it cannot be read: permission denied); the file is as it was"),
              std::string::npos)
        << child->text;
    EXPECT_NE(child->text.find("\nit cannot be read (permission denied)"), std::string::npos) << child->text;
    EXPECT_EQ(child->text.find("cut short"), std::string::npos) << child->text;
    EXPECT_EQ(child->text.find("damaged"), std::string::npos) << child->text;
    EXPECT_TRUE(bytes_of(place) == before);
}

TEST_F(DataFolderUpgrade, TellsItsProgressFromTheFirstStepToItsEnd) {
    std::vector<UpgradeProgress> reports;
    const FolderUpgrade upgrade =
        upgrade_data_folder(data, shipped, kNow, false, [&](const UpgradeProgress& p) { reports.push_back(p); });
    ASSERT_GE(reports.size(), 5u);
    // The first report comes before any file is copied or merged, the last says it is done.
    EXPECT_EQ(reports.front().step, "checking");
    EXPECT_EQ(reports.back().step, kUpgradeDone);
    for (const char* file : {"stars.mdb", "place.mdb"}) {
        SCOPED_TRACE(file);
        const auto last = std::find_if(reports.rbegin(), reports.rend(), [&](const UpgradeProgress& p) {
            return p.file == file && p.step == "merging";
        });
        ASSERT_NE(last, reports.rend());
        EXPECT_GT(last->rows_total, 0);
        EXPECT_EQ(last->rows_done, last->rows_total);
    }
    // Nothing to do: nothing told.
    reports.clear();
    upgrade_data_folder(data, shipped, kNow, false, [&](const UpgradeProgress& p) { reports.push_back(p); });
    EXPECT_TRUE(reports.empty());
}

// A build's delivered place.mdb and a data folder holding a copy of the one delivered before.
class PlaceUpgrade : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(shipped);
        fs::create_directories(data);
    }
    void deliver(const std::vector<PlaceSeed>& places) { build_place_database(places, PlaceNames{}, shipped + "/place.mdb"); }
    // The places delivered, and a copy of the file in the data folder, where the user
    // gives `place` a zone of the user's own.
    void deliver_to_user(const std::vector<PlaceSeed>& places, const std::string& place, const std::string& zone) {
        deliver(places);
        fs::copy_file(shipped + "/place.mdb", data + "/place.mdb");
        sql(data + "/place.mdb",
            "UPDATE place_time_zones SET time_zone = '" + zone + "' WHERE tpl_place = '" + place + "';");
    }
    std::string zone(const char* place) const {
        return value(data + "/place.mdb",
                     std::string("SELECT time_zone FROM place_time_zones WHERE tpl_place = '") + place + "'");
    }
    FileUpgrade upgrade() const {
        const FolderUpgrade upgrade = upgrade_data_folder(data, shipped, kNow, false);
        EXPECT_EQ(upgrade.files.size(), 1u);
        return upgrade.files.empty() ? FileUpgrade{} : upgrade.files[0];
    }
    testing::TempFolder folder;
    const std::string shipped = folder.file("reference"), data = folder.file("data");
};

// A place.mdb delivered before the builder put other regions' zones right, upgraded from
// one delivered after: the zone the user left is corrected, the one the user set is kept.
TEST_F(PlaceUpgrade, TakesTheCorrectedZoneWhereTheUserLeftTheDeliveredOne) {
    std::vector<PlaceSeed> places = {
        {"Guangzhou", "Guangdong", "China", "Asia/Shanghai", 23.13, 113.26, 11071424, 1, {}},
        {"Shenzhen", "Guangdong", "China", "Asia/Shanghai", 22.54, 114.06, 17494398, 2, {}},
        {"Shantou", "Guangdong", "China", "Asia/Shanghai", 23.37, 116.68, 5502031, 6, {}},
        {"Zhanjiang", "Guangdong", "China", "Asia/Urumqi", 21.28, 110.34, 637790, 3, {}},
        {"Maoming", "Guangdong", "China", "Asia/Urumqi", 21.65, 110.9, 0, 4, {}},
        {"Urumqi", "Xinjiang", "China", "Asia/Urumqi", 43.80, 87.60, 3029372, 5, {}},
    };
    deliver_to_user(places, "Maoming", "Asia/Hong_Kong");

    const auto corrected = correct_region_zones(places);
    ASSERT_EQ(corrected.size(), 2u);
    deliver(places);
    const FileUpgrade upgraded = upgrade();
    EXPECT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    EXPECT_EQ(zone("Zhanjiang"), "Asia/Shanghai");
    EXPECT_EQ(zone("Maoming"), "Asia/Hong_Kong");
    EXPECT_EQ(zone("Urumqi"), "Asia/Urumqi");
    EXPECT_FALSE(upgrade_data_folder(data, shipped, kNow, false).anything_to_say());
}

// The same for the zones the neighbours' rules put right: Monção, left as delivered, takes
// Portugal's zone; Valença, whose zone the user set, keeps the user's.
TEST_F(PlaceUpgrade, TakesTheNeighboursZoneWhereTheUserLeftTheDeliveredOne) {
    std::vector<PlaceSeed> places = {
        {"Viana do Castelo", "Viana do Castelo", "Portugal", "Europe/Lisbon", 41.69, -8.83, 36148, 1, {}, "PT"},
        {"Ponte de Lima", "Viana do Castelo", "Portugal", "Europe/Lisbon", 41.77, -8.58, 2752, 2, {}, "PT"},
        {"Braga", "Braga", "Portugal", "Europe/Lisbon", 41.55, -8.42, 121394, 3, {}, "PT"},
        {"Monção", "Viana do Castelo", "Portugal", "Europe/Madrid", 42.08, -8.48, 19738, 4, {}, "PT"},
        {"Valença", "Viana do Castelo", "Portugal", "Europe/Madrid", 42.03, -8.64, 0, 5, {}, "PT"},
        {"Tui", "Galicia", "Spain", "Europe/Madrid", 42.05, -8.64, 17000, 6, {}, "ES"},
    };
    deliver_to_user(places, "Valença", "Europe/Paris");

    ZoneList list;
    list.countries = {{"Europe/Lisbon", {"PT"}}, {"Europe/Madrid", {"ES"}}};
    list.countries_named = {"PT", "ES"};
    ASSERT_EQ(correct_zones(places, list).size(), 2u);
    deliver(places);
    const FileUpgrade upgraded = upgrade();
    EXPECT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    EXPECT_EQ(zone("Monção"), "Europe/Lisbon");
    EXPECT_EQ(zone("Valença"), "Europe/Paris");
    EXPECT_EQ(zone("Tui"), "Europe/Madrid");
}

// A version that files places under their region's own name (a region table nearer the
// place list's time): a place the user left as delivered moves to the new name, with its
// new zone, and nothing of it stays under the old name; a place whose zone the user set
// moves there too (followed by its GeoNames id) keeping the user's zone; the user's own
// place and a place the version did not change stay as they were.
TEST_F(PlaceUpgrade, MovesAPlaceToItsRegionsNewNameKeepingTheUsersValuesAndTheUsersOwnPlaces) {
    std::vector<PlaceSeed> places = {
        {"Hanoi", "Quang Tri", "Vietnam", "Asia/Ho_Chi_Minh", 21.02, 105.84, 8053663, 1, {}, "VN"},
        {"Haiphong", "", "Vietnam", "Asia/Ho_Chi_Minh", 20.86, 106.68, 2028514, 2, {}, "VN"},
        {"Hue", "Thua Thien-Hue", "Vietnam", "Asia/Ho_Chi_Minh", 16.46, 107.60, 652572, 3, {}, "VN"},
    };
    deliver_to_user(places, "Haiphong", "Asia/Tokyo");
    {
        auto database = db::Database::open(data + "/place.mdb");
        auto mine = database->open_table("places");
        mine->add_new();
        mine->set("tpl_place", "Velmorak Hollow");
        mine->set("tpl_region", "Quang Tri");
        mine->set("tpl_country", "Vietnam");
        mine->update();
        database->close();
    }
    places[0].region = "Hanoi";
    places[1].region = "Haiphong";
    for (int k : {0, 1}) places[static_cast<std::size_t>(k)].time_zone = "Asia/Bangkok";
    deliver(places);

    const FileUpgrade upgraded = upgrade();
    EXPECT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    const std::string file = data + "/place.mdb";
    const auto rows = [&](const std::string& table, const std::string& where) {
        return value(file, "SELECT count(*) FROM " + table + " WHERE " + where);
    };
    for (const char* table : {"places", "place_time_zones"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rows(table, "tpl_place = 'Hanoi'"), "1");
        EXPECT_EQ(rows(table, "tpl_place = 'Hanoi' AND tpl_region = 'Hanoi'"), "1");
        EXPECT_EQ(rows(table, "tpl_place = 'Haiphong' AND tpl_region = ''"), "0");
        EXPECT_EQ(rows(table, "tpl_place = 'Haiphong' AND tpl_region = 'Haiphong'"), "1");
        EXPECT_EQ(rows(table, "tpl_place = 'Hue' AND tpl_region = 'Thua Thien-Hue'"), "1");
    }
    EXPECT_EQ(rows("places", "tpl_place = 'Velmorak Hollow' AND tpl_region = 'Quang Tri'"), "1");
    EXPECT_EQ(value(file, "SELECT time_zone FROM place_time_zones WHERE tpl_place = 'Hanoi'"), "Asia/Bangkok");
    EXPECT_EQ(value(file, "SELECT time_zone FROM place_time_zones WHERE tpl_place = 'Haiphong'"), "Asia/Tokyo");
    // Each place counted once: two moved, one of them keeping the user's zone.
    EXPECT_EQ(upgraded.rows_removed, 0) << upgraded.summary();
    EXPECT_NE(upgraded.summary().find(": 2 places updated; 1 place keeps values you changed"), std::string::npos)
        << upgraded.summary();
    // The file's delivered values are the new version's: a second upgrade has nothing to do,
    // and the atlas's sort keys of the rows moved are right.
    EXPECT_FALSE(upgrade_data_folder(data, shipped, kNow, false).anything_to_say());
    EXPECT_EQ(value(file, "PRAGMA quick_check"), "ok");
    auto database = db::Database::open(file);
    auto found = database->open_table("place_time_zones");
    found->set_index("place_region_country");
    found->seek("=", {"hanoi", "hanoi", "vietnam"});
    EXPECT_FALSE(found->no_match());
    database->close();
}

// A place.mdb delivered before the zone table had its population index gains it at the
// upgrade, with the user's own zone kept, so the atlas reads the most populous places
// from it; a second upgrade has nothing to do.
TEST_F(PlaceUpgrade, GivesAUsersFileThePopulationIndex) {
    std::vector<PlaceSeed> places = {
        {"Ulm", "Baden-Wurttemberg", "Germany", "Europe/Berlin", 48.39841, 9.99155, 126329, 1, {}},
        {"Paris", "Île-de-France", "France", "Europe/Paris", 48.85341, 2.3488, 2138551, 2, {}},
        {"London", "England", "United Kingdom", "Europe/London", 51.50853, -0.12574, 8961989, 3, {}},
    };
    deliver_to_user(places, "London", "Europe/Dublin");
    // As delivered before the index: the file has none.
    const std::string index =
        value(data + "/place.mdb", "SELECT sqlite_index FROM velmorak_indexes WHERE name = 'population'");
    ASSERT_FALSE(index.empty());
    sql(data + "/place.mdb", "DROP INDEX \"" + index + "\"; DELETE FROM velmorak_indexes WHERE name = 'population';");
    places[0].population = 126790;  // a later GeoNames figure
    deliver(places);

    const FileUpgrade upgraded = upgrade();
    EXPECT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    EXPECT_EQ(zone("London"), "Europe/Dublin");
    auto database = db::Database::open(data + "/place.mdb");
    const auto def = database->table_def("place_time_zones");
    ASSERT_TRUE(def.has_value());
    EXPECT_TRUE(std::any_of(def->indexes.begin(), def->indexes.end(),
                            [](const db::IndexDef& each) { return each.name == "population" && each.fields == "-population"; }));
    std::vector<std::string> order;
    const std::vector<std::string> fields = {"tpl_place"};
    database->open_table("place_time_zones")
        ->read_range("population", fields, 1, 1e12, [&](std::span<const db::Value> v) { order.push_back(v[0].as_text()); });
    EXPECT_EQ(order, (std::vector<std::string>{"London", "Paris", "Ulm"}));
    database->close();
    EXPECT_FALSE(upgrade_data_folder(data, shipped, kNow, false).anything_to_say());
    EXPECT_EQ(value(data + "/place.mdb", "PRAGMA quick_check"), "ok");
}

// A place.mdb delivered before the atlas's indexes of each country's places and regions
// and of each name's populations, with the same places as the file delivered now, gains
// them at the upgrade (the file's content version is older), keeping the user's own zone.
TEST_F(PlaceUpgrade, GivesAUsersFileTheAtlasIndexesOfTheSamePlaces) {
    const std::vector<PlaceSeed> places = {
        {"Ulm", "Baden-Wurttemberg", "Germany", "Europe/Berlin", 48.39841, 9.99155, 126329, 1, {}},
        {"Paris", "Île-de-France", "France", "Europe/Paris", 48.85341, 2.3488, 2138551, 2, {}},
        {"London", "England", "United Kingdom", "Europe/London", 51.50853, -0.12574, 8961989, 3, {}},
    };
    deliver_to_user(places, "London", "Europe/Dublin");
    const std::vector<std::string> added = {"country_region", "country_population", "country_place",
                                            "place_population"};
    // As content version 1 delivered it: the population index alone.
    for (const std::string& name : added) {
        const std::string index =
            value(data + "/place.mdb", "SELECT sqlite_index FROM velmorak_indexes WHERE name = '" + name + "'");
        ASSERT_FALSE(index.empty()) << name;
        sql(data + "/place.mdb",
            "DROP INDEX \"" + index + "\"; DELETE FROM velmorak_indexes WHERE name = '" + name + "';");
    }
    sql(data + "/place.mdb", "PRAGMA user_version = 1;");

    const FileUpgrade upgraded = upgrade();
    EXPECT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    EXPECT_EQ(zone("London"), "Europe/Dublin");
    auto database = db::Database::open(data + "/place.mdb");
    std::vector<std::string> indexes;
    for (const char* table : {"places", "place_time_zones"}) {
        const std::optional<db::TableDef> def = database->table_def(table);
        ASSERT_TRUE(def.has_value()) << table;
        for (const db::IndexDef& index : def->indexes) indexes.push_back(index.name);
    }
    for (const std::string& name : added)
        EXPECT_NE(std::find(indexes.begin(), indexes.end(), name), indexes.end()) << name;
    std::vector<std::string> order;
    const std::vector<std::string> fields = {"tpl_place"};
    const std::array<db::Value, 1> france = {db::Value("FRANCE")};
    database->open_table("place_time_zones")
        ->read_equal("country_population", fields, france,
                     [&](std::span<const db::Value> v, const db::Bookmark&) { order.push_back(v[0].as_text()); });
    EXPECT_EQ(order, (std::vector<std::string>{"Paris"}));
    database->close();
    EXPECT_FALSE(upgrade_data_folder(data, shipped, kNow, false).anything_to_say());
    EXPECT_EQ(value(data + "/place.mdb", "PRAGMA quick_check"), "ok");
}

// A version that drops places and changes nothing else: a place the user left as delivered
// goes from both of its tables and is counted as removed; a place one of whose rows the user
// edited stays whole, its row the user left too.
TEST_F(PlaceUpgrade, APlaceTheNewVersionDropsGoesWhereTheUserLeftItAndStaysWhereTheUserEditedARow) {
    std::vector<PlaceSeed> places = geonames();
    deliver_to_user(places, "Paris", "Europe/Brussels");
    places.erase(places.begin() + 1, places.end());
    deliver(places);

    const FileUpgrade upgraded = upgrade();
    ASSERT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    const std::string file = data + "/place.mdb";
    for (const char* table : {"places", "place_time_zones"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(value(file, std::string("SELECT group_concat(tpl_place, ' ') FROM (SELECT tpl_place FROM ") + table +
                                  " ORDER BY 1)"),
                  "Paris Ulm");
    }
    EXPECT_EQ(zone("Paris"), "Europe/Brussels");
    EXPECT_EQ(upgraded.rows_removed, 1) << upgraded.summary();
    EXPECT_NE(upgraded.summary().find(": 1 place removed; 1 place keeps values you changed"), std::string::npos)
        << upgraded.summary();
    EXPECT_FALSE(upgrade_data_folder(data, shipped, kNow, false).anything_to_say());
}

// A place the user deleted stays deleted where the new version corrects its zone or its
// point under the same key (no region renamed).
TEST_F(PlaceUpgrade, APlaceTheUserDeletedStaysDeletedWhereTheNewVersionCorrectsItsZoneOrPoint) {
    std::vector<PlaceSeed> places = geonames();
    deliver(places);
    const std::string file = data + "/place.mdb";
    fs::copy_file(shipped + "/place.mdb", file);
    sql(file, "DELETE FROM places WHERE tpl_place IN ('Ulm', 'Paris');"
              "DELETE FROM place_time_zones WHERE tpl_place IN ('Ulm', 'Paris');");
    places[0].time_zone = "Europe/Vienna";
    places[1].latitude = 48.86;
    places[2].time_zone = "Europe/Dublin";
    deliver(places);

    const FileUpgrade upgraded = upgrade();
    ASSERT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    for (const char* table : {"places", "place_time_zones"})
        EXPECT_EQ(value(file, std::string("SELECT group_concat(tpl_place) FROM ") + table), "London") << table;
    EXPECT_EQ(zone("London"), "Europe/Dublin");
    EXPECT_EQ(upgraded.rows_added, 0) << upgraded.summary();
    EXPECT_EQ(upgraded.summary().find("added"), std::string::npos) << upgraded.summary();
}

// A place.mdb of content version 3 files Krásná Lípa under its region's former name with
// the record GeoNames has since dropped (the more populous, far away); the new version
// renames the region and delivers in its place the twin the newer list confirms, so both
// the place's key and its record change. The place follows from the former record to its
// twin: deleted by the user, it stays deleted (in both of its tables, and is not counted as
// added); given a zone of the user's, it moves to the new key with that zone. A place whose
// region alone is renamed, and one whose record alone is replaced, do the same.
TEST_F(PlaceUpgrade, APlaceWhoseRegionIsRenamedAndWhoseRecordATwinReplacedCarriesTheUsersDeletionAndEdits) {
    const auto record = [](const char* place, const char* region, const char* country, const char* zone, double latitude,
                           double longitude, long long population, long long id, const char* code,
                           const char* region_code) {
        return PlaceSeed{place, region, country, zone, latitude, longitude, population, id, {}, code, region_code};
    };
    const std::string former_region = "Ústí nad Labem Region", region = "Ústecký kraj";
    const auto version = [&](const std::string& in_region) {
        return std::vector<PlaceSeed>{
            // The far record, the more populous, is the one version 3 filed.
            record("Krásná Lípa", in_region.c_str(), "Czechia", "Europe/Prague", 50.48378, 13.3575, 3677, 3072890, "CZ", "89"),
            record("Krásná Lípa", in_region.c_str(), "Czechia", "Europe/Prague", 50.91303, 14.50999, 0, 3072889, "CZ", "89"),
            record("Děčín", in_region.c_str(), "Czechia", "Europe/Prague", 50.78215, 14.21478, 50311, 3077528, "CZ", "89"),
            record("Zhongshan", "Guangdong", "China", "Asia/Shanghai", 21.31992, 110.5723, 3121275, 1915223, "CN", "30"),
            record("Zhongshan", "Guangdong", "China", "Asia/Shanghai", 22.52306, 113.37912, 0, 6986104, "CN", "30"),
        };
    };
    const std::vector<NewerPlace> newer = {{"Krásná Lípa", "CZ", "89", 50.91303, 14.50999},
                                           {"Děčín", "CZ", "89", 50.78215, 14.21478},
                                           {"Zhongshan", "CN", "30", 22.52306, 113.37912}};
    std::vector<PlaceSeed> now = version(region);
    ASSERT_EQ(drop_records_newer_list_dropped(now, newer).dropped.size(), 2u);

    const std::string file = data + "/place.mdb";
    const auto rows = [&](const std::string& table, const std::string& where) {
        return value(file, "SELECT count(*) FROM " + table + " WHERE " + where);
    };
    const struct {
        const char* what;
        const char* edit;
    } cases[] = {
        {"deleted",
         "DELETE FROM places WHERE tpl_place IN ('Krásná Lípa', 'Děčín', 'Zhongshan');"
         "DELETE FROM place_time_zones WHERE tpl_place IN ('Krásná Lípa', 'Děčín', 'Zhongshan');"},
        {"given a zone of the user's", "UPDATE place_time_zones SET time_zone = 'Europe/Vienna';"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::create_directories(data);
        deliver(version(former_region));
        fs::copy_file(shipped + "/place.mdb", file);
        sql(file, std::string(c.edit) + "PRAGMA user_version = 3;");
        deliver(now);

        const FileUpgrade upgraded = upgrade();
        ASSERT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
        const bool deleted = c.what == std::string("deleted");
        for (const char* table : {"places", "place_time_zones"}) {
            SCOPED_TRACE(table);
            for (const char* place : {"Krásná Lípa", "Děčín", "Zhongshan"})
                EXPECT_EQ(rows(table, std::string("tpl_place = '") + place + "'"), deleted ? "0" : "1") << place;
            EXPECT_EQ(rows(table, "tpl_region = '" + former_region + "'"), "0");
        }
        EXPECT_EQ(upgraded.rows_added, 0) << upgraded.summary();
        EXPECT_EQ(upgraded.rows_removed, 0) << upgraded.summary();
        if (!deleted) {
            EXPECT_EQ(value(file, "SELECT time_zone || ' ' || geonames_id FROM place_time_zones"
                                  " WHERE tpl_place = 'Krásná Lípa' AND tpl_region = '" + region + "'"),
                      "Europe/Vienna 3072889");
            EXPECT_EQ(value(file, "SELECT count(*) FROM place_time_zones WHERE time_zone = 'Europe/Vienna'"), "3");
            EXPECT_NE(upgraded.summary().find("3 places keep values you changed"), std::string::npos) << upgraded.summary();
        }
        EXPECT_EQ(value(file, "PRAGMA integrity_check"), "ok");
        EXPECT_FALSE(upgrade_data_folder(data, shipped, kNow, false).anything_to_say());
    }
}

// The coordinates of a place are one value: where the new version moves a record (its twin
// in its place) and the user had changed one coordinate field, the user's point is kept
// whole, never mixed with the delivered one; a place whose point the user left takes the
// new point whole.
TEST_F(PlaceUpgrade, AMovedRecordKeepsTheUsersWholePointWhereTheUserChangedOneCoordinateField) {
    std::vector<PlaceSeed> places = {
        {"Whetstone", "Arizona", "United States", "America/Phoenix", 31.95731, -110.34202, 2617, 5320513, {}, "US", "AZ"},
        {"Vernon", "British Columbia", "Canada", "America/Vancouver", 50.0261, -126.36157, 48073, 6173865, {}, "CA", "02"},
    };
    const std::string file = data + "/place.mdb";
    const auto point = [&](const char* place) {
        return value(file, std::string("SELECT tpl_lat_deg || ' ' || tpl_lat_ns || ' ' || tpl_lat_min || ' ' || tpl_lat_sec"
                                       " || ' ' || tpl_long_deg || ' ' || tpl_long_ew || ' ' || tpl_long_min || ' ' ||"
                                       " tpl_long_sec FROM places WHERE tpl_place = '") + place + "'");
    };
    deliver(places);
    fs::copy_file(shipped + "/place.mdb", file);
    sql(file, "UPDATE places SET tpl_lat_sec = '59' WHERE tpl_place = 'Whetstone';");
    ASSERT_EQ(point("Whetstone"), "31 N 57 59 110 W 20 31");
    // Each record replaced by its twin, 28 km and 506 km away.
    places[0].latitude = 31.70105, places[0].longitude = -110.33987, places[0].geonames_id = 7262527;
    places[1].latitude = 50.26729, places[1].longitude = -119.27337, places[1].geonames_id = 6173864;
    deliver(places);

    const FileUpgrade upgraded = upgrade();
    ASSERT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    EXPECT_EQ(point("Whetstone"), "31 N 57 59 110 W 20 31");
    EXPECT_EQ(point("Vernon"), "50 N 16 2 119 W 16 24");
    EXPECT_EQ(value(file, "SELECT geonames_id FROM place_time_zones WHERE tpl_place = 'Whetstone'"), "7262527");
    EXPECT_EQ(upgraded.rows_kept, 1) << upgraded.summary();
    EXPECT_EQ(upgraded.rows_updated, 2) << upgraded.summary();
}

// Whatever another program left in a place's coordinate fields or its GeoNames id (letters,
// an empty text, no value, a fraction, a huge or a negative number, a BLOB, a long text) is
// the user's: the upgrade that moves every record to its twin takes each such place's whole
// point as the user's, keeps the value as it was stored, and upgrades the file.
TEST_F(PlaceUpgrade, AnyKindOfValueInAPlacesPointOrIdIsKeptAsTheUsersAndTheFileIsUpgraded) {
    const std::pair<const char*, std::string> kinds[] = {
        {"tpl_lat_deg", "'Vega'"},       {"tpl_lat_ns", "''"},      {"tpl_lat_min", "NULL"},
        {"tpl_lat_sec", "12.75"},        {"tpl_long_deg", "9223372036854775807"}, {"tpl_long_ew", "x'00ff41'"},
        {"tpl_long_min", "-40000"},      {"tpl_long_sec", "'" + std::string(300, 'y') + "'"},
        {"geonames_id", "'Vega'"}};
    std::vector<PlaceSeed> places;
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        places.push_back({"Place " + std::to_string(k), "Arizona", "United States", "America/Phoenix",
                          31.0 + 0.1 * static_cast<double>(k), -110.0, 1000, static_cast<long long>(5320000 + k), {},
                          "US", "AZ"});
    const std::string file = data + "/place.mdb";
    deliver(places);
    fs::copy_file(shipped + "/place.mdb", file);
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        const bool id = std::string(kinds[k].first) == "geonames_id";
        sql(file, std::string("UPDATE ") + (id ? "place_time_zones" : "places") + " SET " + kinds[k].first + " = " +
                      kinds[k].second + " WHERE tpl_place = 'Place " + std::to_string(k) + "';");
    }
    const auto stored = [&](std::size_t k) {
        const bool id = std::string(kinds[k].first) == "geonames_id";
        return value(file, std::string("SELECT quote(") + kinds[k].first + ") FROM " +
                               (id ? "place_time_zones" : "places") + " WHERE tpl_place = 'Place " +
                               std::to_string(k) + "'");
    };
    std::vector<std::string> before;
    for (std::size_t k = 0; k < std::size(kinds); ++k) before.push_back(stored(k));
    // Each record replaced by a twin 20 km away.
    for (PlaceSeed& place : places) place.latitude += 0.2, place.geonames_id += 1000;
    deliver(places);

    const FileUpgrade upgraded = upgrade();
    ASSERT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    for (std::size_t k = 0; k < std::size(kinds); ++k) EXPECT_EQ(stored(k), before[k]) << kinds[k].first;
    EXPECT_EQ(value(file, "PRAGMA integrity_check"), "ok");
}

// A value the user set to the one the new version delivers counts as delivered: Albany's
// zone set to the new version's, the only change the version makes to the place;
// Monticello's zone set to the new version's, Vernon's point set to its new record's, both
// records replaced by their twins. None keeps a value of the user's; all are updated; a
// place whose zone the user set otherwise keeps it.
TEST_F(PlaceUpgrade, AValueTheUserSetToTheNewDeliveredOneCountsAsDelivered) {
    std::vector<PlaceSeed> places = {
        {"Monticello", "Kentucky", "United States", "America/New_York", 37.9923, -84.55022, 6103, 4301229, {}, "US", "KY"},
        {"Vernon", "British Columbia", "Canada", "America/Vancouver", 50.0261, -126.36157, 48073, 6173865, {}, "CA", "02"},
        {"Somerset", "Kentucky", "United States", "America/New_York", 37.09202, -84.60411, 11630, 4308122, {}, "US", "KY"},
        {"Albany", "Kentucky", "United States", "America/New_York", 36.69090, -85.13468, 2033, 4285045, {}, "US", "KY"},
    };
    deliver_to_user(places, "Monticello", "America/Kentucky/Monticello");
    sql(data + "/place.mdb",
        "UPDATE places SET tpl_lat_min = '16', tpl_lat_sec = '2', tpl_long_deg = '119', tpl_long_min = '16',"
        " tpl_long_sec = '24' WHERE tpl_place = 'Vernon';"
        "UPDATE place_time_zones SET time_zone = 'America/Chicago' WHERE tpl_place IN ('Somerset', 'Albany');");
    // Monticello's and Vernon's records replaced by their twins.
    places[0] = {"Monticello", "Kentucky", "United States", "America/Kentucky/Monticello", 36.82979, -84.84911, 6103,
                 4301224, {}, "US", "KY"};
    places[1].latitude = 50.26729, places[1].longitude = -119.27337, places[1].geonames_id = 6173864;
    places[2].time_zone = "America/Kentucky/Louisville";
    places[3].time_zone = "America/Chicago";
    deliver(places);

    const FileUpgrade upgraded = upgrade();
    ASSERT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    EXPECT_EQ(upgraded.rows_kept, 1) << upgraded.summary();
    EXPECT_EQ(upgraded.rows_updated, 3) << upgraded.summary();
    EXPECT_NE(upgraded.summary().find(": 3 places updated; 1 place keeps values you changed"), std::string::npos)
        << upgraded.summary();
    EXPECT_EQ(zone("Somerset"), "America/Chicago");
    EXPECT_EQ(zone("Monticello"), "America/Kentucky/Monticello");
    EXPECT_EQ(zone("Albany"), "America/Chicago");
    // From then on they are delivered values: the next version's take their place.
    places[0].time_zone = "America/New_York";
    places[1].latitude = 50.0, places[1].longitude = -119.0;
    places[3].time_zone = "America/New_York";
    deliver(places);
    sql(shipped + "/place.mdb", "PRAGMA user_version = " + std::to_string(reference_file_rule("place.mdb")->version + 1) + ";");
    const FileUpgrade next = upgrade();
    ASSERT_EQ(next.action, FileUpgrade::Action::Upgraded) << next.summary();
    EXPECT_EQ(zone("Monticello"), "America/New_York");
    EXPECT_EQ(zone("Albany"), "America/New_York");
    EXPECT_EQ(value(data + "/place.mdb", "SELECT tpl_lat_min || ' ' || tpl_long_deg FROM places WHERE tpl_place = 'Vernon'"),
              "0 119");
    EXPECT_EQ(next.rows_kept, 1) << next.summary();
}

TEST(StarLuminosity, FollowsTheAbsoluteMagnitudeInSolarUnits) {
    EXPECT_DOUBLE_EQ(solar_luminosity(4.83), 1.0);
    EXPECT_NEAR(solar_luminosity(-0.17), 100.0, 1e-4);
    EXPECT_NEAR(solar_luminosity(9.83), 0.01, 1e-9);
    // To the field's width: a single-precision value.
    const double l = solar_luminosity(1.41);
    EXPECT_EQ(l, static_cast<double>(static_cast<float>(l)));
}

}  // namespace
}  // namespace velmorak::builder
