#include "common/zone_rules.h"

#include <gtest/gtest.h>

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace velmorak {
namespace {

namespace tt = atlas_time_type;

// A reading's kind of time, standard meridian (minutes of arc west) and name of the time.
struct KindOfTime {
    int time_type;
    int zone_offset;
    const char* abbreviation;
};

void expect_kind(const char* zone, const LocalClock& clock, const KindOfTime& kind, ZoneRead how = {}) {
    SCOPED_TRACE(std::string(zone) + " " + std::to_string(clock.day) + "/" + std::to_string(clock.month) + "/" +
                 std::to_string(clock.year) + (how.zone_source ? "" : " by its neighbours"));
    const ZoneReading r = read_zone(zone, clock, how);
    EXPECT_EQ(r.status, ZoneReadingStatus::ok);
    EXPECT_EQ(r.time_type, kind.time_type);
    EXPECT_EQ(r.zone_offset, kind.zone_offset);
    EXPECT_EQ(r.abbreviation, kind.abbreviation);
}

TEST(ZoneRules, KindOfTimeAndMeridianInForceOnTheDay) {
    const struct {
        const char* zone;
        LocalClock clock;
        KindOfTime kind;
    } cases[] = {
        // Double summer time of the war: two hours on Greenwich.
        {"Europe/London", {1944, 6, 6, 12, 0, 0, false}, {tt::two_hours, 0, "BDST"}},
        // British summer time kept through the winter of 1941.
        {"Europe/London", {1941, 12, 25, 12, 0, 0, false}, {tt::daylight, 0, "BST"}},
        {"Europe/London", {1990, 1, 15, 12, 0, 0, false}, {tt::standard, 0, "GMT"}},
        {"America/New_York", {1943, 7, 1, 12, 0, 0, false}, {tt::war_time, 4500, "EWT"}},
        {"America/New_York", {1945, 9, 1, 12, 0, 0, false}, {tt::war_time, 4500, "EPT"}},
        {"America/New_York", {1960, 7, 4, 12, 0, 0, false}, {tt::daylight, 4500, "EDT"}},
        {"America/New_York", {1880, 7, 4, 12, 0, 0, false}, {tt::local_mean_time, 4441, "LMT"}},
        // Amsterdam's own mean time of 19 min 32 s east, with an hour of summer time.
        {"Europe/Amsterdam", {1935, 7, 1, 12, 0, 0, false}, {tt::daylight, -293, "NST"}},
        // Lord Howe Island saves half an hour on 10 h 30 min east.
        {"Australia/Lord_Howe", {2000, 1, 15, 12, 0, 0, false}, {tt::half_hour, -9450, "+11"}},
        {"Asia/Kolkata", {2000, 1, 15, 12, 0, 0, false}, {tt::standard, -4950, "IST"}},
        // Moscow's mean time went from 2:30:17 to 2:31:19 east on 3 July 1916 (Gregorian):
        // 25 June of the Julian calendar is 8 July.
        {"Europe/Moscow", {1916, 6, 25, 12, 0, 0, true}, {tt::standard, -2270, "MMT"}},
        {"Europe/Moscow", {1916, 6, 25, 12, 0, 0, false}, {tt::standard, -2254, "MMT"}},
        // Samoa's first summer east of the date line: +14 is its new standard time of +13
        // with an hour of saving, not 25 hours on the -11 it kept before the jump.
        {"Pacific/Apia", {2011, 12, 31, 12, 0, 0, false}, {tt::daylight, -11700, "+14"}},
        {"Pacific/Apia", {2011, 11, 15, 12, 0, 0, false}, {tt::daylight, 9900, "-10"}},
        {"Pacific/Apia", {2012, 7, 15, 12, 0, 0, false}, {tt::standard, -11700, "+13"}},
        // Summer times whose zone moved its standard time while they lasted: Moscow's of
        // 1991 on Eastern European time, Lisbon's of 1996 on Western European time.
        {"Europe/Moscow", {1991, 7, 1, 12, 0, 0, false}, {tt::daylight, -1800, "EEST"}},
        {"Europe/Lisbon", {1996, 7, 1, 12, 0, 0, false}, {tt::daylight, 0, "WEST"}},
        // Montevideo's half hour of 1942-43 on its -3; Hong Kong's of 1941 on its +8, not
        // on the occupation's +9 that followed.
        {"America/Montevideo", {1943, 1, 15, 12, 0, 0, false}, {tt::half_hour, 2700, "-0230"}},
        {"Asia/Hong_Kong", {1941, 11, 15, 12, 0, 0, false}, {tt::half_hour, -7200, "HKWT"}},
    };
    for (const auto& c : cases) expect_kind(c.zone, c.clock, c.kind);
}

// The zone files mark each period as standard or daylight time: a standard period is
// written as standard whatever its neighbours, and a daylight one is split on the standard
// offset the zone rules give it. The readings without the zone source show what the
// neighbouring periods alone would give.
TEST(ZoneRules, TheKindOfTimeIsTheZoneRulesOwn) {
    const struct {
        const char* zone;
        LocalClock clock;
        KindOfTime kind;
        KindOfTime by_neighbours;
    } cases[] = {
        // Soviet Moscow time is the standard time of the Soviet zones, not Eastern European
        // time with an hour of saving.
        {"Europe/Minsk", {1960, 7, 1, 12, 0, 0, false}, {tt::standard, -2700, "MSK"}, {tt::standard, -2700, "MSK"}},
        {"Europe/Kyiv", {1935, 7, 1, 12, 0, 0, false}, {tt::standard, -2700, "MSK"}, {tt::standard, -2700, "MSK"}},
        {"Europe/Chisinau", {1960, 7, 1, 12, 0, 0, false}, {tt::standard, -2700, "MSK"}, {tt::standard, -2700, "MSK"}},
        {"Europe/Simferopol", {1970, 7, 1, 12, 0, 0, false}, {tt::standard, -2700, "MSK"}, {tt::standard, -2700, "MSK"}},
        {"Europe/Vilnius", {1950, 7, 1, 12, 0, 0, false}, {tt::standard, -2700, "MSK"}, {tt::standard, -2700, "MSK"}},
        {"Europe/Riga", {1941, 1, 15, 12, 0, 0, false}, {tt::standard, -2700, "MSK"}, {tt::standard, -2700, "MSK"}},
        {"Europe/Tallinn", {1975, 7, 1, 12, 0, 0, false}, {tt::standard, -2700, "MSK"}, {tt::standard, -2700, "MSK"}},
        // Hong Kong's Japanese time of the occupation is standard time of 135 E.
        {"Asia/Hong_Kong", {1943, 7, 1, 12, 0, 0, false}, {tt::standard, -8100, "JST"}, {tt::standard, -8100, "JST"}},
        // Monaco's midsummer time of the war is two hours on Western European time, as the
        // zone rules give it; its neighbours alone would make it Central European time and one.
        {"Europe/Monaco", {1944, 7, 1, 12, 0, 0, false}, {tt::two_hours, 0, "WEMT"}, {tt::daylight, -900, "WEMT"}},
        {"Europe/Monaco", {1944, 1, 15, 12, 0, 0, false}, {tt::daylight, 0, "WEST"}, {tt::daylight, 0, "WEST"}},
        // Ireland marks its winter as a negative saving: its summer is an hour on Greenwich.
        {"Europe/Dublin", {1990, 7, 1, 12, 0, 0, false}, {tt::daylight, 0, "IST"}, {tt::daylight, 0, "IST"}},
        {"Europe/Dublin", {1990, 1, 15, 12, 0, 0, false}, {tt::standard, 0, "GMT"}, {tt::standard, 0, "GMT"}},
        // Morocco keeps +01 but for Ramadan, marked as a negative saving: +00 and an hour.
        {"Africa/Casablanca", {2020, 7, 1, 12, 0, 0, false}, {tt::daylight, 0, "+01"}, {tt::daylight, 0, "+01"}},
        {"Africa/Casablanca", {2020, 5, 1, 12, 0, 0, false}, {tt::standard, 0, "+00"}, {tt::standard, 0, "+00"}},
    };
    ZoneRead by_neighbours;
    by_neighbours.zone_source = false;
    for (const auto& c : cases) {
        expect_kind(c.zone, c.clock, c.kind);
        expect_kind(c.zone, c.clock, c.by_neighbours, by_neighbours);
    }
}

// Every period of every zone from 1850 to 2037, read at its middle: the meridian and the
// saving the reading's kind of time stands for give the clock the system's zone database
// gives, whichever split the reading makes.
TEST(ZoneRules, EveryPeriodOfEveryZoneKeepsItsUniversalTime) {
    const auto saving_of = [](int time_type) {
        switch (time_type) {
            case tt::daylight:
            case tt::war_time: return 3600;
            case tt::two_hours: return 7200;
            case tt::half_hour: return 1800;
            default: return 0;
        }
    };
    const date::sys_seconds from = date::sys_days{date::year(1850) / 1 / 1};
    const date::sys_seconds to = date::sys_days{date::year(2038) / 1 / 1};
    std::size_t periods = 0, zones = 0;
    for (const date::time_zone& zone : date::get_tzdb().zones) {
        ++zones;
        for (date::sys_info info = zone.get_info(from);; info = zone.get_info(info.end)) {
            const date::sys_seconds middle =
                std::max(info.begin, from) + (std::min(info.end, to) - std::max(info.begin, from)) / 2;
            const date::local_seconds local{(middle + info.offset).time_since_epoch()};
            const date::local_days day = date::floor<date::days>(local);
            const date::year_month_day ymd{day};
            const date::hh_mm_ss<std::chrono::seconds> time{local - day};
            const LocalClock clock{static_cast<int>(ymd.year()),
                                   static_cast<int>(static_cast<unsigned>(ymd.month())),
                                   static_cast<int>(static_cast<unsigned>(ymd.day())),
                                   static_cast<int>(time.hours().count()),
                                   static_cast<int>(time.minutes().count()),
                                   static_cast<int>(time.seconds().count()),
                                   false};
            const ZoneReading r = read_zone(zone.name(), clock);
            SCOPED_TRACE(zone.name() + " " + date::format("%F %T", local) + " " + info.abbrev);
            // A period so short that its middle's clock time came twice or never is read
            // as its neighbour; the rest are.
            if (r.status == ZoneReadingStatus::ok) {
                ++periods;
                ASSERT_EQ(r.utc_offset_seconds, info.offset.count());
                // A meridian to the minute of arc is within 2 s of time of the offset.
                ASSERT_LE(std::abs(-4 * r.zone_offset + saving_of(r.time_type) - r.utc_offset_seconds), 2)
                    << "meridian " << r.zone_offset << ", kind " << r.time_type;
                if (r.time_type != tt::standard && r.time_type != tt::local_mean_time) {
                    ASSERT_EQ(r.saving_seconds, saving_of(r.time_type));
                }
            }
            if (info.end >= to) break;
        }
    }
    EXPECT_GT(zones, 300u);
    EXPECT_GT(periods, 30000u);
}

TEST(ZoneRules, SkippedAndRepeatedClockTimesAreToldApart) {
    // Double summer time began on 2 April 1944 at 02:00 summer time: 02:30 never came.
    const LocalClock skipped{1944, 4, 2, 2, 30, 0, false};
    const ZoneReading gap = read_zone("Europe/London", skipped);
    EXPECT_EQ(gap.status, ZoneReadingStatus::skipped);
    EXPECT_NE(zone_reading_message(gap, "Europe/London", skipped).find("never happened"), std::string::npos);
    EXPECT_EQ(read_zone("Europe/London", {1944, 4, 2, 3, 30, 0, false}).time_type, tt::two_hours);

    // New York put its clocks back at 02:00 on 26 October 1980: 01:30 came twice, and
    // the earlier, daylight, reading is taken.
    const LocalClock twice{1980, 10, 26, 1, 30, 0, false};
    const ZoneReading repeated = read_zone("America/New_York", twice);
    EXPECT_EQ(repeated.status, ZoneReadingStatus::repeated);
    EXPECT_EQ(repeated.time_type, tt::daylight);
    EXPECT_EQ(repeated.abbreviation, "EDT");
    EXPECT_NE(zone_reading_message(repeated, "America/New_York", twice).find("EDT"), std::string::npos);
    EXPECT_EQ(zone_reading_message(read_zone("America/New_York", {1980, 10, 26, 3, 0, 0, false}),
                                   "America/New_York", twice),
              "");
}

TEST(ZoneRules, PlacesWithoutAZoneOrWithAZoneTheSystemLacks) {
    const LocalClock noon{2000, 6, 1, 12, 0, 0, false};
    EXPECT_EQ(read_zone("", noon).status, ZoneReadingStatus::no_zone);
    const ZoneReading unknown = read_zone("Atlantis/Poseidonia", noon);
    EXPECT_EQ(unknown.status, ZoneReadingStatus::unknown_zone);
    EXPECT_NE(zone_reading_message(unknown, "Atlantis/Poseidonia", noon).find("Atlantis/Poseidonia"),
              std::string::npos);
}

// Local mean time in the zone's years of it: the place's own mean time as "L" gives it,
// unless the zone kept the date of the far side of the date line (then the place's
// longitude counted the other way round) or another place's mean time (then that).
TEST(ZoneRules, LocalMeanTimeOnTheDateThePlaceKept) {
    const struct {
        const char* zone;
        LocalClock clock;
        long longitude;        // seconds of arc west
        std::optional<int> meridian;  // minutes of arc west
    } cases[] = {
        // Tonga kept the Asian date until 1945: Nuku'alofa 175 12 W is 184 48 E.
        {"Pacific/Tongatapu", {1940, 7, 15, 12, 0, 0, false}, 175 * 3600 + 12 * 60, -(184 * 60 + 48)},
        // Alaska kept the Asian date until 1867: Anchorage 149 54 W is 210 06 E ...
        {"America/Anchorage", {1860, 7, 1, 12, 0, 0, false}, 149 * 3600 + 54 * 60, -(210 * 60 + 6)},
        // ... and Metlakatla 131 34 31 W, the farthest east, 228 25 E.
        {"America/Metlakatla", {1860, 7, 1, 12, 0, 0, false}, 131 * 3600 + 34 * 60 + 31, -(228 * 60 + 25)},
        // then the American date, its own longitude.
        {"America/Anchorage", {1880, 7, 1, 12, 0, 0, false}, 149 * 3600 + 54 * 60, std::nullopt},
        // The Philippines kept the American date until 1844: Manila 120 58 04 E is
        // 239 02 W, and Balabac on Palawan (117 02 55 E), the farthest west, 242 57 W.
        {"Asia/Manila", {1840, 7, 1, 12, 0, 0, false}, -(120 * 3600 + 58 * 60 + 4), 239 * 60 + 2},
        {"Asia/Manila", {1840, 7, 1, 12, 0, 0, false}, -(117 * 3600 + 2 * 60 + 55), 242 * 60 + 57},
        {"Asia/Manila", {1880, 7, 1, 12, 0, 0, false}, -(117 * 3600 + 2 * 60 + 55), std::nullopt},
        // A Chukotka place east of 180 kept Anadyr's Asian date: 169 48 W is 190 12 E.
        {"Asia/Anadyr", {1900, 7, 1, 12, 0, 0, false}, 169 * 3600 + 48 * 60, -(190 * 60 + 12)},
        // Sao Tome kept Lisbon's mean time, 36 min 45 s west, from 1884 to 1911; its own before.
        {"Africa/Sao_Tome", {1900, 7, 1, 12, 0, 0, false}, -(6 * 3600 + 44 * 60), 551},
        {"Africa/Sao_Tome", {1880, 7, 1, 12, 0, 0, false}, -(6 * 3600 + 44 * 60), std::nullopt},
        // Zone time is not local mean time.
        {"Pacific/Tongatapu", {2000, 7, 15, 12, 0, 0, false}, 175 * 3600 + 12 * 60, std::nullopt},
        // An alias of another zone reads that zone's mean time as its own.
        {"Europe/Mariehamn", {1880, 7, 1, 12, 0, 0, false}, -(19 * 3600 + 56 * 60), std::nullopt},
    };
    for (const auto& c : cases) {
        const ZoneReading r = read_zone(c.zone, c.clock);
        EXPECT_EQ(mean_time_meridian(c.zone, r, c.longitude), c.meridian) << c.zone << " " << c.clock.year;
    }
    EXPECT_NEAR(*zone_list_longitude("Pacific/Tongatapu"), -(175 + 12 / 60.0), 1e-9);
    EXPECT_NEAR(*zone_list_longitude("Europe/Mariehamn"), 24 + 58 / 60.0, 1e-9);  // Helsinki's
    EXPECT_EQ(zone_list_longitude("Atlantis/Poseidonia"), std::nullopt);
}

TEST(ZoneRules, DatesFarFromTheZoneDatabaseStillRead) {
    // Before any zone time: local mean time; far ahead: the last rules in force.
    EXPECT_EQ(read_zone("Europe/Paris", {-3000, 3, 21, 12, 0, 0, true}).time_type, tt::local_mean_time);
    EXPECT_EQ(read_zone("Europe/Paris", {40000, 1, 1, 12, 0, 0, false}).time_type, tt::standard);
    EXPECT_EQ(read_zone("Europe/Paris", {2100, 7, 1, 12, 0, 0, false}).time_type, tt::daylight);
    // Summer time ends on the last Sunday of October: 31 October 2066 is that Sunday,
    // and 24 October 2066 still summer time.
    EXPECT_EQ(read_zone("Europe/Paris", {2066, 10, 24, 12, 0, 0, false}).time_type, tt::daylight);
    EXPECT_EQ(read_zone("Europe/Paris", {2066, 11, 1, 12, 0, 0, false}).time_type, tt::standard);
}

}  // namespace
}  // namespace velmorak
