#pragma once
// The chart selections: the one record of table "options" with the zodiac table of
// the option database, and the current option set that the context loaders fill
// from it just before an output is produced.

#include "data/option_values.h"
#include "data/row_faults.h"
#include "data/option_writes.h"
#include "platform/db/recordset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

struct ProgramOptions;

// The table "options" and the zodiac table (index "zodiac_name"), with the current
// zodiac's record as the zodiac set-up established it.
struct ChartOptions {
    // The table-type record set on "options"; it stands on the one record.
    std::unique_ptr<db::Recordset> recordset;
    // The table "zodiac" of the user zodiacs.
    std::unique_ptr<db::Recordset> zodiac_recordset;
    // The current user zodiac's record (unset for "Tropical" and "Draconic" until a
    // user zodiac has been chosen).
    std::optional<db::Bookmark> zodiac_bookmark;
    // True when the current zodiac has twelve equal signs of 30 degrees.
    bool sign_mode = false;
    // Values of the record the loaders could not take, for the start to tell.
    mutable OptionFaults faults;
    // Records of the zodiac table the readers left out (another program's values), each told once.
    RowFaults zodiac_faults;

    // The write-through of the record's fields, with the values option.mdb refused.
    OptionRecordWrites writes;

    // A field of the record, read in place (Null as Null), or the value option.mdb last
    // refused to store in it.
    db::Value field(std::string_view name) const;
    // Stores fields in one write (OptionRecordWrites::store: a refusal is told, not raised,
    // and the values stand for the run).
    void store(std::string_view name, const db::Value& value);
    void store(OptionRecordWrites::Fields fields);
};

// The selections in force for the output being produced. Each loader sets the
// globals of its own context and leaves the rest as the previous loader left them.
// Booleans stored in the record arrive as -1 (True) or 0; check-box fields as 0 or 1.
struct CurrentOptionSet {
    std::string house_system;
    std::string polar_house_system;
    std::string current_zodiac;
    std::string current_aspect_set;
    std::string display_colour_set;
    std::string print_colour_set;
    std::int16_t moon_node = 0;          // 0 none, 1 osculating, 2 mean; -1 counts as osculating
    std::int16_t moon_peri = 0;          // as moon_node
    std::int16_t helio_elem = 0;         // 0 none, 1 osculating, 2 mean
    std::int16_t display_plan_degs = 0;  // 0 sigil only, 1 sigil and degrees, 2 full accuracy
    std::int16_t display_keldra = 0;     // centre: 0 empty, 1 aspect figure, 2 name
    // +1 anticlockwise (stored 1), -1 clockwise (stored 0, 2 or Null).
    std::int16_t zodiac_direction = -1;
    std::int16_t house_direction = 0;    // -1 normal, 0 opposite
    std::int16_t house_start = 0;        // 0, 1, 2
    std::int16_t house_type = 0;         // -1 normal, 0 hermetic
    std::int16_t chiron = 0;
    std::int16_t sedna = 0;
    std::int16_t quaoar = 0;
    std::int16_t asteroids = 0;
    std::int16_t show_part_of_fortune = 0;  // the chart adds the point only when exactly 1
    std::int16_t stars_in_charts = 0;
    std::int16_t extra_point = 0;        // 1 asks for the extra point of the VAV charts
};

// The kinds of output, each with its loader.
enum class OptionContext {
    Charts,
    Similars,
    PlanetaryAspects,  // the planetary phenomena search
    Biographies,       // biographies, progression and transit searches
    Ephemeris,         // ephemeris pages, ephemeris file, star calendar
    PlanetaryMotion,
    ListOnlyStars,
    Listings,
};

// The loaders. Each moves to the record, reads and forces its globals in a fixed
// order and sets extra_point to 0. A value a field's reader refuses (no value, other
// than in zodiac_direction, which takes none as clockwise; a text where a number is
// wanted; a number beyond 16 bits) is taken as the field empty: "" for a name, 0 for a
// number, clockwise for the zodiac direction; it is noted in the record's `faults` (the
// listings' two fields of the preferences record in that record's). A failing database
// call raises a run-time error; the globals stored before it keep their new values.
void load_chart_options(const ChartOptions& chart_options, CurrentOptionSet& current);
// similar_planets: the comparison "Planets in similar positions" is selected in the
// similar-chart window; only then is the aspect set taken from the record.
void load_similars_options(const ChartOptions& chart_options, CurrentOptionSet& current,
                           bool similar_planets);
void load_planetary_aspects_options(const ChartOptions& chart_options, CurrentOptionSet& current);
// biography_kind: "B" biography (aspect_set_biographies); anything else, "P" or "T",
// the transit and progression set (aspect_set_transits).
void load_biography_options(const ChartOptions& chart_options, CurrentOptionSet& current,
                            std::string_view biography_kind);
void load_ephemeris_options(const ChartOptions& chart_options, CurrentOptionSet& current);
void load_planetary_motion_options(const ChartOptions& chart_options, CurrentOptionSet& current);
void load_list_only_stars_options(const ChartOptions& chart_options, CurrentOptionSet& current);
// Takes the aspect set and zodiac of listings from the preferences record first.
void load_listings_options(const ProgramOptions& program_options, const ChartOptions& chart_options,
                           CurrentOptionSet& current);

// The fields of "options" that the loaders read (each once).
std::vector<std::string_view> chart_options_fields_read();

// A field of the two option records that no loader reads: each reader reads it where it is
// used, by the rule given here.
struct FieldReadWhereUsed {
    std::string_view table;
    std::string_view field;
    OptionReading reading;
};
const std::vector<FieldReadWhereUsed>& option_fields_read_where_used();

// The start's look at the fields the chart loader does not read: those every other loader
// reads (each read as its loader reads it, nothing stored) and those read where they are
// used. A value their readers refuse is noted in the record's `faults`, as the chart loader
// notes its own, for the start to tell with them.
void check_option_fields(const ProgramOptions& program_options, const ChartOptions& chart_options);

}  // namespace velmorak
