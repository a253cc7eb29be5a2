// SAVE EVENT of an event shown from a table of 1,000 events, as the entry window saves it
// again and again (its place changed each time): each save follows the file at its name
// and finds it as the program's own last commit left it. Target: one save within 1 M
// instructions (BM_SaveEventInstructions, under callgrind, the saves after the first
// counted and divided by their number); BM_SaveEvent times them.

#include "data/event_options.h"
#include "data/event_record.h"
#include "data/event_store.h"
#include "new_process.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kCountedSaves = 10;

// A data folder whose default events database holds `count` events in "Events".
fs::path saving_folder(int count) {
    const fs::path folder = fs::temp_directory_path() / ("velmorak_bench_saving_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto database = db::Database::create((folder / "Velmorak.zod.mdb").string());
    database->create_table(event_table_definition("Events"));
    for (const auto& index : event_table_indexes()) database->create_index("Events", index);
    auto rs = database->open_table("Events");
    db::Transaction tx(*database);
    for (int i = 0; i < count; ++i) {
        rs->add_new();
        const std::pair<const char*, std::string> fields[] = {
            {"F_Surname", "Surname" + std::to_string(i)}, {"F_Firstname", "Ann"}, {"F_Event", "Birth"},
            {"F_Version", "1"}, {"F_Place", "Leeds"}, {"F_Lat_deg", "53"}, {"F_Lat_ns", "N"}, {"F_lat_min", "48"},
            {"F_lat_sec", "0"}, {"F_long_deg", "1"}, {"F_long_ew", "W"}, {"F_long_min", "33"}, {"F_long_sec", "0"},
            {"F_day", "7"}, {"F_month", "3"}, {"F_year", "1985"}, {"F_gj", "G"}, {"F_hours", "15"}, {"F_mins", "5"},
            {"F_secs", "9"}, {"F_time_zone", "GMT"}, {"F_lz", "Z"}, {"F_med_deg", "0"}, {"F_med_ew", "W"},
            {"F_med_min", "0"}, {"F_dst", "0"}};
        for (const auto& [field, value] : fields) rs->set(field, value);
        rs->update();
    }
    tx.commit();
    database->close();
    return folder;
}

// The program's event store on a data folder, with the 500th event shown in the window.
struct SavingWorld {
    explicit SavingWorld(const fs::path& folder)
        : store(location, slots, entry, options, hooks, messages, folder.string()) {
        store.open_events_database_at_start();
        location.events_recordset->move_first();
        for (int i = 0; i < 500; ++i) location.events_recordset->move_next();
        entry.event_bookmark = store.current_bookmark();
        store.show_current_event_record();
    }
    // Changes the place and saves: false when the save was refused.
    bool save(int n) {
        entry.set_text(EntryControl::inp_place, "Place " + std::to_string(n));
        return store.save_event();
    }

    EventsLocation location;
    ChartSlots slots;
    EntryWindowModel entry;
    MemoryEventOptions options;
    EventStoreHooks hooks;
    RecordingMessages messages;
    EventStore store;
};

// The saves callgrind counts (by this function's name).
[[gnu::noinline]] int counted_saves(SavingWorld& world) {
    int saved = 0;
    for (int n = 0; n < kCountedSaves; ++n) saved += world.save(n) ? 1 : 0;
    return saved;
}

Figures saves_in_this_process() {
    const fs::path folder = saving_folder(1000);
    int saved = 0;
    {
        SavingWorld world(folder);
        if (!world.save(-1)) return {};
        saved = counted_saves(world);
    }
    fs::remove_all(folder);
    return {{"saves", static_cast<double>(saved)}};
}

void BM_SaveEvent(benchmark::State& state) {
    const fs::path folder = saving_folder(1000);
    {
        SavingWorld world(folder);
        int n = 0;
        for (auto _ : state)
            if (!world.save(n++)) return state.SkipWithError("the save was refused");
    }
    fs::remove_all(folder);
    state.SetLabel("SAVE EVENT of an event of a table of 1,000 events");
}
BENCHMARK(BM_SaveEvent)->Unit(benchmark::kMicrosecond);

void BM_SaveEventInstructions(benchmark::State& state) {
    const fs::path valgrind = "/usr/bin/valgrind";
    if (!fs::exists(valgrind)) return state.SkipWithError("valgrind is not installed");
    for (auto _ : state) {
        try {
            const fs::path folder = fs::temp_directory_path() / ("velmorak_bench_saving_cg_" + std::to_string(::getpid()));
            fs::create_directories(folder);
            const fs::path out = folder / "callgrind.out";
            const ChildRun run =
                run_child(valgrind,
                          {"--tool=callgrind", "--collect-atstart=no", "--toggle-collect=*counted_saves*",
                           "--callgrind-out-file=" + out.string(), fs::read_symlink("/proc/self/exe").string(),
                           std::string(kChildOption) + "saves"},
                          folder, folder / "saving_callgrind.log", {}, "saves", 10 * 60 * 1000);
            if (run.report.at("saves") != kCountedSaves) throw std::runtime_error("a save was refused");
            std::ifstream in(out);
            std::string line;
            while (std::getline(in, line))
                if (line.starts_with("totals:"))
                    state.counters["save_Minstr"] = std::stod(line.substr(7)) / 1e6 / kCountedSaves;
            fs::remove_all(folder);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}
BENCHMARK(BM_SaveEventInstructions)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace velmorak::bench

int main(int argc, char** argv) {
    return velmorak::bench::benchmark_main_with_children(argc, argv,
                                                         {{"saves", velmorak::bench::saves_in_this_process}});
}
