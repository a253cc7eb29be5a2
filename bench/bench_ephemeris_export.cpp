// The daily ephemeris export: 100 years (36,525 days, four rows a day) written to a file,
// reported per day with the calculation and the writing apart. Reads the outer-planet
// table of a prepared data folder: VELMORAK_TEST_DATA (./test.sh makes build/testdata).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/chart_pipeline.h"
#include "core/messages.h"
#include "core/tabulated_bodies.h"
#include "data/chart_calculation.h"
#include "data/ephemeris_export.h"
#include "data/options_state.h"
#include "data/program_options.h"
#include "data/star_catalogue.h"
#include "platform/db/recordset.h"

namespace {

using namespace velmorak;

// Set-up stays outside the timed loop: the outer-planet table is loaded once, and a throwaway
// option database supplies the one record the calculation context is given.
void BM_ExportHundredYears(benchmark::State& st) {
    const char* folder = std::getenv("VELMORAK_TEST_DATA");
    // The null test comes first because a path cannot be built from a null pointer; unlike
    // data_folder(), this variable has no default.
    if (folder == nullptr || !std::filesystem::exists(std::filesystem::path(folder) / "outer3.mdb")) {
        st.SkipWithError("set VELMORAK_TEST_DATA to a prepared data folder");
        return;
    }
    auto outer = db::Database::open((std::filesystem::path(folder) / "outer3.mdb").string());
    auto planets = outer->open_table("planets");
    planets->set_index(std::string(kDayNumberIndex));
    TabulatedTables tables;
    tables.planets = load_tabulated_table(*planets, TabulatedTableKind::Planets);

    // The process id in the name keeps two runs at the same time out of each other's folder.
    const auto out = std::filesystem::temp_directory_path() / ("velmorak_bench_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    auto options = db::Database::create((out / "option.mdb").string());
    options->create_table({"option_name",
                           {{"actual_position", db::FieldType::Boolean, 0},
                            {"exclude_ascendant", db::FieldType::Boolean, 0},
                            {"exclude_midheaven", db::FieldType::Boolean, 0}},
                           {}});
    RecordingMessages messages;
    CalculationState state;
    set_start_glyphs(state.position_lists);
    ProgramOptions program_options;
    program_options.recordset = options->open_table("option_name");
    // The new table is empty, so one record is added and then made current by move_first; the two
    // exclude fields are left unset.
    program_options.recordset->add_new();
    program_options.recordset->set("actual_position", false);
    program_options.recordset->update();
    program_options.recordset->move_first();
    CurrentOptionSet current;
    current.current_zodiac = "Tropical";
    current.moon_node = 1;
    current.moon_peri = 1;
    ZodiacState zodiac;
    StarCatalogue stars;
    ChartCalculationContext context{state, program_options, current, zodiac, stars, nullptr, messages};
    // Only the address is handed over, so the tables must outlive every run made with this
    // context.
    context.tabulated_tables = &tables;
    const EphemerisSpan span = ephemeris_span({"1900", "1999", true, "BENCH"});

    double calculation = 0.0, writing = 0.0, days = 0.0;
    for (auto _ : st) {
        EphemerisExportRun run(context, out, "BENCH", span);
        run.start();
        // The work is done in the condition: write_days is called in batches until it returns
        // false, and only then is finish called.
        while (run.write_days(400)) {
        }
        run.finish();
        // Both times and the days are summed over the iterations, so the quotients below stay
        // averages per day however many iterations run.
        calculation += run.calculation_seconds;
        writing += run.writing_seconds;
        days += static_cast<double>(run.days_total());
    }
    st.counters["days"] = static_cast<double>(span.days());
    // Rate and invert together give elapsed seconds divided by days: 3.6525 s over 36,525 days is
    // 0.0001, printed as 100u. The two counters below are scaled to microseconds by hand.
    st.counters["us_per_day"] = benchmark::Counter(days, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["calc_us_per_day"] = 1e6 * calculation / days;
    st.counters["write_us_per_day"] = 1e6 * writing / days;
    std::filesystem::remove_all(out);
}
BENCHMARK(BM_ExportHundredYears)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
