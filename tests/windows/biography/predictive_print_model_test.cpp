/*
 * Tests the rules of the predictive print window on its model alone, without widgets. The model
 * keeps the text of each box in a map under the box's name, beside the ticked choices, and the
 * functions under test work from these. Loading fills in the defaults, and activating returns the
 * layout for the current options while also resetting boxes that are hidden. A full check then
 * lists the faults, and building the slots turns the entered moment into chart columns based on
 * the active event, from which the moment's line of text is made. Single boxes are also checked
 * and rewritten as they lose the focus.
 */
#include "windows/biography/predictive_print_model.h"

#include "core/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// Gives a window with its defaults and one chart ticked. Without the tick, each check would add
// the line about no charts being selected. The flag turns on the twelve-hour clock.
PredictivePrintModel new_window(bool clock = false) {
    PredictivePrintModel m;
    m.load(clock);
    m.choices.transit = true;
    return m;
}

// The date is blank after loading, so a test that expects no date faults has to fill it in first.
void date(PredictivePrintModel& m, const char* day, const char* month, const char* year) {
    m.texts["start_day"] = day;
    m.texts["start_month"] = month;
    m.texts["start_year"] = year;
}

TEST(PredictivePrintWindow, StartsFromItsDefaultsAndLaysItselfOutByTheOptions) {
    PredictivePrintModel m;
    m.load(true);
    // The zone is compared with its inner spaces, as it is one of the preset texts of the list.
    EXPECT_EQ(m.text("time_zone"), "GMT +0     0");
    for (const char* name : {"start_hour", "start_min", "start_sec", "lat_deg", "lat_min", "long_deg", "long_min"})
        EXPECT_EQ(m.text(name), "0") << name;
    EXPECT_EQ(m.text("lat_ns"), "N");
    EXPECT_EQ(m.text("long_ew"), "W");
    EXPECT_EQ(m.text("start_am_pm"), "am");
    EXPECT_EQ(m.text("start_day"), "");
    EXPECT_FALSE(m.same_location);
    const PredictiveChoices& c = m.choices;
    // These defaults alone print nothing: the world view and the ways of calculating are chosen,
    // but each chart named in the next line is off.
    EXPECT_TRUE(c.geo && c.secondary && c.forward && c.eb && c.ratios[0] && c.linear_angle);
    EXPECT_FALSE(c.hermetic || c.transit || c.progression || c.prenatal || c.lifetime || c.linear_time);

    // Values other than 0 are put in first, so that the reset of the hidden seconds boxes can be
    // seen.
    m.texts["start_sec"] = "30";
    m.texts["lat_sec"] = "15";
    // Activating changes the model as well as describing the layout: seconds that are not shown go
    // back to "0", so a value typed earlier cannot enter the moment or the place unseen.
    const PredictiveLayout plain = m.activate({true, false, false, false}, false);
    EXPECT_EQ(plain.label_dmy, "Day  Month Year");
    EXPECT_TRUE(plain.day_first);
    EXPECT_EQ(plain.label_hms, "Hour Mins");
    EXPECT_EQ(m.text("start_sec"), "0");
    EXPECT_EQ(m.text("lat_sec"), "0");
    EXPECT_FALSE(plain.am_pm_shown || plain.biography_shown || plain.place_seconds_shown);
    EXPECT_EQ(plain.label_dms, "Degs        Min");
    // The same model with each option reversed, which shows that the layout follows the options
    // given and not the previous call.
    const PredictiveLayout full = m.activate({false, true, true, true}, true);
    EXPECT_EQ(full.label_dmy, "Month Day  Year");
    EXPECT_FALSE(full.day_first);
    EXPECT_EQ(full.label_hms, "Hour Mins Secs");
    EXPECT_TRUE(full.seconds_shown && full.am_pm_shown && full.biography_shown && full.place_seconds_shown);
    EXPECT_EQ(full.label_dms, "Degs       Min Sec");
}

TEST(PredictivePrintCheck, ListsEveryFaultOfTheWindowInOrder) {
    // A blank year is one fault told in three lines. Year 0 is 1 BC, which is why 36 BC is entered
    // as -35. The spaces at the start and end belong to the compared text.
    const std::vector<std::string> blank_year = {"START YEAR - Cannot be left blank or with only spaces ",
                                                 "             0 and negative years are allowed",
                                                 "             NOTE: enter for example year -35 for 36BC"};
    const std::string days = "START DATE - Invalid number of days for the month";
    // The setter alters a new window for its row, and an empty list of lines means that the input
    // is accepted.
    struct Case {
        const char* what;
        std::function<void(PredictivePrintModel&)> set;
        const char* calendar;
        std::vector<std::string> lines;
    };
    // Five lines in all: one for the day, one for the month and three for the year. The check of
    // the days in the month adds nothing while the date is blank.
    std::vector<std::string> empty_date = {"START DAY OF THE MONTH - Invalid entry ", "START MONTH - Invalid entry "};
    empty_date.insert(empty_date.end(), blank_year.begin(), blank_year.end());
    // The calendar decides on 29 February 1900: the Gregorian one drops the leap day in century
    // years that 400 does not divide, while the Julian one keeps it every fourth year. 2000 is
    // divisible by 400 and passes.
    const Case cases[] = {
        {"a good date", [](auto& m) { date(m, "29", "2", "2000"); }, "G", {}},
        {"an empty date", [](auto& m) { date(m, "", "", ""); }, "G", empty_date},
        {"1900 in the Gregorian calendar", [](auto& m) { date(m, "29", "2", "1900"); }, "G", {days}},
        {"1900 in the Julian calendar", [](auto& m) { date(m, "29", "2", "1900"); }, "J", {}},
        {"31 April", [](auto& m) { date(m, "31", "4", "2001"); }, "G", {days}},
        {"blank clock", [](auto& m) { date(m, "1", "1", "2001"); m.texts["start_hour"] = " "; m.texts["start_sec"] = ""; },
         "G", {"HOURS - Cannot be left blank or with only spaces", "SECONDS - Cannot be left blank or with only spaces"}},
        {"a zone not in the list", [](auto& m) { date(m, "1", "1", "2001"); m.texts["time_zone"] = "XYZ +1"; },
         "G", {"TIME ZONE ENTRY INVALID - Only the preset values can be used"}},
        {"hidden place fields are not checked",
         [](auto& m) { date(m, "1", "1", "2001"); m.texts["lat_deg"] = "95"; m.texts["transit_place"] = ""; }, "G", {}},
        {"the place at its limits", [](auto& m) {
             date(m, "1", "1", "2001");
             // The place boxes count only while this is true; with false, as in the row before,
             // even 95 degrees and an empty name pass.
             m.same_location = true;
             m.texts["transit_place"] = "Pole";
             m.texts["lat_deg"] = "90";
             m.texts["long_deg"] = "180";
         }, "G", {}},
        {"the place past its limits", [](auto& m) {
             date(m, "1", "1", "2001");
             m.same_location = true;
             m.texts["transit_place"] = "Pole";
             // Each box is within its own range, but the sums are not: 90 degrees and 1 second,
             // 180 degrees and 1 minute. Both faults are listed, the latitude first.
             m.texts["lat_deg"] = "90";
             m.texts["lat_sec"] = "1";
             m.texts["long_deg"] = "180";
             m.texts["long_min"] = "1";
         }, "G", {"LATITUDE - Cannot exceed 90 degrees", "LONGITUDE - Cannot exceed 180 degrees"}},
        {"a blank place", [](auto& m) {
             date(m, "1", "1", "2001");
             m.same_location = true;
             // All nine boxes are emptied, and each gives its own line in the order of the window.
             // The date is good, so no other line comes before them.
             for (const char* name : {"transit_place", "lat_deg", "lat_ns", "lat_min", "lat_sec", "long_deg",
                                      "long_ew", "long_min", "long_sec"})
                 m.texts[name] = "";
         }, "G", {"PLACE - Cannot be left blank or with only spaces",
                  "DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90",
                  "LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries",
                  "MINUTES OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
                  "SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
                  "DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 180",
                  "LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries",
                  "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59",
                  "SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"}},
        {"nothing to print", [](auto& m) { date(m, "1", "1", "2001"); m.choices.transit = false; }, "G",
         {"NO CHARTS SELECTED - Tick a world view and a chart"}},
    };
    for (const Case& c : cases) {
        // A new model for each row keeps the changes of one case out of the next.
        PredictivePrintModel m = new_window();
        c.set(m);
        EXPECT_EQ(check_predictive_input(m, c.calendar, true), c.lines) << c.what;
    }
    // Biography boxes count only while the event has an epoch.
    PredictivePrintModel biography = new_window();
    date(biography, "1", "1", "2001");
    // With the transit chart off, only the biography boxes are left to count as something to
    // print.
    biography.choices.transit = false;
    biography.choices.lifetime = biography.choices.birth = true;
    EXPECT_TRUE(check_predictive_input(biography, "G", true).empty());
    // The last argument says whether the event has an epoch. Without one the ticks do not count,
    // and the list holds one line.
    EXPECT_EQ(check_predictive_input(biography, "G", false).size(), 1u);
}

// The moment goes into slots 9, 10 and 11, which are equal unless a separate transit place is
// chosen; then slot 10 alone gets that place.
TEST(PredictivePrintSlots, HoldTheMomentInTheChosenZoneAndTheTransitPlaceInSlotTen) {
    ChartSlots slots;
    slots.active_slot = 2;
    auto& event = slots.columns(2);
    // Each column of the event holds its own number, so "e6" found in another slot proves that it
    // was copied from column 6. The calendar gets a real letter, since the moment takes it over
    // from the event.
    for (int k = 0; k < ChartSlots::kColumnCount; ++k) event[static_cast<std::size_t>(k)] = "e" + std::to_string(k);
    event[18] = "J";
    struct Case {
        const char *hour, *am_pm;
        bool clock;
        const char* zone;
        std::vector<std::string> columns;  // 19, 23, 25, 26, 27, 28
    };
    // On the twelve-hour clock pm adds 12: 11 becomes 23 and 0 becomes 12. On the other clock "pm"
    // is ignored and 11 stays. The last number of the zone is its longitude, negative to the east:
    // -97.5 gives 97 degrees E, and the half degree gives 30 minutes. +15 gives 15 W, and zero is
    // written as W too.
    const Case cases[] = {
        {"11", "pm", true, "GMT +0     0", {"23", "GMT", "0", "W", "0", "0"}},
        {"0", "pm", true, "GMT +0     0", {"12", "GMT", "0", "W", "0", "0"}},
        {"11", "pm", false, "GMT +0     0", {"11", "GMT", "0", "W", "0", "0"}},
        {"5", "am", true, "NST -6.5  -97.5", {"5", "NST", "97", "E", "30", "0"}},
        {"5", "", false, "WAT +1    +15 ", {"5", "WAT", "15", "W", "0", "0"}},
    };
    for (const Case& c : cases) {
        PredictivePrintModel m = new_window(c.clock);
        date(m, "3", "4", "-12");
        m.texts["start_hour"] = c.hour;
        m.texts["start_am_pm"] = c.am_pm;
        m.texts["start_min"] = "7";
        m.texts["time_zone"] = c.zone;
        // The clock is passed again here, because it decides whether am or pm is used to turn the
        // hour into the 24-hour form.
        build_predictive_slots(slots, m, c.clock);
        const auto& s = slots.columns(9);
        EXPECT_EQ((std::vector<std::string>{s[19], s[23], s[25], s[26], s[27], s[28]}), c.columns) << c.zone;
        // Column 1 is replaced in the moment's slot, while slot 8 keeps the event's own "e1".
        EXPECT_EQ(s[1], "Lifetime");
        // The date stays as typed, a negative year included, with "J" from the event and the
        // milliseconds at 0.
        EXPECT_EQ((std::vector<std::string>{s[15], s[16], s[17], s[18], s[20], s[22], s[24]}),
                  (std::vector<std::string>{"3", "4", "-12", "J", "7", "0", "Z"}));
        // The birth place and the epoch flag still come from the event.
        EXPECT_EQ(s[6], "e6");
        EXPECT_EQ(s[50], "e50");
        EXPECT_EQ(slots.at(1, 8), "e1");
        // No separate place was chosen, so the three slots must be the same in every column.
        EXPECT_EQ(slots.columns(10), s);
        EXPECT_EQ(slots.columns(11), s);
    }
    PredictivePrintModel away = new_window();
    date(away, "1", "1", "2001");
    away.same_location = true;
    away.texts["transit_place"] = "Rome";
    away.texts["lat_deg"] = "41";
    away.texts["long_ew"] = "E";
    build_predictive_slots(slots, away, false);
    // The column comes first here and the slot second: column 6 of slot 10 is the name of the
    // transit place.
    EXPECT_EQ(slots.at(6, 10), "Rome");
    EXPECT_EQ(slots.at(7, 10), "41");
    EXPECT_EQ(slots.at(12, 10), "E");
    // The slots on either side keep the birth place; only the transit chart moves.
    EXPECT_EQ(slots.at(6, 9), "e6");
    EXPECT_EQ(slots.at(6, 11), "e6");

    // The moment's line: weekday, date and clock (the clock of the chart headers, whose
    // minutes are not zero-filled).
    slots.columns(2)[18] = "G";
    PredictivePrintModel moment = new_window();
    date(moment, "1", "1", "2001");
    moment.texts["start_hour"] = "23";
    moment.texts["time_zone"] = "NST -6.5  -97.5";
    // The event's calendar is now "G", which matters for the weekday: 1 January 2001 is a Monday
    // in the Gregorian calendar, but a Sunday in the Julian one. The zone of -6.5 hours does not
    // shift the text, which gives the hour as it was typed.
    build_predictive_slots(slots, moment, false);
    EXPECT_EQ(predictive_moment_text(slots, {true, false, false}), "Monday, 1/JAN/2001, at 23: 0");
}

// The check returns true when the box is refused, and it may rewrite the text whether it accepts
// it or not.
TEST(PredictivePrintFields, RewriteAndRefuseAsTheyLoseTheFocus) {
    RecordingMessages messages;
    struct Case {
        const char* name;
        const char* typed;
        bool twelve;
        bool refused;
        const char* kept;
    };
    // 12 on the twelve-hour clock is kept as 0, the form that building the slots expects, where 0
    // pm is noon. On the other clock 12 stands, and 13 is too high only on the twelve-hour one.
    // Letters are set in upper case for the directions and in lower case for am and pm. Refused
    // numbers stay as typed, and an empty place name passes at this point.
    const Case cases[] = {
        {"start_hour", "12", true, false, "0"},  {"start_hour", "12", false, false, "12"},
        {"start_hour", "13", true, true, "13"},  {"lat_ns", "n", false, false, "N"},
        {"lat_ns", "x", false, true, "X"},       {"long_ew", "e", false, false, "E"},
        {"start_am_pm", "PM", true, false, "pm"}, {"start_am_pm", "xm", true, true, "xm"},
        {"start_day", "32", false, true, "32"},  {"lat_deg", "91", false, true, "91"},
        {"long_min", "60", false, true, "60"},   {"transit_place", "", false, false, ""},
    };
    for (const Case& c : cases) {
        // A copy, because the function changes the text it is given.
        std::string text = c.typed;
        // Cleared for each row, so that a message from an earlier refusal does not count for this
        // one.
        messages.clear();
        EXPECT_EQ(check_predictive_field(c.name, text, c.twelve, messages), c.refused) << c.name << " " << c.typed;
        EXPECT_EQ(text, c.kept) << c.name << " " << c.typed;
        // A message appears exactly when the box is refused; a silent rewrite such as "n" to "N"
        // shows none.
        EXPECT_EQ(messages.empty(), !c.refused) << c.name << " " << c.typed;
    }
    std::string am_pm = "xm";
    check_predictive_field("start_am_pm", am_pm, true, messages);
    EXPECT_EQ(messages.last().text, "Only 'am' or 'pm' are valid");
}

}  // namespace
}  // namespace velmorak
