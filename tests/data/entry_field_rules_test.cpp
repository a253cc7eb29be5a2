/*
 * Exercises the rules that run when the user leaves a box of the event entry window, and the
 * related rules for a zone written by the program and for the layout of the time mode. Each check
 * fills an EntryWindowModel, calls a rule and compares three results: the returned outcome (focus
 * and layout), the texts left in the model and the messages collected by RecordingMessages.
 * Single-box behaviour is driven by the table in leave_cases(). Behaviour that depends on earlier
 * steps, such as which zone a meridian belongs to or whether the year or the user set a letter,
 * has its own tests that leave several boxes on one model.
 */
#include "data/entry_field_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velmorak {
namespace {

using C = EntryControl;

// One row of the leave_cases() table. Rows are initialised by position, so the order of the
// members is part of the table's format: a member inserted in the middle shifts the values of the
// rows below. The members with defaults let a row stop early.
struct LeaveCase {
    const char* name;
    C field;
    std::vector<std::pair<C, std::string>> texts;  // the boxes before the rule
    // The same text has another meaning on each clock: with this set, 12 becomes 0 and 13 is
    // refused, while without it 12 stays as typed and the limit is 23.
    bool twelve_hour_clock = false;
    // The year defaults for calendar and time mode apply only when this is set: 1500 typed into a
    // stored event leaves G and Z as they are.
    bool new_event = false;
    // Expected:
    std::vector<std::string> messages = {};             // message texts in order
    // Expected true where the text is refused. A warning alone leaves it false: a saving of 3
    // brings a message, yet the focus moves on.
    bool return_focus = false;
    // Empty means that the rule must name no next box, not that the row ignores it. Refused rows
    // expect it empty, since the focus returns to the same box instead.
    std::optional<C> next_focus = {};
    // Only the boxes listed here are compared. A row names a second box to show that the rule left
    // it alone: the refused zone "est" lists the meridian degrees, which must still hold the 9
    // they started with.
    std::vector<std::pair<C, std::string>> after = {};  // boxes after the rule
    // Empty means that the rule must ask for no layout. A refused time mode does ask for one: "x"
    // brings the message and still expects the zone layout.
    std::optional<LmzLayout> layout = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LeaveCase. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

// Expected for savings above two hours: 2 is silent, 2.5 and 3 bring this text. It is compared
// character for character.
const std::string kSavingWarning = "WARNING - Daylight Saving time normally 1 or 2 hours";
// Goes with a refusal, unlike the warning above: for -1 the focus returns to the box and the text
// stays there.
const std::string kSavingNegative = "DAYLIGHT SAVING TIME - Must be positive";

// The three layouts a time mode can lead to. Zone time sets the first flag alone, meridian time
// the other two, and local time none.
const LmzLayout kLocal{false, false, false};
const LmzLayout kZone{true, false, false};
const LmzLayout kMeridian{false, true, true};

// Builds the rows for the LeaveRule test. A row that ends early still asserts its defaults: no
// message, no focus change, no layout. The year rows pin two limits. The calendar turns on the
// full date, so 14 10 1582 gives J and 15 10 1582 keeps G; the time mode turns on the year, so
// 1847 gives L and 1848 keeps Z. A default that is written also sends the focus to the calendar
// box and asks for the local layout.
std::vector<LeaveCase> leave_cases() {
    return {
        // Blank boxes pass every field check silently.
        {"blank day", C::INP_DAY, {{C::INP_DAY, ""}}},
        {"blank minutes", C::inp_lat_min, {{C::inp_lat_min, ""}}},
        {"blank year of a stored event", C::INP_YEAR, {{C::INP_YEAR, ""}}},
        {"blank calendar", C::INP_GJ, {{C::INP_GJ, ""}}, false, false, {}, false, {}, {{C::INP_GJ, ""}}},
        {"blank time mode", C::inp_lz, {{C::inp_lz, ""}}},
        {"blank zone", C::inp_time_zone, {{C::inp_time_zone, "   "}, {C::inp_med_deg, "9"}},
         false, false, {}, false, {}, {{C::inp_med_deg, "9"}}},
        {"blank daylight saving", C::inp_dst, {{C::inp_dst, ""}}},
        // Ranges and their messages.
        {"day 31 in any month", C::INP_DAY, {{C::INP_DAY, "31"}, {C::INP_MONTH, "2"}}},
        {"day 32", C::INP_DAY, {{C::INP_DAY, "32"}}, false, false, {"Invalid number of days - Valid Range 1 to 31"}, true},
        {"month 13", C::INP_MONTH, {{C::INP_MONTH, "13"}}, false, false, {"Invalid month - Valid Range 1 to 12"}, true},
        {"latitude 91", C::inp_lat_deg, {{C::inp_lat_deg, "91"}}, false, false, {"Valid Range 0 to 90"}, true},
        // A meridian reaches 245 degrees, west or east: one range for both sides.
        {"meridian 245", C::inp_med_deg, {{C::inp_med_deg, "245"}}},
        {"meridian 246", C::inp_med_deg, {{C::inp_med_deg, "246"}}, false, false, {"Valid Range 0 to 245"}, true},
        {"longitude 181", C::inp_long_deg, {{C::inp_long_deg, "181"}}, false, false, {"Valid Range 0 to 180"}, true},
        {"minus first passes the characters, fails the range", C::inp_mins, {{C::inp_mins, "-5"}},
         false, false, {"Range 0 to 59"}, true},
        {"minus later", C::inp_secs, {{C::inp_secs, "5-"}}, false, false,
         {"Minus sign not allowed - Re-enter number"}, true},
        // Letters are upper-cased and written back whatever the check says.
        {"s becomes S", C::inp_lat_ns, {{C::inp_lat_ns, "s"}}, false, false, {}, false, {},
         {{C::inp_lat_ns, "S"}}},
        {"x refused, kept upper-cased", C::inp_lat_ns, {{C::inp_lat_ns, "x"}}, false, false,
         {"Only N & S valid"}, true, {}, {{C::inp_lat_ns, "X"}}},
        {"meridian side e", C::inp_med_ew, {{C::inp_med_ew, "e"}}, false, false, {}, false, {},
         {{C::inp_med_ew, "E"}}},
        {"longitude side q", C::inp_long_ew, {{C::inp_long_ew, "q"}}, false, false,
         {"Only E & W valid"}, true, {}, {{C::inp_long_ew, "Q"}}},
        // Hours by clock.
        {"12-hour clock: 12 becomes 0", C::inp_hours, {{C::inp_hours, "12"}}, true, false, {}, false,
         {}, {{C::inp_hours, "0"}}},
        {"12-hour clock: 13 refused", C::inp_hours, {{C::inp_hours, "13"}}, true, false,
         {"Invalid number of hours - Valid Range 0 to 12"}, true, {}, {{C::inp_hours, "13"}}},
        {"24-hour clock: 23 passes", C::inp_hours, {{C::inp_hours, "23"}}, false, false, {}, false,
         {}, {{C::inp_hours, "23"}}},
        {"24-hour clock: 12 stays", C::inp_hours, {{C::inp_hours, "12"}}, false, false, {}, false,
         {}, {{C::inp_hours, "12"}}},
        {"24-hour clock: 24 refused", C::inp_hours, {{C::inp_hours, "24"}}, false, false,
         {"Invalid number of hours - Valid Range 0 to 23"}, true},
        // The half-day marker.
        {"PM lower-cased", C::inp_am_pm, {{C::inp_am_pm, "PM"}}, true, false, {}, false, {},
         {{C::inp_am_pm, "pm"}}},
        {"blank am/pm refused", C::inp_am_pm, {{C::inp_am_pm, ""}}, true, false,
         {"Only 'am' or 'pm' are valid"}, true},
        // Calendar letter.
        {"j becomes J", C::INP_GJ, {{C::INP_GJ, "j"}}, false, false, {}, false, {}, {{C::INP_GJ, "J"}}},
        {"calendar x", C::INP_GJ, {{C::INP_GJ, "x"}}, false, false,
         {"Enter G for Gregorian or J for Julian date"}, true, {}, {{C::INP_GJ, "X"}}},
        // Daylight saving: hours with a fraction, none or more; more than two hours is
        // warned about and kept, the focus moving on; a negative saving or a text that
        // is no number is refused, kept for mending.
        {"saving 0 silent", C::inp_dst, {{C::inp_dst, "0"}}},
        {"saving 2 silent", C::inp_dst, {{C::inp_dst, "2"}}},
        {"half-hour saving .5 as the atlas writes it", C::inp_dst, {{C::inp_dst, ".5"}}},
        {"half-hour saving 0.5", C::inp_dst, {{C::inp_dst, "0.5"}}},
        {"saving 1.5", C::inp_dst, {{C::inp_dst, "1.5"}}, false, false, {}, false, {}, {{C::inp_dst, "1.5"}}},
        {"saving 3 warned, kept", C::inp_dst, {{C::inp_dst, "3"}}, false, false, {kSavingWarning}, false, {},
         {{C::inp_dst, "3"}}},
        {"saving 2.5 warned", C::inp_dst, {{C::inp_dst, "2.5"}}, false, false, {kSavingWarning}, false},
        {"negative saving refused", C::inp_dst, {{C::inp_dst, "-1"}}, false, false, {kSavingNegative}, true, {},
         {{C::inp_dst, "-1"}}},
        {"saving with a comma refused", C::inp_dst, {{C::inp_dst, "1,5"}}, false, false,
         {"Illegal character - Re-enter number"}, true},
        // A lone minus sign passes the numeric check and is none, as in every number box.
        {"saving - passes as none", C::inp_dst, {{C::inp_dst, "-"}}, false, false, {}, false, {}, {{C::inp_dst, "-"}}},
        {"saving . refused", C::inp_dst, {{C::inp_dst, "."}}, false, false, {"Illegal character - Re-enter number"}, true},
        // Each meridian box checks its own range only: 245 30 passes both boxes (the event
        // check refuses the total).
        {"meridian 245 30 left by its minutes", C::inp_med_min, {{C::inp_med_deg, "245"}, {C::inp_med_min, "30"}}},
        {"meridian 245 59 left by its degrees", C::inp_med_deg, {{C::inp_med_deg, "245"}, {C::inp_med_min, "59"}}},
        {"meridian minutes 60", C::inp_med_min,
         {{C::inp_med_deg, "245"}, {C::inp_med_min, "60"}}, false, false, {"Range 0 to 59"}, true},
        {"meridian minutes -", C::inp_med_min, {{C::inp_med_min, "-"}}},
        // Zones: exact trigraphs, trimmed.
        {"EST trimmed", C::inp_time_zone, {{C::inp_time_zone, "  EST "}}, false, false, {}, false, {},
         {{C::inp_med_deg, "75"}, {C::inp_med_ew, "W"}, {C::inp_med_min, "0"}, {C::inp_dst, "0"}}},
        {"EDT daylight", C::inp_time_zone, {{C::inp_time_zone, "EDT"}}, false, false, {}, false, {},
         {{C::inp_med_deg, "75"}, {C::inp_med_ew, "W"}, {C::inp_dst, "1"}}},
        {"est refused", C::inp_time_zone, {{C::inp_time_zone, "est"}, {C::inp_med_deg, "9"}}, false,
         false, {"Only a BLANK or a standard TRIGRAPH allowed"}, true, {}, {{C::inp_med_deg, "9"}}},
        // Time modes.
        {"z: zone layout, focus to the zone", C::inp_lz, {{C::inp_lz, "z"}}, false, false, {}, false,
         C::inp_time_zone, {{C::inp_lz, "Z"}}, kZone},
        {"L: nothing shown, focus to latitude", C::inp_lz, {{C::inp_lz, "L"}}, false, false, {}, false,
         C::inp_lat_deg, {}, kLocal},
        {"m: meridian layout", C::inp_lz, {{C::inp_lz, "m"}}, false, false, {}, false, C::inp_med_deg,
         {{C::inp_lz, "M"}}, kMeridian},
        {"X: refused, zone layout", C::inp_lz, {{C::inp_lz, "x"}}, false, false,
         {"Enter 'L'- Local, 'Z'- Zone time or 'M'- Meridian time"}, true, {}, {{C::inp_lz, "X"}}, kZone},
        // Year defaults of a new event.
        {"14 Oct 1582: Julian and local time", C::INP_YEAR,
         {{C::INP_DAY, "14"}, {C::INP_MONTH, "10"}, {C::INP_YEAR, "1582"}, {C::INP_GJ, "G"}, {C::inp_lz, "Z"}},
         false, true, {}, false, C::INP_GJ, {{C::INP_GJ, "J"}, {C::inp_lz, "L"}}, kLocal},
        {"15 Oct 1582: local time only", C::INP_YEAR,
         {{C::INP_DAY, "15"}, {C::INP_MONTH, "10"}, {C::INP_YEAR, "1582"}, {C::INP_GJ, "G"}, {C::inp_lz, "Z"}},
         false, true, {}, false, C::INP_GJ, {{C::INP_GJ, "G"}, {C::inp_lz, "L"}}, kLocal},
        {"1847: local time only", C::INP_YEAR,
         {{C::INP_DAY, "1"}, {C::INP_MONTH, "1"}, {C::INP_YEAR, "1847"}, {C::INP_GJ, "G"}, {C::inp_lz, "Z"}},
         false, true, {}, false, C::INP_GJ, {{C::INP_GJ, "G"}, {C::inp_lz, "L"}}, kLocal},
        {"1848: no default", C::INP_YEAR,
         {{C::INP_DAY, "1"}, {C::INP_MONTH, "1"}, {C::INP_YEAR, "1848"}, {C::INP_GJ, "G"}, {C::inp_lz, "Z"}},
         false, true, {}, false, {}, {{C::INP_GJ, "G"}, {C::inp_lz, "Z"}}},
        {"blank year of a new event: year 0, Julian and local time", C::INP_YEAR,
         {{C::INP_DAY, ""}, {C::INP_MONTH, ""}, {C::INP_YEAR, ""}, {C::INP_GJ, "G"}, {C::inp_lz, "Z"}},
         false, true, {}, false, C::INP_GJ, {{C::INP_GJ, "J"}, {C::inp_lz, "L"}}, kLocal},
        {"stored event edited to 1500: no default", C::INP_YEAR,
         {{C::INP_YEAR, "1500"}, {C::INP_GJ, "G"}, {C::inp_lz, "Z"}}, false, false, {}, false, {},
         {{C::INP_GJ, "G"}, {C::inp_lz, "Z"}}},
        {"negative year passes", C::INP_YEAR, {{C::INP_YEAR, "-35"}, {C::INP_GJ, "G"}}, false, true,
         {}, false, C::INP_GJ, {{C::INP_GJ, "J"}}, kLocal},
        {"year with a letter refused, no default", C::INP_YEAR, {{C::INP_YEAR, "19a"}, {C::INP_GJ, "G"}},
         false, true, {"Illegal character - Re-enter number"}, true, {}, {{C::INP_GJ, "G"}}},
        // Boxes without a rule.
        {"surname has no rule", C::inp_surname, {{C::inp_surname, "!!"}}},
    };
}

// Holds no state of its own: the test body builds a new model for each row, so rows cannot affect
// one another and may run in any order.
class LeaveRule : public ::testing::TestWithParam<LeaveCase> {};

// Types the row's texts, leaves the one box under test and compares messages, outcome and boxes.
// The checks are EXPECTs, so one run of a row reports each difference it finds.
TEST_P(LeaveRule, ChecksAndFollowsOn) {
    const LeaveCase& c = GetParam();
    EntryWindowModel model;
    // The texts as typed: a zone typed brings no meridian of its own.
    for (const auto& [control, text] : c.texts) model.type_text(control, text);
    // Must be set before the box is left, because the year rule depends on it.
    model.new_event_mode = c.new_event;
    RecordingMessages messages;
    EntryRuleOptions options;
    options.twelve_hour_clock = c.twelve_hour_clock;

    // The result comes back in three places: the outcome returned here, the texts written into the
    // model, and the messages passed to the recorder.
    const FieldRuleOutcome outcome = leave_entry_field(model, c.field, options, messages);

    // Keeps only the texts, in the order shown. Comparing whole vectors also catches an extra or a
    // repeated message. Titles are checked separately in MessagesCarryTheirTitles.
    std::vector<std::string> shown;
    for (const Message& m : messages.shown()) shown.push_back(m.text);
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(outcome.return_focus, c.return_focus);
    EXPECT_EQ(outcome.next_focus, c.next_focus);
    EXPECT_EQ(outcome.layout, c.layout);
    for (const auto& [control, text] : c.after)
        EXPECT_EQ(model.text(control), text) << "box " << static_cast<int>(control);
}

// The Boxes prefix gives these tests the suite name Boxes/LeaveRule, apart from the plain TESTs
// below that use LeaveRule alone.
INSTANTIATE_TEST_SUITE_P(Boxes, LeaveRule, ::testing::ValuesIn(leave_cases()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so other characters become underscores: "saving
                             // 1.5" turns into saving_1_5. The results must be unique, so two row
                             // names may not differ in punctuation alone.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The title depends on the rule that refuses: an unknown zone has a title of its own, a day out of
// range carries the general one. One recorder serves both calls, so the index follows the order in
// which the boxes are left.
TEST(LeaveRule, MessagesCarryTheirTitles) {
    EntryWindowModel model;
    RecordingMessages messages;
    model.set_text(C::inp_time_zone, "XYZ");
    leave_entry_field(model, C::inp_time_zone, {}, messages);
    model.set_text(C::INP_DAY, "40");
    leave_entry_field(model, C::INP_DAY, {}, messages);
    // An ASSERT, because the lines below index the list and would read past its end if a message
    // were absent.
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].title, "INVALID TIME ZONE");
    EXPECT_EQ(messages.shown()[1].title, "VELMORAK");
}

// Checks that a rule's own write-back counts as an edit: "n" is stored as "N", which differs from
// what was in the box.
TEST(LeaveRule, WrittenBackLettersMarkTheEventChanged) {
    EntryWindowModel model;
    model.set_text(C::inp_lat_ns, "n");
    // Cleared after the set-up, so that only the write-back inside leave_entry_field can satisfy
    // the check that follows.
    model.event_changed = false;
    RecordingMessages messages;
    leave_entry_field(model, C::inp_lat_ns, {}, messages);
    EXPECT_TRUE(model.event_changed);
    // An unchanged text is no change.
    model.event_changed = false;
    // The box now holds "N", and upper-casing it gives the same text. Passing through the box
    // again must therefore not mark the event as changed.
    leave_entry_field(model, C::inp_lat_ns, {}, messages);
    EXPECT_FALSE(model.event_changed);
}

// A zone the program writes (the atlas look-up) fills the meridian at once, also when
// the zone was there already.
TEST(ZoneWritten, FillsTheMeridianOnlyWithTheAtlasInZoneMode) {
    // Both conditions are needed for a fill: the atlas option on and the mode box holding exactly
    // "Z". The row with "z" expects no fill, because this path does not upper-case the mode as
    // leaving the mode box does.
    struct Case { bool atlas; const char* mode; const char* expected_meridian; };
    for (const Case& c : {Case{true, "Z", "120"}, Case{false, "Z", "0"}, Case{true, "M", "0"},
                          Case{true, "z", "0"}}) {
        EntryWindowModel model;
        model.set_text(C::inp_lz, c.mode);
        // A start value other than the 120 that PST brings, so a meridian that was not filled can
        // be told from one that was.
        model.set_text(C::inp_med_deg, "0");
        model.set_text(C::inp_time_zone, "PST");
        // Marks the meridian as already belonging to PST. Leaving the zone box in that state would
        // keep the 0; time_zone_written must still replace it with 120.
        model.meridian_zone = "PST";
        RecordingMessages messages;
        EntryRuleOptions options;
        options.pc_atlas = c.atlas;
        time_zone_written(model, options, messages);
        EXPECT_EQ(model.text(C::inp_med_deg), c.expected_meridian) << c.atlas << c.mode;
        // Holds for the three rows without a fill too: the rule passes over them silently.
        EXPECT_TRUE(messages.empty());
    }
}

// Leaving the zone box fills the meridian and saving from the zone table only for a zone
// other than the one they belong to: an event's own (old New Zealand war time imported
// with two hours of saving, Baghdad's war time stored as "GGW") stays as it is when its
// zone is left as it was.
TEST(ZoneRule, FillsTheMeridianAndSavingOnlyForAnotherZoneThanTheirs) {
    struct Shown {
        const char* zone;
        const char* degrees;
        const char* minutes;
        const char* saving;
    };
    // The saving of 2 is what tells the outcomes apart. The zone table gives OZW a saving of 1 and
    // the same 172 degrees, so a 2 at the end means the event's own values were kept and a 1 means
    // they were filled in.
    const Shown imported{"OZW", "172", "30", "2"};
    const Shown baghdad_war_time{"GGW", "45", "0", "1"};
    // The starting point for typing GGW over another zone: the degrees must go from 15 to 45 and
    // the saving from 0 to 1.
    const Shown central_european{"CET", "15", "0", "0"};
    struct Case {
        const char* name;
        Shown shown;                               // the event shown, all east
        // Without a value the owner is unknown, and even the zone already in the box counts as
        // another one: OZW left unchanged then replaces the saving of 2 with the table's 1.
        std::optional<std::string> meridian_zone;  // the zone its meridian and saving belong to
        // The order matters, since each zone left can change whom the meridian belongs to. OZT
        // takes it over and a blank gives it up, so OZW typed afterwards is filled with a saving
        // of 1. The refused XYZ changes nothing, so OZW after it keeps the 2.
        std::vector<const char*> left;             // zones left in the box, one after another
        const char* degrees;
        const char* saving;
        // The total over all zones left in the case. Only the refused XYZ adds one.
        std::size_t messages;
    };
    const Case cases[] = {
        {"left as it was", imported, "OZW", {"OZW"}, "172", "2", 0},
        {"left as it was with blanks around it", imported, "OZW", {" OZW  "}, "172", "2", 0},
        {"another zone", imported, "OZW", {"OZT"}, "172", "0", 0},
        {"the event's zone typed again after another", imported, "OZW", {"OZT", "OZW"}, "172", "1", 0},
        {"the event's zone after a refused one", imported, "OZW", {"XYZ", "OZW"}, "172", "2", 1},
        {"a zone whose meridian is not known", imported, std::nullopt, {"OZW"}, "172", "1", 0},
        {"a blank zone, then the event's", imported, "OZW", {"", "OZW"}, "172", "1", 0},
        {"GGW left as it was", baghdad_war_time, "GGW", {"GGW"}, "45", "1", 0},
        {"GGW typed over another zone", central_european, "CET", {"GGW"}, "45", "1", 0},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure reported in this pass of the loop, including those
        // from the shared checks at its end.
        SCOPED_TRACE(c.name);
        EntryWindowModel model;
        model.set_text(C::inp_lz, "Z");
        model.set_text(C::inp_time_zone, c.shown.zone);
        model.set_text(C::inp_med_deg, c.shown.degrees);
        model.set_text(C::inp_med_ew, "E");
        model.set_text(C::inp_med_min, c.shown.minutes);
        model.set_text(C::inp_dst, c.shown.saving);
        // Assigned after the boxes are written, so that it holds the case's value whatever the
        // writes above did to it.
        model.meridian_zone = c.meridian_zone;
        RecordingMessages messages;
        for (const char* zone : c.left) {
            // Typed rather than set, since this stands for the user's entry. The model and the
            // recorder are kept between zones, so the effect of one zone carries over to the next.
            model.type_text(C::inp_time_zone, zone);
            leave_entry_field(model, C::inp_time_zone, {}, messages);
        }
        EXPECT_EQ(model.text(C::inp_med_deg), c.degrees);
        EXPECT_EQ(model.text(C::inp_dst), c.saving);
        EXPECT_EQ(messages.shown().size(), c.messages);
    }
}

// The defaults a year brings are provisional: a later year recomputes them and can restore what
// stood there before, while a letter the user typed is kept. For instance 1500 turns G and Z into
// J and L; 1990 then brings back G and Z, but 1700 brings back only G, since it is past 1582 and
// before 1848.
TEST(YearDefaults, FollowTheLastYearTypedAndKeepWhatTheUserChose) {
    // A new event as the window opens it; each step types a box (nullptr: the focus
    // only passes through it) and leaves it.
    struct Step {
        C box;
        // An empty string is not the same as nullptr: it empties the box, and an emptied year
        // counts as 0.
        const char* typed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* calendar;
        const char* time_mode;
        // Empty when the last step must leave the time mode alone, as with an L the user chose:
        // 1990 then has nothing to restore and asks for no layout.
        std::optional<LmzLayout> layout = {};  // of the last step
    };
    // Typing the letter that is already there still makes it the user's: after 1500 the box shows
    // J, and J typed over it survives 1990, whereas passing through without typing does not. What
    // comes back is the earlier mode, not a fixed one: M, then 1500, then 2001 ends at M with the
    // meridian layout.
    const Case cases[] = {
        // A year left blank counts as year 0: Julian, and local mean time.
        {"a year left blank counts as year 0", {{C::INP_YEAR, ""}}, "J", "L", kLocal},
        {"1990 after a blank year takes both defaults back", {{C::INP_YEAR, ""}, {C::INP_YEAR, "1990"}}, "G", "Z", kZone},
        {"1700 after a blank year keeps local time", {{C::INP_YEAR, ""}, {C::INP_YEAR, "1700"}}, "G", "L", kLocal},
        {"J typed after a blank year is the user's",
         {{C::INP_YEAR, ""}, {C::INP_GJ, "J"}, {C::INP_YEAR, "1990"}}, "J", "Z", kZone},
        {"1990 after 1500 takes both defaults back", {{C::INP_YEAR, "1500"}, {C::INP_YEAR, "1990"}}, "G", "Z", kZone},
        {"1700 after 1500 keeps local time", {{C::INP_YEAR, "1500"}, {C::INP_YEAR, "1700"}}, "G", "L", kLocal},
        {"1500 emptied again", {{C::INP_YEAR, "1500"}, {C::INP_YEAR, ""}}, "J", "L", kLocal},
        {"1990 emptied again", {{C::INP_YEAR, "1990"}, {C::INP_YEAR, ""}}, "J", "L", kLocal},
        {"defaults passed through are still the year's",
         {{C::INP_YEAR, "1500"}, {C::INP_GJ, nullptr}, {C::inp_lz, nullptr}, {C::INP_YEAR, "1990"}}, "G", "Z", kZone},
        {"J typed over the default is the user's",
         {{C::INP_YEAR, "1500"}, {C::INP_GJ, "J"}, {C::INP_YEAR, "1990"}}, "J", "Z", kZone},
        {"L typed over the default is the user's",
         {{C::INP_YEAR, "1500"}, {C::inp_lz, "l"}, {C::INP_YEAR, "1990"}}, "G", "L"},
        {"L chosen before the year is the user's", {{C::inp_lz, "L"}, {C::INP_YEAR, "1990"}}, "G", "L"},
        {"meridian time comes back after 1500", {{C::inp_lz, "M"}, {C::INP_YEAR, "1500"}, {C::INP_YEAR, "2001"}},
         "G", "M", kMeridian},
    };
    for (const Case& c : cases) {
        EntryWindowModel model;
        // These are the values that "takes both defaults back" refers to: G and Z must return once
        // a later year no longer calls for J and L.
        model.set_text(C::INP_GJ, "G");
        model.set_text(C::inp_lz, "Z");
        model.new_event_mode = true;
        RecordingMessages messages;
        // Overwritten at each step, so the layout compared below is that of the last box left.
        FieldRuleOutcome last;
        for (const Step& step : c.steps) {
            // Skipping the call matters: typing the same text again would make the default the
            // user's own choice.
            if (step.typed) model.type_text(step.box, step.typed);
            last = leave_entry_field(model, step.box, {}, messages);
        }
        EXPECT_EQ(model.text(C::INP_GJ), c.calendar) << c.name;
        EXPECT_EQ(model.text(C::inp_lz), c.time_mode) << c.name;
        EXPECT_EQ(last.layout, c.layout) << c.name;
        EXPECT_TRUE(messages.empty()) << c.name;
    }
}

// Here the mode text is matched exactly, and whatever is not L or M falls back to the zone layout,
// a blank included. A lower-case "m" reaches the meridian layout only through leave_entry_field,
// which upper-cases the box first. That rule also differs for a blank mode box: it asks for no
// layout at all.
TEST(SwitchLmzFields, LayoutByMode) {
    EXPECT_EQ(switch_lmz_fields("L"), kLocal);
    EXPECT_EQ(switch_lmz_fields("Z"), kZone);
    EXPECT_EQ(switch_lmz_fields("M"), kMeridian);
    EXPECT_EQ(switch_lmz_fields(""), kZone);
    EXPECT_EQ(switch_lmz_fields("m"), kZone);  // exact comparison
}

}  // namespace
}  // namespace velmorak
