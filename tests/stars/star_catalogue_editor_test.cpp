// The star catalogue window's rules on a small star database: the constellation and
// group fills, the line of a star, how a shown star's fields read, and the edits that
// reach the shown star at once.

#include "stars/star_catalogue_editor.h"

#include "core/angle_text.h"
#include "data/star_catalogue.h"
#include "stars/star_groups.h"
#include "stars_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmorak {
namespace {

using testing::StarsFixture;
using V = db::Value;

// Runs the catalogue editor on stars that each test adds itself, then checks the list, the details
// of the shown star and the stored fields. Stars are added first, load() reads them in, a
// constellation or group choice fills the list, and show_star() takes a line of that list, counted
// from zero. Edits then go to the shown star, while the list keeps its text until the next fill.
// The editor shares its record set, preferences and messages with the fixture, so a test can
// change a preference or read the catalogue again behind the editor's back.
struct Editor : StarsFixture {
    explicit Editor(const testing::Fields& preferences = {}) : StarsFixture(preferences) {}
    StarCatalogueEditor editor{*stars, program, messages};
    std::vector<std::string> lines() const { return editor.star_list(); }
};

TEST(StarCatalogueFill, AConstellationListsItsOwnSpellingInIndexOrderAndHidesTheFrame) {
    Editor f;
    f.add_star("Aries", 4);
    f.add_star("Aries", 1, {{"star_name", "Hamal"}});
    // In index order the stars are 1, 2, 3 and 4 whatever the case of the name. The fill ends at
    // number 3 because its spelling differs, so Aries 4 is left out although its own spelling
    // matches.
    f.add_star("ARIES", 3);  // the index takes it for Aries; the fill stops there
    f.add_star("Aries", 2);
    f.add_star("Taurus", 1);
    f.editor.load();
    // No star here belongs to this group. The fill finds nothing and, as the empty message list at
    // the end proves, says nothing about it.
    f.editor.choose_group("Basic star zodiac stars");
    f.editor.choose_constellation("Aries");
    f.editor.show_star(0);
    ASSERT_TRUE(f.editor.star_frame_visible());

    f.editor.choose_constellation("Aries");
    // Star 2 was added without a name and its line ends in two blanks: the separator and a blank
    // name.
    EXPECT_EQ(f.lines(), (std::vector<std::string>{"(1)  Aries Hamal", "(2)  Aries  "}));
    EXPECT_FALSE(f.editor.star_frame_visible());
    EXPECT_TRUE(f.messages.empty());
}

TEST(StarCatalogueFill, EmptyOrMissingConstellations) {
    Editor f;
    f.add_star("Aries", 1);
    f.add_star("Capricorn", 1);
    f.editor.load();
    f.editor.choose_constellation("Aries");

    // An empty choice: its message, the list as it was.
    f.editor.choose_constellation("");
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title, "NO CONSTELLATION");
    EXPECT_EQ(f.messages.last().text, "No constallation selected");
    EXPECT_EQ(f.lines().size(), 1u);

    // No records, but later ones follow: an empty list and no message.
    f.messages.clear();
    // Cancer sorts between Aries and Capricorn, so the search still meets a later record. That is
    // enough to keep the message away, even though no star matches.
    f.editor.choose_constellation("Cancer");
    EXPECT_TRUE(f.lines().empty());
    EXPECT_TRUE(f.messages.empty());

    // Nothing at or after the name: the message and an empty list.
    f.editor.choose_constellation("Virgo");
    EXPECT_TRUE(f.lines().empty());
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title, "NO STARS");
    EXPECT_EQ(f.messages.last().text, "There are no stars for this constellation");
}

TEST(StarCatalogueFill, ConstellationsTheFileHoldsBeyondTheFixedOnesJoinInAlphabeticalPlace) {
    Editor f;
    f.add_star("Caelum", 1);
    f.add_star("Aries", 1);
    f.add_star("Mega", 1);
    f.editor.load();
    const auto& items = f.editor.constellation_items();
    // The stars bring three constellation names but the list grows by one, so a name that is
    // already among the fixed items is not added twice.
    ASSERT_EQ(items.size(), kFixedConstellationItems + 1);
    EXPECT_EQ(items.front(), "Aries");
    // The first twelve items are a block of their own, ending in Pisces; the alphabetical place of
    // Caelum is sought in the items after them.
    EXPECT_EQ(items[11], "Pisces");
    const auto caelum = std::find(items.begin(), items.end(), "Caelum");
    ASSERT_NE(caelum, items.end());
    EXPECT_EQ(*(caelum - 1), "Bootes");
    EXPECT_EQ(*(caelum + 1), "Camelopardalis");
    EXPECT_EQ(items.back(), "Mega");
    f.editor.choose_constellation("Caelum");
    EXPECT_EQ(f.lines().size(), 1u);
}

TEST(StarCatalogueFill, AGroupListsTheStarsWhoseFlagIsExactlyOne) {
    // Groups 4 and 5 share a name; group 1 is named like the excluded stars.
    Editor f(testing::Fields{{"star_1", "Excluded stars"}, {"star_4", "Twins"}, {"star_5", "Twins"}, {"star_12", ""}});
    f.add_star("Aries", 1, {{"sel_2_2", 1}});
    f.add_star("Aries", 2, {{"sel_2_3", 1}});
    f.add_star("Aries", 3, {{"sel_2_2", 1}, {"sel_2_3", 1}});
    // Stars 4, 5 and 6 hold 2, -1 and null. None of them is exactly one, so none may appear under
    // "Twins".
    f.add_star("Aries", 4, {{"sel_2_2", 2}});
    f.add_star("Aries", 5, {{"sel_2_3", -1}});
    f.add_star("Aries", 6, {{"sel_2_2", V()}});
    f.add_star("Aries", 7, {{"sel_4", 1}});
    f.add_star("Aries", 8, {{"sel_2", 1}});
    f.add_star("Aries", 9, {{"in_zodiac", 1}, {"sel_1", 1}});
    f.editor.load();

    // Cuts out the number between the parentheses: for "(7)  Aries" the ")" is at position 2, so
    // one character is taken from position 1.
    auto numbers = [&] {
        std::vector<std::string> n;
        for (const std::string& line : f.lines()) n.push_back(line.substr(1, line.find(')') - 1));
        return n;
    };
    f.editor.choose_group("Twins");
    // A shared name selects the members of both groups, and star 3, which carries both flags, is
    // still listed once.
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3"}));
    f.editor.choose_group("Excluded stars");
    // The name matches the built-in excluded stars, flagged by sel_4 (star 7), and also user group
    // 1, flagged by sel_2 (star 8).
    EXPECT_EQ(numbers(), (std::vector<std::string>{"7", "8"}));
    f.editor.choose_group("Star Group stars in chart");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"9"}));
    f.editor.choose_group("Basic star zodiac stars");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"9"}));
    EXPECT_TRUE(f.messages.empty());

    // A group without a name (group 12) is an empty choice.
    EXPECT_EQ(f.editor.group_items()[13], "");
    f.editor.choose_group(f.editor.group_items()[13]);
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title, "NO CONSTELLATION");
    EXPECT_EQ(f.messages.last().text, "No group selected");
    // An empty choice leaves the earlier fill standing, so star 9 is still listed.
    EXPECT_EQ(numbers(), (std::vector<std::string>{"9"}));
}

TEST(StarCatalogueFill, TheGroupFillTakesTheNamesStoredAtTheTimeOfTheFill) {
    Editor f(testing::Fields{{"star_2", "Old"}});
    f.add_star("Aries", 1, {{"sel_3", 1}});
    f.editor.load();
    EXPECT_EQ(f.editor.group_items()[3], "Old");
    // The name changes after load(), and the choice is made before activate(). The fill therefore
    // has to look the name up in the preferences again instead of relying on the items it loaded.
    f.program.store("star_2", V("New"));
    f.editor.choose_group("New");
    EXPECT_EQ(f.lines().size(), 1u);
    f.editor.activate();
    EXPECT_EQ(f.editor.group_captions()[1], "New");
}

TEST(StarListLine, NumberGreekTextConstellationLetterAndName) {
    struct Case {
        V star_number, greek, constellation, same_letter, name;
        const char* line;
    };
    // The Greek text always brings its leading blank, even when null, which is where the double
    // blanks come from. A star number of 0 or null, and a null constellation, letter or name, add
    // nothing at all. A name of one blank is not null, so it adds its separator and itself.
    const Case cases[] = {
        {V(13), V("alpha"), V("Aries"), V("2"), V("Hamal"), "(7) 13 alpha Aries 2 Hamal"},
        {V(13), V(), V("Aries"), V(), V("Hamal"), "(7) 13  Aries Hamal"},   // two blanks after the number
        {V(0), V(), V("Aries"), V(), V(), "(7)  Aries"},                     // two blanks after ")"
        {V(), V("beta"), V("Aries"), V(), V(" "), "(7) beta Aries  "},       // a blank name stays
        {V(0), V("gamma"), V(), V(), V(), "(7) gamma"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(star_list_line(V(7), c.star_number, c.greek, c.constellation, c.same_letter, c.name), c.line);
}

TEST(StarDetailsShown, EachControlFollowsItsRule) {
    struct Case {
        const char* field;
        V stored;
        // A pointer to member lets one table check many different controls, each row naming the
        // field it stores and the control it reads.
        std::string StarDetails::*control;
        std::string shown;
    };
    // The expected texts come from the formatting functions themselves, so these rows check that
    // the right formatter is used and not how it writes an angle.
    const std::string lon_text = format_longitude_dms(1.0);
    const std::string lat_text = format_latitude_dms(-0.1);
    // Nulls differ by control: most show one blank, but longitude, latitude and line_to_2 show
    // "0". Some stored numbers also count as no value: an absolute magnitude of 10, a distance of
    // 0 and a luminosity of 0 each show a blank, and a negative line_to_2 shows "0". A magnitude
    // that is not negative keeps a blank where the minus sign would stand, as in " 2".
    const Case cases[] = {
        {"magnitude", V(2.0), &StarDetails::star_magnitude, " 2"},
        {"magnitude", V(-1.46), &StarDetails::star_magnitude, "-1.46"},   // a Single reads back as stored
        {"magnitude", V(0.03), &StarDetails::star_magnitude, " 0.03"},
        {"absolute_magnitude", V(10.0), &StarDetails::star_absolute_magnitude, " "},
        {"absolute_magnitude", V(10.5), &StarDetails::star_absolute_magnitude, "10.5"},
        {"absolute_magnitude", V(), &StarDetails::star_absolute_magnitude, " "},
        {"distance", V(0.0), &StarDetails::star_distance, " "},
        {"distance", V(36.7), &StarDetails::star_distance, "36.7"},
        {"luminosity", V(0.0), &StarDetails::star_luminosity, " "},
        {"luminosity", V(0.5), &StarDetails::star_luminosity, "0.5"},
        {"luminosity", V(), &StarDetails::star_luminosity, " "},
        {"line_to", V(0), &StarDetails::star_line_to, "0"},
        {"line_to_2", V(0), &StarDetails::star_line_to_2, "0"},
        {"line_to_2", V(-3), &StarDetails::star_line_to_2, "0"},
        {"line_to_2", V(), &StarDetails::star_line_to_2, "0"},
        {"line_to_2", V(12), &StarDetails::star_line_to_2, "12"},
        {"line_to_hd", V(), &StarDetails::star_line_to_hd, " "},
        {"longitude", V(), &StarDetails::star_longitude, "0"},
        {"longitude", V(1.0), &StarDetails::star_longitude, lon_text},
        {"Latitude", V(), &StarDetails::star_latitude, "0"},
        {"Latitude", V(-0.1), &StarDetails::star_latitude, lat_text},
        {"greek_letter", V(), &StarDetails::star_greek_letter, " "},
        {"greek_text", V("alpha"), &StarDetails::star_greek_text, "alpha"},
        {"star_name", V(), &StarDetails::star_name, " "},
        {"glyph", V(), &StarDetails::star_glyph, " "},
        {"Description", V(), &StarDetails::star_description, " "},
        {"star_name_meaning", V(), &StarDetails::star_name_meaning, " "},
        {"hic", V(), &StarDetails::hic_number, " "},
        {"hic", V(9884), &StarDetails::hic_number, "9884"},
        {"spectral_type", V(), &StarDetails::spectral_type, " "},
        {"luminosity_class", V("III"), &StarDetails::luminosity_class, "III"},
        {"star_number", V(0), &StarDetails::star_number, "0"},
        {"star_number", V(13), &StarDetails::star_number, "13"},
        {"hd_number", V(12929), &StarDetails::hd_number, "12929"},
        {"ra_secs", V(47.25), &StarDetails::star_ra_secs, "47.25"},
        {"dec_sign", V("-"), &StarDetails::star_dec_sign, "-"},
        {"pm_dec", V(-0.148), &StarDetails::star_pm_declination, "-0.148"},
    };
    Editor f;
    int number = 0;
    // Each case gets its own star, numbered from 1 in table order, so no case can disturb another.
    for (const Case& c : cases) f.add_star("Aries", ++number, {{c.field, c.stored}});
    number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.stored.text_or_empty());
        // star_details() reads the current record, so the seek must come first. Counting from 1
        // again pairs each case with the star made for it.
        f.stars->seek(db::SeekOp::Equal, {V("Aries"), V(++number)});
        EXPECT_EQ(star_details(*f.stars).*c.control, c.shown);
    }
}

TEST(StarDetailsShown, FlagsAreTickedOnlyWhenOne) {
    Editor f;
    f.add_star("Aries", 1, {{"in_zodiac", 1}, {"sel_1", 2}, {"sel_2_10", 1}, {"sel_4", -1}, {"sel_3", 1}});
    f.stars->move_first();
    const StarDetails d = star_details(*f.stars);
    EXPECT_TRUE(d.in_zodiac);
    EXPECT_FALSE(d.sel_1);
    EXPECT_FALSE(d.sel_4);
    // sel_3 belongs to user group 2 and sel_2_10 to group 12; the array counts from zero, giving
    // places 1 and 11.
    EXPECT_TRUE(d.user_groups[1]);
    EXPECT_TRUE(d.user_groups[11]);
    // The count shows that no other user group was ticked along with these two.
    EXPECT_EQ(std::count(d.user_groups.begin(), d.user_groups.end(), true), 2);
}

struct ShownStar : Editor {
    ShownStar() {
        add_star("Aries", 1, {{"star_name", "Hamal"}});
        add_star("Aries", 2, {{"star_name", "Sheratan"}});
        add_star("Aries", 3);
        editor.load();
        editor.choose_constellation("Aries");
    }
};

TEST(StarEdits, ShowingAStarWritesNothing) {
    ShownStar f;
    // With every update refused, an unwanted store would leave a message behind, so an empty
    // message list proves that showing and activating only read.
    testing::refuse_updates(f.stars_file(), "stars");
    f.editor.show_star(2);
    f.editor.activate();
    EXPECT_TRUE(f.messages.empty()) << "no store was tried";
    EXPECT_EQ(f.editor.details().internal_number, "3");
}

TEST(StarEdits, LineFieldsStoreTheLeadingWholeNumberKeyByKey) {
    ShownStar f;
    f.editor.show_star(0);
    struct Step {
        StarLine field;
        const char* text;
        double stored;
    };
    // The steps follow one another on the same star, as if typed. Reading stops at the first
    // character that does not fit: "25x" stores 25 and "7.8" stores 7. Text without a leading
    // number stores 0, and blanks around the number are ignored.
    const Step steps[] = {
        {StarLine::line_to, "2", 2},      {StarLine::line_to, "25", 25},      {StarLine::line_to, "25x", 25},
        {StarLine::line_to, "", 0},       {StarLine::line_to_2, "7.8", 7},    {StarLine::line_to_2, "x", 0},
        {StarLine::line_to_hd, "12929", 12929}, {StarLine::line_to_hd, " 8 ", 8}, {StarLine::line_to_hd, "", 0},
    };
    // The names are picked by the enumerator's value, so their order must stay that of StarLine.
    const char* fields[] = {"line_to", "line_to_2", "line_to_hd"};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        EXPECT_TRUE(f.editor.change_line(s.field, s.text));
        EXPECT_EQ(f.star_field("Aries", 1, fields[static_cast<int>(s.field)]).as_double(), s.stored);
    }
    EXPECT_TRUE(f.messages.empty());
}

TEST(StarEdits, AnEditGoesToTheShownStarNotTheNextOneShown) {
    ShownStar f;
    f.editor.show_star(0);
    f.editor.activate();  // sets the index again: the shown star stays the one edited
    EXPECT_TRUE(f.editor.leave_text(StarText::star_name, "  Hamal al Hamal  "));
    EXPECT_EQ(f.editor.details().star_name, "Hamal al Hamal");
    f.editor.show_star(1);
    // Text is trimmed before it is stored, but a text of blanks only becomes a single blank,
    // neither empty nor null.
    EXPECT_TRUE(f.editor.leave_text(StarText::Description, "   "));
    EXPECT_EQ(f.star_field("Aries", 1, "star_name"), V("Hamal al Hamal"));
    EXPECT_EQ(f.star_field("Aries", 2, "star_name"), V("Sheratan"));
    EXPECT_EQ(f.star_field("Aries", 2, "Description"), V(" "));
    // Star 1 was shown before the description was left; its null shows that the edit reached star
    // 2 alone.
    EXPECT_TRUE(f.star_field("Aries", 1, "Description").is_null());

    EXPECT_TRUE(f.editor.click_flag("sel_2_7", true));
    EXPECT_TRUE(f.editor.choose_glyph("c"));
    EXPECT_EQ(f.star_field("Aries", 2, "sel_2_7"), V(1));
    EXPECT_EQ(f.star_field("Aries", 2, "glyph"), V("c"));
    EXPECT_TRUE(f.editor.click_flag("sel_2_7", false));
    EXPECT_EQ(f.star_field("Aries", 2, "sel_2_7"), V(0));
    // The list keeps its lines until the next choice.
    EXPECT_EQ(f.lines()[0], "(1)  Aries Hamal");
    f.editor.choose_constellation("Aries");
    EXPECT_EQ(f.lines()[0], "(1)  Aries Hamal al Hamal");
}

TEST(StarEdits, TheChartStarGroupIsCheckedWhenTheCatalogueIsReadAgain) {
    ShownStar f;
    for (int n = 4; n <= 9; ++n) f.add_star("Aries", n, {{"star_name", "S" + std::to_string(n)}});
    f.editor.choose_constellation("Aries");
    // Eight members, each with a name and its own glyph.
    for (std::size_t line = 0; line < 8; ++line) {
        f.editor.show_star(line);
        f.editor.leave_text(StarText::star_name, "Star " + std::to_string(line));
        f.editor.choose_glyph(std::string(kStarGlyphItems[line + 1]));
        f.editor.click_flag("sel_1", true);
    }
    StarCatalogue catalogue;
    load_star_catalogue(catalogue, *f.stars, *f.chart_options, f.messages);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(catalogue.chart_star_count, 8);

    // A ninth member is stored without a word; reading the catalogue reports it.
    f.editor.show_star(8);
    EXPECT_TRUE(f.editor.click_flag("sel_1", true));
    EXPECT_TRUE(f.messages.empty());
    // The same catalogue object is read into again. With nine members the count drops from 8 to 0,
    // so an overfull group leaves no chart stars instead of the first eight.
    load_star_catalogue(catalogue, *f.stars, *f.chart_options, f.messages);
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title, "USER ERROR - TOO MANY STARS IN GROUP STARS IN CHARTS");
    EXPECT_EQ(catalogue.chart_star_count, 0);

    // Back to eight, two of them with one glyph.
    f.messages.clear();
    f.editor.click_flag("sel_1", false);
    f.editor.show_star(7);
    f.editor.choose_glyph("a");
    load_star_catalogue(catalogue, *f.stars, *f.chart_options, f.messages);
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title,
              "USER ERROR - YOU HAVE A TWO STARS IN GROUP STARS IN CHARTS WITH THE SAME GLYPH");
}

TEST(StarEdits, ARefusedStoreIsReportedAndTheFieldShowsTheStoredValue) {
    ShownStar f;
    f.editor.show_star(0);
    // The database's own limit: a number too large for its field.
    EXPECT_FALSE(f.editor.change_line(StarLine::line_to, "1e5"));
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title, "VELMORAK");
    EXPECT_EQ(f.messages.last().text, "Numeric field overflow.");
    EXPECT_EQ(f.star_field("Aries", 1, "line_to"), V(0));

    // A file that refuses every change.
    f.messages.clear();
    // Here the file itself refuses the change, unlike the overflow above, where only the value was
    // at fault.
    testing::refuse_updates(f.stars_file(), "stars");
    EXPECT_FALSE(f.editor.leave_text(StarText::star_name, "Renamed"));
    EXPECT_FALSE(f.editor.click_flag("sel_1", true));
    ASSERT_EQ(f.messages.shown().size(), 2u);
    EXPECT_EQ(f.messages.last().title, "VELMORAK");
    EXPECT_NE(f.messages.last().text.find("disk I/O error"), std::string::npos);
    // After a refusal the details return to the stored name and flag, so the window does not show
    // an edit that was never kept.
    EXPECT_EQ(f.editor.details().star_name, "Hamal");
    EXPECT_FALSE(f.editor.details().sel_1);
    EXPECT_EQ(f.star_field("Aries", 1, "star_name"), V("Hamal"));

    // Work goes on once the file takes changes again.
    testing::allow_updates(f.stars_file(), "stars");
    // Moves on to another star, so the earlier refusals must not have left the record set stuck in
    // an unfinished edit.
    f.editor.show_star(1);
    EXPECT_TRUE(f.editor.leave_text(StarText::star_name, "Renamed"));
    EXPECT_EQ(f.star_field("Aries", 2, "star_name"), V("Renamed"));
}

}  // namespace
}  // namespace velmorak
