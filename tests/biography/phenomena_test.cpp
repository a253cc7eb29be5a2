// The hit table: records added empty, sorted by lifetime date with equal dates in the
// order they were found, every field moving with its record.

#include "biography/phenomena.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

TEST(HitTable, SortsByLifetimeDateKeepingTheOrderOfEqualDates) {
    HitTable table;
    sort_phenomena(table);
    EXPECT_EQ(table.hit_count(), 0u);

    const struct {
        double lifetime;
        const char* code;
        const char* name;
        double longitude;
    } added[] = {{5.0, "A", "first five", 0.5}, {5.0, "IS", "second five", 1.5}, {1.0, "R", "one", 2.5}};
    for (const auto& a : added) {
        PhenomenonRecord& row = add_phenomenon(table);
        EXPECT_TRUE(row.code.empty() && row.qualifier.empty() && row.to.empty());
        EXPECT_EQ(row.time, 0.0);
        row.lifetime_time = a.lifetime;
        row.code = a.code;
        row.name_1 = a.name;
        row.longitude_1 = a.longitude;
        row.time = a.lifetime * 10.0;
    }
    sort_phenomena(table);
    ASSERT_EQ(table.hit_count(), 3u);
    EXPECT_EQ(table.rows[0].name_1, "one");
    EXPECT_EQ(table.rows[1].name_1, "first five");
    EXPECT_EQ(table.rows[2].name_1, "second five");
    // Each record's fields still belong together.
    EXPECT_EQ(table.rows[0].code, "R");
    EXPECT_EQ(table.rows[0].longitude_1, 2.5);
    EXPECT_EQ(table.rows[0].time, 10.0);
    EXPECT_EQ(table.rows[2].code, "IS");

    clear_phenomena(table);
    EXPECT_EQ(table.hit_count(), 0u);
    PhenomenonRecord& fresh = add_phenomenon(table);
    EXPECT_TRUE(fresh.name_1.empty());
    EXPECT_EQ(fresh.lifetime_time, 0.0);
}

}  // namespace
}  // namespace velmorak
