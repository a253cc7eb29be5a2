#pragma once
// A biography run over the databases of a data folder (VELMORAK_DATA, default
// build/testdata) for the benchmarks: Sun to Pluto on both sides, the event a birth in
// London (its epoch stored on request), and a page writer that only counts rows.

#include "bench_data.h"
#include "biography/biography_driver.h"
#include "biography/detectors.h"
#include "biography/offline_biography.h"
#include "biography/sample_source.h"
#include "core/messages.h"
#include "data/option_views.h"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace velmorak::bench {

class CountingWriter : public PhenomenaPageWriter {
public:
    long long rows = 0;
    bool set_up_columns(BiographyRun&, KindValues&, std::string_view) override { return true; }
    void begin_page(BiographyRun&, KindValues&, std::int16_t, bool) override {}
    bool write_phenomenon(BiographyRun&, KindValues&, PhenomenonRecord&) override {
        ++rows;
        return false;
    }
    bool printing() const override { return true; }
    void break_page() override {}
};

struct BiographyBench {
    RecordingMessages messages;
    OfflineBiography offline{messages};
    BiographyRun& run = offline.run;
    std::filesystem::path folder;
    CountingWriter writer;
    SilentHost host;
    std::unique_ptr<BiographyContext> context;
    ChartInputs inputs;

    ~BiographyBench() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    // Sun to Pluto on both sides; the event a birth in London. The options are opened
    // from a copy; the tabulated tables too unless `tables` is false (the caller opens
    // them with offline.open_tables).
    bool open(const std::string& aspect_set_name, bool tables = true) {
        const std::string data = data_folder();
        if (!std::filesystem::exists(data + "/option.mdb")) return false;
        folder = std::filesystem::temp_directory_path() / ("velmorak-bench-biography-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(data + "/option.mdb", folder / "option.mdb",
                                   std::filesystem::copy_options::overwrite_existing);
        if (!offline.open_options(folder.string(), aspect_set_name) || (tables && !offline.open_tables(data)))
            return false;
        CurrentOptionSet& current = offline.current;
        current.moon_node = current.moon_peri = 0;
        current.chiron = current.asteroids = current.quaoar = current.sedna = 0;
        current.stars_in_charts = current.show_part_of_fortune = current.extra_point = 0;
        auto& s = offline.slots.columns(1);
        const std::pair<int, const char*> fields[] = {
            {1, "Birth"}, {7, "51"}, {8, "N"}, {9, "30"}, {11, "0"}, {12, "W"}, {13, "7"}, {15, "14"},
            {16, "3"},    {17, "1987"}, {18, "G"}, {19, "9"}, {20, "40"}, {24, "Z"}, {25, "0"}, {26, "W"},
            {28, "0"},    {45, "Asc"}};
        for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
        offline.slots.biography_slot = 1;
        context = std::make_unique<BiographyContext>(offline.context(writer, host));

        BiographyParameters& p = run.parameters;
        p.output_format = "1 Column";
        p.time_zone = "GMT +0     0";
        p.t_sun = p.t_mercury = p.t_venus = p.t_jupiter = p.t_saturn = p.t_uranus = p.t_neptune = p.t_pluto = 1;
        p.t_mars = 1.0;
        p.c_sun = p.c_mercury = p.c_venus = p.c_mars = p.c_jupiter = p.c_saturn = p.c_uranus = p.c_neptune =
            p.c_pluto = 1;
        return true;
    }

    void period(const char* start_year, const char* end_year, const char* end_month = "12",
                const char* end_day = "31") {
        BiographyParameters& p = run.parameters;
        p.start_day = p.start_month = "1";
        p.start_year = start_year;
        p.end_day = end_day;
        p.end_month = end_month;
        p.end_year = end_year;
    }

    // The birth's prenatal epoch as the epoch windows store it: 4 June 1986, 21:12 GMT.
    void store_epoch() {
        auto& s = offline.slots.columns(1);
        const std::pair<int, const char*> fields[] = {
            {29, "London"}, {30, "51"}, {31, "N"}, {32, "30"}, {34, "0"}, {35, "W"}, {36, "7"}, {38, "4"},
            {39, "6"},      {40, "1986"}, {41, "21"}, {42, "12"}, {50, "Y"}};
        for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
    }

    // A run of the first day of 2001, leaving its window to step on from.
    void start(BiographyKind& kind) {
        period("2001", "2001", "1", "2");
        run.biography_state = 0;
        run_biography(run, kind, *context);
    }

    SampleSource samples(const BiographyKind& kind) {
        inputs = chart_inputs(*offline.calculation_context);
        return SampleSource{run, kind, offline.calculation, inputs, messages,
                            tabulated_span(&offline.databases.tabulated_tables)};
    }

    DetectionContext detection(const BiographyKind& kind, const AspectOrbTables& orbs) {
        return DetectionContext{run, kind, offline.aspect_set, orbs, messages, offline.zodiac,
                                offline.current.house_direction};
    }
};

}  // namespace velmorak::bench
