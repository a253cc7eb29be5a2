// Prints the positions the series give for Julian Ephemeris Days.
//
//   positions [--level N] [--apparent] [--data FOLDER] [JDE ...]
//
// Without JDE arguments the days are read one a line from standard input. Output is
// tab-separated: a header line, then one line per instant and body with the
// heliocentric and geocentric longitude, latitude (degrees) and distance (AU); a
// column that does not apply is empty. Values are geometric, mean equinox of date,
// without nutation, unless --apparent asks for light-time and the Sun's aberration.
// With --data, the tabulated bodies (Uranus, Neptune, Pluto, Chiron and the four
// asteroids) follow from "outer3.mdb" and "asteroid.mdb" in that folder; Chiron and the
// asteroids only where their tables reach.

#include "core/calculation_state.h"
#include "core/legacy_numeric.h"
#include "core/moon.h"
#include "core/messages.h"
#include "core/series_positions.h"
#include "core/series_time.h"
#include "core/tabulated_positions.h"
#include "platform/db/recordset.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using velmorak::CalculationState;

// Accepts one finite number with optional blanks around it. strtod skips leading white space, and
// the loop below skips trailing blanks and the carriage return that getline leaves on a CR LF
// line. "2451545.0 " passes; "2451545x", an empty text, "inf" and "nan" give nullopt.
std::optional<double> parse_number(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // strtod moved nothing, so the text holds no number; without this test it would pass as 0.
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Takes radians and wraps the angle to one turn from 0 degrees up. fmod keeps the sign of its
// first operand, so -10 degrees stays -10 and the added 360 makes it 350.
std::string degrees(double radians) {
    double d = std::fmod(radians * velmorak::kRadToDeg, 360.0);
    if (d < 0) d += 360.0;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9f", d);
    return buffer;
}

// For latitudes, nutation and obliquity, which keep their sign: -5 degrees must not be printed as
// 355.
std::string signed_degrees(double radians) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9f", radians * velmorak::kRadToDeg);
    return buffer;
}

std::string au(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10f", value);
    return buffer;
}

// One output line without its day. The numbers are held as finished text so that a column that
// does not apply can stay empty instead of showing 0.
struct Row {
    const char* body;
    std::string helio_lon, helio_lat, helio_dist, geo_lon, geo_lat, geo_dist;
};

// The tabulated-body databases of a data folder, open for the whole run.
struct Tabulated {
    // The databases are declared before the record sets and so are destroyed after them: members
    // go in reverse order of declaration.
    std::shared_ptr<velmorak::db::Database> outer3, asteroid;
    std::unique_ptr<velmorak::db::Recordset> planets, asteroids, chiron;
    velmorak::TabulatedTables tables;

    explicit Tabulated(const std::string& folder) {
        outer3 = velmorak::db::Database::open(folder + "/outer3.mdb");
        asteroid = velmorak::db::Database::open(folder + "/asteroid.mdb");
        planets = outer3->open_table("planets");
        asteroids = asteroid->open_table("asteroids");
        chiron = asteroid->open_table("chiron");
        for (auto* rs : {planets.get(), asteroids.get(), chiron.get()}) rs->set_index("day_number");
        // Only raw pointers are passed on; this object keeps ownership of the record sets and has
        // to outlive the use of tables.
        velmorak::attach_tabulated_tables(tables, planets.get(), asteroids.get(), chiron.get());
    }
};

// Calculates everything for one instant first and prints at the end, so an instant whose
// calculation throws leaves no partial rows. With a null tabulated only the series bodies are
// printed.
void print_instant(CalculationState& state, double jde, bool apparent, Tabulated* tabulated) {
    velmorak::evaluate_series_bodies(state, jde, !apparent);
    // A reference, not a copy: the lambdas below must also see the entries the tabulated bodies
    // add later.
    const auto& p = state.position_lists;
    const auto geo = [&](int e) { return std::vector<std::string>{degrees(p.geo_longitudes[e]), signed_degrees(p.geo_latitudes[e]), au(p.geo_distances[e])}; };
    const auto helio = [&](int e) { return std::vector<std::string>{degrees(p.helio_longitudes[e]), signed_degrees(p.helio_latitudes[e]), au(p.helio_distances[e])}; };
    // The geocentric index is one above the heliocentric one, because the geocentric list begins
    // with sun 1 and moon 2 and the heliocentric list with earth 1. Mars, for example, is read at
    // helio 4 and geo 5.
    const auto planet = [&](const char* name, int h) {
        const auto hv = helio(h);
        const auto gv = geo(h + 1);
        return Row{name, hv[0], hv[1], hv[2], gv[0], gv[1], gv[2]};
    };
    const auto sun = geo(1);
    const auto moon = geo(2);
    const auto earth = helio(1);
    // The perigee comes in degrees, but the zodiac offset is added in radians, so it is converted
    // here and back again by degrees().
    const double mean_perigee = velmorak::moon_mean_perigee_degrees(state) * velmorak::kDegToRad + state.zodiac_offset;
    const Row rows[] = {
        {"sun", "", "", "", sun[0], sun[1], sun[2]},
        {"moon", "", "", "", moon[0], moon[1], moon[2]},
        planet("mercury", 2),
        planet("venus", 3),
        {"earth", earth[0], earth[1], earth[2], "", "", ""},
        planet("mars", 4),
        planet("jupiter", 5),
        planet("saturn", 6),
        {"true_node", "", "", "", degrees(state.lunar_argument_values[29]), "", ""},
        {"mean_node", "", "", "", degrees(state.lunar_argument_values[27] + state.zodiac_offset), "", ""},
        {"true_perigee", "", "", "", degrees(state.moon_true_perigee), "", ""},
        {"mean_perigee", "", "", "", degrees(mean_perigee), "", ""},
        {"nutation", "", "", "", signed_degrees(state.nutation_longitude), signed_degrees(state.obliquity), ""},
    };
    std::vector<Row> all(std::begin(rows), std::end(rows));
    if (tabulated != nullptr) {
        using velmorak::set_time_arguments_from_jde;
        velmorak::RecordingMessages messages;
        // The position functions take the day by non-const reference. They get this copy, so the
        // day printed below stays the one asked for.
        double jd = jde;
        velmorak::uranus_position(state, tabulated->tables, messages, jd, !apparent, set_time_arguments_from_jde);
        velmorak::neptune_position(state, tabulated->tables, messages, jd, !apparent, set_time_arguments_from_jde);
        velmorak::pluto_position(state, tabulated->tables, messages, jd, !apparent, set_time_arguments_from_jde);
        // These three follow saturn (helio 6) in the lists, at helio 7 to 9 and geo 8 to 10.
        all.push_back(planet("uranus", 7));
        all.push_back(planet("neptune", 8));
        all.push_back(planet("pluto", 9));
        using Optional = void (*)(CalculationState&, velmorak::TabulatedTables&, double&, bool,
                                  velmorak::SetTimeArguments);
        const std::pair<const char*, Optional> optional[] = {
            {"chiron", velmorak::chiron_position}, {"juno", velmorak::juno_position},
            {"vesta", velmorak::vesta_position},   {"ceres", velmorak::ceres_position},
            {"pallas", velmorak::pallas_position}};
        for (const auto& [name, position] : optional) {
            // Whether a body was found is told by the growth of helio_count. If it goes from 9 to
            // 10, the new body is read at helio 10 and geo 11; if it stays the same, the body gets
            // no row and the next one is tried.
            const int before = p.helio_count;
            position(state, tabulated->tables, jd, !apparent, set_time_arguments_from_jde);
            if (p.helio_count > before) all.push_back(planet(name, p.helio_count));
        }
    }
    char jde_text[40];
    std::snprintf(jde_text, sizeof jde_text, "%.6f", jde);
    // The column order here has to match the header line written in main.
    for (const auto& r : all) {
        std::cout << jde_text << '\t' << r.body << '\t' << r.helio_lon << '\t' << r.helio_lat << '\t'
                  << r.helio_dist << '\t' << r.geo_lon << '\t' << r.geo_lat << '\t' << r.geo_dist << '\n';
    }
}

// Returns the exit code 2, so that a caller can write "return usage()"; --help ignores it and ends
// with 0.
int usage() {
    std::cerr << "usage: positions [--level N] [--apparent] [--data FOLDER] [JDE ...]\n"
                 "       (without JDE arguments, one Julian Ephemeris Day a line on standard input)\n";
    return 2;
}

}  // namespace

// Reads all arguments before calculating, so an option applies to every day, even one named before
// it. Exit codes are 2 for wrong input and 1 for a database or calculation error.
int main(int argc, char** argv) {
    CalculationState state;
    state.calculation_switches.series_level = 1;
    bool apparent = false;
    std::string data_folder;
    std::vector<double> instants;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--apparent") {
            apparent = true;
        } else if (arg == "--data") {
            if (i + 1 >= argc) return usage();
            data_folder = argv[++i];
        } else if (arg == "--level") {
            if (i + 1 >= argc) return usage();
            const auto level = parse_number(argv[++i]);
            // The level must be whole and fit the 16-bit field it is cast to: 2.5 and 40000 are
            // refused.
            if (!level || *level != std::floor(*level) || std::fabs(*level) > 32767) return usage();
            state.calculation_switches.series_level = static_cast<std::int16_t>(*level);
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            // Whatever is no known option must be a number, so a negative day such as -1000.5
            // works and a misspelt option is refused here.
            const auto jde = parse_number(arg);
            if (!jde) {
                std::cerr << "positions: not a Julian Ephemeris Day: " << arg << '\n';
                return 2;
            }
            instants.push_back(*jde);
        }
    }
    std::unique_ptr<Tabulated> tabulated;
    try {
        // Opened before the header is printed, so a folder that fails leaves standard output
        // empty.
        if (!data_folder.empty()) tabulated = std::make_unique<Tabulated>(data_folder);
    } catch (const velmorak::RuntimeError& error) {
        std::cerr << "positions: " << data_folder << ": " << error.description() << '\n';
        return 1;
    }
    std::cout << "jde\tbody\thelio_lon\thelio_lat\thelio_dist\tgeo_lon\tgeo_lat\tgeo_dist\n";
    // Days given as arguments take the place of standard input, which is then not read.
    if (!instants.empty()) {
        for (double jde : instants) {
            try {
                print_instant(state, jde, apparent, tabulated.get());
            } catch (const velmorak::FatalError& error) {
                std::cerr << "positions: " << error.text() << '\n';
                return 1;
            }
        }
        return 0;
    }
    std::string line;
    int line_number = 0;
    while (std::getline(std::cin, line)) {
        ++line_number;
        // Blank lines are skipped but already counted, so the number in an error message matches
        // the input.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const auto jde = parse_number(line);
        // A wrong line ends the run, but the rows of the lines before it have already been
        // written.
        if (!jde) {
            std::cerr << "positions: line " << line_number << ": not a Julian Ephemeris Day: " << line << '\n';
            return 2;
        }
        try {
            print_instant(state, *jde, apparent, tabulated.get());
        } catch (const velmorak::FatalError& error) {
            std::cerr << "positions: " << error.text() << '\n';
            return 1;
        }
    }
    return 0;
}
