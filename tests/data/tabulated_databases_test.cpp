/*
 * Writes small tabulated databases into a temporary folder, opens them through the same calls the
 * program uses, and checks positions worked out from their values. The opened tables live in one
 * ReferenceDatabases object, which the interpolations read until it is closed. The last part
 * checks that an interpolation after closing reports failure.
 */
#include "data/reference_databases.h"

#include "core/messages.h"
#include "core/tabulated_fixture.h"
#include "core/tabulated_positions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmorak {
namespace {

// Opening the outer-planet and asteroid databases ties the interpolations to their
// tables; closing them (before a backup) lets go of the record sets.
TEST(TabulatedDatabases, OpeningTiesTheTablesAndClosingReleasesThem) {
    db::testing::TempFolder folder;
    const auto days = testing::tabulated_days(2451500.5, 5.0, 30);
    const auto value = [](int, int c, int a, double) { return a == 0 ? 3.0 * c : (a == 1 ? 1.0 : 0.0); };
    {
        testing::make_tabulated_table(folder.file("outer3.mdb"), TabulatedTableKind::Planets, days, value);
        testing::make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Asteroids, days, value);
        // Goes into the same asteroid.mdb as the call before, and both sets of rows must be there,
        // since the Ceres and Chiron flags are each expected to be -1.
        testing::make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Chiron, days, value);
    }
    RecordingMessages messages;
    ReferenceDatabases databases;
    open_outer3_database(databases, messages, folder.path().string());
    open_asteroid_database(databases, messages, folder.path().string());
    ASSERT_TRUE(messages.empty());

    CalculationState state;
    state.time.jde = 2451560.0;
    state.earth_lbr = {0.0, 0.0, 1.0};
    interpolate_pluto(state, databases.tabulated_tables, messages);
    interpolate_ceres(state, databases.tabulated_tables);
    interpolate_chiron(state, databases.tabulated_tables);
    // The second and third coordinates are 1 and 0, so a first coordinate of 9 gives the distance
    // hypot(9, 1).
    EXPECT_NEAR(state.position_lists.helio_distances[9], std::hypot(9.0, 1.0), 1e-12);
    EXPECT_NEAR(state.position_lists.helio_distances[10], std::hypot(3.0, 1.0), 1e-12);
    EXPECT_EQ(state.asteroid_table_ok, -1);
    EXPECT_EQ(state.chiron_table_ok, -1);

    databases.close();
    EXPECT_EQ(databases.tabulated_tables.asteroids.source, nullptr);
    EXPECT_FALSE(databases.tabulated_tables.asteroids.loaded);
    // The flag still holds -1 from the earlier call, so the 0 shows that the failed call resets
    // it.
    interpolate_ceres(state, databases.tabulated_tables);
    EXPECT_EQ(state.asteroid_table_ok, 0);
}

}  // namespace
}  // namespace velmorak
