// The listings over many events: a Sun-Moon separation listing over 100,000 generated
// events (about 10,000 with an epoch) collected, sorted and its first page drawn on a
// recording surface; the next page (Continue); the memory the held rows take; the
// planetary listing of the geocentric Moon and one elements pair (the Moon against
// Mercury's node) to their first pages. On the databases of a data folder (VELMORAK_DATA, default build/testdata); the
// events are generated once into build/bench_listings/ (or VELMORAK_LISTING_EVENTS).

#include "core/messages.h"
#include "display/recording_surface.h"
#include "event_generator.h"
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

std::string data_folder() {
    const char* folder = std::getenv("VELMORAK_DATA");
    return folder ? folder : "build/testdata";
}

// The generated events file, made on first use.
std::string events_file() {
    if (const char* file = std::getenv("VELMORAK_LISTING_EVENTS")) return file;
    const std::filesystem::path folder = std::filesystem::path(data_folder()).parent_path() / "bench_listings";
    const std::filesystem::path file = folder / ("events_" + std::to_string(kEvents) + ".zod.mdb");
    if (!std::filesystem::exists(file)) {
        std::filesystem::create_directories(folder);
        EventGeneratorOptions options;
        options.count = kEvents;
        options.seed = 7;
        const auto events = generate_events(read_generator_places(data_folder() + "/place.mdb"), options);
        const std::filesystem::path partial = folder / "events.partial";
        std::filesystem::remove(partial);
        write_events(partial.string(), "Generated", events);
        std::filesystem::rename(partial, file);
    }
    return file.string();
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
