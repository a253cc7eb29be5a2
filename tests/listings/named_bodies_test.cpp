// Every body a listing window offers by an asteroid's name is that asteroid: the glyph
// each list of the listings finds it by is the glyph the calculation lists the
// asteroid's own position under (the aspect listing's frames, the planetary and the
// elements listings, the star listings), and the node and perihelion boxes of the
// elements listing named after a minor body list that body's own orbit as the reference
// ephemeris gives it.

#include "listings_fixture.h"

#include "listings/aspect_pairs.h"
#include "listings/body_positions.h"
#include "listings/listed_bodies.h"
#include "listings/star_bodies.h"
#include "support/asteroid_glyphs.h"
#include "support/minor_body_orbits.h"

#include <set>

namespace velmorak::testing {
namespace {

struct NamedBodies : ListingFixture {};

TEST_F(NamedBodies, EveryListingBodyNamedAfterAnAsteroidIsThatAsteroid) {
    CalculationState state;
    const std::map<std::string, std::string> listed =
        asteroid_glyphs_by_position(state, chart_inputs(*offline.calculation_context), 2451545.0);
    ASSERT_EQ(listed.size(), std::size(kNamedAsteroids));
    struct Entry {
        std::string list;
        std::string_view caption;
        std::string glyph;
    };
    std::vector<Entry> entries;
    auto take = [&entries](const char* list, std::string_view caption, std::string glyph) {
        entries.push_back({list, caption, std::move(glyph)});
    };
    for (const ListedBody& b : planetary_bodies()) take("planetary", b.caption, b.glyph);
    for (const ListedBody& b : aspecting_bodies()) take("elements", b.caption, b.glyph);
    for (const StarBody& b : star_bodies()) take("star listings", b.caption, glyph_text(b.glyph));
    for (const PairBody& b : geocentric_bodies()) take("aspects, geocentric", b.caption, b.glyph);
    for (const PairBody& b : geo_helio_partners()) take("aspects, geo/helio", b.caption, b.glyph);
    for (const PairBody& b : heliocentric_bodies()) take("aspects, heliocentric", b.caption, b.glyph);
    for (const PairBody& b : lemnicentric_bodies()) take("aspects, lemnicentric", b.caption, b.glyph);
    std::set<std::string> lists_with_asteroids;
    for (const Entry& e : entries) {
        const auto asteroid = listed.find(std::string(e.caption));
        if (asteroid == listed.end()) continue;
        EXPECT_EQ(e.glyph, asteroid->second) << e.list << ": " << e.caption;
        lists_with_asteroids.insert(e.list);
    }
    EXPECT_EQ(lists_with_asteroids.size(), 7u) << "each list offers the asteroids";
}

#ifdef VELMORAK_HAVE_SWE
TEST_F(NamedBodies, TheElementsListingsNodeAndPerihelionOfEachMinorBodyAreThoseOfItsOwnOrbit) {
    offline.current.chiron = 1;
    offline.current.asteroids = 1;
    const ChartInputs inputs = chart_inputs(*offline.calculation_context);
    const ListingSide sun{"Geocentric", glyph_text(glyph_bodies[0])};
    std::set<std::string> listed;
    for (const ListedElement& e : listed_elements()) {
        const auto body = std::find_if(std::begin(kMinorBodies), std::end(kMinorBodies),
                                       [&e](const MinorBody& b) { return e.caption == b.name; });
        if (body == std::end(kMinorBodies)) continue;
        listed.insert(std::string(e.box));
        const BodyCalculator calculator(inputs, sun, ElementSide{e.planet_glyph, e.node});
        for (const double instant : kOrbitInstants) {
            SCOPED_TRACE(std::string(e.box) + " at " + std::to_string(instant));
            BodyValues v;
            ASSERT_TRUE(calculator.calculate(offline.calculation, greenwich_slot(instant), v));
            const OsculatingOrbit orbit = osculating_orbit(body->reference, instant);
            EXPECT_LT(degrees_apart((v.element - v.zodiac_offset) * kRadToDeg, e.node ? orbit.node : orbit.perihelion),
                      kOrbitTolerance);
        }
    }
    EXPECT_EQ(listed.size(), 2 * std::size(kMinorBodies)) << "a node and a perihelion box for each";
}
#endif

}  // namespace
}  // namespace velmorak::testing
