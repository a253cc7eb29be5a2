// The birth-time correction on a stand-in search whose eight differences are known
// functions of the birth time, and on a real birth with the real search.

#include "biography/epoch_correction.h"
#include "biography/epoch_saving.h"
#include "biography/epoch_search.h"
#include "common/event_time.h"
#include "core/chart_fixture.h"
#include "core/legacy_numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace velmorak {
namespace {

using testing::ChartFixture;
using testing::EventSpec;
using testing::slot_of;

// A birth at 12:00:00.000 on 31 December 1999 whose differences are given functions of
// the seconds since then.
struct StandIn {
    SlotColumns birth;
    // Differences are numbered 1 to 8, so element 0 stays at 0.0 and the arrays have nine
    // elements.
    std::array<double, 9> differences{};
    std::array<std::function<double(double)>, 9> difference_at{};
    int searches = 0;
    double start_jd = 0;

    StandIn() {
        // The seconds and milliseconds columns are set to "0" next, before start_jd is taken, so
        // that seconds() starts at exactly 0.
        birth = slot_of({31, 12, 1999, 12, 0, 51.5, 0.0});
        birth[21] = "0";
        birth[22] = "0";
        start_jd = jd();
        // A constant 50 never crosses zero and has no slope, so a difference that a test does not
        // replace cannot be chosen as a target.
        for (int i = 1; i <= 8; ++i) difference_at[i] = [](double) { return 50.0; };  // no zero: constant
    }
    double jd() const { return event_julian_day(event_time_fields(birth)); }
    // A Julian day near 2.45 million held in a double resolves to about 40 microseconds. Rounding
    // to whole milliseconds removes that noise, which lets the tests compare with exact values
    // such as 0.0 and 0.01.
    double seconds() const { return std::round((jd() - start_jd) * 86400.0 * 1000.0) / 1000.0; }
    // Recomputes the eight differences from the birth columns as they stand at the moment of the
    // call, so a shift of the birth shows up in them only after another search.
    bool search() {
        ++searches;
        for (int i = 1; i <= 8; ++i) differences[i] = difference_at[i](seconds());
        return true;
    }
    EpochCorrectionOutcome correct(int direction, EpochCorrectionState& state) {
        // The host works on this object's own birth and differences. A correction therefore moves
        // the time that seconds() reads, and the callback refills the same array the correction is
        // looking at.
        EpochCorrectionHost host{birth, differences, [this] { return search(); }};
        return birth_time_correction(direction, state, host);
    }
};

// A difference of `rate` degrees a second with its zero at `zero` seconds.
std::function<double(double)> line(double zero, double rate = 0.004) {
    // Captured by value because the returned function outlives the parameters. With the default
    // rate, line(3.7) gives -0.0148 at 0 s and 0 at 3.7 s.
    return [=](double t) { return rate * (t - zero); };
}

TEST(BirthTimeCorrection, EachPressMovesToTheNextZeroAheadAndMarksTheCandidatesNearIt) {
    StandIn s;
    s.difference_at[2] = line(3.7);    // asc2 on the birth Moon 3.7 s later
    s.difference_at[5] = line(12.0);   // asc1's Descendant 12 s later
    s.difference_at[1] = line(-4.0);   // one behind
    s.difference_at[7] = line(14.5, -0.01);
    s.search();
    EpochCorrectionState state;

    EpochCorrectionOutcome forward = s.correct(1, state);
    ASSERT_TRUE(forward.corrected) << forward.message;
    EXPECT_NEAR(s.seconds(), 3.7, 0.011);
    EXPECT_EQ(state.followed_difference, 2);
    EXPECT_EQ(forward.marks[2], CloseMark::red);
    // Candidate 1 takes its mark from differences 1 and 5. At 3.7 s they are 0.004 x 7.7 = 0.0308
    // and 0.004 x -8.3 = -0.0332 degrees, both too large even for yellow.
    EXPECT_EQ(forward.marks[1], CloseMark::none) << "12 s from the Descendant zero, 7.7 s from the other";
    EXPECT_EQ(forward.marks[3], CloseMark::none);

    // The same button again leaves that zero for the next one.
    forward = s.correct(1, state);
    ASSERT_TRUE(forward.corrected);
    EXPECT_NEAR(s.seconds(), 12.0, 0.011);
    EXPECT_EQ(state.followed_difference, 5);
    EXPECT_EQ(forward.marks[1], CloseMark::red);
    // Candidate 3 covers differences 3 and 7. At 12 s difference 7 is -0.01 x (12 - 14.5) = 0.025
    // degrees, close enough for yellow but not for red.
    EXPECT_EQ(forward.marks[3], CloseMark::yellow) << "difference 7 is 2.5 s away";

    // Backward never takes a zero ahead: back to 3.7 s.
    const EpochCorrectionOutcome backward = s.correct(-1, state);
    ASSERT_TRUE(backward.corrected);
    EXPECT_NEAR(s.seconds(), 3.7, 0.011);
    EXPECT_EQ(state.followed_difference, 2);
}

TEST(BirthTimeCorrection, AZeroCloserThanTheTrialStepEndsAfterOneTrialStep) {
    StandIn s;
    // The first trial step of 10 ms leaves this zero 5 ms away, less than another step, so the
    // correction accepts 0.01 s without a further search.
    s.difference_at[3] = line(0.015);
    s.search();
    EpochCorrectionState state;
    const int before = s.searches;
    const EpochCorrectionOutcome outcome = s.correct(1, state);
    EXPECT_TRUE(outcome.corrected);
    EXPECT_DOUBLE_EQ(s.seconds(), 0.01);
    EXPECT_EQ(s.searches - before, 1);
    // Ending on the trial step records no followed difference, so the state keeps its initial 0.
    EXPECT_EQ(state.followed_difference, 0);
}

TEST(BirthTimeCorrection, TrialStepsCarryTheBirthPastTheZeroTheLastCorrectionFound) {
    StandIn s;
    s.difference_at[2] = line(0.015);  // the zero found last, still 15 ms ahead
    s.difference_at[3] = line(1.0);
    s.search();
    EpochCorrectionState state;
    // Setting the followed difference by hand imitates a previous correction that stopped just
    // short of this zero. After one 10 ms step it is still 5 ms ahead, and it must not be picked
    // again.
    state.followed_difference = 2;
    const int before = s.searches;
    ASSERT_TRUE(s.correct(1, state).corrected);
    EXPECT_NEAR(s.seconds(), 1.0, 0.011) << "on to the next zero, not the one it stood on";
    EXPECT_EQ(state.followed_difference, 3);
    EXPECT_GE(s.searches - before, 3) << "three trial steps of 10 ms to leave the zero behind";
}

TEST(BirthTimeCorrection, WithoutAZeroAheadTheBirthTimeIsRestoredAndTheUserTold) {
    struct Case {
        const char* what;
        int direction;
        std::function<void(StandIn&)> set_up;
    };
    // Each case replaces one difference and leaves the rest constant. For 10 / (t + 1) the tangent
    // at t meets zero at 2t + 1, so estimates run 1, 3, 7 and onward without arriving, and the
    // search limit has to end the attempt. The last case puts its zero at 200000 s, beyond the
    // 86400 s of a day.
    const Case cases[] = {
        {"every zero behind", 1, [](StandIn& s) { s.difference_at[1] = line(-20.0); }},
        {"every zero ahead, going back", -1, [](StandIn& s) { s.difference_at[4] = line(20.0); }},
        {"no difference changes (p = d)", 1, [](StandIn&) {}},
        // A difference that recedes as it is approached: its estimate is always ahead.
        {"a zero that is never reached", 1,
         [](StandIn& s) { s.difference_at[6] = [](double t) { return 10.0 / (t + 1.0); }; }},
        {"a zero more than a day ahead", 1, [](StandIn& s) { s.difference_at[8] = line(200000.0, 1e-5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandIn s;
        c.set_up(s);
        s.search();
        const std::array<double, 9> before = s.differences;
        EpochCorrectionState state;
        // A value other than the initial 0 shows that a failed correction leaves the state alone
        // instead of resetting it.
        state.followed_difference = 6;
        const EpochCorrectionOutcome outcome = s.correct(c.direction, state);
        EXPECT_FALSE(outcome.corrected);
        EXPECT_EQ(outcome.title, "BIRTH TIME CORRECTION");
        EXPECT_EQ(outcome.message, "No epoch difference reaches zero in this direction - the birth time is unchanged");
        EXPECT_EQ(s.seconds(), 0.0);
        EXPECT_EQ(s.birth[19], "12");
        // Exact equality is fair here because the differences depend solely on the rounded
        // seconds, which are back at 0.
        EXPECT_EQ(s.differences, before) << "the search is made again at the restored time";
        EXPECT_EQ(state.followed_difference, 6);
        // The bound adds the search made by the test itself, the two limits, and the one search
        // that refreshes the differences after the time is restored.
        EXPECT_LE(s.searches, 1 + kCorrectionTrialLimit + kCorrectionSearchLimit + 1);
    }
}

TEST(BirthTimeCorrection, AFailedSearchPutsTheBirthTimeBack) {
    StandIn s;
    s.difference_at[2] = line(3.7);
    s.search();
    EpochCorrectionState state;
    bool fail = true;
    EpochCorrectionHost host{s.birth, s.differences, [&] {
                                 s.search();
                                 // std::exchange returns the old flag and clears it, so the first
                                 // call through the host reports failure and later ones succeed,
                                 // including any made after the time is put back. The direct
                                 // search above does not use up the failure.
                                 return !std::exchange(fail, false);
                             }};
    const EpochCorrectionOutcome outcome = birth_time_correction(1, state, host);
    EXPECT_FALSE(outcome.corrected);
    // This title differs from the one given when no zero is found, so the user can tell the two
    // outcomes apart.
    EXPECT_EQ(outcome.title, "EPOCH SEARCH");
    EXPECT_EQ(s.seconds(), 0.0);
}

TEST(BirthTimeCorrection, StepsAreAppliedAsHoursMinutesSecondsAndMilliseconds) {
    // Rounding to milliseconds comes before the split: -86399.9996 becomes -86400 s and so -24
    // hours, not 23:59:59 with 1000 ms over. 40000.2504 s is 11 h (39600 s), 6 min, 40 s and 250
    // ms. Hours are not carried into days, and a negative step has negative parts.
    const std::tuple<double, DateTimeParts> cases[] = {
        {0.01, {0, 0, 0, 0, 0, 0, 10}},
        {-0.01, {0, 0, 0, 0, 0, 0, -10}},
        {40000.2504, {0, 0, 0, 11, 6, 40, 250}},
        {-86399.9996, {0, 0, 0, -24, 0, 0, 0}},
        {2.0004, {0, 0, 0, 0, 0, 2, 0}},
        {2.0015, {0, 0, 0, 0, 0, 2, 2}},
    };
    for (const auto& [seconds, expected] : cases) {
        const DateTimeParts p = shift_parts(seconds);
        EXPECT_EQ(std::tuple(p.hours, p.minutes, p.seconds, p.milliseconds),
                  std::tuple(expected.hours, expected.minutes, expected.seconds, expected.milliseconds))
            << seconds;
    }
}

// ---- A real birth ---------------------------------------------------------------------

struct RealBirth {
    ChartFixture chart;
    ChartSlots slots;
    EpochResults results;
    EpochCorrectionState state;

    RealBirth() {
        SlotColumns s = slot_of({8, 11, 2003, 18, 15, -33.8667, 151.2, "Z", 150.0, 1.0});
        s[1] = "Birth";
        s[6] = "Sydney";
        s[50] = "N";
        s[52] = "9";
        // Slot 2 holds the stored event and slot 5 the working birth that corrections shift. Both
        // start from the same columns, and slot 5 also repeats columns 6 to 14 in 29 to 37.
        slots.slots[2] = s;
        slots.active_slot = 2;
        slots.slots[5] = s;
        for (int c = 6; c <= 14; ++c) slots.slots[5][c + 23] = s[c];
        search();
    }
    bool search() {
        EpochSearchContext context{chart.state, chart.inputs, {}, false};
        return list_epoch_dates(context, slots, EpochMonths{10, true}, results);
    }
    EpochCorrectionOutcome correct(int direction) {
        // The correction is given slot 5, not the active slot 2, so the event changes only when a
        // choice is saved.
        EpochCorrectionHost host{slots.slots[5], results.differences, [this] { return search(); }};
        return birth_time_correction(direction, state, host);
    }
};

TEST(BirthTimeCorrection, OnARealBirthForwardBringsADifferenceToZero) {
    RealBirth b;
    const double before = event_julian_day(event_time_fields(b.slots.slots[5]));
    const EpochCorrectionOutcome outcome = b.correct(1);
    ASSERT_TRUE(outcome.corrected) << outcome.message;
    const double after = event_julian_day(event_time_fields(b.slots.slots[5]));
    EXPECT_GT(after, before);
    ASSERT_GE(b.state.followed_difference, 1);
    EXPECT_LE(std::fabs(b.results.differences[b.state.followed_difference]), 0.005);
    // Differences 1 to 4 and 5 to 8 belong to the same four candidates: 5 maps to 1 and 7 to 3.
    const int candidate = (b.state.followed_difference - 1) % 4 + 1;
    EXPECT_EQ(outcome.marks[candidate], CloseMark::red);
    EXPECT_EQ(b.slots.slots[2][19], "18") << "the event itself is not touched";
}

TEST(SavingTheEpoch, AChoiceAfterABackwardCorrectionStoresTheCorrectedBirthAndItsEpoch) {
    RealBirth b;
    ASSERT_TRUE(b.correct(-1).corrected);
    // Copies are taken before saving, so the expected values cannot be altered by the call under
    // test.
    const SlotColumns corrected = b.slots.slots[5];
    const SlotColumns asc1 = b.slots.slots[7];
    save_epoch_choice(b.slots, 7, b.results.months);
    const SlotColumns& event = b.slots.slots[2];
    for (int c : {15, 16, 17, 19, 20, 21, 22}) EXPECT_EQ(event[c], corrected[c]) << c;
    for (int c = 6; c <= 17; ++c) EXPECT_EQ(event[c + 23], asc1[c]) << c;
    // Column 18 is not copied, so the offset falls from 23 to 22: column 17 goes to 40 and column
    // 19 to 41.
    for (int c = 19; c <= 22; ++c) EXPECT_EQ(event[c + 22], asc1[c]) << c;
    EXPECT_EQ(event[45], "Asc");
    EXPECT_EQ(event[50], "Y");
    // The event began with "9" here and "N" in column 50, so both checks prove that the save wrote
    // them.
    EXPECT_EQ(event[52], "10");
    EXPECT_EQ(event[53], "T");
    EXPECT_EQ(event[23], b.slots.slots[5][23]) << "zone columns stay the event's";
    // The epoch slot reads the stored epoch as Greenwich time: the same moment as asc1.
    const SlotColumns& epoch = b.slots.slots[18];
    EXPECT_EQ(epoch[1], "Epoch");
    // The tolerance of 1e-8 day is a little under one millisecond.
    EXPECT_NEAR(event_julian_day(event_time_fields(epoch)), event_julian_day(event_time_fields(asc1)), 1e-8);

    // The index date is stored as Greenwich time too, the same moment as slot 6.
    save_epoch_choice(b.slots, 6, EpochMonths{0, false});
    EXPECT_EQ(b.slots.slots[2][45], " ");
    EXPECT_EQ(b.slots.slots[2][52], "10") << "no month count chosen: the stored one stays";
    EXPECT_EQ(b.slots.slots[2][53], "F");
    EXPECT_NEAR(event_julian_day(event_time_fields(b.slots.slots[18])),
                event_julian_day(event_time_fields(b.slots.slots[6])), 1e-8);
    EXPECT_NE(b.slots.slots[2][41], b.slots.slots[6][19]) << "11 hours from the zone time of the birth";

    // With slot 7 checked above, these cover the four epoch lines: 7 and 8 store "Asc", 9 and 10
    // "Des". Saving them in turn also shows that each choice overwrites the previous one.
    const std::pair<int, const char*> lines[] = {{8, "Asc"}, {9, "Des"}, {10, "Des"}};
    for (const auto& [slot, moon_on] : lines) {
        save_epoch_choice(b.slots, slot, b.results.months);
        EXPECT_EQ(b.slots.slots[2][45], moon_on) << slot;
    }
    // The whole slot is compared, so a save from slot 5 may not change a single column.
    const SlotColumns kept = b.slots.slots[2];
    save_epoch_choice(b.slots, 5, b.results.months);
    EXPECT_EQ(b.slots.slots[2], kept) << "the birth line is no choice";
}

}  // namespace
}  // namespace velmorak
