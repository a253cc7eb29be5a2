// The way in from the windows: the aspect set loaded for every call, the Draconic
// refusal, a cancelled print dialog, and whole runs listed on the biography window
// and printed as one document.

#include "run_fixture.h"

#include "biography/display_biography.h"
#include "display/canvas.h"
#include "display/output_drivers.h"
#include "display/recording_surface.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmorak {
namespace {

using testing::RunFixture;

struct Windows : OutputDriverWindows {
    std::vector<std::string> events;
    void set_aspect_pattern_frame_visible(bool) override {}
    void set_adjust_time_frame_visible(bool) override {}
    void show_main_window() override { events.push_back("main window"); }
    void set_busy(bool busy) override { events.push_back(busy ? "busy" : "idle"); }
};

// A run of the test data folder's options drawn on a biography window of 1000 x 800
// twips or a printed page of 2000 x 3000.
struct Entry {
    RunFixture f;
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface ab{SurfaceKind::Window, 1000, 800};
    RecordingPrintControl printer{2000, 3000};
    Canvas canvas{display, sources, f.messages};
    Windows windows;
    std::unique_ptr<BiographyDisplay> entry;

    bool open() {
        if (!f.open()) return false;
        display.surfaces.ab_display = &ab;
        display.surfaces.printer = &printer;
        display.chart_key = "biog_transit";
        entry.reset(new BiographyDisplay{canvas, *f.offline.calculation_context, f.slots, f.aspect_set, f.host,
                                         windows});
        BiographyParameters& p = f.run.parameters;
        p.t_sun = p.t_mercury = p.t_venus = 1;
        p.c_sun = p.c_mercury = p.c_venus = p.c_mars = 1;
        p.transit_event = p.aspects = p.signs = 1;
        f.period("1", "1", "2001", "31", "12", "2001");
        f.run.biography_kind = "T";
        return true;
    }
    void call(std::int16_t state) {
        f.run.biography_state = state;
        display_biography(f.run, *entry);
    }
    std::size_t texts(const RecordingSurface& surface) const {
        return static_cast<std::size_t>(std::count_if(surface.calls.begin(), surface.calls.end(),
                                                      [](const RecordedCall& c) { return c.op == "text"; }));
    }
};

#define VELMORAK_OPEN_ENTRY(e) \
    if (!(e).open()) VELMORAK_MISSING_TEST_DATA("option.mdb")

TEST(BiographyEntry, TheDraconicZodiacNeedsAMoonNodeOptionBeforeAnythingIsDrawn) {
    Entry e;
    VELMORAK_OPEN_ENTRY(e);
    e.f.offline.current.current_zodiac = "Draconic";
    e.f.offline.current.moon_node = 0;
    e.call(0);
    ASSERT_FALSE(e.f.messages.empty());
    EXPECT_EQ(e.f.messages.last().title, "ERROR USING DRACONIC ZODIAC");
    EXPECT_EQ(e.f.messages.last().text,
              "For the Draconic Zodiac either the Osculating or the Mean Moon Node Option must be selected");
    EXPECT_EQ(e.ab.clears, 0);
    EXPECT_TRUE(e.ab.calls.empty());
    EXPECT_TRUE(e.windows.events.empty()) << "no hourglass";
    EXPECT_EQ(e.f.run.status, RunStatus::idle);

    e.f.messages.clear();
    e.f.offline.current.moon_node = 2;
    e.call(0);
    EXPECT_TRUE(e.f.messages.empty());
    EXPECT_EQ(e.ab.clears, 1);
    EXPECT_GT(e.texts(e.ab), 10u);
    EXPECT_EQ(e.windows.events, (std::vector<std::string>{"busy", "idle"}));
}

TEST(BiographyEntry, ACancelledPrintDialogDrawsNothingAndShowsTheMainWindow) {
    Entry e;
    VELMORAK_OPEN_ENTRY(e);
    e.display.print_to_printer = true;
    e.printer.cancel_dialog = true;
    e.call(0);
    EXPECT_EQ(e.windows.events, (std::vector<std::string>{"main window"}));
    EXPECT_EQ(e.texts(e.printer.paper), 0u);
    EXPECT_EQ(e.f.run.status, RunStatus::idle);
    EXPECT_EQ(e.f.run.biography_state, 0) << "the request is left as it was";
}

TEST(BiographyEntry, AScreenRunPagesWithItsItemsAndAPrintedRunIsOneDocument) {
    Entry e;
    VELMORAK_OPEN_ENTRY(e);
    e.f.offline.current.current_aspect_set = "All aspects";
    e.call(0);
    EXPECT_EQ(e.f.aspect_set.aspect_set_name, "All aspects") << "the option set's aspect set, loaded by the call";
    ASSERT_EQ(e.f.run.status, RunStatus::paused);
    EXPECT_EQ(e.display.display_destination, "AB");
    EXPECT_EQ(e.display.drawing_area[area::left], 10.0f);
    const auto first_page = e.f.run.page_items;
    ASSERT_GT(first_page.size(), 5u);
    for (std::size_t i = 1; i < first_page.size(); ++i) {
        EXPECT_GE(first_page[i].lifetime_time, first_page[i - 1].lifetime_time);
        EXPECT_EQ(first_page[i].view, "") << "no world-view option chosen";
    }
    e.call(3);
    EXPECT_EQ(e.ab.clears, 2) << "the window is cleared for every page";
    ASSERT_FALSE(e.f.run.page_items.empty());
    EXPECT_GT(e.f.run.page_items.front().lifetime_time, first_page.back().lifetime_time);

    // Printed: the same run from its start, one document of several sheets, the
    // screen's items left as they were.
    const auto screen_items = e.f.run.page_items.size();
    e.display.print_to_printer = true;
    e.call(0);
    EXPECT_EQ(e.f.run.status, RunStatus::finished);
    print_new_page(e.canvas);
    finish_printing(e.canvas);
    EXPECT_EQ(e.printer.documents, 1);
    EXPECT_GT(e.printer.pages_emitted, 2);
    EXPECT_EQ(e.f.run.page_items.size(), screen_items);
    EXPECT_EQ(e.display.drawing_area[area::left], 100.0f);
}

// Printed runs the planetary tables bind, each as one print command: a run that cannot
// start (its window reaching back past the tables' first day, or meeting their end
// before it lists anything) draws nothing and finishes no document, so no sheet is
// printed and no file written; a run the tables stop part-way ends its document with
// the words it was told, below its last row.
TEST(BiographyEntry, APrintedRunTheTablesStopSaysSoBelowItsRowsAndOneThatCannotStartPrintsNothing) {
    const struct {
        const char* what;
        const char *start_day, *start_month, *start_year, *end_day, *end_month, *end_year;
        bool cut;  // false: refused at its start
    } cases[] = {
        {"its window reaching back before the tables' first day", "25", "8", "-3001", "1", "12", "-3001", false},
        {"meeting the tables' end before it lists anything", "8", "10", "3002", "31", "12", "3002", false},
        {"stopped by the tables' end", "1", "8", "3002", "31", "12", "3002", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Entry e;
        VELMORAK_OPEN_ENTRY(e);
        if (!e.f.open_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb");
        e.f.period(c.start_day, c.start_month, c.start_year, c.end_day, c.end_month, c.end_year);
        e.display.print_to_printer = true;
        e.call(0);
        print_new_page(e.canvas);
        finish_printing(e.canvas);
        EXPECT_EQ(e.f.run.status, RunStatus::finished);
        ASSERT_EQ(e.f.messages.shown().size(), 1u);
        const std::string told = e.f.messages.last().text;
        if (!c.cut) {
            EXPECT_NE(told.find("it cannot start there"), std::string::npos) << told;
            EXPECT_EQ(e.printer.documents, 0);
            EXPECT_EQ(e.texts(e.printer.paper), 0u);
            continue;
        }
        EXPECT_EQ(told.rfind("No planetary tables beyond this date: the biography ends here.", 0), 0u) << told;
        EXPECT_EQ(e.printer.documents, 1);
        // The texts drawn after the last row's (its phenomenon in the chart font), in
        // order: the words told, wrapped to the column.
        const auto& calls = e.printer.paper.calls;
        std::size_t last_row = calls.size();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].op == "text" && calls[i].font == FontKind::Symbol) last_row = i;
        }
        ASSERT_LT(last_row, calls.size()) << "rows are printed";
        std::string after;
        float y = calls[last_row].args[1];
        for (std::size_t i = last_row + 1; i < calls.size(); ++i) {
            if (calls[i].op != "text") continue;
            EXPECT_GT(calls[i].args[1], y) << "a line of its own below the last: " << calls[i].text;
            y = calls[i].args[1];
            after += (after.empty() ? "" : " ") + calls[i].text;
        }
        EXPECT_EQ(after, told);
    }
}

}  // namespace
}  // namespace velmorak
