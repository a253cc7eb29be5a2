/*
 * Builds the fixed tables of bodies and elements and walks the ticked ones in table order. A
 * body's or element's place in its table is its number: the same number indexes the tick arrays
 * and is compared with the resume counters, so reordering a table changes what ticks and counters
 * refer to. The walks hand each match to a BodyStep and return as soon as it sets stop. They share
 * the counters with the step, which has to move them on when it finishes a unit in a resumed
 * listing.
 */
#include "listings/listed_bodies.h"

#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/chart_options.h"

#include <memory>
#include <vector>

namespace velmorak {

namespace {

std::string g(GlyphCode code) { return glyph_text(code); }

// A body by its common name: glyph, the option it needs and whether it is a planet of
// the heliocentric elements.
struct Body {
    // Box names are made by putting a prefix before the key, and the table builders also compare
    // it to find special cases, so a changed key changes both.
    std::string_view key;      // "sun", "mercury" ...
    std::string_view caption;  // "Sun", "Mercury" ...
    GlyphCode glyph;
    BodyOption option;
};

constexpr Body kAscendant{"ascendant", "Ascendant", glyph_ascendant, BodyOption::none};
constexpr Body kMidheaven{"mid_heaven", "Mid Heaven", glyph_midheaven, BodyOption::none};
constexpr Body kSun{"sun", "Sun", glyph_bodies[0], BodyOption::none};
constexpr Body kMoon{"moon", "Moon", glyph_bodies[1], BodyOption::none};
constexpr Body kEarth{"earth", "Earth", glyph_bodies[10], BodyOption::none};
constexpr Body kNode{"moon_node", "Moon's Ascending Node", glyph_moon_nodes[0], BodyOption::moon_node};
constexpr Body kPerigee{"moon_perigee", "Moon's Perigee", glyph_moon_apsides[0], BodyOption::moon_peri};
// Mercury to Pallas, as every view lists them after its first bodies.
constexpr Body kPlanets[] = {
    {"mercury", "Mercury", glyph_bodies[2], BodyOption::none},
    {"venus", "Venus", glyph_bodies[3], BodyOption::none},
    {"mars", "Mars", glyph_bodies[4], BodyOption::none},
    {"jupiter", "Jupiter", glyph_bodies[5], BodyOption::none},
    {"saturn", "Saturn", glyph_bodies[6], BodyOption::none},
    {"uranus", "Uranus", glyph_bodies[7], BodyOption::none},
    {"neptune", "Neptune", glyph_bodies[8], BodyOption::none},
    {"pluto", "Pluto", glyph_bodies[9], BodyOption::none},
    {"chiron", "Chiron", glyph_chiron, BodyOption::chiron},
    {"vesta", "Vesta", glyph_vesta, BodyOption::asteroids},
    {"juno", "Juno", glyph_juno, BodyOption::asteroids},
    {"ceres", "Ceres", glyph_ceres, BodyOption::asteroids},
    {"pallas", "Pallas", glyph_pallas, BodyOption::asteroids},
};

// The box names are kept as strings for the whole run; the tables hold views of them.
std::string_view keep(std::string text) {
    // Each string is allocated on its own because the vector moves its elements when it grows. A
    // short string may hold its characters inside the object itself, so views of strings stored
    // directly in the vector could be left dangling.
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(std::move(text)));
    return *kept.back();
}

// Box, caption and view are stored as views, so callers must pass literals or kept text; only the
// glyph and label are owned by the entry.
ListedBody listed(std::string_view box, const Body& body, std::string_view view, std::string label) {
    return {box, body.caption, view, g(body.glyph), std::move(label), body.option};
}

// The joined name is a temporary and has to go through keep before a view of it is stored: "geo_"
// and "mars" give "geo_mars".
ListedBody prefixed(std::string_view prefix, const Body& body, std::string_view view, std::string label) {
    return listed(keep(std::string(prefix) + std::string(body.key)), body, view, std::move(label));
}

// Numbers run 1 to 19 for the geocentric entries, 20 for the heliocentric Earth, 21 to 33 for the
// heliocentric planets, 34 and 35 for the lemnicentric Sun and Earth, and 36 to 48 for the
// lemnicentric planets. The total must stay equal to kPlanetaryBodies, since the walk indexes by
// that constant.
std::vector<ListedBody> make_planetary() {
    std::vector<ListedBody> out;
    out.push_back(listed("ascendant", kAscendant, "Geocentric", "the ASCENDANT"));
    out.push_back(listed("mid_heaven", kMidheaven, "Geocentric", "the MID-HEAVEN"));
    out.push_back(prefixed("geo_", kSun, "Geocentric", "SUN - GEOCENTRIC"));
    out.push_back(prefixed("geo_", kMoon, "Geocentric", "MOON"));
    for (const Body& b : kPlanets) {
        // The node and perigee go in just before Chiron, after the eight entries Mercury to Pluto,
        // which makes them numbers 13 and 14 and Chiron 15.
        if (b.key == "chiron") {
            out.push_back(listed("moon_node", kNode, "Geocentric", "MOON'S ASCENDING NODE"));
            out.push_back(listed("moon_perigee", kPerigee, "Geocentric", "MOON'S PERIGEE"));
        }
        // Jupiter and Ceres go by their bare names.
        const bool bare = b.key == "jupiter" || b.key == "ceres";
        out.push_back(prefixed("geo_", b, "Geocentric", upper_case(b.caption) + (bare ? "" : " - GEOCENTRIC")));
    }
    out.push_back(prefixed("hel_", kEarth, "Heliocentric", "EARTH - HELIOCENTRIC"));
    for (const Body& b : kPlanets) out.push_back(prefixed("hel_", b, "Heliocentric", upper_case(b.caption) + " - HELIOCENTRIC"));
    out.push_back(prefixed("lem_", kSun, "Lemnicentric", "SUN - LEMNICENTRIC"));
    out.push_back(prefixed("lem_", kEarth, "Lemnicentric", "EARTH - LEMNICENTRIC"));
    for (const Body& b : kPlanets) out.push_back(prefixed("lem_", b, "Lemnicentric", upper_case(b.caption) + " - LEMNICENTRIC"));
    return out;
}

// The order matches the first 33 entries of the planetary table, but the Sun, Moon and Earth have
// boxes without a prefix here, and labels are built from glyphs. The total must stay equal to
// kAspectingBodies.
std::vector<ListedBody> make_aspecting() {
    std::vector<ListedBody> out;
    out.push_back(listed("ascendant", kAscendant, "Geocentric", "ASC"));
    out.push_back(listed("mid_heaven", kMidheaven, "Geocentric", "MC"));
    out.push_back(listed("sun", kSun, "Geocentric", g(kSun.glyph)));
    out.push_back(listed("moon", kMoon, "Geocentric", g(kMoon.glyph)));
    for (const Body& b : kPlanets) {
        if (b.key == "chiron") {
            ListedBody node = listed("moon_node", kNode, "Geocentric", g(kNode.glyph) + g(kMoon.glyph));
            // The shorter caption is set on this copy only, so the planetary table keeps the full
            // one.
            node.caption = "Moon's Node";
            out.push_back(node);
            ListedBody perigee = listed("moon_perigee", kPerigee, "Geocentric", g(kPerigee.glyph) + g(kMoon.glyph));
            perigee.caption = "Mn's Perigee";
            out.push_back(perigee);
        }
        out.push_back(prefixed("geo_", b, "Geocentric", "GEO " + g(b.glyph)));
    }
    out.push_back(listed("earth", kEarth, "Heliocentric", g(kEarth.glyph)));
    for (const Body& b : kPlanets) out.push_back(prefixed("hel_", b, "Heliocentric", "HEL " + g(b.glyph)));
    return out;
}

// Nodes of the 13 planets take numbers 1 to 13, the Earth's perihelion 14 and the other perihelia
// 15 to 27. Mars, third among the planets, is therefore 3 as a node and 17 as a perihelion.
std::vector<ListedElement> make_elements() {
    std::vector<ListedElement> out;
    for (const Body& b : kPlanets) {
        out.push_back({keep("node_" + std::string(b.key)), b.caption, true, g(b.glyph),
                       g(glyph_moon_nodes[0]) + g(b.glyph), b.option});
    }
    out.push_back({"per_earth", kEarth.caption, false, g(kEarth.glyph), g(glyph_moon_apsides[0]) + g(kEarth.glyph),
                   BodyOption::none});
    for (const Body& b : kPlanets) {
        out.push_back({keep("per_" + std::string(b.key)), b.caption, false, g(b.glyph),
                       g(glyph_moon_apsides[0]) + g(b.glyph), b.option});
    }
    return out;
}

// Zero matches every number; any other value matches only itself, so a resumed walk runs nothing
// before its resume point.
bool resume_here(std::int32_t resume, std::int32_t number) { return resume == 0 || resume == number; }

}  // namespace

bool body_option_on(BodyOption option, const CurrentOptionSet& options) {
    switch (option) {
        case BodyOption::none: return true;
        case BodyOption::moon_node: return options.moon_node != 0;
        case BodyOption::moon_peri: return options.moon_peri != 0;
        case BodyOption::chiron: return options.chiron != 0;
        case BodyOption::asteroids: return options.asteroids != 0;
    }
    // Reached only for a value outside the enumerators, which then counts as needing no option.
    return true;
}

// The table is built at the first call and not changed afterwards, so the returned span stays
// valid between calls.
std::span<const ListedBody> planetary_bodies() {
    static const std::vector<ListedBody> bodies = make_planetary();
    return bodies;
}

std::span<const ListedBody> aspecting_bodies() {
    static const std::vector<ListedBody> bodies = make_aspecting();
    return bodies;
}

std::span<const ListedElement> listed_elements() {
    static const std::vector<ListedElement> elements = make_elements();
    return elements;
}

void walk_planetary_bodies(const PlanetaryChoices& choices, const CurrentOptionSet& options,
                           ListingCounters& counters, BodyStep& step, bool& stop) {
    const auto bodies = planetary_bodies();
    // Numbers start at 1 so that 0 stays free to mean no resume point; array indexes are therefore
    // n - 1.
    for (std::int32_t n = 1; n <= kPlanetaryBodies; ++n) {
        const ListedBody& body = bodies[static_cast<std::size_t>(n - 1)];
        // The Moon's node and perigee need no option here: a chart without them gives no row.
        const bool optional = body.option == BodyOption::chiron || body.option == BodyOption::asteroids;
        const bool taken = choices.bodies[static_cast<std::size_t>(n - 1)] &&
                           (!optional || body_option_on(body.option, options)) &&
                           resume_here(counters.pair_count, n);
        if (taken) {
            // The walk does not advance pair_count after a run. In a resumed listing the step must
            // do so when the body is finished: left at 5, it would match none of 6 to 48.
            step.run(n, 0, stop);
            if (stop) return;
        } else if (counters.pair_count == n) {
            // Without this an unticked resume body would end the listing. With pair_count 5 and
            // body 5 not ticked it becomes 6, which the next turn tests; past the last body it
            // ends at 49, which matches nothing.
            counters.pair_count = n + 1;
        }
    }
}

// Either both counters are 0, which runs every ticked pair, or both are at least 1, which resumes
// at that pair. A positive line with pair_count 0 would raise pair_count to 1 after the first
// ticked body and shut out the later ones.
void walk_element_pairs(const ElementsChoices& choices, ListingCounters& counters, BodyStep& step, bool& stop) {
    for (std::int32_t n = 1; n <= kAspectingBodies; ++n) {
        const bool taken = choices.bodies[static_cast<std::size_t>(n - 1)] && resume_here(counters.pair_count, n);
        if (!taken) {
            if (counters.pair_count == n) counters.pair_count = n + 1;
            continue;
        }
        for (std::int32_t e = 1; e <= kElements; ++e) {
            if (choices.elements[static_cast<std::size_t>(e - 1)] && resume_here(counters.line, e)) {
                // As with bodies, a resumed listing relies on the step to move line on after a
                // finished pair; left at 5, elements 6 to 27 would be skipped for this body.
                step.run(n, e, stop);
                if (stop) return;
            } else if (counters.line == e) {
                counters.line = e + 1;
            }
        }
        if (counters.line > 0) {
            counters.line = 1;
            ++counters.pair_count;
        }
    }
}

}  // namespace velmorak
