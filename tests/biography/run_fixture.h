#pragma once
// A whole biography run on the options of the test data folder: a birth in chart slot
// 1, a page writer that records five rows a page, a host that records progress and
// cancels when told, and the transit-like kind.

#include "biography/biography_driver.h"
#include "biography/offline_biography.h"
#include "biography/transit_like_kind.h"
#include "core/messages.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace velmorak::testing {

inline std::string biography_test_data() {
    const char* folder = std::getenv("VELMORAK_TEST_DATA");
    return folder ? folder : "";
}

class RecordingWriter : public PhenomenaPageWriter {
public:
    struct Page {
        std::int16_t heading_slot = 0;
        std::int16_t number = 0;
        bool first = false;
        std::vector<PhenomenonRecord> rows;
    };

    std::size_t rows_per_page = 5;
    bool print = false;
    std::vector<Page> pages;
    int breaks = 0;

    bool set_up_columns(BiographyRun&, KindValues&, std::string_view format) override {
        for (const char* known : {"1 Column", "2 Columns", "3 Columns", "4 Columns", "5 Columns", "6 Columns",
                                  "8 Columns"}) {
            if (format == known) return true;
        }
        return false;
    }
    void begin_page(BiographyRun&, KindValues& values, std::int16_t heading_slot, bool first) override {
        pages.push_back({heading_slot, values.page.page_number, first, {}});
    }
    bool write_phenomenon(BiographyRun&, KindValues&, PhenomenonRecord& row) override {
        pages.back().rows.push_back(row);
        return pages.back().rows.size() >= rows_per_page;
    }
    bool printing() const override { return print; }
    void break_page() override { ++breaks; }

    std::vector<PhenomenonRecord> all_rows() const {
        std::vector<PhenomenonRecord> out;
        for (const Page& p : pages) out.insert(out.end(), p.rows.begin(), p.rows.end());
        return out;
    }
};

class RecordingHost : public BiographyHost {
public:
    bool progress_visible = false;
    bool running = false;
    bool continue_enabled = false;
    int yields = 0;
    // The yield after which the user cancels, once; -1 never.
    int cancel_at = -1;
    std::vector<std::string> lifetimes;
    std::vector<std::int16_t> percents;

    void show_progress(bool visible) override { progress_visible = visible; }
    void show_lifetime(const std::string& text) override { lifetimes.push_back(text); }
    void show_percent(std::int16_t percent) override { percents.push_back(percent); }
    void yield() override { ++yields; }
    bool cancel_requested() override {
        if (yields != cancel_at) return false;
        cancel_at = -1;
        return true;
    }
    void set_biography_menus(bool on) override { running = on; }
    void set_continue_enabled(bool enabled) override { continue_enabled = enabled; }
};

struct RunFixture {
    RecordingMessages messages;
    OfflineBiography offline{messages};
    BiographyRun& run = offline.run;
    ChartSlots& slots = offline.slots;
    AspectSet& aspect_set = offline.aspect_set;
    std::filesystem::path folder;
    RecordingWriter writer;
    RecordingHost host;
    std::unique_ptr<BiographyContext> context;

    ~RunFixture() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    // False when the test data folder has no option database. The options are opened
    // from a copy; the run lists Sun to Pluto without the Moon's node and perigee.
    bool open() {
        const std::string data = biography_test_data();
        if (data.empty() || !std::filesystem::exists(data + "/option.mdb")) return false;
        folder = std::filesystem::temp_directory_path() /
                 ("velmorak-biography-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(data + "/option.mdb", folder / "option.mdb");
        if (!offline.open_options(folder.string(), "Standard")) return false;
        CurrentOptionSet& current = offline.current;
        current.moon_node = current.moon_peri = 0;
        current.chiron = current.asteroids = current.quaoar = current.sedna = 0;
        current.stars_in_charts = current.show_part_of_fortune = current.extra_point = 0;
        // A birth in London, 14 March 1987, 9:40 GMT.
        auto& s = slots.columns(1);
        const std::pair<int, const char*> fields[] = {
            {1, "Birth"}, {4, "Test"}, {6, "London"}, {7, "51"}, {8, "N"}, {9, "30"}, {10, "0"}, {11, "0"},
            {12, "W"}, {13, "7"}, {14, "0"}, {15, "14"}, {16, "3"}, {17, "1987"}, {18, "G"}, {19, "9"},
            {20, "40"}, {21, "0"}, {22, "0"}, {23, "GMT"}, {24, "Z"}, {25, "0"}, {26, "W"}, {27, "0"},
            {28, "0"}, {45, "Asc"}};
        for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
        slots.biography_slot = 1;
        context = std::make_unique<BiographyContext>(offline.context(writer, host));

        BiographyParameters& p = run.parameters;
        p.output_format = "1 Column";
        p.time_zone = "GMT +0     0";
        return true;
    }

    // The birth's prenatal epoch, stored as the epoch windows store it (Greenwich time):
    // London, 4 June 1986, 21:12.
    void store_epoch() {
        auto& s = slots.columns(1);
        const std::pair<int, const char*> fields[] = {
            {29, "London"}, {30, "51"}, {31, "N"}, {32, "30"}, {33, "0"}, {34, "0"}, {35, "W"}, {36, "7"},
            {37, "0"},      {38, "4"},  {39, "6"}, {40, "1986"}, {41, "21"}, {42, "12"}, {43, "0"}, {44, "0"},
            {50, "Y"}};
        for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
    }

    // Columns of the event in chart slot 1, each a (column, text) pair.
    void put_event(std::initializer_list<std::pair<int, const char*>> fields) {
        auto& s = slots.columns(1);
        for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
    }

    // The outer planets from the test data's tables.
    bool open_tables() { return offline.open_tables(biography_test_data()); }

    void period(const char* start_day, const char* start_month, const char* start_year, const char* end_day,
                const char* end_month, const char* end_year) {
        BiographyParameters& p = run.parameters;
        p.start_day = start_day;
        p.start_month = start_month;
        p.start_year = start_year;
        p.end_day = end_day;
        p.end_month = end_month;
        p.end_year = end_year;
    }

    // An aspect set of the test's own: each aspect by its angle (degrees), glyph code and
    // digraph, drawn in the figure, with `orb` degrees for the Sun, the Moon and the planets
    // and `element_orb` for the nodes and perihelia; none for the stars.
    struct TestAspect {
        float angle;
        int glyph;
        const char* digraph;
    };
    void use_aspects(std::initializer_list<TestAspect> aspects, float orb, float element_orb = 0.0f) {
        AspectSet& a = aspect_set;
        a.aspect_count = static_cast<std::int16_t>(aspects.size());
        a.aspect_angles = {0.0f};
        a.aspect_set_glyphs = {""};
        a.aspect_digraphs = {""};
        a.aspect_aspectogram = {0};
        for (const TestAspect& aspect : aspects) {
            a.aspect_angles.push_back(aspect.angle);
            a.aspect_set_glyphs.push_back(std::string(1, static_cast<char>(aspect.glyph)));
            a.aspect_digraphs.push_back(aspect.digraph);
            a.aspect_aspectogram.push_back(1);
        }
        const auto orbs = [n = aspects.size()](float each) {
            std::vector<float> v(n + 1, each);
            v[0] = 0.0f;
            return v;
        };
        a.orbs_sun = a.orbs_moon = a.orbs_planets = orbs(orb);
        a.orbs_elements = orbs(element_orb);
        a.orbs_stars = orbs(0.0f);
    }
    void call(std::int16_t state, BiographyKind& kind) {
        run.biography_state = state;
        run_biography(run, kind, *context);
    }
    // A run from its start, printed, every row it finds on one page.
    void print_whole(BiographyKind& kind) {
        writer.print = true;
        writer.rows_per_page = 1000000;
        call(0, kind);
    }
};

#define VELMORAK_OPEN_RUN(fixture) \
    if (!(fixture).open()) VELMORAK_MISSING_TEST_DATA("option.mdb")

}  // namespace velmorak::testing
