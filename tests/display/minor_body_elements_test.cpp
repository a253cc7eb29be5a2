// The node and perihelion each minor body shows beside, on and under the heliocentric
// wheels, held against the body's own orbit from the reference ephemeris: the "Nodes" and
// "Perih." table beside the wheel, the NODES and PERIHELIONS columns of the heliocentric
// data page and the node and perihelion points the wheels plot. Each body is found by its
// position, never by the program's tables of glyphs or constants.

#include "page_fixture.h"

#include "core/messages.h"
#include "core/test_data.h"
#include "display/chart_points.h"
#include "display/planetary_data_page.h"
#include "display/position_tables.h"
#include "support/minor_body_orbits.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace velmorak::testing {
namespace {

#ifdef VELMORAK_HAVE_SWE

// A position text in signs ("12" sign "34", seconds after it or not), in degrees; none for
// any other text.
std::optional<double> sign_position_degrees(const std::string& text) {
    for (std::size_t k = 2; k + 2 < text.size(); ++k) {
        const auto code = static_cast<unsigned char>(text[k]);
        if (code < 209 || code > 220) continue;
        const double degrees = std::stod(text.substr(k - 2, 2));
        const double minutes = std::stod(text.substr(k + 1, 2));
        return 30.0 * (code - 209) + degrees + minutes / 60.0;
    }
    return std::nullopt;
}

struct MinorBodyElements : PageFixture {
    RecordingMessages messages;
    ChartInputs inputs;

    MinorBodyElements() {
        inputs.messages = &messages;
        inputs.tabulated_tables = built_tabulated_tables();
        inputs.chiron = 1;
        inputs.asteroids = 1;
        inputs.house_options.house_system = "Placidus";
        hooks.calculate_chart = [this](std::int16_t slot, bool) {
            set_start_glyphs(calculation.position_lists);
            set_chart_switches(calculation, true);
            calculate_chart(calculation, slots.columns(slot), 0, inputs);
        };
    }

    // The chart of 0h UT of the instant's date at Greenwich, in the chart slot shown.
    void calculate(double instant) {
        slots.columns(1) = greenwich_slot(instant);
        slots.display_slot = 1;
        page.calculate(1);
    }

    // Each minor body's glyph in the chart, found by its position, with its orbit.
    struct Found {
        const char* name;
        std::string glyph;
        OsculatingOrbit orbit;
    };
    std::vector<Found> minor_bodies(double instant) {
        std::vector<Found> found;
        for (const MinorBody& body : kMinorBodies) {
            const OsculatingOrbit orbit = osculating_orbit(body.reference, instant);
            const int k = helio_entry_at(calculation, orbit.longitude);
            EXPECT_GT(k, 9) << body.name;
            if (k > 9) found.push_back({body.name, calculation.position_lists.helio_glyphs[k], orbit});
        }
        return found;
    }

    // The texts of the row that begins with the glyph, left to right.
    std::vector<std::string> row_of(const std::string& glyph) const {
        const auto all = texts();
        for (const auto& head : all) {
            if (head.text != glyph) continue;
            std::vector<RecordedCall> row;
            for (const auto& t : all) {
                if (std::abs(t.args[1] - head.args[1]) < 0.5 && t.args[0] > head.args[0]) row.push_back(t);
            }
            std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.args[0] < b.args[0]; });
            std::vector<std::string> out;
            for (const auto& t : row) out.push_back(t.text);
            return out;
        }
        return {};
    }

    // The zodiac offset of the chart in degrees, which every shown longitude holds.
    double offset() const { return calculation.zodiac_offset * kRadToDeg; }
};

TEST_F(MinorBodyElements, TheTableBesideTheWheelAndTheHeliocentricPageShowEachMinorBodysOwnNodeAndPerihelion) {
    if (inputs.tabulated_tables == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    display.world_view = "Heliocentric";
    for (const double instant : kOrbitInstants) {
        calculate(instant);
        const std::vector<Found> bodies = minor_bodies(instant);
        struct Shown {
            const char* where;
            std::function<void()> draw;
        };
        const Shown shown[] = {
            {"table beside the wheel",
             [&] {
                 SideTableContext t = side();
                 draw_nodes_perihelia_table(t, 0.0f, 0.0f, 4000.0f, 0.75f);
             }},
            {"heliocentric data page", [&] { display_planetary_data(page); }},
        };
        for (const Shown& s : shown) {
            printer.paper.clear();
            s.draw();
            for (const Found& body : bodies) {
                SCOPED_TRACE(std::string(s.where) + ", " + body.name + " at " + std::to_string(instant));
                const std::vector<std::string> row = row_of(body.glyph);
                ASSERT_GE(row.size(), 2u);
                // The node and the perihelion close the row.
                const std::optional<double> node = sign_position_degrees(row[row.size() - 2]);
                const std::optional<double> perihelion = sign_position_degrees(row.back());
                ASSERT_TRUE(node && perihelion) << row[row.size() - 2] << " " << row.back();
                EXPECT_LT(degrees_apart(*node - offset(), body.orbit.node), kOrbitTolerance);
                EXPECT_LT(degrees_apart(*perihelion - offset(), body.orbit.perihelion), kOrbitTolerance);
            }
        }
    }
}

TEST_F(MinorBodyElements, TheWheelsPlotEachMinorBodysNodeAndPerihelionOnItsOwnOrbit) {
    if (inputs.tabulated_tables == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    const auto point = [](const ChartPointTable& table, const std::string& label) -> std::optional<double> {
        for (int e = 1; e <= kChartPointCount; ++e) {
            if (table.chart_point_labels[e] == label) return table.chart_point_longitudes[e];
        }
        return std::nullopt;
    };
    for (const double instant : kOrbitInstants) {
        calculate(instant);
        ChartPointTable table;
        table.clear();
        add_heliocentric_points(table, calculation.position_lists, 0.0, 1, sources.star_glyphs);
        for (const Found& body : minor_bodies(instant)) {
            SCOPED_TRACE(std::string(body.name) + " at " + std::to_string(instant));
            // The body's glyph and the mark of the ascending node, of the perihelion.
            const std::optional<double> node = point(table, body.glyph + g(244));
            const std::optional<double> perihelion = point(table, body.glyph + g(246));
            ASSERT_TRUE(node && perihelion);
            EXPECT_LT(degrees_apart(*node - offset(), body.orbit.node), kOrbitTolerance);
            EXPECT_LT(degrees_apart(*perihelion - offset(), body.orbit.perihelion), kOrbitTolerance);
        }
    }
}

#endif

}  // namespace
}  // namespace velmorak::testing
