// The aspect-figure search: the figure test, the orb list, the chart of each choice,
// and browsing, searching and copying over a small search list, each step that loads an
// event settling the entry window's edit first.

#include "core/legacy_numeric.h"
#include "windows/charts/aspect_pattern_model.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace velmorak {
namespace {

std::vector<double> radians(std::initializer_list<double> degrees) {
    std::vector<double> out;
    for (double d : degrees) out.push_back(d * kDegToRad);
    return out;
}

FigureChoice star(int points, int empty = 0, double orb = 2.0) { return {points, false, empty, orb}; }

TEST(AspectFigure, IsFoundWhenSomePointHasEveryAngleWithinTheOrbLessTheEmptyPoints) {
    const struct {
        const char* what;
        std::vector<double> points;
        FigureChoice figure;
        bool found;
    } cases[] = {
        {"Opp 10 and 191.9 at orb 2", radians({10, 191.9}), star(2), true},
        {"Opp 10 and 192.5 at orb 2", radians({10, 192.5}), star(2), false},
        {"Opp short of 180 by 1.9", radians({10, 188.1}), star(2), true},
        {"Opp at orb 1 min", radians({10, 190.01}), star(2, 0, 1.0 / 60.0), true},
        {"Conj within the orb", radians({100, 240, 101.5}), star(1), true},
        {"Conj across 0 degrees", radians({359.5, 0.5}), star(1), true},
        {"Conj beyond the orb", radians({100, 103}), star(1), false},
        {"one point never a figure", radians({100}), star(1), false},
        {"no points", {}, star(2), false},
        {"a turn and more is the same point", radians({10, 191 + 720}), star(2), true},
        {"5-point star -1, three of four", radians({0, 72, 144, 216}), star(5, 1), true},
        {"5-point star complete, three of four", radians({0, 72, 144, 216}), star(5, 0), false},
        {"5-point star complete", radians({0, 72, 144, 216, 288}), star(5, 0), true},
        {"7-point star -2, four of six", radians({0, 51.43, 102.86, 154.29, 205.71}), star(7, 2), true},
        {"the allowance is not for 4 points", radians({0, 90, 180}), star(4, 2), false},
        {"square", radians({5, 95, 185, 275}), star(4), true},
        {"grand trine", radians({5, 124, 246}), star(3), true},
        {"9-point star", radians({0, 40, 80, 120, 160, 200, 240, 280, 320}), star(9), true},
        {"kite", radians({0, 151, 180, 209}), FigureChoice{0, true, 0, 2.0}, true},
        {"kite without its opposition", radians({0, 150, 210}), FigureChoice{0, true, 0, 2.0}, false},
        {"kite overrides the star", radians({0, 180}), FigureChoice{2, true, 0, 2.0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(figure_found(c.points, c.figure), c.found) << c.what;
}

TEST(AspectFigure, TakesEveryPointOfALongList) {
    // 39 points, the two of the opposition at the end.
    std::vector<double> points;
    for (int k = 0; k < 37; ++k) points.push_back((3.0 + 0.1 * k) * kDegToRad);
    points.push_back(100.0 * kDegToRad);
    points.push_back(280.5 * kDegToRad);
    EXPECT_TRUE(figure_found(points, star(2)));
}

TEST(AspectFigureOrbs, AreTheListsTextsAndNothingElse) {
    ASSERT_EQ(search_orb_texts().size(), 12u);
    EXPECT_EQ(search_orb_texts().front(), "10 degs");
    EXPECT_EQ(search_orb_texts().back(), "1 min");
    const std::pair<const char*, double> cases[] = {
        {"10 degs", 10.0}, {"2 degs", 2.0}, {"1 deg", 1.0}, {"30 mins", 0.5}, {"15 mins", 0.25}, {"8 mins", 8.0 / 60.0},
        {"1 min", 1.0 / 60.0},
    };
    for (const auto& [text, orb] : cases) EXPECT_EQ(search_orb_of(text), orb) << text;
    EXPECT_FALSE(search_orb_of("3 degs"));
    EXPECT_FALSE(search_orb_of(""));
}

TEST(AspectFigureCharts, FollowTheChartTypeAndWorldView) {
    const struct {
        PatternChartType type;
        PatternView view;
        std::string_view key, world;
    } cases[] = {
        {PatternChartType::standard, PatternView::geocentric, "geo1", "Geocentric"},
        {PatternChartType::star, PatternView::geocentric, "star_geo", "Geocentric"},
        {PatternChartType::standard, PatternView::heliocentric, "helio1", "Heliocentric"},
        {PatternChartType::star, PatternView::heliocentric, "star_helio", "Heliocentric"},
        {PatternChartType::standard, PatternView::lemnicentric, "lem1", "Lemnicentric"},
        {PatternChartType::star, PatternView::lemnicentric, "star_lem", "Lemnicentric"},
        {PatternChartType::standard, PatternView::tychonic, "geo1", "Tychonic"},
        {PatternChartType::star, PatternView::tychonic, "star_geo", "Tychonic"},
    };
    for (const auto& c : cases) {
        PatternFrame f;
        f.chart_type = c.type;
        f.view = c.view;
        const PatternChart chart = pattern_chart(f);
        EXPECT_EQ(chart.chart_key, c.key);
        EXPECT_EQ(chart.world_view, c.world);
    }
}

// A search list of events whose charts hold the given geocentric longitudes.
struct Browsing : AspectPatternHooks, ::testing::Test {
    ChartSlots slots;
    DisplayState display;
    ChartWindowState window;
    CalculationState calculation;
    AspectPatternModel model{slots, display, window, calculation, *this};
    std::map<std::string, std::vector<double>> charts = {
        {"a", {10, 50}}, {"b", {10, 100}}, {"c", {10, 191}}, {"d", {20, 30}},
    };
    std::vector<std::string> log;
    int cancel_after = -1;
    // The events whose records hold what an event may not.
    std::set<std::string> faulty;
    // How often the entry window's edit was settled, and whether it was (false: to put right).
    int settles = 0;
    bool settled = true;

    bool load_event_into_slot(const std::string& bookmark, int slot, bool tell) override {
        const bool refused = faulty.contains(bookmark);
        log.push_back("load " + bookmark + " " + std::to_string(slot) + (refused && tell ? " told" : ""));
        if (refused) return false;
        slots.at(0, slot) = bookmark;
        slots.at(1, slot) = "Birth";
        return true;
    }
    bool settle_entry_edits() override {
        ++settles;
        return settled;
    }
    void tell_passed_over(int count) override { log.push_back("passed over " + std::to_string(count)); }
    void select_list_line(int line) override { log.push_back("line " + std::to_string(line)); }
    void calculate_chart(int slot) override {
        PositionLists& l = calculation.position_lists;
        const std::vector<double>& degrees = charts.at(slots.at(0, slot));
        l.display_count = static_cast<std::int16_t>(degrees.size());
        for (std::size_t k = 0; k < degrees.size(); ++k) l.display_longitudes[k + 1] = degrees[k] * kDegToRad;
    }
    void screen_display() override { log.push_back("draw " + slots.at(0, 0) + " " + display.chart_key); }
    void show_search_window() override { log.push_back("search window"); }
    void hide_chart_window() override { log.push_back("hide chart"); }
    void show_chart_window() override { log.push_back("show chart"); }
    void show_main_window() override { log.push_back("main window"); }
    bool search_progress(int looked_at, int) override { return cancel_after < 0 || looked_at < cancel_after; }

    std::vector<std::string> run(const std::function<void()>& action) {
        log.clear();
        action();
        return log;
    }
    using Log = std::vector<std::string>;
};

TEST_F(Browsing, EnteringShowsTheSelectedEventInSlotZeroAndKeepsTheDisplayedSlot) {
    slots.display_slot = 3;
    EXPECT_FALSE(model.enter({"a", "b"}, -1));
    EXPECT_FALSE(window.flags.aspect_pattern_mode);
    EXPECT_EQ(run([&] { model.enter({"a", "b", "c", "d"}, 1); }), (Log{"load b 0", "show chart"}));
    EXPECT_TRUE(window.flags.aspect_pattern_mode);
    EXPECT_EQ(slots.display_slot, 0);
    EXPECT_EQ(run([&] { model.display_ap(); }), (Log{"draw b star_geo"}));
    EXPECT_EQ(display.world_view, "Geocentric");
}

TEST_F(Browsing, NoneMovesOneEventAndTheListsEndShowsTheLastAgain) {
    model.enter({"a", "b", "c", "d"}, 1);
    EXPECT_EQ(run([&] { model.search(true); }), (Log{"line 2", "load c 0", "draw c star_geo"}));
    EXPECT_EQ(run([&] { model.search(true); }), (Log{"line 3", "load d 0", "draw d star_geo"}));
    EXPECT_EQ(run([&] { model.search(true); }), (Log{"draw d star_geo"}));
    EXPECT_EQ(model.line(), 3);
    EXPECT_EQ(run([&] { model.search(false); }), (Log{"line 2", "load c 0", "draw c star_geo"}));
}

TEST_F(Browsing, AFigureSearchDrawsOnlyTheEventWithTheFigure) {
    model.enter({"a", "b", "c", "d"}, 0);
    model.frame().figure = star(2);
    EXPECT_EQ(run([&] { model.search(true); }),
              (Log{"line 1", "load b 0", "line 2", "load c 0", "draw c star_geo"}));
    // No figure in what is left: the search stops at the end on the last event.
    EXPECT_EQ(run([&] { model.search(true); }), (Log{"line 3", "load d 0", "draw d star_geo"}));
    EXPECT_EQ(model.line(), 3);
    // Backwards finds it again.
    EXPECT_EQ(run([&] { model.search(false); }), (Log{"line 2", "load c 0", "draw c star_geo"}));
}

TEST_F(Browsing, ACancelledSearchShowsTheEventLastLoaded) {
    charts["c"] = {10, 50};
    model.enter({"a", "b", "c", "d"}, 0);
    model.frame().figure = star(2);
    cancel_after = 2;
    EXPECT_EQ(run([&] { model.search(true); }),
              (Log{"line 1", "load b 0", "line 2", "load c 0", "draw c star_geo"}));
    EXPECT_EQ(model.line(), 2);
}

TEST_F(Browsing, CopyToEventTwoMakesTheEventShownEventTwoAndRestoresTheDisplayedSlot) {
    slots.display_slot = 3;
    model.enter({"a", "b", "c", "d"}, 0);
    model.search(true);
    EXPECT_EQ(run([&] { model.copy_to_event(2); }), (Log{"load b 2", "hide chart", "main window"}));
    EXPECT_EQ(slots.display_slot, 3);
    EXPECT_FALSE(window.flags.aspect_pattern_mode);
    EXPECT_EQ(slots.at(0, 2), "b");
    // Outside the mode nothing is drawn.
    EXPECT_TRUE(run([&] { model.display_ap(); }).empty());
}

// Events whose records hold what an event may not never reach slot 0 or a main-window
// event: DISPLAY SEARCH on one tells it and begins nothing, a step or a search passes over
// them and says how many, and the event shown stays the one whose line is chosen.
TEST_F(Browsing, EventsHoldingWhatAnEventMayNotAreNeitherShownNorCopied) {
    faulty = {"x", "y"};
    slots.display_slot = 3;
    EXPECT_EQ(run([&] { EXPECT_FALSE(model.enter({"a", "x", "b", "y"}, 1)); }), (Log{"load x 0 told"}));
    EXPECT_FALSE(window.flags.aspect_pattern_mode);
    EXPECT_EQ(slots.display_slot, 3);
    EXPECT_EQ(slots.at(0, 0), "");

    model.enter({"a", "x", "b", "y"}, 0);
    EXPECT_EQ(run([&] { model.search(true); }),
              (Log{"line 1", "load x 0", "line 2", "load b 0", "draw b star_geo", "passed over 1"}));
    // At the end of the list: the event shown stays, its line chosen again.
    EXPECT_EQ(run([&] { model.search(true); }), (Log{"line 3", "load y 0", "line 2", "draw b star_geo", "passed over 1"}));
    EXPECT_EQ(model.line(), 2);

    // A figure search (b and c hold an opposition) from the start.
    model.exit();
    model.enter({"a", "x", "y", "c", "d"}, 0);
    model.frame().figure = star(2);
    EXPECT_EQ(run([&] { model.search(true); }), (Log{"line 1", "load x 0", "line 2", "load y 0", "line 3", "load c 0",
                                                     "draw c star_geo", "passed over 2"}));

    // The record shown has come to hold what an event may not since: told, not copied.
    faulty.insert("c");
    EXPECT_EQ(run([&] { model.copy_to_event(2); }), (Log{"load c 2 told"}));
    EXPECT_TRUE(window.flags.aspect_pattern_mode);
    EXPECT_EQ(slots.at(0, 2), "");
}

// A step, a search and Copy to Event Number settle the entry window's edit once, before
// their first event is loaded; one left to put right stops them with nothing loaded or
// drawn. A step at the list's end loads nothing and asks nothing.
TEST_F(Browsing, StepsSearchesAndCopiesSettleTheEntryWindowsEditBeforeTheyLoadAnEvent) {
    model.enter({"a", "b", "c", "d"}, 1);
    EXPECT_EQ(settles, 0) << "DISPLAY SEARCH settles in the event search";
    settled = false;
    for (const bool forwards : {true, false}) {
        EXPECT_TRUE(run([&] { model.search(forwards); }).empty());
        EXPECT_EQ(model.line(), 1);
    }
    EXPECT_TRUE(run([&] { model.copy_to_event(2); }).empty());
    EXPECT_TRUE(window.flags.aspect_pattern_mode);
    EXPECT_EQ(slots.at(0, 2), "");
    EXPECT_EQ(settles, 3);

    settles = 0;
    settled = true;
    model.frame().figure = star(2);
    EXPECT_EQ(run([&] { model.search(true); }), (Log{"line 2", "load c 0", "draw c star_geo"}));
    EXPECT_EQ(run([&] { model.search(true); }), (Log{"line 3", "load d 0", "draw d star_geo"}));
    EXPECT_EQ(settles, 2);
    EXPECT_EQ(run([&] { model.search(true); }), (Log{"draw d star_geo"}));
    EXPECT_EQ(settles, 2) << "nothing to load at the end";
    EXPECT_EQ(run([&] { model.copy_to_event(2); }), (Log{"load d 2", "hide chart", "main window"}));
    EXPECT_EQ(settles, 3);
}

TEST_F(Browsing, ExitGoesBackToTheSearchWindowWithTheDisplayedSlotRestored) {
    slots.display_slot = 2;
    model.enter({"a", "b"}, 0);
    EXPECT_EQ(run([&] { model.exit(); }), (Log{"hide chart", "search window"}));
    EXPECT_EQ(slots.display_slot, 2);
    EXPECT_FALSE(window.flags.aspect_pattern_mode);
}

TEST_F(Browsing, OptionsRedrawTheEventAtOnceAndAnUnknownOrbTextKeepsTheOrb) {
    model.enter({"a", "b"}, 0);
    EXPECT_EQ(run([&] { model.choose_view(PatternView::lemnicentric); }), (Log{"draw a star_lem"}));
    EXPECT_EQ(run([&] { model.choose_chart_type(PatternChartType::standard); }), (Log{"draw a lem1"}));
    model.choose_orb("30 mins");
    EXPECT_EQ(model.frame().figure.orb, 0.5);
    model.choose_orb("nonsense");
    EXPECT_EQ(model.frame().figure.orb, 0.5);
}

}  // namespace
}  // namespace velmorak
