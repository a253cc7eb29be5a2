// Tabulated-body interpolations per second: from the table held in memory, the same
// seek-and-read on the record set, and a whole position with its light-time pass.
// Uses a table of the asteroid database's size and step, written to a temporary file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/messages.h"
#include "core/planetary_series.h"
#include "core/series_time.h"
#include "core/tabulated_bodies.h"
#include "core/tabulated_positions.h"
#include "platform/db/recordset.h"

namespace {

using namespace velmorak;

constexpr double kFirst = 625000.5;
constexpr double kStep = 10.0;
// Both ends are counted, so the last row's day is 625000.5 + 10 * 219300 = 2818000.5.
constexpr long kRecords = 219301;

struct Fixture {
    std::filesystem::path file;
    std::shared_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> recordset;
    TabulatedTables tables;

    Fixture() {
        // The process id keeps benchmark runs going on at the same time from sharing a file.
        file = std::filesystem::temp_directory_path() / ("velmorak_bench_tabulated_" + std::to_string(::getpid()) + ".mdb");
        std::filesystem::remove(file);
        database = db::Database::create(file.string());
        db::TableDef def{"asteroids", {{"julian_day_number", db::FieldType::Double, 0}}, {}};
        // Four bodies with three coordinates each give 12 value fields beside the day.
        for (int c = 1; c <= 4; ++c)
            for (int a = 0; a < 3; ++a)
                def.fields.push_back({tabulated_field_name(TabulatedTableKind::Asteroids, c, a), db::FieldType::Double, 0});
        def.indexes.push_back({"day_number", "julian_day_number", true, true});
        database->create_table(def);
        auto writer = database->open_table("asteroids");
        {
            // One transaction spans all the rows, and its block ends before the table is opened
            // again for reading.
            db::Transaction transaction(*database);
            for (long i = 0; i < kRecords; ++i) {
                const double day = kFirst + kStep * static_cast<double>(i);
                writer->add_new();
                writer->set("julian_day_number", day);
                for (int c = 1; c <= 4; ++c) {
                    // Each body circles with its own period, 1300 + 100 * c days: body 3 takes
                    // 1600 days, so neighbouring rows lie 2.25 degrees apart and the values change
                    // smoothly.
                    const double angle = 2.0 * M_PI * day / (1300.0 + 100.0 * c);
                    writer->set(tabulated_field_name(TabulatedTableKind::Asteroids, c, 0), 2.5 * std::cos(angle));
                    writer->set(tabulated_field_name(TabulatedTableKind::Asteroids, c, 1), 2.5 * std::sin(angle));
                    writer->set(tabulated_field_name(TabulatedTableKind::Asteroids, c, 2), 0.1 * std::sin(angle));
                }
                writer->update();
            }
            transaction.commit();
        }
        recordset = database->open_table("asteroids");
        recordset->set_index("day_number");
        attach_tabulated_tables(tables, nullptr, recordset.get(), nullptr);
        // Called during set-up for its effect, the result being dropped, so that this work stays
        // out of the timed loops.
        loaded_table(tables.asteroids);
    }
    ~Fixture() {
        // The record set is let go before its database is closed, and the file is removed only
        // after that.
        recordset.reset();
        database->close();
        std::filesystem::remove(file);
    }
};

Fixture& fixture() {
    // Built at the first call and shared by the benchmarks after it. Each one calls this ahead of
    // its loop, so writing the table is not timed.
    static Fixture f;
    return f;
}

// Instants spread over the table, as a listing over many events would ask.
double next_instant(double& jde) {
    // Moves the caller's instant by about 792 rows. The stride is no multiple of the step, so the
    // place between two rows changes as well.
    jde += 7919.37;
    // Wraps before the table's end: past 2817910.5 the instant goes back 2192810 days, so 2818000
    // becomes 625190. What is returned stays at least 100 days after the first row and 90 before
    // the last, leaving rows on both sides to interpolate from.
    if (jde > kFirst + kStep * (kRecords - 10)) jde -= kStep * (kRecords - 20);
    return jde;
}

void BM_InterpolateInMemory(benchmark::State& state) {
    Fixture& f = fixture();
    double jde = kFirst + 100.0;
    Vector3 v{};
    for (auto _ : state) {
        interpolate_table(f.tables.asteroids, 3, next_instant(jde), v);
        benchmark::DoNotOptimize(v);
    }
    state.counters["interpolations_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpolateInMemory);

void BM_InterpolateSeekAndRead(benchmark::State& state) {
    Fixture& f = fixture();
    double jde = kFirst + 100.0;
    Vector3 v{};
    for (auto _ : state) {
        // Takes the same body and the same series of instants as BM_InterpolateInMemory, so the
        // two rates can be compared directly.
        interpolate_record_set(*f.recordset, TabulatedTableKind::Asteroids, 3, next_instant(jde), v);
        benchmark::DoNotOptimize(v);
    }
    state.counters["interpolations_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpolateSeekAndRead);

// Ceres with light-time: two interpolations and the Earth's series.
void BM_CeresPositionWithLightTime(benchmark::State& state) {
    Fixture& f = fixture();
    double jde = kFirst + 100.0;
    CalculationState calculation;
    for (auto _ : state) {
        // A copy is handed on, so that only next_instant moves jde.
        double jd = next_instant(jde);
        set_time_arguments_from_jde(calculation, jd);
        earth_position(calculation, -1, false);
        // The counts are set back on each pass, as calculation is kept across the loop; every pass
        // then starts from lists of the same length.
        calculation.position_lists.geo_count = kGeoFixedCount;
        calculation.position_lists.helio_count = kHelioFixedCount;
        calculation.position_lists.lemni_count = kLemniFixedCount;
        ceres_position(calculation, f.tables, jd, false, set_time_arguments_from_jde);
        benchmark::DoNotOptimize(calculation.position_lists.geo_longitudes[11]);
    }
    state.counters["positions_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CeresPositionWithLightTime);

void BM_LoadAsteroidTable(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // The table is local to the pass, so freeing it is timed along with reading all 219,301
        // rows.
        TabulatedTable table = load_tabulated_table(*f.recordset, TabulatedTableKind::Asteroids);
        benchmark::DoNotOptimize(table.days.data());
    }
}
BENCHMARK(BM_LoadAsteroidTable)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
