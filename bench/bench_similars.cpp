// The similar-chart search over many events: planets in similar positions of the
// Sun to Pluto on both sides over 100,000 generated events (birth charts, and birth
// and epoch charts), the first screen page, a Continue that passes over every event
// shown before, and the two heaviest comparisons (other planets in similar
// orientation, similar angles between different planets) with the seventeen
// geocentric bodies on each side. On the databases of a data folder (VELMORAK_DATA,
// default build/testdata); the events are generated once into build/bench_similars/
// (or VELMORAK_SIMILARS_EVENTS).
//
// BM_SearchInstructions counts the whole run over the 100,000 events under callgrind: this
// program again as a child, --toggle-collect on run_similars, so that only the run is
// counted, not the opening of the databases and the choice of the current event.

#include "core/messages.h"
#include "data/aspect_set.h"
#include "display/recording_surface.h"
#include "generated_events.h"
#include "new_process.h"
#include "listings/listing_events.h"
#include "listings/offline_listings.h"
#include "similars/similars_run.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace velmorak;

constexpr std::int64_t kEvents = 100000;
constexpr std::int64_t kHeavyEvents = 3000;

using bench::data_folder;

// A generated events file of `count` events, made on first use.
std::string events_file(std::int64_t count) {
    if (const char* file = std::getenv("VELMORAK_SIMILARS_EVENTS"); file && count == kEvents) return file;
    return bench::generated_events_file("bench_similars", count, 11);
}

struct Search {
    RecordingMessages messages;
    OfflineListings offline{messages};
    RecordingSurface screen{SurfaceKind::Window, 16000, 11000};
    SilentListingHost host;
    SimilarsChoices choices;
    AspectSet aspects;
    const AspectSet* aspect_set = &aspects;
    ChartSlotColumns active;
    SimilarsResume resume;
    std::unique_ptr<ListingEvents> events;

    bool open(std::int64_t count) {
        if (!offline.open(data_folder(), "Tropical", "Standard")) return false;
        offline.use_table(events_file(count), "Generated");
        offline.display.surfaces.similars_display = &screen;
        events = std::make_unique<ListingEvents>(offline.tables);
        // The current event: the first generated event with an epoch.
        events->for_each_event([&](const ChartSlotColumns& slot) {
            if (active[1].empty() && slot[50] == "Y") active = slot;
        });
        choices.comparison = similars_code::similar_planets;
        choices.planets = 2;
        for (Panel p : {Panel::event, Panel::tables})
            for (int b = 5; b <= 12; ++b) choices.panel(p).bodies[static_cast<std::size_t>(b)] = true;
        for (Panel p : {Panel::event, Panel::tables}) choices.panel(p).bodies[0] = true;
        return true;
    }
    // A conjunction so narrow that the run goes through every event on one page.
    void narrow_orbs() {
        aspects.aspect_set_name = "Narrow";
        aspects.aspect_count = 1;
        aspects.aspect_angles = {0.0f, 0.0f};
        aspects.aspect_set_glyphs = {"", "\xC0"};
        aspects.orbs_sun = aspects.orbs_moon = aspects.orbs_planets = aspects.orbs_elements = aspects.orbs_stars = {
            0.0f, 0.0001f};
    }
    SimilarsRunResult run() {
        screen.clear();
        ComparisonSettings settings;
        settings.aspect_set = aspect_set;
        TableComparedEvents compared(*events);
        SimilarsRunContext context{offline.canvas, chart_inputs(*offline.calculation_context), offline.calculation,
                                   active, compared, host, settings};
        return run_similars(context, choices, resume);
    }
};

void report(benchmark::State& state, std::int64_t events, double seconds) {
    state.counters["events_per_s"] = static_cast<double>(events) / seconds;
}

void whole_run(benchmark::State& state, std::int16_t epoch) {
    Search search;
    if (!search.open(kEvents)) return state.SkipWithError("no databases in VELMORAK_DATA");
    search.narrow_orbs();
    search.choices.epoch = epoch;
    double seconds = 0.0;
    for (auto _ : state) {
        search.resume = {};
        const auto start = std::chrono::steady_clock::now();
        const SimilarsRunResult result = search.run();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result.end != SimilarsRunEnd::finished) state.SkipWithError("the page filled before the end");
        state.counters["left_out"] = static_cast<double>(result.left_out);
    }
    report(state, kEvents, seconds);
}

void BM_BirthChartsSunToPluto(benchmark::State& state) { whole_run(state, similars_code::birth); }
BENCHMARK(BM_BirthChartsSunToPluto)->Unit(benchmark::kSecond)->Iterations(1);

void BM_BirthAndEpochChartsSunToPluto(benchmark::State& state) { whole_run(state, similars_code::both); }
BENCHMARK(BM_BirthAndEpochChartsSunToPluto)->Unit(benchmark::kSecond)->Iterations(1);

void BM_FirstScreenPage(benchmark::State& state) {
    Search search;
    if (!search.open(kEvents)) return state.SkipWithError("no databases in VELMORAK_DATA");
    search.aspect_set = &search.offline.aspect_set;  // "Standard"
    for (auto _ : state) {
        search.resume = {};
        if (search.run().end != SimilarsRunEnd::page_full) state.SkipWithError("no full page");
    }
    state.counters["page_ends_at_event"] = static_cast<double>(search.resume.event);
}
BENCHMARK(BM_FirstScreenPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// Continue after every event was shown: each is passed over, none calculated.
void BM_ContinuePassingOver(benchmark::State& state) {
    Search search;
    if (!search.open(kEvents)) return state.SkipWithError("no databases in VELMORAK_DATA");
    search.narrow_orbs();
    double seconds = 0.0;
    for (auto _ : state) {
        search.resume = SimilarsResume{kEvents, 0};
        const auto start = std::chrono::steady_clock::now();
        search.run();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, kEvents, seconds);
}
BENCHMARK(BM_ContinuePassingOver)->Unit(benchmark::kMillisecond)->Iterations(3);

// The seventeen geocentric bodies with the optional ones on, on both sides; the
// comparison of every chart, without drawing.
void heavy(benchmark::State& state, std::int16_t comparison) {
    Search search;
    if (!search.open(kHeavyEvents)) return state.SkipWithError("no databases in VELMORAK_DATA");
    CurrentOptionSet& o = search.offline.current;
    o.moon_node = o.moon_peri = 1;
    o.chiron = o.asteroids = 1;
    search.choices = {};
    search.choices.comparison = comparison;
    search.choices.similar = similars_code::all_orientation;
    search.choices.angles = 2;
    search.choices.similar_orb_degs = search.choices.angles_orb_degs = "1";
    search.choices.similar_orb_mins = search.choices.angles_orb_mins = "0";
    search.choices.similar_hits = "5";
    for (PanelTicks& p : search.choices.panels) {
        p.bodies.fill(true);
        p.bodies[1] = false;  // no Earth in the geocentric list
        p.bodies[18] = false;
    }
    // The lines are counted as a screen page passes over them: a page shows 39 of them.
    struct Counting : ResultSink {
        std::int64_t lines = 0;
        void found() override {}
        bool take_line() override {
            ++lines;
            return false;
        }
        void line(const ResultLine&) override {}
    } sink;
    ComparisonSettings settings;
    settings.aspect_set = &search.aspects;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto compare = make_comparison(search.choices, settings);
        ChartInputs inputs = chart_inputs(*search.offline.calculation_context);
        inputs.parts = compare->parts("Geocentric", true);
        inputs.world_view = "Geocentric";
        CalculationState& calculation = search.offline.calculation;
        calculate_similars_chart(calculation, search.active, inputs);
        compare->take_event_chart(calculation, "Geocentric", 1);
        search.events->for_each_event([&](const ChartSlotColumns& slot) {
            if (calculate_similars_chart(calculation, slot, inputs))
                compare->compare(calculation, "Geocentric", 1, slot[2], sink);
        });
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["lines"] = static_cast<double>(sink.lines);
    report(state, kHeavyEvents, seconds);
}

void BM_OtherPlanetsInSimilarOrientation17(benchmark::State& state) { heavy(state, similars_code::similar_charts); }
BENCHMARK(BM_OtherPlanetsInSimilarOrientation17)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SimilarAnglesBetweenDifferentPlanets17(benchmark::State& state) {
    heavy(state, similars_code::similar_angles);
}
BENCHMARK(BM_SimilarAnglesBetweenDifferentPlanets17)->Unit(benchmark::kSecond)->Iterations(1);

// ---- Instructions: the whole run over the 100,000 events, counted under callgrind.

bench::Figures whole_run_in_this_process() {
    Search search;
    if (!search.open(kEvents)) return {};
    search.narrow_orbs();
    search.choices.epoch = similars_code::birth;
    const SimilarsRunResult result = search.run();
    if (result.end != SimilarsRunEnd::finished) return {};
    return {{"finished", 1.0}};
}

void BM_SearchInstructions(benchmark::State& state, const char* step) {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    if (!bench::have_chart_databases()) return state.SkipWithError(bench::kNoChartDatabases);
    // The child runs in a folder of its own: it is given the data folder and the events
    // whole, and the events are made here, outside the count.
    ::setenv("VELMORAK_DATA", fs::absolute(data_folder()).c_str(), 1);
    ::setenv("VELMORAK_SIMILARS_EVENTS", fs::absolute(events_file(kEvents)).c_str(), 1);
    const fs::path folder = fs::temp_directory_path() / ("velmorak_bench_similars_" + std::to_string(::getpid()));
    for (auto _ : state) {
        try {
            fs::remove_all(folder);
            fs::create_directories(folder);
            state.counters["Minstr"] =
                bench::counted_child(step, "velmorak::run_similars(*", folder, "finished").at("Minstr");
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    fs::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_SearchInstructions, BirthChartsSunToPluto, "birth")->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return velmorak::bench::benchmark_main_with_children(
        argc, argv,
        {{"birth", whole_run_in_this_process}});
}
