// The zodiac offset of the tropical, draconic, star and epoch zodiacs.

#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/moon.h"
#include "core/series_time.h"
#include "core/zodiac_offset.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

// te is in Julian centuries of 36525 days from J2000, negative before it. The instant has to be in
// the state before the lunar arguments are worked out, as that call is given nothing but the
// state.
CalculationState state_at_centuries(double te) {
    CalculationState state;
    set_time_arguments_from_jde(state, 2451545.0 + te * 36525.0);
    lunar_arguments(state);
    return state;
}

// The two values are not mirror images: their sizes differ by about 0.00062 degrees, because the
// precession also has a term in the square of the time.
TEST(ChartZodiacOffset, GeneralPrecessionOverACenturyEitherWay) {
    EXPECT_NEAR(general_precession_deg(1.0), 1.3963094335, 1e-10);
    EXPECT_NEAR(general_precession_deg(-1.0), -1.3956927665, 1e-10);
    EXPECT_EQ(general_precession_deg(0.0), 0.0);
}

TEST(ChartZodiacOffset, TropicalIsZeroAtAnyDate) {
    RecordingMessages messages;
    for (double te : {-3.0, 0.0, 0.26}) {
        CalculationState state = state_at_centuries(te);
        // A nonzero start shows that the tropical zodiac writes its zero and does not merely skip
        // the calculation.
        state.zodiac_offset = 1.0;
        calculate_vernal_point(state, ZodiacOffsetInputs{}, messages);
        EXPECT_EQ(state.chart.zodiac_offset_deg, 0.0);
        EXPECT_EQ(state.zodiac_offset, 0.0);
    }
}

// The offset is the reference longitude minus the star's tropical longitude, brought into one
// turn. For Spica at 203.1434333 that is 180 - 203.1434333 + 360 = 336.8565667.
TEST(ChartZodiacOffset, StarZodiacsKeepTheirReferenceStarInPlace) {
    RecordingMessages messages;
    ZodiacOffsetInputs spica;
    spica.current_zodiac = "Fagan";
    spica.sidereal_reference = "Spica";
    spica.sidereal_reference_longitude = 180.0f;
    CalculationState state = state_at_centuries(-0.5);  // the start of 1950
    calculate_vernal_point(state, spica, messages);
    EXPECT_NEAR(state.chart.zodiac_offset_deg, 336.8565667, 1e-7);
    EXPECT_DOUBLE_EQ(state.zodiac_offset, state.chart.zodiac_offset_deg * kDegToRad);

    // The copy keeps the zodiac name "Fagan", yet the offset follows the new star and its
    // longitude: the reference decides, not the name.
    ZodiacOffsetInputs aldebaran = spica;
    aldebaran.sidereal_reference = "Aldebaran";
    aldebaran.sidereal_reference_longitude = 75.0f;
    state = state_at_centuries(0.0);
    calculate_vernal_point(state, aldebaran, messages);
    EXPECT_NEAR(state.chart.zodiac_offset_deg, 75.0 - 69.7886304, 1e-7);
}

TEST(ChartZodiacOffset, EpochZodiacLosesThePrecessionSinceJ2000) {
    RecordingMessages messages;
    ZodiacOffsetInputs epoch;
    epoch.current_zodiac = "Mine";
    epoch.sidereal_reference = "Epoch";
    epoch.epoch_zodiac_offset = 24.5;
    CalculationState state = state_at_centuries(0.0);
    calculate_vernal_point(state, epoch, messages);
    EXPECT_NEAR(state.chart.zodiac_offset_deg, 24.5, 1e-12);
    state = state_at_centuries(1.0);
    calculate_vernal_point(state, epoch, messages);
    EXPECT_NEAR(state.chart.zodiac_offset_deg, 24.5 - 1.3963094335, 1e-9);
    // The state is still one century after J2000, so 0.5 - 1.3963 = -0.8963 comes out as 359.1037.
    epoch.epoch_zodiac_offset = 0.5;  // negative offsets come out in [0, 360)
    calculate_vernal_point(state, epoch, messages);
    EXPECT_NEAR(state.chart.zodiac_offset_deg, 360.0 + 0.5 - 1.3963094335, 1e-9);
}

TEST(ChartZodiacOffset, DraconicPutsTheChosenNodeAtZero) {
    RecordingMessages messages;
    ZodiacOffsetInputs draconic;
    draconic.current_zodiac = "Draconic";
    CalculationState state = state_at_centuries(0.137);
    // 0.3 radians is about 17.2 degrees, far beyond the tolerance below, so a node that still
    // carried the old offset would fail the comparison with the fresh state.
    state.zodiac_offset = 0.3;  // a stale offset must not leak into the node
    calculate_moon_node(state, 0, 1, 0);
    CalculationState fresh = state_at_centuries(0.137);
    calculate_moon_node(fresh, 0, 1, 0);
    const double true_node_deg = fresh.lunar_argument_values[lunar_argument::true_node] * kRadToDeg;

    // Options 0 and 1 both select the true node. The second pass starts with the offset written by
    // the first, so it also checks that repeated calls do not add up.
    for (std::int16_t option : {std::int16_t{0}, std::int16_t{1}}) {
        draconic.moon_node = option;
        calculate_vernal_point(state, draconic, messages);
        EXPECT_NEAR(state.chart.zodiac_offset_deg, 360.0 - true_node_deg, 1e-9) << option;
    }
    // Option 2 takes the mean node, the omega argument, which is kept in radians.
    draconic.moon_node = 2;
    calculate_vernal_point(state, draconic, messages);
    const double mean_node_deg = state.lunar_argument_values[lunar_argument::omega] * 57.29577951308238;
    EXPECT_NEAR(state.chart.zodiac_offset_deg, 360.0 - mean_node_deg, 1e-9);
    // The two nodes must differ at this date, or the check above would pass with the wrong one.
    EXPECT_GT(std::abs(mean_node_deg - true_node_deg), 1e-4);
}

TEST(ChartZodiacOffset, UnknownReferenceStarEndsTheProgram) {
    RecordingMessages messages;
    ZodiacOffsetInputs vega;
    vega.current_zodiac = "Mine";
    vega.sidereal_reference = "Vega";
    CalculationState state = state_at_centuries(0.0);
    // An unknown star is not replaced by a default offset: the message is recorded first, then the
    // error is thrown.
    EXPECT_THROW(calculate_vernal_point(state, vega, messages), FatalError);
    // ASSERT ends the test here, so last() is not asked of an empty record.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().title, "Fatal Error in CALCULATE VERNAL POINT");
    EXPECT_EQ(messages.last().text, "QZ13-This is a fatal error. Please contact Wessikar");
}

}  // namespace
}  // namespace velmorak
