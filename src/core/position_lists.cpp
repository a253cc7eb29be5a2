/*
 * Checks 1-based entry numbers and appends a body's glyph to three lists whose counts may differ.
 */
#include "core/position_lists.h"

#include "platform/runtime_error.h"

namespace velmorak {

void check_list_entry(int entry, int size) {
    if (entry < 1 || entry > size) {
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    }
}

void add_body_entry(PositionLists& lists, const std::string& glyph) {
    // The entry tested is the one about to be used: a geo_count of 39 asks for entry 40 and
    // throws.
    check_list_entry(lists.geo_count + 1, kGeoSize);
    check_list_entry(lists.helio_count + 1, kHelioSize);
    check_list_entry(lists.lemni_count + 1, kLemniSize);
    // Each raised count is also the new entry's index, so from the fixed counts 10, 9 and 10 a
    // body gets entries 11, 10 and 11.
    lists.geo_count = static_cast<std::int16_t>(lists.geo_count + 1);
    lists.helio_count = static_cast<std::int16_t>(lists.helio_count + 1);
    lists.lemni_count = static_cast<std::int16_t>(lists.lemni_count + 1);
    lists.geo_glyphs[lists.geo_count] = glyph;
    lists.helio_glyphs[lists.helio_count] = glyph;
    lists.lemni_glyphs[lists.lemni_count] = glyph;
}

}  // namespace velmorak
