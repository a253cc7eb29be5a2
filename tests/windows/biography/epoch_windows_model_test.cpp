// The rules of the epoch windows without widgets: the epoch place checks, the preset
// from the active event, the working slot, the time steps, the candidate colours and
// the day range of a partial prenatal chart.

#include "windows/biography/epoch_windows_model.h"

#include "core/messages.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace velmorak {
namespace {

using B = EpochBox;

// Builds a model with the epoch's own place in force; the boxes run name, latitude degrees, N/S,
// minutes, seconds, then longitude degrees, E/W, minutes, seconds.
EpochOptionsModel place(std::array<std::string, 9> boxes) {
    EpochOptionsModel m;
    m.same_as_birth = false;
    m.boxes = std::move(boxes);
    return m;
}

TEST(EpochPlaceCheck, ListsEveryFaultInOrderAndLetsTheLimitsThrough) {
    // The empty braces make nine empty strings, and each box then gives one line, in box order.
    // The two lines about exceeding 90 or 180 degrees do not appear, since no number is there to
    // exceed them.
    const std::vector<std::string> empty = check_epoch_fields(place({}));
    EXPECT_EQ(empty, (std::vector<std::string>{
                         "PLACE - Cannot be left blank or with only spaces",
                         "DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90",
                         "LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries",
                         "MINUTES OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
                         "SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
                         "DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 180",
                         "LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries",
                         "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59",
                         "SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59",
                     }));

    // An empty list of lines means that the place is accepted.
    struct Case {
        std::array<std::string, 9> boxes;
        std::vector<std::string> lines;
    };
    // The limits are inclusive and hold for the whole coordinate, not just its degrees: 90 S 0' 0"
    // would pass, but 90 S 0' 1" is refused although each of its boxes is within its own range. A
    // lower-case "n" is a fault here, because this check does not rewrite letters; that happens as
    // the box is left.
    const Case cases[] = {
        {{"Quito", "90", "N", "0", "0", "180", "W", "0", "0"}, {}},
        {{"Pole", "90", "S", "0", "1", "10", "E", "0", "0"}, {"LATITUDE - Cannot exceed 90 degrees"}},
        {{"Dateline", "10", "N", "0", "0", "180", "E", "0", "1"}, {"LONGITUDE - Cannot exceed 180 degrees"}},
        {{"   ", "10", "n", "0", "0", "10", "E", "0", "0"},
         {"PLACE - Cannot be left blank or with only spaces",
          "LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries"}},
        // A text pasted past its box's own check is named too.
        {{"Oslo", "9x", "N", "0", "0", "10", "E", "75", "0"},
         {"DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90",
          "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"}},
    };
    for (const Case& c : cases) EXPECT_EQ(check_epoch_fields(place(c.boxes)), c.lines) << c.boxes[0];
}

// The function returns true when the box is refused and must keep the focus, and it rewrites the
// text it is given in place.
TEST(EpochPlaceCheck, LeavingALetterBoxWritesItInUpperCaseAndAFaultKeepsTheFocus) {
    RecordingMessages messages;
    std::string text = "n";
    EXPECT_FALSE(leave_epoch_box(B::epoch_lat_ns, text, messages));
    EXPECT_EQ(text, "N");
    // The letter is put in upper case before it is judged, so even a refused "x" comes back as
    // "X".
    text = "x";
    EXPECT_TRUE(leave_epoch_box(B::epoch_long_ew, text, messages));
    EXPECT_EQ(text, "X");
    EXPECT_EQ(messages.last().text, "Only E & W valid");
    // Passing through an empty box is no fault while the window is being filled in; the full check
    // of the fields is what refuses a blank.
    std::string blank;
    EXPECT_FALSE(leave_epoch_box(B::epoch_lat_deg, blank, messages)) << "blank passes as the box is left";
    // One past the limit in each case: 91 degrees of latitude and 60 seconds.
    std::string degrees = "91";
    EXPECT_TRUE(leave_epoch_box(B::epoch_lat_deg, degrees, messages));
    std::string minutes = "60";
    EXPECT_TRUE(leave_epoch_box(B::epoch_long_sec, minutes, messages));
    // The name is free text, so digits and punctuation pass.
    std::string name = "9x!";
    EXPECT_FALSE(leave_epoch_box(B::epoch_place, name, messages));
}

// Makes an event with the birth place in column 6, the flag for a stored epoch in column 50 and
// the epoch's place in columns 29 to 37. The birth coordinates in columns 7 to 14 are not set.
SlotColumns event_with_epoch(const char* exists, const char* birth_place, const char* epoch_place) {
    SlotColumns s;
    s[6] = birth_place;
    s[50] = exists;
    s[29] = epoch_place;
    // The eight values all differ, so a column read into the wrong box shows up in the comparison.
    const char* coordinates[] = {"12", "S", "3", "4", "77", "W", "5", "6"};
    for (int k = 0; k < 8; ++k) s[30 + k] = coordinates[k];
    return s;
}

TEST(EpochOptions, ThePlaceChoiceFollowsTheStoredEpochAndTheWorkingSlotStandsThere) {
    EpochOptionsModel m;
    m.box(B::epoch_place) = "typed before";
    m.same_as_birth = false;
    // The flag decides first: with "N" the stored "Callao" is ignored although it differs from
    // "Lima". The choice was set to false beforehand so that the change can be seen.
    m.preset_place(event_with_epoch("N", "Lima", "Callao"));
    EXPECT_TRUE(m.same_as_birth);
    EXPECT_EQ(m.box(B::epoch_place), "typed before") << "the boxes keep what they held";
    // Equal names are enough for "same as birth": the epoch has coordinates here and the birth has
    // none, yet the choice is still true.
    m.preset_place(event_with_epoch("Y", "Lima", "Lima"));
    EXPECT_TRUE(m.same_as_birth);
    // A stored epoch with a different name is the one case of the three that fills the boxes from
    // columns 29 to 37.
    m.preset_place(event_with_epoch("Y", "Lima", "Callao"));
    EXPECT_FALSE(m.same_as_birth);
    EXPECT_EQ(m.boxes, (std::array<std::string, 9>{"Callao", "12", "S", "3", "4", "77", "W", "5", "6"}));

    // The active event stands in slot 3 and the working copy is made in slot 5. Column 0 gets a
    // value first, as otherwise its absence from the copy would prove nothing.
    ChartSlots slots;
    slots.active_slot = 3;
    slots.slots[3] = event_with_epoch("Y", "Lima", "Callao");
    slots.slots[3][0] = "bookmark";
    for (int c = 7; c <= 14; ++c) slots.slots[3][c] = "b" + std::to_string(c);
    prepare_epoch_birth_slot(slots, m);
    EXPECT_EQ(slots.slots[5][0], "") << "column 0 is not copied";
    // With a place of its own, the epoch's columns 29 to 37 come from boxes 0 to 8.
    for (int c = 29; c <= 37; ++c) EXPECT_EQ(slots.slots[5][c], m.boxes[static_cast<std::size_t>(c - 29)]);
    m.same_as_birth = true;
    prepare_epoch_birth_slot(slots, m);
    // With the birth's place, they come from the birth columns 23 lower: 29 takes the name in 6,
    // and 37 takes "b14" from 14.
    for (int c = 29; c <= 37; ++c) EXPECT_EQ(slots.slots[5][c], slots.slots[3][c - 23]) << c;

    // The month kind marks its month option red.
    m.choose_sidereal(false);
    EXPECT_EQ(m.red_month_option, 9);
    m.choose_sidereal(true);
    EXPECT_EQ(m.red_month_option, 10);
}

TEST(EpochTimeSteps, StepsCarryOverMidnightAndMonthEndsAndUndoEachOther) {
    SlotColumns s;
    // Fills the date and time columns 15 to 22; the calendar letter sits between year and hour, so
    // it is fixed here as "G".
    const auto set = [&s](const char* d, const char* m, const char* y, const char* h, const char* mi,
                          const char* se, const char* ms) {
        s[15] = d, s[16] = m, s[17] = y, s[18] = "G", s[19] = h, s[20] = mi, s[21] = se, s[22] = ms;
    };
    // Joins the parts without zero filling, so 50 milliseconds read ".50" and must not be taken
    // for half a second.
    const auto when = [&s] {
        return s[15] + "/" + s[16] + "/" + s[17] + " " + s[19] + ":" + s[20] + ":" + s[21] + "." + s[22];
    };
    // The result of the search is used unchecked, so a name given here must be in the table.
    const auto step = [&s](const char* name) { add_to_event_time(s, find_epoch_time_step(name)->step); };

    set("31", "12", "1999", "23", "59", "59", "950");
    // 950 + 100 milliseconds make 1050: 50 stay and one second carries through minute, hour, day
    // and month into the new year.
    step("pluspoint1sec");
    EXPECT_EQ(when(), "1/1/2000 0:0:0.50");
    // The way back borrows: 50 - 100 gives 950 and takes a second from midnight.
    step("minuspoint1sec");
    EXPECT_EQ(when(), "31/12/1999 23:59:59.950");
    set("1", "3", "2000", "0", "30", "0", "0");
    // 2000 is a leap year, so the day before 1 March is the 29th.
    step("minus1hour");
    EXPECT_EQ(when(), "29/2/2000 23:30:0.0");
    // 23:30 plus an hour is 0:30 on 1 March, and two minutes less is 0:28.
    step("plus1hour");
    step("minus2min");
    EXPECT_EQ(when(), "1/3/2000 0:28:0.0");

    // Each button's step in the one part its caption names.
    ASSERT_EQ(kEpochTimeSteps.size(), 24u);
    // The table holds twelve forward steps and then their twelve opposites in the same order, so
    // entry k is undone by entry k + 12. A new step needs its partner at the same place in the
    // other half.
    for (std::size_t k = 0; k < 12; ++k) {
        const DateTimeParts& up = kEpochTimeSteps[k].step;
        const DateTimeParts& down = kEpochTimeSteps[k + 12].step;
        EXPECT_EQ(std::tuple(up.hours, up.minutes, up.seconds, up.milliseconds),
                  std::tuple(-down.hours, -down.minutes, -down.seconds, -down.milliseconds))
            << kEpochTimeSteps[k].name;
    }
    // The pairing above would also hold if both halves used the wrong unit, so two steps are
    // checked by their own amounts.
    EXPECT_EQ(find_epoch_time_step("minus10min")->step.minutes, -10);
    EXPECT_EQ(find_epoch_time_step("plus20sec")->step.seconds, 20);
}

TEST(EpochCandidates, TheRuleColoursGreenAndClosenessMarksPaintOverIt) {
    using C = CloseMark;
    // The rule counts the candidates from 1, and 0 stands for none. The marks have five places for
    // four colours because they are counted from 1 too: marks[1] belongs to the first candidate.
    const auto colours = [](int rule, std::array<CloseMark, 5> marks) { return candidate_colours(rule, marks); };
    EXPECT_EQ(colours(0, {}), (std::array<RgbColour, 4>{kLabelWhite, kLabelWhite, kLabelWhite, kLabelWhite}));
    EXPECT_EQ(colours(2, {}), (std::array<RgbColour, 4>{kLabelWhite, kLabelGreen, kLabelWhite, kLabelWhite}));
    // Rule 2 alone would make the second candidate green, but its red mark replaces that colour.
    EXPECT_EQ(colours(2, {C::none, C::yellow, C::red, C::none, C::none}),
              (std::array<RgbColour, 4>{kLabelYellow, kLabelRed, kLabelWhite, kLabelWhite}));
    // A rule beyond the four candidates colours nothing.
    EXPECT_EQ(colours(7, {}), (std::array<RgbColour, 4>{kLabelWhite, kLabelWhite, kLabelWhite, kLabelWhite}));
}

// WCAG's contrast of black text on a background.
double contrast_with_black(const RgbColour& c) {
    // Turns a stored channel value into linear light; very dark values follow a straight line
    // instead of the power curve.
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
    // Black has luminance 0, so only the 0.05 remains below the line: white gives 1.05 / 0.05 =
    // 21, and full red about 0.2626 / 0.05 = 5.25.
    return (luminance + 0.05) / 0.05;
}

TEST(EpochCandidates, BlackTextReadsOnEveryMarksBackground) {
    EXPECT_LT(contrast_with_black(kLabelRed), 7.0) << "full red is what made it hard to read";
    for (const RgbColour& mark : {kLabelWhite, kLabelGreen, kLabelRed, kLabelYellow}) {
        const RgbColour tint = readable_background(mark);
        EXPECT_GE(contrast_with_black(tint), 7.0) << mark[0] << "," << mark[1] << "," << mark[2];
        // Still of the mark's hue: its strongest channel stays the strongest.
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(tint[k] == 255, mark[k] == 255);
    }
    // White needs no lightening, so it must come back unchanged.
    EXPECT_EQ(readable_background(kLabelWhite), kLabelWhite);
}

// The start day is judged first, and the first fault ends the check, so a bad range gives one
// message and one box for the focus.
TEST(PrenatalDaysChecked, DaysAreCheckedInOrderWithTheFocusOnTheFaultyBox) {
    struct Case {
        const char* start;
        const char* end;
        bool ok;
        PrenatalDayBox focus;
        const char* message;
    };
    using D = PrenatalDayBox;
    // The end day must be at least one more than the start, so the lower limit in its message
    // moves: start 10 gives "11 to 450". A leading minus as in "-5" is read as a number and fails
    // the range, whereas the one in "1-" gets a message of its own.
    const Case cases[] = {
        {"400", "401", true, D::start_day, nullptr},
        {"0", "1", true, D::start_day, nullptr},
        {"", "10", false, D::start_day, "Start Day cannot be left BLANK"},
        {"401", "402", false, D::start_day, "Start Day - Invalid number of days - Valid Range 0 to 400"},
        {"-5", "10", false, D::start_day, "Start Day - Invalid number of days - Valid Range 0 to 400"},
        {"a", "10", false, D::start_day, "Illegal character - Re-enter number"},
        {"1-", "10", false, D::start_day, "Minus sign not allowed - Re-enter number"},
        {"10", "", false, D::end_day, "End Day cannot be left BLANK"},
        {"10", "10", false, D::end_day, "End Day - Invalid number of days or less than Start Day - Valid Range 11 to 450"},
        {"10", "451", false, D::end_day, "End Day - Invalid number of days or less than Start Day - Valid Range 11 to 450"},
        {"10", "4x", false, D::end_day, "Illegal character - Re-enter number"},
    };
    for (const Case& c : cases) {
        // New for each row, so that the count of messages below belongs to this row alone.
        RecordingMessages messages;
        const PrenatalDaysChecked range = check_prenatal_range(c.start, c.end, messages);
        EXPECT_EQ(range.ok, c.ok) << c.start << " " << c.end;
        if (c.ok) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(range.end_day, std::stoi(c.end));
            continue;
        }
        EXPECT_EQ(range.focus, c.focus) << c.start << " " << c.end;
        // Stops the test here if nothing was shown, before the last message is read.
        ASSERT_EQ(messages.shown().size(), 1u) << c.start << " " << c.end;
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_EQ(messages.last().title, "VELMORAK");
    }
}

}  // namespace
}  // namespace velmorak
