#include "data/star_catalogue.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "data/option_values.h"
#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <cmath>
#include <vector>

namespace velmorak {

namespace {

constexpr std::string_view kZodiacConstellations[12] = {
    "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo",
    "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// The J2000 obliquity the catalogue is converted with, 23.4392911 degrees.
constexpr double kObliquityJ2000 = 23.4392911 * kDegToRad;

void equatorial_to_ecliptic_j2000(double ra, double dec, double& longitude, double& latitude) {
    const double ce = std::cos(kObliquityJ2000);
    const double se = std::sin(kObliquityJ2000);
    longitude = arc_tangent_2(std::sin(ra) * ce + std::tan(dec) * se, std::cos(ra));
    latitude = arc_sine(std::sin(dec) * ce - std::cos(dec) * se * std::sin(ra));
}

bool is_missing(const std::string& text) { return text.empty() || text == " "; }

std::string text_field(const db::Recordset& rs, std::string_view field) {
    return rs.get(field).text_or_empty();
}

// A field the drawings treat as "none" when it holds no value.
double number_or(const db::Recordset& rs, std::string_view field, double when_null) {
    const db::Value v = rs.get(field);
    return v.is_null() ? when_null : v.as_double();
}

std::string describe_star(const db::Recordset& rs) {
    std::string name = text_field(rs, "star_name");
    std::string constellation = text_field(rs, "constellation");
    std::string text;
    if (!is_missing(name)) {
        text = name;
    } else {
        const std::string greek = text_field(rs, "greek_text");
        text = is_missing(greek) ? std::string("star") : greek;
    }
    text += " of ";
    text += constellation.empty() ? std::string("(no constellation)") : constellation;
    const db::Value number = rs.get("number");
    text += ", number ";
    text += number.is_null() ? std::string("(none)") : number.as_text();
    return text;
}

std::string group_label(int group) {
    if (group <= 12) return std::string(kZodiacConstellations[group - 1]);
    if (group == 13) return "Ophiuchus";
    return "the other constellations";
}

constexpr std::size_t kProblemLinesShown = 20;

}  // namespace

int star_group_of(std::string_view constellation) {
    for (int g = 0; g < 12; ++g) {
        if (constellation == kZodiacConstellations[g]) return g + 1;
    }
    if (constellation == "Ophiuchus") return 13;
    return 14;
}

void load_star_catalogue(StarCatalogue& catalogue, db::Recordset& stars_recordset,
                         db::Recordset& chart_options, Messages& messages) {
    db::Recordset& rs = stars_recordset;
    rs.move_first();
    catalogue.chart_star_count = 0;
    int c = 0;
    bool group_valid = true;

    // Who holds each place in this load, so that a later star never overwrites one
    // taken earlier in the same pass.
    std::vector<std::string> holder(static_cast<std::size_t>(kStarGroups) * kStarsPerGroup);
    std::vector<std::string> problems;

    while (!rs.eof()) {
        double ra = 0.0, dec = 0.0, longitude = 0.0, latitude = 0.0, pm_ra = 0.0, pm_dec = 0.0;
        float magnitude = 0.0f;
        bool position_ok = true;
        try {
            ra = (rs.get("ra_hours").as_double() + rs.get("ra_mins").as_double() / 60.0 +
                  rs.get("ra_secs").as_double() / 3600.0) * 15.0 * kDegToRad;
            dec = (std::fabs(rs.get("dec_degs").as_double()) + rs.get("dec_mins").as_double() / 60.0 +
                   rs.get("dec_secs").as_double() / 3600.0) * kDegToRad;
            if (rs.get("dec_sign").text_or_empty() == "-") dec = -dec;
            equatorial_to_ecliptic_j2000(ra, dec, longitude, latitude);
            if (longitude < 0.0) longitude += kTwoPi;
            pm_ra = rs.get("pm_ra").as_double() / 3600.0 * kDegToRad;
            pm_dec = rs.get("pm_dec").as_double() / 3600.0 * kDegToRad;
            magnitude = to_single(rs.get("magnitude").as_double());
        } catch (const RuntimeError&) {
            position_ok = false;
            problems.push_back(describe_star(rs) + ": its position, proper motion or magnitude is empty");
        }

        if (position_ok) {
            const int g = star_group_of(text_field(rs, "constellation"));
            const bool held = g <= 12 || std::fabs(latitude) * kRadToDeg <= 15.0;
            if (held) {
                const db::Value number_value = rs.get("number");
                const double number = number_value.is_null() ? 0.0 : number_value.as_double();
                if (number < 1.0 || number > kStarsPerGroup || number != std::floor(number)) {
                    problems.push_back(describe_star(rs) + ": its number lies outside 1 to 800");
                } else {
                    const int n = static_cast<int>(number);
                    std::string& who = holder[static_cast<std::size_t>(g - 1) * kStarsPerGroup +
                                              static_cast<std::size_t>(n - 1)];
                    if (!who.empty()) {
                        problems.push_back(describe_star(rs) + ": number " + std::to_string(n) +
                                           " of " + group_label(g) + " is already held by " + who);
                    } else {
                        who = describe_star(rs);
                        catalogue.star_coordinates(g, n, 1) = ra;
                        catalogue.star_coordinates(g, n, 2) = dec;
                        catalogue.star_catalogue(g, n, kStarLongitude) = to_single(longitude);
                        catalogue.star_catalogue(g, n, kStarLatitude) = to_single(latitude);
                        catalogue.star_catalogue(g, n, kStarPmRa) = to_single(pm_ra);
                        catalogue.star_catalogue(g, n, kStarPmDec) = to_single(pm_dec);
                        catalogue.star_catalogue(g, n, kStarMagnitude) = magnitude;
                        catalogue.star_catalogue(g, n, kStarInZodiac) = to_single(number_or(rs, "in_zodiac", 0.0));
                        catalogue.star_catalogue(g, n, kStarLineTo) = to_single(number_or(rs, "line_to", 0.0));
                        catalogue.star_catalogue(g, n, kStarLineTo2) = to_single(number_or(rs, "line_to_2", 0.0));
                        catalogue.star_catalogue(g, n, kStarLineToHd) = to_single(number_or(rs, "line_to_hd", 0.0));
                        catalogue.star_catalogue(g, n, kStarHdNumber) = to_single(number_or(rs, "hd_number", 0.0));
                        // 10 is the catalogue's "not given".
                        catalogue.star_catalogue(g, n, kStarAbsoluteMagnitude) =
                            to_single(number_or(rs, "absolute_magnitude", 10.0));
                    }
                }
            }

            // The chart-star group, for every star whether held or not.
            const db::Value sel_1 = rs.get("sel_1");
            if (!sel_1.is_null() && sel_1.as_double() != 0.0 && group_valid) {
                ++c;
                if (c == kChartStarsMax + 1) {
                    messages.show("USER ERROR - TOO MANY STARS IN GROUP STARS IN CHARTS",
                                  "You have selected more than 8 stars in the group 'stars in charts'. "
                                  "You must reduce the number to 8 or less and until then this option "
                                  "will not function");
                    group_valid = false;
                    catalogue.chart_star_count = 0;
                } else {
                    catalogue.chart_star_coordinates[c][1] = ra;
                    catalogue.chart_star_coordinates[c][2] = dec;
                    catalogue.chart_star_data[c][1] = to_single(longitude);
                    catalogue.chart_star_data[c][2] = to_single(latitude);
                    catalogue.chart_star_data[c][3] = to_single(pm_ra);
                    catalogue.chart_star_data[c][4] = to_single(pm_dec);
                    catalogue.chart_star_data[c][5] = magnitude;
                    catalogue.chart_star_names[c] = text_field(rs, "star_name");
                    catalogue.chart_star_glyphs[c] = text_field(rs, "glyph");
                    catalogue.chart_star_count = static_cast<std::int16_t>(c);
                    if (is_missing(catalogue.chart_star_names[c])) {
                        messages.show("USER ERROR - YOU HAVE A STAR IN GROUP STARS IN CHARTS WITHOUT A NAME",
                                      "At least one of the stars in the group 'stars in charts' does not "
                                      "have a name. You must correct this and until then this option will "
                                      "not function");
                        group_valid = false;
                        catalogue.chart_star_count = 0;
                    }
                    if (is_missing(catalogue.chart_star_glyphs[c])) {
                        messages.show("USER ERROR - YOU HAVE A STAR IN GROUP STARS IN CHARTS WITHOUT A GLYPH",
                                      "At least one of the stars in the group 'stars in charts' does not "
                                      "have a glyph assigned to it. You must correct this and until then "
                                      "this option will not function");
                        group_valid = false;
                        catalogue.chart_star_count = 0;
                    }
                }
            }
        }
        rs.move_next();
    }

    if (!problems.empty()) {
        std::string text =
            "These stars of the star database could not be placed in the star catalogue and are left "
            "out of the star drawings until they are corrected:";
        for (std::size_t i = 0; i < problems.size() && i < kProblemLinesShown; ++i) {
            text += "\n";
            text += problems[i];
        }
        if (problems.size() > kProblemLinesShown) {
            text += "\n... and " + std::to_string(problems.size() - kProblemLinesShown) + " more.";
        }
        messages.show(std::string(kStarProblemTitle), text, MessageIcon::Exclamation);
    }

    const int count = catalogue.chart_star_count;
    if (count > 1) {
        for (int i = 1; i < count; ++i) {
            for (int j = i + 1; j <= count; ++j) {
                if (catalogue.chart_star_glyphs[i] == catalogue.chart_star_glyphs[j]) {
                    messages.show("USER ERROR - YOU HAVE A TWO STARS IN GROUP STARS IN CHARTS WITH THE SAME GLYPH",
                                  "At least two stars in the group 'stars in charts' have the same glyph. "
                                  "You must correct this and until then this option will not function");
                    catalogue.chart_star_count = 0;
                    return;
                }
            }
        }
    }

    chart_options.move_first();
    // Off where it holds no number (another program's text, or no value): as the chart loaders take it.
    if (!option_flag(chart_options.get("stars_in_charts"))) catalogue.chart_star_count = 0;
}

}  // namespace velmorak
