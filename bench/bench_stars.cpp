// The star catalogue window's fills and the showing of one star, on the delivered star
// database of a data folder (VELMORAK_DATA, default build/testdata). Nothing is written.

#include "core/messages.h"
#include "data/program_options.h"
#include "data/reference_databases.h"
#include "stars/star_catalogue_editor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The environment is read anew on each call. Only an unset variable gives the default, which is
// relative to the working directory.
std::string data_folder() {
    const char* folder = std::getenv("VELMORAK_DATA");
    return folder ? folder : "build/testdata";
}

// The constructor opens the databases before it builds the model, since the model's first argument
// dereferences databases.stars_recordset. The model is declared last, so it is destroyed before
// the messages, databases and options it was built from.
struct Catalogue {
    Catalogue() {
        velmorak::open_stars_database(databases, messages, data_folder());
        options.option_database = velmorak::db::Database::open(data_folder() + "/option.mdb");
        options.recordset = options.option_database->open_table("option_name");
        model = std::make_unique<velmorak::StarCatalogueEditor>(*databases.stars_recordset, options, messages);
        model->load();
    }
    velmorak::RecordingMessages messages;
    velmorak::ReferenceDatabases databases;
    velmorak::ProgramOptions options;
    std::unique_ptr<velmorak::StarCatalogueEditor> model;
    velmorak::StarCatalogueEditor& editor() { return *model; }
};

// Called before a Catalogue is built, so that missing files end the benchmark with a message
// instead of reaching the constructor's opens. SkipWithError does not leave the benchmark
// function, so the caller must return on false.
bool have_data(benchmark::State& state) {
    for (const char* file : {"/stars.mdb", "/option.mdb"}) {
        if (!std::filesystem::exists(data_folder() + file)) {
            state.SkipWithError("no stars.mdb/option.mdb in VELMORAK_DATA");
            return false;
        }
    }
    return true;
}

// One pass over the whole catalogue: the basic star-zodiac stars.
void BM_GroupFill(benchmark::State& state) {
    if (!have_data(state)) return;
    // Built ahead of the loop, so opening and loading are not timed.
    Catalogue c;
    for (auto _ : state) {
        c.editor().choose_group("Basic star zodiac stars");
        benchmark::DoNotOptimize(c.editor().star_list().size());
    }
    state.counters["stars listed"] = static_cast<double>(c.editor().star_list().size());
}
BENCHMARK(BM_GroupFill)->Unit(benchmark::kMillisecond);

// The constellation with the most stars of the catalogue's zodiac.
void BM_ConstellationFill(benchmark::State& state) {
    if (!have_data(state)) return;
    Catalogue c;
    for (auto _ : state) {
        c.editor().choose_constellation("Taurus");
        benchmark::DoNotOptimize(c.editor().star_list().size());
    }
    state.counters["stars listed"] = static_cast<double>(c.editor().star_list().size());
}
BENCHMARK(BM_ConstellationFill)->Unit(benchmark::kMillisecond);

void BM_ShowStar(benchmark::State& state) {
    if (!have_data(state)) return;
    Catalogue c;
    c.editor().choose_constellation("Taurus");
    std::size_t line = 0;
    for (auto _ : state) {
        c.editor().show_star(line);
        benchmark::DoNotOptimize(c.editor().details().star_name);
        // Steps seven lines on and wraps at the list's end: with 100 stars the lines run 0, 7, up
        // to 98, then 105 % 100 = 5. With a length that is a multiple of 7, only every seventh
        // star would be shown.
        line = (line + 7) % c.editor().star_list().size();
    }
}
BENCHMARK(BM_ShowStar)->Unit(benchmark::kMicrosecond);

}  // namespace
