// The canvas's sources over the program's option and colour-set state.

#include "canvas_fixture.h"

#include "display/program_canvas_sources.h"

#include "support/other_process.h"
#include "support/scratch_folders.h"

#include <set>

namespace velmorak::testing {
namespace {

// Each name glyph_colour_field gives for the 256 codes in three columns is looked up in a set
// built from colour_set_fields(). The lookup compares names exactly, so a difference in capitals
// alone, such as "taurus_g" for "Taurus_g", fails the test.
TEST(ProgramSources, EveryColourFieldTheCanvasNamesIsAFieldOfTheColourSet) {
    std::set<std::string, std::less<>> known;
    for (const ColourField& field : colour_set_fields()) {
        // A field with a null colour is left out, so a canvas name that matches only such a field
        // counts as unknown.
        if (field.colour != nullptr) known.emplace(field.name);
    }
    RecordingMessages messages;
    SimpleCanvasSources sources;
    sources.star_glyphs[0] = "a";
    sources.sigils[0] = "b";
    DisplayState display;
    Canvas canvas{display, sources, messages};
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end; the code is narrowed only at the call.
    for (int code = 0; code < 256; ++code) {
        for (const GlyphColumn column : {GlyphColumn::Lookup, GlyphColumn::Inside, GlyphColumn::Outside}) {
            const std::string field = glyph_colour_field(canvas, static_cast<unsigned char>(code), column);
            EXPECT_TRUE(known.contains(field)) << code << " " << field;
        }
    }
    // These names are checked as literals, apart from the glyph lookup. Spelling and capitals
    // count as they stand: "aries_g" begins small, "Taurus_g" does not.
    for (const char* field : {"name_outside", "Lines_inside", "lines_outside", "aries_g", "Taurus_g",
                              "Gemini_g", "Cancer_g", "Leo_g", "Virgo_g", "Libra_g", "Scorpio_g",
                              "Sagitarius_g", "Capricorn_g", "Aquarius_g", "Pisces_g"}) {
        EXPECT_TRUE(known.contains(field)) << field;
    }
}

// A line width another program set to a value no window stores (a text that is no number,
// a number beyond the field), which the start tells, draws as the field without a value
// does: with the width the preferences loaded (here 2), never with 0 or a pen 40000 wide.
// A width the field holds, written with blanks or not, is drawn.
TEST(ProgramSources, ALineWidthNoWindowStoresDrawsAsTheFieldWithoutAValue) {
    const std::string file =
        (test::scratch_folder("velmorak_display_tests_", "line_widths") / "option.mdb").string();
    {
        // The inner block ends the life of both the recordset and the database handle before
        // another program writes to the file.
        auto database = db::Database::create(file);
        database->create_table({"option_name",
                                {{"option_screen_line_width", db::FieldType::Integer},
                                 {"option_printer_line_width", db::FieldType::Integer}},
                                {}});
        auto record = database->open_table("option_name");
        // Adds one record with no value set. The UPDATE below changes existing rows only, so
        // without this record it would change nothing and there would be no width to read.
        record->add_new();
        record->update();
    }
    const struct {
        const char* sql;
        int width;
    } cases[] = {{"'zz'", 2}, {"'3x'", 2}, {"40000", 2}, {"9223372036854775807", 2}, {"NULL", 2}, {"3", 3}, {"' 4 '", 4}};
    // The quotes in a case are part of the SQL: "'zz'" stores text, "40000" a number above the
    // 16-bit limit of 32767. "' 4 '" is text with blanks around it and must still give 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // The same row serves all cases, so a failed UPDATE would leave the previous case's width
        // in it. The assertion therefore stops the test at any error text instead of reading on.
        ASSERT_EQ(test::sql_as_another_program(file, std::string("UPDATE option_name SET option_screen_line_width = ") +
                                                         c.sql + ", option_printer_line_width = " + c.sql),
                  "");
        // Options, database and recordset are made anew for each case, after the write, so the
        // widths are read from what the other program has just stored.
        ProgramOptions program_options;
        program_options.option_database = db::Database::open(file);
        program_options.recordset = program_options.option_database->open_table("option_name");
        program_options.recordset->move_first();
        // The fallback is 2 because no case stores a 2: a result of 2 can then come only from the
        // preferences, not from the record.
        program_options.preferences.option_screen_line_width = "2";
        program_options.preferences.option_printer_line_width = "2";
        ChartOptions chart_options;
        CurrentOptionSet option_set;
        ColourSet colour_set;
        ProgramCanvasSources sources(program_options, chart_options, option_set, colour_set);
        EXPECT_EQ(sources.option_screen_line_width(), c.width);
        EXPECT_EQ(sources.option_printer_line_width(), c.width);
    }
}

// No database is opened here: the state objects are filled in memory, and with no record to read,
// the line width comes from the preference text "3".
TEST(ProgramSources, ReadTheLoadedSetTheOptionsAndTheOwner) {
    ProgramOptions program_options;
    ChartOptions chart_options;
    CurrentOptionSet option_set;
    ColourSet colour_set;
    program_options.preferences.option_print_colour = true;
    program_options.preferences.option_screen_line_width = "3";
    program_options.preferences.user_name = "Ann";
    program_options.preferences.add2 = "Bath";
    program_options.preferences.tel = "0123";
    // The screen and printer sets get different names, so a source that mixed up the two would
    // show in the checks below.
    option_set.display_colour_set = "Dark";
    option_set.print_colour_set = "None";
    option_set.display_plan_degs = 1;
    option_set.display_keldra = 2;
    colour_set.active_colour_set = "Dark";
    colour_set.colours.sun = 4711;
    colour_set.colours.Lines_inside = 99;

    // The sources work on these same objects, not on a snapshot: load_colour_sets further down
    // changes the active set through them, and the test reads the result from colour_set itself.
    ProgramCanvasSources sources(program_options, chart_options, option_set, colour_set);
    EXPECT_EQ(sources.colour("sun"), 4711);
    EXPECT_EQ(sources.colour("Lines_inside"), 99);
    EXPECT_EQ(sources.active_colour_set(), "Dark");
    EXPECT_EQ(sources.option_print_colour(), true);
    EXPECT_EQ(sources.option_screen_line_width(), 3);
    EXPECT_EQ(sources.display_colour_set(), "Dark");
    EXPECT_EQ(sources.print_colour_set(), "None");
    EXPECT_EQ(sources.display_plan_degs(), 1);
    EXPECT_EQ(sources.display_keldra(), 2);
    const OwnerFields owner = sources.owner();
    EXPECT_EQ(owner.user_name, "Ann");
    // The address lines count from 0, so add2 is found at index 1.
    EXPECT_EQ(owner.address[1], "Bath");
    EXPECT_EQ(owner.telephone, "0123");

    // Printing switches to the printer's set "None": monochrome, colours kept.
    RecordingMessages messages;
    DisplayState display;
    Canvas canvas{display, sources, messages};
    // Must be set before load_colour_sets, which picks the printer's set instead of the screen's
    // by this flag.
    display.print_to_printer = true;
    load_colour_sets(canvas);
    EXPECT_EQ(colour_set.active_colour_set, "None");
    EXPECT_TRUE(monochrome(canvas));
    EXPECT_EQ(display.print_background, kBlack);
    EXPECT_EQ(colour_set.colours.sun, 4711);
}

}  // namespace
}  // namespace velmorak::testing
