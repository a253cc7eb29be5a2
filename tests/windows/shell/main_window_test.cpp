#include "windows/shell/main_window_model.h"
#include "windows/shell/startup.h"

#include "common/slot_columns.h"
#include "core/constant_tables.h"
#include "data/options_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using namespace slot_column;

// Panels are numbered from 1, so element 0 of the colours belongs to no panel and stays 0
// throughout.
TEST(EventPanels, AClickMakesThePanelTheActiveEvent) {
    ChartSlots slots;
    PanelColours colours{};
    colour_panels(colours, 1);
    EXPECT_EQ(colours, (PanelColours{0, kActivePanelGreen, kPanelWhite, kPanelWhite, kPanelWhite}));

    // A marker in slot 19, the epoch slot of panel 3, shows whether the selection writes there.
    slots.slots[19][F_Event] = "left alone";
    select_event_panel(slots, colours, 3);
    EXPECT_EQ(colours, (PanelColours{0, kPanelWhite, kPanelWhite, kActivePanelGreen, kPanelWhite}));
    EXPECT_EQ(slots.active_slot, 3);
    EXPECT_EQ(slots.epoch_slot, 19);
    EXPECT_EQ(slots.slots[19][F_Event], "left alone") << "no stored epoch: the epoch slot is not rebuilt";

    // The epoch is held in columns of the event's own slot; selecting the panel copies it out, so
    // day 14 of slot 3 turns up as the day of slot 19.
    slots.slots[3][F_epoch_exists] = "Y";
    slots.slots[3][F_epoch_day] = "14";
    select_event_panel(slots, colours, 3);  // the active panel again: the epoch is rebuilt
    EXPECT_EQ(slots.slots[19][F_Event], "Epoch");
    EXPECT_EQ(slots.slots[19][F_day], "14");

    colour_panels(colours, 0);  // outside 1..4 colours nothing
    EXPECT_EQ(colours[3], kActivePanelGreen);
}

// Months that are blank or not a number give the full default of 10, sidereal, red 10, whatever
// the moon column says: "abc" with "F" is still sidereal. With a numeric value the moon column
// decides, and only "T" gives sidereal and red 10. A number above 12 selects option 0 but still
// obeys the moon column, as 13 with "F" shows.
TEST(EpochButtons, CalculatePresetsTheOptionsFromTheLastEpoch) {
    struct Case {
        const char* months;
        const char* moon;
        int option;
        bool sidereal;
        int red;
    };
    const Case cases[] = {
        {"", "", 10, true, 10},      {" ", " ", 10, true, 10},   {"9", "F", 9, false, 9},
        {"13", "F", 0, false, 9},    {"7", "T", 7, true, 10},    {"12", "", 12, false, 9},
        {"abc", "F", 10, true, 10},  {"6", "T", 6, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.months) + "/" + c.moon);
        ChartSlots slots;
        slots.slots[2][52] = c.months;
        slots.slots[2][53] = c.moon;
        const EpochOptionsPreset p = epoch_options_preset(slots, 2);
        EXPECT_EQ(p.months, c.option);
        EXPECT_EQ(p.sidereal, c.sidereal);
        EXPECT_EQ(p.red_option, c.red);
    }
}

TEST(EpochButtons, RemoveClearsTheEpochButKeepsItsPlace) {
    ChartSlots slots;
    // Each column gets a value naming its own number, so a column that was wrongly cleared or
    // shifted is recognisable.
    for (int c = 1; c < 55; ++c) slots.slots[1][c] = "v" + std::to_string(c);
    slots.slots[1][F_epoch_exists] = "Y";
    remove_epoch(slots, 1);
    const auto& s = slots.slots[1];
    EXPECT_EQ(s[F_epoch_exists], "N");
    // Cleared columns hold one blank, not an empty string. The preset test's case of two blanks
    // shows that columns 52 and 53 then lead back to the defaults.
    for (int c = 38; c <= 45; ++c) EXPECT_EQ(s[c], " ") << c;
    EXPECT_EQ(s[52], " ");
    EXPECT_EQ(s[53], " ");
    // 37 and 46 border the cleared run 38 to 45, and 51 and 54 border 52 and 53, so clearing one
    // column too many fails here.
    for (int c : {29, 30, 37, 46, 51, 54}) EXPECT_EQ(s[c], "v" + std::to_string(c)) << c;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BackgroundPicture, TheChosenPictureReplacesTheBackground) {
    const auto folder = testing::fresh_test_folder();
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // picture is chosen.
    std::ofstream(folder / "sky.jpg") << "sky";
    choose_background_picture(folder, "sky.jpg");  // no background yet
    EXPECT_EQ(read_file(folder / kBackgroundPicture), "sky");

    std::ofstream(folder / "sea.jpg") << "sea";
    choose_background_picture(folder, "sea.jpg");
    EXPECT_EQ(read_file(folder / kBackgroundPicture), "sea");

    choose_background_picture(folder, kBackgroundPicture);  // itself: the file stays
    EXPECT_EQ(read_file(folder / kBackgroundPicture), "sea");

    // The earlier "sea" picture does not survive a refused name: the background reads as empty
    // afterwards.
    choose_background_picture(folder, "../outside.jpg");  // only pictures of the folder
    EXPECT_EQ(read_file(folder / kBackgroundPicture), "");
}

TEST(Startup, StepsRunInOrderAndNoFileOfTheFolderGoes) {
    const auto folder = testing::fresh_test_folder();
    std::ofstream(folder / "BIO3.zod.mdb") << "x";
    std::vector<std::string> log;
    bool print_to_printer = false;
    auto step = [&](const char* name) { return [&log, name] { log.push_back(name); }; };
    // The steps are matched by position, so their order here must follow the members of
    // StartupSteps. The places step also logs the printer flag, which proves that it is already
    // set by then.
    StartupSteps steps{step("lock"), step("own files"), step("upgrade"), step("options"), step("events"),   [&] { log.push_back(print_to_printer ? "places, printer on" : "places"); },
                       step("colours"), step("outer3"),   step("asteroids"),
                       step("stars"),   step("catalogue"), step("sigils"), step("option values"), step("main window")};
    ChartSlots slots;
    // Starts away from 1 so that the reset to the first slot is visible.
    slots.active_slot = 3;
    run_startup_sequence(steps, slots, print_to_printer);
    EXPECT_EQ(log, (std::vector<std::string>{"lock", "own files", "upgrade", "options", "events", "places, printer on", "colours",
                                             "outer3", "asteroids", "stars", "catalogue", "sigils", "option values",
                                             "main window"}));
    EXPECT_TRUE(print_to_printer);
    EXPECT_EQ(slots.active_slot, 1);
    EXPECT_EQ(slots.epoch_slot, 17);
    EXPECT_EQ(slots.slots[21][F_year], std::string(reference_event[F_year]));
    EXPECT_EQ(slots.slots[21][F_day], "3");
    EXPECT_EQ(read_file(folder / "BIO3.zod.mdb"), "x") << "an events database the user named Bio3 stays";
}

TEST(Startup, FixedPointSymbolsInStoredOrder) {
    testing::OptionDatabaseFixture f({"option_name", "options", "zodiac", "aspects", "colour"});
    f.database->create_table({"fixed", {{"Name", db::FieldType::Text, 20}, {"sigil", db::FieldType::Text, 2}}, {}});
    auto add = [&](const char* name, db::Value sigil) {
        auto rs = f.database->open_table("fixed");
        rs->add_new();
        rs->set("Name", name);
        rs->set("sigil", sigil);
        rs->update();
    };
    add("P1", "z");
    add("P2", "a");
    add("P3", db::Value());
    FixedPointSigils sigils;
    // Index 3 lies just past the three records, so its marker must outlast the first read.
    sigils[3] = "kept";
    auto rs = f.database->open_table("fixed");
    read_fixed_point_sigils(*rs, sigils);
    EXPECT_EQ(sigils[0], "z");
    EXPECT_EQ(sigils[1], "a");
    EXPECT_EQ(sigils[2], "");
    EXPECT_EQ(sigils[3], "kept") << "fewer records fill only the first entries";

    // The table now holds 14 records, and record k belongs at index k - 1, so index 11 must show
    // "12". The recordset was already read once, so this also needs the read to start again at the
    // first record.
    for (int k = 4; k <= 14; ++k) add("more", std::to_string(k));
    read_fixed_point_sigils(*rs, sigils);
    EXPECT_EQ(sigils[11], "12") << "twelve entries at most";
}

}  // namespace
}  // namespace velmorak
