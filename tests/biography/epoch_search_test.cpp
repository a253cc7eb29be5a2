// The prenatal epoch search on real births against the reference ephemeris: every
// candidate's Moon on the birth Ascendant or Descendant, the index Moon back on the birth
// Moon (or elongation), the eight differences, the pairs on both sides of the index
// date and the rule's candidate; and the texts of the result lines.

#include "biography/epoch_saving.h"
#include "biography/epoch_search.h"
#include "common/event_time.h"
#include "core/angles.h"
#include "core/chart_fixture.h"
#include "core/legacy_numeric.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

#include <cmath>
#include <set>
#include <string>

namespace velmorak {
namespace {

using testing::ChartFixture;
using testing::EventSpec;
using testing::slot_of;

// A birth in slot 5 standing at its own place as the epoch place, slot 1 the active event.
struct EpochFixture {
    ChartFixture chart;
    ChartSlots slots;
    EpochResults results;

    explicit EpochFixture(const EventSpec& birth) {
        SlotColumns s = slot_of(birth);
        s[1] = "Birth";
        s[6] = "Birthplace";
        s[50] = "N";
        slots.slots[1] = s;
        slots.active_slot = 1;
        prepare();
    }
    // CALCULATE EPOCH with the epoch at the birth place.
    void prepare() {
        slots.slots[5] = slots.slots[1];
        for (int c = 6; c <= 14; ++c) slots.slots[5][c + 23] = slots.slots[5][c];
    }
    bool search(int months, bool sidereal) {
        EpochSearchContext context{chart.state, chart.inputs, {}, false};
        return list_epoch_dates(context, slots, EpochMonths{months, sidereal}, results);
    }
    double julian_day(int slot) const { return event_julian_day(event_time_fields(slots.slots[slot])); }
};

TEST(EpochTexts, CaptionAndDayCountsAreWrittenAsTheResultLinesShowThem) {
    EXPECT_EQ(lunar_months_caption({10, true}), "-10 Sidereal Months");
    EXPECT_EQ(lunar_months_caption({9, false}), "-9 Synodic Months");
    EXPECT_EQ(lunar_months_caption({0, true}), "0 Sidereal Months");
    const std::pair<double, const char*> counts[] = {
        {273.29, " 273.2"}, {-2.45, "-2.5"}, {0.0, " 0"}, {0.04, " 0"}, {-0.04, "-.1"}, {28.0, " 28"}};
    for (const auto& [days, text] : counts) EXPECT_EQ(epoch_day_count_text(days), text) << days;
}

TEST(EpochGreenwichTime, ZoneMeridianSavingAndLocalMeanTimeAreRewrittenAsTheSameMoment) {
    const EventSpec cases[] = {
        {8, 11, 2003, 0, 15, -33.8667, 151.2, "Z", 150.0, 1.0},  // 11 h east: the day before
        {31, 12, 1999, 20, 30, 40.7, -74.0, "Z", -75.0, 0.0},    // 5 h west: over the year's end
        {21, 5, 1871, 14, 0, 48.85, 2.35, "L"},                  // local mean time at Paris
        {1, 3, 2000, 0, 0, 51.5, 0.0, "M", 0.0, 2.0},            // double summer time, before March
    };
    for (const EventSpec& e : cases) {
        SlotColumns slot = slot_of(e);
        const double before = event_julian_day(event_time_fields(slot));
        rewrite_as_greenwich_time(slot);
        EXPECT_NEAR(event_julian_day(event_time_fields(slot)), before, 1e-8) << e.year;
        EXPECT_EQ(slot[24], "Z");
        EXPECT_EQ(val(slot[25]) + val(slot[27]) + val(slot[28]), 0.0);
    }
    SlotColumns sydney = slot_of(cases[0]);
    rewrite_as_greenwich_time(sydney);
    EXPECT_EQ(sydney[15] + "/" + sydney[16] + "/" + sydney[17] + " " + sydney[19] + ":" + sydney[20], "7/11/2003 13:15");
}

TEST(EpochSearch, WithNoMonthsTheIndexDateIsTheBirthItself) {
    EpochFixture f({14, 3, 1987, 9, 40, 51.5, -0.1167});
    const SlotColumns birth = f.slots.slots[5];
    ASSERT_TRUE(f.search(0, true));
    EXPECT_EQ(f.results.months_caption, "0 Sidereal Months");
    EXPECT_NEAR(f.julian_day(6), f.julian_day(5), 1e-9);
    EXPECT_NE(f.results.texts[2].find("( 0)"), std::string::npos) << f.results.texts[2];
    EXPECT_EQ(f.slots.slots[5], birth) << "slot 5 is read, not changed";
}

#ifdef VELMORAK_HAVE_SWE

double swe_moon(double jd_ut) {
    double xx[6];
    char error[256] = "";
    EXPECT_GE(swe_calc_ut(jd_ut, SE_MOON, SEFLG_SWIEPH, xx, error), 0) << error;
    return xx[0];
}

double swe_sun(double jd_ut) {
    double xx[6];
    char error[256] = "";
    EXPECT_GE(swe_calc_ut(jd_ut, SE_SUN, SEFLG_SWIEPH, xx, error), 0) << error;
    return xx[0];
}

double swe_ascendant(double jd_ut, const EventSpec& e) {
    double cusps[13];
    double ascmc[10];
    swe_houses(jd_ut, e.latitude, e.longitude, 'P', cusps, ascmc);
    return ascmc[0];
}

// Degrees, -180 to 180.
double wrap(double degrees) { return std::remainder(degrees, 360.0); }

struct Birth {
    const char* name;
    EventSpec spec;
};

// North and south, one before 1900, waxing and waning Moons above and below the horizon.
const Birth kBirths[] = {
    {"London 1987", {14, 3, 1987, 9, 40, 51.5, -0.1167, "Z", 0.0}},
    {"London 1987 evening", {14, 3, 1987, 21, 40, 51.5, -0.1167, "Z", 0.0}},
    {"Sydney 2003", {8, 11, 2003, 18, 15, -33.8667, 151.2, "Z", 150.0, 1.0}},
    {"Sydney 2003 morning", {8, 11, 2003, 6, 15, -33.8667, 151.2, "Z", 150.0, 1.0}},
    {"Paris 1871", {21, 5, 1871, 14, 0, 48.85, 2.35, "L"}},
    {"Paris 1871 night", {21, 5, 1871, 2, 0, 48.85, 2.35, "L"}},
    {"Buenos Aires 1990 morning", {20, 1, 1990, 9, 5, -34.6, -58.38, "Z", -45.0}},
    {"Buenos Aires 1990 evening", {20, 1, 1990, 21, 5, -34.6, -58.38, "Z", -45.0}},
};

struct Months {
    int count;
    bool sidereal;
};
const Months kMonths[] = {{10, true}, {10, false}, {6, true}, {12, false}, {9, false}, {12, true}};

TEST(EpochSearchAccuracy, CandidatesIndexDateDifferencesAndRuleAgreeWithTheReferenceEphemeris) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    // 30": the approach tolerance (10.3") and the Moon series' error.
    const double limit = 30.0 / 3600.0;
    std::set<std::string> rule_cases;
    double worst_candidate = 0.0;
    double worst_index = 0.0;
    double worst_difference = 0.0;
    for (const Birth& birth : kBirths) {
        for (const Months& months : kMonths) {
            SCOPED_TRACE(std::string(birth.name) + " " + std::to_string(months.count) + (months.sidereal ? "T" : "F"));
            EpochFixture f(birth.spec);
            ASSERT_TRUE(f.search(months.count, months.sidereal));
            const double jd_birth = f.julian_day(5);
            const double birth_moon = swe_moon(jd_birth);
            const double birth_sun = swe_sun(jd_birth);
            const double birth_asc = swe_ascendant(jd_birth, birth.spec);

            // The index date: the Moon back on its birth longitude, or on its birth elongation.
            const double jd_index = f.julian_day(6);
            const double index_error = months.sidereal
                                           ? wrap(swe_moon(jd_index) - birth_moon)
                                           : wrap((swe_moon(jd_index) - swe_sun(jd_index)) - (birth_moon - birth_sun));
            worst_index = std::fmax(worst_index, std::fabs(index_error));
            EXPECT_LE(std::fabs(index_error), limit);
            const double expected_days = (months.sidereal ? 27.32 : 29.53) * months.count;
            EXPECT_LT(std::fabs(jd_birth - jd_index - expected_days), 15.0);

            std::array<double, 5> jd{};
            for (int k = 1; k <= 4; ++k) {
                jd[k] = f.julian_day(6 + k);
                const double target = k <= 2 ? birth_asc : birth_asc + 180.0;
                const double error = wrap(swe_moon(jd[k]) - target);
                worst_candidate = std::fmax(worst_candidate, std::fabs(error));
                EXPECT_LE(std::fabs(error), limit) << "candidate " << k;
                // The candidate's own angles against the birth Moon, at the program's instants.
                const double asc = swe_ascendant(jd[k], birth.spec);
                for (const auto& [i, angle] : {std::pair{k, asc}, std::pair{k + 4, asc + 180.0}}) {
                    const double d = wrap(f.results.differences[i] - wrap(birth_moon - angle));
                    worst_difference = std::fmax(worst_difference, std::fabs(d));
                    EXPECT_LE(std::fabs(d), limit) << "difference " << i;
                }
                EXPECT_EQ(f.slots.slots[6 + k][24], "Z") << "candidates are Greenwich time";
            }
            // Each pair on both sides of the index date.
            EXPECT_LT((jd[1] - jd_index) * (jd[2] - jd_index), 0.0);
            EXPECT_LT((jd[3] - jd_index) * (jd[4] - jd_index), 0.0);

            // The rule: waxing takes an Ascendant candidate, waning a Descendant one; after
            // the index date when waxing above or waning below the horizon.
            const bool waxing = wrap(birth_moon - birth_sun) > 0;
            const bool above = wrap(birth_moon - birth_asc) <= 0;
            const int first = waxing ? 1 : 3;
            const bool after = waxing == above;
            const int expected = ((jd[first] > jd_index) == after) ? first : first + 1;
            EXPECT_EQ(f.results.rule_candidate, expected);
            rule_cases.insert(std::string(waxing ? "waxing" : "waning") + (above ? " above" : " below"));
        }
    }
    std::printf("  candidates within %.2f\", index within %.2f\", differences within %.2f\"\n",
                worst_candidate * 3600, worst_index * 3600, worst_difference * 3600);
    EXPECT_EQ(rule_cases.size(), 4u) << "the births cover the four cases of the rule";
}

// The words a user reads each result line by, against the reference ephemeris: the birth
// line and the index line end with the birth Moon's phase (" WAXING" ahead of the Sun, else
// " WANING") and its place to the horizon (" ABOVE" where the Moon has passed the
// Ascendant, lying at or behind it in longitude, else " BELOW"); each candidate's line with
// the same words of its own moment and " SHORTER" after the index date, else " LONGER".
TEST(EpochSearchAccuracy, EachLineEndsWithItsMoonsPhaseAndPlaceToTheHorizonAsTheReferenceEphemerisGivesThem) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    const auto words = [](double jd, const EventSpec& place) {
        const double moon = swe_moon(jd);
        return std::string(wrap(moon - swe_sun(jd)) > 0 ? " WAXING" : " WANING") +
               (wrap(moon - swe_ascendant(jd, place)) <= 0 ? " ABOVE" : " BELOW");
    };
    const auto ends_with = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    std::set<std::string> seen;
    for (const Birth& birth : kBirths) {
        SCOPED_TRACE(birth.name);
        EpochFixture f(birth.spec);
        ASSERT_TRUE(f.search(10, true));
        const std::string birth_words = words(f.julian_day(5), birth.spec);
        seen.insert(birth_words);
        EXPECT_TRUE(ends_with(f.results.texts[1], birth_words)) << f.results.texts[1] << " | " << birth_words;
        EXPECT_TRUE(ends_with(f.results.texts[2], birth_words)) << f.results.texts[2] << " | " << birth_words;
        for (int k = 1; k <= 4; ++k) {
            const std::string expected =
                words(f.julian_day(6 + k), birth.spec) + (f.julian_day(6 + k) > f.julian_day(6) ? " SHORTER" : " LONGER");
            seen.insert(expected.substr(0, expected.rfind(' ')));
            EXPECT_TRUE(ends_with(f.results.texts[static_cast<std::size_t>(2 + k)], expected))
                << f.results.texts[static_cast<std::size_t>(2 + k)] << " | " << expected;
        }
    }
    EXPECT_EQ(seen.size(), 4u) << "the lines cover both phases above and below the horizon";
}

#endif

}  // namespace
}  // namespace velmorak
