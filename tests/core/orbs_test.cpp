/*
 * Pins down how an orb is worked out for a star and for an aspect. The star half feeds star_orb
 * one shared set of options and varies the set digit and the magnitudes V and M, so each expected
 * number follows from limits, a straight line or a class table. The aspect half picks an orb table
 * by body number, then an entry by aspect number, and also checks the two ways a call can fail: an
 * exception alone, or a message followed by an exception.
 */
#include "core/orbs.h"

#include <gtest/gtest.h>

#include "core/messages.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

// The orb_3 to orb_6 groups feed sets 4, 5, 7 and 8, while sets 3, 6 and 9 combine two others.
// Changing a number here moves expected values in more than one set.
StarOrbOptions sample_star_orbs() {
    StarOrbOptions o;
    o.orb_1_magnitude = 3.0; o.orb_1_degs = 2; o.orb_1_mins = 30;   // 2.5
    o.orb_2_magnitude = -2.0; o.orb_2_degs = 1; o.orb_2_mins = 15;  // 1.25
    o.orb_3_magnitude = 5.0;
    o.orb_3_mag1_degs = 5; o.orb_3_mag1_mins = 0;   // a1 = 5
    o.orb_3_mag6_degs = 1; o.orb_3_mag6_mins = 0;   // a6 = 1
    o.orb_4_magnitude = 0.0;
    o.orb_4_mag1_degs = 3; o.orb_4_mag1_mins = 0;
    o.orb_4_mag6_degs = 0; o.orb_4_mag6_mins = 30;
    // Classes count from 1 to 6, so index 0 of these tables is left alone.
    for (int k = 1; k <= 6; ++k) {
        o.orb_5_mag_degs[k] = 7 - k;  // class 1: 6°, class 6: 1°
        o.orb_5_mag_mins[k] = 0;
        o.orb_6_mag_degs[k] = 0;
        o.orb_6_mag_mins[k] = 10.0 * k;  // class k: k/6 degrees
    }
    return o;
}

TEST(StarOrb, SetTextMustBeOneToNine) {
    const StarOrbOptions o = sample_star_orbs();
    // V 1 and M -5 lie within the limits of the sample options, so a zero here can come only from
    // the set text.
    for (const char* set : {"0", "10", " 1", "", "a", "1 "}) EXPECT_EQ(star_orb(o, set, 1.0f, -5.0f), 0.0f) << set;
}

TEST(StarOrb, LimitsProgressiveLinesAndClasses) {
    const StarOrbOptions o = sample_star_orbs();
    struct Case { const char* set; float v, m, expected; };
    const Case cases[] = {
        {"1", 3.0f, 0.0f, 2.5f},      {"1", 3.0001f, 0.0f, 0.0f},   // limit inclusive
        {"2", 9.0f, -2.0f, 1.25f},    {"2", 0.0f, -1.9f, 0.0f},
        {"3", 1.0f, -3.0f, 1.25f},    {"3", 4.0f, -3.0f, 0.0f},     {"3", 1.0f, 0.0f, 0.0f},
        {"4", 1.0f, 0.0f, 5.0f},      {"4", 6.0f, 0.0f, 0.0f},      {"4", 3.5f, 0.0f, 3.0f},
        {"4", -1.5f, 0.0f, 7.0f},     {"4", 5.0f, 0.0f, 1.8f},
        // Set 5 grades by M: 3 at -8, 0.5 at 4; V plays no part.
        {"5", 6.0f, 0.0f, 3 - 2.5f * 8 / 12},  {"5", 1.0f, -8.0f, 3.0f},  {"5", 9.0f, -8.0f, 3.0f},
        {"5", 1.0f, -11.0f, 3.625f},          {"5", 1.0f, 0.5f, 0.0f},   // limit by M
        {"6", 1.0f, -1.0f, 3 - 2.5f * 7 / 12}, {"6", 5.0f, -9.0f, 1.8f}, // the smaller orb
        {"6", 5.5f, -1.0f, 0.0f},     {"6", 1.0f, 1.0f, 0.0f},
        {"7", 2.0f, 0.0f, 5.0f},      {"7", 1.99f, 0.0f, 6.0f},     {"7", 6.0f, 0.0f, 1.0f},
        {"7", 12.0f, 0.0f, 1.0f},     {"7", -1.0f, 0.0f, 6.0f},
        {"8", 0.0f, -2.0f, 0.5f},     {"8", 0.0f, -1.9f, 4 / 6.0f}, {"8", 0.0f, 1.0f, 5 / 6.0f},
        {"8", 0.0f, -6.0f, 1 / 6.0f}, {"8", 0.0f, 3.0f, 1.0f},      {"8", 0.0f, -5.9f, 2 / 6.0f},
        {"9", 6.0f, 3.0f, 1.0f},      {"9", 1.0f, -7.0f, 1 / 6.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(star_orb(o, c.set, c.v, c.m), c.expected) << c.set << " V " << c.v << " M " << c.m;
}

// V 1 passes the limit of 6, so the zero comes from the orb's degrees and minutes rather than from
// the limit.
TEST(StarOrb, ZeroOrbFieldsGiveZero) {
    StarOrbOptions o;
    o.orb_1_magnitude = 6;
    EXPECT_EQ(star_orb(o, "1", 1.0f, 0.0f), 0.0f);
    EXPECT_EQ(star_orb(o, "9", 1.0f, 0.0f), 0.0f);
}

// Aspect numbers index these lists directly: entry 1 holds the orb under test, entry 2 a
// deliberate zero, and 3 is already outside.
AspectOrbTables sample_aspect_orbs() {
    AspectOrbTables t;
    t.orbs_sun = {0, 10, 0};
    t.orbs_moon = {0, 8, 0};
    t.orbs_planets = {0, 6, 0};
    t.orbs_elements = {0, 2, 0};
    t.orbs_stars = {0, 1, 0};
    return t;
}

// Body 1 takes the Sun's orb whichever side it stands on, then body 2 the Moon's, otherwise the
// planets' orb applies. Body 11 separates the two functions: with body 5 it gets 6 in geo but the
// Moon's 8 in lemniscate.
TEST(AspectOrb, ChoiceByBodies) {
    const AspectOrbTables t = sample_aspect_orbs();
    RecordingMessages m;
    struct Case { std::int16_t b1, b2; float geo, lemni; };
    const Case cases[] = {{1, 2, 10, 10}, {2, 1, 10, 10}, {2, 5, 8, 6}, {3, 5, 6, 6},
                          {11, 5, 6, 8},  {1, 11, 10, 10}, {5, 1, 10, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(aspect_orb_geo(t, m, "B", c.b1, c.b2, 1), c.geo) << c.b1 << "," << c.b2;
        EXPECT_EQ(aspect_orb_lemniscate(t, m, "B", c.b1, c.b2, 1), c.lemni) << c.b1 << "," << c.b2;
    }
    EXPECT_EQ(aspect_orb_helio(t, m, "B", 1, 1), 10);
    EXPECT_EQ(aspect_orb_helio(t, m, "B", 2, 1), 8);
    EXPECT_EQ(aspect_orb_helio(t, m, "B", 4, 1), 6);
    EXPECT_EQ(aspect_orb_helio_default(t, m, "B", 1), 6);
    EXPECT_EQ(aspect_orb_elements(t, m, "B", 1), 2);
    EXPECT_EQ(aspect_orb_geo(t, m, "B", 1, 2, 2), 0.0f);  // a zero orb is returned as is
    EXPECT_TRUE(m.empty());
}

TEST(AspectOrb, AspectOutsideTheSetIsASubscriptError) {
    const AspectOrbTables t = sample_aspect_orbs();
    RecordingMessages m;
    try {
        aspect_orb_geo(t, m, "B", 3, 4, 3);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), error_number::subscript_out_of_range);
    }
}

// The rule is compared exactly, so a lower-case "b" and an empty text are both refused. The
// message must be recorded before FatalError is thrown, since it is read after the catch.
TEST(AspectOrb, AnyRuleButBEndsTheProgram) {
    const AspectOrbTables t = sample_aspect_orbs();
    struct Case { const char* title; const char* code; };
    const Case cases[] = {{"Fatal Error in ASPECT ORB ELEMENTS", "QZ7"}, {"Fatal Error in ASPECT ORB GEO", "QZ8"},
                          {"Fatal Error in ASPECT ORB HELIO", "QZ9"},    {"Fatal Error in ASPECT ORB HELIO", "QZ10"},
                          {"Fatal Error in ASPECT ORB LEMNISCATE", "QZ11"}};
    // The index ties each switch branch to the expected title and code in the same position of
    // cases, so both must be reordered together.
    for (int i = 0; i < 5; ++i) {
        RecordingMessages m;
        try {
            switch (i) {
            case 0: aspect_orb_elements(t, m, "b", 1); break;
            case 1: aspect_orb_geo(t, m, "b", 1, 2, 1); break;
            case 2: aspect_orb_helio(t, m, "b", 1, 1); break;
            case 3: aspect_orb_helio_default(t, m, "b", 1); break;
            case 4: aspect_orb_lemniscate(t, m, "", 1, 2, 1); break;
            }
            ADD_FAILURE() << i;
        } catch (const FatalError&) {
        }
        // Stops the test here if nothing was shown, because last() is read next.
        ASSERT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(m.last().title, cases[i].title);
        EXPECT_EQ(m.last().text, std::string(cases[i].code) + "-This is a fatal error. Please contact Wessikar");
        EXPECT_EQ(m.last().icon, MessageIcon::Information);
    }
}

}  // namespace
}  // namespace velmorak
