#include "common/import_zones.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

TEST(ImportZones, CollectionAbbreviationsBecomeTheProgramsZoneFields) {
    const struct {
        const char* abbreviation;
        const char* zone;
        const char* lz;
        const char* degrees;
        const char* side;
        const char* minutes;
        const char* dst;
    } cases[] = {
        {"AEDT", "GSD", "Z", "150", "E", "0", "1"},
        {"ACST", "SAT", "Z", "142", "E", "30", "0"},
        {"EEDt", "EED", "Z", "30", "E", "0", "1"},
        {"EEDT", "EED", "Z", "30", "E", "0", "1"},
        {"GDWT", "GMW", "Z", "0", "W", "0", "1"},
        {"GWT", "GMW", "Z", "0", "W", "0", "1"},
        {"IDLE", "NZT", "Z", "180", "E", "0", "0"},
        {"MSDT", "CEW", "Z", "15", "E", "0", "1"},
        {"R11S", "NAT", "Z", "165", "W", "0", "0"},
        // The program's own trigraphs pass as they are, with the program's meridians.
        {"EST", "EST", "Z", "75", "W", "0", "0"},
        {"IRT", "IRT", "Z", "52", "E", "30", "0"},
        {"BGW", "BGW", "Z", "45", "E", "0", "1"},
        {"OZW", "OZW", "Z", "172", "E", "30", "1"},
        {"LMT", "LMT", "L", " ", " ", " ", " "},
    };
    for (const auto& c : cases) {
        const ImportZone z = map_import_zone(c.abbreviation);
        ASSERT_TRUE(z.usable) << c.abbreviation;
        EXPECT_EQ(z.F_time_zone, c.zone) << c.abbreviation;
        EXPECT_EQ(z.F_lz, c.lz) << c.abbreviation;
        EXPECT_EQ(z.F_med_deg, c.degrees) << c.abbreviation;
        EXPECT_EQ(z.F_med_ew, c.side) << c.abbreviation;
        EXPECT_EQ(z.F_med_min, c.minutes) << c.abbreviation;
        EXPECT_EQ(z.F_dst, c.dst) << c.abbreviation;
    }
}

TEST(ImportZones, EmptyUnknownAndLowerCaseNamesAreNotUsable) {
    for (const char* abbreviation : {"", "JVT", "est", "GGW", "eedt", "XYZ"}) {
        EXPECT_FALSE(map_import_zone(abbreviation).usable) << abbreviation;
    }
}

}  // namespace
}  // namespace velmorak
