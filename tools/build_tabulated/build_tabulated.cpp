// Builds the tabulated-body databases from the reference ephemeris:
//   outer3.mdb    table planets    Uranus, Neptune, Pluto
//   asteroid.mdb  table asteroids  Juno, Vesta, Ceres, Pallas
//                 table chiron     Chiron
// Each record holds a Julian Ephemeris Day (TT) and the heliocentric, geometric
// rectangular coordinates (AU) of its bodies referred to the mean ecliptic and equinox
// of that date (no light-time, aberration or nutation). Days are equally spaced, one
// step per table, chosen so that the five-point interpolation stays well within 0.1"
// of the reference positions.
//
// Usage: build_tabulated --out FOLDER [--check SAMPLES]
// Each file is written under a temporary name and renamed when complete. With --check,
// the tables are read back and the interpolated positions compared with the reference
// ephemeris at SAMPLES random instants per body; the largest errors are printed.

#include "core/date_span.h"
#include "core/tabulated_bodies.h"
#include "data/reference_upgrade.h"
#include "platform/db/recordset.h"

#include <swephexp.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using velmorak::TabulatedTableKind;
namespace db = velmorak::db;

// The span the program serves (core/date_span.h) follows from these bounds of the
// outer-planet table; the asteroids share them.
constexpr double kLongStart = velmorak::kOuterTableFirstDay;
constexpr double kLongEnd = velmorak::kOuterTableLastDay;
// Chiron: the whole span the reference ephemeris provides.
constexpr double kChironStart = 1967601.5;
constexpr double kChironEnd = 3419437.5;

constexpr double kPlanetsStep = velmorak::kOuterTableStep;
constexpr double kAsteroidsStep = 10.0;
constexpr double kChironStep = 20.0;

constexpr int kFrameFlags = SEFLG_SWIEPH | SEFLG_HELCTR | SEFLG_XYZ | SEFLG_NONUT | SEFLG_TRUEPOS |
                            SEFLG_NOABERR | SEFLG_NOGDEFL;

struct TableSpec {
    TabulatedTableKind kind;
    std::vector<int> bodies;  // reference ephemeris body numbers, by column
    double start;
    double end;
    double step;
};

const TableSpec kPlanets{TabulatedTableKind::Planets, {SE_URANUS, SE_NEPTUNE, SE_PLUTO}, kLongStart, kLongEnd,
                         kPlanetsStep};
const TableSpec kAsteroids{TabulatedTableKind::Asteroids, {SE_JUNO, SE_VESTA, SE_CERES, SE_PALLAS}, kLongStart,
                           kLongEnd, kAsteroidsStep};
const TableSpec kChiron{TabulatedTableKind::Chiron, {SE_CHIRON}, kChironStart, kChironEnd, kChironStep};

[[noreturn]] void die(const std::string& text) {
    std::fprintf(stderr, "build_tabulated: %s\n", text.c_str());
    std::exit(1);
}

void reference_vector(int body, double jde, double (&xyz)[6]) {
    char error[AS_MAXCH] = {0};
    const int flags = swe_calc(jde, body, kFrameFlags, xyz, error);
    if (flags < 0) die("reference ephemeris: " + std::string(error));
    if ((flags & SEFLG_SWIEPH) == 0) die("reference ephemeris data files missing in " VELMORAK_SWE_EPHE_PATH);
}

long record_count(const TableSpec& spec) { return static_cast<long>(std::floor((spec.end - spec.start) / spec.step)) + 1; }

void write_table(db::Database& database, const TableSpec& spec) {
    db::TableDef def;
    def.name = std::string(velmorak::tabulated_table_name(spec.kind));
    def.fields.push_back({std::string(velmorak::kDayNumberField), db::FieldType::Double, 0});
    const int columns = velmorak::tabulated_column_count(spec.kind);
    std::vector<std::string> names;
    for (int c = 1; c <= columns; ++c)
        for (int a = 0; a < 3; ++a) {
            names.push_back(velmorak::tabulated_field_name(spec.kind, c, a));
            def.fields.push_back({names.back(), db::FieldType::Double, 0});
        }
    def.indexes.push_back({std::string(velmorak::kDayNumberIndex), std::string(velmorak::kDayNumberField), true, true});
    database.create_table(def);

    auto recordset = database.open_table(def.name);
    db::Transaction transaction(database);
    const long count = record_count(spec);
    for (long i = 0; i < count; ++i) {
        const double jde = spec.start + static_cast<double>(i) * spec.step;
        recordset->add_new();
        recordset->set(velmorak::kDayNumberField, jde);
        for (int c = 0; c < columns; ++c) {
            double xyz[6];
            reference_vector(spec.bodies[static_cast<std::size_t>(c)], jde, xyz);
            for (int a = 0; a < 3; ++a) recordset->set(names[static_cast<std::size_t>(c * 3 + a)], xyz[a]);
        }
        recordset->update();
    }
    transaction.commit();
    std::printf("  %s: %ld records, JDE %.1f to %.1f, step %g days\n", def.name.c_str(), count, spec.start,
                spec.start + static_cast<double>(count - 1) * spec.step, spec.step);
}

void write_file(const std::filesystem::path& path, const std::vector<const TableSpec*>& specs) {
    std::filesystem::path part = path;
    part += ".part";
    std::filesystem::remove(part);
    {
        auto database = db::Database::create(part.string());
        for (const TableSpec* spec : specs) write_table(*database, *spec);
        database->close();
    }
    velmorak::stamp_shipped_file(part, path.filename().string());  // its content version
    std::filesystem::rename(part, path);
    std::printf("  %s: %.1f MB\n", path.filename().string().c_str(),
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);
}

// Largest angular error (arcseconds) of the interpolated heliocentric direction over
// random instants of the table's usable range.
void check_table(const std::filesystem::path& path, const TableSpec& spec, int samples) {
    auto database = db::Database::open(path.string());
    auto recordset = database->open_table(velmorak::tabulated_table_name(spec.kind));
    recordset->set_index(velmorak::kDayNumberIndex);
    const velmorak::TabulatedTable table = velmorak::load_tabulated_table(*recordset, spec.kind);
    std::mt19937_64 random(20261213);
    const double first = table.days[2];
    const double last = table.days[table.size() - 3];
    std::uniform_real_distribution<double> instant(first, last);
    for (std::size_t c = 0; c < spec.bodies.size(); ++c) {
        double worst = 0.0;
        double worst_at = 0.0;
        for (int s = 0; s < samples; ++s) {
            const double jde = instant(random);
            velmorak::Vector3 v{};
            velmorak::interpolate_table(table, static_cast<int>(c) + 1, jde, v);
            double xyz[6];
            reference_vector(spec.bodies[c], jde, xyz);
            const double dx = v[0] - xyz[0], dy = v[1] - xyz[1], dz = v[2] - xyz[2];
            const double r = std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2]);
            const double error = std::sqrt(dx * dx + dy * dy + dz * dz) / r * 206264.80624709636;
            if (error > worst) {
                worst = error;
                worst_at = jde;
            }
        }
        char name[AS_MAXCH];
        swe_get_planet_name(spec.bodies[c], name);
        std::printf("  %-8s max error %.4f\" (JDE %.2f) over %d instants\n", name, worst, worst_at, samples);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    int check = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) out = argv[++i];
        else if (arg == "--check" && i + 1 < argc) check = std::atoi(argv[++i]);
        else die("usage: build_tabulated --out FOLDER [--check SAMPLES]");
    }
    if (out.empty()) die("usage: build_tabulated --out FOLDER [--check SAMPLES]");
    std::filesystem::create_directories(out);
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    const auto started = std::chrono::steady_clock::now();

    // The two files are independent: the outer planets in a child process, the
    // asteroids here, so that two cores share the work.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) die("cannot start a second process");
    try {
        if (child == 0) {
            write_file(out / "outer3.mdb", {&kPlanets});
            if (check > 0) check_table(out / "outer3.mdb", kPlanets, check);
            std::fflush(stdout);
            _exit(0);
        }
        write_file(out / "asteroid.mdb", {&kAsteroids, &kChiron});
        if (check > 0) {
            check_table(out / "asteroid.mdb", kAsteroids, check);
            check_table(out / "asteroid.mdb", kChiron, check);
        }
    } catch (const std::exception& error) {
        if (child == 0) {
            std::fprintf(stderr, "build_tabulated: %s\n", error.what());
            _exit(1);
        }
        die(error.what());
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die("building outer3.mdb failed");
    swe_close();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("  built in %.1f s\n", seconds);
    return 0;
}
