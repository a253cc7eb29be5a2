// Values of every kind another program may store (no value, an empty text, blanks, letters, a
// fraction, a huge and a negative number, a BLOB, a long text) in every field of every data file
// the program reads besides the events files (option.mdb, stars.mdb, place.mdb, outer3.mdb,
// asteroid.mdb), met on the paths that read them: the start, the main window's lists filled as
// they get the focus, the editors, a chart. The program stays up, names what it cannot use (the
// file, the table, the row and the field) and never calls a file damaged.
//
// The files are small copies of the built ones (the place file's places named "Lond...", the
// tabulated files' days around 2000), so that each case starts the program afresh over files as
// another program left them.

#include "data/atlas.h"
#include "data/atlas_lookup.h"
#include "data/place_editor.h"
#include "data/chart_calculation.h"
#include "data/file_checks.h"
#include "data/place_records.h"
#include "data/reference_databases.h"
#include "stars/fixed_points_editor.h"
#include "stars/star_catalogue_editor.h"
#include "windows/charts/chart_commands.h"
#include "windows/settings/aspect_window_model.h"
#include "windows/settings/colour_window.h"
#include "windows/settings/colour_window_model.h"
#include "windows/settings/settings_windows.h"
#include "windows/settings/zodiac_window.h"
#include "windows/settings/zodiac_window_model.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "support/program_start.h"
#include "support/scratch_folders.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace velmorak {
namespace {
namespace stored_values {

namespace fs = std::filesystem;
using test::settle;

// Runs SQL on a file as another program does; "" or SQLite's words.
std::string run_sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char* error = nullptr;
    std::string said;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) said = error ? error : "error";
    sqlite3_free(error);
    sqlite3_close(db);
    return said;
}

// The first column of each row of a query, as text.
std::vector<std::string> query(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(s, 0);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// A copy of `source` at `copy` holding every table, index and trigger, and of each table the
// rows `keep` names (a WHERE clause; none: every row), with the file's version.
void small_copy(const fs::path& source, const fs::path& copy, const std::map<std::string, std::string>& keep) {
    std::string sql = "ATTACH '" + source.string() + "' AS src; BEGIN;";
    const std::vector<std::string> tables =
        query(source, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    for (const std::string& table : tables)
        sql += query(source, "SELECT sql FROM sqlite_master WHERE name = '" + table + "'")[0] + ";";
    for (const std::string& table : tables) {
        const auto kept = keep.find(table);
        sql += "INSERT INTO main.\"" + table + "\" SELECT * FROM src.\"" + table + "\"" +
               (kept == keep.end() ? std::string() : " WHERE " + kept->second) + ";";
    }
    for (const std::string& other : query(source,
                                          "SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                          "AND sql IS NOT NULL"))
        sql += other + ";";
    sql += "COMMIT; PRAGMA user_version = " + query(source, "PRAGMA user_version")[0] + ";";
    std::filesystem::remove(copy);
    sqlite3* db = nullptr;
    sqlite3_open(copy.c_str(), &db);
    sqlite3_close(db);
    ASSERT_EQ(run_sql(copy, sql), "") << copy;
}

// The five files, made once a test process, in its own scratch folder (removed as the process
// ends, so a later process given the same id finds none there): option.mdb and stars.mdb as
// built, the others small.
const fs::path& small_files() {
    static const fs::path folder = [] {
        const fs::path source = std::getenv("VELMORAK_TEST_DATA");
        const fs::path made = test::scratch_folder("velmorak_stored_values_", "small_files");
        for (const char* file : {"option.mdb", "stars.mdb"}) fs::copy_file(source / file, made / file);
        const std::string london = "tpl_place LIKE 'Lond%'";
        small_copy(source / "place.mdb", made / "place.mdb",
                   {{"places", london},
                    {"place_time_zones", london},
                    {"velmorak_shipped", "0"},
                    {"velmorak_replaced_identities", "0"}});
        const std::string around_2000 = "julian_day_number BETWEEN 2450000 AND 2453000";
        small_copy(source / "outer3.mdb", made / "outer3.mdb", {{"planets", around_2000}});
        small_copy(source / "asteroid.mdb", made / "asteroid.mdb",
                   {{"asteroids", around_2000}, {"chiron", around_2000}});
        return made;
    }();
    return folder;
}

struct Kind {
    const char* name;
    std::string sql;
    bool a_number;  // a value a number field takes
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"no value", "NULL", false},
        {"an empty text", "''", false},
        {"blanks", "'   '", false},
        {"letters", "'Vega'", false},
        {"a fraction", "12.75", true},
        {"a huge number", "9223372036854775807", true},
        {"a negative number", "-40000", true},
        {"a BLOB", "x'00ff41'", false},
        {"a long text", "'" + std::string(300, 'y') + "'", false},
    };
    return all;
}

// A table, the row its readers meet first, and the fields they read as numbers (a value there
// that is no number must be named).
struct TableCase {
    const char* file;
    const char* table;
    const char* row;  // SQL giving the row's rowid
    std::vector<std::string> number_fields;
    bool no_value_named = false;  // no value in a number field is named too (else read as none)
    // Fields one reading rule reads alike (the colour set's 133 colours): each is given the
    // kinds that rule tells apart (letters and a BLOB, no number; a number beyond 32 bits),
    // the table's other fields every kind.
    std::vector<std::string> alike = {};
    // Number fields whose readers take no value, an empty text and blanks as 0 (the place
    // window's seconds, a zodiac's numbers): those are not named.
    std::vector<std::string> empty_as_zero = {};
};

bool is_one_of(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The program over a data folder of its own holding the five small files.
struct Running {
    // `changed`: the file a case changes, copied with option.mdb (which choices write); the
    // others are the small files themselves.
    explicit Running(const std::string& changed) {
        std::random_device random;
        folder = fs::temp_directory_path() / ("velmorak_stored_value_" + std::to_string(random()));
        fs::create_directories(folder);
        for (const std::string file : test::kReferenceFiles) {
            if (file == changed || file == "option.mdb")
                fs::copy_file(small_files() / file, folder / file);
            else
                fs::create_symlink(small_files() / file, folder / file);
        }
        messages.refuse_questions(true);  // a cautious user: nothing saved, nothing deleted
    }
    ~Running() {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Runs a step; false (with what ended it) where it ended the program.
    bool step(const char* what, const std::function<void()>& run) {
        try {
            run();
            settle();
            return true;
        } catch (const FatalError& error) {
            ended = std::string(what) + ": " + error.what();
        } catch (const std::exception& error) {
            ended = std::string(what) + ": " + error.what();
        }
        return false;
    }
    std::string all_told() const {
        std::string all;
        for (const Message& m : messages.shown()) all += m.title + ": " + m.text + "\n--\n";
        return all;
    }

    QApplication& app = test::test_application();
    fs::path folder;
    test::AnsweringMessages messages;
    std::unique_ptr<Program> program;
    std::unique_ptr<Shell> shell;
    std::string ended;
};

// Event 1: 1 January 2000, noon GMT, in London (the tabulated files' days around it).
void put_event_one(Program& p, Shell& shell) {
    auto& s = p.chart_slots.slots[1];
    const char* values[][2] = {
        {"1", "Birth"}, {"2", "1"},     {"4", "Test"}, {"5", "Anne"}, {"6", "London"}, {"7", "51"}, {"8", "N"},
        {"9", "30"},    {"10", "0"},    {"11", "0"},   {"12", "W"},   {"13", "7"},     {"14", "0"}, {"15", "1"},
        {"16", "1"},    {"17", "2000"}, {"18", "G"},   {"19", "12"},  {"20", "0"},     {"21", "0"}, {"22", "0"},
        {"23", "GMT"},  {"24", "Z"},    {"25", "0"},   {"26", "W"},   {"27", "0"},     {"28", "0"}, {"50", "N"}};
    for (const auto& [column, value] : values) s[static_cast<std::size_t>(std::stoi(column))] = value;
    shell.build_event_description(1);
    shell.set_chart_menus();
}

// The paths that read the file, after the start.
void read_option_file(Running& r, const std::string& colour_set, const std::string& aspect_set) {
    Program& p = *r.program;
    Shell& shell = *r.shell;
    r.step("the option lists getting the focus", [&] {
        for (const OptionListInfo& info : option_lists()) shell.fill_option_list(info.list, "");
    });
    r.step("DISPLAY COLOURS and PRINTER COLOURS", [&] {
        ColourWindowModel colours(p, {});
        for (const std::int16_t device : {kScreenColourSet, kPrinterColourSet}) {
            colours.open(device);
            const std::vector<std::string> names = colours.set_list;  // a choice may fill the list again
            for (const std::string& name : names) colours.choose(name);
        }
    });
    r.step("ASPECT / ORB SET", [&] {
        AspectWindowModel aspects(p, {});
        aspects.open(p.current_option_set.current_aspect_set);
        const std::vector<std::string> names = aspects.set_list;
        for (const std::string& name : names) {
            aspects.choose_set(name);
            if (!aspects.list_of_aspects.empty()) aspects.choose_aspect(aspects.list_of_aspects.front());
        }
    });
    r.step("ZODIAC", [&] {
        ZodiacWindowModel zodiacs(p, {});
        zodiacs.open();
        const std::vector<std::string> names = zodiacs.zodiac_list;
        for (const std::string& name : names) zodiacs.choose(name);
    });
    r.step("a chart in the colour set and aspect set of the row", [&] {
        put_event_one(p, shell);
        p.display.print_to_printer = false;
        // Each chosen from its list, where the list offers it.
        for (const auto& [list, name] : {std::pair{OptionList::selected_display_colour_set, colour_set},
                                         std::pair{OptionList::selected_aspect_charts, aspect_set}}) {
            const std::vector<std::string> offered = shell.fill_option_list(list, "").entries;
            if (std::find(offered.begin(), offered.end(), name) != offered.end()) shell.choose_option(list, name);
        }
        shell.run_chart_command(*find_chart_command("chart_geocentric"));
    });
}

void read_star_file(Running& r, const std::string& constellation) {
    Program& p = *r.program;
    r.step("STAR DATABASE", [&] {
        StarCatalogueEditor stars(*p.reference_databases.stars_recordset, p.program_options, p.messages);
        stars.load();
        stars.activate();
        stars.choose_constellation(constellation);
        for (std::size_t line = 0; line < stars.star_list().size() && line < 3; ++line) stars.show_star(line);
    });
    r.step("FIXED POINTS", [&] {
        FixedPointsEditor fixed(*p.reference_databases.fixed_points_recordset, p.messages);
        fixed.activate();
        for (std::size_t line = 0; line < 3; ++line) fixed.show_point(line);
    });
    r.step("a chart with the stars and fixed points", [&] {
        put_event_one(p, *r.shell);
        p.display.print_to_printer = false;
        p.current_option_set.stars_in_charts = 1;
        r.shell->run_chart_command(*find_chart_command("chart_geocentric"));
    });
}

void read_place_file(Running& r) {
    Program& p = *r.program;
    r.step("the atlas look-up", [&] {
        // As the atlas windows make theirs: the places it leaves out told through the program.
        RowFaults& faults = p.reference_databases.faults;
        Atlas atlas(*p.reference_databases.place_database, &faults);
        AtlasLookup lookup(atlas, &faults, &p.messages);
        lookup.control.Day = 1;
        lookup.control.Month = 1;
        lookup.control.Year = 2000;
        lookup.control.Hour = 12;
        for (const char* name : {"Lond", ""}) {
            lookup.search_text = name;
            lookup.search();
            for (std::size_t row = 0; row < lookup.matches.size(); ++row) lookup.choose(row);
        }
        for (std::uint32_t country : atlas.countries_in_order()) {
            lookup.choose_country(country);
            for (std::uint32_t region : atlas.regions_of(country)) lookup.choose_region(region);
        }
    });
    r.step("ATLAS DATABASE", [&] {
        PlaceWindowModel model;
        PlaceEditor editor{model, p.reference_databases, p.messages, [](const std::vector<std::string>&) {}};
        editor.load();
        model.search.ll_search_name = "London";
        editor.search();
        for (std::size_t row = 0; row < model.search.ll_search_list.size(); ++row)
            editor.show_row(static_cast<int>(row));
    });
}

void read_tabulated_file(Running& r) {
    Program& p = *r.program;
    r.step("a chart of the day", [&] {
        put_event_one(p, *r.shell);
        p.display.print_to_printer = false;
        p.current_option_set.chiron = 1;
        p.current_option_set.asteroids = 1;
        r.shell->run_chart_command(*find_chart_command("chart_geocentric"));
    });
}

std::vector<std::string> columns_of(const fs::path& file, const std::string& table) {
    std::vector<std::string> columns;
    for (const std::string& name : query(file, "SELECT name FROM pragma_table_info('" + table + "')"))
        if (!name.starts_with("velmorak_")) columns.push_back(name);
    return columns;
}

// Each table of each file, and the fields its readers read as numbers.
const std::vector<TableCase>& table_cases() {
    static const std::vector<TableCase> tables = [] {
        std::vector<std::string> colour_fields{"display_or_printer"}, colours;
        for (const ColourField& f : colour_set_fields()) {
            colour_fields.emplace_back(f.name);
            if (f.colour) colours.emplace_back(f.name);
        }
        return std::vector<TableCase>{
            {"option.mdb", "colour", "SELECT rowid FROM colour WHERE Name = (SELECT print_colour_set FROM options)",
             colour_fields, true, colours},
            {"option.mdb",
             "aspects",
             "SELECT rowid FROM aspects ORDER BY velmorak_key_Name, angle_degs, angle_mins LIMIT 1",
             {"angle_degs", "angle_mins", "aspectogram", "sun_degs", "sun_mins", "moon_degs", "moon_mins",
              "planets_degs", "planets_mins", "elements_degs", "elements_mins", "stars_degs", "stars_mins"},
             true},
            {"option.mdb",
             "zodiac",
             "SELECT rowid FROM zodiac LIMIT 1",
             {"deg", "Min", "sec"},
             false,
             {},
             {"deg", "Min", "sec"}},
            {"option.mdb", "options", "SELECT rowid FROM options", {}},
            {"option.mdb", "option_name", "SELECT rowid FROM option_name", {}},
            {"stars.mdb",
             "stars",
             "SELECT rowid FROM stars ORDER BY velmorak_key_constellation, number LIMIT 1",
             {"number",     "star_number", "hd_number", "magnitude", "absolute_magnitude",
              "distance",   "luminosity",  "ra_hours",  "ra_mins",   "ra_secs",
              "dec_degs",   "dec_mins",    "dec_secs",  "pm_ra",     "pm_dec",
              "longitude",  "Latitude",    "in_zodiac", "line_to",   "line_to_2",
              "line_to_hd", "sel_1",       "sel_2",     "sel_3",     "sel_4"}},
            {"stars.mdb", "fixed", "SELECT rowid FROM fixed LIMIT 1", {"active", "degs", "mins"}},
            {"place.mdb",
             "places",
             "SELECT rowid FROM places WHERE tpl_place = 'London' LIMIT 1",
             {"tpl_lat_deg", "tpl_lat_ns", "tpl_lat_min", "tpl_lat_sec", "tpl_long_deg", "tpl_long_ew",
              "tpl_long_min", "tpl_long_sec"},
             true,
             {},
             {"tpl_lat_sec", "tpl_long_sec"}},
            {"place.mdb",
             "place_time_zones",
             "SELECT rowid FROM place_time_zones WHERE tpl_place = 'London' LIMIT 1",
             {}},
            {"place.mdb", "countries", "SELECT rowid FROM countries LIMIT 1", {}},
            {"place.mdb", "number_of_countries", "SELECT rowid FROM number_of_countries", {}},
            {"outer3.mdb",
             "planets",
             "SELECT rowid FROM planets WHERE julian_day_number > 2451545 LIMIT 1",
             {"julian_day_number", "uranus_x_position", "pluto_z_position"},
             true},
            {"asteroid.mdb",
             "asteroids",
             "SELECT rowid FROM asteroids WHERE julian_day_number > 2451545 LIMIT 1",
             {"julian_day_number", "juno_x_position", "pallas_z_position"},
             true},
            {"asteroid.mdb",
             "chiron",
             "SELECT rowid FROM chiron WHERE julian_day_number > 2451545 LIMIT 1",
             {"julian_day_number", "chiron_x_position", "chiron_y_position", "chiron_z_position"},
             true},
        };
    }();
    return tables;
}

class StoredValues : public ::testing::TestWithParam<const char*> {};

// The program started over a copy of the files with one field of the row holding the value,
// then made to read the file on every path: for each field of the table and each kind.
TEST_P(StoredValues, NoValueOfAnyKindInAnyFieldEndsTheProgramOrIsCalledDamageAndEachOneNoReaderTakesIsNamed) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const std::vector<TableCase>& tables = table_cases();
    const auto found = std::find_if(tables.begin(), tables.end(),
                                    [](const TableCase& t) { return std::string(t.table) == GetParam(); });
    ASSERT_NE(found, tables.end());
    const TableCase& t = *found;
    const fs::path pristine = small_files();
    const fs::path source = pristine / t.file;
    const std::string row = query(source, t.row).at(0);
    const std::string constellation =
        query(pristine / "stars.mdb",
              "SELECT constellation FROM stars ORDER BY velmorak_key_constellation, number LIMIT 1")[0];
    for (const std::string& column : columns_of(source, t.table)) {
        const bool read_as_number = is_one_of(t.number_fields, column);
        for (const Kind& kind : kinds()) {
            if (is_one_of(t.alike, column) && kind.name != std::string("letters") &&
                kind.name != std::string("a BLOB") && kind.name != std::string("a huge number"))
                continue;
            SCOPED_TRACE(std::string(t.file) + ", " + t.table + " row " + row + ", " + column + ": " + kind.name);
            Running r(t.file);
            ASSERT_EQ(run_sql(r.folder / t.file, "UPDATE \"" + std::string(t.table) + "\" SET \"" + column +
                                                     "\" = " + kind.sql + " WHERE rowid = " + row),
                      "");
            r.program = std::make_unique<Program>(r.messages, r.folder.string());
            r.shell = std::make_unique<Shell>(*r.program);
            const std::string colour_set =
                query(r.folder / "option.mdb",
                      "SELECT Name FROM colour WHERE rowid = " + query(pristine / "option.mdb", tables[0].row)[0])[0];
            const std::string aspect_set =
                query(r.folder / "option.mdb",
                      "SELECT Name FROM aspects WHERE rowid = " + query(pristine / "option.mdb", tables[1].row)[0])[0];
            const std::string file = t.file;
            // The start's opening of a tabulated file, with the delivered file beside it as
            // the program has it (the test program has none of its own).
            if (file == "outer3.mdb" || file == "asteroid.mdb")
                r.step("the start's opening of the file", [&] {
                    ReferenceDatabases databases;
                    databases.shipped_folder = pristine;
                    if (file == "outer3.mdb")
                        open_outer3_database(databases, r.messages, r.folder.string());
                    else
                        open_asteroid_database(databases, r.messages, r.folder.string());
                    databases.close();
                });
            if (r.ended.empty() && r.step("the start", [&] { r.shell->start(); })) {
                if (file == "option.mdb") read_option_file(r, colour_set, aspect_set);
                if (file == "stars.mdb") read_star_file(r, constellation);
                if (file == "place.mdb") read_place_file(r);
                if (file == "outer3.mdb" || file == "asteroid.mdb") read_tabulated_file(r);
            }
            EXPECT_EQ(r.ended, "") << r.all_told();
            const std::string told = r.all_told();
            EXPECT_EQ(told.find("damage"), std::string::npos) << told;
            EXPECT_EQ(told.find("sound copy"), std::string::npos) << told;
            const bool empty = kind.sql == "NULL" || kind.name == std::string("an empty text") ||
                               kind.name == std::string("blanks");
            if (read_as_number && !kind.a_number && (kind.sql != "NULL" || t.no_value_named) &&
                !(empty && is_one_of(t.empty_as_zero, column))) {
                const std::string line = std::string(t.file) + ", table \"" + t.table + "\", row " + row;
                EXPECT_NE(told.find(line), std::string::npos) << told;
                EXPECT_NE(told.find("field \"" + column + "\""), std::string::npos) << told;
            }
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, StoredValues,
                         ::testing::Values("colour", "aspects", "zodiac", "options", "option_name", "stars", "fixed",
                                           "places", "place_time_zones", "countries", "number_of_countries", "planets",
                                           "asteroids", "chiron"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The program started over the small files as the user has them.
struct RunningProgram : Running {
    RunningProgram() : Running("option.mdb") {
        program = std::make_unique<Program>(messages, folder.string());
        shell = std::make_unique<Shell>(*program);
        shell->start();
        settle();
    }
    // Another program's write into the running program's option.mdb.
    void write(const std::string& sql) { ASSERT_EQ(run_sql(folder / "option.mdb", sql), ""); }
    // A list of the main window given the focus by Tab from the list before it, as the user
    // moves through them.
    QComboBox* tab_into(OptionList list) {
        MainWindow& main = shell->main_window();
        main.activateWindow();
        const auto lists = option_lists();
        const auto at =
            std::find_if(lists.begin(), lists.end(), [&](const OptionListInfo& i) { return i.list == list; });
        main.option_list(std::prev(at)->list)->setFocus(Qt::MouseFocusReason);
        settle();
        step("Tab", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); });
        return main.option_list(list);
    }
    void press(QWidget& window, const char* name) {
        auto* button = window.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        step(name, [&] { button->click(); });
    }
    std::vector<std::string> entries(QComboBox* list) const {
        std::vector<std::string> all;
        for (int i = 0; i < list->count(); ++i) all.push_back(list->itemText(i).toStdString());
        return all;
    }
};

// Letters another program wrote into the device flag of the first colour set: the colour
// set lists of the main window, given the focus by the keys, leave the set out and name the
// field once; DISPLAY COLOURS lists it, opens it naming the field and saying that it opens as a
// display set, and SAVE stores it so, after which the display list offers it.
TEST(StoredValuesInWindows, AColourSetWhoseDeviceIsLettersIsLeftOutOfTheListsNamedAndPutRightInDisplayColours) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningProgram r;
    ASSERT_EQ(r.ended, "");
    const std::string row = query(r.folder / "option.mdb", "SELECT rowid FROM colour WHERE Name = 'Printer'")[0];
    r.write("UPDATE colour SET display_or_printer = 'abc' WHERE Name = 'Printer'");
    r.messages.clear();

    QComboBox* display = r.tab_into(OptionList::selected_display_colour_set);
    ASSERT_EQ(r.ended, "") << r.all_told();
    EXPECT_TRUE(display->hasFocus());
    EXPECT_EQ(r.entries(display), (std::vector<std::string>{"None", "Screen"}));
    ASSERT_EQ(r.messages.shown().size(), 1u) << r.all_told();
    EXPECT_EQ(r.messages.last().title, kRowFaultsTitle);
    const std::string told = r.messages.last().text;
    EXPECT_NE(told.find("option.mdb, table \"colour\", row " + row +
                        " (the colour set \"Printer\"), field \"display_or_printer\": the text \"abc\""),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("damage"), std::string::npos) << told;
    // The printer list leaves it out too, and the fault is not told again.
    QComboBox* printer = r.tab_into(OptionList::selected_print_colour_set);
    ASSERT_EQ(r.ended, "") << r.all_told();
    EXPECT_EQ(r.entries(printer), (std::vector<std::string>{"None"}));
    EXPECT_EQ(r.messages.shown().size(), 1u) << r.all_told();

    // DISPLAY COLOURS: the set is listed, and chosen by the keys it opens naming the field.
    r.press(r.shell->main_window(), "colour_options");
    ColourWindow& colours = r.shell->settings().colours();
    ASSERT_TRUE(colours.isVisible());
    QComboBox* sets = colours.set_list();
    colours.activateWindow();
    r.step("the list of sets given the focus", [&] { sets->setFocus(Qt::TabFocusReason); });
    EXPECT_EQ(r.entries(sets), (std::vector<std::string>{"Printer", "Screen"}));
    sets->setCurrentIndex(-1);
    r.step("Down", [&] { QTest::keyClick(sets, Qt::Key_Down); });
    ASSERT_EQ(r.ended, "") << r.all_told();
    ASSERT_TRUE(colours.model().panel) << r.all_told();
    EXPECT_EQ(colours.model().set.Name, "Printer");
    EXPECT_NE(r.messages.last().text.find("field \"display_or_printer\": the text \"abc\""), std::string::npos)
        << r.all_told();
    // The window has no box for the device: opened in DISPLAY COLOURS the set is a display set,
    // and the words say what SAVE stores.
    EXPECT_NE(r.messages.last().text.find("opened as a display colour set: SAVE stores it as one"), std::string::npos)
        << r.all_told();
    r.press(colours, "save");
    r.press(colours, "exit");
    ASSERT_EQ(r.ended, "") << r.all_told();
    EXPECT_EQ(query(r.folder / "option.mdb", "SELECT display_or_printer FROM colour WHERE Name = 'Printer'")[0], "1");
    display = r.tab_into(OptionList::selected_display_colour_set);
    EXPECT_EQ(r.entries(display), (std::vector<std::string>{"None", "Printer", "Screen"}));
    EXPECT_EQ(r.ended, "") << r.all_told();
}

// Letters another program wrote into the degrees of the standard sidereal zodiac: the start
// names its row and field once, the zodiac lists given the focus by the keys leave it out,
// ZODIAC chooses it by the keys and shows the letters, and the degrees typed and saved put it
// right: the lists offer it again, and it is set up as chosen.
TEST(StoredValuesInWindows, AZodiacWhoseDegreesAreLettersIsNamedLeftOutOfTheListsAndPutRightInZodiac) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    Running r("option.mdb");
    const fs::path options = r.folder / "option.mdb";
    const std::string row = query(options, "SELECT rowid FROM zodiac WHERE Name = 'Sidereal SVP'").at(0);
    ASSERT_EQ(run_sql(options, "UPDATE zodiac SET deg = 'Vega' WHERE Name = 'Sidereal SVP'"), "");
    r.program = std::make_unique<Program>(r.messages, r.folder.string());
    r.shell = std::make_unique<Shell>(*r.program);
    ASSERT_TRUE(r.step("the start", [&] { r.shell->start(); })) << r.ended;
    const std::string named = "option.mdb, table \"zodiac\", row " + row +
                              " (the zodiac \"Sidereal SVP\"), field \"deg\": the text \"Vega\", where a whole "
                              "number from 0 to 359 is wanted";
    const auto told = [&] {
        std::size_t n = 0;
        for (const Message& m : r.messages.shown()) n += m.text.find(named) != std::string::npos ? 1 : 0;
        return n;
    };
    EXPECT_EQ(told(), 1u) << r.all_told();
    EXPECT_EQ(r.all_told().find("damage"), std::string::npos) << r.all_told();

    MainWindow& main = r.shell->main_window();
    const auto tab_into = [&](OptionList list) {
        main.activateWindow();
        const auto lists = option_lists();
        const auto at = std::find_if(lists.begin(), lists.end(), [&](const OptionListInfo& i) { return i.list == list; });
        main.option_list(std::prev(at)->list)->setFocus(Qt::MouseFocusReason);
        settle();
        r.step("Tab", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); });
        std::vector<std::string> all;
        QComboBox* box = main.option_list(list);
        for (int i = 0; i < box->count(); ++i) all.push_back(box->itemText(i).toStdString());
        return all;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(tab_into(OptionList::selected_zodiac), (V{"Tropical", "Draconic"}));
    EXPECT_EQ(tab_into(OptionList::listings_zodiac), (V{"Tropical", "Draconic"}));
    EXPECT_EQ(told(), 1u) << r.all_told();

    // ZODIAC: the zodiac chosen by the keys, the letters shown, the degrees typed and saved.
    auto* open = main.findChild<QAbstractButton*>("zodiac_options");
    ASSERT_NE(open, nullptr);
    r.step("ZODIAC", [&] { open->click(); });
    ZodiacWindow& zodiacs = r.shell->settings().zodiacs();
    ASSERT_TRUE(zodiacs.isVisible());
    zodiacs.activateWindow();
    QComboBox* list = zodiacs.zodiac_list();
    r.step("the list given the focus", [&] { list->setFocus(Qt::TabFocusReason); });
    list->setCurrentIndex(-1);
    r.step("Down", [&] { QTest::keyClick(list, Qt::Key_Down); });
    ASSERT_EQ(r.ended, "") << r.all_told();
    ASSERT_EQ(zodiacs.model().boxes.z_name, "Sidereal SVP");
    auto* degrees = qobject_cast<QLineEdit*>(zodiacs.box(ZodiacBox::z_deg));
    ASSERT_NE(degrees, nullptr);
    EXPECT_EQ(degrees->text(), "Veg");  // as much as the box takes
    r.step("45 typed", [&] {
        degrees->setFocus(Qt::TabFocusReason);
        degrees->selectAll();
        QTest::keyClicks(degrees, "45");
    });
    r.step("SAVE", [&] { zodiacs.findChild<QAbstractButton*>("z_save")->click(); });
    r.step("EXIT", [&] { zodiacs.findChild<QAbstractButton*>("z_exit")->click(); });
    ASSERT_EQ(r.ended, "") << r.all_told();
    EXPECT_EQ(query(options, "SELECT deg FROM zodiac WHERE Name = 'Sidereal SVP'").at(0), "45");

    EXPECT_EQ(tab_into(OptionList::selected_zodiac), (V{"Tropical", "Draconic", "Sidereal SVP"}));
    r.step("Sidereal SVP chosen", [&] { r.shell->choose_option(OptionList::selected_zodiac, "Sidereal SVP"); });
    EXPECT_EQ(r.program->current_option_set.current_zodiac, "Sidereal SVP");
    EXPECT_EQ(r.program->zodiac.zodiac_in_force, "Sidereal SVP");
    EXPECT_FLOAT_EQ(r.program->zodiac.sidereal_reference_longitude, 45.0f);
    EXPECT_EQ(r.ended, "") << r.all_told();
}

// Letters in Uranus's position of outer3.mdb about 1 January 2000, written by another program
// while the program runs, or before a start whose record of checks holds the file as found
// sound (as an earlier build's check, which did not read the values, recorded it): the chart
// of that day is refused in words naming the file, table, row and field, the program goes on,
// nothing is called damaged, and the record of the check goes, so that the next start checks
// the file whole and puts the delivered file in its place, after which the chart is drawn.
TEST(StoredValuesInWindows, AValueInTheOuterPlanetTableNoCheckSawRefusesTheChartAndTheNextStartReplacesTheFile) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    for (const bool while_running : {true, false}) {
        SCOPED_TRACE(while_running ? "written while the program runs" : "recorded sound by an earlier check");
        Running r("outer3.mdb");
        const fs::path file = r.folder / "outer3.mdb";
        const std::string row =
            query(file, "SELECT rowid FROM planets WHERE julian_day_number > 2451545 LIMIT 1").at(0);
        const std::string write = "UPDATE planets SET uranus_x_position = 'Vega' WHERE rowid = " + row;
        if (!while_running) {
            ASSERT_EQ(run_sql(file, write), "");
            // The record's check notes a file settled two seconds after its last change.
            std::this_thread::sleep_for(std::chrono::milliseconds(2100));
            FileChecks{r.folder}.check_when_changed(file.string(), [] { return true; });
            ASSERT_TRUE(FileChecks{r.folder}.unchanged_since_sound(file.string()));
        }
        r.program = std::make_unique<Program>(r.messages, r.folder.string());
        r.shell = std::make_unique<Shell>(*r.program);
        ASSERT_TRUE(r.step("the start", [&] { r.shell->start(); })) << r.ended;
        if (while_running) {
            ASSERT_EQ(run_sql(file, write), "");
        }
        r.messages.clear();
        r.step("a chart of 1 January 2000", [&] {
            put_event_one(*r.program, *r.shell);
            r.program->display.print_to_printer = false;
            r.shell->run_chart_command(*find_chart_command("chart_geocentric"));
        });
        EXPECT_EQ(r.ended, "") << r.all_told();
        ASSERT_EQ(r.messages.shown().size(), 1u) << r.all_told();
        EXPECT_EQ(r.messages.last().title, "VELMORAK");
        EXPECT_NE(r.messages.last().text.find("The chart cannot be calculated: outer3.mdb, table \"planets\", row " +
                                              row + ", field \"uranus_x_position\": the text \"Vega\""),
                  std::string::npos)
            << r.all_told();
        EXPECT_EQ(r.all_told().find("damage"), std::string::npos) << r.all_told();
        EXPECT_EQ(r.all_told().find("QZ14"), std::string::npos) << r.all_told();
        EXPECT_FALSE(FileChecks{r.folder}.unchanged_since_sound(file.string()));

        // The next start: the file checked whole, and replaced by the delivered one.
        r.shell.reset();
        r.program.reset();
        r.messages.clear();
        r.step("the next start's opening of outer3.mdb", [&] {
            ReferenceDatabases databases;
            databases.shipped_folder = small_files();
            open_outer3_database(databases, r.messages, r.folder.string());
            databases.close();
        });
        EXPECT_EQ(r.ended, "") << r.all_told();
        ASSERT_EQ(r.messages.shown().size(), 1u) << r.all_told();
        EXPECT_EQ(r.messages.last().title, kValuesReplacedTitle);
        EXPECT_EQ(query(file, "SELECT uranus_x_position FROM planets WHERE rowid = " + row).at(0),
                  query(small_files() / "outer3.mdb", "SELECT uranus_x_position FROM planets WHERE rowid = " + row).at(0));
    }
}

// A BLOB another program wrote into the first aspect's angle: the aspect set list given the
// focus by the keys lists every set and calls nothing damaged, and Down chooses its set.
TEST(StoredValuesInWindows, AnAspectSetListOverABlobInAnAngleListsEverySetAndCallsNothingDamaged) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningProgram r;
    ASSERT_EQ(r.ended, "");
    const std::vector<std::string> sets =
        query(r.folder / "option.mdb", "SELECT DISTINCT Name FROM aspects ORDER BY velmorak_key_Name");
    const std::string first =
        query(r.folder / "option.mdb",
              "SELECT rowid FROM aspects ORDER BY velmorak_key_Name, angle_degs, angle_mins LIMIT 1")[0];
    for (const char* field : {"angle_degs", "angle_mins"}) {
        SCOPED_TRACE(field);
        r.write("UPDATE aspects SET " + std::string(field) + " = x'0102' WHERE rowid = " + first);
        r.messages.clear();
        QComboBox* list = r.tab_into(OptionList::selected_aspect_charts);
        ASSERT_EQ(r.ended, "") << r.all_told();
        std::vector<std::string> expected{"None"};
        expected.insert(expected.end(), sets.begin(), sets.end());
        EXPECT_EQ(r.entries(list), expected);
        EXPECT_EQ(r.all_told().find("damage"), std::string::npos) << r.all_told();
        list->setCurrentIndex(0);
        r.step("Down", [&] { QTest::keyClick(list, Qt::Key_Down); });
        ASSERT_EQ(r.ended, "") << r.all_told();
        EXPECT_EQ(list->currentText().toStdString(), sets.front());
        EXPECT_EQ(r.program->chart_options.field("aspect_set_charts").text_or_empty(), sets.front());
        EXPECT_EQ(r.all_told().find("damage"), std::string::npos) << r.all_told();
        r.write("UPDATE aspects SET " + std::string(field) + " = 0 WHERE rowid = " + first);
    }
}

// BLOBs another program wrote into the first star of stars.mdb (its number, position,
// magnitude, flags and name): the program, started as a user starts it, shows its main window,
// names the star's fields with the file, table and row, keeps no copy of the file and never
// calls it damaged nor any backup folder the last sound copy of it.
TEST(StoredValuesInWindows, AStartOverBlobsInTheFirstStarGoesOnNamingTheStarAndCallsNothingDamaged) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::TestDataFolder folder("velmorak_star_blobs_", {"option.mdb", "stars.mdb"});
    const fs::path stars = folder.path() / "stars.mdb";
    const std::string row =
        query(stars, "SELECT rowid FROM stars ORDER BY velmorak_key_constellation, number LIMIT 1")[0];
    ASSERT_EQ(run_sql(stars,
                      "UPDATE stars SET number = x'01', ra_hours = x'0203', magnitude = x'ff', sel_1 = x'00', "
                      "in_zodiac = x'01', star_name = x'4142' WHERE rowid = " +
                          row),
              "");
    const test::ProgramStart start = test::start_program_in(folder.path());
    ASSERT_TRUE(start.ended_in_time);
    std::string told;
    for (std::size_t i = 0; i < start.texts.size(); ++i) told += start.titles[i] + ": " + start.texts[i] + "\n--\n";
    EXPECT_TRUE(start.main_window_shown) << told;
    EXPECT_EQ(told.find("DAMAGED"), std::string::npos) << told;
    EXPECT_EQ(told.find("damage"), std::string::npos) << told;
    EXPECT_EQ(told.find("sound copy"), std::string::npos) << told;
    for (const char* field : {"number", "ra_hours", "magnitude", "sel_1", "in_zodiac"})
        EXPECT_NE(told.find("stars.mdb, table \"stars\", row " + row + " (AB of "), std::string::npos) << field << told;
    for (const char* field : {"number", "ra_hours", "magnitude", "sel_1", "in_zodiac"})
        EXPECT_NE(told.find(std::string("field \"") + field + "\": a BLOB of "), std::string::npos) << field << told;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_FALSE(entry.is_directory()) << "a copy kept in " << entry.path();
}

}  // namespace stored_values
}  // namespace
}  // namespace velmorak
