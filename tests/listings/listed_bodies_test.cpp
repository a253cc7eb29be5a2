// The bodies and elements of the planetary and the elements listings, the options
// that enable their boxes, and the walks that take the ticked bodies or pairs in
// order and resume a screen listing where the page writer left the counters.

#include "core/constant_tables.h"
#include "data/chart_options.h"
#include "listings/listed_bodies.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// Stands in for collect-and-write: records each unit and moves the counters as a
// screen page writer does for a unit whose rows all fit on one page (or that has none).
struct RecordingStep : BodyStep {
    // Shared with the walk under test: what run leaves here is where the next call of the walk
    // resumes, so it must be a reference and not a copy.
    ListingCounters& counters;
    bool elements;
    std::vector<std::string> taken;
    // Only the presence of a key counts; the stored bool is not read.
    std::map<std::string, bool> empty;  // units without rows
    RecordingStep(ListingCounters& c, bool e) : counters(c), elements(e) {}

    // Records the unit as "body" or "body/element", then moves the counters past it. The walk goes
    // by them and by stop to choose between going on and ending the run.
    void run(std::int32_t body, std::int32_t element, bool& stop) override {
        const std::string unit = std::to_string(body) + (elements ? "/" + std::to_string(element) : "");
        taken.push_back(unit);
        // A pair count of 0 means printing. Counters and stop are left untouched, so the walk goes
        // on through the ticked units by itself.
        if (counters.pair_count == 0) return;  // printing: every unit in one run
        const bool none = empty.count(unit) > 0;
        if (!elements) {
            ++counters.pair_count;
        } else if (none) {
            // A pair without rows at element 27 leaves line at 28 with the body unchanged;
            // wrapping to the next body is then up to the walk.
            ++counters.line;
        } else if (++counters.line > 27) {
            // From element 27 the increment gives 28, so the next run starts at element 1 of the
            // following body; from 26 it gives 27 and the body stays.
            counters.line = 1;
            ++counters.pair_count;
        }
        // A unit with rows ends the screen run; one without rows lets the walk go on to the next
        // unit in the same call.
        stop = !none;
    }
};

// Returns the position counted from 1, as the walks number bodies, or 0 when no box has that name.
// Callers index with the result less 1, so the name has to be in the table.
int index_of(std::span<const ListedBody> bodies, std::string_view box) {
    for (std::size_t k = 0; k < bodies.size(); ++k)
        if (bodies[k].box == box) return static_cast<int>(k) + 1;
    return 0;
}

// Same numbering for the elements: "node_mars" gives 3 and "per_pallas" 27.
int element_index(std::string_view box) {
    const auto elements = listed_elements();
    for (std::size_t k = 0; k < elements.size(); ++k)
        if (elements[k].box == box) return static_cast<int>(k) + 1;
    return 0;
}

TEST(ListedBodies, TheTablesHoldTheirBodiesInOrderWithTheirViewsAndLabels) {
    const auto planetary = planetary_bodies();
    ASSERT_EQ(planetary.size(), 48u);
    struct Case {
        int number;
        std::string_view box, view;
        std::string label;
    };
    const Case cases[] = {
        {1, "ascendant", "Geocentric", "the ASCENDANT"},     {2, "mid_heaven", "Geocentric", "the MID-HEAVEN"},
        {3, "geo_sun", "Geocentric", "SUN - GEOCENTRIC"},   {4, "geo_moon", "Geocentric", "MOON"},
        {8, "geo_jupiter", "Geocentric", "JUPITER"},        {13, "moon_node", "Geocentric", "MOON'S ASCENDING NODE"},
        {14, "moon_perigee", "Geocentric", "MOON'S PERIGEE"}, {18, "geo_ceres", "Geocentric", "CERES"},
        {19, "geo_pallas", "Geocentric", "PALLAS - GEOCENTRIC"}, {20, "hel_earth", "Heliocentric", "EARTH - HELIOCENTRIC"},
        {33, "hel_pallas", "Heliocentric", "PALLAS - HELIOCENTRIC"}, {34, "lem_sun", "Lemnicentric", "SUN - LEMNICENTRIC"},
        {48, "lem_pallas", "Lemnicentric", "PALLAS - LEMNICENTRIC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const ListedBody& b = planetary[static_cast<std::size_t>(c.number - 1)];
        EXPECT_EQ(b.box, c.box);
        EXPECT_EQ(b.view, c.view);
        EXPECT_EQ(b.label, c.label);
    }
    EXPECT_EQ(planetary[15].glyph, glyph_text(glyph_vesta));  // as the lists carry it

    const auto aspecting = aspecting_bodies();
    ASSERT_EQ(aspecting.size(), 33u);
    const std::string sun = glyph_text(glyph_bodies[0]), moon = glyph_text(glyph_bodies[1]);
    EXPECT_EQ(aspecting[0].label, "ASC");
    EXPECT_EQ(aspecting[2].label, sun);
    EXPECT_EQ(aspecting[4].label, "GEO " + glyph_text(glyph_bodies[2]));
    EXPECT_EQ(aspecting[12].label, glyph_text(glyph_moon_nodes[0]) + moon);
    EXPECT_EQ(aspecting[5].caption, "Venus");
    EXPECT_EQ(aspecting[19].label, glyph_text(glyph_bodies[10]));  // the Earth
    EXPECT_EQ(aspecting[19].view, "Heliocentric");
    EXPECT_EQ(aspecting[29].label, "HEL " + glyph_text(glyph_asteroids[2]));

    const auto elements = listed_elements();
    // 27 is also the element number after which RecordingStep wraps to the next body. The last
    // node checked is at index 12, and index 13 is the first entry that is not a node.
    ASSERT_EQ(elements.size(), 27u);
    EXPECT_EQ(elements[0].box, "node_mercury");
    EXPECT_TRUE(elements[12].node);
    EXPECT_EQ(elements[13].box, "per_earth");
    EXPECT_FALSE(elements[13].node);
    EXPECT_EQ(elements[13].label, glyph_text(glyph_moon_apsides[0]) + glyph_text(glyph_bodies[10]));
    EXPECT_EQ(elements[3].label, glyph_text(glyph_moon_nodes[0]) + glyph_text(glyph_bodies[5]));
}

TEST(ListedBodies, EachOptionEnablesItsBoxesInBothWindows) {
    struct Case {
        std::int16_t CurrentOptionSet::*option;
        BodyOption kind;
        int planetary, aspecting, elements;
    };
    const Case cases[] = {
        {&CurrentOptionSet::moon_node, BodyOption::moon_node, 1, 1, 0},
        {&CurrentOptionSet::moon_peri, BodyOption::moon_peri, 1, 1, 0},
        {&CurrentOptionSet::chiron, BodyOption::chiron, 3, 2, 2},
        {&CurrentOptionSet::asteroids, BodyOption::asteroids, 12, 8, 8},
    };
    for (const Case& c : cases) {
        CurrentOptionSet on, off;
        // All four options start on and just one is then cleared in the copy, so a box found
        // disabled there is due to that option.
        on.moon_node = on.moon_peri = on.chiron = on.asteroids = 1;
        off = on;
        off.*c.option = 0;
        int planetary = 0, aspecting = 0, elements = 0;
        for (const ListedBody& b : planetary_bodies()) {
            EXPECT_TRUE(body_option_on(b.option, on));
            planetary += !body_option_on(b.option, off);
        }
        for (const ListedBody& b : aspecting_bodies()) aspecting += !body_option_on(b.option, off);
        for (const ListedElement& e : listed_elements()) elements += !body_option_on(e.option, off);
        EXPECT_EQ(planetary, c.planetary);
        EXPECT_EQ(aspecting, c.aspecting);
        EXPECT_EQ(elements, c.elements);
    }
}

TEST(PlanetaryWalk, TheTickedBodiesComeInOrderOnePerScreenRunAndAnOptionOffPassesABodyOver) {
    PlanetaryChoices choices;
    CurrentOptionSet options;
    options.chiron = 0;
    options.asteroids = 1;
    const auto bodies = planetary_bodies();
    // geo_chiron is ticked although its option is off, so the walk has to pass over a ticked box.
    for (std::string_view box : {"geo_sun", "geo_mercury", "geo_chiron", "hel_vesta"})
        choices.bodies[static_cast<std::size_t>(index_of(bodies, box) - 1)] = true;
    ListingCounters counters;
    counters.start_screen();
    RecordingStep step(counters, false);
    std::vector<std::string> runs;
    // The counters are kept between runs, which is how each run resumes. After body 3 the step
    // leaves pair_count at 4, the walk passes 4 and takes 5; the fourth run finds nothing after
    // 30.
    for (int k = 0; k < 4; ++k) {
        bool stop = false;
        step.taken.clear();
        walk_planetary_bodies(choices, options, counters, step, stop);
        runs.push_back(step.taken.empty() ? "-" : step.taken.front());
    }
    // The Sun (3), Mercury (5), then Vesta (30): the Moon is not ticked and Chiron's option is off.
    EXPECT_EQ(runs, (std::vector<std::string>{"3", "5", "30", "-"}));
    // One past the last of the 48 bodies, so a further run has nothing left to take.
    EXPECT_EQ(counters.pair_count, 49);

    // Printing takes every ticked body in one run.
    counters.start_print();
    step.taken.clear();
    bool stop = false;
    walk_planetary_bodies(choices, options, counters, step, stop);
    EXPECT_EQ(step.taken, (std::vector<std::string>{"3", "5", "30"}));
}

TEST(ElementsWalk, EveryTickedBodyMeetsEveryTickedElementAndAPairWithoutRowsGoesOn) {
    ElementsChoices choices;
    const auto bodies = aspecting_bodies();
    const int sun = index_of(bodies, "sun"), node = index_of(bodies, "moon_node"), earth = index_of(bodies, "earth");
    for (int b : {sun, node, earth}) choices.bodies[static_cast<std::size_t>(b - 1)] = true;
    for (std::string_view e : {"node_mars", "node_jupiter", "per_pallas"})
        choices.elements[static_cast<std::size_t>(element_index(e) - 1)] = true;

    ListingCounters counters;
    counters.start_print();
    RecordingStep step(counters, true);
    bool stop = false;
    // The body is the outer loop and the element the inner one: three bodies by three elements
    // give nine units. This walk is given no options, only the ticks.
    walk_element_pairs(choices, counters, step, stop);
    EXPECT_EQ(step.taken, (std::vector<std::string>{"3/3", "3/4", "3/27", "13/3", "13/4", "13/27", "20/3", "20/4",
                                                    "20/27"}));

    // On the screen one pair a run; the Sun's pair with Pallas's perihelion (element 27)
    // has no rows, so the same run goes on with the Moon's node and Mars.
    step.empty["3/27"] = true;
    counters.start_screen();
    std::vector<std::string> runs;
    // Nine pairs take eight runs, because the empty 3/27 shares its run with 13/3.
    for (int k = 0; k < 8; ++k) {
        step.taken.clear();
        stop = false;
        walk_element_pairs(choices, counters, step, stop);
        std::string run;
        for (const std::string& unit : step.taken) run += (run.empty() ? "" : "+") + unit;
        runs.push_back(run.empty() ? "-" : run);
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"3/3", "3/4", "3/27+13/3", "13/4", "13/27", "20/3", "20/4", "20/27"}));
    step.taken.clear();
    // After 20/27 the step has set line to 1 and pair_count to 21, and no body from 21 on is
    // ticked, so the walk takes nothing.
    walk_element_pairs(choices, counters, step, stop);
    EXPECT_TRUE(step.taken.empty());
}

}  // namespace
}  // namespace velmorak
