#include "windows/charts/chart_commands.h"

#include "common/entry_validation.h"
#include "common/slot_columns.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// One expected row: the request a command leaves with event 2 active (epoch slot 18)
// and event 3 chosen for comparison (its epoch in slot 19).
struct Expected {
    // Must stand in the same position as in chart_commands(), since the rows are matched by index
    // and the name is checked to prove that both are in step.
    const char* name;
    // Several commands share a key and differ in view or slots: chart_geocentric, chart_hermetic
    // and epoch_normal_geo all leave geo1.
    const char* key;
    const char* view;
    int first;   // display_slot of a single chart, first_chart_slot of a double
    // The second wheel is 3 for the compared event, 19 for its epoch, 21 for the reference event,
    // and 18 where the birth is set against its own epoch.
    int second;  // second_chart_slot of a double chart; 0 for single charts
    // Whether the time may be adjusted on the chart window. It is true for the rows that chart the
    // events themselves and false for those that use an epoch, the prenatal charts and the
    // planetary motion. The partial prenatal rows carry a value that is not compared.
    bool adjust;
};

// clang-format off
const std::vector<Expected> kExpected = {
    {"chart_geocentric", "geo1", "Geocentric", 2, 0, true},
    {"geo_crux", "geo_double", "Geocentric", 2, 21, true},
    {"chart_lemniscate", "lem1", "Lemnicentric", 2, 0, true},
    {"lem_crux", "lemni_double", "Lemnicentric", 2, 21, true},
    {"chart_heliocentric", "helio1", "Heliocentric", 2, 0, true},
    {"hel_crux", "helio_double", "Heliocentric", 2, 21, true},
    {"display_helio_triple", "helio_triple", "Heliocentric", 2, 0, true},
    {"chart_geo_helio", "geo_helio1", "Geo/Helio", 2, 0, true},
    {"Display_triple", "geo_triple", "Geocentric", 2, 0, true},
    {"chart_all_planets", "display_all_planets", "Geocentric", 2, 0, true},
    {"chart_hermetic", "geo1", "Tychonic", 2, 0, true},
    {"ty_crux", "geo_double", "Tychonic", 2, 21, true},
    {"geo_star_chart", "star_geo", "Geocentric", 2, 0, true},
    {"sid_trop_star_chart", "star_sid_trop", "Geocentric", 2, 0, true},
    {"lemniscate_star_chart", "star_lem", "Lemnicentric", 2, 0, true},
    {"helio_star_chart", "star_helio", "Heliocentric", 2, 0, true},
    {"geo_helio_star_chart", "star_geo_helio", "Geo/Helio", 2, 0, true},
    {"her_star_chart", "star_geo", "Tychonic", 2, 0, true},
    {"comp_geo", "geo_double", "Geocentric", 2, 3, true},
    {"Comp_Lemni", "lemni_double", "Lemnicentric", 2, 3, true},
    {"comp_helio", "helio_double", "Heliocentric", 2, 3, true},
    {"Comp_hermetic", "geo_double", "Tychonic", 2, 3, true},
    {"comp_geo_her", "geo_double", "Geocentric", 2, 3, true},
    {"star_conjunctions", "star_analysis_conjunction", "Geocentric", 2, 0, true},
    {"star_conjunctions_l", "star_analysis_conjunction", "Geocentric", 2, 0, true},
    {"stars_horizon", "star_analysis_horizon", "Geocentric", 2, 0, true},
    {"star_horizon_p", "star_analysis_horizon", "Geocentric", 2, 0, true},
    {"au_geo", "data1", "Geocentric", 2, 0, true},
    {"au_lem", "data1", "Lemnicentric", 2, 0, true},
    {"au_hel", "data1", "Heliocentric", 2, 0, true},
    {"epoch_normal_geo", "geo1", "Geocentric", 18, 0, false},
    {"epoch_geo_crux", "geo_double", "Geocentric", 18, 21, false},
    {"epoch_normal_lem", "lem1", "Lemnicentric", 18, 0, false},
    {"epoch_lem_crux", "lemni_double", "Lemnicentric", 18, 21, false},
    {"epoch_normal_hel", "helio1", "Heliocentric", 18, 0, false},
    {"epoch_hel_crux", "helio_double", "Heliocentric", 18, 21, false},
    {"epoch_normal_triple_hel", "helio_triple", "Heliocentric", 18, 0, false},
    {"epoch_normal_geo_hel", "geo_helio1", "Geo/Helio", 18, 0, false},
    {"epoch_normal_triple_wv", "geo_triple", "Geocentric", 18, 0, false},
    {"epoch_all_planets", "display_all_planets", "Geocentric", 18, 0, false},
    {"epoch_normal_hermetic", "geo1", "Tychonic", 18, 0, false},
    {"epoch_ty_crux", "geo_double", "Tychonic", 18, 21, false},
    {"geo_star_epoch", "star_geo", "Geocentric", 18, 0, false},
    {"epoch_star_sid_trop", "star_sid_trop", "Geocentric", 18, 0, false},
    {"epoch_star_lem", "star_lem", "Lemnicentric", 18, 0, false},
    {"epoch_star_hel", "star_helio", "Heliocentric", 18, 0, false},
    {"epoch_star_geo_hel", "star_geo_helio", "Geo/Helio", 18, 0, false},
    {"her_star_epoch", "star_geo", "Tychonic", 18, 0, false},
    {"epoch_geo_comp", "geo_double", "Geocentric", 18, 19, false},
    {"epoch_lem_comp", "lemni_double", "Lemnicentric", 18, 19, false},
    {"epoch_hel_comp", "helio_double", "Heliocentric", 18, 19, false},
    {"epoch_her_comp", "geo_double", "Tychonic", 18, 19, false},
    {"epoch_geo_her_comp", "geo_double", "Geocentric", 18, 19, false},
    {"epoch_event_geo_comp", "geo_double", "Geocentric", 18, 3, false},
    {"epoch_event_lemni_comp", "lemni_double", "Lemnicentric", 18, 3, false},
    {"epoch_event_helio_comp", "helio_double", "Heliocentric", 18, 3, false},
    {"epoch_event_her_comp", "geo_double", "Tychonic", 18, 3, false},
    {"epoch_event_geo_her_comp", "geo_double", "Geocentric", 18, 3, false},
    {"epoch_star_conjunctions", "star_analysis_conjunction", "Geocentric", 18, 0, false},
    {"epoch_star_conjunctions_1", "star_analysis_conjunction", "Geocentric", 18, 0, false},
    {"epoch_stars_horizon", "star_analysis_horizon", "Geocentric", 18, 0, false},
    {"epoch_star_horizon_1", "star_analysis_horizon", "Geocentric", 18, 0, false},
    {"epoch_au_geo", "data1", "Geocentric", 18, 0, false},
    {"epoch_au_lemni", "data1", "Lemnicentric", 18, 0, false},
    {"epoch_au_helio", "data1", "Heliocentric", 18, 0, false},
    {"epoch_birth_geo", "geo_double", "Geocentric", 2, 18, false},
    {"epoch_birth_lem", "lemni_double", "Lemnicentric", 2, 18, false},
    {"epoch_birth_hel", "helio_double", "Heliocentric", 2, 18, false},
    {"epoch_birth_her", "geo_double", "Tychonic", 2, 18, false},
    {"eb_circ_rad", "prenatal1", "Geocentric", 2, 0, false},
    {"eb_circ_lat", "prenatal2", "Geocentric", 2, 0, false},
    {"lem_dist", "lem_prenatal1", "Lemnicentric", 2, 0, false},
    {"lem_3d_se", "lem_prenatal3dse", "Lemnicentric", 2, 0, false},
    {"lem_3d_with", "lem_prenatal3dwith", "Lemnicentric", 2, 0, false},
    {"eb_rect", "prenatal_rect", "Geocentric", 2, 0, false},
    {"lem_rect", "prenatal_lem_rect", "Lemnicentric", 2, 0, false},
    {"helio_rect", "prenatal_helio_rect", "Heliocentric", 2, 0, false},
    {"hermetic_rect", "prenatal_rect", "Tychonic", 2, 0, false},
    {"geo_par", "prenatal_rect", "Geocentric", 2, 0, false},
    {"lem_par", "prenatal_lem_rect", "Lemnicentric", 2, 0, false},
    {"helio_par", "prenatal_helio_rect", "Heliocentric", 2, 0, false},
    {"her_par", "prenatal_rect", "Tychonic", 2, 0, false},
    {"vav_event", "vav_event", "Geocentric", 2, 0, true},
    {"vav_spirit", "vav_spirit", "Geocentric", 2, 0, true},
    {"vav_identity", "vav_identity", "Geocentric", 2, 0, true},
    {"planetary_motion", "plan display", "Geocentric", 0, 0, false},
};
// clang-format on

ChartSlots event_two_compared_with_three() {
    // The three slots a command fills start at 0, which no expected chart slot uses, so a slot
    // that was left alone can be told from one that was written.
    ChartSlots slots;
    slots.active_slot = 2;
    slots.epoch_slot = 18;
    slots.compare_slot = 3;
    slots.display_slot = 0;
    slots.first_chart_slot = 0;
    slots.second_chart_slot = 0;
    return slots;
}

// Runs a command with every step logged by name.
struct CommandRun {
    // Each field is public and starts afresh, so a test can preset a flag or slot before run() and
    // read the result afterwards.
    ChartSlots slots = event_two_compared_with_three();
    DisplayState display;
    ChartRequest request;
    ChartWindowState window;
    std::vector<std::string> steps;

    // Carries out one command with the steps replaced by recorders. The names and messages are
    // appended, so a second run on the same object would add to the first one's log.
    void run(const ChartCommand& command) {
        // Makes a step that appends its own name. The name is captured by value because the step
        // is called after log() has returned.
        auto log = [this](const char* name) { return [this, name] { steps.push_back(name); }; };
        // The steps are filled by position, so this list must follow the order of the members of
        // ChartCommandSteps; otherwise a step would be logged under another one's name.
        ChartCommandSteps s{log("load_chart_options"), log("load_planetary_motion_options"),
                            log("load_colour_sets"),   log("read_aspect_set"),
                            log("hide_main_window"),   log("show_prenatal_selected"),
                            log("screen_display"),
                            [this](const Message& m) { messages.push_back(m); }};
        run_chart_command(command, slots, display, request, window, s);
    }
    // Kept apart from the steps, so that a refused command can be seen to have reported something
    // while running no step.
    std::vector<Message> messages;
};

// Tries every command with each of the three slots out of span in turn. A command must be refused
// exactly when the outside slot is among those it charts, and run normally otherwise.
TEST(ChartCommands, AnEventOutsideTheTablesSpanIsRefusedBeforeAnythingChanges) {
    // Slot 2 active with its epoch in 18, slot 3 compared, slot 21 the reference event;
    // one of them at a date the tables cannot serve at a time.
    for (const int outside : {2, 3, 18}) {
        for (const ChartCommand& command : chart_commands()) {
            SCOPED_TRACE(std::string(command.name) + " with slot " + std::to_string(outside) + " outside");
            CommandRun r;
            // With a stored epoch the prenatal commands chart the epoch as well as the event, so
            // they too are refused when slot 18 is outside.
            r.slots.at(slot_column::F_epoch_exists, 2) = "Y";
            // All four slots get a date the tables cover, so the one changed below is the sole
            // cause of a refusal.
            for (int slot : {2, 3, 18, 21}) {
                r.slots.at(slot_column::F_day, slot) = "1";
                r.slots.at(slot_column::F_month, slot) = "6";
                r.slots.at(slot_column::F_year, slot) = "1950";
                r.slots.at(slot_column::F_gj, slot) = "G";
            }
            r.slots.at(slot_column::F_year, outside) = "3003";
            // The refusal names the span in the calendar of the event refused.
            r.slots.at(slot_column::F_gj, outside) = outside == 3 ? "J" : "G";
            // A marker to show whether the command got as far as writing its key.
            r.display.chart_key = "before";
            r.run(command);
            const std::vector<std::int16_t> charted = charted_slots(command, r.slots);
            // With slot 3 outside, comp_geo charts 2 and 3 and is refused, while geo_crux charts 2
            // and 21 and runs. The planetary motion charts no slot, so it runs in all three
            // rounds.
            const bool refused = std::find(charted.begin(), charted.end(), outside) != charted.end();
            if (refused) {
                ASSERT_EQ(r.messages.size(), 1u);
                EXPECT_EQ(r.messages[0].text, date_span_refusal(outside == 3 ? "J" : "G").text);
                // A refusal must come before the first step and before the display or slots are
                // touched, so the chart already on the window stays consistent with its state.
                EXPECT_TRUE(r.steps.empty());
                EXPECT_EQ(r.display.chart_key, "before");
                EXPECT_EQ(r.slots.display_slot, 0);
            } else {
                EXPECT_TRUE(r.messages.empty());
                EXPECT_FALSE(r.steps.empty());
            }
        }
    }
    // Which slots each kind charts.
    CommandRun r;
    // The loop above takes charted_slots() as its measure, so its answers are pinned here with
    // fixed lists, one for each kind of command.
    EXPECT_EQ(charted_slots(*find_chart_command("chart_geocentric"), r.slots), std::vector<std::int16_t>{2});
    EXPECT_EQ(charted_slots(*find_chart_command("epoch_normal_geo"), r.slots), std::vector<std::int16_t>{18});
    EXPECT_EQ(charted_slots(*find_chart_command("comp_geo"), r.slots), (std::vector<std::int16_t>{2, 3}));
    EXPECT_EQ(charted_slots(*find_chart_command("geo_crux"), r.slots), (std::vector<std::int16_t>{2, 21}));
    EXPECT_EQ(charted_slots(*find_chart_command("eb_rect"), r.slots), std::vector<std::int16_t>{2});
    r.slots.at(slot_column::F_epoch_exists, 2) = "Y";
    // The same command gains slot 18 once the event has a stored epoch; before that it charts the
    // event alone.
    EXPECT_EQ(charted_slots(*find_chart_command("eb_rect"), r.slots), (std::vector<std::int16_t>{2, 18}));
    EXPECT_TRUE(charted_slots(*find_chart_command("planetary_motion"), r.slots).empty());
}

TEST(ChartCommands, EveryCommandFillsItsRequest) {
    // The sizes must agree before the loop, because the row number is used as an index into
    // chart_commands().
    ASSERT_EQ(chart_commands().size(), kExpected.size());
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        const Expected& e = kExpected[i];
        SCOPED_TRACE(e.name);
        const ChartCommand& command = chart_commands()[i];
        ASSERT_EQ(command.name, e.name) << "menu order";
        CommandRun r;
        // Set beforehand so that the check below shows the command turning it off: a chart chosen
        // from the menu goes to the screen even if the last one was printed.
        r.display.print_to_printer = true;
        r.run(command);
        EXPECT_EQ(r.display.chart_key, e.key);
        EXPECT_EQ(r.display.world_view, e.view);
        EXPECT_FALSE(r.display.print_to_printer);
        // A double chart names its two slots and leaves display_slot at 0; the other kinds use
        // display_slot and leave first_chart_slot at 0. The planetary motion row expects 0 for
        // both.
        if (command.kind == CommandKind::double_chart) {
            EXPECT_EQ(r.slots.first_chart_slot, e.first);
            EXPECT_EQ(r.slots.second_chart_slot, e.second);
            EXPECT_EQ(r.slots.display_slot, 0);
            EXPECT_EQ(r.request.double_chart_kind, "C");
        } else {
            EXPECT_EQ(r.slots.display_slot, e.first);
            EXPECT_EQ(r.slots.first_chart_slot, 0);
        }
        const bool partial = command.kind == CommandKind::partial_prenatal;
        if (!partial) {
            EXPECT_EQ(r.window.flags.adjust_time_allowed, e.adjust);
            EXPECT_TRUE(r.window.chart_popup_allowed);
            EXPECT_EQ(r.display.return_window, "chart");
            // Drawing has to come last, after the options, colours and aspects it depends on have
            // been loaded.
            EXPECT_EQ(r.steps.back(), "screen_display");
        } else {
            // The day-range window draws; this command only opens it.
            EXPECT_EQ(r.steps, (std::vector<std::string>{"load_chart_options", "hide_main_window",
                                                         "load_colour_sets", "show_prenatal_selected"}));
            EXPECT_FALSE(r.window.chart_popup_allowed);
        }
    }
}

TEST(ChartCommands, NamesAreUniqueAndFound) {
    std::set<std::string_view> names;
    for (const ChartCommand& c : chart_commands()) {
        // insert() reports false in second when the name is already in the set, so a duplicate
        // fails here.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        // Compares addresses: the lookup must return the entry of the table itself and not a copy
        // or another entry.
        EXPECT_EQ(find_chart_command(c.name), &c);
    }
    // An unknown name gives a null pointer, so a caller has to check the result unless the name is
    // known to be in the table.
    EXPECT_EQ(find_chart_command("no_such_command"), nullptr);
}

TEST(ChartCommands, EveryCommandSitsInAKnownSubmenu) {
    std::set<std::string_view> paths;
    for (const ChartSubmenu& m : chart_submenus()) paths.insert(m.path);
    for (const ChartCommand& c : chart_commands()) {
        // The planetary motion is exempt from the rule that a command's menu is one of the submenu
        // paths.
        if (c.kind == CommandKind::planetary_motion) continue;
        EXPECT_TRUE(paths.count(c.menu)) << c.name << " in " << c.menu;
    }
}

// tychonic_view does not simply repeat world_view. Comp_hermetic charts in the Tychonic view yet
// turns the flag off, while comp_geo_her charts in the Geocentric view and turns it on.
TEST(ChartCommands, BiWheelFlagsFollowTheWorldViewOfTheCaption) {
    struct Case {
        const char* name;
        bool tychonic_view;   // expected after the command, starting from `start`
        bool start;
        bool flags_set;       // double_chart_flags both on
    };
    const Case cases[] = {
        {"comp_geo", false, true, true},       {"Comp_hermetic", false, true, true},
        {"comp_geo_her", true, false, true},   {"epoch_event_geo_her_comp", true, false, true},
        {"Comp_Lemni", true, true, false},     {"comp_helio", false, false, false},  // left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRun r;
        // The geocentric and Tychonic cases start from the opposite of what they expect, so a
        // command that did nothing would fail. The lemniscate and heliocentric ones start from
        // different values and must keep them.
        r.request.tychonic_view = c.start;
        r.run(*find_chart_command(c.name));
        EXPECT_EQ(r.request.tychonic_view, c.tychonic_view);
        EXPECT_EQ(r.request.double_chart_flags[0] && r.request.double_chart_flags[1], c.flags_set);
    }
}

// stars_horizon and epoch_star_horizon_1 share the key star_analysis_horizon, so the flag is what
// tells the two kinds of page apart.
TEST(ChartCommands, StarAnalysisAndPrenatalFlags) {
    CommandRun details;
    details.run(*find_chart_command("stars_horizon"));
    EXPECT_TRUE(details.request.star_analysis_mode);
    CommandRun longitudes;
    // Starts on, so that finding it off shows that the command cleared it.
    longitudes.request.star_analysis_mode = true;
    longitudes.run(*find_chart_command("epoch_star_horizon_1"));
    EXPECT_FALSE(longitudes.request.star_analysis_mode);
    CommandRun other;  // other rows leave the flag as it was
    other.request.star_analysis_mode = true;
    other.run(*find_chart_command("chart_geocentric"));
    EXPECT_TRUE(other.request.star_analysis_mode);

    CommandRun rect;
    rect.run(*find_chart_command("hermetic_rect"));
    // The rectangular prenatal chart sets the flag; the circular one, although also prenatal, ends
    // with it off.
    EXPECT_TRUE(rect.request.prenatal_chart);
    CommandRun circular;
    circular.run(*find_chart_command("eb_circ_rad"));
    EXPECT_FALSE(circular.request.prenatal_chart);
}

TEST(ChartCommands, StepsRunInTheRecipesOrder) {
    CommandRun single;
    single.run(*find_chart_command("chart_hermetic"));
    // The whole list is compared, so an extra, missing or exchanged step fails as well.
    EXPECT_EQ(single.steps, (std::vector<std::string>{"load_chart_options", "load_colour_sets",
                                                      "read_aspect_set", "screen_display"}));
    CommandRun motion;
    // Both flags are set as an earlier chart might have left them, to show that the motion display
    // clears them.
    motion.window.flags.aspect_pattern_mode = true;
    motion.window.flags.adjust_time_allowed = true;
    motion.run(*find_chart_command("planetary_motion"));
    // The motion display loads its own options in place of the chart options; the remaining steps
    // are the same as for a single chart.
    EXPECT_EQ(motion.steps, (std::vector<std::string>{"load_planetary_motion_options", "load_colour_sets",
                                                      "read_aspect_set", "screen_display"}));
    EXPECT_TRUE(motion.window.motion_mode);
    EXPECT_FALSE(motion.window.flags.aspect_pattern_mode);
    EXPECT_FALSE(motion.window.flags.adjust_time_allowed);
    EXPECT_EQ(motion.slots.display_slot, 0) << "the motion display sets no slot";
}

}  // namespace
}  // namespace velmorak
