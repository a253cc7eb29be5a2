#pragma once
// The chart calculation as the program calls it: the options, the chart stars and
// the fixed points gathered from the program's state, then the chart of a slot, the
// positions of an instant, progressions and directions, and the aspect matrices
// between two charts.

#include "common/zodiac_setup.h"
#include "core/aspect_matrices.h"
#include "core/chart_pipeline.h"
#include "data/chart_slots.h"
#include "data/row_faults.h"
#include "platform/db/recordset.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmorak {

struct AspectSet;
struct CurrentOptionSet;
struct ProgramOptions;
struct StarCatalogue;

inline constexpr int kFixedPointRecords = 12;

// What the calculation last read from the option record and the fixed table, with
// what it was read under. It is used again only while no write has gone through the
// record-set layer since (db::write_count()), from the same record sets, with the
// same chart-stars switch and with neither record set in an edit; anything else
// reads the records again.
struct ChartRecordValues {
    bool kept = false;
    std::uint64_t write_count = 0;
    const db::Recordset* option_recordset = nullptr;
    const db::Recordset* fixed_points_recordset = nullptr;
    bool with_fixed_points = false;
    db::Value actual_position;
    bool exclude_ascendant = false;
    bool exclude_midheaven = false;
    int fixed_point_count = 0;
};

// What a calculation reads besides the chart slots.
struct ChartCalculationContext {
    CalculationState& state;
    const ProgramOptions& program_options;
    const CurrentOptionSet& current_option_set;
    const ZodiacState& zodiac;
    const StarCatalogue& star_catalogue;
    // The table "fixed" of the star database; null when there is none.
    db::Recordset* fixed_points_recordset;
    Messages& messages;
    // The outer-planet and asteroid tables; null when the databases are not open.
    TabulatedTables* tabulated_tables = nullptr;
    // "Geocentric", "Tychonic", "Heliocentric", "Lemnicentric" or "Geo/Helio".
    std::string world_view = "Geocentric";
    // "Secondary", "Solar Arc" or "OD".
    std::string progression_method = "Secondary";

    // The fixed records read for the calculation under way.
    std::array<FixedPointRecord, kFixedPointRecords> fixed_points{};
    // The option fields and fixed records above as last read.
    ChartRecordValues record_values{};
};

// The chart slots the calculation reads: slots 0..21.
using ChartSlotTable = std::span<const ChartSlotColumns>;

// The options, stars and fixed points as they stand now. The option record's fields
// and the fixed table are read again after any write through the record-set layer
// and kept otherwise, so loops over many charts read them once.
ChartInputs chart_inputs(ChartCalculationContext& context);

// Reads up to twelve records of the fixed table into the context; returns how many.
// Records past the twelfth are left out. A field holding a value that is no number where
// one is wanted (another program's, told at the start) reads as unset, as no value does.
int read_fixed_points(db::Recordset& recordset, std::array<FixedPointRecord, kFixedPointRecords>& records);

// Notes in `faults` each of the twelve fixed points read_fixed_points reads whose degrees,
// minutes or active flag hold a value that is no number (another program's).
void check_fixed_points(db::Recordset& recordset, RowFaults& faults);
inline constexpr std::string_view kFixedPointsLeftOut =
    "VELMORAK reads each such field as empty, as it reads a field without a value, until it is put right in FIXED "
    "POINTS.";

// The chart of the event in slot (0..21, else run-time error 9).
void calculate_chart(ChartCalculationContext& context, ChartSlotTable slots, std::int16_t slot,
                     std::int16_t with_motion);

// The positions of the Universal Time Julian day jd.
void calculate_positions(ChartCalculationContext& context, double& jd);

// The chart of the radix progressed or directed to the target slot's moment by the
// context's progression_method; any other method ends the program (QZ12).
void calculate_progressed_event(ChartCalculationContext& context, ChartSlotTable slots, std::int16_t radix_slot,
                                std::int16_t target_slot);

// The loaded aspect set as the matrices read it.
AspectDefinitions aspect_definitions(const AspectSet& aspect_set);
// The eight chart-star glyphs (elements 1..8).
ChartStarGlyphs chart_star_glyphs(const StarCatalogue& star_catalogue);

// The slots of a double chart.
struct TwoChartSlots {
    std::int16_t first_chart_slot = -1;
    std::int16_t second_chart_slot = 0;
    std::int16_t predictive_slot = 0;
    // The world view the second chart is calculated in when it is not the
    // context's (the Tychonic outer chart of a geocentric comparison); "" for the same.
    std::string second_world_view;
};

// Aspects between the first chart (columns) and the second chart (rows). Each
// calculates both charts, the second last, and leaves it in the lists.
void aspect_matrix_geo_progressed(ChartCalculationContext& context, ChartSlotTable slots,
                                  const TwoChartSlots& two, const AspectSet& aspect_set);
void aspect_matrix_helio_two_events(ChartCalculationContext& context, ChartSlotTable slots,
                                    const TwoChartSlots& two, const AspectSet& aspect_set);
void aspect_matrix_lemni_two_events(ChartCalculationContext& context, ChartSlotTable slots,
                                    const TwoChartSlots& two, const AspectSet& aspect_set);
// swap 0: the first chart gives the display list (columns) and the second the
// heliocentric list (rows); any other value the reverse.
void aspect_matrix_geo_helio_two_events(ChartCalculationContext& context, ChartSlotTable slots,
                                        const TwoChartSlots& two, const AspectSet& aspect_set,
                                        std::int16_t swap);

// The same on the program's chart slots; the two-chart matrices take their slots from
// first_chart_slot, second_chart_slot and predictive_slot.
inline ChartSlotTable slot_table(const ChartSlots& chart_slots) { return chart_slots.slots; }
inline TwoChartSlots two_chart_slots(const ChartSlots& chart_slots) {
    return {chart_slots.first_chart_slot, chart_slots.second_chart_slot, chart_slots.predictive_slot, {}};
}
inline void calculate_chart(ChartCalculationContext& context, const ChartSlots& chart_slots, std::int16_t slot,
                            std::int16_t with_motion) {
    calculate_chart(context, slot_table(chart_slots), slot, with_motion);
}
inline void calculate_progressed_event(ChartCalculationContext& context, const ChartSlots& chart_slots,
                                       std::int16_t radix_slot, std::int16_t target_slot) {
    calculate_progressed_event(context, slot_table(chart_slots), radix_slot, target_slot);
}
inline void aspect_matrix_geo_progressed(ChartCalculationContext& context, const ChartSlots& chart_slots,
                                         const AspectSet& aspect_set) {
    aspect_matrix_geo_progressed(context, slot_table(chart_slots), two_chart_slots(chart_slots), aspect_set);
}
inline void aspect_matrix_helio_two_events(ChartCalculationContext& context, const ChartSlots& chart_slots,
                                           const AspectSet& aspect_set) {
    aspect_matrix_helio_two_events(context, slot_table(chart_slots), two_chart_slots(chart_slots), aspect_set);
}
inline void aspect_matrix_lemni_two_events(ChartCalculationContext& context, const ChartSlots& chart_slots,
                                           const AspectSet& aspect_set) {
    aspect_matrix_lemni_two_events(context, slot_table(chart_slots), two_chart_slots(chart_slots), aspect_set);
}
inline void aspect_matrix_geo_helio_two_events(ChartCalculationContext& context, const ChartSlots& chart_slots,
                                               const AspectSet& aspect_set, std::int16_t swap) {
    aspect_matrix_geo_helio_two_events(context, slot_table(chart_slots), two_chart_slots(chart_slots), aspect_set,
                                       swap);
}

}  // namespace velmorak
