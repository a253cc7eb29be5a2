/*
 * Checks the texts written for an event: the panel built from a slot's columns and the one-line
 * form of a stored record. The panel tests start from the slot filled by london_birth, overwrite a
 * few columns and rebuild the whole description, so a text can be traced to the columns changed.
 * Comparisons are on exact strings, because the runs of blanks and the padding are part of the
 * result. The two builders treat a month beyond December differently: the panel raises an error,
 * the one-line form writes the number.
 */
#include "common/event_descriptions.h"

#include <gtest/gtest.h>

#include "platform/runtime_error.h"

namespace velmorak {
namespace {

namespace c = slot_column;

// Returned by value, so a test can overwrite columns in its own copy. The epoch columns are left
// unset, which makes this a slot without an epoch.
SlotColumns london_birth() {
    SlotColumns s{};
    s[c::F_Event] = "Birth";
    s[c::F_Version] = "1";
    s[c::F_Surname] = "Smith";
    s[c::F_Firstname] = "Anne";
    s[c::F_Place] = "London";
    s[c::F_Lat_deg] = "51";
    s[c::F_Lat_ns] = "N";
    s[c::F_lat_min] = "30";
    s[c::F_lat_sec] = "15";
    s[c::F_long_deg] = "0";
    s[c::F_long_ew] = "W";
    s[c::F_long_min] = "07";
    s[c::F_long_sec] = "39";
    s[c::F_day] = "15";
    s[c::F_month] = "1";
    s[c::F_year] = "2000";
    s[c::F_gj] = "G";
    s[c::F_hours] = "14";
    s[c::F_mins] = "07";
    s[c::F_secs] = "09";
    s[c::F_time_zone] = "GMT";
    s[c::F_lz] = "Z";
    s[c::F_med_deg] = "75";
    s[c::F_med_ew] = "W";
    s[c::F_med_min] = "00";
    s[c::F_dst] = "1";
    return s;
}

// Together these flags give "15/JAN/2000" and "14:07:09"; the inverted set used in the epoch test
// gives "JAN 15, 2000" and an am/pm clock without seconds.
const DateClockTextOptions kDayFirst24{true, false, true};

TEST(BuildEventDescription, WritesTheNinePanelTexts) {
    const EventDescription d = build_event_description(london_birth(), kDayFirst24);
    EXPECT_EQ(d.event, "Birth  1");
    EXPECT_EQ(d.name, "Smith, Anne");
    EXPECT_EQ(d.place, "London");
    EXPECT_EQ(d.time, "15/JAN/2000 G   Time 14:07:09");
    EXPECT_EQ(d.meridian, "Time Zone GMT");
    EXPECT_EQ(d.lat_long, "Lat 51N30'15\"   Long 0W07'39\"");
    EXPECT_EQ(d.epoch, "");
    EXPECT_EQ(d.epoch_place, "");
    EXPECT_EQ(d.epoch_place_lat_long, "");
}

TEST(BuildEventDescription, EventAndTimeKindTexts) {
    struct Case {
        const char* event;
        const char* lz;
        const char* event_text;
        const char* meridian_text;
    };
    // "Marriage: second" is cut before its colon, while "A:b", with no blank after the colon,
    // stays whole. L and Z must match exactly: a lower-case z ends up with the standard meridian
    // text, just as M and a blank do.
    const Case cases[] = {
        {"Marriage: second", "L", "Marriage  1", "Local Time"},
        {"A:b", "Z", "A:b  1", "Time Zone GMT"},
        {"Birth", "M", "Birth  1", "S.T. Meridian 75W00  Dst=1"},
        {"Birth", " ", "Birth  1", "S.T. Meridian 75W00  Dst=1"},
        {"Birth", "z", "Birth  1", "S.T. Meridian 75W00  Dst=1"},
    };
    for (const Case& k : cases) {
        SlotColumns s = london_birth();
        s[c::F_Event] = k.event;
        s[c::F_lz] = k.lz;
        const EventDescription d = build_event_description(s, kDayFirst24);
        EXPECT_EQ(d.event, k.event_text) << k.event;
        EXPECT_EQ(d.meridian, k.meridian_text) << k.lz;
    }
}

TEST(BuildEventDescription, EpochTextsFollowThePlaceOfTheEpoch) {
    SlotColumns s = london_birth();
    s[c::F_epoch_exists] = "Y";
    s[c::F_epoch_day] = "20";
    s[c::F_epoch_month] = "4";
    s[c::F_epoch_year] = "1999";
    s[c::F_epoch_hours] = "3";
    s[c::F_epoch_mins] = "4";
    s[c::F_epoch_secs] = "5";
    s[c::F_epoch_place] = "London";
    EventDescription d = build_event_description(s, kDayFirst24);
    // The hour is padded to two digits, but minutes and seconds are written as the columns hold
    // them, so 3, 4 and 5 become 03:4:5.
    EXPECT_EQ(d.epoch, "Epoch 20/APR/1999  03:4:5");
    EXPECT_EQ(d.epoch_place, "Place: Same as birth");
    // The same place leaves a single blank here, not the coordinates.
    EXPECT_EQ(d.epoch_place_lat_long, " ");

    // A place differing just in letter case counts as another place, so its name and coordinates
    // are now written out.
    s[c::F_epoch_place] = "london";  // exact comparison
    s[c::F_epoch_lat_deg] = "48";
    s[c::F_epoch_lat_ns] = "N";
    s[c::F_epoch_lat_min] = "51";
    s[c::F_epoch_lat_sec] = "0";
    s[c::F_epoch_long_deg] = "2";
    s[c::F_epoch_long_ew] = "E";
    s[c::F_epoch_long_min] = "21";
    s[c::F_epoch_long_sec] = "0";
    d = build_event_description(s, DateClockTextOptions{false, true, false});
    EXPECT_EQ(d.epoch, "Epoch APR 20, 1999   3: 4 am");
    EXPECT_EQ(d.epoch_place, "london");
    EXPECT_EQ(d.epoch_place_lat_long, "Lat 48N51'0\"   Long 2E21'0\"");
    // On the 12-hour clock the columns are read as numbers and padded with blanks: 14 becomes " 2"
    // with pm, and "07" becomes " 7".
    EXPECT_EQ(d.time, "JAN 15, 2000 G   Time  2: 7 pm");

    // The epoch columns are still filled, so the lower-case flag alone must suppress all three
    // texts.
    s[c::F_epoch_exists] = "y";
    d = build_event_description(s, kDayFirst24);
    EXPECT_EQ(d.epoch + d.epoch_place + d.epoch_place_lat_long, "");
}

TEST(DescribeEventRecord, OneLinePerStoredEvent) {
    struct Case {
        EventRecordSummary record;
        const char* line;
    };
    // A first name of one blank drops the comma, and a version of one blank drops the brackets;
    // two blanks are kept inside them. A month without a name, such as 13 or 1e999, is copied as
    // it stands.
    const Case cases[] = {
        {{"Smith", "Anne", "Birth", "2", "York", "12", "3", "1950"},
         "Smith, Anne - Birth(2) - York - 12/MAR/1950"},
        {{"Smith", " ", "Birth", " ", "York", "12", "3", "1950"}, "Smith - Birth - York - 12/MAR/1950"},
        {{"Smith", "", "Birth", "1", "York", "12", "3", "1950"}, "Smith,  - Birth(1) - York - 12/MAR/1950"},
        {{"Smith", " ", "Birth", "  ", "York", "1", "12", "-35"}, "Smith - Birth(  ) - York - 1/DEC/-35"},
        {{"Smith", " ", "Birth", " ", "York", "1", "13", "1950"}, "Smith - Birth - York - 1/13/1950"},
        {{"Smith", " ", "Birth", " ", "York", "1", "1e999", "1950"}, "Smith - Birth - York - 1/1e999/1950"},
    };
    for (const Case& k : cases) EXPECT_EQ(describe_event_record(k.record), k.line);
}

TEST(BuildEventDescription, MonthOutsideTheYearIsASubscriptError) {
    SlotColumns s = london_birth();
    s[c::F_month] = "13";
    try {
        build_event_description(s, kDayFirst24);
        // Reached when nothing was thrown, so a missing error cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

}  // namespace
}  // namespace velmorak
