/*
 * Checks how the records of a named aspect set become the parallel arrays of an AspectSet, and how
 * an angle gets its one-character glyph. The fixture fills the aspects table and opens it as the
 * set's recordset, which has to happen before read_aspect_set is called. A read replaces the
 * contents of the set and reports trouble through the messages object. Aspects are numbered from
 * 1, so the arrays hold one element more than aspect_count. Several tests load a full set first,
 * so that leftovers would show after the next read.
 */
#include "data/aspect_set.h"

#include "core/messages.h"
#include "options_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmorak {
namespace {

using testing::OptionDatabaseFixture;

// Sevenths of the circle are matched at their rounded minute: 360/7 is 51 degrees 25.7 minutes,
// hence 51:26, and twice that is 102:51. An angle without a glyph gives a single blank, not an
// empty text.
TEST(AspectGlyphs, SeventeenAnglesHaveGlyphsAndNothingElse) {
    struct Case { int degs, mins, code; };
    const Case cases[] = {
        {0, 0, 192},   {30, 0, 193},   {45, 0, 194},   {60, 0, 195},  {72, 0, 196},  {90, 0, 197},
        {120, 0, 198}, {135, 0, 199},  {144, 0, 200},  {150, 0, 201}, {180, 0, 202}, {51, 26, 203},
        {102, 51, 204}, {154, 17, 205}, {40, 0, 206},  {80, 0, 207},  {160, 0, 208},
        // Only the exact minutes count.
        {51, 25, -1}, {51, 27, -1}, {36, 0, -1}, {30, 1, -1}, {0, 30, -1}, {102, 52, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degs) + ":" + std::to_string(c.mins));
        const std::string glyph = aspect_glyph(c.degs, c.mins);
        ASSERT_EQ(glyph.size(), 1u);
        if (c.code < 0) {
            EXPECT_EQ(glyph, " ");
            EXPECT_EQ(aspect_glyph_index(c.degs, c.mins), -1);
        } else {
            // The codes lie above 127, so where char is signed a plain comparison would see 192 as
            // -64 and fail.
            EXPECT_EQ(static_cast<unsigned char>(glyph[0]), c.code);
        }
    }
}

// Each test gets its own database and set. The database fixture is declared first and so outlives
// the recordset held by the set.
class AspectSets : public ::testing::Test {
protected:
    void SetUp() override {
        // Set "Major": five aspects, one with a 0 orb; "Septiles" between it and "Zeta".
        f.add_aspect("Major", 0, 0, "Cj", 1, 8, 30);
        // The numbers after the digraph are the aspectogram flag and the orb in degrees and
        // minutes.
        f.add_aspect("Major", 60, 0, "Sx", 0, 4, 0);
        f.add_aspect("Major", 90, 0, "Sq", 1, 6, 0);
        f.add_aspect("Major", 120, 0, "Tr", 1, 0, 0);
        f.add_aspect("Major", 180, 0, "Op", 1, 8, 0);
        // Stored before 51:25 on purpose: loading must follow the angles, not the order of
        // insertion.
        f.add_aspect("Septiles", 51, 26, "S1", 1, 1, 0);
        f.add_aspect("Septiles", 51, 25, "Sa", 0, 1, 0);
        f.add_aspect("Septiles", 102, 51, "S2", 1, 1, 0);
        f.add_aspect("Zeta", 36, 0, "Dc", 0, 2, 15);
        set.aspects_recordset = f.database->open_table("aspects");
    }
    OptionDatabaseFixture f;
    AspectSet set;
    RecordingMessages messages;
};

TEST_F(AspectSets, LoadsTheSetInIndexOrderWithGlyphsAndOrbs) {
    read_aspect_set(set, messages, "Septiles");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(set.aspect_set_name, "Septiles");
    ASSERT_EQ(set.aspect_count, 3);
    ASSERT_EQ(set.aspect_angles.size(), 4u);
    // Index order: 51:25, 51:26, 102:51.
    EXPECT_EQ(set.aspect_digraphs[1], "Sa");
    // 51:25 misses the septile by a minute, so it is loaded as an aspect but has a blank glyph.
    EXPECT_EQ(set.aspect_set_glyphs[1], " ");
    EXPECT_EQ(set.aspect_digraphs[2], "S1");
    EXPECT_EQ(set.aspect_set_glyphs[2], std::string(1, static_cast<char>(203)));
    EXPECT_EQ(set.aspect_set_glyphs[3], std::string(1, static_cast<char>(204)));
    // The comparison is exact, so the expected angle is computed in double and narrowed to float
    // once, at the end.
    EXPECT_EQ(set.aspect_angles[2], static_cast<float>(51.0 + 26.0 / 60.0));
    EXPECT_EQ(set.aspect_aspectogram[1], 0);
    EXPECT_EQ(set.aspect_aspectogram[2], 1);

    read_aspect_set(set, messages, "Major");
    ASSERT_EQ(set.aspect_count, 5);
    // 8 degrees 30 minutes is 8 + 30/60 = 8.5, and the fixture's one orb reaches all five groups
    // of bodies.
    EXPECT_EQ(set.orbs_sun[1], 8.5f);
    EXPECT_EQ(set.orbs_moon[1], 8.5f);
    EXPECT_EQ(set.orbs_planets[1], 8.5f);
    EXPECT_EQ(set.orbs_elements[1], 8.5f);
    EXPECT_EQ(set.orbs_stars[1], 8.5f);
    // An orb of 0 is loaded like any other.
    EXPECT_EQ(set.orbs_sun[4], 0.0f);
    EXPECT_EQ(set.aspect_digraphs[4], "Tr");
    EXPECT_EQ(set.aspect_set_glyphs[5], std::string(1, static_cast<char>(202)));
}

// Major fills elements 1 to 5; any array not resized for the three septiles would still hold its
// old tail.
TEST_F(AspectSets, ASmallerSetReplacesTheWholeArrays) {
    read_aspect_set(set, messages, "Major");
    read_aspect_set(set, messages, "Septiles");
    ASSERT_EQ(set.aspect_count, 3);
    for (const auto* a : {&set.aspect_angles, &set.orbs_sun, &set.orbs_moon, &set.orbs_planets,
                          &set.orbs_elements, &set.orbs_stars})
        EXPECT_EQ(a->size(), 4u);
    EXPECT_EQ(set.aspect_set_glyphs.size(), 4u);
    EXPECT_EQ(set.aspect_digraphs.size(), 4u);
    EXPECT_EQ(set.aspect_aspectogram.size(), 4u);
}

// Names must match exactly, including case and blanks. Ignoring case, all five sort before "Zeta",
// unlike "Zulu" below, which brings up a message.
TEST_F(AspectSets, NamesWithoutRecordsGiveAnEmptySetSilently) {
    for (const char* name : {"Minor", "major", "", "none", " None"}) {
        SCOPED_TRACE(std::string("'") + name + "'");
        read_aspect_set(set, messages, "Major");
        read_aspect_set(set, messages, name);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(set.aspect_count, 0);
        // The requested name is kept even though nothing was found, so an empty set need not be
        // called "None".
        EXPECT_EQ(set.aspect_set_name, name);
    }
}

TEST_F(AspectSets, NoneMeansNoAspectsAndSaysSo) {
    // A real record under this name shows that "None" stays empty even when the table has an
    // aspect for it.
    f.add_aspect("None", 0, 0, "Cj");
    read_aspect_set(set, messages, "Major");
    read_aspect_set(set, messages, "None");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(set.aspect_count, 0);
    EXPECT_EQ(set.aspect_set_name, "None");
}

TEST_F(AspectSets, UnreadableSetsShowTheMessageAndLeaveNoAspects) {
    struct Case {
        const char* what;
        std::function<void(OptionDatabaseFixture&)> prepare;
        const char* name;
    };
    // Fields left out of a record stay empty, which is what makes the two broken sets unreadable.
    const Case cases[] = {
        {"name after every set", [](auto&) {}, "Zulu"},
        {"empty digraph",
         [](OptionDatabaseFixture& f) {
             f.add("aspects", {{"Name", "Broken digraph"}, {"angle_degs", 30}, {"angle_mins", 0}, {"aspectogram", 1},
                               {"sun_degs", 1}, {"sun_mins", 0}, {"moon_degs", 1}, {"moon_mins", 0},
                               {"planets_degs", 1}, {"planets_mins", 0}, {"elements_degs", 1},
                               {"elements_mins", 0}, {"stars_degs", 1}, {"stars_mins", 0}});
         },
         "Broken digraph"},
        {"empty orb",
         [](OptionDatabaseFixture& f) {
             f.add("aspects", {{"Name", "Broken orb"}, {"angle_degs", 30}, {"angle_mins", 0}, {"digraph", "Ss"},
                               {"aspectogram", 1}});
         },
         "Broken orb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(f);
        // Exactly one message is expected per case, so those of the previous case must go; the
        // count also proves that reading Major stays silent.
        messages.clear();
        read_aspect_set(set, messages, "Major");
        read_aspect_set(set, messages, c.name);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.last().title, "ERROR READING ASPECT SET");
        EXPECT_EQ(messages.last().text,
                  std::string("Problem reading aspect set ") + c.name + ". Check that it is correct.");
        EXPECT_EQ(messages.last().icon, MessageIcon::None);
        EXPECT_EQ(set.aspect_count, 0);
        // The chart headers name the set in force: none.
        EXPECT_EQ(set.aspect_set_name, "None");
    }
}

// The nine records shrink to three names. "None" has no record here and comes first, although by
// alphabet it would follow "Major".
TEST_F(AspectSets, ListOffersNoneThenEachSetOnce) {
    EXPECT_EQ(aspect_set_names(set), (std::vector<std::string>{"None", "Major", "Septiles", "Zeta"}));
}

}  // namespace
}  // namespace velmorak
