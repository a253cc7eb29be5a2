/*
 * Checks the logic behind the biography item window without opening a window: the restart date
 * check, the labels, the event columns written into chart slots, and the charts chosen for
 * display, saving and printing. A fixture puts a birth in slot 1 and describes one listed item in
 * its inputs. The labels are worked out from those inputs first, and both then go to the functions
 * that fill slots 9 and 10. Labels are a snapshot, so they are built again whenever a test needs
 * them to match changed inputs. Fatal cases throw and leave their text in the recorded messages.
 */
#include "windows/biography/biography_item_model.h"

#include "core/messages.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorak {
namespace {

TEST(BiographyRestartCheck, RefusesEachBadDateWithItsLines) {
    // A blank year is one fault reported as three list entries. They are compared as whole
    // strings, so the trailing space and the indents count. Year 0 stands for 1 BC, which is why
    // 36 BC is entered as -35.
    const std::vector<std::string> blank_year = {"START YEAR - Cannot be left blank or with only spaces ",
                                                 "             0 and negative years are allowed",
                                                 "             NOTE: enter for example year -35 for 36BC"};
    struct Case {
        const char *day, *month, *year, *calendar;
        std::vector<std::string> lines;
    };
    // The February rows separate the calendars: 1900 divides by 100 but not by 400, so it has no
    // 29 February in the Gregorian calendar, while the Julian calendar has a leap year every
    // fourth year and accepts it. An unusable day or month gives only its own line, without a
    // further complaint about the days of the month. The year 40000 is past 32767, the top of a
    // signed 16-bit number.
    const Case cases[] = {
        {"1", "1", "-35", "G", {}},
        {"1", "1", "0", "G", {}},
        {"1", "1", "   ", "G", blank_year},
        {"29", "2", "2000", "G", {}},
        {"29", "2", "1900", "G", {"START DATE - Invalid number of days for the month"}},
        {"29", "2", "1900", "J", {}},
        {"29", "2", "2001", "J", {"START DATE - Invalid number of days for the month"}},
        {"31", "4", "2020", "G", {"START DATE - Invalid number of days for the month"}},
        {"", "4", "2020", "G", {"START DAY OF THE MONTH - Invalid entry "}},
        {"1", "", "2020", "G", {"START MONTH - Invalid entry "}},
        {"1", "13", "2020", "G", {"START MONTH - Invalid entry "}},
        {"XYZ", "1", "2020", "G", {"START DAY OF THE MONTH - Invalid entry "}},
        {"1", "1", "40000", "G", {"START YEAR - Outside -32768 to 32767"}},
    };
    for (const Case& c : cases) {
        const BiographyDateCheck check = check_restart_date(c.day, c.month, c.year, c.calendar);
        EXPECT_EQ(check.errors, c.lines) << c.day << "/" << c.month << "/" << c.year << " " << c.calendar;
        // The flag and the list must agree: a date is accepted exactly when no line was produced.
        EXPECT_EQ(check.ok, c.lines.empty());
    }
    EXPECT_EQ(restart_layout(true).label_dmy, "Day Month Year");
    EXPECT_TRUE(restart_layout(true).day_first);
    EXPECT_EQ(restart_layout(false).label_dmy, "Month Day  Year");
    EXPECT_FALSE(restart_layout(false).day_first);
}

// A biography event in slot 1 (Greenwich, with an epoch) and an item of a run in the
// zone NST (6.5 hours east).
struct ItemFixture : ::testing::Test {
    ChartSlots slots;
    RecordingMessages messages;
    BiographyItemInputs in;

    ItemFixture() {
        // The columns come back by reference, so the loop below writes straight into slot 1.
        auto& s = slots.columns(1);
        // Each pair is a column number and its text. Columns 6 to 14 hold the place, 15 to 28 the
        // moment with its zone, 38 onwards the epoch, and 50 says whether there is an epoch. The
        // tests below read the same numbers back from slots 9 and 10.
        const std::pair<int, const char*> fields[] = {
            {0, "bookmark"}, {1, "Birth"}, {4, "Test"}, {5, "Ann"}, {6, "London"}, {7, "51"}, {8, "N"},
            {9, "30"}, {10, "0"}, {11, "0"}, {12, "W"}, {13, "7"}, {14, "0"}, {15, "14"}, {16, "3"},
            {17, "1987"}, {18, "G"}, {19, "9"}, {20, "40"}, {21, "0"}, {22, "0"}, {23, "GMT"}, {24, "Z"},
            {25, "0"}, {26, "W"}, {27, "0"}, {28, "0"}, {29, "Paris"}, {38, "4"}, {39, "6"}, {40, "1986"},
            {41, "21"}, {45, "Asc"}, {50, "Y"}, {52, "10"}, {53, "1"}};
        for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
        in.item.view = "G";
        in.item.code = "A";
        in.item.text = "abc";
        // The last argument is the part of the day gone since midnight: 0.75 of 24 hours is 18:00.
        // The two times fall on different dates, so a test can tell from the day column which of
        // them was used.
        in.item.time = julian_day(21, 12, 2023, "G", 0.75);       // 18:00 UT
        in.item.lifetime_time = julian_day(2, 1, 2024, "G", 0.5);  // 12:00 UT
        in.kind = "T";
        in.parameters.time_zone = "NST -6.5  -97.5";
        // Negative means east of Greenwich here, in hours and in the zone text alike. 6.5 hours at
        // 15 degrees an hour make the 97.5 degrees in that text.
        in.zone_hours = -6.5f;
        in.calendar = "G";
        in.biography_slot = 1;
        in.date_options = {true, false, false};
    }
    // Works from the inputs as they stand at the call, so a test changes them first and calls this
    // afterwards.
    BiographyItemLabels labels() { return biography_item_labels(in, messages); }
};

using BiographyItemSlots = ItemFixture;

TEST_F(BiographyItemSlots, MakeANewEventAtTheMomentInTheRunsZoneWithoutAnEpoch) {
    const BiographyItemLabels l = labels();
    EXPECT_EQ(l.view_name, "Geocentric");
    EXPECT_EQ(l.kind_name, "Transit");
    EXPECT_EQ(l.meridian, "NST");
    EXPECT_NE(l.date.find("JAN 2024"), std::string::npos) << l.date;
    // 2 January 2024 at 12:00 UT plus 6.5 hours is 18:30 on the same day, a Tuesday. The labels
    // therefore follow the lifetime time and not the item's own time.
    EXPECT_EQ(l.date.substr(0, 3), "Tue");
    EXPECT_EQ(l.time, "18:30");
    // Dropping four characters removes the weekday and its space, so the place text carries the
    // bare date.
    EXPECT_EQ(l.transit_place_text, l.date.substr(4) + " at 18:30");

    // Slot 9 is the target, and 1 picks the phenomenon's own time. The title still uses the date
    // in the labels, which is the lifetime date, so the title and the moment columns differ by
    // design of the call.
    set_biography_event_details(slots, 9, 1, in, l);
    const auto& s = slots.columns(9);
    // The source event's bookmark must not travel into the new event, although its name and place
    // do.
    EXPECT_EQ(s[0], "");
    EXPECT_EQ(s[1], ("Transit:" + l.date + " 18:30").substr(0, 30));
    EXPECT_EQ(s[4], "Test");
    EXPECT_EQ(s[6], "London");
    EXPECT_EQ(s[29], "Paris");
    // Moment 1 is the phenomenon's own time: 21 December 18:00 UT is 00:30 on the 22nd.
    const std::vector<std::string> moment(s.begin() + 15, s.begin() + 29);
    // The zone is written as a longitude: 97.5 degrees east becomes 97, E, 30 minutes and 0
    // seconds.
    EXPECT_EQ(moment, (std::vector<std::string>{"22", "12", "2023", "G", "0", "30", "0", "0", "NST", "Z", "97",
                                                "E", "30", "0"}));
    // The epoch belongs to the birth and not to the new moment, so its columns are emptied and
    // column 50 is set to N.
    for (int k : {38, 39, 40, 41, 45, 52, 53}) EXPECT_EQ(s[static_cast<std::size_t>(k)], "") << k;
    EXPECT_EQ(s[50], "N");

    // A long title is cut to 30 characters; a year before 1 AD is stored as it is.
    in.kind = "P";
    in.item.lifetime_time = julian_day(15, 3, -44, "J", 0.5);
    in.calendar = "J";
    const BiographyItemLabels early = labels();
    // Moment 2 takes the lifetime time. Noon UT plus 6.5 hours stays on 15 March, so no date
    // change disturbs the year check.
    set_biography_event_details(slots, 10, 2, in, early);
    EXPECT_EQ(slots.at(1, 10).size(), 30u);
    EXPECT_EQ(slots.at(1, 10).substr(0, 16), "Trans. of Prog.:");
    EXPECT_EQ(slots.at(17, 10), "-44");
    EXPECT_EQ(slots.at(16, 10), "3");
    EXPECT_EQ(slots.at(18, 10), "J");
}

TEST_F(BiographyItemSlots, DisplayChoosesTheDoubleChartByKindCodeAndView) {
    struct Case {
        const char *kind, *code, *view, *run_view;
        bool prenatal;
        std::int16_t first, second;
        std::array<bool, 2> flags;
        const char *key, *world_view;
    };
    // The second letter group of the view picks the chart key: GH and HG share the world view
    // Geo/Helio but give different keys, because the order of the two charts matters. The first
    // slot and the flags follow the kind and the code, and a prenatal run draws from slot 9 where
    // a lifetime run of kind B pairs 9 with 10.
    const Case cases[] = {
        {"T", "A", "G", "Geocentric", false, -1, 9, {false, false}, "geo_double", "Geocentric"},
        {"T", "IH", "H", "Heliocentric", false, 1, 9, {true, false}, "helio_double", "Heliocentric"},
        {"T", "IS", "L", "Lemnicentric", false, -1, 9, {false, false}, "lemni_double", "Lemnicentric"},
        {"T", "E", "GH", "Geo/Helio", false, 0, 9, {true, false}, "geo_helio_double", "Geo/Helio"},
        {"T", "RB", "HG", "Geo/Helio", false, 1, 9, {true, false}, "helio_geo_double", "Geo/Helio"},
        {"B", "A", "G", "Geocentric", false, 9, 10, {false, false}, "geo_double", "Geocentric"},
        {"B", "RA", "G", "Geocentric", true, -1, 9, {false, false}, "geo_double", "Geocentric"},
        {"P", "B", "G", "Geocentric", true, 1, 9, {true, true}, "geo_double", "Geocentric"},
        {"P", "M", "G", "Geocentric", false, -1, 10, {false, false}, "geo_double", "Geocentric"},
        // Tychonic and geo/helio runs write no view code: the run's view decides.
        {"T", "A", "", "Tychonic", false, -1, 9, {false, false}, "geo_double", "Tychonic"},
        {"T", "A", "", "Geo/Helio", false, -1, 9, {false, false}, "geo_helio_double", "Geo/Helio"},
    };
    for (const Case& c : cases) {
        in.kind = c.kind;
        in.item.code = c.code;
        in.item.view = c.view;
        in.run_world_view = c.run_view;
        // These parameters hold -1 for true and 0 for false, and each case sets exactly one of
        // prenatal and lifetime.
        in.parameters.prenatal = c.prenatal ? -1 : 0;
        in.parameters.lifetime = c.prenatal ? 0 : -1;
        const BiographyItemChart chart = display_biography_item(slots, in, labels(), nullptr, messages);
        const std::string what = std::string(c.kind) + " " + c.code + " " + c.view + " " + c.run_view;
        EXPECT_EQ(chart.first_chart_slot, c.first) << what;
        EXPECT_EQ(chart.second_chart_slot, c.second) << what;
        EXPECT_EQ(chart.predictive_slot, 1) << what;
        EXPECT_EQ(chart.request.double_chart_flags, c.flags) << what;
        EXPECT_EQ(chart.request.double_chart_kind, c.kind) << what;
        EXPECT_FALSE(chart.request.tychonic_view) << what;
        EXPECT_EQ(chart.chart_key, c.key) << what;
        EXPECT_EQ(chart.world_view, c.world_view) << what;
    }
    // A transit builds its one slot from the lifetime time; a lifetime biography builds
    // the phenomenon's time in 9 and the lifetime time in 10.
    in.kind = "B";
    // The last case above left lifetime at -1 and prenatal at 0, and that is what makes this a
    // lifetime biography. A case added at the end of the table would have to keep those values.
    in.item.code = "A";
    in.item.view = "G";
    display_biography_item(slots, in, labels(), nullptr, messages);
    EXPECT_EQ(slots.at(15, 9), "22");
    EXPECT_EQ(slots.at(15, 10), "2");
}

TEST_F(BiographyItemSlots, UnknownCodesAndViewsEndTheProgram) {
    struct Case {
        const char *kind, *code, *view;
        bool prenatal;
        const char* text;
    };
    // Each row spoils one input and names the start of the message it must give. An unknown code
    // has a different message for prenatal, lifetime and transit runs, so the same code X appears
    // three times.
    const Case cases[] = {{"B", "X", "G", true, "QZ32"}, {"B", "X", "G", false, "QZ33"},
                          {"T", "X", "G", false, "QZ34"}, {"Q", "A", "G", false, "QZ35"},
                          {"T", "A", "Z", false, "QZ36"}};
    for (const Case& c : cases) {
        in.kind = c.kind;
        in.item.code = c.code;
        in.parameters.prenatal = c.prenatal ? -1 : 0;
        in.parameters.lifetime = c.prenatal ? 0 : -1;
        // The labels refuse an unknown view themselves, so they are built with a good view and the
        // bad one is put in afterwards. Otherwise the last row would throw here and never reach
        // the display's own check.
        in.item.view = "G";
        const BiographyItemLabels l = labels();
        in.item.view = c.view;
        messages.clear();
        EXPECT_THROW(display_biography_item(slots, in, l, nullptr, messages), FatalError) << c.text;
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.last().text.substr(0, 4), c.text);
    }
    // Now the labels meet the unknown view directly and fail with their own message.
    in.item.view = "Z";
    EXPECT_THROW(labels(), FatalError);
    EXPECT_EQ(messages.last().text.substr(0, 4), "QZ38");
}

TEST_F(BiographyItemSlots, SaveBuildsTheMomentOfTheKindWithTheNewPlaceOnItOnly) {
    // The nine texts stand in the order of columns 6 to 14: name, then degrees, side, minutes and
    // seconds for latitude and longitude.
    const ItemPlace paris = {"Paris", "48", "N", "51", "0", "2", "E", "21", "0"};
    struct Case {
        const char* kind;
        bool prenatal;
        std::int16_t slot;
        const char* title;
        const char* day;
    };
    // A transit saves the lifetime time from slot 9, a prenatal run the phenomenon's time from
    // slot 9, and a lifetime run the lifetime time from slot 10. Day 22 or 2 shows which time was
    // taken.
    const Case cases[] = {{"T", false, 9, "Transit:", "2"},
                          {"B", true, 9, "Prenatal AB:", "22"},
                          {"B", false, 10, "Lifetime AB:", "2"}};
    for (const Case& c : cases) {
        // Both slots start each round as copies of the birth, so nothing left by the round before
        // can satisfy a check.
        slots.columns(9) = slots.columns(1);
        slots.columns(10) = slots.columns(1);
        in.kind = c.kind;
        in.parameters.prenatal = c.prenatal ? -1 : 0;
        in.parameters.lifetime = c.prenatal ? 0 : -1;
        const BiographyItemLabels l = labels();
        EXPECT_EQ(biography_moment_slot(slots, in, l, &paris, messages), c.slot) << c.kind;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(slots.at(1, c.slot).rfind(c.title, 0), 0u) << slots.at(1, c.slot);
        EXPECT_EQ(slots.at(15, c.slot), c.day) << c.kind;
        EXPECT_EQ(slots.at(6, c.slot), "Paris");
        EXPECT_EQ(slots.at(12, c.slot), "E");
        EXPECT_EQ(slots.at(0, c.slot), "");
        // When slot 10 is the one saved, slot 9 must keep the event's own place.
        if (c.slot == 10) {
            EXPECT_EQ(slots.at(6, 9), "London");
        }
    }
    // Without a new place the event's own place stays.
    in.kind = "T";
    biography_moment_slot(slots, in, labels(), nullptr, messages);
    EXPECT_EQ(slots.at(6, 9), "London");
    in.kind = "P";
    // Kind P has no moment to save, so the call is fatal. The labels hide the save command for the
    // same kind, which keeps a user from getting here.
    EXPECT_THROW(biography_moment_slot(slots, in, labels(), nullptr, messages), FatalError);
    EXPECT_EQ(messages.last().title, "Fatal Error in AB SAVE - CLICK");
    EXPECT_FALSE(labels().save_visible);
}

TEST_F(BiographyItemSlots, ThePrintedHeaderNamesTheRunsOwnOptions) {
    in.kind = "B";
    in.parameters.prenatal = -1;
    in.parameters.be = -1;
    // The method, projection and ratio are passed through unchanged, while the direction values
    // are worked out from the run's flags: be set to -1 gives the prenatal direction 3.
    const PredictiveOptions o = item_predictive_options(in, labels(), "Secondary", 2, 3.0);
    EXPECT_TRUE(o.prenatal_or_own_chart);
    EXPECT_EQ(o.prenatal_time_direction, 3);
    EXPECT_EQ(o.predictive_direction, -1);
    EXPECT_EQ(o.time_projection, 2);
    EXPECT_EQ(o.time_ratio, 3.0);
    EXPECT_EQ(o.predictive_zone_text, "NST -6.5  -97.5");
    in.kind = "P";
    in.parameters.prenatal = 0;
    // With pr_forward at 0 the predictive direction is -1.
    in.parameters.pr_forward = 0;
    const PredictiveOptions p = item_predictive_options(in, labels(), "Solar Arc", 1, 0.0);
    EXPECT_FALSE(p.prenatal_or_own_chart);
    EXPECT_EQ(p.predictive_direction, -1);
    EXPECT_EQ(p.progression_method, "Solar Arc");
}

}  // namespace
}  // namespace velmorak
