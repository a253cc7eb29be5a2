// The entry-window model: its clock rules, the search-date key, the change flag, the
// present moment, and the zone the meridian and saving belong to.

#include "data/entry_window_model.h"

#include "data/entry_field_rules.h"
#include "data/entry_window_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmorak {
namespace {

using C = EntryControl;

// Fills an entry window's boxes in memory, runs one rule over them and compares the resulting text
// with literal values. The clock tests go both ways between the stored hour of the day and the
// twelve-hour boxes, and the search-key tests rely on that same conversion. The later tests reach
// the boxes by column number as well as by control, which is how an event is loaded. No model is
// shared between tests, but inside one the order of writes matters, because the change flag and
// the origin of the meridian depend on what was written before.
struct StoreCase {
    const char* hours;
    const char* am_pm;
    const char* stored;
};

TEST(EntryClock, TheWayBackAddsTwelveOnlyForExactlyPmAndTwelveIsTheHalfDaysHourZero) {
    // The hour is read from its leading digits, so "3x" counts as 3 and an empty box as 0, which
    // gives 12 with "pm". Twelve counts as 0 before the half is added: "12 pm" is 0 + 12 = 12 and
    // "12 am" is 0. "PM" and "pm " do not match, so 3 stays 3. With no half chosen the text passes
    // through untouched, leading zero included, as "07" shows.
    const StoreCase cases[] = {
        {"3", "pm", "15"},  {"0", "pm", "12"}, {"12", "pm", "12"}, {"12", "am", "0"},
        {"", "pm", "12"},   {"3x", "pm", "15"}, {"3", "PM", "3"},  {"3", "am", "3"},
        {"0", "am", "0"},   {"7", "", "7"},     {"07", "", "07"},  {"3", "pm ", "3"},
        {"12", "", "12"},
    };
    for (const auto& c : cases) {
        EntryWindowModel model;
        model.set_text(C::inp_hours, c.hours);
        model.set_text(C::inp_am_pm, c.am_pm);
        EXPECT_EQ(hours_to_store(model), c.stored) << c.hours << " " << c.am_pm;
    }
}

struct ShowCase {
    const char* stored;
    const char* shown_hours;
    const char* shown_am_pm;
};

TEST(EntryClock, ActivationShowsTheTwelveHourClockWithMidnightAndNoonAtZeroAndStoringGivesTheHourBack) {
    const ShowCase cases[] = {
        {"15", "3", "pm"}, {"0", "0", "am"}, {"12", "0", "pm"},
        {"11", "11", "am"}, {"23", "11", "pm"}, {"", "", "am"},
    };
    for (const auto& c : cases) {
        EntryWindowModel model;
        model.set_text(C::inp_hours, c.stored);
        // Setting the hours has just raised the flag. It is lowered here so that activation's own
        // rewriting of the box, such as 15 to 3, would be caught if it counted as a user's change.
        model.event_changed = false;
        apply_clock_on_activation(model, true);
        EXPECT_EQ(model.text(C::inp_hours), c.shown_hours) << c.stored;
        EXPECT_EQ(model.text(C::inp_am_pm), c.shown_am_pm) << c.stored;
        EXPECT_FALSE(model.event_changed) << "activation keeps the change flag";
        // A blank hour gains "am" on activation but stays blank, so it names no stored hour to get
        // back and is left out of the round trip.
        if (*c.stored != '\0') {
            EXPECT_EQ(hours_to_store(model), c.stored);
        }
    }
}

TEST(EntryClock, ActivationLeavesAChosenHalfAloneAndTheTwentyFourHourClockTakesTheHourOfTheDay) {
    EntryWindowModel model;
    model.set_text(C::inp_hours, "3");
    model.set_text(C::inp_am_pm, "pm");
    // The half already chosen is what marks 3 as a twelve-hour figure. Were it ignored, 3 would be
    // taken for the hour of the day and turned into 3 am, moving the event by twelve hours.
    apply_clock_on_activation(model, true);
    EXPECT_EQ(model.text(C::inp_hours), "3");
    EXPECT_EQ(model.text(C::inp_am_pm), "pm");
    EXPECT_TRUE(model.event_changed);  // set before, kept

    // Back on the 24-hour clock the hour is the hour of the day.
    apply_clock_on_activation(model, false);
    // This continues from the state the first activation left: 3 pm becomes 3 + 12 = 15. The half
    // is emptied in the same step, so a later store takes 15 as it stands.
    EXPECT_EQ(model.text(C::inp_hours), "15");
    EXPECT_EQ(model.text(C::inp_am_pm), "");
}

TEST(EntryClock, EveryHourOfTheDayIsWrittenZeroToElevenAndStoredBackAsIt) {
    for (long hour = 0; hour < 24; ++hour) {
        const HalfDayHour half = half_day_hour(hour);
        EntryWindowModel model;
        model.set_text(C::inp_hours, half.hours);
        model.set_text(C::inp_am_pm, half.am_pm);
        EXPECT_EQ(hours_to_store(model), std::to_string(hour));
        // The round trip alone cannot catch a 12 here, since "12 am" stores as 0 just as "0 am"
        // does. This bound makes sure that midnight and noon are written as 0.
        EXPECT_LE(std::stoi(half.hours), 11) << hour;
    }
    EXPECT_EQ(half_day_hour(0).hours, "0");
    EXPECT_EQ(half_day_hour(0).am_pm, "am");
    EXPECT_EQ(half_day_hour(12).hours, "0");
    EXPECT_EQ(half_day_hour(12).am_pm, "pm");
}

struct SearchDateCase {
    const char* year;
    const char* month;
    const char* day;
    const char* gj;
    const char* hours;
    const char* mins;
    const char* secs;
    const char* key;
};

TEST(SearchDate, IsBuiltFromTheDateAndTimeBoxes) {
    // The year is padded to six digits with any minus sign in front, so -35 gives -000035; a
    // longer one keeps its last six digits, and an empty one becomes zeros. The other number boxes
    // are padded to two digits only if they hold something: a blank stays blank, leaving "//" or
    // "::", and "003" is not shortened.
    const SearchDateCase cases[] = {
        {"1985", "3", "7", "G", "14", "5", "9", "001985/03/07 G 14:05:09"},
        {"-35", "3", "7", "J", "9", "05", "00", "-000035/03/07 J 09:05:00"},
        {"1985", "12", "25", "G", "0", "0", "0", "001985/12/25 G 00:00:00"},
        {"1985", "", "", "G", "", "", "", "001985// G ::"},
        {"1985", "003", "07", "G", "3", "0", "0", "001985/003/07 G 03:00:00"},
        {"1234567", "1", "1", "G", "0", "0", "0", "234567/01/01 G 00:00:00"},
        {"-1234567", "1", "1", "J", "0", "0", "0", "-234567/01/01 J 00:00:00"},
        {"", "1", "1", "G", "0", "0", "0", "000000/01/01 G 00:00:00"},
    };
    for (const auto& c : cases) {
        EntryWindowModel model;
        model.set_text(C::INP_YEAR, c.year);
        model.set_text(C::INP_MONTH, c.month);
        model.set_text(C::INP_DAY, c.day);
        model.set_text(C::INP_GJ, c.gj);
        model.set_text(C::inp_hours, c.hours);
        model.set_text(C::inp_mins, c.mins);
        model.set_text(C::inp_secs, c.secs);
        EXPECT_EQ(build_search_date(model), c.key) << c.year;
    }
}

TEST(SearchDate, TakesTheHourOfTheDayOnEitherClockSoEventsSortByTime) {
    // Keys are compared as text, so the hour must be converted and padded before it goes in.
    // Without that, 3 am and 3 pm would get the same key; here they give 03 and 15, which sort in
    // the order of the day.
    const struct {
        const char* hours;
        const char* am_pm;
        const char* key;
    } cases[] = {{"3", "pm", "002001/06/01 G 15:00:00"}, {"12", "am", "002001/06/01 G 00:00:00"},
                 {"12", "pm", "002001/06/01 G 12:00:00"}, {"3", "am", "002001/06/01 G 03:00:00"},
                 {"15", "", "002001/06/01 G 15:00:00"}};
    for (const auto& c : cases) {
        EntryWindowModel model;
        model.set_text(C::INP_YEAR, "2001");
        model.set_text(C::INP_MONTH, "6");
        model.set_text(C::INP_DAY, "1");
        model.set_text(C::INP_GJ, "G");
        model.set_text(C::inp_hours, c.hours);
        model.set_text(C::inp_am_pm, c.am_pm);
        model.set_text(C::inp_mins, "0");
        model.set_text(C::inp_secs, "0");
        EXPECT_EQ(build_search_date(model), c.key) << c.hours << " " << c.am_pm;
    }
}

TEST(EntryModel, OnlyBoxesWithAChangeHandlerMarkTheEventChanged) {
    struct Case {
        C control;
        bool marks;
    };
    // The meridian side and the epoch boxes listed here take new text without raising the flag, so
    // a caller cannot rely on the flag to notice a change in them.
    const Case cases[] = {
        {C::inp_surname, true},         {C::inp_hours, true},          {C::inp_am_pm, true},
        {C::inp_comments, true},        {C::inp_med_ew, false},        {C::inp_epoch_place, false},
        {C::inp_epoch_hours, false},    {C::inp_moon_on_asc, false},   {C::inp_epoch_moon_type, false},
    };
    for (const auto& c : cases) {
        EntryWindowModel model;
        model.set_text(c.control, "x");
        EXPECT_EQ(model.event_changed, c.marks) << static_cast<int>(c.control);
        // Writing the same text does not lower the flag either, so it has to be cleared by hand
        // before the second write can show anything.
        model.event_changed = false;
        model.set_text(c.control, "x");  // the same text again is no change
        EXPECT_FALSE(model.event_changed);
    }
}

TEST(EntryModel, TheFieldMapPutsEachColumnInItsOwnPlace) {
    EntryWindowModel model;
    // The columns are all written before the first is read back. If two shared a place, the later
    // value would overwrite the earlier and the second loop would find it; reading each straight
    // after its write would hide that.
    for (int column = 1; column <= 53; ++column) set_entry_column(model, column, "v" + std::to_string(column));
    for (int column = 1; column <= 53; ++column) {
        EXPECT_EQ(entry_column(model, column), "v" + std::to_string(column));
    }
    // The loops would also pass if writing and reading used the same wrong map, so these literal
    // pairs tie column numbers to actual places. Columns 22, 44, 50 and 51 land in plain members
    // of the model, not in boxes.
    EXPECT_EQ(model.text(C::inp_event), "v1");
    EXPECT_EQ(model.text(C::INP_GJ), "v18");
    EXPECT_EQ(model.text(C::inp_hours), "v19");
    EXPECT_EQ(model.event_msecs, "v22");
    EXPECT_EQ(model.text(C::inp_time_zone), "v23");
    EXPECT_EQ(model.epoch_msecs, "v44");
    EXPECT_EQ(model.text(C::inp_moon_on_asc), "v45");
    EXPECT_EQ(model.epoch_exists, "v50");
    EXPECT_EQ(model.search_date_text, "v51");
    EXPECT_EQ(model.text(C::inp_epoch_moon_type), "v53");
    EXPECT_EQ(model.text(C::inp_am_pm), "");  // no column of its own
}

TEST(EntryModel, ThePresentMomentIsWrittenAsPlainNumbers) {
    EntryWindowModel model;
    // A leftover fraction from an earlier event is planted here, so that the zero expected below
    // proves it was cleared and not merely left at its starting value.
    model.event_msecs = "250";
    // The month counts from one, so 3 is shown as 3, and single digits get no leading zero;
    // padding belongs to the search key.
    fill_present_moment(model, LocalDateTime{2026, 3, 7, 9, 5, 4});
    EXPECT_EQ(model.text(C::INP_DAY), "7");
    EXPECT_EQ(model.text(C::INP_MONTH), "3");
    EXPECT_EQ(model.text(C::INP_YEAR), "2026");
    EXPECT_EQ(model.text(C::inp_hours), "9");
    EXPECT_EQ(model.text(C::inp_mins), "5");
    EXPECT_EQ(model.text(C::inp_secs), "4");
    EXPECT_EQ(model.event_msecs, "0");
}

// An event put into the window brings its own meridian and saving with its zone, whatever
// the zone box held before (a zone typed and not left among them); a zone typed, and the
// whole-window check's placeholders, bring none: leaving the box then fills them from the
// zone table. Column 23 is the zone, 25 to 28 the meridian degrees, side, minutes and saving.
TEST(MeridianZone, AnEventPutIntoTheWindowKeepsItsOwnMeridianAndSavingWhenItsZoneIsLeft) {
    struct Zone {
        const char* zone;
        const char* degrees;
        const char* side;
        const char* minutes;
        const char* saving;
    };
    const Zone greenwich{"GMT", "0", "W", "0", "0"};
    const Zone imported_war_time{"OZW", "172", "E", "30", "2"};  // the table's OZW saves 1
    struct Step {
        enum Kind { put, typed, checked } kind;
        // A typed step uses only the zone's name. A checked step is given empty braces, which
        // leave these pointers null, so its branch must not read them.
        Zone zone;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // then the zone box is left
        Zone expected;
    };
    // In the second case the put writes the zone text that typing already left in the box, so an
    // unchanged zone must still count as the event's own. In the last, putting a blank event must
    // end the hold of the earlier event's saving of 2, so that the typed zone gets 1 from the
    // table.
    const Case cases[] = {
        {"an imported event shown", {{Step::put, greenwich}, {Step::put, imported_war_time}}, imported_war_time},
        {"an imported event shown over its zone typed and not left",
         {{Step::put, greenwich}, {Step::typed, imported_war_time}, {Step::put, imported_war_time}},
         imported_war_time},
        {"its zone typed over another event's", {{Step::put, greenwich}, {Step::typed, imported_war_time}},
         {"OZW", "172", "E", "30", "1"}},
        {"its zone typed, the window checked before the box is left",
         {{Step::put, greenwich}, {Step::typed, imported_war_time}, {Step::checked, {}}},
         {"OZW", "172", "E", "30", "1"}},
        {"a new event begun after it", {{Step::put, imported_war_time}, {Step::put, {"", "0", "W", "0", "0"}},
                                        {Step::typed, imported_war_time}},
         {"OZW", "172", "E", "30", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWindowModel model;
        // Column 24 lies between the zone and the meridian and is not touched by the steps: index
        // 0 goes to column 23, and indexes 1 to 4 go to 25 to 28.
        set_entry_column(model, 24, "Z");
        for (const Step& step : c.steps) {
            if (step.kind == Step::typed) {
                model.type_text(C::inp_time_zone, step.zone.zone);
            } else if (step.kind == Step::checked) {
                // The verdict is ignored; the step is here for what the check does to the boxes
                // while the typed zone has not yet been left.
                check_entry_window(model, false);
            } else {
                const char* columns[] = {step.zone.zone, step.zone.degrees, step.zone.side, step.zone.minutes,
                                         step.zone.saving};
                // As the event store puts an event into the window: the field map, column by column.
                for (int k = 0; k < 5; ++k) set_entry_column(model, k == 0 ? 23 : 24 + k, columns[k]);
            }
        }
        RecordingMessages messages;
        leave_entry_field(model, C::inp_time_zone, {}, messages);
        // The streamed text is evaluated only when the expectation fails, that is, when there is a
        // message, so last() is not called on an empty list.
        EXPECT_TRUE(messages.empty()) << messages.last().text;
        EXPECT_EQ(model.text(C::inp_time_zone), c.expected.zone);
        EXPECT_EQ(model.text(C::inp_med_deg), c.expected.degrees);
        EXPECT_EQ(model.text(C::inp_med_ew), c.expected.side);
        EXPECT_EQ(model.text(C::inp_med_min), c.expected.minutes);
        // The event and the table agree on 172 E 30, so the saving alone tells which one supplied
        // the values: 2 means the event's own were kept, 1 that the table filled them in.
        EXPECT_EQ(model.text(C::inp_dst), c.expected.saving);
    }
}

}  // namespace
}  // namespace velmorak
