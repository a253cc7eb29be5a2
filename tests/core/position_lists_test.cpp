// Further bodies entered in the three position lists at once.

#include "core/position_lists.h"

#include "platform/runtime_error.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

// The lists count from 1, so the first further body sits at the fixed count plus one and the
// second at plus two. The three fixed counts need not agree, and each list continues from its own.
TEST(PositionLists, AFurtherBodyTakesTheNextEntryOfEveryListUnderItsGlyph) {
    PositionLists lists;
    add_body_entry(lists, "A");
    add_body_entry(lists, "B");
    EXPECT_EQ(lists.geo_count, kGeoFixedCount + 2);
    EXPECT_EQ(lists.helio_count, kHelioFixedCount + 2);
    EXPECT_EQ(lists.lemni_count, kLemniFixedCount + 2);
    EXPECT_EQ(lists.geo_glyphs[kGeoFixedCount + 1], "A");
    EXPECT_EQ(lists.helio_glyphs[kHelioFixedCount + 1], "A");
    EXPECT_EQ(lists.lemni_glyphs[kLemniFixedCount + 2], "B");
}

// Just one list is full in each case, so room has to be checked in all three before the first is
// changed. Otherwise an earlier list would keep a body the later ones lack.
TEST(PositionLists, AnyFullListRefusesTheBodyAndLeavesEveryListAsItWas) {
    struct Case {
        const char* name;
        std::int16_t geo, helio, lemni;
    };
    const Case cases[] = {{"geo full", kGeoSize, 12, 12},
                          {"helio full", 12, kHelioSize, 12},
                          {"lemni full", 12, 12, kLemniSize}};
    for (const Case& c : cases) {
        PositionLists lists;
        lists.geo_count = c.geo;
        lists.helio_count = c.helio;
        lists.lemni_count = c.lemni;
        try {
            add_body_entry(lists, "X");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), error_number::subscript_out_of_range) << c.name;
        }
        EXPECT_EQ(lists.geo_count, c.geo) << c.name;
        EXPECT_EQ(lists.helio_count, c.helio) << c.name;
        EXPECT_EQ(lists.lemni_count, c.lemni) << c.name;
        // With a count of 12, entry 13 is where the glyph would have gone.
        EXPECT_EQ(lists.geo_glyphs[13], "") << c.name;
    }
}

}  // namespace
}  // namespace velmorak
