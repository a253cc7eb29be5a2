#pragma once
// One biography run: everything a run keeps between the calls that start, page,
// restart and continue it. The program owns one; the biography windows set its
// request (state, kind, world view, choices) and call the driver, which advances it.
//
// Rows. The sample tables and the stored charts follow the lists of the run's radical
// chart (the event whose biography runs): row r of the display-list tables is the body
// the radical display list holds at position r, and every sample finds that body in
// the lists of its instant by glyph. A body an instant lacks (the Ascendant of a chart
// calculated without houses, Chiron outside its table) leaves its row empty at that
// sample, and no detector searches the row until five full samples hold it again. The
// tables have room for the lists' full lengths: 39 display entries and 2 rows of
// progressed angles, 35 heliocentric entries, 40 lemnicentric rows.

#include "biography/biography_parameters.h"
#include "biography/pair_selection.h"
#include "biography/phenomena.h"
#include "biography/sample_window.h"
#include "common/time_zones.h"
#include "core/position_lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace velmorak {

inline constexpr int kGeoRows = kDisplaySize + 2;
inline constexpr int kHelioRows = kHelioSize;
inline constexpr int kLemniRows = kLemniSize + 4;

// A run ends, with a message, once it has found this many phenomena.
inline constexpr long long kPhenomenaCap = 1'000'000;

// The five samples of one body. samples[k], k = 1..5 (element 0 unused), radians;
// bit k - 1 of `present` is set when sample k holds the body.
struct SampleRow {
    std::array<double, 6> samples{};
    std::uint8_t present = 0;
    bool complete() const { return present == 0x1F; }
    void set(int k, double value) {
        samples[static_cast<std::size_t>(k)] = value;
        present = static_cast<std::uint8_t>(present | (1u << (k - 1)));
    }
    void clear(int k) {
        samples[static_cast<std::size_t>(k)] = std::numeric_limits<double>::quiet_NaN();
        present = static_cast<std::uint8_t>(present & ~(1u << (k - 1)));
    }
    // Samples 2..5 become 1..4; sample 5 is left to be computed.
    void slide() {
        for (int k = 1; k <= 4; ++k) samples[static_cast<std::size_t>(k)] = samples[static_cast<std::size_t>(k + 1)];
        present = static_cast<std::uint8_t>((present >> 1) & 0x0F);
    }
};

template <int Rows>
using SampleTable = std::array<SampleRow, Rows + 1>;

// One sample set: the display list, the heliocentric longitudes, nodes and perihelia,
// and the lemnicentric rows, with the zodiac offset of each sample's calculation: in the
// frame of the mean equinox (heliocentric longitudes) and in that of the true equinox
// (the display list, whose bodies carry the nutation).
struct SampleSet {
    SampleTable<kGeoRows> geo;
    SampleTable<kHelioRows> helio;
    SampleTable<kHelioRows> helio_nodes;
    SampleTable<kHelioRows> helio_perihelia;
    SampleTable<kLemniRows> lemni;
    std::array<double, 6> zodiac_offsets{};
    std::array<double, 6> true_equinox_zodiac_offsets{};
};

// The rows of one family of tables: their count and each row's glyph and orb class.
// Rows 1..list_rows follow the radical chart's list; rows after them (the progressed
// angles of a progression run) belong to the kind, which fills them itself.
template <int Rows>
struct RowList {
    std::int16_t count = 0;
    std::int16_t list_rows = 0;
    std::array<std::string, Rows + 1> glyphs{};
    std::array<std::int16_t, Rows + 1> orb_classes{};
};

// A chart stored at the start of a run (the radical chart, or the epoch chart of a
// prenatal run), by the rows of the run. Lemnicentric rows 3 to 6 repeat entries 1, 1,
// 2, 2 of the list; row r from 7 on holds entry r - 4.
struct StoredChart {
    double julian_day = 0.0;
    std::array<double, kGeoRows + 1> longitudes{};
    std::array<std::string, kGeoRows + 1> retrograde{};
    std::array<double, kHelioRows + 1> helio_longitudes{};
    std::array<double, kHelioRows + 1> helio_nodes{};
    std::array<double, kHelioRows + 1> helio_perihelia{};
    std::array<double, kLemniRows + 1> lemni_longitudes{};
    std::array<std::string, kLemniRows + 1> lemni_retrograde{};
};

// One solar or lunar eclipse of the run's span.
struct EclipseEntry {
    std::string code;  // "M" lunar, "S" solar
    std::string type;  // lunar "T", "P", "PN"; solar "T", "A", "AT", "P"
    double time = 0.0; // greatest eclipse, Julian day (UT)
    double moon_longitude = 0.0;
    double sun_longitude = 0.0;
};

// Which lemnicentric Sun and Earth rows turned over inside the current window, in the
// samples at the lifetime dates (first) and at the chart times (second).
struct LemniFlips {
    bool sun_first = false;
    bool earth_first = false;
    bool sun_second = false;
    bool earth_second = false;
};

// One phenomenon written on the screen page: the box of its line, its moment and
// lifetime date, its code and text, and the world view of its bodies ("G", "H", "L",
// "GH", "HG" or empty), for the item the user clicks.
struct PageItem {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    std::string view;
    double time = 0.0;
    double lifetime_time = 0.0;
    std::string code;
    std::string text;
};

// The x offsets of a column's fields from its left edge.
struct ColumnTabs {
    float date = 0.0f;
    float time = 0.0f;
    float second_date = 0.0f;
    float second_date_text = 0.0f;
    float age = 0.0f;
    float planet_1 = 0.0f;
    float planet_2 = 0.0f;
    float phenomenon = 0.0f;
};

// The page a run writes on, as the page writer keeps it between calls.
struct PageState {
    float line_y = 0.0f;
    float line_height = 0.0f;
    float line_factor = 0.85f;
    float font_size = 0.0f;
    std::int16_t page_number = 1;
    bool page_full = false;
    bool headings_written = false;
    std::int16_t current_column = 1;
    float column_left = 0.0f;
    float column_count = 1.0f;
    float column_width = 0.0f;
    ColumnTabs tabs;
    float heading_line_y = 0.0f;
    std::string last_month_text, last_year_text, last_day_text;
};

// The values each kind of run keeps for itself, so that a run of one kind resumes
// where it paused even after a run of another kind.
struct KindValues {
    bool detection_toggle = false;
    std::string calendar_letter = "G";
    PageState page;
    std::string zone_text;
    ZoneText zone;
    std::int16_t progress_percent = 0;
};

enum class RunStatus {
    idle,       // never started, or refused before it started
    paused,     // a screen page is full, or the user cancelled: "Continue:Next Page" goes on
    finished,   // the lifetime range is passed, or the run was ended
};

struct BiographyRun {
    // ---- the request, set by the biography windows before a driver call ----
    // 0 new run, 1 restart from the beginning, 2 restart from restart_day/month/year,
    // 3 next page; the driver sets -1 once it has taken up 3.
    std::int16_t biography_state = 0;
    std::string biography_kind = "B";  // "B", "P" or "T"
    // "Geocentric", "Tychonic", "Heliocentric", "Geo/Helio" or "Lemnicentric".
    std::string biography_world_view = "Geocentric";
    BiographyParameters parameters;
    // The date typed into the restart window.
    std::string restart_day, restart_month, restart_year;

    // ---- the run ----
    RunStatus status = RunStatus::idle;
    char kind_code = 'T';         // the kind of the last driver call
    std::string world_view;       // the world view of the run, fixed at a new run
    bool compare_prenatal = true; // the second sample set is the first
    std::int16_t prenatal_mode = 2;
    std::int16_t time_projection = 1;
    double time_ratio = 1.0;      // lifetime days per chart day (mean projection)
    double time_ratio_kind = 1.0;
    double degree_precession_days = 0.0;
    double radical_julian_day = 0.0;
    double epoch_julian_day = 0.0;
    double period_start = 0.0;    // the chart time the lifetime mapping counts from
    double lifetime_start = 0.0;
    // The start as the user typed it (0h of the date), before the kind took it up: a
    // prenatal and lifetime biography starts at the birth at the earliest.
    double typed_lifetime_start = 0.0;
    double lifetime_end = 0.0;
    double run_start_time = 0.0;
    double run_time = 0.0;        // chart time of the newest sample
    std::string biography_calendar = "G";
    float biography_zone_hours = 0.0f;
    std::string progression_method;
    double base_sidereal_time = 0.0;  // hours
    double base_latitude = 0.0;       // degrees, south negative

    // The window and its samples at the chart times (first set) and at the lifetime
    // dates (second set, used only when compare_prenatal is false).
    SampleWindow window;
    std::array<double, 6> window_lifetimes{};
    SampleSet first;
    SampleSet second;
    const SampleSet& lifetime_samples() const { return compare_prenatal ? first : second; }
    SampleSet& lifetime_samples() { return compare_prenatal ? first : second; }

    // The rows, from the radical chart's lists.
    RowList<kGeoRows> geo_rows;
    RowList<kHelioRows> helio_rows;
    RowList<kLemniRows> lemni_rows;
    StoredChart radical;
    StoredChart epoch;
    std::array<double, 13> radical_house_cusps{};  // radians, 1..12
    bool radical_has_houses = true;

    PairMatrices pairs;
    LemniFlips lemni_flips;
    HitTable hits;
    std::vector<EclipseEntry> eclipse_list;
    // The phenomena on the screen page, in the order written; emptied by each page
    // heading on the screen (a printed run leaves them alone).
    std::vector<PageItem> page_items;

    // Phenomena found since the run started, and the steps it may still take.
    long long phenomena_found = 0;
    // The lifetime date before which the run has listed every phenomenon of its period:
    // the middle sample's at the last output pass that wrote all it had; NaN before the
    // first such pass of a run start (which comes once the run can list a period whole,
    // see first_listing_end in sample_source.h).
    double listed_to = std::numeric_limits<double>::quiet_NaN();
    // Whether the last call that asked for a run to start (new, or restarted) refused it
    // before it started, telling the user why in a box: nothing is listed, and the window
    // it was asked from is the one to go on from.
    bool start_refused = false;
    long long steps_left = 0;
    // Per display row, the chart time and kind (1 maximum, -1 minimum) of the last
    // station found, so that a station seen again on the next step is listed once.
    std::array<double, std::max(kGeoRows, kLemniRows) + 1> last_station_time{};
    std::array<std::int8_t, std::max(kGeoRows, kLemniRows) + 1> last_station_kind{};

    std::array<KindValues, 3> kind_values{};
    KindValues& values_of(char kind) { return kind_values[kind == 'B' ? 0 : kind == 'P' ? 1 : 2]; }
};

}  // namespace velmorak
