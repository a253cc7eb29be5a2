/*
 * Exercises the colour-set editor in three layers: the swatch table that ties controls to colour
 * fields, the defaults a new set gets for screen or printer, and the window model itself. The
 * window tests share a fixture that builds one model on the test program. Their usual path is to
 * open a device, choose or create a set, edit it, and then save or delete it. Stored sets are read
 * back through a restarted program, so a value held in the editor's memory alone cannot pass.
 * Messages, refused names and exits are gathered along the way and checked afterwards.
 */
#include "windows/settings/colour_window_model.h"

#include "windows/settings/settings_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>

namespace velmorak {
namespace {

using test::message_texts;

constexpr std::int32_t kRed = 0x0000FF;  // red in the low byte

// Looks a swatch up by control name, so the tests do not depend on the table's order. An unknown
// name marks the test as failed but still returns 0, so the test runs on with the first swatch;
// read this failure before the ones that follow it.
int swatch_index(std::string_view control) {
    const auto& all = colour_swatches();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].control == control) return static_cast<int>(i);
    ADD_FAILURE() << "no swatch " << control;
    return 0;
}

// Checks the table from both sides. A std::set drops duplicates, so a set as large as the table
// proves that no field or control name occurs twice. The three kinds counted below make 102 + 14 +
// 17 = 133 swatches.
TEST(ColourSwatches, EveryColourFieldHasExactlyOneSwatch) {
    const auto& swatches = colour_swatches();
    ASSERT_EQ(swatches.size(), static_cast<std::size_t>(kColourSwatchCount));
    std::set<std::string_view> fields, controls;
    std::map<SwatchKind, int> kinds;
    for (const ColourSwatch& s : swatches) {
        fields.insert(s.field);
        controls.insert(s.control);
        ++kinds[s.kind];
    }
    EXPECT_EQ(fields.size(), swatches.size());
    EXPECT_EQ(controls.size(), swatches.size());
    EXPECT_EQ(kinds[SwatchKind::glyph], 102);
    EXPECT_EQ(kinds[SwatchKind::background], 14);
    EXPECT_EQ(kinds[SwatchKind::element], 17);
    // Walks the other way, from the record's fields to the swatches, so a new colour field without
    // a swatch is named in the failure. With equal counts and no duplicates, no swatch is left
    // over for a field that is not a colour.
    int colours = 0;
    for (const ColourField& f : colour_set_fields()) {
        if (!f.colour) continue;
        ++colours;
        EXPECT_TRUE(fields.count(f.name)) << f.name;
    }
    EXPECT_EQ(colours, kColourSwatchCount);

    // The septile shows its own glyph in tables as in the chart.
    EXPECT_EQ(swatches[static_cast<std::size_t>(swatch_index("septile_go"))].glyph, 203);
    EXPECT_EQ(swatches[static_cast<std::size_t>(swatch_index("MC_g"))].caption, "MC");
    EXPECT_EQ(swatches[static_cast<std::size_t>(swatch_index("mega"))].sample, "mega_c");
    EXPECT_EQ(swatches[static_cast<std::size_t>(swatch_index("Lines_inside"))].field, "Lines_inside");
}

TEST(NewColourSet, ScreenAndPrinterSetsDifferOnlyInTheirTableColoursAndDevice) {
    const ColourSetRecord screen = new_colour_set(kScreenColourSet, 1234);
    const ColourSetRecord paper = new_colour_set(kPrinterColourSet, 1234);
    EXPECT_EQ(screen.display_or_printer, 1);
    EXPECT_EQ(paper.display_or_printer, 0);
    EXPECT_EQ(screen.Name, "");
    for (const ColourSwatch& s : colour_swatches()) {
        SCOPED_TRACE(s.control);
        const bool table = s.place == SwatchPlace::table_element || s.place == SwatchPlace::table_glyph;
        const bool background = s.kind == SwatchKind::background;
        // The expected values are built in layers, and a later line overrides an earlier one. A
        // table glyph starts black on both devices and turns white on the screen alone; a
        // background turns white on both; mega_stars ends as the 1234 passed in, whatever its kind
        // or place.
        std::int32_t on_screen = kBlack, on_paper = kBlack;
        if (background || table) on_screen = kWhite;
        if (background) on_paper = kWhite;
        if (s.field == "mega_stars") on_screen = on_paper = 1234;
        // The swatch holds a pointer to member, so the same loop reads the matching field out of
        // either record.
        EXPECT_EQ(screen.colours.*s.colour, on_screen);
        EXPECT_EQ(paper.colours.*s.colour, on_paper);
    }
    EXPECT_EQ(screen.colours.constellation_lines, 1);
    // These four flags start cleared on paper. The list compiles only while all four members have
    // the same type, because the loop deduces one pointer-to-member type from it.
    for (auto flag : {&Colours::flow_colours, &Colours::stars_as_glyphs, &Colours::stars_as_planets,
                      &Colours::print_embryo})
        EXPECT_EQ(paper.colours.*flag, 0);
}

// Builds the editor on the base fixture's program and keeps what the tests compare with: the
// colours that were loaded before the editor ran, and the number of times its exit hook was
// called.
class ColourWindow : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so it has to be tested
        // again here before the model is built on the program.
        if (IsSkipped()) return;
        model = std::make_unique<ColourWindowModel>(program(), ColourWindowHooks{record_errors(), [this] { ++left; }});
        // Set before the copy on the next line, so that loaded includes it. The value also shows
        // where a new set takes its mega_stars from: the tests below expect 4242 in a set that
        // nobody edited.
        program().colour_set.colours.mega_stars = 4242;  // the loaded colours, as a drawing left them
        loaded = program().colour_set.colours;
    }

    ColourSetRecord stored_set(const std::string& name) {
        // The restarted program must stay in a local variable, because the recordset reference
        // below points into it. A name that is not found fails the test without stopping it.
        auto restarted = restart();
        db::Recordset& colours = *restarted->program.colour_set.colours_recordset;
        colours.seek(db::SeekOp::Equal, {db::Value(name)});
        EXPECT_FALSE(colours.no_match()) << name;
        return read_colour_set_record(colours);
    }

    std::unique_ptr<ColourWindowModel> model;
    Colours loaded;
    int left = 0;
};

// One model serves both devices in turn, so the second half also shows that the caption, the list
// and the background of the first device are replaced and not added to.
TEST_F(ColourWindow, EachDeviceListsItsOwnSetsOnItsPageBackground) {
    model->open(kScreenColourSet);
    model->activate();
    EXPECT_EQ(model->caption, kScreenColoursCaption);
    EXPECT_EQ(model->set_list, std::vector<std::string>{"Screen"});
    EXPECT_EQ(model->table_glyph_background, 0x400000);
    EXPECT_FALSE(model->panel);
    model->open(kPrinterColourSet);
    model->activate();
    EXPECT_EQ(model->caption, kPrinterColoursCaption);
    EXPECT_EQ(model->set_list, std::vector<std::string>{"Printer"});
    EXPECT_EQ(model->table_glyph_background, 0xFFFFFF);
}

TEST_F(ColourWindow, NewSetsSavedUnchangedStoreTheDefaultsOfTheirDevice) {
    for (const std::int16_t device : {kScreenColourSet, kPrinterColourSet}) {
        SCOPED_TRACE(device);
        model->open(device);
        model->new_set();
        EXPECT_TRUE(model->panel);
        EXPECT_TRUE(model->name_enabled);
        EXPECT_EQ(model->focus, "colour_set_name");
        const std::string name = device == kScreenColourSet ? "New screen" : "New paper";
        model->set_name(name);
        model->save();
        EXPECT_TRUE(model->colour_set_saved);
        EXPECT_FALSE(model->panel);
        // Built by the same function the defaults test checks, with the 4242 from SetUp and the
        // typed name, so the whole record is compared in one step and a field added later is
        // covered if the record's comparison includes it.
        const ColourSetRecord expected = [&] {
            ColourSetRecord r = new_colour_set(device, 4242);
            r.Name = name;
            return r;
        }();
        EXPECT_EQ(stored_set(name), expected);
    }
    EXPECT_EQ(program().colour_set.colours, loaded) << "the editor works on its own copy";
    EXPECT_EQ(program().colour_set.active_colour_set, "None") << "the next drawing reads its set afresh";
}

TEST_F(ColourWindow, ASetShownAndSavedUnchangedKeepsItsFields) {
    const ColourSetRecord before = stored_set("Screen");
    model->open(kScreenColourSet);
    model->choose("Screen");
    EXPECT_EQ(model->set, before);
    EXPECT_EQ(model->focus, "aries");
    model->save();
    EXPECT_TRUE(model->colour_set_saved);
    EXPECT_EQ(stored_set("Screen"), before);
    EXPECT_EQ(count("colour"), 2);

    // A flag other than 0 and 1 shows ticked and is stored as 1.
    db::Recordset& colours = *program().colour_set.colours_recordset;
    colours.seek(db::SeekOp::Equal, {db::Value("Screen")});
    colours.edit();
    colours.set("flow_colours", 2);
    colours.set("display_or_printer", -1);
    colours.update();
    model->choose("Screen");
    // Flag 2 is flow_colours and flag 0 is display_or_printer, which were stored as 2 and -1. Both
    // count as ticked, and the save turns each into 1.
    EXPECT_TRUE(model->flag(2));
    EXPECT_TRUE(model->flag(0));
    model->save();
    EXPECT_EQ(stored_set("Screen").colours.flow_colours, 1);
    EXPECT_EQ(stored_set("Screen").display_or_printer, 1);
}

// A set another program stored with a colour beyond 32 bits, a text in a flag and no
// value in a colour opens all the same: those fields show black and off, the message names
// them, and a save of the set stores what the editor shows.
TEST_F(ColourWindow, ASetHoldingValuesNoColourTakesOpensWithThemAsBlackAndTells) {
    const ColourSetRecord before = stored_set("Screen");
    {
        // A second SQLite connection gets round the program's own field handling. It waits up to
        // 5000 ms for a lock and is closed before the editor opens the set.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(program().program_options.option_database->path().c_str(), &other), SQLITE_OK);
        sqlite3_busy_timeout(other, 5000);
        EXPECT_EQ(sqlite3_exec(other,
                               "UPDATE colour SET aries_g = 1e12, flow_colours = 'yes', Leo_g = NULL "
                               "WHERE Name = 'Screen'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
    model->open(kScreenColourSet);
    // Drops anything shown earlier, so that the single message expected next must come from
    // choosing the set.
    messages().clear();
    model->choose("Screen");
    ASSERT_EQ(messages().shown().size(), 1u);
    const std::string& told = messages().last().text;
    for (const char* field : {"\"aries_g\"", "\"flow_colours\"", "\"Leo_g\""})
        EXPECT_NE(told.find(field), std::string::npos) << field << " in " << told;
    // The words send the user to the editor's own SAVE, never to choices made elsewhere.
    EXPECT_NE(told.find("until SAVE, which stores the set as the editor shows it"), std::string::npos) << told;
    EXPECT_EQ(told.find("Choose these options again"), std::string::npos) << told;
    EXPECT_EQ(model->set.colours.aries_g, 0);
    EXPECT_EQ(model->set.colours.Leo_g, 0);
    EXPECT_EQ(model->set.colours.flow_colours, 0);
    // A field that was not damaged keeps its colour, so a bad value costs its own field and not
    // the whole set.
    EXPECT_EQ(model->set.colours.Taurus_g, before.colours.Taurus_g);
    model->save();
    EXPECT_EQ(stored_set("Screen").colours.aries_g, 0);
}

TEST_F(ColourWindow, ARedAriesReachesTheTableAndARestart) {
    program().chart_options.store("display_colour_set", "Printer");  // Screen not in use: it may be renamed
    model->open(kScreenColourSet);
    model->choose("Screen");
    EXPECT_TRUE(model->name_enabled);
    // Changes one colour, one flag and the name together, then looks the record up under its new
    // name. The count of 2 would be 3 if the rename had added a record.
    model->pick_colour(swatch_index("aries_g"), kRed);
    model->set_flag(1, false);  // constellation_lines
    model->set_name("Red Aries");
    model->save();
    const ColourSetRecord red = stored_set("Red Aries");
    EXPECT_EQ(red.colours.aries_g, kRed);
    EXPECT_EQ(red.colours.constellation_lines, 0);
    EXPECT_EQ(count("colour"), 2) << "a renamed set keeps its record";
    EXPECT_EQ(program().colour_set.colours, loaded);
}

TEST_F(ColourWindow, DuplicateAndInvalidNamesAreRefusedAndTheSetStaysOpen) {
    model->open(kPrinterColourSet);
    model->new_set();
    model->set_name("Screen");  // a screen set's name: names are unique over both devices
    model->save();
    // A duplicate name is told in a message, while the invalid names below go to the error hook,
    // which is why the two are checked in different places.
    EXPECT_EQ(message_texts(messages()),
              std::vector<std::string>{"DUPLICATE COLOUR SET NAME\n\nThis colour set will not be saved\nTo save it "
                                       "you must first change its name"});
    EXPECT_EQ(count("colour"), 2);
    EXPECT_TRUE(model->panel);
    EXPECT_FALSE(model->colour_set_saved);
    // A new set has no record to return to until a save succeeds, so a refused save must leave the
    // bookmark empty.
    EXPECT_FALSE(model->colour_set_bookmark);

    // Spaces around the name do not disguise None. Each of these four names adds one entry to
    // error_lists, hence the 4 below.
    for (const char* refused : {"None", "  None ", "   ", ""}) {
        model->set_name(refused);
        model->save();
        EXPECT_TRUE(model->panel) << refused;
        EXPECT_FALSE(model->colour_set_saved);
    }
    EXPECT_EQ(model->set.Name, "") << "a name of spaces leaves the box empty";
    ASSERT_EQ(error_lists.size(), 4u);
    EXPECT_EQ(error_lists[0], std::vector<std::string>{
                                  "COLOUR SET MUST HAVE VALID NAME - Cannot be 'None',left blank or with only spaces"});
    // The comparison with None heeds case, so this spelling is a valid name and the count goes
    // from 2 to 3.
    model->set_name("none");
    model->save();
    EXPECT_TRUE(model->colour_set_saved);
    EXPECT_EQ(count("colour"), 3);
}

// Screen is in use here, so its name box and delete button are closed to the user. The set made
// halfway is used by nothing and has both open, which shows that the lock follows the set and not
// the device.
TEST_F(ColourWindow, TheSetsInUseKeepTheirNameAndCannotBeDeleted) {
    model->open(kScreenColourSet);
    model->choose("Screen");
    EXPECT_FALSE(model->name_enabled);
    EXPECT_FALSE(model->delete_visible);
    model->new_set();  // the question: Yes saves the shown set
    EXPECT_TRUE(model->name_enabled);
    EXPECT_EQ(model->set.Name, "");
    model->set_name("Other");
    model->save();
    model->choose("Other");
    EXPECT_TRUE(model->name_enabled);
    EXPECT_TRUE(model->delete_visible);
}

TEST_F(ColourWindow, TheSaveQuestionComesWheneverASetIsOpen) {
    model->open(kScreenColourSet);
    // No set open: nothing to ask.
    model->choose("Screen");
    EXPECT_TRUE(messages().shown().empty()) << messages().last().title;
    // A set open and left as it was is asked about too, by a choice, NEW and EXIT alike.
    for (int k = 0; k < 3; ++k) messages().answer_next(MessageAnswer::No);
    model->choose("Screen");
    model->new_set();
    model->exit();
    EXPECT_EQ(message_texts(messages()),
              std::vector<std::string>(3, "Do you want to save any changes you may have made to the current colour set?"));
    EXPECT_EQ(messages().last().title, "SAVE ANY CHANGES TO COLOUR SET?");
    EXPECT_EQ(left, 1);
    left = 0;
    messages().clear();

    model->open(kScreenColourSet);  // opened again: no set open
    model->choose("Screen");
    model->pick_colour(swatch_index("Sun_g"), kRed);
    messages().answer_next(MessageAnswer::No);
    model->choose("Screen");
    EXPECT_EQ(messages().last().title, "SAVE ANY CHANGES TO COLOUR SET?");
    EXPECT_NE(model->set.colours.sun, kRed) << "No drops the edits";

    // Yes with an invalid name keeps the window and the set.
    model->new_set();
    model->pick_colour(swatch_index("Sun_g"), kRed);
    messages().answer_next(MessageAnswer::Yes);
    model->exit();
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(model->panel);
    EXPECT_EQ(model->set.colours.sun, kRed);

    messages().answer_next(MessageAnswer::No);
    model->exit();
    EXPECT_EQ(left, 1);
}

// A new set has no record, so deleting it leaves the count at 2. The stored one raises the count
// to 3, and its deletion brings it back to 2.
TEST_F(ColourWindow, DeleteOfANewSetClosesItAndOfAStoredOneRemovesIt) {
    model->open(kPrinterColourSet);
    model->new_set();
    model->delete_set();
    EXPECT_EQ(messages().last().title, "DELETE COLOUR SET ?");
    EXPECT_FALSE(model->panel);
    EXPECT_EQ(count("colour"), 2);

    model->new_set();
    model->set_name("Short lived");
    model->save();
    model->choose("Short lived");
    model->delete_set();
    EXPECT_EQ(count("colour"), 2);
    EXPECT_FALSE(model->panel);
    model->fill_list();
    EXPECT_EQ(model->set_list, std::vector<std::string>{"Printer"});
}

TEST_F(ColourWindow, RefusedStoresAreToldAndChangeNothing) {
    model->open(kScreenColourSet);
    model->choose("Screen");
    model->pick_colour(swatch_index("aries_g"), kRed);
    // Read before stores are refused, and after the colour was picked, so it holds the stored set
    // without the unsaved edit.
    const ColourSetRecord before = stored_set("Screen");
    refuse_stores();
    model->save();
    EXPECT_EQ(message_texts(messages()), std::vector<std::string>{read_only_text()});
    EXPECT_TRUE(model->panel);
    EXPECT_EQ(model->set.colours.aries_g, kRed);
    messages().clear();
    model->delete_set();
    // The question comes first and the refusal after it. The extra parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(message_texts(messages()),
              (std::vector<std::string>{"Are you sure you want to delete this Colour Set", read_only_text()}));
    EXPECT_EQ(stored_set("Screen"), before);
}

TEST_F(ColourWindow, AnEmptyTableOffersNothingToChoose) {
    model->open(kScreenColourSet);
    model->choose("Screen");
    // Opening again closes the set but leaves the recordset on Screen, so the next line deletes
    // that record. The printer set stays in the table, yet the list holds the placeholder alone
    // because it shows one device's sets.
    model->open(kScreenColourSet);
    program().colour_set.colours_recordset->delete_record();
    model->fill_list();
    EXPECT_EQ(model->set_list, std::vector<std::string>{kNoColourSetsToEdit});
    model->choose(kNoColourSetsToEdit);
    EXPECT_FALSE(model->panel);
}

}  // namespace
}  // namespace velmorak
