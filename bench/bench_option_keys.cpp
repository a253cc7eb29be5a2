// What a choice made through the main window costs: its house system list, given the focus,
// moved a hundred times by the keys (Down and Up in turn), each key choosing the house system
// beside the one shown, which is stored and shown with the other lists as after any choice.
// Each run is a new process: the program with the probe of option_keys/option_keys_probe.cpp,
// in a copy of the data folder (VELMORAK_DATA, default build/testdata) made under
// bench_option_keys beside it and started once before, so that its files are found checked.
//
// BM_HouseSystemListMovedInstructions counts the hundred moves under callgrind
// (moves_Minstr), the start around them not counted.

#include "bench_data.h"
#include "new_process.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

ChildRun moves_once(const fs::path& folder, const std::vector<std::string>& under = {}) {
    const fs::path probe = program_beside("velmorak_option_keys_probe");
    std::vector<std::string> arguments = under;
    if (!under.empty()) arguments.push_back(probe.string());
    return run_child(under.empty() ? probe : fs::path("/usr/bin/valgrind"), arguments, folder,
                     folder / "option_keys.log", {{"QT_QPA_PLATFORM", "offscreen"}}, "moves", 30 * 60 * 1000);
}

// The copy of the data folder, made again when the data folder changed, and started once.
fs::path option_keys_folder() {
    const fs::path source = fs::absolute(data_folder());
    return settled_copy(
        source, source.parent_path() / "bench_option_keys" / "keys", [](const fs::path&) {},
        [](const fs::path& folder) { moves_once(folder); });
}

void BM_HouseSystemListMovedInstructions(benchmark::State& state) {
    if (!fs::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    if (!have_data_files({"option.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}))
        return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    for (auto _ : state) {
        try {
            const fs::path folder = option_keys_folder();
            const fs::path out = folder / "callgrind.out";
            moves_once(folder, {"--tool=callgrind", "--collect-atstart=no", "--toggle-collect=*moved_by_keys*",
                                "--callgrind-out-file=" + out.string()});
            state.counters["moves_Minstr"] = callgrind_millions(out);
            fs::remove(out);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    state.SetLabel("100 moves of the house system list");
}
BENCHMARK(BM_HouseSystemListMovedInstructions)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace velmorak::bench
