// The chart and listing output drivers.

#include "canvas_fixture.h"

#include "display/output_drivers.h"

namespace velmorak::testing {
namespace {

// Runs chart and listing keys through the two output drivers and checks which page routine is
// called, with which page shape, on which device and with which window events. The fixture fills
// the routine table with stubs that note their name and draw one line, so the choice of routine is
// tested without drawing real pages. Tests set the key and flags, call a driver, then compare the
// notes, the window events and the recorded device calls. These records grow from call to call, so
// a test that runs a driver repeatedly either clears them or expects the sum.
struct FakeWindows : OutputDriverWindows {
    // Kept in order of arrival as plain texts, which the tests compare word for word; changing a
    // text here means changing the expectations too.
    std::vector<std::string> events;
    void set_aspect_pattern_frame_visible(bool v) override {
        events.push_back(v ? "pattern shown" : "pattern hidden");
    }
    void set_adjust_time_frame_visible(bool v) override {
        events.push_back(v ? "adjust shown" : "adjust hidden");
    }
    void show_main_window() override { events.push_back("main window"); }
    void set_busy(bool busy) override { events.push_back(busy ? "busy" : "idle"); }
};

// What each key must call, written out from the drivers' key tables as the program
// defines them (not read back from the code's own table): the routine, whether the
// page is portrait, whether the drawing area is prepared before the routine runs.
struct ExpectedKey {
    const char* key;
    // A "+planets" ending is not part of the registered name: it stands for the routine being
    // called with true. The part before the plus sign is the key in the routine table.
    const char* routine;
    bool portrait;
    // Seen from outside as one clearing of the chart window when true and none when false.
    bool prepare_area;
};

// Keys are matched exactly, so the spelling "star calender" has to stay although its routine is
// spelled "calendar". The "biog_transit" row holds only while the biography kind is "B", the
// fixture's default.
constexpr ExpectedKey kExpectedChartKeys[] = {
    {"data1", "display_planetary_data", true, true},
    {"geo1", "display_geo_chart", true, true},
    {"helio1", "display_helio_chart", true, true},
    {"helio_triple", "display_helio_triple_chart", true, true},
    {"lem1", "display_lemni_chart", true, true},
    {"geo_helio1", "display_geo_helio_chart", true, true},
    {"geo_triple", "display_geo_triple_chart", true, true},
    {"display_all_planets", "display_all_world_views", true, true},
    {"star_geo", "display_star_geo_chart", true, true},
    {"star_sid_trop", "display_star_sid_trop_chart", true, true},
    {"star_geo_helio", "display_star_geo_helio_chart", true, true},
    {"star_helio", "display_star_helio_chart", true, true},
    {"star_lem", "display_star_lemni_chart", true, true},
    {"prenatal1", "display_prenatal_distances", true, true},
    {"prenatal2", "display_prenatal_latitudes", true, true},
    {"prenatal_rect", "display_prenatal_chart", false, true},
    {"prenatal_lem_rect", "display_prenatal_lemni_chart", false, true},
    {"prenatal_helio_rect", "display_prenatal_helio_chart", false, true},
    {"lem_prenatal1", "display_lemni_prenatal_distances", true, true},
    {"lem_prenatal3dwith", "display_lemni_prenatal_3d+planets", true, true},
    {"lem_prenatal3dse", "display_lemni_prenatal_3d", true, true},
    {"plan display", "display_plan", true, true},
    {"planets motion", "display_planets_motion", true, true},
    {"star_analysis_conjunction", "display_star_analysis_conjunction", true, true},
    {"star_analysis_horizon", "display_star_analysis_horizon", true, true},
    {"biog_transit", "display_prenatal_lifetime", true, true},
    {"geo_double", "display_geo_double", true, true},
    {"helio_double", "display_helio_double", true, true},
    {"lemni_double", "display_lemni_double", true, true},
    {"geo_helio_double", "display_geo_helio_double", true, true},
    {"helio_geo_double", "display_helio_geo_double", true, true},
    {"vav_event", "display_vav_event_chart", true, true},
    {"vav_spirit", "display_vav_spirit_chart", true, true},
    {"vav_identity", "display_vav_identity_chart", true, true},
    {"predictive", "print_predictive", true, false},
    {"monthly ephemeris", "display_monthly_ephemeris", true, false},
    {"star calender", "display_star_calendar", true, false},
};

// Every listing is portrait and prepares its area, which is why the listings test can expect one
// clearing per row.
constexpr ExpectedKey kExpectedListingKeys[] = {
    {"planetary listing", "list_planetary", true, true},
    {"aspects listing", "list_aspect_pairs", true, true},
    {"elements listing", "list_elements", true, true},
    {"stars listing", "list_stars", true, true},
    {"list only stars", "list_star_positions", true, true},
};

struct Drivers : CanvasFixture {
    std::string zodiac = "Tropical";
    std::int16_t moon_node = 0;
    ChartWindowFlags flags;
    std::int16_t display_slot = 2;
    std::int16_t first_chart_slot = -1;
    std::string biography_kind = "B";
    FakeWindows windows;
    PageRoutines routines;
    std::vector<std::string> called;
    // Declared last because members are initialised in order of declaration, and the driver is
    // given the ones above. Tests change the zodiac, node and slots after construction and the
    // driver sees the new values, so it must stay tied to these members and not to copies.
    OutputDriver driver{canvas, zodiac, moon_node, flags, display_slot, first_chart_slot,
                        biography_kind, windows, routines};

    // The two routines named by hand are in neither table; "biog_transit" reaches them for
    // biography kinds other than "B".
    Drivers() {
        // Every routine of the expectations, under its own name; each notes its call
        // and draws something on the current device.
        std::vector<std::string> names = {"display_transits", "display_progressions"};
        for (const ExpectedKey& row : kExpectedChartKeys) names.emplace_back(row.routine);
        for (const ExpectedKey& row : kExpectedListingKeys) names.emplace_back(row.routine);
        for (const std::string& name : names) {
            // Without a plus sign find returns npos and substr keeps the whole name.
            // "display_lemni_prenatal_3d+planets" and "display_lemni_prenatal_3d" both give the
            // latter, so the second pass just stores an equal stub again.
            const std::string plain = name.substr(0, name.find('+'));
            // The name is captured by value because the loop variable is gone by the time a driver
            // calls the stub.
            routines[plain] = [this, plain](bool with_planets) {
                called.push_back(plain + (with_planets ? "+planets" : ""));
                Colour colour = 1;
                display_line(canvas, 0, 1, 0, 1, colour, 0);
            };
        }
        use_colours();
    }
};

TEST_F(Drivers, EveryChartKeyCallsItsOwnRoutineAfterPreparingThePage) {
    for (const ExpectedKey& row : kExpectedChartKeys) {
        called.clear();
        chart.clear();
        // Set to zero for each row so that the count compared below belongs to this key alone.
        chart.clears = 0;
        display.chart_key = row.key;
        // Starts as the opposite of the expected shape, so a driver that left it alone would fail.
        // For "prenatal_rect" it begins true and must end false.
        display.round_page_shape = !row.portrait;
        screen_display(driver);
        EXPECT_EQ(called, (std::vector<std::string>{row.routine})) << row.key;
        EXPECT_EQ(display.round_page_shape, row.portrait) << row.key;
        EXPECT_EQ(chart.clears, row.prepare_area ? 1 : 0) << row.key;
    }
    // No key beyond these.
    EXPECT_EQ(chart_keys().size(), std::size(kExpectedChartKeys));
    EXPECT_TRUE(printer.paper.calls.empty());  // the printer is never touched on screen
    EXPECT_EQ(display.display_destination, "Chart");
}

// A capital letter, a trailing blank and an empty key must each fail. The error is both posted as
// a message and thrown, and the last window event is still "idle", so a failed call does not leave
// the window busy.
TEST_F(Drivers, KeysAreComparedExactly) {
    for (const char* key : {"Geo1", "geo1 ", ""}) {
        display.chart_key = key;
        EXPECT_THROW(screen_display(driver), FatalError) << key;
        EXPECT_EQ(messages.last().title, "Fatal Error in SCREEN DISPLAY");
        EXPECT_EQ(messages.last().text, "QZ67-This is a fatal error. Please contact Wessikar");
        EXPECT_EQ(windows.events.back(), "idle");
    }
    // A valid chart key is unknown to the listings driver, which reports it under its own code,
    // QZ66 instead of QZ67.
    display.chart_key = "geo1";
    EXPECT_THROW(screen_display_listings(driver), FatalError);
    EXPECT_EQ(messages.last().text, "QZ66-This is a fatal error. Please contact Wessikar");
}

TEST_F(Drivers, DraconicZodiacNeedsAMoonNode) {
    zodiac = "Draconic";
    display.chart_key = "geo1";
    // With the printer chosen, the empty paper record below shows that the refusal comes before
    // the print dialog. No window event is logged either, not even "busy".
    display.print_to_printer = true;
    screen_display(driver);
    EXPECT_TRUE(called.empty());
    EXPECT_TRUE(printer.paper.calls.empty());
    EXPECT_TRUE(windows.events.empty());
    EXPECT_EQ(messages.last().title, "ERROR USING DRACONIC ZODIAC");
    EXPECT_EQ(messages.last().text,
              "For the Draconic Zodiac either the Osculating or the Mean Moon Node Option must be selected");
    // Either node option lifts the refusal; 0, the fixture's default, is the value that caused it.
    for (const std::int16_t node : {1, 2}) {
        moon_node = node;
        called.clear();
        screen_display(driver);
        EXPECT_EQ(called.size(), 1u);
    }
}

TEST_F(Drivers, CancelledPrintDialogShowsTheMainWindowAndDrawsNothing) {
    printer.cancel_dialog = true;
    on_paper();
    display.chart_key = "geo1";
    screen_display(driver);
    EXPECT_TRUE(called.empty());
    EXPECT_EQ(windows.events, (std::vector<std::string>{"main window"}));
    // The dialog itself is recorded as a call on the paper, so one entry means that nothing
    // followed it.
    ASSERT_EQ(printer.paper.calls.size(), 1u);
    EXPECT_EQ(printer.paper.calls[0].op, "print_dialog");
    print_new_page(canvas);  // the caller may still end the page
    // Ending the page and the printing after a cancelled dialog must not start a document, hence
    // the count of 0.
    finish_printing(canvas);
    EXPECT_EQ(printer.documents, 0);
}

// The driver opens the dialog and then the document, in that order, but the caller ends the page
// and finishes the printing. Without those two calls the counts below would not describe a
// completed print.
TEST_F(Drivers, PrintedChartIsOneDocumentOfOnePage) {
    on_paper();
    display.chart_key = "geo1";
    screen_display(driver);
    print_new_page(canvas);
    finish_printing(canvas);
    EXPECT_EQ(printer.paper.calls[0].op, "print_dialog");
    EXPECT_EQ(printer.paper.calls[1].op, "begin_document");
    EXPECT_EQ(printer.documents, 1);
    EXPECT_EQ(printer.pages_emitted, 1);
    EXPECT_FALSE(printer.paper.of("text").empty());  // the page title
}

TEST_F(Drivers, LandscapePagesAreCutBeforeTheirRoutineRuns) {
    on_paper();
    display.chart_key = "prenatal_rect";
    screen_display(driver);
    EXPECT_FALSE(display.round_page_shape);
    // 990 / 1.4 is about 707.1, so the bottom of the page must lie above about 717.1.
    EXPECT_LT(display.drawing_area[area::page_bottom], 10 + 990 / 1.4f);
}

// When adjustment is active and allowed, the driver writes 5 into both slot variables, replacing 2
// and -1. When it is active but not allowed, the driver switches the active flag off itself and
// leaves the slots alone.
TEST_F(Drivers, TimeAdjustmentDrawsTheWorkingSlot) {
    display.chart_key = "geo1";
    flags.adjust_time_active = true;
    flags.adjust_time_allowed = true;
    flags.chart_display_activated = true;
    screen_display(driver);
    EXPECT_EQ(display_slot, 5);
    EXPECT_EQ(first_chart_slot, 5);
    EXPECT_EQ(windows.events, (std::vector<std::string>{"adjust shown", "busy", "idle"}));

    // The first run overwrote both slots with 5, so they are put back; otherwise the second run
    // could not show that it leaves them unchanged.
    display_slot = 2;
    first_chart_slot = -1;
    flags.adjust_time_allowed = false;
    windows.events.clear();
    screen_display(driver);
    EXPECT_FALSE(flags.adjust_time_active);
    EXPECT_EQ(display_slot, 2);
    EXPECT_EQ(first_chart_slot, -1);
    EXPECT_EQ(windows.events, (std::vector<std::string>{"adjust hidden", "busy", "idle"}));
}

// The order matters: the frame goes away before the drawing starts and comes back before the
// window is reported idle.
TEST_F(Drivers, AspectPatternFrameIsHiddenWhileDrawing) {
    flags.aspect_pattern_mode = true;
    display.chart_key = "geo1";
    screen_display(driver);
    EXPECT_EQ(windows.events, (std::vector<std::string>{"pattern hidden", "adjust hidden", "busy",
                                                        "pattern shown", "idle"}));
}

// Only an exact "B" or "T" selects its own routine. The other kinds tried, including the empty
// text and a small "b", fall through to the progressions and raise no error.
TEST_F(Drivers, BiographyKindChoosesTheRoutine) {
    display.chart_key = "biog_transit";
    const std::pair<const char*, const char*> cases[] = {{"B", "display_prenatal_lifetime"},
                                                        {"T", "display_transits"},
                                                        {"P", "display_progressions"},
                                                        {"", "display_progressions"},
                                                        {"b", "display_progressions"}};
    for (const auto& [kind, routine] : cases) {
        biography_kind = kind;
        called.clear();
        screen_display(driver);
        EXPECT_EQ(called, (std::vector<std::string>{routine})) << kind;
    }
}

// Both keys lead to one routine and differ only in the flag passed to it. The calls are not
// cleared in between, so the list holds both in order.
TEST_F(Drivers, ThreeDimensionalPrenatalChartWithAndWithoutPlanets) {
    display.chart_key = "lem_prenatal3dwith";
    screen_display(driver);
    display.chart_key = "lem_prenatal3dse";
    screen_display(driver);
    EXPECT_EQ(called, (std::vector<std::string>{"display_lemni_prenatal_3d+planets",
                                                "display_lemni_prenatal_3d"}));
}

TEST_F(Drivers, ListingsDrawOnTheListingsWindow) {
    for (const ExpectedKey& row : kExpectedListingKeys) {
        called.clear();
        display.chart_key = row.key;
        // Set to false before each call so that finding it true afterwards proves the driver set
        // it.
        display.round_page_shape = false;
        screen_display_listings(driver);
        EXPECT_EQ(called, (std::vector<std::string>{row.routine})) << row.key;
        EXPECT_EQ(display.display_destination, "Listings");
        EXPECT_TRUE(display.round_page_shape);
    }
    EXPECT_EQ(listing_keys().size(), std::size(kExpectedListingKeys));
    // Not reset inside the loop: five listing keys with one clearing each make 5, and the chart
    // window is not cleared at all.
    EXPECT_EQ(listings.clears, 5);
    EXPECT_EQ(chart.clears, 0);
}

}  // namespace
}  // namespace velmorak::testing
