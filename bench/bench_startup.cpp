// The start-up to the main window, each start in a new process: the program, built
// with the probe of startup/startup_probe.cpp, is started in a data folder with the
// offscreen platform and timed from exec to the main window's first paint. The
// benchmark's Time is the wall time; the counters give the program's CPU time (cpu_ms)
// and its resident memory when the window was painted (rss_mb, its file-backed part
// rss_file_mb and anonymous part rss_anon_mb) and at its peak (peak_rss_mb).
//
// Two folders, copies of the data folder (VELMORAK_DATA, default build/testdata) made
// under build/bench_startup/ and made again when a file of the data folder changes:
// "default" as the data folder is, and "events_200000", whose events database
// remembered for the start holds 200,000 generated events. Each folder is started once
// untimed first, so that what a first start makes (the default events database) is
// made and each file checked. Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true
// for interleaved starts and their median and min.

#include "generated_events.h"
#include "platform/db/recordset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kManyEvents = 200000;
// A start that has not shown its main window by then is taken for hung.
constexpr int kStartTimeoutMs = 120000;

// The figures of one start.
struct StartFigures {
    double wall_seconds = 0.0;
    std::map<std::string, double> report;  // the probe's lines: cpu_seconds, VmRSS, ...
};

// The program with the probe, built beside this benchmark.
fs::path probed_program() { return fs::read_symlink("/proc/self/exe").parent_path() / "velmorak_startup_probe"; }

// Starts the program in `folder` and waits for the probe to end it. Its own output goes
// to startup.log in the folder.
StartFigures start_once(const fs::path& folder) {
    const fs::path program = probed_program();
    const fs::path report = folder / "startup_report.txt";
    fs::remove(report);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int log = ::open((folder / "startup.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("VELMORAK_STARTUP_REPORT", report.c_str(), 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits without waking up, so that the parent takes no time from the start it times.
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    bool ended = true;
    if (handle >= 0) {
        pollfd ready{handle, POLLIN, 0};
        ended = ::poll(&ready, 1, kStartTimeoutMs) == 1;
        ::close(handle);
    }
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    StartFigures figures;
    figures.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::ifstream in(report);
    std::string name;
    double value = 0.0;
    while (in >> name >> value) figures.report[name] = value;
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !figures.report.count("shown")) {
        throw std::runtime_error("the start in " + folder.string() + " did not reach its main window" +
                                 (ended ? "" : " within two minutes") + " (its output: " +
                                 (folder / "startup.log").string() + ")");
    }
    return figures;
}

// The files of the data folder a start reads: all but the logs of its preparation.
bool read_at_start(const fs::directory_entry& entry) {
    return entry.is_regular_file() && entry.path().extension() != ".log";
}

// Whether a file of `source` is newer than `stamp`, or the stamp is missing.
bool changed_since(const fs::path& source, const fs::path& stamp) {
    if (!fs::exists(stamp)) return true;
    const auto made = fs::last_write_time(stamp);
    for (const auto& entry : fs::directory_iterator(source)) {
        if (read_at_start(entry) && entry.last_write_time() > made) return true;
    }
    return false;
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
    const fs::path folder = source.parent_path() / "bench_startup" / name;
    const fs::path stamp = folder / ".copied";
    if (changed_since(source, stamp)) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(source)) {
            if (read_at_start(entry)) fs::copy_file(entry.path(), folder / entry.path().filename());
        }
        if (events > 0) {
            const std::string file = "Generated.zod.mdb";
            fs::copy_file(generated_events_file("bench_events", events, 59), folder / file);
            remember_events_database(folder, file);
        }
        // A start checks a file written within 2 s of its check again at the next start
        // (see data/file_checks.h): the timed starts find the copies as a user's folder
        // is found, checked once and unchanged since.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        start_once(folder);
        std::ofstream{stamp};
    }
    return folder;
}

void start_up(benchmark::State& state, const std::string& name, std::int64_t events) {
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
        StartFigures figures;
        try {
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

double smallest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void BM_StartUpDefaultFolder(benchmark::State& state) { start_up(state, "default", 0); }
void BM_StartUpWith200000Events(benchmark::State& state) {
    start_up(state, "events_" + std::to_string(kManyEvents), kManyEvents);
}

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

}  // namespace
}  // namespace velmorak::bench
