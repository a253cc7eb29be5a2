// BACKUP USER FILES over a copy of the prepared data folder (VELMORAK_DATA, default
// build/testdata): every database file of the folder (place.mdb of about 86 MB, the star,
// option and tabulated files, the events database) copied into a dated backup folder as a
// reader gets it and each copy checked as a database. The time is the wall time of one
// backup; run under callgrind with --toggle-collect='velmorak::back_up_data_files*' to count
// the backup's own instructions beside another version's.

#include "bench_data.h"
#include "data/data_backup.h"
#include "data/entry_window_model.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace velmorak;
namespace fs = std::filesystem;

// A copy of the data folder's files (not its backups), made once a run.
fs::path folder_to_back_up() {
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("velmorak_bench_backup_" + std::to_string(::getpid()));
        fs::remove_all(f);
        fs::create_directories(f);
        for (const auto& entry : fs::directory_iterator(bench::data_folder()))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), f / entry.path().filename());
        return f;
    }();
    return folder;
}

void BM_BackUpDataFiles(benchmark::State& state) {
    if (!bench::have_data_files({"place.mdb"})) return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    const fs::path folder = folder_to_back_up();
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
}
BENCHMARK(BM_BackUpDataFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
