#pragma once
// What the listing tests share: the listings' option state over the reference
// databases of the test data folder (VELMORAK_TEST_DATA), generated events, a folder
// of the test's own for events databases, and a recording canvas.

#include "core/messages.h"
#include "display/recording_surface.h"
#include "event_generator.h"
#include "listings/offline_listings.h"
#include "data/event_record.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace velmorak::testing {

inline std::string listing_test_data() {
    const char* folder = std::getenv("VELMORAK_TEST_DATA");
    return folder ? folder : "";
}

inline bool have_listing_test_data() {
    const std::string folder = listing_test_data();
    for (const char* file : {"option.mdb", "outer3.mdb", "asteroid.mdb", "place.mdb"}) {
        if (folder.empty() || !std::filesystem::exists(std::filesystem::path(folder) / file)) return false;
    }
    return true;
}

// A folder removed again at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("velmorak_listings_" + std::to_string(::getpid()) + "_" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Generated events, the places read once.
inline std::vector<GeneratedEvent> generated_events(std::int64_t count, std::uint64_t seed) {
    static const std::vector<GeneratorPlace> places =
        read_generator_places(listing_test_data() + "/place.mdb", 2000);
    EventGeneratorOptions options;
    options.count = count;
    options.seed = seed;
    return generate_events(places, options);
}

// The slot columns of a generated event (column k holds field k).
inline ChartSlotColumns slot_of(const GeneratedEvent& event) {
    ChartSlotColumns slot;
    for (std::size_t k = 0; k < event.size(); ++k) slot[k + 1] = event[k];
    slot[54] = "NOTUSED";
    return slot;
}

// Records progress; cancels once `cancel_after` events are done (never when -1).
class RecordingHost : public ListingHost {
public:
    std::int64_t cancel_after = -1;
    std::int64_t done = 0, total = 0;
    int shown = 0, hidden = 0, yields = 0;
    void show_progress(bool visible) override { ++(visible ? shown : hidden); }
    void set_progress(std::int64_t d, std::int64_t t) override {
        done = d;
        total = t;
    }
    void yield() override { ++yields; }
    bool cancel_requested() override { return cancel_after >= 0 && done >= cancel_after; }
};

// The listings' option state over the test data folder, with listing table 1 in a
// folder of the test's own and recording surfaces for the screen and the printer.
struct ListingFixture : ::testing::Test {
    RecordingMessages messages;
    OfflineListings offline{messages};
    ScratchFolder scratch;
    RecordingSurface screen{SurfaceKind::Window, 16000, 11000};
    RecordingPrintControl printer{11000, 16000};
    RecordingHost host;

    void SetUp() override {
        if (!have_listing_test_data()) GTEST_SKIP() << "no reference databases in VELMORAK_TEST_DATA";
        ASSERT_TRUE(offline.open(listing_test_data(), "Tropical", "Standard"));
        offline.display.surfaces.listings_display = &screen;
        offline.display.surfaces.printer = &printer;
        offline.display.display_destination = "Listings";
        offline.display.chart_key = "aspects listing";
    }

    // Writes events as listing table 1.
    void use_events(const std::vector<GeneratedEvent>& events) {
        const std::string file = scratch.file("listing.zod.mdb");
        std::filesystem::remove(file);
        write_events(file, "Events", events);
        offline.use_table(file, "Events");
    }

    // Another program leaves field k of the event of `surname` in listing table 1 without
    // a value.
    void store_null(const std::string& surname, int k) {
        auto database = db::Database::open(scratch.file("listing.zod.mdb"));
        auto rs = database->open_table("Events");
        for (rs->move_first(); !rs->eof(); rs->move_next()) {
            if (rs->get("F_Surname").text_or_empty() != surname) continue;
            rs->edit();
            rs->set(event_field(k).name, db::Value());
            rs->update();
            database->close();
            return;
        }
        ADD_FAILURE() << "no event of " << surname;
    }

    // One run as the listings window runs it: the area prepared, then the listing.
    ListingRunEnd run() {
        set_display_area(offline.canvas);
        AspectListingContext context = offline.context(host);
        return list_aspect_pairs(offline.listing, context);
    }

    // The texts drawn on a surface, in order.
    static std::vector<std::string> texts(const RecordingSurface& surface) {
        std::vector<std::string> out;
        for (const RecordedCall& call : surface.of("text")) out.push_back(call.text);
        return out;
    }
};

}  // namespace velmorak::testing
