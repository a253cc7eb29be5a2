// The event database tools on full-size tables: moving every event of a 10,000-event
// table into a table of another file (one transaction over both files), deleting the
// 10,000 events a list shows (each checked against its line, in one unit), and reading
// the event search list of a 20,000-event table. Targets: the move and the deletion
// under 1 s each, the list under 100 ms.

#include "data/event_record.h"
#include "data/event_search_list.h"
#include "data/event_transfer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using namespace velmorak;
namespace fs = std::filesystem;

fs::path bench_folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("velmorak_bench_events_" + std::to_string(::getpid()));
        fs::remove_all(f);
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// A new events database with the table "Events" holding `count` full events.
void make_table(const fs::path& file, int count) {
    fs::remove(file);
    auto database = db::Database::create(file.string());
    database->create_table(event_table_definition("Events"));
    for (const auto& index : event_table_indexes()) database->create_index("Events", index);
    auto rs = database->open_table("Events");
    db::Transaction tx(*database);
    for (int i = 0; i < count; ++i) {
        rs->add_new();
        for (int k = 1; k <= event_column::last_event_field; ++k) rs->set(event_field(k).name, std::string("1"));
        rs->set("F_Surname", "Surname" + std::to_string(i));
        rs->set("F_Firstname", "First" + std::to_string(i % 97));
        rs->set("F_Event", "Birth");
        rs->set("F_Place", "Place" + std::to_string(i % 997));
        rs->set("F_month", std::to_string(1 + i % 12));
        rs->set("F_year", std::to_string(1900 + i % 100));
        rs->update();
    }
    tx.commit();
    database->close();
}

void BM_MoveAllAcrossTwoFiles(benchmark::State& state) {
    const fs::path from = bench_folder() / "From.zod.mdb";
    const fs::path to = bench_folder() / "To.zod.mdb";
    const TransferSide source{bench_folder().string() + "/", "From.zod.mdb", "Events"};
    const TransferSide destination{bench_folder().string() + "/", "To.zod.mdb", "Events"};
    long moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        make_table(from, 10000);
        make_table(to, 0);
        EventTransfer transfer;
        state.ResumeTiming();
        moved = transfer.move_all(source, destination).transferred;
        transfer.close();
    }
    if (moved != 10000) state.SkipWithError("not every event moved");
    state.SetLabel("move all of 10,000 events into another file");
}
BENCHMARK(BM_MoveAllAcrossTwoFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteAllOf10000Events(benchmark::State& state) {
    const fs::path file = bench_folder() / "Delete.zod.mdb";
    const TransferSide side{bench_folder().string() + "/", "Delete.zod.mdb", "Events"};
    long deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        make_table(file, 10000);
        EventTransfer transfer;
        state.ResumeTiming();
        deleted = transfer.delete_all(side).transferred;
        transfer.close();
    }
    if (deleted != 10000) state.SkipWithError("not every event deleted");
    state.SetLabel("delete all of a table of 10,000 events");
}
BENCHMARK(BM_DeleteAllOf10000Events)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchListOf20000Events(benchmark::State& state) {
    const fs::path file = bench_folder() / "Search.zod.mdb";
    make_table(file, 20000);
    auto database = db::Database::open(file.string());
    auto events = database->open_table("Events");
    std::size_t lines = 0;
    for (auto _ : state) lines = read_event_list(*events, "Name_Event").lines.size();
    if (lines != 20000) state.SkipWithError("not every event listed");
    state.SetLabel("the event search list of 20,000 events");
}
BENCHMARK(BM_SearchListOf20000Events)->Unit(benchmark::kMillisecond);

}  // namespace
