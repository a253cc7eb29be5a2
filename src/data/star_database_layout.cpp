/*
 * Builds the table definitions of the star database and brings the indexes of an existing stars
 * table up to the same list. The orders stand in star_order_indexes alone: stars_table_def copies
 * them into a new table's definition, and add_missing_star_indexes compares them with what a file
 * already has. The field names inside the index strings must match those stars_table_def gives its
 * fields, so a field renamed in one place has to be renamed in the other.
 */
#include "data/star_database_layout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace velmorak {

std::span<const db::IndexDef> star_order_indexes() {
    // Each orders the stars as the caption of its LIST STARS button says, then by
    // constellation and number, so that every order is complete and repeatable.
    static const std::array<db::IndexDef, 10> indexes = {{
        {"star", "constellation;number", false, false},
        {"longitude", "longitude;constellation;number", false, false},
        {"constellation", "constellation;longitude;number", false, false},
        {"app_magnitude", "constellation;magnitude;number", false, false},
        {"abs_magnitude", "constellation;absolute_magnitude;number", false, false},
        {"type", "spectral_type;absolute_magnitude;constellation;number", false, false},
        {"class", "luminosity_class;absolute_magnitude;constellation;number", false, false},
        {"type_class", "spectral_type;luminosity_class;absolute_magnitude;constellation;number", false, false},
        {"ly", "constellation;distance;number", false, false},
        {"abs", "absolute_magnitude;constellation;number", false, false},
    }};
    // The array is static, so the span stays valid after the return and a caller may keep it.
    return indexes;
}

void add_missing_star_indexes(db::Database& database) {
    // The definition is taken once, before any index is made. That is enough because the ten names
    // differ from one another, so an index created in the loop cannot answer for a later one.
    const std::optional<db::TableDef> table = database.table_def("stars");
    // A database without a stars table is left as it is.
    if (!table) return;
    for (const db::IndexDef& index : star_order_indexes()) {
        // The name alone decides: an index of that name on other fields counts as present and is
        // kept.
        const bool present = std::any_of(table->indexes.begin(), table->indexes.end(),
                                         [&](const db::IndexDef& i) { return i.name == index.name; });
        if (!present) database.create_index("stars", index);
    }
}

db::TableDef stars_table_def() {
    using db::FieldType;
    db::TableDef table{"stars", {}, {}};
    // A text field carries its width; the numeric fields added by the next helper carry 0 there.
    auto text = [&table](std::string_view name, int width) {
        table.fields.push_back({std::string(name), FieldType::Text, width});
    };
    auto number = [&table](std::string_view name, FieldType type) {
        table.fields.push_back({std::string(name), type, 0});
    };
    number("number", FieldType::Integer);
    text("constellation", 30);
    text("greek_letter", 2);
    text("greek_text", 10);
    text("same_letter", 5);
    number("star_number", FieldType::Integer);
    text("star_name", 40);
    text("star_name_meaning", 50);
    text("Description", 60);
    text("glyph", 1);
    number("hd_number", FieldType::Long);
    number("hic", FieldType::Long);
    number("magnitude", FieldType::Single);
    number("absolute_magnitude", FieldType::Single);
    number("distance", FieldType::Single);
    number("luminosity", FieldType::Single);
    text("spectral_type", 5);
    text("luminosity_class", 5);
    number("ra_hours", FieldType::Integer);
    number("ra_mins", FieldType::Integer);
    number("ra_secs", FieldType::Double);
    text("dec_sign", 1);
    number("dec_degs", FieldType::Integer);
    number("dec_mins", FieldType::Integer);
    number("dec_secs", FieldType::Double);
    number("pm_ra", FieldType::Double);
    number("pm_dec", FieldType::Double);
    number("longitude", FieldType::Double);
    number("Latitude", FieldType::Double);
    number("in_zodiac", FieldType::Integer);
    number("line_to", FieldType::Integer);
    number("line_to_2", FieldType::Integer);
    number("line_to_hd", FieldType::Long);
    // The flags follow the 33 fields above, one Integer each, which makes 47 fields in all.
    for (std::string_view flag : kStarGroupFlags) number(flag, FieldType::Integer);
    for (const db::IndexDef& index : star_order_indexes()) table.indexes.push_back(index);
    return table;
}

db::TableDef fixed_points_table_def() {
    using db::FieldType;
    // The empty braces at the end are the index list: this table has none.
    return {"fixed",
            {{"Name", FieldType::Text, 50},
             {"degs", FieldType::Integer, 0},
             {"mins", FieldType::Integer, 0},
             {"world_view", FieldType::Text, 20},
             {"zodiac", FieldType::Text, 50},
             {"active", FieldType::Integer, 0},
             {"sigil", FieldType::Text, 1}},
            {}};
}

}  // namespace velmorak
