// The option database the builder delivers opens at start-up and serves its sets.

#include "core/messages.h"
#include "data/aspect_set.h"
#include "data/option_database.h"
#include "data/options_state.h"
#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

TEST(BuiltOptionDatabase, OpensAtStartUpAndLoadsBothAspectSets) {
    VELMORAK_NEED_TEST_DATA("option.mdb");
    ProgramOptions program_options;
    ChartOptions chart_options;
    CurrentOptionSet current;
    AspectSet aspect_set;
    ColourSet colour_set;
    RecordingMessages messages;
    open_option_database({program_options, chart_options, current, aspect_set, colour_set}, messages,
                         testing::test_data_folder());
    EXPECT_TRUE(messages.empty());

    read_aspect_set(aspect_set, messages, "Standard");
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(aspect_set.aspect_count, 5);
    read_aspect_set(aspect_set, messages, "All aspects");
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(aspect_set.aspect_count, 17);
    for (int k = 1; k <= 17; ++k) {
        EXPECT_NE(aspect_set.aspect_set_glyphs[static_cast<std::size_t>(k)], " ")
            << aspect_set.aspect_angles[static_cast<std::size_t>(k)];
        EXPECT_GT(aspect_set.orbs_planets[static_cast<std::size_t>(k)], 0.0f);
    }
}

}  // namespace
}  // namespace velmorak
