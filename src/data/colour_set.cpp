/*
 * Reads colour sets from their table into the loaded copy, lists them by device and notes the
 * stored values that cannot be used. All of this walks the one field list of colour_set_fields,
 * whose entries point at either a colour or a flag member, so a field added there is read, checked
 * and defaulted without further code. Conversions go through colour_field_number, which turns a
 * refused value into nullopt for its callers to note in the set's faults. The functions share one
 * record set, and reading or listing moves its current record.
 */
#include "data/colour_set.h"

#include "core/legacy_numeric.h"
#include "data/option_values.h"
#include "platform/runtime_error.h"

#include <cctype>
#include <span>

namespace velmorak {

// The field macro is expanded with each name both as text and as member pointer, so a record field
// and its member cannot drift apart. The list is built on the first call and lives to the end of
// the program, so references and the names in it stay valid.
const std::vector<ColourField>& colour_set_fields() {
    static const std::vector<ColourField> fields = {
#define VELMORAK_COLOUR_ENTRY(name) ColourField{#name, &Colours::name, nullptr},
#define VELMORAK_FLAG_ENTRY(name) ColourField{#name, nullptr, &Colours::name},
        VELMORAK_COLOUR_SET_FIELDS(VELMORAK_COLOUR_ENTRY, VELMORAK_FLAG_ENTRY)
#undef VELMORAK_COLOUR_ENTRY
#undef VELMORAK_FLAG_ENTRY
    };
    return fields;
}

std::optional<std::int32_t> colour_field_value(const Colours& colours, std::string_view name) {
    for (const ColourField& f : colour_set_fields()) {
        // Equal lengths are settled first, so the loop below can index both names by the same i.
        if (f.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(f.name[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        // Exactly one of the two pointers is set, so testing colour is enough to choose; a flag is
        // widened from 16 to 32 bits.
        if (same) return f.colour ? colours.*f.colour : colours.*f.flag;
    }
    return std::nullopt;
}

namespace {

constexpr std::string_view kColourFile = "option.mdb";
constexpr std::string_view kColourTable = "colour";

RowFault colour_set_fault(std::int64_t row, const std::string& name, std::string_view field, const db::Value& value,
                          std::string wanted) {
    return {std::string(kColourFile),
            std::string(kColourTable),
            row,
            name.empty() ? std::string() : "the colour set \"" + shortened_text(name) + "\"",
            std::string(field),
            value,
            std::move(wanted)};
}

// The number a colour or flag field holds as its reader takes it, or nullopt (noted) where
// it holds none: no value, a text that is no number, a BLOB, a number beyond the field.
template <typename Narrow>
auto colour_field_number(const db::Value& value, Narrow narrow) -> std::optional<decltype(narrow(0.0))> {
    try {
        // The narrowing decides the range: 40000 is taken as a 32-bit colour but refused as a
        // 16-bit flag.
        return narrow(option_number(value));
    } catch (const RuntimeError& error) {
        // Only errors that mean a refused value become nullopt; any other goes on to the caller.
        if (!is_refused_value(error)) throw;
        return std::nullopt;
    }
}

// Takes a colour or flag field's stored value into `colours`, or notes the set's field where
// it holds no number that colour or flag takes (false then; `colours` keeps what it had).
bool take_colour_field(const ColourField& f, const db::Value& value, Colours& colours, RowFaults& faults,
                       std::int64_t row, const std::string& name) {
    if (f.colour) {
        const auto colour = colour_field_number(value, [](double x) { return to_int32(x); });
        if (colour)
            colours.*f.colour = *colour;
        else
            faults.note(colour_set_fault(row, name, f.name, value, "a colour (a number within 32 bits)"));
        return colour.has_value();
    }
    const auto flag = colour_field_number(value, [](double x) { return to_int16(x); });
    if (flag)
        colours.*f.flag = *flag;
    else
        faults.note(colour_set_fault(row, name, f.name, value, "a number within 16 bits"));
    return flag.has_value();
}

}  // namespace

std::optional<std::int16_t> colour_set_device(const db::Value& device, RowFaults& faults, std::int64_t row,
                                              const std::string& name) {
    const std::optional<std::int16_t> mode = colour_field_number(device, [](double x) { return to_int16(x); });
    if (!mode) faults.note(colour_set_fault(row, name, "display_or_printer", device, "1 (screen) or 0 (printer)"));
    return mode;
}

// Works on local copies and stores them in `colour_set` only once the whole record has been
// accepted. No index is chosen here, so the record set must already be on name_index for the seek.
bool read_colour_set(ColourSet& colour_set, const std::string& name) {
    // Tested before the table is searched, so a stored record named "None" cannot be loaded
    // through here.
    if (name == "None") {
        colour_set.active_colour_set = "None";
        return true;
    }
    db::Recordset& r = *colour_set.colours_recordset;
    try {
        r.seek(db::SeekOp::Equal, {db::Value(name)});
        // Raised rather than returned, so that a missing name takes the same way out as an
        // unreadable record: the handler below.
        if (r.no_match()) throw RuntimeError(error_number::no_current_record, "No current record.");
        const db::Bookmark bookmark = r.bookmark();
        const std::string stored_name = option_text(r.get("Name"));
        // Every field is read, so that each one no colour or flag takes is told, not only the first.
        bool whole = true;
        Colours colours;
        // The call stands to the left of &&, so it still runs once `whole` is false; the other way
        // round, the first bad field would end the checking.
        for (const ColourField& f : colour_set_fields())
            whole = take_colour_field(f, r.get(f.name), colours, colour_set.faults, bookmark.row, stored_name) && whole;
        const std::optional<std::int16_t> mode =
            colour_set_device(r.get("display_or_printer"), colour_set.faults, bookmark.row, stored_name);
        // Caught below in this function. The faults noted so far stay in colour_set.faults.
        if (!whole || !mode) throw RuntimeError(error_number::type_mismatch, "Type mismatch");
        std::array<std::int32_t, 15> constellation{};
        const std::int32_t signs[12] = {colours.aries_g,  colours.Taurus_g,     colours.Gemini_g,
                                        colours.Cancer_g, colours.Leo_g,        colours.Virgo_g,
                                        colours.Libra_g,  colours.Scorpio_g,    colours.Sagitarius_g,
                                        colours.Capricorn_g, colours.Aquarius_g, colours.Pisces_g};
        // Shifts from base 0 to base 1: signs[0], Aries, goes to element 1 and signs[11], Pisces,
        // to element 12. Groups 13 and 14 then share the stars_in_zodiac colour.
        for (int k = 0; k < 12; ++k) constellation[k + 1] = signs[k];
        constellation[13] = colours.stars_in_zodiac;
        constellation[14] = colours.stars_in_zodiac;

        // The record is no longer read from here on, so name, colours, constellation colours,
        // device and bookmark change together.
        colour_set.colour_set_bookmark = bookmark;
        colour_set.active_colour_set = stored_name;
        colour_set.colours = colours;
        colour_set.constellation_colours = constellation;
        colour_set.colour_set_mode = *mode;
        return true;
    } catch (const RuntimeError&) {
        // Only the name is reset. Bookmark, device and both colour tables still describe the set
        // loaded before, so callers must go by the result or by monochrome().
        colour_set.active_colour_set = "None";
        return false;
    }
}

void set_default_colours(ColourSet& colour_set) {
    Colours& c = colour_set.colours;
    // Saved because the loop below blackens every colour, this one included.
    const std::int32_t mega_stars = c.mega_stars;
    for (const ColourField& f : colour_set_fields()) {
        if (f.colour) c.*f.colour = kBlack;
        else c.*f.flag = 0;
    }
    // Must follow the loop, which would otherwise turn these backgrounds black again.
    for (std::int32_t* background :
         {&c.aries_b, &c.taurus_b, &c.gemini_b, &c.cancer_b, &c.leo_b, &c.virgo_b, &c.libra_b,
          &c.scorpio_b, &c.sagitarius_b, &c.capricorn_b, &c.aquarius_b, &c.pisces_b,
          &c.chart_background, &c.inside_background})
        *background = kWhite;
    c.constellation_lines = 1;
    c.mega_stars = mega_stars;
}

// Leaves name_index as the current index and the record set past its last record, so a caller that
// needs a current record must move or seek afterwards.
std::vector<std::string> colour_set_names(ColourSet& colour_set, std::int16_t device) {
    std::vector<std::string> names{"None"};
    db::Recordset& r = *colour_set.colours_recordset;
    r.set_index("name_index");
    r.move_first();
    for (; !r.eof(); r.move_next()) {
        const db::Value name = r.get("Name");
        const db::Value mode = r.get("display_or_printer");
        if (name.is_null()) continue;  // no set a list can name
        // An unreadable device gives nullopt, which is unequal to any number, so the set is
        // skipped for every device.
        if (colour_set_device(mode, colour_set.faults, r.bookmark().row, name.as_text()) != device) continue;
        names.push_back(name.as_text());
    }
    return names;
}

// Unlike read_colour_set, this goes on after a bad record and ignores the results of the readers:
// the notes they make are the purpose.
void check_colour_sets(ColourSet& colour_set) {
    std::vector<std::string> fields{"Name", "display_or_printer"};
    // Fixes the layout of each row below: 0 is the name, 1 the device, and the colours and flags
    // follow from 2 in list order. The counter i relies on this.
    for (const ColourField& f : colour_set_fields()) fields.emplace_back(f.name);
    colour_set.colours_recordset->read_all(
        "name_index", fields, [&](std::span<const db::Value> row, const db::Bookmark& mark) {
            const std::string name = row[0].is_null() ? std::string() : row[0].as_text();
            if (row[0].is_null()) colour_set.faults.note(colour_set_fault(mark.row, name, "Name", row[0], "a name"));
            colour_set_device(row[1], colour_set.faults, mark.row, name);
            // take_colour_field needs somewhere to store what it accepts; this copy is dropped
            // with the row.
            Colours unkept;
            std::size_t i = 2;
            for (const ColourField& f : colour_set_fields())
                take_colour_field(f, row[i++], unkept, colour_set.faults, mark.row, name);
        });
}

std::vector<std::string_view> colour_fields_read() {
    std::vector<std::string_view> fields{"Name"};
    for (const ColourField& f : colour_set_fields()) fields.push_back(f.name);
    fields.push_back("display_or_printer");
    return fields;
}

}  // namespace velmorak
