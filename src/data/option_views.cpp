/*
 * Copies option state into the plain structures that the calculation and text routines take, so
 * those routines need not know the record or the sets behind them. Each structure is a snapshot: a
 * later change of an option shows only after the function is called again. The zodiac look-up is
 * the exception, as it keeps the record set and searches it at each call.
 */
#include "data/option_views.h"

#include "data/aspect_set.h"
#include "data/chart_options.h"
#include "data/option_values.h"
#include "data/program_options.h"
#include "data/zodiac_table.h"
#include "platform/db/recordset.h"

#include <string>

namespace velmorak {

DateTextOptions date_text_options(const ProgramOptions& program_options) {
    DateTextOptions options;
    options.option_date_format = program_options.option_date_format();
    options.option_clock_format = program_options.option_clock_format();
    options.option_time_output_secs = program_options.option_time_output_secs();
    return options;
}

StarOrbOptions star_orb_options(const ProgramOptions& program_options) {
    // A field without a value, or with one the start told as not taken, is 0.
    auto number = [&](const std::string& field) {
        // The field is fetched before option_value_or_none starts, so an error from the fetch
        // itself is not turned into 0. star_orb_reading decides by field name how the value is
        // read.
        return option_value_or_none(program_options.field(field), star_orb_reading(field)).value_or(0.0);
    };
    StarOrbOptions o;
    o.orb_1_magnitude = number("orb_1_magnitude");
    o.orb_1_degs = number("orb_1_degs");
    o.orb_1_mins = number("orb_1_mins");
    o.orb_2_magnitude = number("orb_2_magnitude");
    o.orb_2_degs = number("orb_2_degs");
    o.orb_2_mins = number("orb_2_mins");
    o.orb_3_magnitude = number("orb_3_magnitude");
    o.orb_3_mag1_degs = number("orb_3_mag1_degs");
    o.orb_3_mag1_mins = number("orb_3_mag1_mins");
    o.orb_3_mag6_degs = number("orb_3_mag6_degs");
    o.orb_3_mag6_mins = number("orb_3_mag6_mins");
    o.orb_4_magnitude = number("orb_4_magnitude");
    o.orb_4_mag1_degs = number("orb_4_mag1_degs");
    o.orb_4_mag1_mins = number("orb_4_mag1_mins");
    o.orb_4_mag6_degs = number("orb_4_mag6_degs");
    o.orb_4_mag6_mins = number("orb_4_mag6_mins");
    // Orbs 5 and 6 have a pair of fields for each magnitude from 1 to 6; k = 3 reads
    // "orb_5_mag3_degs" and "orb_5_mag3_mins". The arrays are indexed by magnitude, so element 0
    // is not set here.
    for (int k = 1; k <= 6; ++k) {
        const std::string mag = "_mag" + std::to_string(k);
        o.orb_5_mag_degs[k] = number("orb_5" + mag + "_degs");
        o.orb_5_mag_mins[k] = number("orb_5" + mag + "_mins");
        o.orb_6_mag_degs[k] = number("orb_6" + mag + "_degs");
        o.orb_6_mag_mins[k] = number("orb_6" + mag + "_mins");
    }
    return o;
}

HouseOptions house_options(const CurrentOptionSet& current) {
    HouseOptions options;
    options.house_system = current.house_system;
    options.polar_house_system = current.polar_house_system;
    options.house_direction = current.house_direction;
    options.house_start = current.house_start;
    options.house_type = current.house_type;
    return options;
}

AspectOrbTables aspect_orb_tables(const AspectSet& aspect_set) {
    AspectOrbTables tables;
    // One extra element lets the aspect number serve as the index, with element 0 unused and left
    // at 0.
    const std::size_t n = static_cast<std::size_t>(aspect_set.aspect_count) + 1;
    auto take = [n](const std::vector<float>& orbs) {
        std::vector<float> copy(n, 0.0f);
        // Both bounds are needed: a source shorter than n leaves the rest at 0, and a longer one
        // is cut. With 3 aspects and a source of 3 elements, copy[1] and copy[2] are taken and
        // copy[3] stays 0.
        for (std::size_t k = 1; k < n && k < orbs.size(); ++k) copy[k] = orbs[k];
        return copy;
    };
    tables.orbs_sun = take(aspect_set.orbs_sun);
    tables.orbs_moon = take(aspect_set.orbs_moon);
    tables.orbs_planets = take(aspect_set.orbs_planets);
    tables.orbs_elements = take(aspect_set.orbs_elements);
    tables.orbs_stars = take(aspect_set.orbs_stars);
    return tables;
}

ZodiacLookup zodiac_table_lookup(db::Recordset* zodiacs) {
    // The look-up holds the bare pointer, so the record set must outlive it. Each call seeks in
    // that record set and so can move its current record, which matters to other code sharing it.
    return [zodiacs](std::string_view name) -> std::optional<ZodiacRecord> {
        if (zodiacs == nullptr) return std::nullopt;
        zodiacs->seek(db::SeekOp::Equal, {db::Value(name)});
        // This test must come before the read, because read_zodiac_record takes the record that
        // the seek found.
        if (zodiacs->no_match()) return std::nullopt;
        return read_zodiac_record(*zodiacs);
    };
}

}  // namespace velmorak
