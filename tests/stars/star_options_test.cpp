// The star options window's rules: the 42 text fields and their checks, the lists and
// check boxes, the working copy the star drawings read, the orb each set gives a star
// from the stored fields, and stores the database refuses.

#include "stars/star_options.h"

#include "core/orbs.h"
#include "data/option_views.h"
#include "stars/star_groups.h"
#include "stars_fixture.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using testing::StarsFixture;
using Leave = StarOptionsModel::Leave;

// The base loads the given preferences first, then load() fills the model's working copy from
// them, so values a test needs must be passed in here.
struct Options : StarsFixture {
    explicit Options(const testing::Fields& preferences = {}) : StarsFixture(preferences) { model.load(); }
    StarOptionsModel model{program, messages};
};

// Taken from the control table, so a text field added there is tested without a change here. These
// are control names; the stored column is the control's field member and has to be looked up.
std::vector<std::string_view> text_fields() {
    std::vector<std::string_view> names;
    for (const StarOptionControl& c : star_option_controls())
        if (c.kind == StarOptionKind::text) names.push_back(c.control);
    return names;
}

// The size is compared first because the subtraction is unsigned: with a shorter s it would wrap
// round and substr would throw.
bool ends_with(std::string_view s, std::string_view e) {
    return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}

TEST(StarOptionFields, EveryTextFieldStoresTheNumberOrRefusesWithItsMessage) {
    // The order matters: a kind is also the index of its entry in messages below, so both lists
    // must be changed together.
    enum Kind { degrees, minutes, visual_1, visual_3, absolute_2, absolute_4, width, additional };
    // The stored number counts only for accepted texts. A refused one is compared with the value
    // read just before it.
    struct Case {
        Kind kind;
        const char* text;
        bool accepted;
        double stored;
    };
    // Texts are read as a leading number, so "5x" gives 5 and "ab" gives 0, while an empty text is
    // refused by every kind but absolute_2, which stores 0. Degrees and minutes take whole numbers
    // only. Upper limits are excluded, as with 14 and 15 degrees or 5.9 and 6 for an absolute
    // magnitude, except for the width, where 5 itself is accepted.
    const Case cases[] = {
        {degrees, "14", true, 14},     {degrees, "0", true, 0},       {degrees, "15", false, 0},
        {degrees, "-1", false, 0},     {degrees, "", false, 0},       {degrees, "ab", true, 0},
        {degrees, "5x", true, 5},      {degrees, "2.5", false, 0},    {degrees, " 7", true, 7},
        {minutes, "59", true, 59},     {minutes, "60", false, 0},     {minutes, "", false, 0},
        {minutes, "0", true, 0},       {minutes, "1.5", false, 0},
        {visual_1, "7.9", true, 7.9},  {visual_1, "8", false, 0},     {visual_1, "-1", false, 0},
        {visual_1, "", false, 0},      {visual_3, "7.9", true, 7.9},  {visual_3, "8", false, 0},
        {absolute_2, "-9", true, -9},  {absolute_2, "-9.5", false, 0}, {absolute_2, "6", false, 0},
        {absolute_2, "5.9", true, 5.9}, {absolute_2, "", true, 0},
        {absolute_4, "-9", true, -9},  {absolute_4, "6", false, 0},   {absolute_4, "", false, 0},
        {width, "1", true, 1},         {width, "5", true, 5},         {width, "0", false, 0},
        {width, "6", false, 0},        {width, "", false, 0},
        {additional, "0", true, 0},    {additional, "8.99", true, 8.99}, {additional, "6.5", true, 6.5},
        {additional, "9", false, 0},   {additional, "-1", false, 0},  {additional, "", false, 0},
    };
    // Local to this test, where it hides the program's own Message type; it holds just the
    // expected title and text.
    struct Message {
        const char* title;
        const char* text;
    };
    // The fields with a rule of their own are picked by full name first, and the rest by their
    // ending. A new text field that does not end in "_degs" is tested as minutes unless it is
    // named here.
    auto kind_of = [](std::string_view field) {
        if (field == "zodiac_width") return width;
        if (field == "additional_by_magnitude") return additional;
        if (field == "orb_1_magnitude") return visual_1;
        if (field == "orb_3_magnitude") return visual_3;
        if (field == "orb_2_magnitude") return absolute_2;
        if (field == "orb_4_magnitude") return absolute_4;
        return ends_with(field, "_degs") ? degrees : minutes;
    };
    const Message messages[] = {
        {"ERROR IN ORB DEGREE ENTRY", "Orb degrees must be positive and less than 15"},
        {"ERROR IN ORB MINUTES ENTRY", "Orb minutes must be positive and less than 60"},
        {"ERROR IN STAR MAGNITUDE ENTRY", "Visual star magnitude must be positive and less than 8"},
        {"ERROR IN STAR MAGNITUDE ENTRY", "Visual star magnitude degrees must be positive and less than 8"},
        {"ERROR IN STAR MAGNITUDE ENTRY", "Absolute star magnitude must be between -8 and 6"},
        {"ERROR IN STAR MAGNITUDE ENTRY", "Absolute star magnitude degrees must be between -8 and 6"},
        {"Error in Zodiac Width", "The Zodiac Width must be from 1 to 5"},
        {"ERROR IN STAR MAGNITUDE ENTRY", "Star magnitude must be positive and less than 9"},
    };

    const auto fields = text_fields();
    // Guards the loop below: a control lost from the table would otherwise just go untested.
    ASSERT_EQ(fields.size(), 42u);
    // Every field starts from a stored 3 (2 for the width), so a refusal shows as a kept value.
    testing::Fields start;
    // Control names are turned into column names here, since the record is filled by column.
    for (std::string_view field : fields)
        start.push_back({std::string(star_option_control(field)->field), field == "zodiac_width" ? 2 : 3});
    Options f(start);
    for (std::string_view field : fields) {
        const std::string stored_field(star_option_control(field)->field);
        for (const Case& c : cases) {
            if (c.kind != kind_of(field)) continue;
            SCOPED_TRACE(std::string(field) + " \"" + c.text + "\"");
            f.messages.clear();
            // Read again for each case because accepted ones change it. In the degrees cases "14"
            // and then "0" are stored, so the refused "15" must leave 0, not the starting 3.
            const double before = f.option(stored_field).as_double();
            const Leave result = f.model.leave_text(field, c.text);
            if (c.accepted) {
                EXPECT_EQ(result, Leave::stored);
                EXPECT_TRUE(f.messages.empty());
                EXPECT_DOUBLE_EQ(f.option(stored_field).as_double(), c.stored);
            } else {
                EXPECT_EQ(result, Leave::refused_by_check);
                ASSERT_EQ(f.messages.shown().size(), 1u);
                // The kind selects the expected message, which is why the enumerators and the
                // messages share one order.
                EXPECT_EQ(f.messages.last().title, messages[c.kind].title);
                EXPECT_EQ(f.messages.last().text, messages[c.kind].text);
                EXPECT_EQ(f.messages.last().icon, MessageIcon::None);
                EXPECT_EQ(f.option(stored_field).as_double(), before);
            }
            // The working copy holds what is stored.
            EXPECT_EQ(f.model.text(field), f.option(stored_field).as_text());
        }
    }
}

TEST(StarOptionFields, SinglesReadBackAsTheNumberTyped) {
    // The delivered file holds the thresholds and the magnitude limit as Singles.
    testing::OptionDatabaseFixture options({"option_name"});
    db::TableDef table = testing::option_name_table();
    // A Single holds 7.9 as about 7.9000001, so turning it into a double and then into text would
    // show stray digits. The test needs columns of that type to catch this.
    for (db::FieldDef& field : table.fields)
        if (field.name == "orb_1_magnitude" || field.name == "additional_by_magnitude")
            field.type = db::FieldType::Single;
    options.database->create_table(table);
    options.add("option_name", {});
    ProgramOptions program;
    program.recordset = options.database->open_table("option_name");
    load_program_options(program);
    RecordingMessages messages;
    StarOptionsModel model(program, messages);
    model.load();

    EXPECT_EQ(model.leave_text("orb_1_magnitude", "7.9"), Leave::stored);
    // The preference must hold the number that was read, 6.5, and not the typed text with its
    // trailing letter.
    EXPECT_EQ(model.leave_text("additional_by_magnitude", "6.5x"), Leave::stored);
    EXPECT_EQ(program.preferences.star_orb("orb_1_magnitude"), "7.9");
    EXPECT_EQ(program.preferences.additional_by_magnitude, "6.5") << "the number the check accepted";
    // Loading again takes the values from the record and not from what leave_text put into the
    // preferences, so this is the check of the way through the Single column.
    load_program_options(program);
    EXPECT_EQ(program.preferences.star_orb("orb_1_magnitude"), "7.9");
    EXPECT_EQ(program.preferences.additional_by_magnitude, "6.5");
}

TEST(StarOptionLists, ItemsAndStoredChoices) {
    Options f(testing::Fields{{"star_1", "Aa"}, {"star_2", "Bb"}});
    const std::vector<std::string> groups = f.model.items("charts_horizon_star_group");
    // Three fixed items, twelve user groups and "All Stars" at the end make 16. Only two groups
    // are named here, so the unnamed ones keep their places in the list.
    ASSERT_EQ(groups.size(), 16u);
    EXPECT_EQ(groups[0], "None");
    EXPECT_EQ(groups[1], "Basic Star Zodiac stars");
    EXPECT_EQ(groups[2], "Star Group for charts");
    EXPECT_EQ(groups[3], "Aa");
    EXPECT_EQ(groups[4], "Bb");
    EXPECT_EQ(groups[15], "All Stars");
    // The lists of orb sets differ by control: this one offers three sets, the listings one below
    // all nine.
    EXPECT_EQ(f.model.items("charts_conj_orb_set"), (std::vector<std::string>{"1", "4", "7"}));
    EXPECT_EQ(f.model.items("listings_long_lat_orb_set"),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(f.model.items("charts_conj_orb_type"), (std::vector<std::string>{"Longitude", "Longitude and latitude"}));
    // Catches a control marked as a list in the table for which the model has no items.
    for (const StarOptionControl& c : star_option_controls()) {
        if (c.kind == StarOptionKind::list) {
            EXPECT_FALSE(f.model.items(c.control).empty()) << c.control;
        }
    }

    // A choice must reach both the option record and the preferences, since the star readers take
    // it from the preferences.
    EXPECT_TRUE(f.model.choose("listings_horizon_star_group", "Bb"));
    EXPECT_TRUE(f.model.choose("charts_long_lat_orb_set", "6"));
    EXPECT_EQ(f.option("listings_horizon_star_group"), db::Value("Bb"));
    EXPECT_EQ(f.program.preferences.listings_horizon_star_group, "Bb");
    EXPECT_EQ(f.program.preferences.charts_long_lat_orb_set, "6");

    // The readers take the stars of group 2 that are not excluded.
    StarGroupFlags member;
    // The user flags count from 0, so index 1 is group 2, here named "Bb".
    member.user[1] = 1;
    StarGroupFlags excluded = member;
    // This star is still a member of group 2; sel_4 alone takes it out of the selection.
    excluded.sel_4 = 1;
    StarGroupFlags other;
    other.user[0] = 1;
    const auto& names = f.program.preferences.star_group_names;
    const std::string& chosen = f.program.preferences.listings_horizon_star_group;
    EXPECT_TRUE(star_group_selects(chosen, member, names));
    EXPECT_FALSE(star_group_selects(chosen, excluded, names));
    EXPECT_FALSE(star_group_selects(chosen, other, names));
}

TEST(StarGroupSelection, FixedItemsAndUserGroups) {
    // Groups 2 and 3 share a name on purpose. The other nine entries are empty strings.
    std::array<std::string, 12> names{"Aa", "Twins", "Twins"};
    struct Case {
        const char* selection;
        StarGroupFlags flags;
        bool selected;
    };
    // Each star carries just the flags its cases need. The one called plain has none set, so only
    // "All Stars" can select it.
    StarGroupFlags zodiac, chart, excluded_zodiac, twin, plain, two, second;
    zodiac.in_zodiac = 1;
    chart.sel_1 = 1;
    excluded_zodiac.in_zodiac = 1;
    excluded_zodiac.sel_4 = 1;
    twin.user[2] = 1;
    second.user[1] = 1;
    // Only the value 1 counts as a zodiac star; a test for "not zero" would wrongly take this one.
    two.in_zodiac = 2;
    // The first group bearing the chosen name decides, so "Twins" asks for the flag of group 2 and
    // a star of group 3 alone is left out. Names must match in letter case, and sel_4 overrules
    // even "All Stars".
    const Case cases[] = {
        {"None", zodiac, false},         {"Basic Star Zodiac stars", zodiac, true},
        {"Basic Star Zodiac stars", two, false}, {"Basic Star Zodiac stars", excluded_zodiac, false},
        {"Star Group for charts", chart, true},  {"Star Group for charts", zodiac, false},
        {"All Stars", plain, true},      {"All Stars", excluded_zodiac, false},
        // Group 2's name decides for group 2 alone, though group 3 bears it too.
        {"Twins", twin, false},          {"Twins", second, true},
        {"twins", second, false},        {"Aa", twin, false},
    };
    for (const Case& c : cases) EXPECT_EQ(star_group_selects(c.selection, c.flags, names), c.selected) << c.selection;
}

TEST(StarOptionCheckBoxes, EachClickStoresItsValue) {
    Options f;
    for (const StarOptionControl& c : star_option_controls()) {
        if (c.kind != StarOptionKind::check_box) continue;
        SCOPED_TRACE(c.control);
        // Ticking and then clearing makes sure that at least one click changes the value, whatever
        // the box held at the start.
        EXPECT_TRUE(f.model.click(c.control, true));
        // The stored values are exactly 1 and 0, and the working copy is checked after each click
        // along with the record.
        EXPECT_EQ(f.option(std::string(c.field)), db::Value(1));
        EXPECT_TRUE(f.model.ticked(c.control));
        EXPECT_TRUE(f.model.click(c.control, false));
        EXPECT_EQ(f.option(std::string(c.field)), db::Value(0));
        EXPECT_FALSE(f.model.ticked(c.control));
    }
    EXPECT_TRUE(f.messages.empty());
}

TEST(StarOptionStores, ARefusedStoreIsReportedAndNothingChanges) {
    // Known starting values, so that each refused store below can be seen to have left the old one
    // in place.
    Options f(testing::Fields{{"charts_conj_stars", 0}, {"charts_horizon_star_group", "None"}, {"orb_1_degs", 3}});
    testing::refuse_updates(f.option_file(), "option_name");
    EXPECT_FALSE(f.model.click("charts_conj_stars", true));
    EXPECT_FALSE(f.model.choose("charts_horizon_star_group", "All Stars"));
    // "9" passes the field's own check, so the refusal comes from the database. That is a
    // different result from refused_by_check, and a different message title.
    EXPECT_EQ(f.model.leave_text("orb_1_degs", "9"), Leave::refused_by_database);
    ASSERT_EQ(f.messages.shown().size(), 3u);
    for (const Message& m : f.messages.shown()) {
        EXPECT_EQ(m.title, "VELMORAK");
        // This is the error text raised by the trigger, so the user is shown the database's own
        // reason.
        EXPECT_NE(m.text.find("disk I/O error"), std::string::npos);
    }
    // The model must show what is stored. A box left ticked here would disagree with the record.
    EXPECT_FALSE(f.model.ticked("charts_conj_stars"));
    EXPECT_EQ(f.model.text("charts_horizon_star_group"), "None");
    EXPECT_EQ(f.model.text("orb_1_degs"), "3");
    EXPECT_EQ(f.option("orb_1_degs"), db::Value(3));

    testing::allow_updates(f.option_file(), "option_name");
    // The same entry goes through once updates are allowed, so a failed store does not block later
    // ones.
    EXPECT_EQ(f.model.leave_text("orb_1_degs", "9"), Leave::stored);
    EXPECT_EQ(f.option("orb_1_degs"), db::Value(9));
}

// The orb a star gets, from the fields as the window stores them.
TEST(StarOrbFromStoredSets, WorkedValuesOfEverySet) {
    Options f;
    // The values go in through the window's model and are read back from the record, so the entry
    // path is tested with the calculation. The number in a field name is not always the set
    // number: orb_3 fields serve set 4, orb_4 set 5, orb_5 set 7 and orb_6 set 8. Sets 3, 6 and 9
    // have no fields of their own and take the smaller orb of the two sets before them.
    const std::pair<const char*, const char*> entries[] = {
        {"orb_1_degs", "2"},       {"orb_1_mins", "30"},      {"orb_1_magnitude", "5"},
        {"orb_2_degs", "1"},       {"orb_2_mins", "0"},       {"orb_2_magnitude", "-2"},
        {"orb_3_mag1_degs", "10"}, {"orb_3_mag6_degs", "2"},  {"orb_3_magnitude", "7"},
        {"orb_4_mag1_degs", "10"}, {"orb_4_mag6_degs", "4"},  {"orb_4_magnitude", "5"},
        {"orb_5_mag1_degs", "6"},  {"orb_5_mag2_degs", "5"},  {"orb_5_mag3_degs", "4"},
        {"orb_5_mag4_degs", "3"},  {"orb_5_mag5_degs", "2"},  {"orb_5_mag6_degs", "1"},
        {"orb_6_mag1_mins", "10"}, {"orb_6_mag2_mins", "20"}, {"orb_6_mag3_mins", "30"},
        {"orb_6_mag4_mins", "40"}, {"orb_6_mag5_mins", "50"}, {"orb_6_mag6_degs", "1"},
    };
    for (const auto& [field, text] : entries) ASSERT_EQ(f.model.leave_text(field, text), Leave::stored) << field;
    // Built only after all entries are stored, because it takes the orbs from the program's
    // options as they are now.
    const StarOrbOptions o = star_orb_options(f.program);

    struct Case {
        const char* set;
        float v, a, orb;
    };
    // Set 4 falls evenly from 10 at magnitude 1 to 2 at 6, that is 1.6 for each magnitude: 3.5
    // gives 10 - 2.5 * 1.6 = 6, and -1 gives 13.2. Beyond the limit of 7 the orb is 0. Set 7 goes
    // by whole classes instead, so 1.99 gives 6 but 2 already gives 5, and its last class has no
    // upper end. Set 8 is in minutes, 10 of them being 1/6 degree.
    const Case cases[] = {
        {"1", 5.0f, 0, 2.5f},    {"1", 5.01f, 0, 0},          // the threshold is selected
        {"2", 9, -2.0f, 1},      {"2", 0, -1.9f, 0},
        {"3", 1, -5, 1},         {"3", 1, 0, 0},   {"3", 6, -5, 0},  // both tests; the smaller orb
        {"4", 1, 0, 10},         {"4", 3.5f, 0, 6}, {"4", 6, 0, 2},   {"4", -1, 0, 13.2f},
        {"4", 7, 0, 0.4f},       {"4", 7.01f, 0, 0},
        // Set 5 grades by the absolute magnitude: 10 at -8, 4 at 4, and beyond.
        {"5", 9, -8, 10},        {"5", 9, 4, 4},   {"5", 9, -2, 7},   {"5", 9, -11, 11.5f},
        {"5", 9, 5, 3.5f},       {"5", 1, 5.01f, 0},
        {"6", 6, -8, 2},         {"6", 1, 4, 4},   {"6", 7.5f, -8, 0}, {"6", 1, 5.5f, 0},
        {"7", 1.99f, 0, 6},      {"7", 2, 0, 5},   {"7", 6, 0, 1},    {"7", 7.5f, 0, 1},
        {"8", 0, -6, 1 / 6.0f},  {"8", 0, -5.9f, 2 / 6.0f}, {"8", 0, -2, 3 / 6.0f},
        {"8", 0, -1.5f, 4 / 6.0f}, {"8", 0, 1, 5 / 6.0f}, {"8", 0, 3, 1},
        {"9", 1, 3, 1},          {"9", 6, -7, 1 / 6.0f},
        {"0", 1, 0, 0},          {"", 1, 0, 0},    {"None", 1, 0, 0}, {"10", 1, 0, 0},
    };
    // Compared with a tolerance because the orbs are floats, and values such as 1/6 or 13.2 have
    // no exact binary form.
    for (const Case& c : cases)
        EXPECT_NEAR(star_orb(o, c.set, c.v, c.a), c.orb, 1e-5) << "set " << c.set << " V " << c.v << " A " << c.a;

    // A progressive orb that would fall below 0, and a class orb of 0, select no star.
    f.model.leave_text("orb_3_mag1_degs", "1");
    // The orb now falls by 0.2 for each magnitude, so at 6.5 it would be 1 - 5.5 * 0.2 = -0.1.
    // That is still within the limit of 7, so the 0 expected below comes from cutting off negative
    // orbs and not from the limit.
    f.model.leave_text("orb_3_mag6_degs", "0");
    f.model.leave_text("orb_5_mag3_degs", "0");
    // Read anew, since the stored orbs have changed since the first set of options was taken.
    const StarOrbOptions p = star_orb_options(f.program);
    EXPECT_EQ(star_orb(p, "4", 6.5f, 0), 0.0f);
    // Magnitude 3.5 falls in the third class, whose orb is now 0, while set 8 gives 1 for the
    // absolute magnitude of 3. The smaller one wins, so a class set to 0 shuts its stars out of
    // the combined set as well.
    EXPECT_EQ(star_orb(p, "9", 3.5f, 3), 0.0f);
}

}  // namespace
}  // namespace velmorak
