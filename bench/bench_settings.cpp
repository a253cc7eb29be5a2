// What the settings editors write to the option database: one option switch written
// through (first record, edit, assign, update), a colour set of 140 fields saved over
// its record, a zodiac saved, and an aspect set renamed with the options that name it.
// Targets: a write-through store within 2 ms, a colour set saved within 5 ms. On a copy
// of the option.mdb of a data folder (VELMORAK_DATA, default build/testdata) made in the
// temporary folder (TMPDIR): each store is one committed transaction, so on a disk its
// time is mostly the file system's sync of the journal and the file; TMPDIR=/dev/shm
// shows the program's own share.

#include "data/aspect_table.h"
#include "data/colour_set_records.h"
#include "data/record_writes.h"
#include "data/zodiac_table.h"
#include "option_state.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The option state on a copy of the data folder's option.mdb, removed again.
struct Options : velmorak::bench::OptionState {
    fs::path folder;

    bool open() {
        const fs::path source = fs::path(velmorak::bench::data_folder()) / "option.mdb";
        if (!fs::exists(source)) return false;
        folder = fs::temp_directory_path() / ("velmorak_bench_settings_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        fs::copy_file(source, folder / "option.mdb", fs::copy_options::overwrite_existing);
        return OptionState::open(folder.string());
    }
    ~Options() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
};

void BM_WriteThroughStore(benchmark::State& state) {
    Options o;
    if (!o.open()) return state.SkipWithError("no option.mdb in VELMORAK_DATA");
    int node = 0;
    for (auto _ : state) {
        node = (node + 1) % 3;
        if (!velmorak::store_option(*o.chart_options.recordset, "moon_node", node, o.messages))
            return state.SkipWithError("store refused");
    }
}
BENCHMARK(BM_WriteThroughStore)->Unit(benchmark::kMicrosecond);

void BM_SaveColourSet(benchmark::State& state) {
    Options o;
    if (!o.open()) return state.SkipWithError("no option.mdb in VELMORAK_DATA");
    velmorak::db::Recordset& colours = *o.colour_set.colours_recordset;
    colours.seek(velmorak::db::SeekOp::Equal, {velmorak::db::Value("Screen")});
    std::optional<velmorak::db::Bookmark> bookmark = colours.bookmark();
    velmorak::ColourSetRecord set = velmorak::read_colour_set_record(colours);
    for (auto _ : state) {
        set.colours.aries_g ^= 0xFF;
        if (!velmorak::save_record(colours, bookmark, [&](velmorak::db::Recordset& r) { velmorak::write_colour_set(r, set); },
                                   o.messages, "duplicate"))
            return state.SkipWithError("save refused");
    }
}
BENCHMARK(BM_SaveColourSet)->Unit(benchmark::kMicrosecond);

void BM_SaveZodiac(benchmark::State& state) {
    Options o;
    if (!o.open()) return state.SkipWithError("no option.mdb in VELMORAK_DATA");
    velmorak::db::Recordset& zodiacs = *o.chart_options.zodiac_recordset;
    zodiacs.seek(velmorak::db::SeekOp::Equal, {velmorak::db::Value("Sidereal SVP")});
    std::optional<velmorak::db::Bookmark> bookmark = zodiacs.bookmark();
    velmorak::ZodiacEditor boxes;
    velmorak::load_zodiac_record(velmorak::read_zodiac_record(zodiacs), boxes);
    int minutes = 0;
    for (auto _ : state) {
        boxes.z_min = std::to_string(minutes = (minutes + 1) % 60);
        if (!velmorak::save_record(zodiacs, bookmark, [&](velmorak::db::Recordset& r) { velmorak::add_zodiac_record(r, boxes); },
                                   o.messages, "duplicate"))
            return state.SkipWithError("save refused");
    }
}
BENCHMARK(BM_SaveZodiac)->Unit(benchmark::kMicrosecond);

void BM_RenameAspectSet(benchmark::State& state) {
    Options o;
    if (!o.open()) return state.SkipWithError("no option.mdb in VELMORAK_DATA");
    std::string names[2] = {"All aspects", "Every aspect"};
    int k = 0;
    for (auto _ : state) {
        const auto outcome = velmorak::rename_aspect_set(*o.program_options.option_database, *o.aspect_set.aspects_recordset,
                                                         o.chart_options, o.program_options, names[k], names[1 - k],
                                                         o.messages);
        if (outcome != velmorak::AspectSetRename::renamed) return state.SkipWithError("rename refused");
        k = 1 - k;
    }
}
BENCHMARK(BM_RenameAspectSet)->Unit(benchmark::kMicrosecond);

}  // namespace
