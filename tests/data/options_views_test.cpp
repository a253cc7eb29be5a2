/*
 * Checks the plain structures built from loaded options: star orbs and date format from an
 * option_name record, and orb tables from an aspect set. Each is a separate result, so the tables
 * have to be built again after another set is read.
 */
#include "data/option_views.h"

#include "core/messages.h"
#include "data/options_state.h"
#include "options_fixture.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using testing::OptionDatabaseFixture;

TEST(OptionViews, StarOrbFieldsReachTheirPlaces) {
    OptionDatabaseFixture f;
    f.add("option_name", {{"orb_1_magnitude", 2.5}, {"orb_3_mag6_mins", 30}, {"orb_4_mag1_degs", 4},
                          {"orb_5_mag3_degs", 3}, {"orb_5_mag3_mins", 15}, {"orb_6_mag6_mins", 45},
                          {"orb_6_mag1_degs", 6}, {"option_date_format", true}});
    ProgramOptions program;
    program.recordset = f.database->open_table("option_name");
    const StarOrbOptions o = star_orb_options(program);
    EXPECT_EQ(o.orb_1_magnitude, 2.5);
    EXPECT_EQ(o.orb_1_degs, 0.0);  // Null
    EXPECT_EQ(o.orb_3_mag6_mins, 30.0);
    EXPECT_EQ(o.orb_4_mag1_degs, 4.0);
    // The magnitude in the field name is the index itself: orb_5_mag3_degs lands in element 3.
    // Degrees and minutes stay in separate arrays, and a Null field gives 0.
    EXPECT_EQ(o.orb_5_mag_degs[3], 3.0);
    EXPECT_EQ(o.orb_5_mag_mins[3], 15.0);
    EXPECT_EQ(o.orb_5_mag_degs[2], 0.0);
    EXPECT_EQ(o.orb_6_mag_mins[6], 45.0);
    EXPECT_EQ(o.orb_6_mag_degs[1], 6.0);

    const DateTextOptions d = date_text_options(program);
    EXPECT_TRUE(d.option_date_format);
    EXPECT_FALSE(d.option_clock_format);
}

TEST(OptionViews, AspectOrbTablesFollowTheLoadedSet) {
    OptionDatabaseFixture f;
    f.add_aspect("Set", 0, 0, "Cj", 1, 8, 30);
    f.add_aspect("Set", 90, 0, "Sq", 1, 5, 0);
    AspectSet set;
    set.aspects_recordset = f.database->open_table("aspects");
    RecordingMessages messages;
    read_aspect_set(set, messages, "Set");
    AspectOrbTables tables = aspect_orb_tables(set);
    // Two aspects give three entries because aspects count from 1 and element 0 is extra. Here
    // degrees and minutes are joined: 8 and 30 give 8 + 30/60 = 8.5.
    ASSERT_EQ(tables.orbs_sun.size(), 3u);
    EXPECT_EQ(tables.orbs_sun[1], 8.5f);
    EXPECT_EQ(tables.orbs_stars[2], 5.0f);
    read_aspect_set(set, messages, "None");
    tables = aspect_orb_tables(set);
    // With "None" no aspects are left, so only element 0 remains.
    EXPECT_EQ(tables.orbs_moon.size(), 1u);
}

}  // namespace
}  // namespace velmorak
