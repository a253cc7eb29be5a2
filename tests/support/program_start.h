#pragma once
// The program started as a user starts it, in a process of its own: the start-up probe
// (app/main.cpp linked with tests/support/start_probe.cpp) run in a data folder, given a
// time to reach its main window and killed when it has not ended by then, so that a
// start that would wait for ever fails its test instead of holding it. It may be started
// with a file-size limit (`ulimit -f`), every signal at its default as a shell leaves it.

#include "support/time_limit.h"
#include "support/without_file_privileges.h"

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace velmorak::test {

struct ProgramStart {
    bool ended_in_time = false;       // false: killed at the time-out
    bool main_window_shown = false;
    int status = 0;                   // as waitpid gives it (a signal that ended the start)
    std::vector<std::string> titles;  // of the messages it showed, in order
    std::vector<std::string> texts;
    // Every other window as it showed: its title and the texts of its labels, a tab before each.
    std::vector<std::string> windows;
    std::string cut_short;  // the data file the probe cut short once checked (VELMORAK_PROBE_CUT_SHORT)
    // With ProbeActs::lock_wait: as the last message showed, the waits for a lock begun and
    // the milliseconds of pause the connections asked for, waiting (-1: not told).
    long lock_waits = -1;
    long long paused_ms = -1;
    // What the other client (ProbeActs::other_client) was told and did, in order: "let go at
    // pause 3", "holds outer3.mdb as its check begins", "... as its check reads it whole", each
    // ending " failed" where it did not.
    std::vector<std::string> other_client;
};

// What the probe does besides starting the program.
struct ProbeActs {
    std::string cut_short_once_checked;  // a data file of the folder, cut short once checked
    std::optional<std::uintmax_t> cut_to;  // the size it is cut to; none: half its size
    long after_reads = 0;  // cut once the program has read it this many times more after its check
    std::optional<rlim_t> file_size_limit;  // the largest a file the program writes may grow (RLIMIT_FSIZE)
    // How long a wait for another program's lock lasts (none: the program's own time); the
    // start then tells its waits (ProgramStart::lock_waits).
    std::optional<std::chrono::milliseconds> lock_wait;
    // Another SQLite client of a data file the probe tells when to hold it and when to let it
    // go (SqliteClientOnCue::cue(); -1: none), waiting for its answer each time:
    int other_client = -1;
    // ... to let go as SQLite asks for this pause of a wait for a lock (1: the first; 0: never;
    // counted with lock_wait),
    long let_go_at_pause = 0;
    // ... to hold this data file ("": never) as the start's check of it begins (the window
    // naming the file shows), or, with at_whole_file_read, as the check goes on to read the
    // file whole (through a map of it).
    std::string hold_as_checked;
    bool at_whole_file_read = false;
    // Started without the administrator's privileges over files, as a user who may not read
    // every file (support/without_file_privileges.h).
    bool without_file_privileges = false;
};

// Starts the probe in `folder` and waits at most `limit` for it to end.
inline ProgramStart start_program_in(const std::filesystem::path& folder,
                                     std::chrono::seconds limit = std::chrono::seconds(60), const ProbeActs& acts = {}) {
    const std::filesystem::path report = folder.parent_path() / (folder.filename().string() + ".probe.txt");
    std::filesystem::remove(report);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("VELMORAK_PROBE_REPORT", report.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!acts.cut_short_once_checked.empty())
            ::setenv("VELMORAK_PROBE_CUT_SHORT", acts.cut_short_once_checked.c_str(), 1);
        if (acts.cut_to) ::setenv("VELMORAK_PROBE_CUT_TO", std::to_string(*acts.cut_to).c_str(), 1);
        if (acts.lock_wait)
            ::setenv("VELMORAK_PROBE_LOCK_WAIT_MS", std::to_string(acts.lock_wait->count()).c_str(), 1);
        if (acts.other_client >= 0)
            ::setenv("VELMORAK_PROBE_OTHER_CLIENT", std::to_string(acts.other_client).c_str(), 1);
        if (acts.let_go_at_pause > 0)
            ::setenv("VELMORAK_PROBE_LET_GO_AT_PAUSE", std::to_string(acts.let_go_at_pause).c_str(), 1);
        if (!acts.hold_as_checked.empty()) ::setenv("VELMORAK_PROBE_HOLD", acts.hold_as_checked.c_str(), 1);
        if (acts.at_whole_file_read) ::setenv("VELMORAK_PROBE_HOLD_AT", "whole-file read", 1);
        if (acts.after_reads > 0)
            ::setenv("VELMORAK_PROBE_CUT_AFTER_READS", std::to_string(acts.after_reads).c_str(), 1);
        // A signal the test ignores would stay ignored in the program: as a shell starts it,
        // a write past the file-size limit ends the program unless it says otherwise itself.
        ::signal(SIGXFSZ, SIG_DFL);
        if (acts.file_size_limit) {
            const rlimit limit{*acts.file_size_limit, *acts.file_size_limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        }
        if (acts.without_file_privileges && !give_up_file_privileges_for_programs_started()) ::_exit(124);
        ::execl(VELMORAK_START_PROBE, VELMORAK_START_PROBE, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ProgramStart start;
    int status = 0;
    start.ended_in_time = wait_within(child, limit, status);
    start.status = status;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line == "shown") start.main_window_shown = true;
        if (line.starts_with("cut short ")) start.cut_short = line.substr(10);
        if (line.starts_with("window ")) start.windows.push_back(line.substr(7));
        if (line.starts_with("other client ")) start.other_client.push_back(line.substr(13));
        if (line.starts_with("locks ")) {
            const std::size_t blank = line.find(' ', 6);
            start.lock_waits = std::stol(line.substr(6, blank - 6));
            start.paused_ms = std::stoll(line.substr(blank + 1));
        }
        if (!line.starts_with("message ")) continue;
        const std::size_t tab = line.find('\t');
        start.titles.push_back(line.substr(8, tab - 8));
        std::string text;
        for (std::size_t i = tab + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += line[i];
            }
        }
        start.texts.push_back(text);
    }
    std::filesystem::remove(report);
    return start;
}

}  // namespace velmorak::test
