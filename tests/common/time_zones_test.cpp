/*
 * Checks how zone names and zone-list texts turn into hours, a meridian, a side and a saving. The
 * name lookups are tried with good and bad names, then the whole table is walked so that the
 * meridian, the hours and the list text of an entry must agree with one another. Hours count
 * positive to the west, and daylight or war time shows as a saving of 1. The tests share no state
 * and can run in any order.
 */
#include "common/time_zones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace velmorak {
namespace {

// The expected values are text because trigraph_meridian hands back strings, so the comparison is
// literal: zero minutes must read "0", not "00".
struct MeridianCase {
    const char* trigraph;
    const char* degrees;
    const char* side;
    const char* minutes;
    const char* saving;
};

TEST(TrigraphMeridian, GivesMeridianAndSavingOfEveryKindOfName) {
    const MeridianCase cases[] = {
        {"GMT", "0", "W", "0", "0"},    {"GMD", "0", "W", "0", "1"},
        {"NZW", "180", "E", "0", "1"},  {"IRT", "52", "E", "30", "0"},
        {"IRD", "52", "E", "30", "1"},  {"EST", "75", "W", "0", "0"},
        {"EDT", "75", "W", "0", "1"},   {"EWT", "75", "W", "0", "1"},
        {"ADT", "60", "W", "0", "1"},   {"11D", "165", "E", "0", "1"},
        {"11W", "165", "E", "0", "1"},  {"Z11", "165", "E", "0", "0"},
        {"HSD", "157", "W", "30", "1"}, {"NST", "97", "E", "30", "0"},
        {"OZT", "172", "E", "30", "0"}, {"NAW", "165", "W", "0", "1"},
        // Baghdad's war time by the program's name and by the one events imported from a
        // birth-data collection by other programs hold.
        {"BGW", "45", "E", "0", "1"},   {"GGW", "45", "E", "0", "1"},
    };
    for (const MeridianCase& c : cases) {
        // The outputs start as "x" and error as true, which no case expects, so a call that
        // skipped an output or did not clear the error would fail.
        std::string deg = "x", side = "x", min = "x", saving = "x";
        bool error = true;
        trigraph_meridian(c.trigraph, deg, side, min, saving, error);
        EXPECT_FALSE(error) << c.trigraph;
        EXPECT_EQ(deg, c.degrees) << c.trigraph;
        EXPECT_EQ(side, c.side) << c.trigraph;
        EXPECT_EQ(min, c.minutes) << c.trigraph;
        EXPECT_EQ(saving, c.saving) << c.trigraph;
    }
}

TEST(TrigraphMeridian, UnknownNameSetsErrorAndLeavesOutputs) {
    // Near misses show that a name must match whole and in capitals: "EST " has a blank too many,
    // "ES" a letter too few, "est" the wrong case.
    for (const char* name : {"ASD", "EST ", "est", "", "ES", "ESTX", "XDT", "ggw", "GGT", "GGD"}) {
        std::string deg = "d", side = "s", min = "m", saving = "v";
        bool error = false;
        trigraph_meridian(name, deg, side, min, saving, error);
        EXPECT_TRUE(error) << '"' << name << '"';
        EXPECT_EQ(deg + side + min + saving, "dsmv") << name;
    }
}

TEST(TrigraphHours, ReadsOnlyStandardNamesAtTheStartOfTheText) {
    struct Case {
        const char* text;
        bool valid;
        float hours;
    };
    // IRT lies east and gives -3.5, HST lies west and gives 10.5. EDT is known to
    // trigraph_meridian yet is not valid here, and on failure the 99 set before the call must
    // survive.
    const Case cases[] = {
        {"OZT -11.5 -172.5", true, -11.5f}, {"IRT", true, -3.5f}, {"GMT", true, 0.0f},
        {"HST", true, 10.5f},               {"NAT +11", true, 11.0f}, {"EDT", false, 99.0f},
        {"est", false, 99.0f},              {"ES", false, 99.0f},     {"", false, 99.0f},
        {"GMD +0", false, 99.0f},
    };
    for (const Case& c : cases) {
        float hours = 99.0f;
        // Starting from the opposite of the expected flag proves that the call writes valid on
        // success and on failure alike.
        bool valid = !c.valid;
        trigraph_hours(c.text, hours, valid);
        EXPECT_EQ(valid, c.valid) << c.text;
        EXPECT_EQ(hours, c.hours) << c.text;
    }
}

TEST(TimeZoneTable, MeridiansAgreeWithHoursAndNamesAreDistinct) {
    std::set<std::string_view> names;
    for (const TimeZoneEntry& zone : time_zone_table) {
        names.insert(zone.standard);
        names.insert(zone.daylight);
        names.insert(zone.war_time);
        std::string deg, side, min, saving;
        bool error = true;
        trigraph_meridian(zone.standard, deg, side, min, saving, error);
        ASSERT_FALSE(error);
        // One hour is 15 degrees of meridian: IRT has 52 degrees 30 minutes, so 52 + 30 / 60 =
        // 52.5 = 15 * 3.5. The sign is dropped because the side carries it.
        const double meridian = std::stod(deg) + std::stod(min) / 60.0;
        EXPECT_DOUBLE_EQ(meridian, 15.0 * std::fabs(zone.hours_west)) << zone.standard;
        // Zero hours counts as west, so GMT must give "W".
        EXPECT_EQ(side, zone.hours_west < 0 ? "E" : "W") << zone.standard;
        // The zone-list text parses back to the same zone.
        const ZoneText parsed = parse_zone_text(zone.zone_list_text);
        EXPECT_EQ(parsed.trigraph, zone.standard);
        EXPECT_EQ(parsed.zone_hours, zone.hours_west) << zone.zone_list_text;
        EXPECT_EQ(std::to_string(parsed.meridian_degrees), deg) << zone.zone_list_text;
        EXPECT_EQ(std::to_string(parsed.meridian_minutes), min) << zone.zone_list_text;
        EXPECT_EQ(parsed.side, side) << zone.zone_list_text;
        EXPECT_EQ(parsed.saving, 0.0f) << zone.zone_list_text;
    }
    // A name used twice would be held once and lower the count; 96 is three distinct names for
    // each of 32 entries.
    EXPECT_EQ(names.size(), 96u);
}

TEST(ParseZoneText, SplitsTheFixedColumns) {
    struct Case {
        const char* text;
        const char* trigraph;
        float hours;
        int degrees;
        int minutes;
        const char* side;
        float saving;
    };
    // Missing columns and columns without a number read as 0, which gives side "W". The saving of
    // CDT, GMW and 11D comes from the name, as no column holds it.
    const Case cases[] = {
        {"NZT -12   -180", "NZT", -12.0f, 180, 0, "E", 0.0f},
        {"HST +10.5 +157.5", "HST", 10.5f, 157, 30, "W", 0.0f},
        {"GMT +0     0", "GMT", 0.0f, 0, 0, "W", 0.0f},
        {"IRT -3.5  -52.5", "IRT", -3.5f, 52, 30, "E", 0.0f},
        {"CDT +5    +90", "CDT", 5.0f, 90, 0, "W", 1.0f},
        {"GMW +0     0", "GMW", 0.0f, 0, 0, "W", 1.0f},
        {"11D", "11D", 0.0f, 0, 0, "W", 1.0f},
        // Minutes are the truncated sixtieths of the meridian's fraction.
        {"ABT +0.5  +7.75", "ABT", 0.5f, 7, 45, "W", 0.0f},
        {"ABT -1.4  -20.999", "ABT", -1.4f, 20, 59, "E", 0.0f},
        {"XYZ abcde fgh", "XYZ", 0.0f, 0, 0, "W", 0.0f},
        {"", "", 0.0f, 0, 0, "W", 0.0f},
    };
    for (const Case& c : cases) {
        const ZoneText z = parse_zone_text(c.text);
        EXPECT_EQ(z.trigraph, c.trigraph) << c.text;
        EXPECT_EQ(z.zone_hours, c.hours) << c.text;
        EXPECT_EQ(z.meridian_degrees, c.degrees) << c.text;
        EXPECT_EQ(z.meridian_minutes, c.minutes) << c.text;
        EXPECT_EQ(z.side, c.side) << c.text;
        EXPECT_EQ(z.saving, c.saving) << c.text;
    }
}

}  // namespace
}  // namespace velmorak
