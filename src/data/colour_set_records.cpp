/*
 * Copies a whole colour set between the current record and a ColourSetRecord, and lists the stored
 * names for a device. In contrast to read_colour_set, a refused field need not cost the set: given
 * a fault list, the reader puts 0 in its place and carries on. Reading and writing both follow
 * colour_set_fields, so they cover the same fields.
 */
#include "data/colour_set_records.h"

#include "core/legacy_numeric.h"
#include "data/option_values.h"

namespace velmorak {

ColourSetRecord read_colour_set_record(const db::Recordset& colours, OptionFaults* faults) {
    // A field's number as its colour or flag takes it.
    const auto read = [&](std::string_view field, auto narrow) {
        const db::Value value = colours.get(field);
        // Wrapped in a lambda so that the conversion runs inside read_or_empty, which can then
        // replace a refusal by 0 of the field's own type. Without a fault list it runs directly
        // and the error reaches the caller.
        const auto convert = [&] { return narrow(option_number(value)); };
        return faults ? read_or_empty(*faults, "colour", field, value, decltype(convert()){0}, convert) : convert();
    };
    const auto to_colour = [](double x) { return to_int32(x); };
    const auto to_flag = [](double x) { return to_int16(x); };
    ColourSetRecord set;
    // Does not go through `read`, so nothing about the name is noted in `faults`.
    set.Name = option_text(colours.get("Name"));
    for (const ColourField& f : colour_set_fields()) {
        if (f.colour) set.colours.*f.colour = read(f.name, to_colour);
        else set.colours.*f.flag = read(f.name, to_flag);
    }
    set.display_or_printer = read("display_or_printer", to_flag);
    return set;
}

// Only sets field values; opening the record for editing and storing it are left to the caller.
void write_colour_set(db::Recordset& colours, const ColourSetRecord& set) {
    colours.set("Name", set.Name);
    for (const ColourField& f : colour_set_fields())
        colours.set(f.name, f.colour ? static_cast<long long>(set.colours.*f.colour)
                                     : static_cast<long long>(set.colours.*f.flag));
    colours.set("display_or_printer", static_cast<int>(set.display_or_printer));
}

std::vector<std::string> stored_colour_set_names(db::Recordset& colours, std::int16_t device) {
    std::vector<std::string> names;
    static const std::string kFields[] = {"Name", "display_or_printer"};
    colours.read_all("name_index", kFields, [&](std::span<const db::Value> row) {
        // A set whose device is no number of 16 bits (another program's value) is in both lists,
        // so that the editor opens it to be put right.
        if (row[0].is_null()) return;
        const std::optional<double> mode = option_value_or_none(row[1], OptionReading::integer);
        // A stored 1 is listed for device 1 only, a text for both devices, and a 2 for neither
        // screen nor printer.
        if (!mode || *mode == device) names.push_back(row[0].as_text());
    });
    return names;
}

}  // namespace velmorak
