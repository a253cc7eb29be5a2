// The upgrade of data files of an earlier version that another program (the sqlite3
// shell, as a user's client) edited: its bookkeeping of the delivered values changed, the
// file vacuumed, put in write-ahead mode and back, of another page size or text encoding,
// an index of its own added. Each is upgraded with every value of the user's kept; a file
// whose index is out of order is refused as damaged.
// Deleted places stay deleted and edited ones keep their values where the new version
// files them under a renamed region.

#include "data/reference_fixtures.h"
#include "data/reference_file_rules.h"
#include "data/reference_upgrade.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

const LocalDateTime kNow{2026, 12, 15, 9, 0, 0};

// Runs SQL on a file through the sqlite3 shell; its output, and whether it succeeded.
struct ShellRun {
    bool ok = false;
    std::string output;
};
ShellRun shell(const std::string& file, const std::string& script, const std::string& work_folder) {
    static int runs = 0;
    const std::string input = work_folder + "/script-" + std::to_string(++runs) + ".sql";
    const std::string output = input + ".out";
    std::ofstream(input) << script << "\n";
    const std::string command = "sqlite3 -bail '" + file + "' < '" + input + "' > '" + output + "' 2>&1";
    const int rc = std::system(command.c_str());
    std::ifstream in(output);
    ShellRun run{rc == 0, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
    fs::remove(input);
    fs::remove(output);
    return run;
}

bool shell_installed() { return std::system("sqlite3 -version > /dev/null 2>&1") == 0; }

using testing::value;
using testing::bytes_of;

long rule_version(const char* file) { return reference_file_rule(file)->version; }

// The indexes, triggers and views of a file, each as its kind and name ("index places_place").
std::vector<std::string> schema_objects(const std::string& file) {
    std::vector<std::string> objects;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type || ' ' || name FROM sqlite_master WHERE type IN ('index', 'trigger', 'view')",
                           -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) objects.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return objects;
}

// Delivered files of this build, made small from the test data folder's, and the same
// files as an earlier version delivered them: the earlier place.mdb files the places of
// Hanoi under "Ha Noi" and Haiphong under no region, gives Nha Trang another zone, and
// files Krásná Lípa under its region's former name with the record this build replaced by
// its twin (GeoNames 3072890, 94 km from the town, for 3072889); the earlier
// option.mdb another polar house system; the earlier stars.mdb another name for Vega.
class ClientEditedFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* file : {"option.mdb", "place.mdb", "stars.mdb"})
            if (!fs::exists(velmorak::testing::test_data_folder() + "/" + file)) return;
        folder_ = new TempFolder;
        const std::string shipped = folder_->file("reference"), earlier = folder_->file("earlier");
        fs::create_directories(shipped);
        fs::create_directories(earlier);
        for (const char* file : {"option.mdb", "place.mdb", "stars.mdb"})
            fs::copy_file(velmorak::testing::test_data_folder() + "/" + file, shipped + "/" + file);
        // Vietnam's places and Krásná Lípa only.
        ASSERT_TRUE(shell(shipped + "/place.mdb",
                          "DELETE FROM places WHERE tpl_country <> 'Vietnam' AND tpl_place <> 'Krásná Lípa';"
                          "DELETE FROM place_time_zones WHERE tpl_country <> 'Vietnam' AND tpl_place <> 'Krásná Lípa';"
                          "VACUUM;",
                          folder_->path())
                        .ok);
        for (const char* file : {"option.mdb", "place.mdb", "stars.mdb"}) {
            stamp_shipped_file(shipped + "/" + file, file);
            fs::copy_file(shipped + "/" + file, earlier + "/" + file);
        }
        const std::string older = "PRAGMA user_version = ";
        for (const auto& [file, sql] : std::vector<std::pair<std::string, std::string>>{
                 {"place.mdb",
                  "UPDATE places SET tpl_region = 'Ha Noi' WHERE tpl_region = 'Hanoi' AND tpl_country = 'Vietnam';"
                  "UPDATE place_time_zones SET tpl_region = 'Ha Noi' WHERE tpl_region = 'Hanoi' AND tpl_country = 'Vietnam';"
                  "UPDATE places SET tpl_region = '' WHERE tpl_place = 'Haiphong' AND tpl_region = 'Haiphong';"
                  "UPDATE place_time_zones SET tpl_region = '' WHERE tpl_place = 'Haiphong' AND tpl_region = 'Haiphong';"
                  "UPDATE place_time_zones SET time_zone = 'Asia/Bangkok' WHERE tpl_place = 'Nha Trang';"
                  "UPDATE places SET tpl_region = 'Ústí nad Labem Region', tpl_lat_min = '29', tpl_lat_sec = '2',"
                  " tpl_long_deg = '13', tpl_long_min = '21', tpl_long_sec = '27' WHERE tpl_place = 'Krásná Lípa';"
                  "UPDATE place_time_zones SET tpl_region = 'Ústí nad Labem Region', geonames_id = 3072890"
                  " WHERE tpl_place = 'Krásná Lípa';"},
                 {"option.mdb", "UPDATE options SET polar_house_system = 'Equal';"},
                 {"stars.mdb", "UPDATE stars SET star_name = 'Wega' WHERE star_name = 'Vega';"}}) {
            ASSERT_TRUE(shell(earlier + "/" + file, sql, folder_->path()).ok) << file;
            stamp_shipped_file(earlier + "/" + file, file);
            ASSERT_TRUE(
                shell(earlier + "/" + file, older + std::to_string(rule_version(file.c_str()) - 1) + ";", folder_->path())
                    .ok);
        }
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        for (const char* file : {"option.mdb", "place.mdb", "stars.mdb"}) VELMORAK_NEED_TEST_DATA(file);
        if (!shell_installed()) FAIL() << "the sqlite3 shell is not installed (tools/setup/common.sh installs it)";
        ASSERT_NE(folder_, nullptr);
    }

    // A data folder holding the earlier version of `file`.
    std::string data_folder_with(const std::string& file) {
        const std::string data = work.file("data-" + std::to_string(++folders_made_));
        fs::create_directories(data);
        fs::copy_file(folder_->file("earlier") + "/" + file, data + "/" + file);
        return data;
    }
    FileUpgrade upgrade(const std::string& data, const std::string& file) const {
        const FolderUpgrade upgraded = upgrade_data_folder(data, folder_->file("reference"), kNow, false);
        for (const FileUpgrade& f : upgraded.files)
            if (f.file == file) return f;
        ADD_FAILURE() << file << " was not upgraded: " << upgraded.summary();
        return {};
    }

    static TempFolder* folder_;
    TempFolder work;
    int folders_made_ = 0;
};
TempFolder* ClientEditedFiles::folder_ = nullptr;

// What the user changed in a file, and how to find each value kept after the upgrade.
struct UserEdits {
    const char* file;
    const char* main_table;  // whose delivered fields row one case removes
    std::string edits;
    std::vector<std::pair<std::string, std::string>> kept;  // a query and the value it must give
};

const std::vector<UserEdits>& user_edits() {
    static const std::vector<UserEdits> edits = {
        {"place.mdb",
         "places",
         "UPDATE place_time_zones SET time_zone = 'Asia/Tokyo' WHERE tpl_place = 'Haiphong';"
         "UPDATE places SET tpl_lat_sec = '59' WHERE tpl_place = 'Da Nang';"
         "INSERT INTO places (tpl_place, tpl_region, tpl_country, tpl_lat_deg, tpl_lat_ns, tpl_lat_min) "
         "VALUES ('Velmorak Hollow', 'Ha Noi', 'Vietnam', '21', 'N', '2');",
         {{"SELECT count(*) FROM place_time_zones WHERE tpl_place = 'Haiphong' AND time_zone = 'Asia/Tokyo'", "1"},
          {"SELECT tpl_lat_sec FROM places WHERE tpl_place = 'Da Nang'", "59"},
          {"SELECT tpl_lat_min FROM places WHERE tpl_place = 'Velmorak Hollow' AND tpl_region = 'Ha Noi'", "2"}}},
        {"option.mdb",
         "options",
         "UPDATE options SET house_system = 'Koch';"
         "UPDATE zodiac SET star = 'Regulus' WHERE Name = 'Sidereal SVP';",
         {{"SELECT house_system FROM options", "Koch"},
          {"SELECT star FROM zodiac WHERE Name = 'Sidereal SVP'", "Regulus"}}},
        {"stars.mdb",
         "stars",
         "UPDATE stars SET star_name = 'Cor Leonis', glyph = 'R' WHERE star_name = 'Regulus';"
         "INSERT INTO stars (constellation, number, star_name) VALUES ('Leo', 799, 'Velmorak star');",
         {{"SELECT glyph FROM stars WHERE star_name = 'Cor Leonis'", "R"},
          {"SELECT count(*) FROM stars WHERE star_name = 'Velmorak star'", "1"}}},
    };
    return edits;
}

// A change a client makes to the file as a whole, after the user's edits.
struct ClientEdit {
    const char* what;
    // The shell's script; "%T" stands for the file's main table.
    std::string script;
};

std::string with_table(std::string script, const std::string& table) {
    for (std::size_t at; (at = script.find("%T")) != std::string::npos;) script.replace(at, 2, table);
    return script;
}

TEST_F(ClientEditedFiles, EachFileAnotherProgramEditedIsUpgradedKeepingEveryValueOfTheUsers) {
    const ClientEdit client_edits[] = {
        {"delivered values of keys the table lacks",
         "INSERT OR IGNORE INTO velmorak_shipped SELECT table_name, row_key + 1000000, hashes FROM velmorak_shipped "
         "LIMIT 300;"},
        {"a third of the delivered values deleted", "DELETE FROM velmorak_shipped WHERE abs(row_key) % 3 = 0;"},
        {"a table's delivered fields missing", "DELETE FROM velmorak_shipped_fields WHERE table_name = '%T';"},
        {"the delivered contents' fingerprint missing", "DELETE FROM velmorak_shipped_content;"},
        {"vacuumed", "VACUUM;"},
        {"vacuumed incrementally",
         "PRAGMA auto_vacuum = INCREMENTAL; VACUUM; CREATE TABLE scratch AS SELECT * FROM velmorak_shipped;"
         "DROP TABLE scratch; PRAGMA incremental_vacuum(3);"},
        {"in write-ahead mode and back",
         "PRAGMA journal_mode = WAL; UPDATE %T SET rowid = rowid WHERE rowid = 1; PRAGMA journal_mode = DELETE;"},
        {"of another page size", "PRAGMA page_size = 1024; VACUUM;"},
        {"with an index of its own", "CREATE INDEX users_lookup ON %T (velmorak_row_id DESC);"},
    };
    for (const UserEdits& user : user_edits()) {
        for (const ClientEdit& client : client_edits) {
            SCOPED_TRACE(std::string(user.file) + ", " + client.what);
            const std::string data = data_folder_with(user.file);
            const std::string file = data + "/" + user.file;
            ASSERT_TRUE(shell(file, user.edits, work.path()).ok);
            const ShellRun edited = shell(file, with_table(client.script, user.main_table), work.path());
            ASSERT_TRUE(edited.ok) << edited.output;

            const FileUpgrade upgraded = upgrade(data, user.file);
            EXPECT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
            EXPECT_EQ(value(file, "PRAGMA user_version"), std::to_string(rule_version(user.file)));
            for (const auto& [query, expected] : user.kept) EXPECT_EQ(value(file, query), expected) << query;
            EXPECT_EQ(value(file, "PRAGMA integrity_check"), "ok");
            // Nothing is left to do.
            EXPECT_FALSE(upgrade_data_folder(data, folder_->file("reference"), kNow, false).anything_to_say());
        }
    }
}

// A file whose text the client stored as UTF-16 (dumped and read back by the sqlite3 shell)
// is upgraded like any other: the user's values merged into the new delivered file, whose
// text is UTF-8, the file whole, the message saying its text is now UTF-8, and nothing
// left to do at the next start. The backup holds the file as it was.
TEST_F(ClientEditedFiles, AFileOfUtf16TextIsUpgradedIntoUtf8KeepingEveryValueOfTheUsers) {
    for (const UserEdits& user : user_edits()) {
        SCOPED_TRACE(user.file);
        const std::string data = data_folder_with(user.file);
        const std::string file = data + "/" + user.file;
        ASSERT_TRUE(shell(file, user.edits, work.path()).ok);
        const std::string version = value(file, "PRAGMA user_version");
        const ShellRun dump = shell(file, ".output " + work.file("dump.sql") + "\n.dump", work.path());
        ASSERT_TRUE(dump.ok) << dump.output;
        fs::remove(file);
        const ShellRun made = shell(file,
                                    "PRAGMA encoding = 'UTF-16le';\n.read " + work.file("dump.sql") +
                                        "\nPRAGMA user_version = " + version + ";",
                                    work.path());
        ASSERT_TRUE(made.ok) << made.output;
        ASSERT_EQ(value(file, "PRAGMA encoding"), "UTF-16le");
        const std::string before = bytes_of(file);
        const std::vector<std::string> objects_before = schema_objects(file);

        const FolderUpgrade folder = upgrade_data_folder(data, folder_->file("reference"), kNow, false);
        const auto of_file = std::find_if(folder.files.begin(), folder.files.end(),
                                          [&](const FileUpgrade& f) { return f.file == user.file; });
        ASSERT_NE(of_file, folder.files.end()) << folder.summary();
        const FileUpgrade& upgraded = *of_file;
        EXPECT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
        EXPECT_NE(upgraded.summary().find("its text, stored as UTF-16le, is now UTF-8"), std::string::npos)
            << upgraded.summary();
        EXPECT_EQ(value(file, "PRAGMA encoding"), "UTF-8");
        EXPECT_EQ(value(file, "PRAGMA user_version"), std::to_string(rule_version(user.file)));
        EXPECT_EQ(value(file, "PRAGMA integrity_check"), "ok");
        for (const auto& [query, expected] : user.kept) EXPECT_EQ(value(file, query), expected) << query;
        // Every index, trigger and view of the file is there still (without its indexes,
        // each search of the atlas would read the whole place table).
        const std::vector<std::string> objects_after = schema_objects(file);
        std::vector<std::string> missing;
        for (const std::string& object : objects_before)
            if (std::find(objects_after.begin(), objects_after.end(), object) == objects_after.end())
                missing.push_back(object);
        EXPECT_EQ(missing, std::vector<std::string>{}) << objects_before.size() << " before";
        EXPECT_TRUE(bytes_of((folder.backup_folder / user.file).string()) == before) << "the backup is not the file";
        EXPECT_FALSE(upgrade_data_folder(data, folder_->file("reference"), kNow, false).anything_to_say());
    }
}

// Two cell pointers of a leaf page of the place-name index swapped: every page is well
// formed, but the index's entries are out of order, and the file is refused as damaged.
TEST_F(ClientEditedFiles, AFileWhoseIndexEntriesAreOutOfOrderIsRefusedAsDamaged) {
    const std::string data = data_folder_with("place.mdb");
    const std::string file = data + "/place.mdb";
    const std::string index =
        value(file, "SELECT sqlite_index FROM velmorak_indexes WHERE table_name = 'places' AND name = 'place'");
    ASSERT_FALSE(index.empty());
    const long page_size = std::stol(value(file, "PRAGMA page_size"));
    const ShellRun leaf =
        shell(file, "SELECT pageno FROM dbstat WHERE name = '" + index + "' AND pagetype = 'leaf' LIMIT 1;", work.path());
    ASSERT_TRUE(leaf.ok) << leaf.output;
    const long page = std::stol(leaf.output);
    {
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        // A leaf's cell pointers follow its 8-byte header; the first two swapped.
        const std::streamoff pointers = (page - 1) * page_size + 8;
        char first[2], second[2];
        bytes.seekg(pointers);
        bytes.read(first, 2);
        bytes.read(second, 2);
        bytes.seekp(pointers);
        bytes.write(second, 2);
        bytes.write(first, 2);
    }
    ASSERT_NE(value(file, "PRAGMA quick_check"), "");
    const std::string before = bytes_of(file);

    EXPECT_EQ(check_reference_file(file, *reference_file_rule("place.mdb")).action, FileUpgrade::Action::Damaged);
    const FileUpgrade upgraded = upgrade(data, "place.mdb");
    EXPECT_EQ(upgraded.action, FileUpgrade::Action::Damaged) << upgraded.summary();
    EXPECT_TRUE(bytes_of(file) == before) << "the file was changed";
}

// Where the new version files places under a renamed region, the user's deletion and
// edits follow each place by its GeoNames id: Haiphong, deleted, does not come back under
// its new key; Haiphong, given a zone of the user's, moves to its new key with it, and
// nothing stays under the former one. Krásná Lípa, whose record was also replaced by its
// twin, is followed the same way from a file of the version before: deleted, it stays
// deleted; left as delivered, it moves to its twin. The message counts places, not the rows
// of both place tables, and every place whose values of the user's were kept.
TEST_F(ClientEditedFiles, APlaceTheUserDeletedOrEditedIsFollowedToItsRenamedRegion) {
    {
        SCOPED_TRACE("deleted");
        const std::string data = data_folder_with("place.mdb");
        const std::string file = data + "/place.mdb";
        ASSERT_TRUE(shell(file,
                          "DELETE FROM places WHERE tpl_place IN ('Haiphong', 'Krásná Lípa');"
                          "DELETE FROM place_time_zones WHERE tpl_place IN ('Haiphong', 'Krásná Lípa');",
                          work.path())
                        .ok);
        ASSERT_EQ(value(file, "PRAGMA user_version"), std::to_string(rule_version("place.mdb") - 1));
        const FileUpgrade upgraded = upgrade(data, "place.mdb");
        EXPECT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
        for (const char* table : {"places", "place_time_zones"})
            for (const char* place : {"Haiphong", "Krásná Lípa"})
                EXPECT_EQ(value(file, std::string("SELECT count(*) FROM ") + table + " WHERE tpl_place = '" + place + "'"),
                          "0")
                    << table << ", " << place;
        EXPECT_EQ(upgraded.rows_added, 0) << upgraded.summary();
    }
    {
        SCOPED_TRACE("edited");
        const std::string data = data_folder_with("place.mdb");
        const std::string file = data + "/place.mdb";
        const std::string hanoi_places =
            value(file, "SELECT count(*) FROM places WHERE tpl_region = 'Ha Noi' AND tpl_country = 'Vietnam'");
        ASSERT_NE(hanoi_places, "0");
        // Four places edited: Haiphong (whose key the new version changes), a place of Ha
        // Noi, and two the new version leaves as they were.
        ASSERT_TRUE(shell(file,
                          "UPDATE place_time_zones SET time_zone = 'Asia/Tokyo' WHERE tpl_place = 'Haiphong';"
                          "UPDATE places SET tpl_lat_sec = '59' WHERE rowid = (SELECT min(rowid) FROM places"
                          " WHERE tpl_region = 'Ha Noi');"
                          "UPDATE places SET tpl_long_sec = '1' WHERE tpl_place = 'Da Nang';"
                          "UPDATE place_time_zones SET population = 7 WHERE tpl_place = 'Vinh';",
                          work.path())
                        .ok);
        const std::string edited_in_ha_noi =
            value(file, "SELECT tpl_place FROM places WHERE tpl_region = 'Ha Noi' AND tpl_lat_sec = '59'");
        const FileUpgrade upgraded = upgrade(data, "place.mdb");
        EXPECT_EQ(upgraded.action, FileUpgrade::Action::Upgraded) << upgraded.summary();
        for (const char* table : {"places", "place_time_zones"}) {
            SCOPED_TRACE(table);
            const std::string t = table;
            EXPECT_EQ(value(file, "SELECT count(*) FROM " + t + " WHERE tpl_place = 'Haiphong'"), "1");
            EXPECT_EQ(value(file, "SELECT count(*) FROM " + t + " WHERE tpl_place = 'Haiphong' AND tpl_region = 'Haiphong'"),
                      "1");
            EXPECT_EQ(value(file, "SELECT count(*) FROM " + t + " WHERE tpl_region = 'Ha Noi'"), "0");
            EXPECT_EQ(value(file, "SELECT count(*) FROM " + t + " WHERE tpl_region = 'Hanoi'"), hanoi_places);
        }
        EXPECT_EQ(value(file, "SELECT time_zone FROM place_time_zones WHERE tpl_place = 'Haiphong'"), "Asia/Tokyo");
        EXPECT_EQ(value(file, "SELECT tpl_region || ' ' || geonames_id FROM place_time_zones"
                              " WHERE tpl_place = 'Krásná Lípa'"),
                  "Ústecký kraj 3072889");
        EXPECT_EQ(value(file, "SELECT tpl_lat_min || ' ' || tpl_long_deg FROM places WHERE tpl_place = 'Krásná Lípa'"),
                  "54 14");
        EXPECT_EQ(value(file, "SELECT tpl_lat_sec FROM places WHERE tpl_region = 'Hanoi' AND tpl_place = '" +
                                  edited_in_ha_noi + "'"),
                  "59");
        EXPECT_EQ(value(file, "SELECT time_zone FROM place_time_zones WHERE tpl_place = 'Nha Trang'"),
                  value(folder_->file("reference") + "/place.mdb",
                        "SELECT time_zone FROM place_time_zones WHERE tpl_place = 'Nha Trang'"));
        // The places of Ha Noi, Haiphong, Nha Trang and Krásná Lípa updated; four places keep
        // values of the user's.
        EXPECT_EQ(upgraded.rows_updated, std::stol(hanoi_places) + 3) << upgraded.summary();
        EXPECT_EQ(upgraded.rows_added, 0) << upgraded.summary();
        EXPECT_EQ(upgraded.rows_removed, 0) << upgraded.summary();
        EXPECT_EQ(upgraded.rows_kept, 4) << upgraded.summary();
        EXPECT_NE(upgraded.summary().find("4 places keep values you changed"), std::string::npos) << upgraded.summary();
        EXPECT_EQ(value(file, "PRAGMA integrity_check"), "ok");
    }
}

}  // namespace
}  // namespace velmorak
