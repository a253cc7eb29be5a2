/*
 * Reads star records into entries and decides which of them a selection takes. read_star_entries
 * makes one pass and converts each record's values, leaving a figure empty where it has no number
 * instead of dropping the star. The flags it fills in are what is_star_chosen tests against a
 * stored selection text and star_list_takes against a window's choice. The remaining functions
 * prepare figures for display, blanking the values that stand for "not given".
 */
#include "data/star_choice.h"

#include "core/legacy_numeric.h"

#include <cmath>
#include <cstdio>

namespace velmorak {

namespace {

constexpr std::string_view kBasicZodiac = "Basic Star Zodiac stars";
constexpr std::string_view kChartGroup = "Star Group for charts";
constexpr std::string_view kAllStars = "All Stars";

// read_star_entries picks its values by their place in this list: 0 to 9 texts, 10 to 13 figures,
// 14 to 22 position and proper motion, 23 to 37 flags. A change of order here needs the same
// change there.
const std::vector<std::string>& entry_fields() {
    static const std::vector<std::string> fields = {
        "constellation", "greek_letter", "same_letter", "star_number", "star_name", "star_name_meaning",
        "Description", "glyph", "spectral_type", "luminosity_class", "magnitude", "absolute_magnitude",
        "distance", "luminosity", "ra_hours", "ra_mins", "ra_secs", "dec_sign", "dec_degs", "dec_mins",
        "dec_secs", "pm_ra", "pm_dec", "in_zodiac", "sel_1", "sel_2", "sel_3", "sel_2_1", "sel_2_2",
        "sel_2_3", "sel_2_4", "sel_2_5", "sel_2_6", "sel_2_7", "sel_2_8", "sel_2_9", "sel_2_10", "sel_4"};
    return fields;
}

// A value that as_double throws on counts as no value, so one bad field does not stop the whole
// read.
std::optional<double> number(const db::Value& v) {
    if (v.is_null()) return std::nullopt;
    try {
        return v.as_double();
    } catch (...) {
        return std::nullopt;
    }
}

double flag(const db::Value& v) { return number(v).value_or(0.0); }

}  // namespace

bool is_star_chosen(std::string_view selection, const StarGroupFlags& flags,
                    const std::array<std::string, 12>& names) {
    if (flags.sel_4 == 1) return false;
    if (selection == kBasicZodiac) return flags.in_zodiac == 1;
    if (selection == kChartGroup) return flags.sel_1 == 1;
    if (selection == names[0]) return flags.user[0] == 1;
    if (selection == names[1]) return flags.user[1] == 1;
    // No early false here: where groups 3 and 5 share a name, a star that is only in group 5 is
    // still taken.
    for (std::size_t k = 2; k < 12; ++k)
        if (selection == names[k] && flags.user[k] == 1) return true;
    return selection == kAllStars;
}

StarParallaxFigures star_parallax_figures(const StarEntry& star) {
    auto given = [](std::optional<double> value, double not_given) {
        return value && *value != not_given ? value : std::nullopt;
    };
    return {given(star.absolute_magnitude, 10.0), given(star.distance, 0.0), given(star.luminosity, 0.0)};
}

std::string star_number_text(std::optional<double> value) {
    if (!value) return "";
    // Four significant digits (a stored Single carries noise beyond them), whole
    // numbers from 1000 on, so that each number keeps to its narrow column.
    const double v = static_cast<float>(*value);
    char buffer[32];
    // From 1000 on, %.4g would drop digits and change to exponents, giving 1.234e+04 for 12340.
    // The limit is 999.95 because four digits round up to 1000 from there.
    std::snprintf(buffer, sizeof buffer, std::fabs(v) >= 999.95 ? "%.0f" : "%.4g", v);
    std::string text = buffer;
    // Matches at the start of the text only, so 0.451 becomes .451 while 10.5 keeps its 0. The
    // next line does the same behind a minus sign.
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    return (*value < 0.0 ? "" : " ") + text;
}

bool is_bayer_letter(std::string_view greek_letter) { return greek_letter.size() == 1 && greek_letter != " "; }

bool star_list_takes(StarListChoice choice, const StarGroupFlags& flags, std::string_view greek_letter) {
    if (flags.sel_4 == 1) return false;
    switch (choice) {
    case StarListChoice::all_stars: return true;
    case StarListChoice::greek: return is_bayer_letter(greek_letter);
    case StarListChoice::star_charts: return flags.in_zodiac == 1;
    case StarListChoice::stars_in_charts: return flags.sel_1 == 1;
    default: break;
    }
    // Relies on group_1 to group_12 being consecutive and last in the enum: group_3 gives 2, the
    // third user flag. The choices before group_1 have returned above.
    const auto group = static_cast<std::size_t>(choice) - static_cast<std::size_t>(StarListChoice::group_1);
    return group < 12 && flags.user[group] == 1;
}

std::vector<StarEntry> read_star_entries(db::Recordset& stars, std::string_view index) {
    std::vector<StarEntry> entries;
    stars.read_all(index, entry_fields(), [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        StarEntry e;
        e.bookmark = mark;
        // Taken before the entry is added, so the first record gets 1.
        e.position = static_cast<std::int32_t>(entries.size()) + 1;
        std::string* texts[] = {&e.constellation, &e.greek_letter, &e.same_letter, &e.star_number,
                                &e.star_name,     &e.star_name_meaning, &e.description, &e.glyph,
                                &e.spectral_type, &e.luminosity_class};
        // The pointers follow the first ten names of entry_fields. Null becomes "" here, which is
        // why the next two lines record it separately for the two classes.
        for (std::size_t i = 0; i < 10; ++i) *texts[i] = v[i].is_null() ? std::string() : v[i].as_text();
        e.spectral_type_null = v[8].is_null();
        e.luminosity_class_null = v[9].is_null();
        e.magnitude = number(v[10]);
        e.absolute_magnitude = number(v[11]);
        e.distance = number(v[12]);
        e.luminosity = number(v[13]);
        // One missing part leaves the whole coordinate empty, as a partial sum would give a wrong
        // place; the other coordinate is still filled in.
        const auto rh = number(v[14]), rm = number(v[15]), rs = number(v[16]);
        const auto dd = number(v[18]), dm = number(v[19]), ds = number(v[20]);
        if (rh && rm && rs) e.right_ascension = (*rh + *rm / 60.0 + *rs / 3600.0) * 15.0 * kDegToRad;
        if (dd && dm && ds) {
            // The sign is applied to the finished sum, so 0 degrees 30 minutes with "-" gives -0.5
            // degrees.
            double d = (std::abs(*dd) + *dm / 60.0 + *ds / 3600.0) * kDegToRad;
            if (v[17].text_view() == "-") d = -d;
            e.declination = d;
        }
        // One second of arc in radians: 648000 is 180 times 3600.
        const double arcsec = kPi / 648000.0;
        if (const auto p = number(v[21])) e.pm_ra = *p * arcsec;
        if (const auto p = number(v[22])) e.pm_dec = *p * arcsec;
        e.flags.in_zodiac = flag(v[23]);
        e.flags.sel_1 = flag(v[24]);
        // Places 25 and 26 are sel_2 and sel_3, and 27 to 36 are sel_2_1 to sel_2_10, so user[2]
        // is sel_2_1.
        for (std::size_t k = 0; k < 12; ++k) e.flags.user[k] = flag(v[25 + k]);
        e.flags.sel_4 = flag(v[37]);
        entries.push_back(std::move(e));
    });
    return entries;
}

}  // namespace velmorak
