// The values a listed pair reads come from the chart pipeline asked for only the
// parts the pair's bodies need: they must equal the whole chart's, body by body, in
// every world view, and the motion must be the body's own motion over one minute.

#include "listings_fixture.h"

#include "common/slot_columns.h"
#include "core/angles.h"
#include "core/chart_points.h"
#include "core/constant_tables.h"
#include "data/chart_slots.h"
#include "listings/aspect_pairs.h"

#include <sqlite3.h>

#include <filesystem>

namespace velmorak::testing {
namespace {

struct WholeChart {
    double longitude = 0.0;
    char retrograde = ' ';
    bool found = false;
};

// A body as the whole chart has it.
WholeChart whole_chart(CalculationState& state, const ChartSlotColumns& slot, ChartInputs inputs,
                       const ListingSide& side) {
    inputs.parts = ChartParts{};
    calculate_chart(state, slot, -1, inputs);
    WholeChart out;
    if (is_angle_glyph(side.glyph)) {
        out.found = true;
        out.longitude = side.glyph == glyph_text(glyph_ascendant) ? state.houses.ascendant : state.houses.midheaven;
        return out;
    }
    std::int16_t index = 0;
    find_body_index(state, side.view, side.glyph, index);
    if (index < 1) return out;
    const auto i = static_cast<std::size_t>(index);
    const auto& p = state.position_lists;
    out.found = true;
    if (side.view == "Heliocentric") {
        out.longitude = p.helio_longitudes[i];
    } else if (side.view == "Lemnicentric") {
        out.longitude = p.lemni_longitudes[i];
        out.retrograde = p.lemni_retrograde[i] == "R" ? 'R' : ' ';
    } else {
        out.longitude = p.geo_longitudes[i];
        out.retrograde = p.geo_retrograde[i] == "R" ? 'R' : ' ';
    }
    return out;
}

// The same event one minute later (the clock's seconds may pass 59).
ChartSlotColumns one_minute_later(ChartSlotColumns slot) {
    slot[slot_column::F_secs] = std::to_string(std::stoi(slot[slot_column::F_secs]) + 60);
    return slot;
}

TEST_F(ListingFixture, EveryBodyOfEveryViewEqualsTheWholeChartAndMovesAsItDoesOverAMinute) {
    CurrentOptionSet& options = offline.current;
    options.moon_node = 1;
    options.moon_peri = 2;
    options.chiron = 1;
    options.asteroids = 1;
    options.quaoar = 1;  // appended before Chiron in the whole chart
    options.sedna = 1;
    CalculationState& state = offline.calculation;
    CalculationState whole;
    set_start_glyphs(whole.position_lists);
    whole.calculation_switches = {-1, -1, -1, 0, 0, -1, 1};

    // Six events, then the epochs of the first three with one.
    std::vector<ChartSlotColumns> charts;
    int epochs = 0;
    for (const GeneratedEvent& event : generated_events(200, 11)) {
        const ChartSlotColumns slot = slot_of(event);
        if (slot[slot_column::F_epoch_exists] == "Y" && epochs < 3) {
            ChartSlotColumns epoch;
            make_epoch_columns(slot, epoch);
            charts.push_back(epoch);
            ++epochs;
        } else if (charts.size() < 6u + static_cast<std::size_t>(epochs)) {
            charts.push_back(slot);
        }
    }
    ASSERT_EQ(epochs, 3);

    struct View {
        const char* view;
        std::span<const PairBody> bodies;
    };
    const View views[] = {{"Geocentric", geocentric_bodies()},
                          {"Tychonic", geocentric_bodies()},
                          {"Heliocentric", heliocentric_bodies()},
                          {"Lemnicentric", lemnicentric_bodies()}};
    int compared = 0;
    for (const View& v : views) {
        ChartInputs inputs = chart_inputs(*offline.calculation_context);
        inputs.world_view = v.view;
        for (const PairBody& body : v.bodies) {
            const ListingSide side{v.view, body.glyph};
            // The other side is the first body of the list, which needs the least.
            const ListingSide other{v.view, v.bodies.front().glyph};
            PairCalculator calculator(inputs, v.view, side, other);
            for (const ChartSlotColumns& slot : charts) {
                SCOPED_TRACE(std::string(v.view) + " " + std::string(body.caption) + " " + slot[1] + " " + slot[17]);
                const WholeChart now = whole_chart(whole, slot, inputs, side);
                const WholeChart later = whole_chart(whole, one_minute_later(slot), inputs, side);
                SideValues first, second;
                const bool calculated = calculator.calculate(state, slot, first, second);
                ASSERT_EQ(calculated, now.found);
                if (!calculated) continue;
                EXPECT_EQ(first.longitude, now.longitude);
                EXPECT_EQ(first.retrograde, now.retrograde);
                if (is_angle_glyph(side.glyph)) {
                    EXPECT_EQ(first.motion, 0.0);
                } else {
                    EXPECT_NEAR(first.motion, signed_difference_rad(now.longitude, later.longitude), 2e-9);
                }
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 500);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ListingFixture, ASideItsChartDoesNotHoldLeavesTheChartOut) {
    ChartSlotColumns slot = slot_of(generated_events(1, 3).front());
    ChartInputs inputs = chart_inputs(*offline.calculation_context);
    const std::string sun = glyph_text(glyph_bodies[0]);
    SideValues first, second;

    struct Case {
        const char* what;
        std::string glyph;
        std::int16_t chiron, asteroids;
        const char* year;
        bool calculated;
    };
    const Case cases[] = {
        {"Chiron with its option on", glyph_text(glyph_chiron), 1, 0, "1950", true},
        {"Chiron with its option off", glyph_text(glyph_chiron), 0, 0, "1950", false},
        {"Chiron before its table begins", glyph_text(glyph_chiron), 1, 0, "500", false},
        {"Ceres with the asteroids off", glyph_text(glyph_asteroids[0]), 1, 0, "1950", false},
        {"Pluto after the outer-planet table ends", glyph_text(glyph_bodies[9]), 0, 0, "3010", false},
        {"the Moon in the same year", glyph_text(glyph_bodies[1]), 0, 0, "3010", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inputs.chiron = c.chiron;
        inputs.asteroids = c.asteroids;
        slot[slot_column::F_year] = c.year;
        PairCalculator calculator(inputs, "Geocentric", {"Geocentric", c.glyph}, {"Geocentric", sun});
        EXPECT_EQ(calculator.calculate(offline.calculation, slot, first, second), c.calculated);
    }
    // A date outside the outer-planet table ends nothing and tells nothing.
    EXPECT_TRUE(messages.empty());
}

// A value another program wrote into the outer-planet table while the program runs, about
// the event's date: the listing's calculation leaves that chart out (the listing counts it)
// and tells nothing, where the table's fatal error ended the program.
TEST_F(ListingFixture, AChartTheTablesRefuseForAValueAnotherProgramWroteIsLeftOut) {
    ChartSlotColumns slot = slot_of(generated_events(1, 3).front());
    slot[slot_column::F_year] = "1950";
    ChartInputs inputs = chart_inputs(*offline.calculation_context);
    const std::string file = scratch.file("outer3.mdb");
    std::filesystem::copy_file(listing_test_data() + "/outer3.mdb", file, std::filesystem::copy_options::overwrite_existing);
    auto database = db::Database::open(file);
    auto planets = database->open_table("planets");
    planets->set_index(kDayNumberIndex);
    TabulatedTables tables = *inputs.tabulated_tables;
    attach_tabulated_table(tables.planets, planets.get());
    inputs.tabulated_tables = &tables;
    SideValues first, second;
    PairCalculator calculator(inputs, "Geocentric", {"Geocentric", glyph_text(glyph_bodies[9])},
                              {"Geocentric", glyph_text(glyph_bodies[0])});
    EXPECT_TRUE(calculator.calculate(offline.calculation, slot, first, second));
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // 1949 to 1951.
        ASSERT_EQ(sqlite3_exec(other,
                               "UPDATE planets SET pluto_x_position = 'Vega' WHERE julian_day_number BETWEEN 2432917 "
                               "AND 2433650",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    attach_tabulated_table(tables.planets, planets.get());  // nothing kept of the file as it was
    EXPECT_FALSE(calculator.calculate(offline.calculation, slot, first, second));
    EXPECT_TRUE(messages.empty()) << messages.last().text;
}

}  // namespace
}  // namespace velmorak::testing
