// What a choice stored in the option record as the user makes it costs: a hundred house
// systems chosen one after another, each stored in option.mdb as the main window's house
// system list stores it (ChartOptions::store), in a copy of the data folder's option.mdb
// (VELMORAK_DATA, default build/testdata).
//
// BM_StoredChoicesInstructions counts them under callgrind: this program again as a child,
// --toggle-collect on velmorak::ChartOptions::store, so that only the stores are counted, not
// the opening of the option database around them.

#include "bench_data.h"
#include "new_process.h"
#include "option_state.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kChoices = 100;
// The house systems chosen in turn: each choice another than the one before.
constexpr std::array<const char*, 4> kHouseSystems = {"Koch", "Regiomontanus", "Equal", "Placidus"};

// The hundred choices in the option.mdb of the folder "data" its parent made in its working
// folder; "stored" 1 where the record holds the last one after them.
Figures store_choices_in_this_process() {
    OptionState o;
    if (!o.open((fs::current_path() / "data").string())) return {};
    for (int i = 0; i < kChoices; ++i)
        o.chart_options.store("house_system", db::Value(kHouseSystems[static_cast<std::size_t>(i) % kHouseSystems.size()]));
    const char* last = kHouseSystems[static_cast<std::size_t>(kChoices - 1) % kHouseSystems.size()];
    return {{"stored", o.chart_options.field("house_system").text_or_empty() == last ? 1.0 : 0.0}};
}

void BM_StoredChoicesInstructions(benchmark::State& state) {
    if (!fs::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    if (!have_data_files({"option.mdb"})) return state.SkipWithError("no option.mdb in VELMORAK_DATA");
    const fs::path folder = fs::temp_directory_path() / ("velmorak_bench_choices_" + std::to_string(::getpid()));
    for (auto _ : state) {
        try {
            fs::remove_all(folder);
            fs::create_directories(folder / "data");
            fs::copy_file(fs::path(data_folder()) / "option.mdb", folder / "data" / "option.mdb");
            const Figures counted = counted_child("store", "velmorak::ChartOptions::store*", folder, "stored");
            if (counted.at("stored") != 1.0) throw std::runtime_error("the last choice was not stored");
            state.counters["store_Minstr"] = counted.at("Minstr");
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    fs::remove_all(folder);
    state.SetLabel(std::to_string(kChoices) + " house systems stored");
}
BENCHMARK(BM_StoredChoicesInstructions)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace velmorak::bench

int main(int argc, char** argv) {
    return velmorak::bench::benchmark_main_with_children(argc, argv,
                                                          {{"store", velmorak::bench::store_choices_in_this_process}});
}
