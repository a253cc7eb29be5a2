/*
 * Turns what the search window holds into values a run can use: a world-view code into the names
 * of both sides, orb texts into degrees, a hits text into a count. Orb texts are read leniently,
 * the hits text strictly.
 */
#include "similars/similars_choices.h"

#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <charconv>

namespace velmorak {

SimilarsWorldViews similars_world_views(std::int16_t world_view) {
    namespace c = similars_code;
    switch (world_view) {
        case c::her: return {"Tychonic", "Tychonic", "Tychonic "};
        case c::hel: return {"Heliocentric", "Heliocentric", "Heliocentric "};
        case c::lem: return {"Lemnicentric", "Lemnicentric", "Lemnicentric "};
        // The combined views name the compared side's world view first.
        case c::geo_hel: return {"Geocentric", "Heliocentric", "Heliocentric with Geocentric "};
        case c::hel_geo: return {"Heliocentric", "Geocentric", "Geocentric with Heliocentric "};
        // Geocentric has no case of its own: code 1, 0 for none selected and unknown codes all end
        // here.
        default: return {"Geocentric", "Geocentric", "Geocentric "};
    }
}

namespace {

double leading_number(const std::string& text) {
    try {
        return val(text);
    } catch (const RuntimeError&) {
        return 0.0;  // a number too large for any orb box reads as none
    }
}

}  // namespace

float orb_from_texts(const std::string& degrees, const std::string& minutes) {
    // Minutes are not capped at 59: "1" and "90" give 1 + 1.5 = 2.5 degrees.
    return to_single(leading_number(degrees) + leading_number(minutes) / 60.0);
}

bool hits_from_text(const std::string& text, std::int32_t& hits) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return false;
    std::size_t end = text.find_last_not_of(' ') + 1;
    // from_chars accepts a minus sign but no plus, so one plus is stepped over first.
    if (text[begin] == '+') ++begin;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    std::int32_t value = 0;
    const auto [ptr, error] = std::from_chars(first, last, value);
    // "5.5" stops at the point, short of last, and is refused; hits keeps its old value on every
    // failure.
    if (error != std::errc{} || ptr != last || first == last) return false;
    hits = value;
    return true;
}

}  // namespace velmorak
