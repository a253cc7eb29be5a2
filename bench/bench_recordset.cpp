// Seek + six records read on a 200,000-row event table: the pattern of the event
// lists and searches. Reports seeks (each with 6 move_next and field reads) per second.

#include "platform/db/recordset.h"
#include "platform/db/sqlite_support.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using namespace velmorak::db;

// Together with the 50,000 surnames below, this gives four rows to each surname.
constexpr int kRows = 200000;

// Shared by the fixture's "Events" table and the bulk-write benchmark, which changes only the
// name, so both carry the same fields and indexes.
TableDef event_table() {
    TableDef def;
    def.name = "Events";
    const std::pair<const char*, int> fields[] = {
        {"F_Event", 30},        {"F_Version", 3},        {"F_Title", 30},         {"F_Surname", 40},
        {"F_Firstname", 40},    {"F_Place", 40},         {"F_Lat_deg", 2},        {"F_Lat_ns", 1},
        {"F_lat_min", 2},       {"F_lat_sec", 2},        {"F_long_deg", 3},       {"F_long_ew", 1},
        {"F_long_min", 2},      {"F_long_sec", 2},       {"F_day", 2},            {"F_month", 2},
        {"F_year", 6},          {"F_gj", 1},             {"F_hours", 2},          {"F_mins", 2},
        {"F_secs", 2},          {"F_msecs", 3},          {"F_time_zone", 3},      {"F_lz", 1},
        {"F_med_deg", 3},       {"F_med_ew", 1},         {"F_med_min", 2},        {"F_dst", 3},
        {"F_epoch_place", 40},  {"F_epoch_lat_deg", 2},  {"F_epoch_lat_ns", 1},   {"F_epoch_lat_min", 2},
        {"F_epoch_lat_sec", 2}, {"F_epoch_long_deg", 3}, {"F_epoch_long_ew", 1},  {"F_epoch_long_min", 2},
        {"F_epoch_long_sec", 2}, {"F_epoch_day", 2},     {"F_epoch_month", 2},    {"F_epoch_year", 6},
        {"F_epoch_hours", 2},   {"F_epoch_mins", 2},     {"F_epoch_secs", 2},     {"F_epoch_msecs", 3},
        {"F_moon_on_asc", 3},   {"F_source", 40},        {"F_group", 20},         {"F_reference", 40},
        {"F_comments", 255},    {"F_epoch_exists", 3},   {"F_search_date", 30},   {"F_epoch_months", 2},
        {"F_epoch_moon", 1},    {"F_options", 30}};
    for (const auto& [name, width] : fields) def.fields.push_back({name, FieldType::Text, width});
    // The index definitions and the benchmarks spell some fields in another case than the list
    // above (F_surname for F_Surname), so they rely on field names being matched without regard to
    // case. The order of the fields matters: a seek that gives only leading values needs surname
    // and first name at the front.
    def.indexes = {{"Name_Event", "F_surname;F_firstname;F_event;[f_version]", true, true},
                   {"Event_Name", "f_event;f_version;f_surname;f_firstname", false, true},
                   {"Place_Name", "f_place;f_surname;f_firstname", false, false},
                   {"Date_Name", "F_search_date;f_surname;f_firstname", false, false}};
    return def;
}

// The remainder goes into the surname and the quotient into the first name, so no two rows below
// kRows share both: row 123456 becomes Surname23456, First2. Seeks rebuild a row's key from its
// number in the same way.
std::string surname_of(int i) { return "Surname" + std::to_string(i % 50000); }
std::string firstname_of(int i) { return "First" + std::to_string(i / 50000); }

struct Fixture {
    std::filesystem::path file;
    std::shared_ptr<Database> db;

    Fixture() {
        // The process id keeps two runs at the same time from using one file; a leftover under the
        // same name is removed before the create.
        file = std::filesystem::temp_directory_path() / ("velmorak_bench_" + std::to_string(::getpid()) + ".zod.mdb");
        std::filesystem::remove(file);
        db = Database::create(file.string());
        db->create_table(event_table());
        auto rs = db->open_table("Events");
        // One transaction spans all the inserts, so the fill does not pay for a commit on each
        // row.
        Transaction tx(*db);
        for (int i = 0; i < kRows; ++i) {
            rs->add_new();
            rs->set("F_Surname", surname_of(i));
            rs->set("F_Firstname", firstname_of(i));
            rs->set("F_Event", "Birth");
            rs->set("F_Version", "1");
            // About 200 rows share each place, so Place_Name has long runs of equal leading
            // values. Row 1000 gets Place3, year 1900 and search date 19000101.
            rs->set("F_Place", "Place" + std::to_string(i % 997));
            rs->set("F_year", std::to_string(1900 + i % 100));
            rs->set("F_search_date", std::to_string(1900 + i % 100) + "0101");
            rs->update();
        }
        tx.commit();
    }
    ~Fixture() {
        // The database is closed before its file is removed.
        db->close();
        std::filesystem::remove(file);
    }
};

// Built on the first call and kept until the program ends, so the benchmarks share one filled
// table. Each calls it before its timed loop, which keeps the fill out of the figures.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SeekAndReadSix(benchmark::State& state) {
    auto rs = fixture().db->open_table("Events");
    rs->set_index("Name_Event");
    // The fixed seed makes each run seek the same sequence of rows.
    std::mt19937 random(1);
    std::size_t checksum = 0;
    for (auto _ : state) {
        const int i = static_cast<int>(random() % kRows);
        // Two of the index's four fields are given, so the seek lands on the first entry at or
        // after that name. As a surname has only four rows, the six reads always cross into the
        // following surname, unless the index ends first.
        rs->seek(">=", {surname_of(i), firstname_of(i)});
        // Near the end of the index fewer than six records may be left; such a seek still counts
        // as one item.
        for (int k = 0; k < 6 && !rs->eof(); ++k) {
            checksum += rs->get("F_Surname").as_text().size() + rs->get("f_firstname").as_text().size() +
                        rs->get("F_Place").as_text().size() + rs->get("F_year").as_text().size();
            rs->move_next();
        }
    }
    // Using the sum keeps the compiler from dropping the field reads.
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("seek + 6 x (4 field reads + move_next), 200,000 rows");
}
BENCHMARK(BM_SeekAndReadSix)->Unit(benchmark::kMicrosecond);

void BM_MoveNextThroughIndex(benchmark::State& state) {
    auto rs = fixture().db->open_table("Events");
    rs->set_index("Place_Name");
    rs->move_first();
    for (auto _ : state) {
        rs->move_next();
        // Wrapping at the end leaves a current record for the read below, however many iterations
        // are run.
        if (rs->eof()) rs->move_first();
        benchmark::DoNotOptimize(rs->get("F_Place"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveNextThroughIndex)->Unit(benchmark::kMicrosecond);

void BM_MovePreviousThroughIndex(benchmark::State& state) {
    auto rs = fixture().db->open_table("Events");
    rs->set_index("Name_Event");
    rs->move_last();
    for (auto _ : state) {
        rs->move_previous();
        // The same wrap in the other direction: stepping before the first record goes back to the
        // last.
        if (rs->bof()) rs->move_last();
        benchmark::DoNotOptimize(rs->get("F_Surname"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovePreviousThroughIndex)->Unit(benchmark::kMicrosecond);

// A bulk write: add_new + 8 fields + update inside one transaction, into a table with
// the four event indexes.
void BM_AddInOneTransaction(benchmark::State& state) {
    auto& f = fixture();
    // The table stays in the shared file between calls of this body, so it is made only once and
    // keeps growing with each call.
    if (!f.db->has_table("Added")) {
        TableDef def = event_table();
        def.name = "Added";
        f.db->create_table(def);
    }
    auto rs = f.db->open_table("Added");
    static int i = 0;  // the benchmark body runs several times: keys stay unique
    // Begun before the loop and committed after it, so the time per item covers the inserts but
    // not the final commit.
    f.db->begin_transaction();
    for (auto _ : state) {
        rs->add_new();
        rs->set("F_Surname", surname_of(i));
        rs->set("F_Firstname", firstname_of(i) + "x" + std::to_string(i));
        rs->set("F_Event", "Birth");
        rs->set("F_Version", "1");
        // Every added row has the same place and date, so in those two indexes only the names tell
        // the entries apart.
        rs->set("F_Place", "Place");
        rs->set("F_year", "1950");
        rs->set("F_day", "1");
        rs->set("F_search_date", "19500101");
        rs->update();
        ++i;
    }
    f.db->commit_transaction();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddInOneTransaction)->Unit(benchmark::kMicrosecond);

// The text key comparison alone, on pairs of place and person names as an index
// descent meets them: plain ASCII, accented, and with hyphens and apostrophes.
void BM_CompareTextKeys(benchmark::State& state) {
    const std::pair<const char*, const char*> pairs[] = {
        {"Surname12345", "Surname12399"}, {"Sao Paulo", "São Paulo"},   {"Zürich", "Zurna"},
        {"Müller", "MÜLLER"},             {"Jean-Paul", "Jeanne"},      {"O'Brien", "OBrien"},
        {"Straße", "Strasse"},            {"Łódź", "Lodz"}};
    int sum = 0;
    for (auto _ : state)
        for (const auto& [a, b] : pairs) sum += velmorak::db::detail::compare_text(a, b);
    benchmark::DoNotOptimize(sum);
    // One iteration compares all eight pairs, so the time shown is for eight comparisons while the
    // item rate is per comparison: 1,000 iterations count as 8,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(pairs)));
    state.SetLabel("items: comparisons");
}
BENCHMARK(BM_CompareTextKeys);

}  // namespace
