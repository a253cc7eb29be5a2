// The start-up to the main window, each start in a new process: the program, built
// with the probe of startup/startup_probe.cpp, is started in a data folder with the
// offscreen platform and timed from exec to the main window's first paint. The
// benchmark's Time is the wall time; the counters give the program's CPU time (cpu_ms)
// and its resident memory when the window was painted (rss_mb, its file-backed part
// rss_file_mb and anonymous part rss_anon_mb) and at its peak (peak_rss_mb).
//
// BM_StartUpInstructions counts, under callgrind, the instructions of an ordinary start of the
// "default" folder to the main window (the folder started once before, as a user's was).
// BM_StartUpAfterAKilledSaveInstructions counts, under callgrind, the instructions of a start
// to the main window after a save of the program's own was killed part-way in the remembered
// events database of 10,000 or 100,000 events (a child killed at its second write of the
// file, after the save's journal was synced and the file's first page written): the start
// meets the journal and undoes the save. Before each counted start the folder is started
// once as usual, so that the start finds the file as the program last had it.
//
// Three folders, copies of the data folder (VELMORAK_DATA, default build/testdata) made
// under build/bench_startup/ and made again when a file of the data folder changes:
// "default" as the data folder is, "events_200000", whose events database
// remembered for the start holds 200,000 generated events, and "stale_checks_10000",
// whose record of checked files (checked_files.txt) is given, before each start, 10,000
// lines of files that are gone, as a folder whose events databases came and went has. Each folder is started once
// untimed first, so that what a first start makes (the default events database) is
// made and each file checked. Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true
// for interleaved starts and their median and min.

#include "generated_events.h"
#include "new_process.h"
#include "platform/db/recordset.h"
#include "support/replaced_files.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kManyEvents = 200000;

// Starts the program in `folder` and waits for the probe to end it. Its own output goes
// to startup.log in the folder.
ChildRun start_once(const fs::path& folder) {
    return run_child(program_beside("velmorak_startup_probe"), {}, folder, folder / "startup.log",
                     {{"QT_QPA_PLATFORM", "offscreen"}}, "shown");
}

// Remembers the events database `file` (table "Generated") in the folder's options, as
// the program does when the user opens it.
void remember_events_database(const fs::path& folder, const std::string& file) {
    auto options = db::Database::open((folder / "option.mdb").string());
    auto record = options->open_table("option_name");
    record->move_first();
    record->edit();
    record->set("db_path", folder.string() + "/");
    record->set("db_name", file);
    record->set("DB_TABLE", "Generated");
    record->update();
    options->close();
}

// The folder `name` under bench_startup beside the data folder: a copy of the data
// folder's files, with `events` generated events as its remembered events database when
// events > 0; started once. Made again when the data folder changed.
fs::path start_folder(const std::string& name, std::int64_t events) {
    const fs::path source = fs::absolute(data_folder());
    return settled_copy(
        source, source.parent_path() / "bench_startup" / name,
        [&](const fs::path& folder) {
            if (events <= 0) return;
            const std::string file = "Generated.zod.mdb";
            fs::copy_file(generated_events_file("bench_events", events, 59), folder / file);
            remember_events_database(folder, file);
        },
        [](const fs::path& folder) { start_once(folder); });
}

constexpr int kStaleCheckLines = 10000;

// Adds `lines` lines naming files that are gone to the folder's record of checked files,
// keeping the lines it holds.
void add_stale_check_lines(const fs::path& folder, int lines) {
    const fs::path record = folder / "checked_files.txt";
    std::string text;
    {
        std::ifstream in(record, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (int i = 0; i < lines; ++i)
        text += "1 " + std::to_string(i) + " 3 4 5 6 7 " + (folder / ("gone " + std::to_string(i) + ".zod.mdb")).string() + "\n";
    std::ofstream(record, std::ios::binary | std::ios::trunc) << text;
}

void start_up(benchmark::State& state, const std::string& name, std::int64_t events, int stale_lines = 0) {
    if (!have_data_files({"option.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"})) {
        return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    }
    fs::path folder;
    try {
        folder = start_folder(name, events);
    } catch (const std::exception& error) {
        return state.SkipWithError(error.what());
    }
    for (auto _ : state) {
        ChildRun figures;
        try {
            if (stale_lines > 0) add_stale_check_lines(folder, stale_lines);
            figures = start_once(folder);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.SetIterationTime(figures.wall_seconds);
        state.counters["cpu_ms"] = 1e3 * figures.report["cpu_seconds"];
        state.counters["rss_mb"] = figures.report["VmRSS"] / 1024.0;
        state.counters["rss_file_mb"] = figures.report["RssFile"] / 1024.0;
        state.counters["rss_anon_mb"] = figures.report["RssAnon"] / 1024.0;
        state.counters["peak_rss_mb"] = figures.report["VmHWM"] / 1024.0;
    }
}

void BM_StartUpDefaultFolder(benchmark::State& state) { start_up(state, "default", 0); }
void BM_StartUpWith200000Events(benchmark::State& state) {
    start_up(state, "events_" + std::to_string(kManyEvents), kManyEvents);
}

void BM_StartUpWith10000StaleCheckLines(benchmark::State& state) {
    start_up(state, "stale_checks_" + std::to_string(kStaleCheckLines), 0, kStaleCheckLines);
}

// A save of 20 events' comments into the folder's remembered events database, killed at its
// second write of the file: the file holds the save's first page, its journal beside it.
void kill_a_save_in(const fs::path& folder) {
    const std::string file = (folder / "Generated.zod.mdb").string();
    const pid_t saver = ::fork();
    if (saver == 0) {
        test::FaultVfs vfs(test::kill_at_write_of(file, 2));
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "UPDATE Generated SET F_comments = 'saved' WHERE rowid <= 20", nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(saver, &status, 0);
    if (!WIFSIGNALED(status) || !fs::exists(file + "-journal")) throw std::runtime_error("the save was not killed");
}

void BM_StartUpInstructions(benchmark::State& state) {
    if (!fs::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    if (!have_data_files({"option.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}))
        return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    for (auto _ : state) {
        try {
            const fs::path folder = start_folder("default", 0);
            ::usleep(2100 * 1000);  // the files settled since the last start's write
            start_once(folder);
            state.counters["start_Minstr"] = start_instructions(folder);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}
BENCHMARK(BM_StartUpInstructions)->Unit(benchmark::kSecond)->Iterations(1);

void BM_StartUpAfterAKilledSaveInstructions(benchmark::State& state) {
    const fs::path valgrind = "/usr/bin/valgrind";
    if (!fs::exists(valgrind)) return state.SkipWithError("valgrind is not installed");
    if (!have_data_files({"option.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}))
        return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    for (auto _ : state) {
        try {
            const fs::path folder = start_folder("killed_save_" + std::to_string(state.range(0)), state.range(0));
            ::usleep(2100 * 1000);  // the file settled since the last start's write
            start_once(folder);
            kill_a_save_in(folder);
            state.counters["start_Minstr"] = start_instructions(folder);
            if (fs::exists(folder / "Generated.zod.mdb-journal")) throw std::runtime_error("the journal was left");
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    state.SetLabel(std::to_string(state.range(0)) + " events");
}
BENCHMARK(BM_StartUpAfterAKilledSaveInstructions)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK(BM_StartUpDefaultFolder)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->ComputeStatistics("min", smallest);
BENCHMARK(BM_StartUpWith200000Events)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->ComputeStatistics("min", smallest);

BENCHMARK(BM_StartUpWith10000StaleCheckLines)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->ComputeStatistics("min", smallest);

}  // namespace
}  // namespace velmorak::bench
