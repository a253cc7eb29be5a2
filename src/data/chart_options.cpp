/*
 * Loads the options in force for one context, such as a single chart or a listing, from the option
 * records into a CurrentOptionSet. What each context does with each option stands in one table,
 * kRows, and read_context walks the context's column of it from top to bottom. The public load
 * functions fill in a LoadRequest and pass through load_context, which then tests the chart zodiac
 * against the zodiac table. Since a context may leave options untouched, the result of a load can
 * depend on the one before it. The same table drives check_option_fields, which reads into a
 * scratch set to collect faults, and chart_options_fields_read, which lists the fields used.
 */
#include "data/chart_options.h"

#include "data/option_values.h"
#include "data/program_options.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <array>

namespace velmorak {

namespace {

// What a loader does with one global.
enum class Action {
    Keep,        // leaves it as the previous loader left it
    Field,       // copies a field of "options"
    Fixed,       // stores a fixed value
    Similars,    // aspect set of the "Planets in similar positions" comparison only
    Biography,   // biography or transit aspect set, by the biography kind
    Preference,  // a field of the preferences record, read before everything else
};

// A cell left out of a row is value-initialised to Keep, so a short row still compiles and simply
// leaves the option alone in the last contexts.
struct Cell {
    Action action = Action::Keep;
    const char* field = nullptr;  // Field/Preference; nullptr: the global's own name
    std::int16_t value = 0;       // Fixed
};

constexpr Cell K{Action::Keep};
constexpr Cell F{Action::Field};
constexpr Cell field(const char* name) { return Cell{Action::Field, name}; }
constexpr Cell fixed(std::int16_t v) { return Cell{Action::Fixed, nullptr, v}; }
// Names its field outright because chart_options_fields_read adds a Similars cell's field with no
// fallback to the row's name.
constexpr Cell S{Action::Similars, "similars_planets_aspect_set"};
// Has no field name: read_context picks one of two fields by the biography kind, and
// chart_options_fields_read adds both.
constexpr Cell B{Action::Biography};
constexpr Cell preference(const char* name) { return Cell{Action::Preference, name}; }

// Must equal the number of OptionContext values, numbered from 0 without gaps: the enum value is
// used directly as the column index, and check_option_fields casts 0 to 7 back to the enum.
constexpr std::size_t kContexts = 8;

// Each row sets exactly one of text and number. Fixed cells are written through number, and
// Biography and Preference cells through text, without a test, so such a cell may stand only in a
// row of the matching kind.
struct Row {
    const char* name;  // the global, and the field it is copied from by default
    std::string CurrentOptionSet::*text = nullptr;
    std::int16_t CurrentOptionSet::*number = nullptr;
    std::array<Cell, kContexts> cells;
};

using C = CurrentOptionSet;

// One column per context, in the order of OptionContext: charts, similars, phenomena,
// biographies, ephemeris, planetary motion, star-only listings, listings. The rows
// are read and stored in this order.
const std::array<Row, 22> kRows = {{
    {"house_system", &C::house_system, nullptr, {F, F, K, F, F, K, K, F}},
    {"polar_house_system", &C::polar_house_system, nullptr, {F, F, K, F, F, K, K, F}},
    {"current_zodiac", &C::current_zodiac, nullptr,
     {field("zodiac"), field("zodiac"), field("zodiac"), field("zodiac"), field("zodiac_ephemeris"), K,
      field("option_list_only_stars_zodiac"), preference("listings_zodiac")}},
    {"current_aspect_set", &C::current_aspect_set, nullptr,
     {field("aspect_set_charts"), S, field("aspect_set_ephemeris"), B, field("aspect_set_ephemeris"), K,
      K, preference("listings_aspect_set")}},
    {"display_colour_set", &C::display_colour_set, nullptr, {F, F, F, F, F, F, F, F}},
    {"print_colour_set", &C::print_colour_set, nullptr, {F, F, F, F, F, F, F, F}},
    {"moon_node", nullptr, &C::moon_node, {F, F, fixed(-1), F, fixed(1), fixed(0), F, F}},
    {"moon_peri", nullptr, &C::moon_peri, {F, F, fixed(-1), F, fixed(1), fixed(0), F, F}},
    {"helio_elem", nullptr, &C::helio_elem, {F, F, fixed(0), F, F, fixed(0), F, F}},
    {"display_plan_degs", nullptr, &C::display_plan_degs, {F, F, K, F, F, K, F, F}},
    {"display_keldra", nullptr, &C::display_keldra, {F, F, K, F, F, K, K, K}},
    {"zodiac_direction", nullptr, &C::zodiac_direction, {F, F, K, F, F, F, K, K}},
    {"house_direction", nullptr, &C::house_direction, {F, F, K, F, F, K, K, K}},
    {"house_start", nullptr, &C::house_start, {F, F, K, F, F, K, K, F}},
    {"house_type", nullptr, &C::house_type, {F, F, K, F, F, K, K, F}},
    {"chiron", nullptr, &C::chiron, {F, F, fixed(-1), F, fixed(0), fixed(-1), F, F}},
    {"sedna", nullptr, &C::sedna, {F, F, fixed(-1), F, fixed(0), fixed(-1), F, F}},
    {"quaoar", nullptr, &C::quaoar, {F, F, fixed(-1), F, fixed(0), fixed(-1), F, F}},
    {"asteroids", nullptr, &C::asteroids, {F, F, fixed(-1), F, fixed(0), fixed(-1), F, F}},
    {"show_part_of_fortune", nullptr, &C::show_part_of_fortune,
     {field("part_of_fortune"), field("part_of_fortune"), field("part_of_fortune"), field("part_of_fortune"),
      fixed(0), fixed(0), field("part_of_fortune"), field("part_of_fortune")}},
    {"stars_in_charts", nullptr, &C::stars_in_charts, {F, F, fixed(-1), F, fixed(0), fixed(0), F, F}},
    {"extra_point", nullptr, &C::extra_point,
     {fixed(0), fixed(0), fixed(0), fixed(0), fixed(0), fixed(0), fixed(0), fixed(0)}},
}};

// The table name noted with a fault in any field of the option record.
constexpr std::string_view kTable = "options";

// zodiac_direction becomes +1 (anticlockwise, stored 1) or -1 (clockwise: 0, 2 or Null).
std::int16_t zodiac_direction_of(const db::Value& v) {
    // Null is settled before option_number is asked for a number. A stored 1 gives 1; a stored 0
    // or 2 gives -1.
    if (v.is_null()) return -1;
    return option_number(v) == 1.0 ? 1 : -1;
}

// A name of the record ("" for a value it cannot take) and a number (0 for one).
std::string text_of(const ChartOptions& options, std::string_view field) {
    // The value is fetched outside read_or_empty, so only a failed conversion becomes the empty
    // string. A field that is lacking still throws, which check_option_fields relies on.
    const db::Value value = options.field(field);
    return read_or_empty(options.faults, kTable, field, value, std::string(), [&] { return option_text(value); });
}

std::int16_t number_of(const ChartOptions& options, std::string_view field) {
    const db::Value value = options.field(field);
    return read_or_empty(options.faults, kTable, field, value, std::int16_t{0}, [&] { return option_int16(value); });
}

// What one load needs besides the records. similar_planets counts only for Similars and
// biography_kind only for Biographies, while program_options must be set for Listings, where
// read_context dereferences it. biography_kind is a view, so the caller's text must outlive the
// load.
struct LoadRequest {
    explicit LoadRequest(OptionContext context) : context(context) {}
    OptionContext context;
    bool similar_planets = false;
    std::string_view biography_kind;
    const ProgramOptions* program_options = nullptr;
};

void keep_chart_zodiac_in_table(const ChartOptions& chart_options, CurrentOptionSet& current,
                                OptionContext context);

// The globals of the context read from the records, as load_context reads them.
void read_context(const ChartOptions& chart_options, CurrentOptionSet& current, const LoadRequest& request) {
    const std::size_t column = static_cast<std::size_t>(request.context);

    // The listings read their zodiac and aspect set from the preferences record first.
    std::string listings_aspect_set, listings_zodiac;
    // Both values are held in locals until their rows come up in the loop, so an error in reading
    // the preferences leaves the current set as it was.
    if (request.context == OptionContext::Listings) {
        const ProgramOptions& program_options = *request.program_options;
        db::Recordset& preferences = *program_options.recordset;
        move_to_only_record(preferences);
        // Works like text_of but notes its faults with the preferences' own list and table name.
        const auto preference = [&](std::string_view field) {
            const db::Value value = program_options.field(field);
            return read_or_empty(program_options.faults, "option_name", field, value, std::string(),
                                 [&] { return option_text(value); });
        };
        listings_aspect_set = preference("listings_aspect_set");
        listings_zodiac = preference("listings_zodiac");
    }

    db::Recordset& record = *chart_options.recordset;
    move_to_only_record(record);

    // Rows are stored as they are read, so an error thrown part way leaves the rows above it
    // already changed.
    for (const Row& row : kRows) {
        const Cell& cell = row.cells[column];
        // For example, moon_node for charts has no field in its cell and is read from "moon_node",
        // while current_zodiac for the ephemeris is read from "zodiac_ephemeris".
        const char* source = cell.field ? cell.field : row.name;
        switch (cell.action) {
            case Action::Keep:
                break;
            // Without similar_planets the aspect set of the previous load stays. With it, the cell
            // falls through and is read as a plain field named by the cell.
            case Action::Similars:
                if (!request.similar_planets) break;
                [[fallthrough]];
            case Action::Field:
                if (row.text) {
                    current.*row.text = text_of(chart_options, source);
                } else if (row.number == &CurrentOptionSet::zodiac_direction) {
                    const db::Value value = chart_options.field(source);
                    current.*row.number = read_or_empty(chart_options.faults, kTable, source, value, std::int16_t{-1},
                                                        [&] { return zodiac_direction_of(value); });
                } else {
                    current.*row.number = number_of(chart_options, source);
                }
                break;
            case Action::Fixed:
                current.*row.number = cell.value;
                break;
            case Action::Biography:
                // Any kind other than "B", the empty one included, takes the transit aspect set.
                current.*row.text = text_of(chart_options, request.biography_kind == "B" ? "aspect_set_biographies"
                                                                                        : "aspect_set_transits");
                break;
            case Action::Preference:
                // Compared as text through string_view, since comparing the two char pointers
                // would test addresses.
                current.*row.text = std::string_view(source) == "listings_zodiac" ? listings_zodiac
                                                                                 : listings_aspect_set;
                break;
        }
    }
}

// The zodiac test is kept apart from read_context so that check_option_fields can read the fields
// without moving the zodiac table.
void load_context(const ChartOptions& chart_options, CurrentOptionSet& current, const LoadRequest& request) {
    read_context(chart_options, current, request);
    keep_chart_zodiac_in_table(chart_options, current, request.context);
}

// The chart zodiac of the record that the zodiac table no longer holds (deleted, or a
// name written elsewhere) gives way to the tropical zodiac, as at start-up, so that no
// chart is calculated in a zodiac that is not there. The zodiac record in use stays
// the current record of the zodiac table.
void keep_chart_zodiac_in_table(const ChartOptions& chart_options, CurrentOptionSet& current,
                                OptionContext context) {
    // The row is part of the constant table, so the result is used without a test for the end.
    const auto row = std::find_if(kRows.begin(), kRows.end(), [](const Row& r) { return r.text == &C::current_zodiac; });
    const Cell& cell = row->cells[static_cast<std::size_t>(context)];
    // Lets through only the contexts that copy the chart zodiac: charts, similars, phenomena and
    // biographies. The action is tested first because a Keep cell has a null field, from which no
    // string_view may be made; the Field cells of this row all name theirs.
    if (cell.action != Action::Field || std::string_view(cell.field) != "zodiac") return;
    const std::string& name = current.current_zodiac;
    // These two names are accepted without a look in the table, and with no zodiac table open any
    // name is kept.
    if (name == "Tropical" || name == "Draconic" || !chart_options.zodiac_recordset) return;
    db::Recordset& zodiacs = *chart_options.zodiac_recordset;
    zodiacs.seek(db::SeekOp::Equal, {db::Value(name)});
    // Taken before the return to the bookmark, as that move may change what no_match reports.
    const bool held = !zodiacs.no_match();
    if (chart_options.zodiac_bookmark) {
        try {
            zodiacs.go_to(*chart_options.zodiac_bookmark);
        } catch (const RuntimeError&) {
            // The record in use is gone itself: there is no record to stand on.
        }
    }
    // Only the current set changes; the option record keeps the name it holds.
    if (!held) current.current_zodiac = "Tropical";
}

}  // namespace

db::Value ChartOptions::field(std::string_view name) const { return writes.read(*recordset, name); }

// Wraps the pair as a list of one, so single and grouped stores take the same path through writes.
void ChartOptions::store(std::string_view name, const db::Value& value) { writes.store(*recordset, {{name, value}}); }

void ChartOptions::store(OptionRecordWrites::Fields fields) { writes.store(*recordset, fields); }

// The charts column has no Keep cell, so this load sets every option of the table whatever was
// loaded before.
void load_chart_options(const ChartOptions& chart_options, CurrentOptionSet& current) {
    load_context(chart_options, current, LoadRequest{OptionContext::Charts});
}

void load_similars_options(const ChartOptions& chart_options, CurrentOptionSet& current,
                           bool similar_planets) {
    LoadRequest request{OptionContext::Similars};
    request.similar_planets = similar_planets;
    load_context(chart_options, current, request);
}

// Takes its aspect set from the ephemeris field but its zodiac from the chart field. House options
// and directions stay as last loaded.
void load_planetary_aspects_options(const ChartOptions& chart_options, CurrentOptionSet& current) {
    load_context(chart_options, current, LoadRequest{OptionContext::PlanetaryAspects});
}

void load_biography_options(const ChartOptions& chart_options, CurrentOptionSet& current,
                            std::string_view biography_kind) {
    LoadRequest request{OptionContext::Biographies};
    request.biography_kind = biography_kind;
    load_context(chart_options, current, request);
}

// Has its own zodiac field, which is not tested against the zodiac table.
void load_ephemeris_options(const ChartOptions& chart_options, CurrentOptionSet& current) {
    load_context(chart_options, current, LoadRequest{OptionContext::Ephemeris});
}

// Reads only the two colour sets and the zodiac direction from the record; everything else is
// fixed or kept, the zodiac and aspect set among the kept.
void load_planetary_motion_options(const ChartOptions& chart_options, CurrentOptionSet& current) {
    load_context(chart_options, current, LoadRequest{OptionContext::PlanetaryMotion});
}

void load_list_only_stars_options(const ChartOptions& chart_options, CurrentOptionSet& current) {
    load_context(chart_options, current, LoadRequest{OptionContext::ListOnlyStars});
}

void load_listings_options(const ProgramOptions& program_options, const ChartOptions& chart_options,
                           CurrentOptionSet& current) {
    LoadRequest request{OptionContext::Listings};
    request.program_options = &program_options;
    load_context(chart_options, current, request);
}

// Fields that no row of kRows names, each with the way its user reads it. check_option_fields
// would not look at them without this list. It is built on the first call and lives as long as the
// program, so the reference stays valid.
const std::vector<FieldReadWhereUsed>& option_fields_read_where_used() {
    using R = OptionReading;
    static const std::vector<FieldReadWhereUsed> fields = {
        {"option_name", "actual_position", R::truth},
        {"options", "prenatal_sectors", R::integer},
        {"options", "pc_atlas", R::truth},
        {"options", "similars_option", R::integer},
        {"options", "similars_world_view", R::integer},
        {"options", "similars_epoch", R::integer},
        {"options", "similars_planets", R::integer},
        {"options", "similars_angles", R::integer},
        {"options", "similars_elements", R::integer},
        {"options", "similars_similar", R::integer},
        {"options", "similars_same", R::integer},
        {"options", "similars_angles_orb_degs", R::integer},
        {"options", "similars_angles_orb_mins", R::integer},
        {"options", "similars_orb_elements_degs", R::integer},
        {"options", "similars_orb_elements_mins", R::integer},
        {"options", "similars_similar_orb_degs", R::integer},
        {"options", "similars_similar_orb_mins", R::integer},
        {"options", "similars_similar_hits", R::integer},
    };
    return fields;
}

void check_option_fields(const ProgramOptions& program_options, const ChartOptions& chart_options) {
    // A field the file lacks is met by its own reader when it is used, not here: this
    // look ends no start the start's own loaders let through.
    const auto unless_lacking = [](auto&& read) {
        // Only a lacking field is passed over, and it ends just the read it occurred in; any other
        // error goes on to the caller.
        try {
            read();
        } catch (const RuntimeError& error) {
            if (error.number() != error_number::item_not_found) throw;
        }
    };
    // Every context but the charts', which the start has loaded; the biographies' with both
    // of their aspect sets.
    CurrentOptionSet scratch;
    for (std::size_t k = 0; k < kContexts; ++k) {
        const auto context = static_cast<OptionContext>(k);
        if (context == OptionContext::Charts) continue;
        LoadRequest request{context};
        // Set so that the Similars cell is read too, not skipped.
        request.similar_planets = true;
        request.program_options = &program_options;
        // Biographies go round twice, "B" reading aspect_set_biographies and "T"
        // aspect_set_transits. The other contexts stop after the first round, which makes eight
        // passes for seven contexts.
        for (const std::string_view kind : {"B", "T"}) {
            request.biography_kind = kind;
            unless_lacking([&] { read_context(chart_options, scratch, request); });
            if (context != OptionContext::Biographies) break;
        }
    }
    for (const FieldReadWhereUsed& f : option_fields_read_where_used()) {
        const bool preferences = f.table == "option_name";
        db::Recordset& record = preferences ? *program_options.recordset : *chart_options.recordset;
        move_to_only_record(record);
        unless_lacking([&] {
            check_option_value(preferences ? program_options.faults : chart_options.faults, f.table, f.field,
                               record.get(f.field), f.reading);
        });
    }
}

// Lists each field of the option record once, in the order the table first names it: house_system
// stands in five cells but appears once. The views point at string literals and stay valid.
std::vector<std::string_view> chart_options_fields_read() {
    std::vector<std::string_view> fields;
    auto add = [&](std::string_view name) {
        if (std::find(fields.begin(), fields.end(), name) == fields.end()) fields.push_back(name);
    };
    for (const Row& row : kRows) {
        for (const Cell& cell : row.cells) {
            switch (cell.action) {
                case Action::Field: add(cell.field ? cell.field : row.name); break;
                case Action::Similars: add(cell.field); break;
                case Action::Biography:
                    add("aspect_set_biographies");
                    add("aspect_set_transits");
                    break;
                // Keep and Fixed read nothing, and Preference reads another record, so none of
                // them adds a field.
                default: break;
            }
        }
    }
    return fields;
}

}  // namespace velmorak
