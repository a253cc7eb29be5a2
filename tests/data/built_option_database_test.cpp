// The option database the builder delivers opens at start-up and serves its sets.

#include "core/messages.h"
#include "data/aspect_set.h"
#include "data/option_database.h"
#include "data/options_state.h"
#include "data/reference_fixtures.h"
#include "options_fixture.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

// Both sets are read into the same object, so the second reading must replace the five aspects of
// the first with seventeen. The recorder is never cleared; an early message would fail each later
// check.
TEST(BuiltOptionDatabase, OpensAtStartUpAndLoadsBothAspectSets) {
    VELMORAK_NEED_TEST_DATA("option.mdb");
    testing::Options o;
    RecordingMessages messages;
    open_option_database(o.state(), messages, testing::test_data_folder());
    EXPECT_TRUE(messages.empty());

    read_aspect_set(o.aspect_set, messages, "Standard");
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(o.aspect_set.aspect_count, 5);
    read_aspect_set(o.aspect_set, messages, "All aspects");
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(o.aspect_set.aspect_count, 17);
    // The lists count from 1 and element 0 is left out. Every aspect needs a glyph that is not
    // blank and an orb above zero.
    for (int k = 1; k <= 17; ++k) {
        EXPECT_NE(o.aspect_set.aspect_set_glyphs[static_cast<std::size_t>(k)], " ")
            << o.aspect_set.aspect_angles[static_cast<std::size_t>(k)];
        EXPECT_GT(o.aspect_set.orbs_planets[static_cast<std::size_t>(k)], 0.0f);
    }
}

}  // namespace
}  // namespace velmorak
