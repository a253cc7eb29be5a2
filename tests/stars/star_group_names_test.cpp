// Naming the twelve user star groups: what a rename stores, which stored star-group
// selections follow it, and what is refused.

#include "stars/star_group_names.h"

#include "stars/star_groups.h"
#include "stars_fixture.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using testing::StarsFixture;
using Leave = StarGroupNamesModel::Leave;

// Group 3 is "Royal"; three selections hold it, one a fixed item, one "None" and one
// the name in another letter case.
struct Names : StarsFixture {
    // Both groups 3 and 5 start as "Royal", so a test can show that a rename touches one group's
    // name only. Groups not listed here, such as 1, read back as empty text.
    Names()
        : StarsFixture(testing::Fields{{"star_3", "Royal"},
                                       {"star_5", "Royal"},
                                       {"star_7", " Spaced "},
                                       {"charts_longitude_star_group", "Royal"},
                                       {"charts_long_lat_star_group", "All Stars"},
                                       {"charts_horizon_star_group", "Royal"},
                                       {"listings_longitude_star_group", "None"},
                                       {"listings_long_lat_star_group", "royal"},
                                       {"listings_horizon_star_group", " Spaced "}}) {
        // The base constructor has already loaded the option record into program, so the stored
        // names are there for the model to show.
        model.activate();
    }

    // The user moves into field k, types text and leaves.
    Leave rename(int k, const std::string& text) {
        // Passes the text the field shows now, as a window would on entry. Tests that need another
        // entry text call focus_in themselves.
        model.focus_in(k, model.text(k));
        return model.leave(k, text);
    }

    // Reads the option record, not the preferences in memory, so a test sees what was really
    // stored. The order is that of kStarGroupSelections: charts longitude, long/lat and horizon at
    // 0 to 2, then the same three for listings at 3 to 5.
    std::vector<std::string> selections() const {
        std::vector<std::string> s;
        for (std::string_view field : kStarGroupSelections) s.push_back(option(std::string(field)).text_or_empty());
        return s;
    }

    // Declared in the derived struct, so program and messages of the base exist before the model
    // is built on them.
    StarGroupNamesModel model{program, messages};
};

TEST(StarGroupNames, ActivationShowsTheStoredNames) {
    Names f;
    EXPECT_EQ(f.model.text(3), "Royal");
    EXPECT_EQ(f.model.text(7), " Spaced ");
    EXPECT_EQ(f.model.text(1), "");
}

TEST(StarGroupNames, ARenameStoresTheNameAsTypedAndRenamesTheSelectionsThatHeldIt) {
    Names f;
    EXPECT_EQ(f.rename(3, "Regal"), Leave::stored);
    EXPECT_EQ(f.option("star_3"), db::Value("Regal"));
    EXPECT_EQ(f.option("star_5"), db::Value("Royal")) << "the group of the same name keeps its name";
    // Positions 0 and 2 held "Royal" and follow. Position 4 holds "royal" and stays, because a
    // selection is matched by exact letter case.
    EXPECT_EQ(f.selections(),
              (std::vector<std::string>{"Regal", "All Stars", "Regal", "None", "royal", " Spaced "}));
    EXPECT_EQ(f.program.preferences.charts_horizon_star_group, "Regal");
    // Fields count from 1 and the array from 0, so group 3 is at index 2.
    EXPECT_EQ(f.program.preferences.star_group_names[2], "Regal");
    EXPECT_TRUE(f.messages.empty());

    // Letter case alone is a change; blanks are kept and must match.
    EXPECT_EQ(f.rename(3, "REGAL"), Leave::stored);
    // The selection holds "Regal" from the first rename, so the second must match the new name and
    // no longer "Royal".
    EXPECT_EQ(f.selections()[0], "REGAL");
    EXPECT_EQ(f.rename(7, "Wide "), Leave::stored);
    EXPECT_EQ(f.option("star_7"), db::Value("Wide "));
    EXPECT_EQ(f.selections()[5], "Wide ");
}

TEST(StarGroupNames, LeavingUnchangedStoresNothing) {
    Names f;
    // With every update refused, an attempted store would end in refused_by_database and a
    // message. The result unchanged therefore proves that the record was not written.
    testing::refuse_updates(f.option_file(), "option_name");
    EXPECT_EQ(f.rename(3, "Royal"), Leave::unchanged);
    EXPECT_TRUE(f.messages.empty()) << "no store was tried";
}

TEST(StarGroupNames, TwoGroupsOfOneNameRenameTheSameSelections) {
    Names f;
    // A selection stores only a name, not a group number, so those holding "Royal" follow group 5
    // just as they follow group 3. Afterwards group 3 is still "Royal", but no selection of that
    // exact name is left.
    EXPECT_EQ(f.rename(5, "Crown"), Leave::stored);
    EXPECT_EQ(f.selections()[0], "Crown");
    EXPECT_EQ(f.selections()[2], "Crown");
    EXPECT_EQ(f.option("star_3"), db::Value("Royal"));
}

TEST(StarGroupNames, BlankAndFixedNamesAreRefusedAndTheFieldTakesTheFocusBack) {
    // " none" and "basic star zodiac stars" show that a leading blank or another letter case does
    // not get a fixed name past the check.
    for (const char* refused : {"", "   ", "All Stars", " none", "Star Group for charts", "basic star zodiac stars"}) {
        SCOPED_TRACE(std::string("\"") + refused + "\"");
        // A new fixture for each text keeps the message count at one and the stored names
        // untouched by the round before.
        Names f;
        EXPECT_EQ(f.rename(3, refused), Leave::refused);
        ASSERT_EQ(f.messages.shown().size(), 1u);
        EXPECT_EQ(f.messages.last().title, "INVALID STAR GROUP NAME");
        EXPECT_EQ(f.messages.last().text, std::string(refused).find_first_not_of(' ') == std::string::npos
                                              ? "Star Group Name cannot be blank"
                                              : "Star Group Name cannot be one of the fixed group names");
        // The number of the field that must take the focus back, counted from 1. It is 0 when no
        // refusal is pending.
        EXPECT_EQ(f.model.refused_field(), 3);
        EXPECT_EQ(f.option("star_3"), db::Value("Royal"));
        EXPECT_EQ(f.selections()[0], "Royal");
    }
}

TEST(StarGroupNames, AfterARefusalTheOldNameIsStillTheOneBeforeTheBlanking) {
    Names f;
    ASSERT_EQ(f.rename(3, ""), Leave::refused);
    // The field gets the focus back holding the blank text.
    f.model.focus_in(3, "");
    // The field was entered blank, yet the selections to rename hold "Royal". Taking the entry
    // text as the old name would match none of them and leave them pointing at a name no longer in
    // use.
    EXPECT_EQ(f.model.leave(3, "Queens"), Leave::stored);
    EXPECT_EQ(f.selections()[0], "Queens");
    EXPECT_EQ(f.selections()[2], "Queens");
    EXPECT_EQ(f.model.refused_field(), 0);
}

TEST(StarGroupNames, RetypingTheOldNameAfterARefusalStoresNothing) {
    Names f;
    ASSERT_EQ(f.rename(3, ""), Leave::refused);
    f.model.focus_in(3, "");
    // The comparison is with "Royal", the name before the refusal, not with the blank text the
    // field was entered with. Leaving unchanged also ends the pending refusal.
    EXPECT_EQ(f.model.leave(3, "Royal"), Leave::unchanged);
    EXPECT_EQ(f.model.refused_field(), 0);
    // A later edit of another field renames from that field's own old name.
    EXPECT_EQ(f.rename(7, "Near"), Leave::stored);
    EXPECT_EQ(f.selections()[5], "Near");
    // Had the old name of field 3 been carried over to field 7, this selection would have become
    // "Near".
    EXPECT_EQ(f.selections()[0], "Royal");
}

TEST(StarGroupNames, ARefusedStoreChangesNeitherTheNameNorAnySelection) {
    Names f;
    testing::refuse_updates(f.option_file(), "option_name");
    EXPECT_EQ(f.rename(3, "Regal"), Leave::refused_by_database);
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title, "VELMORAK");
    EXPECT_EQ(f.model.text(3), "Royal") << "the field shows the stored name";
    EXPECT_EQ(f.option("star_3"), db::Value("Royal"));
    EXPECT_EQ(f.selections()[0], "Royal");
    // The preferences must stay in step with the record, or the program would go on with a name
    // that was never stored.
    EXPECT_EQ(f.program.preferences.star_group_names[2], "Royal");

    // The same rename now succeeds, so the failed attempt left the model with the right old name.
    testing::allow_updates(f.option_file(), "option_name");
    EXPECT_EQ(f.rename(3, "Regal"), Leave::stored);
    EXPECT_EQ(f.selections()[2], "Regal");
}

TEST(StarGroupNames, ANameIsStoredWholeOrNotAtAll) {
    // A selection column too narrow for the new name: the name is not kept either.
    testing::OptionDatabaseFixture options({"option_name"});
    // Only the one selection column is narrowed; the others keep the size of the usual layout.
    db::TableDef table = testing::option_name_table();
    for (db::FieldDef& field : table.fields)
        if (field.name == "listings_horizon_star_group") field.size = 8;
    options.database->create_table(table);
    options.add("option_name", {{"star_1", "Short"}, {"listings_horizon_star_group", "Short"}});
    ProgramOptions program;
    program.option_database = options.database;
    program.recordset = options.database->open_table("option_name");
    load_program_options(program);
    RecordingMessages messages;
    StarGroupNamesModel model(program, messages);
    model.activate();
    model.focus_in(1, "Short");
    // "Much longer" has 11 characters and the selection column takes 8. The rename must write both
    // star_1 and that selection, so one failing write has to hold back the other.
    EXPECT_EQ(model.leave(1, "Much longer"), Leave::refused_by_database);
    EXPECT_EQ(program.field("star_1"), db::Value("Short"));
    EXPECT_EQ(program.field("listings_horizon_star_group"), db::Value("Short"));
    // Left again without a new focus_in, the field still works from "Short". "Shorter" has 7
    // characters and fits the column.
    EXPECT_EQ(model.leave(1, "Shorter"), Leave::stored);
}

}  // namespace
}  // namespace velmorak
