// The keys in the file and table lists of SELECT and ORGANISE EVENTS over events files of
// 100,000 events, each run in a new process: the program with the probe of
// list_keys/list_keys_probe.cpp, in a copy of the data folder (VELMORAK_DATA, default
// build/testdata) made under bench_list_keys beside it, walks to each window and gives the
// lists their keys (Down held over twelve files no check has found sound, one Down in a
// table list), each step ending once the window has chosen the line the keys stopped on, and
// leaves each window by Escape at once after a Down onto a file no check has found sound.
// BM_ListKeyInstructions counts each step's instructions under callgrind ("name_Minstr"),
// which a busy machine does not change, beside one whole check of such a file
// (whole_check_Minstr): Down held over the twelve files should cost at most two whole checks
// in all, one Down in a table list little more than the table read it asks for, and a Down
// and Escape far less than one whole check (the file passed is not checked).
// BM_ListKeys gives each step's CPU time (name_cpu_ms) without callgrind.

#include "data/event_record.h"
#include "generated_events.h"
#include "new_process.h"
#include "platform/db/sqlite_support.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kEvents = 100000;

// The generated file with a second events table, Second, made as the program makes one and
// given a copy of the table Generated's events.
void make_two_tables(const fs::path& file) {
    fs::copy_file(generated_events_file("bench_events", kEvents, 59), file);
    {
        auto database = db::Database::open(file.string());
        database->create_table(event_table_definition("Second"));
        for (const auto& index : event_table_indexes()) database->create_index("Second", index);
        database->close();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
    db::detail::exec(db, "INSERT INTO Second SELECT * FROM Generated");
    sqlite3_close(db);
}

fs::path files_of(const fs::path& folder) { return folder / "many"; }

// File01.zod.mdb to File12.zod.mdb of the walk, by their number.
fs::path numbered_file(const fs::path& folder, int n) {
    return files_of(folder) / ((n < 10 ? "File0" : "File") + std::to_string(n) + ".zod.mdb");
}

// A file's status changed now: no record of checks holds it as unchanged.
void touch_files(const fs::path& folder) {
    for (int n = 1; n <= 12; ++n) ::utimensat(AT_FDCWD, numbered_file(folder, n).c_str(), nullptr, 0);
}

ChildRun walk_once(const fs::path& folder, const std::vector<std::string>& under = {}, bool just_start = false) {
    std::vector<std::pair<std::string, std::string>> environment = {
        {"QT_QPA_PLATFORM", "offscreen"}, {"VELMORAK_PROBE_FILES", files_of(folder).string()}};
    if (just_start) environment.emplace_back("VELMORAK_PROBE_JUST_START", "1");
    const fs::path probe = program_beside("velmorak_list_keys_probe");
    std::vector<std::string> arguments = under;
    if (!under.empty()) arguments.push_back(probe.string());
    return run_child(under.empty() ? probe : fs::path("/usr/bin/valgrind"), arguments, folder, folder / "list_keys.log",
                     environment, just_start ? "started" : "select_down_escape_step", 60 * 60 * 1000);
}

// The copy of the data folder with the files of the walk in "many": File01 to File12 (the
// generated file of 100,000 events) and Tables.zod.mdb (two tables of them); made again when
// the data folder changed, and started once.
fs::path list_keys_folder() {
    const fs::path source = fs::absolute(data_folder());
    return settled_copy(
        source, source.parent_path() / "bench_list_keys" / "keys",
        [](const fs::path& folder) {
            fs::create_directories(files_of(folder));
            const std::string generated = generated_events_file("bench_events", kEvents, 59);
            for (int n = 1; n <= 12; ++n) fs::copy_file(generated, numbered_file(folder, n));
            make_two_tables(files_of(folder) / "Tables.zod.mdb");
        },
        [](const fs::path& folder) { walk_once(folder, {}, true); });
}

bool have_files() { return have_data_files({"option.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}); }

void BM_ListKeys(benchmark::State& state) {
    if (!have_files()) return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    for (auto _ : state) {
        try {
            const fs::path folder = list_keys_folder();
            touch_files(folder);
            const ChildRun run = walk_once(folder);
            state.SetIterationTime(run.wall_seconds);
            for (const auto& [name, value] : run.report)
                if (name.ends_with("_cpu_ms")) state.counters[name] = value;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}
BENCHMARK(BM_ListKeys)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_ListKeyInstructions(benchmark::State& state) {
    if (!fs::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    if (!have_files()) return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    for (auto _ : state) {
        try {
            const fs::path folder = list_keys_folder();
            const fs::path dumps = folder / "callgrind";
            fs::remove_all(dumps);
            fs::create_directories(dumps);
            touch_files(folder);
            const ChildRun run = walk_once(folder, {"--tool=callgrind", "--dump-after=*main_window_painted*",
                                                    "--dump-after=*step_begins*", "--dump-after=*timed_step*",
                                                    "--callgrind-out-file=" + (dumps / "dump").string()});
            for (const auto& [name, step] : run.report)
                if (name.ends_with("_step"))
                    state.counters[name.substr(0, name.size() - 5) + "_Minstr"] =
                        callgrind_dump_millions(dumps, 2 * static_cast<int>(step) + 3);
            fs::remove_all(dumps);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}
BENCHMARK(BM_ListKeyInstructions)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace velmorak::bench
