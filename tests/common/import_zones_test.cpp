/*
 * Checks how map_import_zone turns a zone abbreviation of an imported collection into the zone
 * fields the program stores. Rows of expected text go through expect_zone, which maps the name and
 * compares the resulting fields as strings. The second test also draws rows from time_zone_table
 * itself, so a change to that table changes what is tested and can upset the fixed count at its
 * end. The last test holds names that must come back as not usable.
 */
#include "common/import_zones.h"

#include "common/time_zones.h"

#include <gtest/gtest.h>

#include <string>

namespace velmorak {
namespace {

// Holds bare pointers and owns nothing, so the texts must outlive the call to expect_zone. Degrees
// and minutes are separate texts: "82", "E", "30" is the meridian 82°30′ east.
struct Expected {
    const char* abbreviation;
    const char* zone;
    const char* lz;
    const char* degrees;
    const char* side;
    const char* minutes;
    const char* dst;
};

void expect_zone(const Expected& c) {
    SCOPED_TRACE(c.abbreviation);
    const ImportZone z = map_import_zone(c.abbreviation);
    // ASSERT_TRUE leaves only this helper, not the test that called it: an unusable name skips its
    // own field checks, and the next row still runs.
    ASSERT_TRUE(z.usable);
    EXPECT_EQ(z.F_time_zone, c.zone);
    EXPECT_EQ(z.F_lz, c.lz);
    EXPECT_EQ(z.F_med_deg, c.degrees);
    EXPECT_EQ(z.F_med_ew, c.side);
    EXPECT_EQ(z.F_med_min, c.minutes);
    EXPECT_EQ(z.F_dst, c.dst);
}

TEST(ImportZones, EveryAbbreviationOfTheCollectionIsRenamedToItsTrigraph) {
    const Expected cases[] = {
        {"ACST", "SAT", "Z", "142", "E", "30", "0"}, {"AEDT", "GSD", "Z", "150", "E", "0", "1"},
        {"AEST", "GST", "Z", "150", "E", "0", "0"},  {"AHDT", "AHD", "Z", "150", "W", "0", "1"},
        {"AHST", "AHT", "Z", "150", "W", "0", "0"},  {"AHWT", "AHW", "Z", "150", "W", "0", "1"},
        {"AWDT", "CCD", "Z", "120", "E", "0", "1"},  {"AWST", "CCT", "Z", "120", "E", "0", "0"},
        {"BGDT", "BGD", "Z", "45", "E", "0", "1"},   {"BZDT", "BZD", "Z", "45", "W", "0", "1"},
        {"BZWT", "BZW", "Z", "45", "W", "0", "1"},   {"EEDt", "EED", "Z", "30", "E", "0", "1"},
        {"EEDT", "EED", "Z", "30", "E", "0", "1"},   {"EEWT", "EEW", "Z", "30", "E", "0", "1"},
        {"GDT", "GMD", "Z", "0", "W", "0", "1"},     {"GDWT", "GMW", "Z", "0", "W", "0", "1"},
        {"GWT", "GMW", "Z", "0", "W", "0", "1"},     {"HDT", "HSD", "Z", "157", "W", "30", "1"},
        {"IDLE", "NZT", "Z", "180", "E", "0", "0"},  {"IDT", "IND", "Z", "82", "E", "30", "1"},
        {"ISDT", "R5D", "Z", "90", "E", "0", "1"},   {"IST", "INT", "Z", "82", "E", "30", "0"},
        {"JDT", "JSD", "Z", "135", "E", "0", "1"},   {"MSDT", "CEW", "Z", "15", "E", "0", "1"},
        {"MEDT", "CED", "Z", "15", "E", "0", "1"},   {"MET", "CET", "Z", "15", "E", "0", "0"},
        {"MEWT", "CEW", "Z", "15", "E", "0", "1"},   {"ONZT", "OZT", "Z", "172", "E", "30", "0"},
        {"R11S", "NAT", "Z", "165", "W", "0", "0"},  {"MDST", "CED", "Z", "15", "E", "0", "1"},
        {"HWT", "HSW", "Z", "157", "W", "30", "1"},  {"NFDT", "NFD", "Z", "52", "W", "30", "1"},
        {"WADT", "WAD", "Z", "15", "W", "0", "1"},   {"NZDT", "NZD", "Z", "180", "E", "0", "1"},
        {"R3DT", "R3D", "Z", "60", "E", "0", "1"},
        // Local mean time has no zone fields.
        {"LMT", "LMT", "L", " ", " ", " ", " "},
    };
    for (const Expected& c : cases) expect_zone(c);
}

// The collection's zone table is the program's but for two war times: Baghdad's is
// "GGW" (stored as the program's "BGW"), and old New Zealand war time has two hours.
TEST(ImportZones, TheCollectionsZoneTableDiffersFromTheProgramsOnlyInTwoWarTimes) {
    expect_zone({"GGW", "BGW", "Z", "45", "E", "0", "1"});
    expect_zone({"OZW", "OZW", "Z", "172", "E", "30", "2"});
    expect_zone({"BGT", "BGT", "Z", "45", "E", "0", "0"});
    expect_zone({"BGD", "BGD", "Z", "45", "E", "0", "1"});
    expect_zone({"IRT", "IRT", "Z", "52", "E", "30", "0"});  // Iran, 3 h 30 min east
    EXPECT_FALSE(map_import_zone("BGW").usable);
    // Every other name of the program's zone table passes as it is, with its meridian.
    int names = 0;
    for (const TimeZoneEntry& entry : time_zone_table) {
        for (const std::string_view name : {entry.standard, entry.daylight, entry.war_time}) {
            if (name == "BGW" || name == "OZW") continue;
            ++names;
            const std::string text(name);
            // The std::string temporaries live until the end of this full expression, so the
            // pointers stay valid while expect_zone runs. Keeping the row in a variable first
            // would leave them dangling.
            expect_zone({text.c_str(), text.c_str(), "Z", std::string(entry.meridian_degrees).c_str(),
                         std::string(entry.side).c_str(), std::string(entry.meridian_minutes).c_str(),
                         name == entry.standard ? "0" : "1"});
        }
    }
    // Each entry offers three names and the two war names handled above are skipped: with each of
    // those found once, 32 entries give 3 * 32 - 2 = 94.
    EXPECT_EQ(names, 94);
}

TEST(ImportZones, EmptyUnknownAndLowerCaseNamesAreNotUsable) {
    // "ggw" and "eedt" differ only in case from names accepted above, and "BGW" is refused
    // although it is the stored name for "GGW".
    for (const char* abbreviation : {"", "JVT", "est", "BGW", "ggw", "eedt", "XYZ", "GGWT"}) {
        EXPECT_FALSE(map_import_zone(abbreviation).usable) << abbreviation;
    }
}

}  // namespace
}  // namespace velmorak
