// BACKUP USER FILES over a copy of the prepared data folder (VELMORAK_DATA, default
// build/testdata): every database file of the folder (place.mdb of about 86 MB, the star,
// option and tabulated files, the events database) copied into a dated backup folder as a
// reader gets it and each copy checked as a database. BM_BackUpDataFiles times one backup
// (wall time), and BM_BackUpInstructions counts the backup's own instructions under callgrind
// (this program run again as a child under valgrind, --toggle-collect on
// velmorak::back_up_data_files), each with other processes holding 0 or 100,000 descriptors
// open: what the backup does for its own files must cost the same however many files other
// processes hold open.

#include "bench_data.h"
#include "data/data_backup.h"
#include "data/entry_window_model.h"
#include "new_process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace velmorak;
namespace fs = std::filesystem;

// A copy of the data folder's files (not its backups), made once a run, in `folder`/data.
fs::path folder_to_back_up() {
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("velmorak_bench_backup_" + std::to_string(::getpid()));
        fs::remove_all(f);
        fs::create_directories(f / "data");
        for (const auto& entry : fs::directory_iterator(bench::data_folder()))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), f / "data" / entry.path().filename());
        return f;
    }();
    return folder / "data";
}

// Other processes holding `count` descriptors open (on /dev/null) while this lives: as many
// processes as the limit of descriptors a process may hold asks for.
class DescriptorsHeldElsewhere {
public:
    explicit DescriptorsHeldElsewhere(long count) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        const long each = static_cast<long>(limit.rlim_max) - 64;
        for (long left = count; left > 0 && each > 0; left -= each) {
            const long here = std::min(left, each);
            int ready[2];
            if (::pipe(ready) != 0) return;
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ready[0]);
                long opened = 0;
                if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
                    while (opened < here && ::open("/dev/null", O_RDONLY) >= 0) ++opened;
                const char answer = opened == here ? 'y' : 'n';
                [[maybe_unused]] const ssize_t told = ::write(ready[1], &answer, 1);
                for (;;) ::pause();
            }
            ::close(ready[1]);
            char answer = 'n';
            if (pid > 0) {
                pids_.push_back(pid);
                if (::read(ready[0], &answer, 1) == 1 && answer == 'y') held_ += here;
            }
            ::close(ready[0]);
        }
        held_all_ = held_ == count;
    }
    ~DescriptorsHeldElsewhere() {
        for (const pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    DescriptorsHeldElsewhere(const DescriptorsHeldElsewhere&) = delete;
    DescriptorsHeldElsewhere& operator=(const DescriptorsHeldElsewhere&) = delete;
    bool held() const { return held_all_; }

private:
    std::vector<pid_t> pids_;
    long held_ = 0;
    bool held_all_ = false;
};

// The backup of the data folder "data" of the working folder, as the child under callgrind
// makes it; the backup folder made is removed again.
bench::Figures backup_in_this_process() {
    const BackupResult result = back_up_data_files(fs::current_path() / "data", LocalDateTime{2026, 1, 1, 0, 0, 0});
    std::error_code ignored;
    if (result.ok) fs::remove_all(result.folder, ignored);
    return {{"made", result.ok ? 1.0 : 0.0}};
}

void BM_BackUpDataFiles(benchmark::State& state) {
    if (!bench::have_data_files({"place.mdb"})) return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    const fs::path folder = folder_to_back_up();
    const DescriptorsHeldElsewhere held(state.range(0));
    if (!held.held()) return state.SkipWithError("other processes could not hold the descriptors open");
    int second = 0;
    for (auto _ : state) {
        const BackupResult result = back_up_data_files(folder, LocalDateTime{2026, 1, 1, 0, 0, second++});
        if (!result.ok) {
            state.SkipWithError(result.failure.c_str());
            break;
        }
        state.PauseTiming();
        fs::remove_all(result.folder);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(state.range(0)) + " descriptors open in other processes");
}
BENCHMARK(BM_BackUpDataFiles)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BackUpInstructions(benchmark::State& state) {
    const fs::path valgrind = "/usr/bin/valgrind";
    if (!fs::exists(valgrind)) return state.SkipWithError("valgrind is not installed");
    if (!bench::have_data_files({"place.mdb"})) return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    const fs::path folder = folder_to_back_up().parent_path();
    const DescriptorsHeldElsewhere held(state.range(0));
    if (!held.held()) return state.SkipWithError("other processes could not hold the descriptors open");
    for (auto _ : state) {
        try {
            const fs::path out = folder / "callgrind.out";
            const bench::ChildRun run = bench::run_child(
                valgrind,
                {"--tool=callgrind", "--collect-atstart=no", "--toggle-collect=velmorak::back_up_data_files*",
                 "--callgrind-out-file=" + out.string(), fs::read_symlink("/proc/self/exe").string(),
                 std::string(bench::kChildOption) + "backup"},
                folder, folder / "backup_callgrind.log", {}, "made", 30 * 60 * 1000);
            if (run.report.at("made") != 1.0) throw std::runtime_error("no backup was made");
            state.counters["backup_Minstr"] = bench::callgrind_millions(out);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    state.SetLabel(std::to_string(state.range(0)) + " descriptors open in other processes");
}
BENCHMARK(BM_BackUpInstructions)->Arg(0)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return velmorak::bench::benchmark_main_with_children(argc, argv, {{"backup", backup_in_this_process}});
}
