// The start-up load of the star catalogue, the start-up opening and checking of the
// tabulated databases, and the place window's search, on the databases of a data folder
// (VELMORAK_DATA, default build/testdata).

#include "bench_data.h"
#include "core/messages.h"
#include "data/place_records.h"
#include "data/reference_databases.h"
#include "data/star_catalogue.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using velmorak::bench::data_folder;
using velmorak::bench::have_data_files;

void BM_LoadStarCatalogue(benchmark::State& state) {
    if (!have_data_files({"stars.mdb", "option.mdb"})) {
        state.SkipWithError("no stars.mdb/option.mdb in VELMORAK_DATA");
        return;
    }
    velmorak::RecordingMessages messages;
    velmorak::ReferenceDatabases databases;
    velmorak::open_stars_database(databases, messages, data_folder());
    auto options = velmorak::db::Database::open(data_folder() + "/option.mdb");
    auto chart_options = options->open_table("options");
    velmorak::StarCatalogue catalogue;
    for (auto _ : state) {
        velmorak::load_star_catalogue(catalogue, *databases.stars_recordset, *chart_options, messages);
        benchmark::DoNotOptimize(catalogue.star_catalogue(2, 1, 1));
    }
}
BENCHMARK(BM_LoadStarCatalogue)->Unit(benchmark::kMillisecond);

// outer3.mdb and asteroid.mdb opened as the start-up opens them, with the check of
// their tables and records and SQLite's quick check of each file.
void BM_OpenAndCheckTabulatedDatabases(benchmark::State& state) {
    if (!have_data_files({"outer3.mdb", "asteroid.mdb"})) {
        state.SkipWithError("no outer3.mdb/asteroid.mdb in VELMORAK_DATA");
        return;
    }
    velmorak::RecordingMessages messages;
    for (auto _ : state) {
        velmorak::ReferenceDatabases databases;
        velmorak::open_outer3_database(databases, messages, data_folder());
        velmorak::open_asteroid_database(databases, messages, data_folder());
        databases.close();
    }
}
BENCHMARK(BM_OpenAndCheckTabulatedDatabases)->Unit(benchmark::kMillisecond);

void BM_SearchPlaceName(benchmark::State& state) {
    if (!have_data_files({"place.mdb"})) {
        state.SkipWithError("no place.mdb in VELMORAK_DATA");
        return;
    }
    velmorak::RecordingMessages messages;
    velmorak::ReferenceDatabases databases;
    velmorak::open_time_change(databases, messages, data_folder());
    velmorak::PlaceSearch search;
    search.ll_search_name = "London";
    for (auto _ : state) {
        velmorak::search_place_name(search, *databases.places_recordset, messages);
        benchmark::DoNotOptimize(search.ll_search_list.size());
    }
}
BENCHMARK(BM_SearchPlaceName)->Unit(benchmark::kMicrosecond);

}  // namespace
