/*
 * Loads the single option record into the preferences and answers questions about its fields.
 * Every read goes through ProgramOptions::field and so through `writes`, which lets a value the
 * database would not store still be seen in the run. load_program_options first stands on the
 * record, then hands nearly every field to a loader for its kind of control. The loaders for
 * truths and numbers note a value they cannot take in `faults` and go on with a default. The flag
 * getters and the stores pass the preferences by: they work on the record alone.
 */
#include "data/program_options.h"

#include "data/option_values.h"
#include "platform/runtime_error.h"

#include <stdexcept>

namespace velmorak {

namespace {

constexpr std::string_view kTable = "option_name";

// The position found here is also the position in star_orbs, since both follow kStarOrbFields:
// "orb_1_magnitude" gives 2. An unknown name throws, so no index past the array is handed out.
std::size_t star_orb_index(std::string_view field) {
    for (std::size_t i = 0; i < kStarOrbFields.size(); ++i)
        if (kStarOrbFields[i] == field) return i;
    throw std::out_of_range("not a star orb field: " + std::string(field));
}

// A check box takes 0 (clear), 1 (ticked) or 2 (greyed) and refuses anything else.
std::int16_t check_box_value(const db::Value& value) {
    const std::int16_t v = option_int16(value);
    // load_integer_check calls this inside read_or_empty, so the error does not leave the load: a
    // stored 3 or -1 ends as 0 with a noted fault.
    if (v < 0 || v > 2) throw RuntimeError(error_number::invalid_property_value, "Invalid property value");
    return v;
}

// One control's load: Null gives the default, any other value the rule of its kind; a
// value that rule refuses counts as Null.
void load_choice(const ProgramOptions& o, std::string_view f, bool& target, bool null_default) {
    const db::Value v = o.field(f);
    // The default goes in twice: once for a value that is refused and noted, once for an empty
    // result of option_truth, which is no fault.
    target = read_or_empty(o.faults, kTable, f, v, null_default, [&] { return option_truth(v).value_or(null_default); });
}

// For fields that hold a truth: the result is 0 or 1 and never the greyed 2, which only
// load_integer_check can give.
void load_boolean_check(const ProgramOptions& o, std::string_view f, std::int16_t& target) {
    const db::Value v = o.field(f);
    target = read_or_empty(o.faults, kTable, f, v, std::int16_t{0},
                           [&] { return static_cast<std::int16_t>(option_truth(v).value_or(false) ? 1 : 0); });
}

void load_integer_check(const ProgramOptions& o, std::string_view f, std::int16_t& target) {
    const db::Value v = o.field(f);
    // Null is settled before read_or_empty, so a field that was never filled gives a clear box
    // without a noted fault.
    target = v.is_null() ? 0 : read_or_empty(o.faults, kTable, f, v, std::int16_t{0}, [&] { return check_box_value(v); });
}

// The default stands for Null only. Nothing is checked or noted here, so a field whose text must
// be a number belongs to load_number_text.
void load_text(const ProgramOptions& o, std::string_view f, std::string& target,
               std::string_view null_default) {
    const db::Value v = o.field(f);
    target = v.is_null() ? std::string(null_default) : shown_text(*o.recordset, f, v);
}

// A number shown in a text box (the line widths, the star zodiac's width and magnitude
// limit, the star orbs): its text, or the box's default where the field holds no value or
// one its reader refuses, which is noted.
void load_number_text(const ProgramOptions& o, std::string_view f, std::string& target, std::string_view null_default,
                      OptionReading reading) {
    const db::Value v = o.field(f);
    const std::string empty(null_default);
    // The number read_option gives is dropped; the call is there to raise on a value that does not
    // fit `reading`, before the text is taken. The box then shows the field's own text, not one
    // rebuilt from the number.
    target = v.is_null() ? empty : read_or_empty(o.faults, kTable, f, v, empty, [&] {
        (void)read_option(v, reading);
        return shown_text(*o.recordset, f, v);
    });
}

}  // namespace

// The ending decides, not the "mag" within the name: "orb_3_magnitude" is a number, while
// "orb_3_mag1_degs" is an Integer.
OptionReading star_orb_reading(std::string_view field) {
    return field.ends_with("magnitude") ? OptionReading::number : OptionReading::integer;
}

const std::string& ProgramPreferences::star_orb(std::string_view field) const {
    return star_orbs[star_orb_index(field)];
}

// The reference points into star_orbs, so assigning through it changes the working copy only; the
// record needs its own store.
std::string& ProgramPreferences::star_orb(std::string_view field) {
    return star_orbs[star_orb_index(field)];
}

db::Value ProgramOptions::field(std::string_view name) const { return writes.read(*recordset, name); }

// The single pair is wrapped as a list of one, so both overloads take the same path. Neither
// touches `preferences`: the caller must set the working copy as well.
void ProgramOptions::store(std::string_view name, const db::Value& value) { writes.store(*recordset, {{name, value}}); }

void ProgramOptions::store(OptionRecordWrites::Fields fields) { writes.store(*recordset, fields); }

bool ProgramOptions::option_date_format() const { return option_flag(field("option_date_format")); }
bool ProgramOptions::option_clock_format() const { return option_flag(field("option_clock_format")); }
bool ProgramOptions::option_time_input_secs() const { return option_flag(field("option_time_input_secs")); }
bool ProgramOptions::option_time_output_secs() const { return option_flag(field("option_time_output_secs")); }
bool ProgramOptions::option_lat_long_secs() const { return option_flag(field("option_lat_long_secs")); }
bool ProgramOptions::option_print_colour() const { return option_flag(field("option_print_colour")); }
// These three turn the test round: whatever is not False gives true. Null therefore gives true
// here, where the option_flag getters above give false.
bool ProgramOptions::actual_position() const { return !option_is_false(field("actual_position")); }
bool ProgramOptions::exclude_ascendant() const { return !option_is_false(field("exclude_ascendant")); }
bool ProgramOptions::exclude_midheaven() const { return !option_is_false(field("exclude_midheaven")); }

void load_program_options(ProgramOptions& o) {
    // Must come before the first load, as field() reads from the record the record set stands on.
    move_to_only_record(*o.recordset);
    ProgramPreferences& p = o.preferences;

    // Program options window.
    load_choice(o, "option_date_format", p.option_date_format, true);
    load_choice(o, "option_clock_format", p.option_clock_format, true);
    load_boolean_check(o, "option_time_input_secs", p.option_time_input_secs);
    load_boolean_check(o, "option_time_output_secs", p.option_time_output_secs);
    load_boolean_check(o, "option_lat_long_secs", p.option_lat_long_secs);
    {
        const db::Value v = o.field("option_save_chart");
        // Null and a refused value both give PromptBeforeSaving, but only the refused one is
        // noted.
        p.option_save_chart = v.is_null() ? SaveMode::PromptBeforeSaving
                                          : read_or_empty(o.faults, kTable, "option_save_chart", v,
                                                          SaveMode::PromptBeforeSaving, [&] {
                                                              const double mode = option_number(v);
                                                              // Compared as numbers instead of cast to the enum,
                                                              // so no SaveMode outside the three can arise. Any
                                                              // number other than 0 and 1 means UserSaves: 2 does,
                                                              // and so would 7 or 0.5.
                                                              return mode == 0   ? SaveMode::AfterEveryChange
                                                                     : mode == 1 ? SaveMode::PromptBeforeSaving
                                                                                 : SaveMode::UserSaves;
                                                          });
    }
    load_choice(o, "option_print_colour", p.option_print_colour, false);
    load_number_text(o, "option_screen_line_width", p.option_screen_line_width, "1", OptionReading::integer);
    load_number_text(o, "option_printer_line_width", p.option_printer_line_width, "1", OptionReading::integer);
    load_text(o, "user_name", p.user_name, "Wessikar");
    // A Null address line becomes one blank, as in a fresh ProgramPreferences, so a test for an
    // empty string does not find an unfilled line.
    load_text(o, "add1", p.add1, " ");
    load_text(o, "add2", p.add2, " ");
    load_text(o, "add3", p.add3, " ");
    load_text(o, "add4", p.add4, " ");
    load_text(o, "tel", p.tel, " ");
    load_boolean_check(o, "option_vav", p.option_vav);
    load_boolean_check(o, "option_geo_hel", p.option_geo_hel);
    load_boolean_check(o, "exclude_ascendant", p.exclude_ascendant);
    load_boolean_check(o, "exclude_midheaven", p.exclude_midheaven);

    // Star options window.
    load_integer_check(o, "charts_conj_stars", p.charts_conj_stars);
    // Orb set numbers are held as the text of their list entry, so they load as plain text and are
    // not checked as numbers.
    load_text(o, "charts_conj_orb_set", p.charts_conj_orb_set, "1");
    load_text(o, "charts_conj_orb_type", p.charts_conj_orb_type, "Longitude");
    load_integer_check(o, "display_zodiac_lines", p.display_zodiac_lines);
    load_text(o, "charts_longitude_star_group", p.charts_longitude_star_group, "None");
    load_text(o, "charts_longitude_orb_set", p.charts_longitude_orb_set, "1");
    load_text(o, "charts_long_lat_star_group", p.charts_long_lat_star_group, "None");
    load_text(o, "charts_long_lat_orb_set", p.charts_long_lat_orb_set, "1");
    load_text(o, "charts_horizon_star_group", p.charts_horizon_star_group, "None");
    load_text(o, "charts_horizon_orb_set", p.charts_horizon_orb_set, "1");
    load_text(o, "listings_longitude_star_group", p.listings_longitude_star_group, "None");
    load_text(o, "listings_longitude_orb_set", p.listings_longitude_orb_set, "1");
    load_text(o, "listings_long_lat_star_group", p.listings_long_lat_star_group, "None");
    load_text(o, "listings_long_lat_orb_set", p.listings_long_lat_orb_set, "1");
    load_text(o, "listings_horizon_star_group", p.listings_horizon_star_group, "None");
    load_text(o, "listings_horizon_orb_set", p.listings_horizon_orb_set, "1");
    // Read as a number, not as an Integer like the line widths, because a magnitude limit may have
    // a fraction.
    load_number_text(o, "additional_by_magnitude", p.additional_by_magnitude, "0", OptionReading::number);
    load_integer_check(o, "additional_ophiuchus", p.additional_ophiuchus);
    load_integer_check(o, "additional_non_zodiac", p.additional_non_zodiac);
    load_integer_check(o, "display_planets", p.display_planets);
    load_integer_check(o, "display_outer_circle", p.display_outer_circle);
    // The same index serves name and text, which is what lets star_orb find a box by its field
    // name. The reading changes from field to field: index 0, "orb_1_degs", is an Integer and
    // index 2, "orb_1_magnitude", a number.
    for (std::size_t i = 0; i < kStarOrbFields.size(); ++i)
        load_number_text(o, kStarOrbFields[i], p.star_orbs[i], "0", star_orb_reading(kStarOrbFields[i]));
    load_number_text(o, "star_zodiac_width", p.star_zodiac_width, "8", OptionReading::integer);
    load_integer_check(o, "display_ecliptic", p.display_ecliptic);
    load_integer_check(o, "display_equator", p.display_equator);
    load_integer_check(o, "display_horizon", p.display_horizon);
    load_integer_check(o, "display_meridian", p.display_meridian);
    load_integer_check(o, "d_mega_colours", p.d_mega_colours);
    // Field names count from 1 and the array from 0: k = 0 loads "star_1" and k = 11 loads
    // "star_12". The joined name is a temporary that lives until load_text returns, long enough
    // for the view passed to it.
    for (std::size_t k = 0; k < p.star_group_names.size(); ++k)
        load_text(o, "star_" + std::to_string(k + 1), p.star_group_names[k], "");
}

// The list is put together on the first call and kept for the rest of the run, so the reference
// stays valid. It holds 40 names of `head`, the 40 star orb fields and 6 of `tail`, 86 in all;
// star_1 to star_12 are not among them.
const std::array<std::string_view, 86>& program_preferences_fields() {
    static const std::array<std::string_view, 86> fields = [] {
        std::array<std::string_view, 86> f{};
        const std::string_view head[] = {
            "option_date_format", "option_clock_format", "option_time_input_secs",
            "option_time_output_secs", "option_lat_long_secs", "option_save_chart",
            "option_print_colour", "option_screen_line_width", "option_printer_line_width",
            "user_name", "add1", "add2", "add3", "add4", "tel", "option_vav", "option_geo_hel",
            "exclude_ascendant", "exclude_midheaven",
            "charts_conj_stars", "charts_conj_orb_set", "charts_conj_orb_type",
            "display_zodiac_lines", "charts_longitude_star_group", "charts_longitude_orb_set",
            "charts_long_lat_star_group", "charts_long_lat_orb_set", "charts_horizon_star_group",
            "charts_horizon_orb_set", "listings_longitude_star_group", "listings_longitude_orb_set",
            "listings_long_lat_star_group", "listings_long_lat_orb_set",
            "listings_horizon_star_group", "listings_horizon_orb_set", "additional_by_magnitude",
            "additional_ophiuchus", "additional_non_zodiac", "display_planets",
            "display_outer_circle"};
        const std::string_view tail[] = {"star_zodiac_width", "display_ecliptic", "display_equator",
                                         "display_horizon", "display_meridian", "d_mega_colours"};
        // n runs on through all three loops and is not checked against the size. A name added to
        // any of the lists needs the 86 raised here and in the header, or the last write lands
        // past the end; a name removed without lowering it leaves an empty entry at the end.
        std::size_t n = 0;
        for (auto name : head) f[n++] = name;
        for (auto name : kStarOrbFields) f[n++] = name;
        for (auto name : tail) f[n++] = name;
        return f;
    }();
    return fields;
}

}  // namespace velmorak
