/*
 * Checks the constant tables against each other and against spot values, so that a slip in one
 * entry shows up. The glyph tables are read in both directions, the month offsets are rebuilt from
 * the month lengths, and the outline must be closed and bounded. Only constants and glyph_text are
 * used, so the tests share no state and need no order.
 */
#include "core/constant_tables.h"

#include <gtest/gtest.h>

#include <set>

namespace velmorak {
namespace {

TEST(ConstantTables, GlyphTablesAgreeWithEachOther) {
    // Entry 12 repeats entry 0, so an index one past the last sign still finds the first.
    EXPECT_EQ(sign_glyphs[12], sign_glyphs[0]);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(sign_glyphs[k], glyph_signs[k]);
    // The angle-ordered list and the code-ordered list hold the same 17 glyphs.
    EXPECT_EQ(std::set<GlyphCode>(glyph_aspects.begin(), glyph_aspects.end()),
              std::set<GlyphCode>(aspect_glyphs.begin(), aspect_glyphs.end()));
    EXPECT_EQ(aspect_glyphs[10], 202);  // opposition
    EXPECT_EQ(glyph_aspects[16], 202);
    // The geocentric table counts from 1 and glyph_bodies from 0: entry 1 pairs with 0, entry 10
    // with 9.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(geo_glyphs_start[k], glyph_bodies[k - 1]);
    EXPECT_EQ(helio_glyphs_start[1], glyph_bodies[10]);  // Earth first
    EXPECT_EQ(glyph_text(161), std::string(1, '\xA1'));
    EXPECT_EQ(glyph_text(0), "");
}

TEST(ConstantTables, CalendarAndNakshatras) {
    EXPECT_EQ(day_names[0], "Sunday");
    EXPECT_EQ(day_names[7], "Sunday");
    EXPECT_EQ(day_names[1], "Monday");
    EXPECT_EQ(month_abbreviations[1], "JAN");
    EXPECT_EQ(month_abbreviations[12], "DEC");
    EXPECT_EQ(month_names[9], "September");
    // Offsets start at -1 so that offset plus day of the month counts from 0: 1 January gives 0.
    // Twelve lengths of a 365-day year end at 364.
    int before = -1;
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(days_before_month[m], before) << m;
        before += month_lengths[m];
    }
    EXPECT_EQ(before, 364);
    EXPECT_EQ(nakshatras[1], "Krittika");
    EXPECT_EQ(nakshatras[20], "Abhijit");
    EXPECT_EQ(nakshatras[28], "Bharani");
}

TEST(ConstantTables, DeltaTObliquityAndOutline) {
    EXPECT_EQ(delta_t_table[0], 1240);
    EXPECT_EQ(delta_t_table[140], -27);
    EXPECT_EQ(delta_t_table[186], 580);
    EXPECT_EQ(obliquity_coefficients[0], 84381.445f);
    EXPECT_EQ(obliquity_coefficients[10], 2.45f);
    EXPECT_EQ(outline_x[0], 301);
    EXPECT_EQ(outline_y[0], -5);
    // The last point repeats the first, which closes the outline.
    EXPECT_EQ(outline_x[157], outline_x[0]);
    EXPECT_EQ(outline_y[157], outline_y[0]);
    EXPECT_EQ(outline_x[136], 0);
    EXPECT_EQ(outline_y[136], 242);
    for (int k = 0; k < outline_point_count; ++k) {
        EXPECT_LE(std::abs(outline_x[k]), 600);
        EXPECT_LE(std::abs(outline_y[k]), 600);
    }
}

TEST(ConstantTables, ReferenceEvent) {
    // The fields start at index 1, and numbers are held as text too.
    EXPECT_EQ(reference_event[0], "");
    EXPECT_EQ(reference_event[1], "Cruxificion");
    EXPECT_EQ(reference_event[7], "31");
    EXPECT_EQ(reference_event[12], "E");
    EXPECT_EQ(reference_event[15], "3");
    EXPECT_EQ(reference_event[17], "33");
    EXPECT_EQ(reference_event[18], "J");
    EXPECT_EQ(reference_event[19], "15");
    EXPECT_EQ(reference_event[24], "L");
    EXPECT_EQ(reference_event[38], "1");
    EXPECT_EQ(reference_event[40], "2000");
    EXPECT_EQ(reference_event[50], "N");
    EXPECT_EQ(reference_event[52], "10");
    EXPECT_EQ(reference_event[54], "NOTUSED");
}

}  // namespace
}  // namespace velmorak
