/*
 * Checks the eclipse searches against known eclipses and against rules that any run of eclipses
 * must keep. EclipseResult carries data both ways: its jd is the starting instant on entry and the
 * eclipse found on return, so a caller sets it before each search or goes on from the last result.
 * The lunation elements and the conversion to Universal Time are also checked on their own.
 */
#include "core/eclipses.h"
#include "core/moon.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmorak {
namespace {

using Search = void (*)(CalculationState&, EclipseResult&);

TEST(Eclipses, KnownEclipses) {
    struct Case {
        const char* name;
        Search search;
        double from;
        double jd, jd_tolerance;
        const char* type;
        double magnitude;  // < 0: not checked
    };
    const Case cases[] = {
        {"total lunar 2000-01-21", next_lunar_eclipse, 2451550.1, 2451564.696, 2e-3, "T", 1.324},
        {"partial lunar 1999-07-28", previous_lunar_eclipse, 2451550.1, 2451387.983, 2e-3, "P", 0.396},
        {"penumbral lunar 1973-06-15", next_lunar_eclipse, 2441834.5, 2441849.37, 0.02, "PN", 0.462},
        {"partial solar 1993-05-21", next_solar_eclipse, 2449108.5, 2449129.097, 2e-3, "P", 0.740},
        {"annular-total 2013-11-03", next_solar_eclipse, 2456585.5, 2456600.0, 0.5, "AT", -1},
        {"annular 1994-05-10", next_solar_eclipse, 2449473.5, 2449483.2, 0.5, "A", -1},
        {"non-central annular 2014-04-29", next_solar_eclipse, 2456748.5, 2456776.8, 0.5, "A", -1},
    };
    for (const auto& c : cases) {
        CalculationState state;
        EclipseResult result;
        result.jd = c.from;
        // A value no eclipse can have, so that an untouched magnitude can be told from a written
        // one.
        result.magnitude = -7.0;
        c.search(state, result);
        EXPECT_NEAR(result.jd, c.jd, c.jd_tolerance) << c.name;
        EXPECT_EQ(result.type, c.type) << c.name;
        if (c.magnitude >= 0) {
            EXPECT_NEAR(result.magnitude, c.magnitude, 1.5e-3) << c.name;
        } else {
            EXPECT_EQ(result.magnitude, -7.0) << c.name;  // central solar: magnitude untouched
        }
    }
}

TEST(Eclipses, LunationElementsOfThePartialSolarEclipse) {
    CalculationState state;
    // Estimates the lunation number: -2441.598 days is -82.68 lunations, and adding 1.03 before
    // rounding down gives -82. Its mean new moon, about 2449128.59, lies half a day before the
    // eclipse.
    const double k = std::floor((2449108.5 - 2451550.09765) / 29.530588853 + 1.03);
    double jde = 0, u = 0, gamma = 0;
    lunation_elements(state, k, jde, u, gamma);
    EXPECT_NEAR(gamma, 1.1348, 1e-4);
    EXPECT_NEAR(u, 0.0097, 1e-4);
    // time_te and the lunar arguments are left at the lunation's mean phase.
    const double mean = 2451550.09765 + 29.530588853 * k;
    EXPECT_NEAR(state.time.time_te[0], (mean - 2451545.0) / 36525.0, 1e-9);
}

// A gap of 20 days is shorter than a lunation, so a different eclipse passes while the same one
// found again fails.
TEST(Eclipses, NextNeverRepeatsAndPreviousNeverReachesTheStart) {
    CalculationState state;
    EclipseResult first;
    first.jd = 2451550.1;
    next_lunar_eclipse(state, first);
    EclipseResult again;
    again.jd = first.jd;
    next_lunar_eclipse(state, again);
    EXPECT_GT(again.jd, first.jd + 20);
    again.jd = first.jd + 1;
    next_lunar_eclipse(state, again);
    EXPECT_GT(again.jd, first.jd + 20);

    EclipseResult solar;
    solar.jd = 2449129.097;  // the instant of the 1993 eclipse itself
    previous_solar_eclipse(state, solar);
    EXPECT_LT(solar.jd, 2449129.097 - 20);
    // The search before this overwrote jd, so the start is set again.
    solar.jd = 2449129.097;
    next_solar_eclipse(state, solar);
    EXPECT_GT(solar.jd, 2449129.097 + 20);
}

TEST(Eclipses, ARunOfEclipsesStaysInOrderAndInTheirSeasons) {
    // Fifty years of lunar and solar eclipses: each follows the last by at least one
    // lunation less a few days, and the longest wait stays under six lunations.
    for (Search search : {next_lunar_eclipse, next_solar_eclipse}) {
        CalculationState state;
        EclipseResult result;
        result.jd = 2433282.5;  // 1950
        double last = 0;
        while (result.jd < 2451544.5) {
            search(state, result);
            // The first eclipse has no predecessor; 0 marks that. The limits come to about 26.5
            // and 180.2 days.
            if (last != 0) {
                EXPECT_GT(result.jd - last, 29.530588853 - 3);
                EXPECT_LT(result.jd - last, 6 * 29.530588853 + 3);
            }
            last = result.jd;
            // Starts the next search a day past the eclipse just found.
            result.jd += 1;
        }
    }
}

TEST(Eclipses, SearchWithoutAnEclipseGivesUpWithAnError) {
    CalculationState state;
    EclipseResult result;
    // Comparisons with NaN are false, so no candidate can count as found, and the search must end
    // with an error instead of running on.
    result.jd = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(next_lunar_eclipse(state, result), RuntimeError);
    result.jd = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(previous_solar_eclipse(state, result), RuntimeError);
}

TEST(Eclipses, UniversalTimeUsesDeltaTAtTheDynamicalInstant) {
    // The conversion changes jd in place. At this size a double resolves about 4.7e-10 day, so the
    // tolerance of 1e-9 is only about two steps wide.
    double jd = 2451545.0;
    jde_to_universal_time(jd);
    EXPECT_NEAR(2451545.0 - jd, delta_t_seconds(0.0) / 86400.0, 1e-9);
}

}  // namespace
}  // namespace velmorak
