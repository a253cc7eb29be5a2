#pragma once
// Figures that only a new process gives: what the first chart, the first monthly page,
// the start-up or the atlas's first key cost a user who has just started the program.
// A benchmark starts a program (a probe built beside it, or itself again with
// --velmorak-child=NAME) once per iteration, waits for it without taking time from it,
// and reads the "name value" lines the child wrote to the file named by
// VELMORAK_PROBE_REPORT. A program whose main() calls run_as_child first does the step
// registered under NAME once and ends; otherwise it runs its benchmarks.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace velmorak::bench {

// "name value" lines: what a child reports.
using Figures = std::map<std::string, double>;

inline constexpr const char* kProbeReport = "VELMORAK_PROBE_REPORT";

// A child that has not reported by then is taken for hung.
inline constexpr int kChildTimeoutMs = 120000;

// What one child reported, with the wall time from its start to its end.
struct ChildRun {
    double wall_seconds = 0.0;
    Figures report;
};

// The program with this name beside the running benchmark (built in the same folder).
inline std::filesystem::path program_beside(const std::string& name) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// Starts `program` with `arguments` in `folder` (its output to `log`), with the
// variables `environment` set and the report file named in VELMORAK_PROBE_REPORT, waits
// for it and reads its report. Raises when it does not end within two minutes, ends
// otherwise than with 0, or reports no line `required`. A child run under a tool that
// slows it (callgrind) is given `timeout_ms` instead.
inline ChildRun run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder, const std::filesystem::path& log,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          const std::string& required, int timeout_ms = kChildTimeoutMs) {
    const std::filesystem::path report =
        std::filesystem::temp_directory_path() / ("velmorak_probe_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(report);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        ::setenv(kProbeReport, report.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Waits without waking up, so that the parent takes no time from the child it times.
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    bool ended = true;
    if (handle >= 0) {
        pollfd ready{handle, POLLIN, 0};
        ended = ::poll(&ready, 1, timeout_ms) == 1;
        ::close(handle);
    }
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    ChildRun run;
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    {
        std::ifstream in(report);
        std::string name;
        double value = 0.0;
        while (in >> name >> value) run.report[name] = value;
    }
    std::filesystem::remove(report);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !run.report.count(required)) {
        throw std::runtime_error(program.filename().string() + " in " + folder.string() + " did not end as it should" +
                                 (ended ? "" : " within " + std::to_string(timeout_ms / 1000) + " s") +
                                 " (its output: " + log.string() + ")");
    }
    return run;
}

// The files of a data folder a start reads: all but the logs of its preparation.
inline bool read_at_start(const std::filesystem::directory_entry& entry) {
    return entry.is_regular_file() && entry.path().extension() != ".log";
}

// A copy of the data folder `source` (its files a start reads) in `folder`, made again
// when a file of the data folder is newer than the copy: `prepare` then changes what
// the figure needs, and `first_start` starts the program there once, untimed, 2 s after
// the copy, so that the timed starts find the files checked and unchanged since (see
// data/file_checks.h), as a user's folder is found at its next start.
inline std::filesystem::path settled_copy(const std::filesystem::path& source, const std::filesystem::path& folder,
                                          const std::function<void(const std::filesystem::path&)>& prepare,
                                          const std::function<void(const std::filesystem::path&)>& first_start) {
    namespace fs = std::filesystem;
    const fs::path stamp = folder / ".copied";
    bool changed = !fs::exists(stamp);
    if (!changed) {
        const auto made = fs::last_write_time(stamp);
        for (const auto& entry : fs::directory_iterator(source))
            changed |= read_at_start(entry) && entry.last_write_time() > made;
    }
    if (changed) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(source)) {
            if (read_at_start(entry)) fs::copy_file(entry.path(), folder / entry.path().filename());
        }
        prepare(folder);
        ::usleep(2100 * 1000);
        first_start(folder);
        std::ofstream{stamp};
    }
    return folder;
}

// The instructions callgrind counted in its output file `file`, in millions: its "totals" line.
inline double callgrind_millions(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("totals:")) return std::stod(line.substr(7)) / 1e6;
    throw std::runtime_error("callgrind wrote no count in " + file.string());
}

// The instructions of a start of the program in `folder` to the main window, counted under
// callgrind, in millions: the program built with the start-up probe (bench/startup), beside
// the benchmark, with the offscreen platform; its output goes to startup_callgrind.log there.
inline double start_instructions(const std::filesystem::path& folder) {
    const std::filesystem::path out = folder / "callgrind.out";
    run_child("/usr/bin/valgrind",
              {"--tool=callgrind", "--callgrind-out-file=" + out.string(),
               program_beside("velmorak_startup_probe").string()},
              folder, folder / "startup_callgrind.log", {{"QT_QPA_PLATFORM", "offscreen"}}, "shown", 20 * 60 * 1000);
    const double instructions = callgrind_millions(out);
    std::filesystem::remove(out);
    return instructions;
}

// The instructions of callgrind's dump `number` in `dumps` (files "dump.N"), in millions.
inline double callgrind_dump_millions(const std::filesystem::path& dumps, int number) {
    return callgrind_millions(dumps / ("dump." + std::to_string(number)));
}

// The child's side: writes the figures to the report file the parent named.
inline void write_report(const Figures& figures) {
    const char* path = std::getenv(kProbeReport);
    if (path == nullptr) return;
    std::ofstream out(path);
    for (const auto& [name, value] : figures) out << name << ' ' << value << '\n';
}

inline double cpu_seconds_now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

inline double wall_seconds_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The steps a program can run as its own child, by name; each returns its figures.
using ChildSteps = std::map<std::string, std::function<Figures()>, std::less<>>;

inline constexpr std::string_view kChildOption = "--velmorak-child=";

// Runs the step named by --velmorak-child=NAME, writes its report and gives the exit
// status (0; 2 for an unknown name); -1 when the program was not started as a child.
inline int run_as_child(int argc, char** argv, const ChildSteps& steps) {
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (!argument.starts_with(kChildOption)) continue;
        const auto step = steps.find(argument.substr(kChildOption.size()));
        if (step == steps.end()) return 2;
        write_report(step->second());
        return 0;
    }
    return -1;
}

// This program again as a child running `step` in the current folder, with the variables
// `environment` set; its output goes to a log in the temporary folder, kept when it fails.
inline ChildRun run_self_as_child(const std::string& step, const std::string& required,
                                  const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const std::filesystem::path log = std::filesystem::temp_directory_path() /
                                      ("velmorak_child_" + step + "_" + std::to_string(::getpid()) + ".log");
    ChildRun run = run_child(std::filesystem::read_symlink("/proc/self/exe"), {std::string(kChildOption) + step},
                             std::filesystem::current_path(), log, environment, required);
    std::filesystem::remove(log);
    return run;
}

// A whole number from the variable `name`, or `otherwise` when it is not set.
inline int number_from_environment(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : otherwise;
}

// The smallest of a benchmark's repetitions, beside Google Benchmark's mean and median.
inline double smallest(const std::vector<double>& values) {
    double least = values.empty() ? 0.0 : values.front();
    for (double v : values) least = v < least ? v : least;
    return least;
}

// This program again as a child running `step` in `folder` under callgrind, which counts only
// the calls of the functions `toggle` names (--toggle-collect): the child's report, with the
// instructions counted, in millions, as "Minstr". Its output goes to a log in `folder`; it
// must report `required`.
inline Figures counted_child(const std::string& step, const std::string& toggle, const std::filesystem::path& folder,
                             const std::string& required) {
    const std::filesystem::path out = folder / "callgrind.out";
    ChildRun run = run_child("/usr/bin/valgrind",
                             {"--tool=callgrind", "--collect-atstart=no", "--toggle-collect=" + toggle,
                              "--callgrind-out-file=" + out.string(), std::filesystem::read_symlink("/proc/self/exe").string(),
                              std::string(kChildOption) + step},
                             folder, folder / (step + "_callgrind.log"), {}, required, 30 * 60 * 1000);
    run.report["Minstr"] = callgrind_millions(out);
    return run.report;
}

// main() of a benchmark program whose figures come from children of its own.
inline int benchmark_main_with_children(int argc, char** argv, const ChildSteps& steps) {
    if (const int status = run_as_child(argc, argv, steps); status >= 0) return status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace velmorak::bench
