// A heliocentric transit run against the nodes and perihelia of the event chart's minor
// bodies: the chart it stores and the phenomena it lists hold each body's own node and
// perihelion as the reference ephemeris gives its orbit. Each body is found by its
// position, never by the program's tables of glyphs or constants.

#include "run_fixture.h"

#include "biography/biography_kinds.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

#include "support/minor_body_orbits.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

using namespace testing;

TEST(BiographyMinorBodyElements, TheEventChartsMinorBodiesKeepTheirOwnNodesAndPerihelionsInTheRunAndItsPhenomena) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    if (!f.open_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    f.offline.current.chiron = f.offline.current.asteroids = 1;
    f.use_aspects({{0.0f, 192, "CO"}}, 6.0f, 6.0f);
    BiographyParameters& p = f.run.parameters;
    // The transiting Earth over the event chart's minor bodies' nodes and perihelia, a year.
    p.t_earth = 1;
    p.c_chiron = p.c_asteroids = 1;
    p.c_helio_nodes = p.c_helio_perihelions = 1;
    p.transit_event = p.aspects = 1;
    p.helio = -1;
    f.run.biography_world_view = "Heliocentric";
    f.period("1", "1", "2000", "1", "1", "2001");
    TransitsKind kind;
    f.print_whole(kind);
    ASSERT_EQ(f.run.status, RunStatus::finished);

    // The event chart's rows of the minor bodies, by position.
    const StoredChart& radical = f.run.radical;
    const double birth = f.run.radical_julian_day;
    std::map<std::string, std::pair<const char*, OsculatingOrbit>> by_glyph;
    for (const MinorBody& body : kMinorBodies) {
        SCOPED_TRACE(body.name);
        const OsculatingOrbit orbit = osculating_orbit(body.reference, birth);
        int row = 0;
        for (int r = 1; r <= f.run.helio_rows.list_rows; ++r) {
            if (degrees_apart(radical.helio_longitudes[r] * kRadToDeg, orbit.longitude) < 0.1) row = r;
        }
        ASSERT_GT(row, 0) << "the event chart lists the body";
        EXPECT_LT(degrees_apart(radical.helio_nodes[row] * kRadToDeg, orbit.node), kOrbitTolerance);
        EXPECT_LT(degrees_apart(radical.helio_perihelia[row] * kRadToDeg, orbit.perihelion), kOrbitTolerance);
        by_glyph[f.run.helio_rows.glyphs[row]] = {body.name, orbit};
    }

    // Each phenomenon with a minor body's node or perihelion names that body's own.
    const std::string node_mark = glyph_text(glyph_points_a[2]), perihelion_mark = glyph_text(glyph_points_a[0]);
    std::map<std::string, int> listed;
    for (const PhenomenonRecord& r : f.writer.all_rows()) {
        if (r.code != "B" || r.name_2.size() < 2) continue;
        const auto body = by_glyph.find(r.name_2.substr(0, 1));
        const std::string mark = r.name_2.substr(1);
        if (body == by_glyph.end() || (mark != node_mark && mark != perihelion_mark)) continue;
        const auto& [name, orbit] = body->second;
        SCOPED_TRACE(std::string(name) + (mark == node_mark ? " node" : " perihelion") + " at " +
                     std::to_string(r.time));
        ++listed[std::string(name) + mark];
        EXPECT_LT(degrees_apart(r.longitude_2 * kRadToDeg, mark == node_mark ? orbit.node : orbit.perihelion),
                  kOrbitTolerance);
    }
    EXPECT_EQ(listed.size(), 2 * std::size(kMinorBodies)) << "the Earth passes every node and perihelion in a year";
}

#endif

}  // namespace
}  // namespace velmorak
