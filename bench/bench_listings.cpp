// The listings over many events: a Sun-Moon separation listing over 100,000 generated
// events (about 10,000 with an epoch) collected, sorted and its first page drawn on a
// recording surface; the next page (Continue); the memory the held rows take; the
// planetary listing of the geocentric Moon and one elements pair (the Moon against
// Mercury's node) to their first pages. On the databases of a data folder (VELMORAK_DATA, default build/testdata); the
// events are generated once into build/bench_listings/ (or VELMORAK_LISTING_EVENTS).
//
// BM_ListingInstructions counts each listing's first page over the same events under
// callgrind: this program again as a child, --toggle-collect on the listing's own function,
// so that only the listing is counted, not the opening of the databases around it.

#include "core/messages.h"
#include "generated_events.h"
#include "new_process.h"
#include "display/recording_surface.h"
#include "listings/body_listings.h"
#include "listings/offline_listings.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace velmorak;

constexpr std::int64_t kEvents = 100000;

using bench::data_folder;

// The generated events file, made on first use.
std::string events_file() {
    if (const char* file = std::getenv("VELMORAK_LISTING_EVENTS")) return file;
    return bench::generated_events_file("bench_listings", kEvents, 7);
}

// Bytes the allocator hands out now.
long long bytes_in_use() { return static_cast<long long>(mallinfo2().uordblks); }

struct Listing {
    RecordingMessages messages;
    OfflineListings offline{messages};
    RecordingSurface screen{SurfaceKind::Window, 16000, 11000};
    SilentListingHost host;

    bool open() {
        if (!offline.open(data_folder())) return false;
        offline.use_table(events_file(), "Generated");
        offline.display.surfaces.listings_display = &screen;
        offline.display.display_destination = "Listings";
        offline.display.chart_key = "aspects listing";
        AspectPairChoices& c = offline.listing.choices;
        c.clear_ticks();
        c.geo_1[2] = true;  // the Sun
        c.geo_2[3] = true;  // the Moon
        c.kind = AspectListingKind::Separations;
        offline.listing.counters.start_screen();
        ++offline.listing.session;
        return true;
    }
    void page() {
        AspectListingContext context = offline.context(host);
        set_display_area(offline.canvas);
        list_aspect_pairs(offline.listing, context);
    }
};

void BM_SunMoonSeparationFirstPage(benchmark::State& state) {
    Listing listing;
    if (!listing.open()) return state.SkipWithError("no option, outer3 and asteroid databases in VELMORAK_DATA");
    long long growth = 0;
    for (auto _ : state) {
        listing.offline.listing.rows.clear();
        malloc_trim(0);
        listing.offline.listing.counters.start_screen();
        const long long before = bytes_in_use();
        listing.page();
        growth = bytes_in_use() - before;
    }
    const ListingRows& rows = listing.offline.listing.rows;
    state.counters["rows"] = static_cast<double>(rows.row_count());
    state.counters["left_out"] = static_cast<double>(rows.left_out);
    state.counters["held_MB"] = static_cast<double>(growth) / 1e6;
}
BENCHMARK(BM_SunMoonSeparationFirstPage)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Continue(benchmark::State& state) {
    Listing listing;
    if (!listing.open()) return state.SkipWithError("no option, outer3 and asteroid databases in VELMORAK_DATA");
    listing.page();
    for (auto _ : state) listing.page();
}
BENCHMARK(BM_Continue)->Unit(benchmark::kMillisecond)->Iterations(20);

// The planetary and the elements listings over the same events.
struct BodyListing {
    RecordingMessages messages;
    OfflineListings offline{messages};
    RecordingSurface screen{SurfaceKind::Window, 16000, 11000};
    SilentListingHost host;
    PlanetaryListing planetary;
    ElementsListing elements;
    AspectPairChoices kind;

    bool open(const char* key) {
        if (!offline.open(data_folder())) return false;
        offline.use_table(events_file(), "Generated");
        offline.display.surfaces.listings_display = &screen;
        offline.display.display_destination = "Listings";
        offline.display.chart_key = key;
        planetary.choices.bodies[3] = true;  // the geocentric Moon
        elements.choices.bodies[3] = true;   // the Moon
        elements.choices.elements[0] = true; // Mercury's node
        return true;
    }
    const ListingRows& first_page(bool of_elements) {
        BodyListingState& state = of_elements ? static_cast<BodyListingState&>(elements) : planetary;
        state.rows.clear();
        state.counters.start_screen();
        ++state.session;
        AspectListingContext context = offline.context(host);
        set_display_area(offline.canvas);
        if (of_elements) {
            list_elements(elements, kind, context);
        } else {
            list_planetary(planetary, context);
        }
        return state.rows;
    }
};

void BM_GeocentricMoonPlanetaryFirstPage(benchmark::State& state) {
    BodyListing listing;
    if (!listing.open("planetary listing")) return state.SkipWithError("no option, outer3 and asteroid databases");
    std::int32_t rows = 0;
    for (auto _ : state) rows = listing.first_page(false).row_count();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_GeocentricMoonPlanetaryFirstPage)->Unit(benchmark::kSecond)->Iterations(1);

void BM_MoonAgainstMercuryNodeFirstPage(benchmark::State& state) {
    BodyListing listing;
    if (!listing.open("elements listing")) return state.SkipWithError("no option, outer3 and asteroid databases");
    std::int32_t rows = 0;
    for (auto _ : state) rows = listing.first_page(true).row_count();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_MoonAgainstMercuryNodeFirstPage)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// ---- The star listings and the star conjunction page.

#include "data/reference_databases.h"
#include "display/star_analysis.h"
#include "listings/star_listing.h"

namespace {

// The horizon and zenith listing of the basic star zodiac stars over the same events
// (every star's orb 1 degree): the first page (the charts calculated once, then the
// stars taken until one gives a page) and each Continue.
struct StarListingBench {
    Listing base;
    StarOrbOptions orbs;
    StarListing listing;
    std::unique_ptr<ChartInputs> inputs;

    bool open() {
        if (!base.open()) return false;
        open_stars_database(base.offline.databases, base.messages, data_folder());
        if (!base.offline.databases.stars_recordset) return false;
        base.offline.display.chart_key = "stars listing";
        orbs.orb_1_magnitude = 7;
        orbs.orb_1_degs = 1;
        ProgramPreferences& p = base.offline.program_options.preferences;
        p.listings_horizon_star_group = "Basic Star Zodiac stars";
        p.listings_horizon_orb_set = "1";
        listing.choices.horizon = true;
        inputs = std::make_unique<ChartInputs>(chart_inputs(*base.offline.calculation_context));
        return true;
    }
    void page() {
        set_display_area(base.offline.canvas);
        StarListingContext context{base.offline.canvas, *inputs, base.offline.aspect_set,
                                   base.offline.program_options, orbs, base.offline.zodiac, base.offline.tables,
                                   *base.offline.databases.stars_recordset, base.host};
        list_stars(listing, context);
    }
};

void BM_StarHorizonFirstPage(benchmark::State& state) {
    StarListingBench bench;
    if (!bench.open()) return state.SkipWithError("no reference databases in VELMORAK_DATA");
    for (auto _ : state) {
        start_star_listing_screen(bench.listing);
        bench.page();
    }
    state.counters["charts"] = static_cast<double>(bench.listing.charts.charts.size());
    state.counters["rows"] = static_cast<double>(bench.listing.rows.size());
}
BENCHMARK(BM_StarHorizonFirstPage)->Unit(benchmark::kSecond)->Iterations(1);

void BM_StarHorizonContinue(benchmark::State& state) {
    StarListingBench bench;
    if (!bench.open()) return state.SkipWithError("no reference databases in VELMORAK_DATA");
    start_star_listing_screen(bench.listing);
    bench.page();
    for (auto _ : state) bench.page();
}
BENCHMARK(BM_StarHorizonContinue)->Unit(benchmark::kMillisecond)->Iterations(10);

// The conjunction page of one chart with every star of the catalogue chosen.
void BM_StarConjunctionPageAllStars(benchmark::State& state) {
    RecordingMessages messages;
    OfflineListings offline{messages};
    if (!offline.open(data_folder())) return state.SkipWithError("no reference databases in VELMORAK_DATA");
    open_stars_database(offline.databases, messages, data_folder());
    if (!offline.databases.stars_recordset) return state.SkipWithError("no stars.mdb in VELMORAK_DATA");
    RecordingSurface screen{SurfaceKind::Window, 16000, 11000};
    offline.display.surfaces.chart_display = &screen;
    offline.display.display_destination = "Chart";
    ChartSlots slots;
    ChartSlotColumns event{};
    for (auto& column : event) column = "0";
    const std::vector<std::pair<int, const char*>> fields = {
        {1, "Birth"}, {6, "Ulm"}, {7, "48"}, {8, "N"}, {9, "24"}, {10, "0"}, {11, "9"}, {12, "E"}, {13, "59"},
        {14, "0"}, {15, "14"}, {16, "3"}, {17, "1879"}, {18, "G"}, {19, "11"}, {20, "30"}, {23, "LMT"}, {24, "E"}};
    for (auto [k, v] : fields) event[static_cast<std::size_t>(k)] = v;
    slots.columns(1) = event;
    StarAnalysisContext c{offline.canvas, offline.calculation, slots};
    c.display_slot = 1;
    c.star_details = true;
    c.choices.longitude_group = c.choices.long_lat_group = "All Stars";
    c.orbs.orb_1_magnitude = 7;
    c.orbs.orb_1_degs = 1;
    c.calculate = [&](std::int16_t slot, bool) {
        calculate_chart(*offline.calculation_context, slots, slot, -1);
    };
    for (auto _ : state) {
        screen.clear();
        set_display_area(offline.canvas);
        c.stars = read_star_entries(*offline.databases.stars_recordset);
        display_star_analysis_conjunction(c);
    }
    state.counters["stars"] = static_cast<double>(c.stars.size());
}
BENCHMARK(BM_StarConjunctionPageAllStars)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// ---- Instructions: each listing's first page, counted under callgrind.

namespace {

using bench::Figures;

Figures aspects_first_page() {
    Listing listing;
    if (!listing.open()) return {};
    listing.page();
    return {{"rows", static_cast<double>(listing.offline.listing.rows.row_count())}};
}

Figures body_first_page(bool of_elements) {
    BodyListing listing;
    if (!listing.open(of_elements ? "elements listing" : "planetary listing")) return {};
    return {{"rows", static_cast<double>(listing.first_page(of_elements).row_count())}};
}

Figures stars_first_page() {
    StarListingBench bench;
    if (!bench.open()) return {};
    start_star_listing_screen(bench.listing);
    bench.page();
    return {{"rows", static_cast<double>(bench.listing.rows.size())}};
}

// The child's step and the function callgrind counts in it.
void BM_ListingInstructions(benchmark::State& state, const char* step, const char* toggle) {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    if (!bench::have_chart_databases()) return state.SkipWithError(bench::kNoChartDatabases);
    // The child runs in a folder of its own: it is given the data folder and the events
    // whole, and the events are made here, outside the count.
    ::setenv("VELMORAK_DATA", fs::absolute(data_folder()).c_str(), 1);
    ::setenv("VELMORAK_LISTING_EVENTS", fs::absolute(events_file()).c_str(), 1);
    const fs::path folder = fs::temp_directory_path() / ("velmorak_bench_listings_" + std::to_string(::getpid()));
    for (auto _ : state) {
        try {
            fs::remove_all(folder);
            fs::create_directories(folder);
            const Figures counted = bench::counted_child(step, toggle, folder, "rows");
            state.counters["Minstr"] = counted.at("Minstr");
            state.counters["rows"] = counted.at("rows");
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    fs::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_ListingInstructions, SunMoonSeparations, "aspects", "velmorak::list_aspect_pairs(*")
    ->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ListingInstructions, GeocentricMoonPlanetary, "planetary", "velmorak::list_planetary(*")
    ->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ListingInstructions, MoonAgainstMercuryNode, "elements", "velmorak::list_elements(*")
    ->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ListingInstructions, StarHorizon, "stars", "velmorak::list_stars(*")
    ->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return velmorak::bench::benchmark_main_with_children(
        argc, argv,
        {{"aspects", aspects_first_page},
         {"planetary", [] { return body_first_page(false); }},
         {"elements", [] { return body_first_page(true); }},
         {"stars", stars_first_page}});
}
