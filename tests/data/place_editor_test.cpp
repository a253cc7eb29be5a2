/*
 * Drives the place editor without a window: the fixture's tests put texts into a model as the
 * boxes would, call a command, then read back the model, the messages shown and the error lines
 * collected. The fixture fills a new place.mdb with thirty places whose names and countries run in
 * opposite orders, so a list shows which index it came from. A search fills the list, showing a
 * row fills the boxes, and a save carries the boxes back to the record, which is why tests search
 * and show a place before changing it. Look-ups also return an answer telling the caller what to
 * deliver and which window to show.
 */
#include "data/place_editor.h"

#include "data/places_fixture.h"
#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using B = PlaceBox;

// A places table of P01 .. P30 (countries in reverse order), opened as the program
// opens it, and the place window's model and commands over it.
class PlaceWindowFixture : public ::testing::Test {
protected:
    // Place i gets country 31 - i, so P01 has C30 and P30 has C01. The editor loads after the
    // table is filled and handed to refs, and so starts on all thirty records.
    void SetUp() override {
        database = test::create_places_database(folder.file("place.mdb"));
        auto rs = database->open_table("places");
        db::Transaction filling(*database);
        for (int i = 1; i <= 30; ++i) {
            char name[8], country[8];
            std::snprintf(name, sizeof name, "P%02d", i);
            std::snprintf(country, sizeof country, "C%02d", 31 - i);
            rs->add_new();
            write_place_record(*rs, PlaceEntry{name, "R", country, "51", "N", "30", "0", "0", "W", "7", "0"});
            rs->update();
        }
        // The thirty inserts share one transaction, which has to be committed before the editor
        // reads the table.
        filling.commit();
        test::use_places_database(refs, database);
        editor.load();
    }

    // Cuts each row to its first three characters, enough to tell P01 to P30 apart. A name such as
    // Bath would come back as Bat, so tests of other names read the whole row.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const std::string& row : model.search.ll_search_list) out.push_back(row.substr(0, 3));
        return out;
    }
    // Both ends are included: range(5, 25) gives 21 names, which is a full list.
    static std::vector<std::string> range(int first, int last) {
        std::vector<std::string> out;
        for (int i = first; i <= last; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "P%02d", i);
            out.push_back(name);
        }
        return out;
    }
    void search(const std::string& text) {
        model.search.ll_search_name = text;
        editor.search();
    }

    // Members are destroyed in reverse order, so the folder outlasts the database inside it, and
    // the model, refs and messages outlast the editor that works on them.
    testing::TempFolder folder;
    std::shared_ptr<db::Database> database;
    ReferenceDatabases refs;
    RecordingMessages messages;
    // One entry for each report of a failed check, holding all the lines of that report, so its
    // size counts reports and not faults.
    std::vector<std::vector<std::string>> errors;
    PlaceWindowModel model;
    PlaceEditor editor{model, refs, messages, [this](const std::vector<std::string>& lines) { errors.push_back(lines); }};
};

// The text is a starting point in the index, not a filter. P045 falls between P04 and P05 and so
// starts at P05, P20 leaves just eleven places to list, ZZZ lies after every name and falls back
// to the last place, and A lies before them all.
TEST_F(PlaceWindowFixture, SearchListsTwentyOnePlacesFromTheFirstAtOrAfterTheText) {
    struct Case { const char* text; std::vector<std::string> expected; };
    for (const Case& c : {Case{"P05", range(5, 25)}, Case{"p05", range(5, 25)},
                          Case{"P045", range(5, 25)}, Case{"P20", range(20, 30)},
                          Case{"ZZZ", range(30, 30)}, Case{"A", range(1, 21)}}) {
        search(c.text);
        EXPECT_EQ(names(), c.expected) << c.text;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(model.search.ll_search_list[0], "P01, R, C30");
}

// Each step keeps one row in view: from 5 to 25, scrolling down starts again at 25. Scrolling up
// from 30 alone makes 30 the last of 21 rows, hence 10 to 30. From there only ten rows would end
// at P10, so the list is filled from P01 instead and stays there on a further step.
TEST_F(PlaceWindowFixture, ScrollingDownAndUpOverlapsOneRow) {
    editor.scroll_down();  // empty list: nothing
    EXPECT_TRUE(model.search.ll_search_list.empty());

    search("P05");
    editor.scroll_down();
    EXPECT_EQ(names(), range(25, 30));
    editor.scroll_down();
    EXPECT_EQ(names(), range(30, 30));  // the last row alone
    editor.scroll_up();
    EXPECT_EQ(names(), range(10, 30));  // the old first row is the new last one
    editor.scroll_up();
    EXPECT_EQ(names(), range(1, 21));   // the start of the table is reached first
    editor.scroll_up();
    EXPECT_EQ(names(), range(1, 21));
}

// Countries run against the names, so searching C29 gives P02 and then P01 with C30, where the
// place index would give the reverse. A refused index name must leave the chosen index in force,
// and an empty search text must leave the list alone.
TEST_F(PlaceWindowFixture, CountryIndexAndRefusedIndexChoice) {
    EXPECT_TRUE(editor.choose_index("Country"));
    EXPECT_EQ(model.ll_search_heading, "Enter first few letters of Country");
    search("C29");
    EXPECT_EQ(names(), (std::vector<std::string>{"P02", "P01"}));
    EXPECT_FALSE(editor.choose_index("Town"));
    EXPECT_EQ(messages.last().text, "Invalid Index Name");
    EXPECT_EQ(messages.last().title, "SEARCH INDEX ERROR");
    EXPECT_EQ(refs.places_index, "Country");

    model.search.ll_search_name.clear();
    editor.search();
    EXPECT_EQ(messages.last().text, "No Search Name Entered");
    EXPECT_EQ(names().size(), 2u);  // the list is left as it was
}

// The list from P29 holds two rows, so row 1 is P30. Filling the boxes from a record must not
// count as a change by the user, or leaving the place would raise a needless question. At either
// end of the table a step keeps the place already shown.
TEST_F(PlaceWindowFixture, RowClickShowsThePlaceAndStepsStopAtTheEnds) {
    search("P29");
    editor.show_row(1);
    EXPECT_TRUE(model.detail_shown);
    EXPECT_EQ(model.text(B::ll_place_name), "P30");
    EXPECT_EQ(model.text(B::ll_country), "C01");
    EXPECT_FALSE(model.place_changed);
    editor.next_place();
    EXPECT_EQ(model.text(B::ll_place_name), "P30");
    search("P01");
    editor.show_row(0);
    editor.previous_place();
    EXPECT_EQ(model.text(B::ll_place_name), "P01");
    editor.next_place();
    EXPECT_EQ(model.text(B::ll_place_name), "P02");
}

// Covers a whole save of a new place and the refusal of its twin. The record count shows the
// outcome: 30 places become 31, and stay 31 when the same place, region and country come again.
TEST_F(PlaceWindowFixture, NewPlaceIsStoredAndADuplicateIsRefused) {
    editor.new_place();
    EXPECT_EQ(model.text(B::ll_lat_ns), "N");
    EXPECT_EQ(model.text(B::ll_long_ew), "W");
    EXPECT_FALSE(model.place_changed);
    model.set_text(B::ll_place_name, "Bath");
    model.set_text(B::ll_region, "Somerset");
    model.set_text(B::ll_country, "England");
    model.set_text(B::ll_lat_deg, "51");
    model.set_text(B::ll_lat_sec, "");  // filled with "0" by the check
    editor.save_button();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
    // Outside a look-up the boxes are cleared for the next place.
    EXPECT_EQ(model.text(B::ll_place_name), "");
    // An empty bookmark means the boxes belong to no stored record, so the next save adds a place
    // instead of changing Bath.
    EXPECT_TRUE(model.place_bookmark.empty());
    search("Bath");
    ASSERT_FALSE(model.search.ll_search_list.empty());
    EXPECT_EQ(model.search.ll_search_list[0], "Bath, Somerset, England");
    EXPECT_EQ(refs.places_recordset->record_count(), 31);

    // The same three names again.
    model.set_text(B::ll_place_name, "Bath");
    model.set_text(B::ll_region, "Somerset");
    model.set_text(B::ll_country, "England");
    editor.save_button();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().title, "DUPLICATE PLACE NAME");
    EXPECT_EQ(messages.last().text,
              "DUPLCATE PLACE\n\nPlace Name already exists for:-\n"
              "     PLACE      = Bath\n     REGION     = Somerset\n     COUNTRY    = England\n\n"
              "This event Place will not be saved\n"
              "To save it you must first change one of the three above fields");
    // The refused place is dropped from the boxes as well, so the user starts afresh after the
    // message.
    EXPECT_EQ(refs.places_recordset->record_count(), 31);
    EXPECT_EQ(model.text(B::ll_place_name), "");
    EXPECT_TRUE(model.place_bookmark.empty());
    // The index is back on places.
    search("P30");
    EXPECT_EQ(names().front(), "P30");
}

// Each result is read by searching and showing P07 again, which refills the boxes from the record;
// the texts typed before would prove nothing.
TEST_F(PlaceWindowFixture, ChangedPlaceIsSavedInItsRecordAndAFailedCheckSavesNothing) {
    search("P07");
    editor.show_row(0);
    model.set_text(B::ll_lat_deg, "52");
    editor.save_button();
    search("P07");
    editor.show_row(0);
    EXPECT_EQ(model.text(B::ll_lat_deg), "52");

    // Two faults at once, degrees beyond the range and empty minutes, must arrive in a single
    // report of at least two lines. The longitude then still reads 0 as stored, so no part of the
    // failed entry was written.
    model.set_text(B::ll_long_deg, "181");
    model.set_text(B::ll_lat_min, "");
    editor.save_button();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_GE(errors[0].size(), 2u);
    search("P07");
    editor.show_row(0);
    EXPECT_EQ(model.text(B::ll_long_deg), "0");
}

// The place window writes place.mdb as it is at its name: a copy put there (removed and
// copied, as a restore does), in which another program added a place, takes the save of
// the place shown and keeps that place; a copy in which the place shown is another place
// by now refuses the save, saying so, and writes nothing.
TEST_F(PlaceWindowFixture, ASaveGoesIntoTheFileAtTheNameAsItIsThere) {
    namespace fs = std::filesystem;
    const std::string file = database->path();
    struct Case {
        const char* what;
        const char* copy_renames;  // the place the copy makes of P07, or none
    };
    for (const Case& c : {Case{"another place added in the copy", nullptr},
                          Case{"the place shown is another place in the copy", "Q07"}}) {
        SCOPED_TRACE(c.what);
        // The second round starts from the file the first one left, in which P07 has already been
        // saved with 52 degrees.
        search("P07");
        editor.show_row(0);
        const std::string copy = folder.file("copy.mdb");
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        {
            auto other = db::Database::open(copy);
            auto rs = other->open_table("places");
            rs->add_new();
            write_place_record(*rs, PlaceEntry{c.copy_renames ? "Wick" : "Wells", "R", "C", "51", "N", "12", "0", "2",
                                               "W", "39", "0"});
            rs->update();
            // The record of P07 is edited in place, so the spot the window remembers now holds
            // Q07. The index has to be set before the seek that finds it.
            if (c.copy_renames) {
                rs->set_index("place");
                rs->seek("=", {db::Value("P07")});
                rs->edit();
                rs->set("tpl_place", c.copy_renames);
                rs->update();
            }
            // The recordset and its database are closed before the copy is taken back, so that the
            // file copied is complete.
            rs.reset();
            other->close();
        }
        // Removing the file first puts a new file under the old name instead of overwriting the
        // one the editor opened.
        fs::remove(file);
        fs::copy_file(copy, file);
        messages.clear();
        // The second round types 53, which differs from the 52 already in the record, so a save
        // that slipped through would show in Q07.
        model.set_text(B::ll_lat_deg, c.copy_renames ? "53" : "52");
        editor.save_button();
        // The result is read through a fresh connection to the name, not through the editor's own,
        // so it shows what the file there holds.
        auto now = db::Database::open(file);
        auto rs = now->open_table("places");
        rs->set_index("place");
        if (!c.copy_renames) {
            EXPECT_TRUE(messages.empty()) << messages.last().text;
            rs->seek("=", {db::Value("P07")});
            EXPECT_EQ(rs->get("tpl_lat_deg").as_text(), "52");
            rs->seek("=", {db::Value("Wells")});
            EXPECT_FALSE(rs->no_match());
        } else {
            ASSERT_FALSE(messages.empty());
            EXPECT_NE(messages.last().text.find("now holds another entry"), std::string::npos) << messages.last().text;
            rs->seek("=", {db::Value("Q07")});
            EXPECT_EQ(rs->get("tpl_lat_deg").as_text(), "52");  // as the copy holds it
        }
        EXPECT_EQ(now->quick_check(), "ok");
        rs.reset();
        now->close();
    }
}

// The limit is inclusive: 41 characters are refused and 40 pass. The country of exactly 40 adds no
// line of its own, so the single line expected names just the place.
TEST_F(PlaceWindowFixture, ATextLongerThanItsFieldIsRefusedByName) {
    editor.new_place();
    model.set_text(B::ll_place_name, std::string(41, 'a'));
    model.set_text(B::ll_country, std::string(40, 'c'));
    EXPECT_FALSE(editor.validate());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::vector<std::string>{"PLACE NAME - Cannot be longer than 40 characters"});
    EXPECT_EQ(editor.box_width(B::ll_lat_sec), 40);
    model.set_text(B::ll_place_name, std::string(40, 'a'));
    EXPECT_TRUE(editor.validate());
}

// Seconds show when asked for, or when a seconds box holds a value other than zero. So 54 brings
// them up against the user's choice, while 00 counts as none.
TEST_F(PlaceWindowFixture, SecondsShowWhenAskedForOrWhenThePlaceHasThem) {
    editor.new_place();
    editor.activate(false);
    EXPECT_FALSE(model.seconds_shown());
    model.set_text(B::ll_long_sec, "54");
    EXPECT_TRUE(model.seconds_shown());
    model.set_text(B::ll_long_sec, "00");
    EXPECT_FALSE(model.seconds_shown());
    editor.activate(true);
    EXPECT_TRUE(model.seconds_shown());
}

// A part goes in while the text so far and the part, without the comma and blank, stay below 28.
// Twenty letters and a region of seven make 27 and are joined; 21 and seven make 28, so the region
// is left out, yet the country of four still fits. A blank part is skipped, and a place name of 30
// stays whole.
TEST(PlaceHandOverText, PartsAddedWhileShorterThan28) {
    struct Case { std::string place, region, country, expected; };
    const std::string p20(20, 'a'), p21(21, 'b'), p30(30, 'c');
    for (const Case& c : {Case{p20, "RRRRRRR", "CCCCC", p20 + ", RRRRRRR"},
                          Case{p21, "RRRRRRR", "CCCC", p21 + ", CCCC"},
                          Case{"York", "   ", "UK", "York, UK"},
                          Case{p30, "R", "C", p30},
                          Case{"York", "", "", "York"}}) {
        PlaceEntry place;
        place.ll_place_name = c.place;
        place.ll_region = c.region;
        place.ll_country = c.country;
        EXPECT_EQ(place_hand_over_text(place), c.expected);
    }
}

// A look-up with a blank text searches for A, so the list starts at the first place. Row 2 is P03
// with country 31 - 3 = 28, and its answer carries the eight coordinates in the order of the
// boxes, latitude before longitude.
TEST_F(PlaceWindowFixture, LookUpHandsThePlaceOverOrCancels) {
    editor.ask_for_place(place_target::event_entry, "   ");
    EXPECT_EQ(model.search.ll_search_name, "A");
    EXPECT_TRUE(model.exit_visible);
    EXPECT_TRUE(model.place_lookup_active);
    EXPECT_EQ(names(), range(1, 21));

    const PlaceAnswer picked = editor.double_click(2);
    EXPECT_TRUE(picked.hide_window);
    EXPECT_TRUE(picked.deliver);
    EXPECT_EQ(picked.target, 1);
    EXPECT_EQ(picked.place, "P03, R, C28");
    EXPECT_EQ(picked.coordinates, (std::array<std::string, 8>{"51", "N", "30", "0", "0", "W", "7", "0"}));
    EXPECT_EQ(picked.focus, PlaceAnswerFocus::after_double_click);

    // Edits answered No go over unsaved, and the question comes again.
    model.set_text(B::ll_lat_min, "31");
    messages.answer_next(MessageAnswer::No);
    const PlaceAnswer copied = editor.copy_to_chart();
    EXPECT_EQ(messages.last().title, "PLACE DETAILS HAVE CHANGED");
    // Element 2 is the latitude's minutes: the unsaved 31 is handed over although the record keeps
    // 30.
    EXPECT_EQ(copied.coordinates[2], "31");
    EXPECT_EQ(copied.focus, PlaceAnswerFocus::after_copy);
    EXPECT_TRUE(model.place_changed);
    messages.answer_next(MessageAnswer::No);
    const PlaceAnswer cancelled = editor.cancel();
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_FALSE(cancelled.deliver);
    EXPECT_EQ(cancelled.focus, PlaceAnswerFocus::after_cancel);
    EXPECT_FALSE(cancelled.show_main_window);

    // Yes with a place that fails the check: the window stays, nothing handed over.
    model.set_text(B::ll_lat_deg, "");
    messages.answer_next(MessageAnswer::Yes);
    const PlaceAnswer refused = editor.copy_to_chart();
    EXPECT_FALSE(refused.hide_window);
    EXPECT_FALSE(refused.deliver);
    EXPECT_EQ(model.focus, B::ll_place_name);
}

// Opened for maintenance, the window has no caller waiting: a double-click just shows the place,
// and cancelling brings back the main window, which a look-up's cancel does not.
TEST_F(PlaceWindowFixture, MaintenanceVisitHandsNothingOver) {
    editor.open_for_maintenance();
    EXPECT_FALSE(model.exit_visible);
    EXPECT_TRUE(model.search.ll_search_name.empty());
    search("P10");
    const PlaceAnswer clicked = editor.double_click(0);
    EXPECT_FALSE(clicked.hide_window);
    EXPECT_EQ(model.text(B::ll_place_name), "P10");
    const PlaceAnswer cancelled = editor.cancel();
    EXPECT_TRUE(cancelled.hide_window);
    EXPECT_TRUE(cancelled.show_main_window);
}

// A true result means the box refuses to be left, with the wrong text kept for the user to
// correct. A small s is accepted and turned into a capital, and an empty minutes box may be left.
TEST_F(PlaceWindowFixture, CoordinateBoxChecks) {
    model.set_text(B::ll_lat_ns, "X");
    EXPECT_TRUE(editor.leave_box(B::ll_lat_ns));
    EXPECT_EQ(messages.last().text, "Only N & S valid");
    EXPECT_EQ(model.text(B::ll_lat_ns), "X");
    model.set_text(B::ll_lat_ns, "s");
    EXPECT_FALSE(editor.leave_box(B::ll_lat_ns));
    EXPECT_EQ(model.text(B::ll_lat_ns), "S");
    model.set_text(B::ll_lat_min, "");
    EXPECT_FALSE(editor.leave_box(B::ll_lat_min));
    model.set_text(B::ll_long_deg, "200");
    EXPECT_TRUE(editor.leave_box(B::ll_long_deg));
    EXPECT_EQ(messages.last().text, "Valid Range 0 to 180");
}

}  // namespace
}  // namespace velmorak
