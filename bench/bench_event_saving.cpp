// SAVE EVENT, and ADD EVENT with DELETE EVENT of the event added, as the entry window does
// them again and again, in tables of 1,000, 10,000 and 100,000 events: each write follows
// the file at its name and finds it as the program's own last commit left it. Target: one
// save, one add and one delete each within 1 M instructions at 1,000 events and within
// 4.9 M at every size (BM_SaveEventInstructions, BM_AddEventInstructions and
// BM_DeleteEventInstructions, under
// callgrind, the writes after the first counted and divided by their number); BM_SaveEvent
// times the saves. BM_DeleteAllInstructions counts ORGANISE EVENTS' DELETE ALL of the whole
// table, as the program makes it (its record of the files it writes kept), in one run.

#include "data/event_options.h"
#include "data/event_record.h"
#include "data/event_store.h"
#include "data/event_transfer.h"
#include "data/file_checks.h"
#include "event_store_world.h"
#include "new_process.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kCountedWrites = 10;

// Makes a data folder at `folder` whose default events database holds `count` events in
// "Events".
void make_saving_folder(const fs::path& folder, int count) {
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
}

// The program's event store on a data folder, with the 500th event shown in the window.
struct SavingWorld : EventStoreWorld {
    explicit SavingWorld(const fs::path& folder) : EventStoreWorld(folder) {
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
    // ADD EVENT of the window's event under a new name, then DELETE EVENT of the event
    // added, answered Yes, as the entry window does them: false when either was refused.
    bool add_and_delete(int n);
};

// The writes callgrind counts (by these functions' names).
[[gnu::noinline]] bool counted_add_event(SavingWorld& world, int n) {
    world.entry.set_text(EntryControl::inp_surname, "Added " + std::to_string(n));
    world.entry.event_bookmark.clear();
    return world.store.save_event() && !world.entry.event_bookmark.empty();
}
[[gnu::noinline]] bool counted_delete_event(SavingWorld& world) {
    world.messages.answer_next(MessageAnswer::Yes);
    return world.store.delete_entry_event();
}

bool SavingWorld::add_and_delete(int n) {
    const std::string shown = entry.event_bookmark;
    const bool written = counted_add_event(*this, n) && counted_delete_event(*this);
    entry.event_bookmark = shown;
    return written;
}

[[gnu::noinline]] int counted_saves(SavingWorld& world) {
    int written = 0;
    for (int n = 0; n < kCountedWrites; ++n) written += world.save(n) ? 1 : 0;
    return written;
}
int adds_and_deletes(SavingWorld& world) {
    int written = 0;
    for (int n = 0; n < kCountedWrites; ++n) written += world.add_and_delete(n) ? 1 : 0;
    return written;
}

// DELETE ALL of the table Events of the folder's default events database.
[[gnu::noinline]] bool counted_delete_all(EventTransfer& transfer, const fs::path& folder) {
    return transfer.delete_all({folder.string() + "/", "Velmorak.zod.mdb", "Events"}).outcome == TransferOutcome::done;
}

Figures delete_all_in_this_process() {
    const fs::path folder = fs::current_path() / "data";
    keep_notes_of_files_in(folder);  // as the program's start does
    EventTransfer transfer;
    return {{"writes", counted_delete_all(transfer, folder) ? 1.0 : 0.0}};
}

// A child's writes on the data folder "data" its parent made in its working folder, after
// one write of the same kind that is not counted.
Figures writes_in_this_process(bool (SavingWorld::*write)(int), int (*counted)(SavingWorld&)) {
    SavingWorld world(fs::current_path() / "data");
    if (!(world.*write)(-1)) return {};
    return {{"writes", static_cast<double>(counted(world))}};
}

void BM_SaveEvent(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("velmorak_bench_saving_" + std::to_string(::getpid()));
    make_saving_folder(folder, static_cast<int>(state.range(0)));
    {
        SavingWorld world(folder);
        int n = 0;
        for (auto _ : state)
            if (!world.save(n++)) return state.SkipWithError("the save was refused");
    }
    fs::remove_all(folder);
    state.SetLabel("SAVE EVENT of an event of a table of " + std::to_string(state.range(0)) + " events");
}
BENCHMARK(BM_SaveEvent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The instructions of one counted write (`step`, counted in `function`, which makes
// `counted` writes) in a child under callgrind, on a table of state.range(0) events.
void write_instructions(benchmark::State& state, const std::string& step, const std::string& function,
                        const std::string& counter, int counted = kCountedWrites) {
    const fs::path valgrind = "/usr/bin/valgrind";
    if (!fs::exists(valgrind)) return state.SkipWithError("valgrind is not installed");
    for (auto _ : state) {
        try {
            const fs::path folder = fs::temp_directory_path() / ("velmorak_bench_saving_cg_" + std::to_string(::getpid()));
            make_saving_folder(folder / "data", static_cast<int>(state.range(0)));
            const fs::path out = folder / "callgrind.out";
            const ChildRun run =
                run_child(valgrind,
                          {"--tool=callgrind", "--collect-atstart=no", "--toggle-collect=*" + function + "*",
                           "--callgrind-out-file=" + out.string(), fs::read_symlink("/proc/self/exe").string(),
                           std::string(kChildOption) + step},
                          folder, folder / "saving_callgrind.log", {}, "writes", 10 * 60 * 1000);
            if (run.report.at("writes") != counted) throw std::runtime_error("a write was refused");
            std::ifstream in(out);
            std::string line;
            while (std::getline(in, line))
                if (line.starts_with("totals:"))
                    state.counters[counter] = std::stod(line.substr(7)) / 1e6 / counted;
            fs::remove_all(folder);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    state.SetLabel(std::to_string(state.range(0)) + " events");
}

void BM_SaveEventInstructions(benchmark::State& state) {
    write_instructions(state, "saves", "counted_saves", "save_Minstr");
}
BENCHMARK(BM_SaveEventInstructions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_AddEventInstructions(benchmark::State& state) {
    write_instructions(state, "adds", "counted_add_event", "add_Minstr");
}
BENCHMARK(BM_AddEventInstructions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_DeleteEventInstructions(benchmark::State& state) {
    write_instructions(state, "adds", "counted_delete_event", "delete_Minstr");
}
BENCHMARK(BM_DeleteEventInstructions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_DeleteAllInstructions(benchmark::State& state) {
    write_instructions(state, "delete_all", "counted_delete_all", "delete_all_Minstr", 1);
}
BENCHMARK(BM_DeleteAllInstructions)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace velmorak::bench

int main(int argc, char** argv) {
    return velmorak::bench::benchmark_main_with_children(argc, argv,
                                                         {{"saves",
                                                           [] {
                                                               return velmorak::bench::writes_in_this_process(
                                                                   &velmorak::bench::SavingWorld::save,
                                                                   velmorak::bench::counted_saves);
                                                           }},
                                                          {"adds",
                                                           [] {
                                                               return velmorak::bench::writes_in_this_process(
                                                                   &velmorak::bench::SavingWorld::add_and_delete,
                                                                   velmorak::bench::adds_and_deletes);
                                                           }},
                                                          {"delete_all", velmorak::bench::delete_all_in_this_process}});
}
