#include "data/colour_set.h"

#include "core/legacy_numeric.h"
#include "data/option_values.h"
#include "platform/runtime_error.h"

#include <cctype>

namespace velmorak {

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
        if (f.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(f.name[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return f.colour ? colours.*f.colour : colours.*f.flag;
    }
    return std::nullopt;
}

bool read_colour_set(ColourSet& colour_set, const std::string& name) {
    if (name == "None") {
        colour_set.active_colour_set = "None";
        return true;
    }
    db::Recordset& r = *colour_set.colours_recordset;
    try {
        r.seek(db::SeekOp::Equal, {db::Value(name)});
        if (r.no_match()) throw RuntimeError(error_number::no_current_record, "No current record.");
        const db::Bookmark bookmark = r.bookmark();
        const std::string stored_name = option_text(r.get("Name"));
        Colours colours;
        for (const ColourField& f : colour_set_fields()) {
            const double value = option_number(r.get(f.name));
            if (f.colour) colours.*f.colour = to_int32(value);
            else colours.*f.flag = to_int16(value);
        }
        std::array<std::int32_t, 15> constellation{};
        const std::int32_t signs[12] = {colours.aries_g,  colours.Taurus_g,     colours.Gemini_g,
                                        colours.Cancer_g, colours.Leo_g,        colours.Virgo_g,
                                        colours.Libra_g,  colours.Scorpio_g,    colours.Sagitarius_g,
                                        colours.Capricorn_g, colours.Aquarius_g, colours.Pisces_g};
        for (int k = 0; k < 12; ++k) constellation[k + 1] = signs[k];
        constellation[13] = colours.stars_in_zodiac;
        constellation[14] = colours.stars_in_zodiac;
        const std::int16_t mode = option_int16(r.get("display_or_printer"));

        colour_set.colour_set_bookmark = bookmark;
        colour_set.active_colour_set = stored_name;
        colour_set.colours = colours;
        colour_set.constellation_colours = constellation;
        colour_set.colour_set_mode = mode;
        return true;
    } catch (const RuntimeError&) {
        colour_set.active_colour_set = "None";
        return false;
    }
}

void set_default_colours(ColourSet& colour_set) {
    Colours& c = colour_set.colours;
    const std::int32_t mega_stars = c.mega_stars;
    for (const ColourField& f : colour_set_fields()) {
        if (f.colour) c.*f.colour = kBlack;
        else c.*f.flag = 0;
    }
    for (std::int32_t* background :
         {&c.aries_b, &c.taurus_b, &c.gemini_b, &c.cancer_b, &c.leo_b, &c.virgo_b, &c.libra_b,
          &c.scorpio_b, &c.sagitarius_b, &c.capricorn_b, &c.aquarius_b, &c.pisces_b,
          &c.chart_background, &c.inside_background})
        *background = kWhite;
    c.constellation_lines = 1;
    c.mega_stars = mega_stars;
}

std::vector<std::string> colour_set_names(ColourSet& colour_set, std::int16_t device) {
    std::vector<std::string> names{"None"};
    db::Recordset& r = *colour_set.colours_recordset;
    r.set_index("name_index");
    r.move_first();
    for (; !r.eof(); r.move_next()) {
        const db::Value mode = r.get("display_or_printer");
        if (mode.is_null() || option_number(mode) != device) continue;
        names.push_back(option_text(r.get("Name")));
    }
    return names;
}

std::vector<std::string_view> colour_fields_read() {
    std::vector<std::string_view> fields{"Name"};
    for (const ColourField& f : colour_set_fields()) fields.push_back(f.name);
    fields.push_back("display_or_printer");
    return fields;
}

}  // namespace velmorak
