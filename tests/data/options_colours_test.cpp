/*
 * Checks the colour set code from the list of field descriptors, through the defaults, to sets
 * stored in a database. The tests on stored sets share two screen sets and one printer set, whose
 * numbers tell by base and position which record and field a value came from. A read goes from a
 * name through the indexed colour table into one ColourSet, and the tests then look at what a
 * successful, a monochrome or a failed read leaves there.
 */
#include "data/colour_set.h"
#include "data/colour_set_records.h"

#include "options_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace velmorak {
namespace {

using testing::Fields;
using testing::OptionDatabaseFixture;

// A stored set whose every colour field holds a value of its own (base + its position)
// and whose flags are all 1.
Fields colour_record(const std::string& name, std::int32_t base, int device) {
    Fields f{{"Name", name}};
    // The position counts flags as well as colours, so a colour's number is the base plus its
    // place in the whole list: with base 1000 the first field holds 1000 and the 13th, at position
    // 12, holds 1012. A field added early in the list shifts the numbers the reading test expects.
    int i = 0;
    for (const ColourField& c : colour_set_fields()) {
        f.push_back({std::string(c.name), c.colour ? db::Value(base + i) : db::Value(1)});
        ++i;
    }
    f.push_back({"display_or_printer", device});
    return f;
}

// Pins the size and both ends of the list: 133 colours and 5 flags make 138 stored fields. The
// test table and colour_record are both built from this list, so a change in it changes them too.
TEST(ColourSetFields, AreTheStoredSetsFields) {
    int colours = 0, flags = 0;
    for (const ColourField& c : colour_set_fields()) (c.colour ? colours : flags)++;
    EXPECT_EQ(colours, 133);
    EXPECT_EQ(flags, 5);
    EXPECT_EQ(colour_set_fields().front().name, "aries_b");
    EXPECT_EQ(colour_set_fields().back().name, "stars_as_planets");
}

TEST(ColourSetFields, FoundByNameIgnoringCase) {
    Colours c;
    c.Lines_inside = 255;
    c.stars_as_glyphs = 1;
    EXPECT_EQ(colour_field_value(c, "Lines_inside"), 255);
    EXPECT_EQ(colour_field_value(c, "LINES_INSIDE"), 255);
    EXPECT_EQ(colour_field_value(c, "stars_as_glyphs"), 1);
    EXPECT_EQ(colour_field_value(c, "Name"), std::nullopt);
    EXPECT_EQ(colour_field_value(c, "display_or_printer"), std::nullopt);
}

TEST(ColourSets, DefaultsAreWhiteBackgroundsBlackGlyphsBoundaryLinesOn) {
    ColourSet set;
    // Values other than the defaults go in first, so that a field the call resets can be told from
    // one it leaves alone.
    set.active_colour_set = "Screen";
    set.colours.sun = 255;
    set.colours.flow_colours = 1;
    set.colours.mega_stars = 65280;
    set.constellation_colours[3] = 42;
    set_default_colours(set);
    const Colours& c = set.colours;
    for (std::int32_t background : {c.aries_b, c.taurus_b, c.gemini_b, c.cancer_b, c.leo_b, c.virgo_b, c.libra_b,
                                    c.scorpio_b, c.sagitarius_b, c.capricorn_b, c.aquarius_b, c.pisces_b,
                                    c.chart_background, c.inside_background})
        EXPECT_EQ(background, kWhite);
    // The twelve backgrounds named after signs and the two others checked above make 14. Counting
    // over the whole list shows that no further colour turned white.
    int white = 0;
    for (const ColourField& f : colour_set_fields())
        if (f.colour && c.*f.colour == kWhite) ++white;
    EXPECT_EQ(white, 14);
    EXPECT_EQ(c.sun, kBlack);
    EXPECT_EQ(c.conjunction, kBlack);
    EXPECT_EQ(c.constellation_lines, 1);
    EXPECT_EQ(c.flow_colours, 0);
    EXPECT_EQ(c.print_embryo, 0);
    // Left alone: the mega stars colour and everything outside the colours.
    EXPECT_EQ(c.mega_stars, 65280);
    EXPECT_EQ(set.active_colour_set, "Screen");
    EXPECT_EQ(set.constellation_colours[3], 42);
}

// Keeps the database open through each test, because the set's recordset reads from it. The set is
// declared after the fixture and is therefore destroyed first.
class StoredColourSets : public ::testing::Test {
protected:
    void SetUp() override {
        f.add("colour", colour_record("Screen", 1000, 1));
        f.add("colour", colour_record("Paper", 5000, 0));
        f.add("colour", colour_record("Another screen", 9000, 1));
        set.colours_recordset = f.database->open_table("colour");
        set.colours_recordset->set_index("name_index");
    }
    OptionDatabaseFixture f;
    ColourSet set;
};

TEST_F(StoredColourSets, ReadingASetFillsColoursConstellationsAndDevice) {
    ASSERT_TRUE(read_colour_set(set, "Screen"));
    EXPECT_EQ(set.active_colour_set, "Screen");
    EXPECT_EQ(set.colour_set_mode, kScreenColourSet);
    EXPECT_EQ(set.colours.aries_b, 1000);
    EXPECT_EQ(set.colours.aries_g, 1012);
    EXPECT_EQ(set.colours.mega_stars, 1000 + 59);  // the 60th colour read
    EXPECT_EQ(set.colours.stars_as_planets, 1);
    // These entries are derived from the colours just read, so entry 1 is 1012 here. Entries 13
    // and 14 have no colour of their own and share one.
    EXPECT_EQ(set.constellation_colours[1], set.colours.aries_g);
    EXPECT_EQ(set.constellation_colours[12], set.colours.Pisces_g);
    EXPECT_EQ(set.constellation_colours[13], set.colours.stars_in_zodiac);
    EXPECT_EQ(set.constellation_colours[14], set.colours.stars_in_zodiac);
    ASSERT_TRUE(set.colour_set_bookmark.has_value());
    set.colours_recordset->go_to(*set.colour_set_bookmark);
    EXPECT_EQ(set.colours_recordset->get("Name").as_text(), "Screen");

    ASSERT_TRUE(read_colour_set(set, "paper"));
    EXPECT_EQ(set.active_colour_set, "Paper");  // as stored
    EXPECT_EQ(set.colour_set_mode, kPrinterColourSet);
    EXPECT_EQ(set.colours.aries_b, 5000);
}

// "None" is a valid choice, so the read succeeds and switches to monochrome, while the colours,
// bookmark and device of "Screen" stay loaded.
TEST_F(StoredColourSets, NoneIsMonochromeAndKeepsTheLoadedCopy) {
    ASSERT_TRUE(read_colour_set(set, "Screen"));
    const Colours before = set.colours;
    const auto constellations = set.constellation_colours;
    const auto bookmark = set.colour_set_bookmark;
    ASSERT_TRUE(read_colour_set(set, "None"));
    EXPECT_TRUE(set.monochrome());
    EXPECT_EQ(set.colours, before);
    EXPECT_EQ(set.constellation_colours, constellations);
    EXPECT_EQ(set.colour_set_bookmark, bookmark);
    EXPECT_EQ(set.colour_set_mode, kScreenColourSet);
}

TEST_F(StoredColourSets, ASetThatCannotBeReadWholeFallsBackToMonochrome) {
    Fields broken = colour_record("Broken", 7000, 1);
    for (auto& [name, value] : broken)
        if (name == "quincunx_o") value = db::Value();
    f.add("colour", broken);
    // Three ways to fail: no such record, a name that differs in case from the built-in "None" and
    // so does not count as it, and a record with one colour missing.
    for (const char* name : {"Missing", "none", "Broken"}) {
        SCOPED_TRACE(name);
        // Loading "Paper" again ends the monochrome state of the last round. "Broken" is a screen
        // set with base 7000, so the unchanged colours and printer mode show that a failing read
        // leaves none of its values behind.
        ASSERT_TRUE(read_colour_set(set, "Paper"));
        const Colours before = set.colours;
        EXPECT_FALSE(read_colour_set(set, name));
        EXPECT_TRUE(set.monochrome());
        EXPECT_EQ(set.colours, before);
        EXPECT_EQ(set.colour_set_mode, kPrinterColourSet);
    }
}

TEST_F(StoredColourSets, ListsOfferTheSetsOfTheirDevice) {
    // "None" leads each list, and the stored names follow in name order, not in the order they
    // were added.
    EXPECT_EQ(colour_set_names(set, kScreenColourSet),
              (std::vector<std::string>{"None", "Another screen", "Screen"}));
    EXPECT_EQ(colour_set_names(set, kPrinterColourSet), (std::vector<std::string>{"None", "Paper"}));
}

// A device flag another program stored beyond the 16 bits of its field is no device, however
// its low bits read (65537 and -65535 as 1, a screen set; 65536 as 0, a printer set): every
// reader of the flag takes it as the flag it is, never as a number of a colour's 32 bits cut
// to 16. The set is in neither main-window list, is not loaded for drawing, is listed by both
// editors and opens there naming the field, shown as a printer set (the box clear).
TEST_F(StoredColourSets, ADeviceFlagBeyond16BitsIsNoDeviceWhateverItsLowBits) {
    for (const int stored : {65537, -65535, 65536}) {
        SCOPED_TRACE(stored);
        const std::string name = "Wide " + std::to_string(stored);
        f.add("colour", colour_record(name, 7000, 1));
        // Beyond the field, as only another program stores it.
        sqlite3* plain = nullptr;
        ASSERT_EQ(sqlite3_open((f.folder / "option.mdb").c_str(), &plain), SQLITE_OK);
        const std::string sql =
            "UPDATE colour SET display_or_printer = " + std::to_string(stored) + " WHERE Name = '" + name + "'";
        ASSERT_EQ(sqlite3_exec(plain, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(plain);

        EXPECT_EQ(colour_set_names(set, kScreenColourSet),
                  (std::vector<std::string>{"None", "Another screen", "Screen"}));
        EXPECT_EQ(colour_set_names(set, kPrinterColourSet), (std::vector<std::string>{"None", "Paper"}));
        EXPECT_FALSE(read_colour_set(set, name));
        EXPECT_TRUE(set.monochrome());
        // Listing and loading may both note faults, but each must name the device field and carry
        // the stored number whole: a 1 in place of 65537 would mean it was cut before the check.
        const std::vector<RowFault> faults = set.faults.take_untold();
        ASSERT_FALSE(faults.empty());
        for (const RowFault& fault : faults) {
            EXPECT_EQ(fault.field, "display_or_printer");
            EXPECT_EQ(fault.value, db::Value(stored));
        }

        for (const std::int16_t device : {kScreenColourSet, kPrinterColourSet}) {
            const std::vector<std::string> listed = stored_colour_set_names(*set.colours_recordset, device);
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << device;
        }
        set.colours_recordset->seek(db::SeekOp::Equal, {db::Value(name)});
        OptionFaults noted;
        const ColourSetRecord read = read_colour_set_record(*set.colours_recordset, &noted);
        EXPECT_EQ(read.display_or_printer, kPrinterColourSet);
        const std::vector<OptionFault> refused = noted.take();
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].field, "display_or_printer");
        // Removes the set again, so that each round starts with just the three sets of SetUp.
        auto colours = f.database->open_table("colour");
        colours->set_index("name_index");
        colours->seek(db::SeekOp::Equal, {db::Value(name)});
        colours->delete_record();
    }
}

}  // namespace
}  // namespace velmorak
