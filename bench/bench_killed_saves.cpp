// How much of its bound a save of the program's own leaves when it is killed: SAVE, ADD and
// DELETE EVENT as the entry window makes them, and DELETE ALL as ORGANISE EVENTS makes it, in
// an events file of 1,000, 10,000 and 100,000 generated events, each killed as it begins its
// last write of the file (counted in a run of the same save that is not killed). A journal
// left beside the program's own file is SQLite's to roll back silently only while the file's
// status-change time is no later than the journal's last change (the end of the save's last
// sync, which the program's shim marks on it) by more than db::kOwnSaveSpanNs. The counters:
// `writes`, the writes of the file the save made; `gap_ms`, the file's status-change time less
// the journal's modification time after the kill; `margin_ms`, what the bound leaves
// (kOwnSaveSpanNs less the gap). Each save runs in a child of its own on a fresh copy of the
// file.

#include "data/event_options.h"
#include "data/event_store.h"
#include "data/event_transfer.h"
#include "data/file_checks.h"
#include "generated_events.h"
#include "platform/db/journal_check.h"
#include "support/child_text.h"
#include "support/fault_vfs.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTable = "Generated";

enum class KilledSave { save, add, remove, remove_all };

// A fault shim decision that counts the writes of `file` into `*writes` and kills the process
// as it begins the `kill_at`-th (never for 0).
test::FaultVfs::Decide writes_of(const std::string& file, int kill_at, int* writes) {
    const std::string path = fs::canonical(file).string();
    return [path, kill_at, writes](test::FileOp op, const std::string& written) {
        if (op == test::FileOp::write && written == path && ++*writes == kill_at) ::kill(::getpid(), SIGKILL);
        return SQLITE_OK;
    };
}

// The save in a child on the events file `file` of the data folder `folder`, the writes of
// the file counted from the save's beginning and the child killed at the `kill_at`-th (0:
// never). What the child said: the writes when not killed.
std::optional<test::ChildText> save_in_a_child(const fs::path& folder, const std::string& file, KilledSave save,
                                               int kill_at) {
    return test::text_from_child([&]() -> std::string {
        keep_notes_of_files_in(folder);  // as the program's start does
        test::FaultVfs vfs;
        int writes = 0;
        if (save == KilledSave::remove_all) {
            EventTransfer transfer;
            vfs.set(writes_of(file, kill_at, &writes));
            const TransferResult done = transfer.delete_all({folder.string() + "/", fs::path(file).filename().string(), kTable});
            return done.outcome == TransferOutcome::done ? std::to_string(writes) : "not made: " + done.failure;
        }
        EventsLocation location;
        ChartSlots slots;
        EntryWindowModel entry;
        MemoryEventOptions options;
        options.path = folder.string() + "/";
        options.name = fs::path(file).filename().string();
        options.table = kTable;
        EventStoreHooks hooks;
        RecordingMessages messages;
        EventStore store(location, slots, entry, options, hooks, messages, folder.string());
        store.open_events_database_at_start();
        if (!location.events_recordset) return "not made: no events table";
        // An event about half-way through the name order, in the window.
        location.events_recordset->seek(db::SeekOp::GreaterEqual, {db::Value("M")});
        if (location.events_recordset->no_match()) location.events_recordset->move_first();
        entry.event_bookmark = store.current_bookmark();
        store.show_current_event_record();
        if (save == KilledSave::add) {
            entry.event_bookmark.clear();
            entry.set_text(EntryControl::inp_surname, "Added by the benchmark");
        } else if (save == KilledSave::save) {
            entry.set_text(EntryControl::inp_place, "Saved by the benchmark");
        }
        vfs.set(writes_of(file, kill_at, &writes));
        bool made = false;
        if (save == KilledSave::remove) {
            messages.answer_next(MessageAnswer::Yes);
            made = store.delete_entry_event();
        } else {
            made = store.save_event();
        }
        return made ? std::to_string(writes) : "not made";
    });
}

std::int64_t ns_of(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

void killed_at_last_write(benchmark::State& state, KilledSave save) {
    if (!have_data_files({"place.mdb"})) return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    const std::int64_t count = state.range(0);
    const fs::path folder = fs::temp_directory_path() / ("velmorak_bench_killed_" + std::to_string(::getpid()));
    const std::string file = (folder / (std::string(kTable) + ".zod.mdb")).string();
    const auto fresh_copy = [&] {
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(generated_events_file("bench_events", count, 59), file);
    };
    for (auto _ : state) {
        try {
            fresh_copy();
            const auto counted = save_in_a_child(folder, file, save, 0);
            if (!counted || !WIFEXITED(counted->status) || counted->text.starts_with("not made"))
                throw std::runtime_error("the save was not made: " + (counted ? counted->text : std::string()));
            const int writes = std::stoi(counted->text);
            fresh_copy();
            const auto killed = save_in_a_child(folder, file, save, writes);
            struct stat file_st {}, journal_st {};
            if (!killed || !WIFSIGNALED(killed->status) || ::stat(file.c_str(), &file_st) != 0 ||
                ::stat((file + "-journal").c_str(), &journal_st) != 0)
                throw std::runtime_error("the save was not killed with its journal left");
            const std::int64_t gap = ns_of(file_st.st_ctim) - ns_of(journal_st.st_mtim);
            state.counters["writes"] = writes;
            state.counters["gap_ms"] = static_cast<double>(gap) / 1e6;
            state.counters["margin_ms"] = static_cast<double>(db::kOwnSaveSpanNs - gap) / 1e6;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    fs::remove_all(folder);
    state.SetLabel(std::to_string(count) + " events");
}

void BM_SaveEventKilledAtItsLastWrite(benchmark::State& state) { killed_at_last_write(state, KilledSave::save); }
void BM_AddEventKilledAtItsLastWrite(benchmark::State& state) { killed_at_last_write(state, KilledSave::add); }
void BM_DeleteEventKilledAtItsLastWrite(benchmark::State& state) { killed_at_last_write(state, KilledSave::remove); }
void BM_DeleteAllKilledAtItsLastWrite(benchmark::State& state) { killed_at_last_write(state, KilledSave::remove_all); }

BENCHMARK(BM_SaveEventKilledAtItsLastWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_AddEventKilledAtItsLastWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_DeleteEventKilledAtItsLastWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_DeleteAllKilledAtItsLastWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace velmorak::bench
