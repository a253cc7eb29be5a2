// The upgrade of a user's place.mdb made by an earlier content version to the one the
// data folder holds (VELMORAK_DATA, default build/testdata): each iteration a new
// process upgrades a fresh copy of the user's folder, as a start does before its first
// paint (BM_PlaceUpgrade: CPU, peak memory, bytes written, the heap in use and kept free
// afterwards), and once under callgrind (BM_PlaceUpgradeInstructions, the upgrade's
// instructions in millions), every figure for two earlier versions:
// - "small": 500 places on another zone, 900 places under another region name;
// - "real size": as the previous version differs, 12,443 places under another region
//   name (the new version renamed their regions) and 500 on another zone.
// Target (the real size): at most 15,000 M instructions and 120 MB peak; the fitness
// check is SQLite's integrity check, most of the time.
//
// The earlier version is made from the data folder's place.mdb (both the place and its
// zone row under the earlier region name, each place keeping its GeoNames id), and
// stamped as delivered. The user's copy of it then has five zones of the user's own,
// three places deleted and two added.

#include "bench_data.h"
#include "data/reference_upgrade.h"
#include "new_process.h"
#include "platform/db/recordset.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

const LocalDateTime kUpgradeTime{2026, 12, 15, 9, 0, 0};

// Every `step`-th record of a table from `first` on, given to `change`.
template <typename Change>
void each_nth(db::Database& database, const char* table, int first, int step, int count, Change change) {
    auto rs = database.open_table(table);
    int k = 0, done = 0;
    for (rs->move_first(); !rs->eof() && done < count; rs->move_next(), ++k) {
        if (k < first || (k - first) % step != 0) continue;
        change(*rs);
        ++done;
    }
}

// How an earlier version differs from the data folder's: places on another zone and
// places under another region name (every `renamed_step`-th from the 11th).
struct EarlierVersion {
    const char* folder;
    int zones_changed;
    int renamed;
    int renamed_step;
};
constexpr EarlierVersion kSmall{"small", 500, 900, 53};
constexpr EarlierVersion kRealSize{"real_size", 500, 12443, 10};
const EarlierVersion& earlier_version(std::int64_t which) { return which ? kRealSize : kSmall; }

// The earlier version's file from the current one, stamped as delivered.
void make_previous(const fs::path& file, const EarlierVersion& version) {
    auto database = db::Database::open(file.string());
    db::Transaction transaction(*database);
    each_nth(*database, "place_time_zones", 7, 97, version.zones_changed, [](db::Recordset& rs) {
        rs.edit();
        rs.set("time_zone", rs.get("time_zone").text_or_empty() == "Europe/Berlin" ? "Europe/Paris" : "Europe/Berlin");
        rs.update();
    });
    // A region renamed: the place and its zone row under the earlier name.
    std::vector<std::string> renamed;
    each_nth(*database, "places", 11, version.renamed_step, version.renamed, [&](db::Recordset& rs) {
        renamed.push_back(rs.get("tpl_place").text_or_empty() + '\t' + rs.get("tpl_region").text_or_empty() + '\t' +
                          rs.get("tpl_country").text_or_empty());
        rs.edit();
        rs.set("tpl_region", rs.get("tpl_region").text_or_empty() + " (earlier)");
        rs.update();
    });
    std::sort(renamed.begin(), renamed.end());
    auto zones = database->open_table("place_time_zones");
    for (zones->move_first(); !zones->eof(); zones->move_next()) {
        const std::string key = zones->get("tpl_place").text_or_empty() + '\t' +
                                zones->get("tpl_region").text_or_empty() + '\t' +
                                zones->get("tpl_country").text_or_empty();
        if (!std::binary_search(renamed.begin(), renamed.end(), key)) continue;
        zones->edit();
        zones->set("tpl_region", zones->get("tpl_region").text_or_empty() + " (earlier)");
        zones->update();
    }
    transaction.commit();
    database->close();
    stamp_shipped_file(file, "place.mdb");
}

// The user's own changes to the file.
void make_users_changes(const fs::path& file) {
    auto database = db::Database::open(file.string());
    db::Transaction transaction(*database);
    each_nth(*database, "place_time_zones", 1000, 20011, 5, [](db::Recordset& rs) {
        rs.edit();
        rs.set("time_zone", "Asia/Tokyo");
        rs.update();
    });
    each_nth(*database, "places", 3000, 30011, 3, [](db::Recordset& rs) { rs.delete_record(); });
    auto places = database->open_table("places");
    for (const char* name : {"Velmorak Hollow", "Upper Velmorak"}) {
        places->add_new();
        places->set("tpl_place", name);
        places->set("tpl_region", "Bavaria");
        places->set("tpl_country", "Germany");
        places->update();
    }
    transaction.commit();
    database->close();
}

// The folders under bench_upgrade/VERSION beside the data folder: "new" (the data
// folder's place.mdb, delivered), "user" (the user's folder of the earlier version) and
// "run" (a copy of "user" each run upgrades); made again when the data folder's file changed.
fs::path upgrade_folders(const EarlierVersion& version) {
    const fs::path source = fs::absolute(data_folder()) / "place.mdb";
    const fs::path folders = source.parent_path().parent_path() / "bench_upgrade" / version.folder;
    const fs::path stamp = folders / ".made";
    if (!fs::exists(stamp) || fs::last_write_time(source) > fs::last_write_time(stamp)) {
        fs::remove_all(folders);
        fs::create_directories(folders / "new");
        fs::create_directories(folders / "user");
        fs::copy_file(source, folders / "new" / "place.mdb");
        fs::copy_file(source, folders / "user" / "place.mdb");
        make_previous(folders / "user" / "place.mdb", version);
        make_users_changes(folders / "user" / "place.mdb");
        std::ofstream{stamp};
    }
    fs::remove_all(folders / "run");
    fs::create_directories(folders / "run");
    fs::copy_file(folders / "user" / "place.mdb", folders / "run" / "place.mdb");
    return folders;
}

// A figure of /proc/self/status or /proc/self/io ("VmHWM:" in kB, "wchar:" in bytes).
double proc_figure(const char* file, const char* name) {
    std::ifstream in(file);
    std::string word;
    while (in >> word)
        if (word == name) {
            double value = 0;
            in >> value;
            return value;
        }
    return 0;
}

// The child's step: the upgrade of "run" from "new", in the current folder.
Figures upgrade_in_this_process() {
    const double cpu = cpu_seconds_now(), wall = wall_seconds_now();
    const double written = proc_figure("/proc/self/io", "wchar:");
    const FolderUpgrade upgrade = upgrade_data_folder("run", "new", kUpgradeTime, false);
    Figures figures;
    figures["cpu_ms"] = 1e3 * (cpu_seconds_now() - cpu);
    figures["wall_ms"] = 1e3 * (wall_seconds_now() - wall);
    figures["peak_mb"] = proc_figure("/proc/self/status", "VmHWM:") / 1024.0;
    figures["written_mb"] = (proc_figure("/proc/self/io", "wchar:") - written) / 1048576.0;
    const struct mallinfo2 heap = mallinfo2();
    figures["heap_in_use_mb"] = static_cast<double>(heap.uordblks) / 1048576.0;
    figures["heap_kept_free_mb"] = static_cast<double>(heap.fordblks) / 1048576.0;
    const FileUpgrade* place = nullptr;
    for (const FileUpgrade& f : upgrade.files)
        if (f.file == "place.mdb") place = &f;
    if (!place || place->action != FileUpgrade::Action::Upgraded) {
        std::fprintf(stderr, "the place file was not upgraded: %s\n", place ? place->summary().c_str() : "not named");
        return {};
    }
    figures["rows_added"] = static_cast<double>(place->rows_added);
    figures["rows_updated"] = static_cast<double>(place->rows_updated);
    figures["rows_kept"] = static_cast<double>(place->rows_kept);
    figures["rows_removed"] = static_cast<double>(place->rows_removed);
    return figures;
}

void BM_PlaceUpgrade(benchmark::State& state) {
    if (!have_data_files({"place.mdb"})) return state.SkipWithError("no place.mdb in VELMORAK_DATA");
    for (auto _ : state) {
        state.PauseTiming();
        fs::path folders;
        try {
            folders = upgrade_folders(earlier_version(state.range(0)));
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.ResumeTiming();
        ChildRun run;
        try {
            run = run_child(fs::read_symlink("/proc/self/exe"), {std::string(kChildOption) + "place_upgrade"}, folders,
                            folders / "upgrade.log", {}, "cpu_ms");
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.SetIterationTime(run.report["wall_ms"] / 1e3);
        for (const auto& [name, value] : run.report)
            if (name != "wall_ms") state.counters[name] = value;
    }
}
BENCHMARK(BM_PlaceUpgrade)->Arg(0)->Arg(1)->ArgName("real_size")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(1)->Repetitions(3)->ComputeStatistics("min", smallest);

// The same upgrade under callgrind, counted from the upgrade's call to its return.
void BM_PlaceUpgradeInstructions(benchmark::State& state) {
    const fs::path valgrind = "/usr/bin/valgrind";
    if (!fs::exists(valgrind)) return state.SkipWithError("valgrind is not installed");
    if (!have_data_files({"place.mdb"})) return state.SkipWithError("no place.mdb in VELMORAK_DATA");
    for (auto _ : state) {
        try {
            const fs::path folders = upgrade_folders(earlier_version(state.range(0)));
            const fs::path out = folders / "callgrind.out";
            run_child(valgrind,
                      {"--tool=callgrind", "--collect-atstart=no", "--toggle-collect=*upgrade_data_folder*",
                       "--callgrind-out-file=" + out.string(), fs::read_symlink("/proc/self/exe").string(),
                       std::string(kChildOption) + "place_upgrade"},
                      folders, folders / "upgrade_callgrind.log", {}, "cpu_ms", 30 * 60 * 1000);
            std::ifstream in(out);
            std::string line;
            while (std::getline(in, line))
                if (line.starts_with("totals:")) state.counters["upgrade_Minstr"] = std::stod(line.substr(7)) / 1e6;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}
BENCHMARK(BM_PlaceUpgradeInstructions)->Arg(0)->Arg(1)->ArgName("real_size")->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace velmorak::bench

int main(int argc, char** argv) {
    return velmorak::bench::benchmark_main_with_children(
        argc, argv, {{"place_upgrade", velmorak::bench::upgrade_in_this_process}});
}
