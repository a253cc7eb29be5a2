// What the files a killed make of a new events database leaves behind cost the start and
// CREATE DATABASE, which judge each before they make a database: a data folder holding 0, 10
// or 1,000 files under a make's working name of processes that have ended
// ("Velmorak.zod.mdb.making-PID", process ids past the system's largest, so never running),
// each what a killed make leaves there (the new database with its table "Events", no event).
//
// BM_StartUpBesideLeftoverMakingsInstructions counts, under callgrind, the instructions of a
// start to the main window (the program with the start-up probe, as bench_startup starts it)
// of a copy of the data folder whose default events database is gone, so that the start makes
// it anew beside the leftovers (the folder started once before, as a user's was).
// BM_CreateDatabaseBesideLeftoverMakingsInstructions counts CREATE DATABASE of a new events
// database with its table in a data folder holding the leftovers, the folder's lock held as the
// program holds it (this program again as a child under callgrind, --toggle-collect on
// velmorak::EventStore::create_events_database); BM_SelectCreateDatabaseBesideLeftoverMakingsInstructions
// the same as SELECT's CREATE DATABASE makes it, with no table. The leftovers are written again
// before each counted run, which removes them.

#include "bench_data.h"
#include "data/event_record.h"
#include "event_store_world.h"
#include "new_process.h"
#include "platform/db/data_folder_lock.h"
#include "platform/db/recordset.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include <unistd.h>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

// What a killed make leaves under its working name: the new events database whole, made as
// the program makes it, before it is given its name.
const std::string& leftover_bytes() {
    static const std::string bytes = [] {
        const fs::path made = fs::temp_directory_path() / ("velmorak_bench_made_" + std::to_string(::getpid()));
        fs::remove(made);
        {
            const auto database = db::Database::create(made.string());
            db::Transaction transaction(*database);
            database->create_table(event_table_definition("Events"));
            for (const auto& index : event_table_indexes()) database->create_index("Events", index);
            transaction.commit();
            database->close();
        }
        std::ifstream in(made, std::ios::binary);
        std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        fs::remove(made);
        return all;
    }();
    return bytes;
}

// How many files under a make's working name `folder` holds: none once a start or a make has
// judged the leftovers (each is what a killed make leaves, and goes).
long leftovers_in(const fs::path& folder) {
    long left = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        left += entry.path().filename().string().find(".zod.mdb.making-") != std::string::npos;
    return left;
}

// The first process id the system never gives: one past its largest.
long first_id_never_given() {
    long largest = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> largest;
    return largest + 1;
}

// Writes `count` leftovers of killed makes into `folder`.
void write_leftovers(const fs::path& folder, long count) {
    const long first = first_id_never_given();
    for (long i = 0; i < count; ++i) {
        std::ofstream out(folder / ("Velmorak.zod.mdb.making-" + std::to_string(first + i)), std::ios::binary);
        out << leftover_bytes();
    }
}

// A copy of the data folder under build/bench_leftover_makings, started once.
fs::path start_folder() {
    const fs::path source = fs::absolute(data_folder());
    return settled_copy(
        source, source.parent_path() / "bench_leftover_makings" / "default", [](const fs::path&) {},
        [](const fs::path& folder) {
            run_child(program_beside("velmorak_startup_probe"), {}, folder, folder / "startup.log",
                      {{"QT_QPA_PLATFORM", "offscreen"}}, "shown");
        });
}

void BM_StartUpBesideLeftoverMakingsInstructions(benchmark::State& state) {
    if (!fs::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    if (!have_data_files({"option.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}))
        return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    for (auto _ : state) {
        try {
            const fs::path folder = start_folder();
            fs::remove(folder / "Velmorak.zod.mdb");
            write_leftovers(folder, state.range(0));
            ::usleep(2100 * 1000);  // the files settled since the last start's write
            state.counters["start_Minstr"] = start_instructions(folder);
            if (!fs::exists(folder / "Velmorak.zod.mdb")) throw std::runtime_error("no default events database made");
            if (leftovers_in(folder) != 0) throw std::runtime_error("leftovers of killed makes kept");
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    state.SetLabel(std::to_string(state.range(0)) + " leftovers");
}
BENCHMARK(BM_StartUpBesideLeftoverMakingsInstructions)
    ->Arg(0)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// CREATE DATABASE of "New.zod.mdb" in the data folder "data" its parent made in its working
// folder, whose lock it holds as the program does: with its table "Events" (`first_table`), as
// the start makes the default database, or with none, as SELECT makes one.
Figures create_database_in_this_process(std::string_view first_table) {
    const fs::path folder = fs::current_path() / "data";
    const auto lock = db::DataFolderLock::take(folder);
    if (!lock) return {};
    EventStoreWorld world(folder);
    std::string path = folder.string() + "/";
    const bool made = world.store.create_events_database(path, "New", first_table);
    return {{"made", made && fs::exists(folder / "New.zod.mdb") ? 1.0 : 0.0}};
}

// Counts the child step `step` (a CREATE DATABASE) beside the benchmark's number of leftovers,
// under callgrind, in millions.
void count_create_database(benchmark::State& state, const std::string& step) {
    if (!fs::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    const fs::path folder = fs::temp_directory_path() / ("velmorak_bench_makings_" + std::to_string(::getpid()));
    for (auto _ : state) {
        try {
            fs::remove_all(folder);
            fs::create_directories(folder / "data");
            write_leftovers(folder / "data", state.range(0));
            const Figures counted = counted_child(step, "velmorak::EventStore::create_events_database*", folder, "made");
            if (counted.at("made") != 1.0) throw std::runtime_error("no database was made");
            if (leftovers_in(folder / "data") != 0) throw std::runtime_error("leftovers of killed makes kept");
            state.counters["create_Minstr"] = counted.at("Minstr");
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    fs::remove_all(folder);
    state.SetLabel(std::to_string(state.range(0)) + " leftovers");
}

void BM_CreateDatabaseBesideLeftoverMakingsInstructions(benchmark::State& state) {
    count_create_database(state, "create");
}
BENCHMARK(BM_CreateDatabaseBesideLeftoverMakingsInstructions)
    ->Arg(0)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// SELECT's CREATE DATABASE, which makes the database with no table (its first table is made
// by CREATE TABLE after it), so that the make's own file holds no table "Events" to judge the
// leftovers against.
void BM_SelectCreateDatabaseBesideLeftoverMakingsInstructions(benchmark::State& state) {
    count_create_database(state, "create_in_select");
}
BENCHMARK(BM_SelectCreateDatabaseBesideLeftoverMakingsInstructions)
    ->Arg(0)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace velmorak::bench

int main(int argc, char** argv) {
    return velmorak::bench::benchmark_main_with_children(
        argc, argv,
        {{"create", [] { return velmorak::bench::create_database_in_this_process("Events"); }},
         {"create_in_select", [] { return velmorak::bench::create_database_in_this_process({}); }}});
}
