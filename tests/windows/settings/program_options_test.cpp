/*
 * Exercises the options window, which has no save step: each click or finished text goes straight
 * to the stored options. The first test checks the functions that turn a stored value into a
 * button code or a check-box state. The others drive the model, where click() stores a switch,
 * type() followed by leave() checks and stores a text, and activate() reads everything back.
 * Options live in two records, so the fixture's helpers find the right one by field name. Tables
 * of cases hold the expected values, and a restarted program shows at the end what was really
 * kept.
 */
#include "windows/settings/program_options_model.h"

#include "windows/settings/settings_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace velmorak {
namespace {

using test::message_texts;

// Turns a control name into its place in option_switches(), which is also its place in the model's
// states. An unknown name fails the test and yields 0, so later failures may speak of the wrong
// switch.
int switch_index(std::string_view control) {
    const auto& all = option_switches();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].control == control) return static_cast<int>(i);
    ADD_FAILURE() << "no switch " << control;
    return 0;
}

// The same lookup for text boxes; the result also indexes the model's texts.
int box_index(std::string_view control) {
    const auto& all = option_text_boxes();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].control == control) return static_cast<int>(i);
    ADD_FAILURE() << "no box " << control;
    return 0;
}

// Needs no window or database, since both functions take the stored value as an argument. The
// expected code is empty where no button fits, which is not the same as 0, the code of a real
// button.
TEST(OptionReadBack, NumbersInYesNoFieldsOfOlderFilesSelectAsTheirReadersTakeThem) {
    struct Case {
        const char* field;
        db::Value stored;
        std::optional<int> code;
    };
    // The same value can mean different things in different fields: 1 selects the -1 button of
    // house_type but the 0 button of house_direction. Text that is no number gives 0 for the print
    // colour and nothing for the moon node, and 1.5 is rounded to 2.
    const Case cases[] = {
        {"house_type", 1, -1},          // any non-zero value is True: "Normal"
        {"actual_position", 2, -1},     // "Actual"
        {"house_direction", 1, 0},      // only True (-1) is "Normal"; 1 is "Oppostie"
        {"house_direction", -1, -1},
        {"option_print_colour", "abc", 0},  // not a number: the other button
        {"moon_node", "abc", std::nullopt},
        {"option_save_chart", 1.5, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selected_button_code(c.field, c.stored), c.code) << c.field << " " << c.stored.as_text();
    // A state check box does not round: 1.5 is no state and gives nothing, while the text 2 is
    // read as a number. A boolean one always has an answer, with 7 as ticked and Null as cleared.
    EXPECT_EQ(check_box_state(SwitchKind::state_check, 1.5), std::nullopt);
    EXPECT_EQ(check_box_state(SwitchKind::state_check, "2"), 2);
    EXPECT_EQ(check_box_state(SwitchKind::boolean_check, 7), 1);
    EXPECT_EQ(check_box_state(SwitchKind::boolean_check, db::Value()), 0);
}

// Starts each test with a window that has already read the stored options, and counts the calls of
// its two hooks: reloading the stars and leaving the window.
class ProgramOptionsWindow : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        if (IsSkipped()) return;
        model = std::make_unique<ProgramOptionsModel>(
            program(), ProgramOptionsHooks{[this] { ++star_reloads; }, [this] { ++left; }});
        model->activate();
    }

    // A field of either option record, read in place.
    db::Value stored(std::string_view field) {
        // The lookup relies on the chart options throwing RuntimeError for a field they do not
        // have; that sends it on to the program options.
        try {
            return program().chart_options.field(field);
        } catch (const RuntimeError&) {
            return program().program_options.field(field);
        }
    }
    // Writes past the window, so a test can plant values that no click would store. The switch
    // table tells which record owns the field. Several buttons share one field, so the first match
    // is enough and the function returns there.
    void store(std::string_view field, const db::Value& value) {
        for (const OptionSwitch& sw : option_switches()) {
            if (sw.field != field) continue;
            if (sw.record == OptionRecord::chart_options) {
                program().chart_options.store(field, value);
            } else {
                program().program_options.store(field, value);
            }
            return;
        }
    }
    std::int16_t state(std::string_view control) { return model->states[static_cast<std::size_t>(switch_index(control))]; }

    std::unique_ptr<ProgramOptionsModel> model;
    int star_reloads = 0;
    int left = 0;
};

// Every switch and the value its click stores: ticked, then cleared for a check box.
struct SwitchWrite {
    const char* control;
    const char* field;
    double ticked;
    double cleared;  // check boxes only
};
// Marks a row as an option button, which is cleared by clicking another one and so has no cleared
// value. The rows store values from -1 to 2, so 99 cannot be mistaken for one of them.
constexpr double kButton = 99;
// The stored values follow two habits that must not be mixed: exclude_mc is ticked as -1, but
// sectors as 1. The value is given here and not taken from the switch table, so a wrong entry
// there cannot agree with itself.
const SwitchWrite kWrites[] = {
    {"exclude_mc", "exclude_midheaven", -1, 0},   {"exclude_asc", "exclude_ascendant", -1, 0},
    {"apparent_pos", "actual_position", 0, kButton}, {"actual_pos", "actual_position", -1, kButton},
    {"sectors", "prenatal_sectors", 1, 0},        {"house_type_hermetic", "house_type", 0, kButton},
    {"house_type_normal", "house_type", -1, kButton}, {"pp_full", "display_plan_degs", 2, kButton},
    {"pp_degs", "display_plan_degs", 1, kButton}, {"pp_sigil", "display_plan_degs", 0, kButton},
    {"def_opt_time_input", "option_time_input_secs", -1, 0}, {"def_opt_lat_long", "option_lat_long_secs", -1, 0},
    {"def_opt_time_output", "option_time_output_secs", -1, 0},
    {"def_opt_save_always", "option_save_chart", 0, kButton}, {"def_opt_save_prompt", "option_save_chart", 1, kButton},
    {"def_opt_save_never", "option_save_chart", 2, kButton}, {"def_opt_bw", "option_print_colour", 0, kButton},
    {"def_opt_colour", "option_print_colour", -1, kButton}, {"def_opt_clock_12", "option_clock_format", -1, kButton},
    {"def_opt_clock_24", "option_clock_format", 0, kButton}, {"acs_atlas", "pc_atlas", -1, 0},
    {"include_vav", "option_vav", -1, 0},         {"include_geo_hel", "option_geo_hel", -1, 0},
    {"def_opt_date_format_uk", "option_date_format", -1, kButton},
    {"def_opt_date_format_usa", "option_date_format", 0, kButton},
    {"opt_quaoar", "quaoar", 1, 0},               {"opt_sedna", "sedna", 1, 0},
    {"opt_chiron", "chiron", 1, 0},               {"opt_asteroids", "asteroids", 1, 0},
    {"opt_part_of_fortune", "part_of_fortune", 1, 0}, {"opt_stars", "stars_in_charts", 1, 0},
    {"house_normal", "house_direction", -1, kButton}, {"house_opposite", "house_direction", 0, kButton},
    {"zod_clock", "zodiac_direction", 0, kButton}, {"zod_anticlock", "zodiac_direction", 1, kButton},
    {"ascendant_1", "house_start", 0, kButton},   {"ascendant_2", "house_start", 1, kButton},
    {"ascendant_3", "house_start", 2, kButton},   {"cc_empty", "display_keldra", 0, kButton},
    {"cc_tarvikgram", "display_keldra", 1, kButton}, {"cc_name", "display_keldra", 2, kButton},
    {"he_true", "helio_elem", 1, kButton},        {"he_mean", "helio_elem", 2, kButton},
    {"he_no", "helio_elem", 0, kButton},          {"mp_true", "moon_peri", 1, kButton},
    {"mp_mean", "moon_peri", 2, kButton},         {"mp_no", "moon_peri", 0, kButton},
    {"mn_true", "moon_node", 1, kButton},         {"mn_mean", "moon_node", 2, kButton},
    {"mn_no", "moon_node", 0, kButton},
};

// Looks for parts of the caption, so the rest of its wording may change freely. The search heeds
// case.
TEST(ProgramOptionsTexts, TheAtlasChoiceSaysWhichAtlasItOpensAndNamesNoOtherProduct) {
    const std::string caption(option_switches()[static_cast<std::size_t>(switch_index("acs_atlas"))].caption);
    EXPECT_NE(caption.find("VELMORAK ATLAS"), std::string::npos) << caption;
    EXPECT_NE(caption.find("historical time zones"), std::string::npos) << caption;
    for (const char* other : {"ASC", "PC Atlas", "purchased"})
        EXPECT_EQ(caption.find(other), std::string::npos) << caption;
}

TEST_F(ProgramOptionsWindow, EachOfTheFiftySwitchesStoresItsValueAtOnce) {
    // A switch added without a row in kWrites stops the test here, before the loop could pass
    // without it.
    ASSERT_EQ(std::size(kWrites), static_cast<std::size_t>(kOptionSwitchCount));
    for (const SwitchWrite& w : kWrites) {
        SCOPED_TRACE(w.control);
        const int i = switch_index(w.control);
        EXPECT_EQ(option_switches()[static_cast<std::size_t>(i)].field, w.field);
        model->click(i, 1);
        EXPECT_EQ(option_number(stored(w.field)), w.ticked);
        EXPECT_EQ(state(w.control), 1);
        // A check box is clicked a second time to clear it. For a button the rest of its frame is
        // examined instead: every other switch on the same field must show 0.
        if (w.cleared != kButton) {
            model->click(i, 0);
            EXPECT_EQ(option_number(stored(w.field)), w.cleared);
            EXPECT_EQ(state(w.control), 0);
        } else {
            for (const OptionSwitch& other : option_switches()) {
                if (other.field == w.field && other.control != w.control) {
                    EXPECT_EQ(state(other.control), 0) << other.control;
                }
            }
        }
    }
    EXPECT_TRUE(messages().empty());
    // Only opt_stars calls this hook, once when ticked and once when cleared, which makes 2.
    EXPECT_EQ(star_reloads, 2) << "the chart-stars box reads the catalogue again after each store";
}

TEST_F(ProgramOptionsWindow, StoredValuesSelectTheirButtonsAndNullsAndStrangeValuesTheirDefault) {
    struct Case {
        const char* field;
        db::Value value;
        const char* selected;  // nullptr: the frame keeps what it showed
    };
    // Frames differ in what they do with a value that has no button. The moon_node frame keeps its
    // look for Null and 3, zodiac_direction takes anything but 1 as clockwise, and house_start
    // takes 7 and Null as its third button. In option_save_chart Null means prompt, but 5 means
    // never.
    const Case cases[] = {
        {"moon_node", db::Value(), nullptr},       {"moon_node", 3, nullptr},
        {"moon_node", 2, "mn_mean"},               {"moon_peri", db::Value(), nullptr},
        {"helio_elem", 5, nullptr},                {"display_keldra", db::Value(), nullptr},
        {"display_plan_degs", 7, nullptr},         {"display_plan_degs", 0, "pp_sigil"},
        {"zodiac_direction", 0, "zod_clock"},      {"zodiac_direction", 2, "zod_clock"},
        {"zodiac_direction", db::Value(), "zod_clock"}, {"zodiac_direction", 1, "zod_anticlock"},
        {"house_direction", true, "house_normal"}, {"house_direction", false, "house_opposite"},
        {"house_direction", db::Value(), "house_opposite"}, {"house_start", 2, "ascendant_3"},
        {"house_start", 7, "ascendant_3"},         {"house_start", db::Value(), "ascendant_3"},
        {"house_start", 1, "ascendant_2"},         {"house_type", db::Value(), "house_type_hermetic"},
        {"house_type", true, "house_type_normal"}, {"actual_position", db::Value(), "apparent_pos"},
        {"actual_position", true, "actual_pos"},   {"option_save_chart", db::Value(), "def_opt_save_prompt"},
        {"option_save_chart", 0, "def_opt_save_always"}, {"option_save_chart", 5, "def_opt_save_never"},
        {"option_date_format", db::Value(), "def_opt_date_format_uk"},
        {"option_clock_format", db::Value(), "def_opt_clock_12"},
        {"option_print_colour", db::Value(), "def_opt_bw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + (c.value.is_null() ? "Null" : c.value.as_text()));
        store(c.field, c.value);
        // No button ever has the state 7, so a 7 still there after activate() proves that the
        // frame was left alone, and a 0 proves that it was written.
        model->states.fill(7);  // what the frame showed before
        model->activate();
        for (const OptionSwitch& sw : option_switches()) {
            if (sw.field != c.field) continue;
            // Three outcomes: without a selected button all of the frame stays at 7; otherwise the
            // named button shows 1 and its neighbours 0.
            const std::int16_t expected = c.selected == nullptr ? 7 : sw.control == c.selected ? 1 : 0;
            EXPECT_EQ(state(sw.control), expected) << sw.control;
        }
    }
}

TEST_F(ProgramOptionsWindow, EachCheckBoxIsSetOnItsOwn) {
    struct Case {
        const char* control;
        db::Value value;
        std::int16_t shown;  // 7: kept
    };
    // State boxes accept 0, 1 and 2 and keep their look for Null or -1. The yes/no boxes, such as
    // acs_atlas and exclude_mc, show Null as cleared, and include_vav shows true as 1.
    const Case cases[] = {
        {"opt_sedna", db::Value(), 7}, {"opt_asteroids", 1, 1},    {"opt_stars", -1, 7},
        {"opt_chiron", 2, 2},          {"opt_quaoar", 0, 0},       {"acs_atlas", db::Value(), 0},
        {"include_vav", true, 1},      {"exclude_mc", db::Value(), 0}, {"sectors", 1, 1},
    };
    // All values are stored before the single activate() below, so the bad ones are met in the
    // same pass as the good ones.
    for (const Case& c : cases) store(option_switches()[static_cast<std::size_t>(switch_index(c.control))].field, c.value);
    model->states.fill(7);
    model->activate();
    for (const Case& c : cases) EXPECT_EQ(state(c.control), c.shown) << c.control;
    // One button of the pair must be on and the other off. Had the pass stopped at a bad box, both
    // could still hold 7 and add up to 14.
    EXPECT_EQ(state("actual_pos") + state("apparent_pos"), 1) << "a bad box stops no later switch";
}

TEST_F(ProgramOptionsWindow, LineWidthsAreWholeNumbersFromOneToTen) {
    struct Case {
        const char* box;
        const char* text;
        double stored;  // 0: refused, the field unchanged
        const char* shown;
    };
    // The range is tested after rounding: .6 becomes 1 and is accepted, while .5 is refused.
    // Leading spaces are skipped and trailing letters dropped, so 2x is stored and shown as 2.
    // Refused text stays in the box as it was typed.
    const Case cases[] = {
        {"def_opt_printer_line_width", "0", 0, "0"},   {"def_opt_printer_line_width", "11", 0, "11"},
        {"def_opt_printer_line_width", "99", 0, "99"}, {"def_opt_printer_line_width", "-1", 0, "-1"},
        {"def_opt_printer_line_width", ".5", 0, ".5"}, {"def_opt_printer_line_width", "", 0, ""},
        {"def_opt_printer_line_width", "1", 1, "1"},   {"def_opt_printer_line_width", "10", 10, "10"},
        {"def_opt_printer_line_width", " 7", 7, "7"},  {"def_opt_printer_line_width", ".6", 1, "1"},
        {"def_opt_printer_line_width", "2x", 2, "2"},  {"def_opt_screen_line_width", "11", 0, "11"},
        {"def_opt_screen_line_width", "3", 3, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " \"" + c.text + "\"");
        messages().clear();
        const int i = box_index(c.box);
        const std::string field(option_text_boxes()[static_cast<std::size_t>(i)].field);
        // Plants a width that no accepted case stores, so the check below can tell an unchanged
        // field from a new value.
        program().program_options.store(field, 4);
        model->type(i, c.text);
        // A true result means that the text was refused and the user is sent back to the box,
        // which must then be the model's focus.
        const bool back = model->leave(i);
        EXPECT_EQ(back, c.stored == 0);
        EXPECT_EQ(option_number(program().program_options.field(field)), c.stored == 0 ? 4 : c.stored);
        EXPECT_EQ(model->texts[static_cast<std::size_t>(i)], c.shown);
        if (c.stored == 0) {
            ASSERT_EQ(messages().shown().size(), 1u);
            // The box name decides which of the two wordings is due, so the printer and the screen
            // cannot swap their messages unnoticed.
            const bool printer = std::string(c.box).find("printer") != std::string::npos;
            EXPECT_EQ(messages().last().title, printer ? "PRINTER LINE WIDTH ERROR" : "SCREEN LINE WIDTH ERROR");
            EXPECT_EQ(messages().last().text, printer ? "Printer line width must be between 1 and 10"
                                                      : "Screen line width must be between 1 and 10");
            EXPECT_EQ(model->focus, c.box);
        } else {
            EXPECT_TRUE(messages().empty());
        }
    }
}

// Follows a text into three places: the stored field, the box itself and the preferences, a copy
// the program keeps in memory. Three typed spaces come back as one in the field and in the box.
TEST_F(ProgramOptionsWindow, ABlankNameIsStoredAsOneSpaceAndReachesThePreferences) {
    const int name = box_index("def_opt_user_name");
    model->type(name, "   ");
    EXPECT_FALSE(model->leave(name));
    EXPECT_EQ(program().program_options.field("user_name").text_or_empty(), " ");
    EXPECT_EQ(model->texts[static_cast<std::size_t>(name)], " ");
    model->type(name, "Ada Lovelace");
    model->leave(name);
    EXPECT_EQ(program().program_options.preferences.user_name, "Ada Lovelace");
    model->click(switch_index("include_geo_hel"), 1);
    EXPECT_EQ(program().program_options.preferences.option_geo_hel, 1) << "the menus read the preferences";
}

TEST_F(ProgramOptionsWindow, RefusedStoresAreToldAndTheStoredValueShows) {
    // Both good values must be stored before stores are refused, because they are what the window
    // has to fall back to afterwards.
    model->click(switch_index("mn_mean"), 1);
    const int tel = box_index("def_opt_tel");
    model->type(tel, "0123");
    model->leave(tel);
    refuse_stores();
    model->click(switch_index("mn_no"), 1);
    EXPECT_EQ(message_texts(messages()), std::vector<std::string>{read_only_text()});
    EXPECT_EQ(messages().last().title, "VELMORAK");
    EXPECT_EQ(state("mn_mean"), 1);
    EXPECT_EQ(state("mn_no"), 0);
    // The box drops back to 0, and the catalogue is not read again, since the reload belongs to a
    // store that succeeded.
    model->click(switch_index("opt_stars"), 1);
    EXPECT_EQ(state("opt_stars"), 0);
    EXPECT_EQ(star_reloads, 0);
    model->type(tel, "9999");
    // Unlike a width out of range, a refused store does not hold the user in the box: leave()
    // returns false and the old number comes back.
    EXPECT_FALSE(model->leave(tel));
    EXPECT_EQ(model->texts[static_cast<std::size_t>(tel)], "0123");
    // One message for each refused store: mn_no, opt_stars and the telephone box.
    EXPECT_EQ(messages().shown().size(), 3u);
    model->exit();
    EXPECT_EQ(left, 1) << "the program goes on";
}

TEST_F(ProgramOptionsWindow, ARestartShowsWhatWasStored) {
    // Picks one button from each of several frames, then a check box stored as 1, one stored as
    // -1, a text and a width, so each way of storing takes part in the restart.
    for (const char* control : {"mn_no", "he_mean", "cc_name", "zod_anticlock", "def_opt_clock_24", "house_opposite"})
        model->click(switch_index(control), 1);
    model->click(switch_index("opt_sedna"), 1);
    model->click(switch_index("exclude_asc"), 1);
    const int name = box_index("def_opt_user_name");
    model->type(name, "Ada Lovelace");
    model->leave(name);
    const int width = box_index("def_opt_screen_line_width");
    model->type(width, "3");
    model->leave(width);

    // Declared before the second model, so the program is destroyed after the model that was built
    // on it.
    auto restarted = restart();
    // The hooks are left empty, which is enough for a window that is only activated: nothing here
    // clicks the star box or exits.
    ProgramOptionsModel again(restarted->program, {});
    again.activate();
    // Compares all switches and texts at once, so an option this test never touched must also look
    // the same after the restart.
    EXPECT_EQ(again.states, model->states);
    EXPECT_EQ(again.texts, model->texts);
    EXPECT_EQ(again.texts[static_cast<std::size_t>(name)], "Ada Lovelace");
    EXPECT_EQ(restarted->program.program_options.preferences.user_name, "Ada Lovelace");
}

}  // namespace
}  // namespace velmorak
