#pragma once
// A chart calculation over a data folder's databases with every optional body on
// (the Moon's node and perigee, Chiron, the asteroids, Quaoar, Sedna), eight chart
// stars, the fixed table, the extra point, the part of fortune and the angles, and
// random events to calculate: what the chart benchmark times and what the test of
// unchanged chart results compares.

#include "core/messages.h"
#include "data/offline_options.h"
#include "data/program_options.h"

#include <memory>
#include <random>
#include <string>

namespace velmorak::testing {

struct EveryOptionChart : OfflineOptions {
    // The option state tells its messages to `messages` below, made after it and
    // first used when a database opens.
    EveryOptionChart() : OfflineOptions(messages) {}

    RecordingMessages messages;
    // The chart calculation, by the name the chart tests and benchmarks use.
    std::unique_ptr<ChartCalculationContext>& context = calculation_context;

    // option_folder holds option.mdb and stars.mdb; tables_folder outer3.mdb and
    // asteroid.mdb.
    void open(const std::string& option_folder, const std::string& tables_folder) {
        read_option_database(option_folder);
        open_tabulated_tables(tables_folder);
        open_stars_database(databases, messages, option_folder);
        load_chart_options(chart_options, current);
        current.current_zodiac = "Tropical";
        current.house_system = "Placidus";
        current.moon_node = 1;
        current.moon_peri = 1;
        current.chiron = 1;
        current.asteroids = -1;
        current.quaoar = -1;
        current.sedna = -1;
        current.stars_in_charts = -1;
        current.show_part_of_fortune = 1;
        current.extra_point = 1;
        stars.chart_star_count = 8;
        for (int i = 1; i <= 8; ++i) {
            stars.chart_star_coordinates[i] = {0.0, 0.7 * i, 0.05 * i};
            stars.chart_star_data[i] = {0, 0, 0, 1e-8f, -1e-8f, 1.0f};
            stars.chart_star_glyphs[i] = "s" + std::to_string(i);
        }
        set_start_glyphs(calculation.position_lists);
        auto& sw = calculation.calculation_switches;
        sw.planets = sw.sun = sw.moon_longitude = sw.moon_latitude = sw.moon_distance = sw.moon_node = -1;
        sw.series_level = 1;
        make_calculation_context(databases.fixed_points_recordset.get());
        context->tabulated_tables = &databases.tabulated_tables;
    }
};

// An event of a random day and minute of first_year..last_year (Gregorian), in
// Universal Time, at a random place within ±60° of latitude (where Placidus houses exist).
inline ChartSlotColumns random_event(std::mt19937_64& random, int first_year, int last_year) {
    std::uniform_int_distribution<int> year(first_year, last_year), month(1, 12), day(1, 28), hour(0, 23),
        minute(0, 59), latitude(0, 59), longitude(0, 179), side(0, 1);
    ChartSlotColumns s;
    s[1] = "Event";
    s[7] = std::to_string(latitude(random));
    s[8] = side(random) ? "S" : "N";
    s[9] = std::to_string(minute(random));
    s[11] = std::to_string(longitude(random));
    s[12] = side(random) ? "E" : "W";
    s[13] = std::to_string(minute(random));
    s[15] = std::to_string(day(random));
    s[16] = std::to_string(month(random));
    s[17] = std::to_string(year(random));
    s[18] = "G";
    s[19] = std::to_string(hour(random));
    s[20] = std::to_string(minute(random));
    s[24] = "Z";
    s[25] = "0";
    s[26] = "W";
    s[28] = "0";
    s[45] = "Asc";
    return s;
}

}  // namespace velmorak::testing
