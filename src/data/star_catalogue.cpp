/*
 * Loads the star table into memory in one pass and sorts out the stars that cannot be used. Each
 * record is checked for values that are not numbers, its place is converted to radians and to
 * ecliptic coordinates, and it is then offered to two separate stores: the place of its number in
 * its constellation group, and the small chart-star group. Messages are gathered during the pass
 * and shown after it. The chart-star group is then checked for repeated glyphs, and last of all
 * the chart option may switch it off. A chart_star_count of 0 is how the group is put out of use,
 * whatever the reason.
 */
#include "data/star_catalogue.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "data/option_values.h"
#include "data/reference_databases.h"
#include "data/row_faults.h"
#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

namespace velmorak {

namespace {

constexpr std::string_view kZodiacConstellations[12] = {
    "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo",
    "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// The J2000 obliquity the catalogue is converted with, 23.4392911 degrees.
constexpr double kObliquityJ2000 = 23.4392911 * kDegToRad;

// Turns the equatorial axes by the obliquity. The longitude's two arguments are the usual y and x
// divided by cos(dec), which is positive between the poles, so the quadrant is kept. The caller
// brings a negative longitude into 0 to 2 pi.
void equatorial_to_ecliptic_j2000(double ra, double dec, double& longitude, double& latitude) {
    const double ce = std::cos(kObliquityJ2000);
    const double se = std::sin(kObliquityJ2000);
    longitude = arc_tangent_2(std::sin(ra) * ce + std::tan(dec) * se, std::cos(ra));
    latitude = arc_sine(std::sin(dec) * ce - std::cos(dec) * se * std::sin(ra));
}

// Only an empty text or exactly one blank counts as missing; two blanks count as a text.
bool is_missing(const std::string& text) { return text.empty() || text == " "; }

// The fields the star readers (this loader, the star listings and drawings, the star
// editor) read as numbers: a star holding a value there that is no number is told.
constexpr std::string_view kNumberFields[] = {
    "number",     "star_number", "hd_number", "magnitude", "absolute_magnitude",
    "distance",   "luminosity",  "ra_hours",  "ra_mins",   "ra_secs",
    "dec_degs",   "dec_mins",    "dec_secs",  "pm_ra",     "pm_dec",
    "longitude",  "Latitude",    "in_zodiac", "line_to",   "line_to_2",
    "line_to_hd", "sel_1",       "sel_2",     "sel_3",     "sel_4",
    "sel_2_1",    "sel_2_2",     "sel_2_3",   "sel_2_4",   "sel_2_5",
    "sel_2_6",    "sel_2_7",     "sel_2_8",   "sel_2_9",   "sel_2_10"};

// The fields this loader needs a number in: a star without one there is left out.
constexpr std::string_view kPositionFields[] = {"ra_hours", "ra_mins", "ra_secs", "dec_degs", "dec_mins",
                                                "dec_secs", "pm_ra",   "pm_dec",  "magnitude"};

// How the messages name a star: its name, else its Greek letter, "of" its constellation and
// its number.
std::string star_description(const db::Value& star_name, const db::Value& constellation_value,
                             const db::Value& greek_text, const db::Value& number) {
    std::string name = shortened_text(star_name.text_or_empty());
    std::string constellation = shortened_text(constellation_value.text_or_empty());
    std::string text;
    // A name with a line break in it would split the star's line in the message, so such a star is
    // named by its Greek letter instead.
    if (!is_missing(name) && name.find_first_of("\n\r") == std::string::npos) {
        text = name;
    } else {
        const std::string greek = shortened_text(greek_text.text_or_empty());
        text = is_missing(greek) ? std::string("star") : greek;
    }
    text += " of ";
    text += constellation.empty() ? std::string("(no constellation)") : constellation;
    text += ", number ";
    // A stored value that is no number is still shown, worded by stored_value_text, so that the
    // user can find the record.
    text += number.is_null()     ? std::string("(none)")
            : number.is_number() ? number.as_text()
                                 : stored_value_text(number);
    return text;
}

// Expects a group from star_group_of, 1 to 14: a 0 would index before the start of the array.
std::string group_label(int group) {
    if (group <= 12) return std::string(kZodiacConstellations[group - 1]);
    if (group == 13) return "Ophiuchus";
    return "the other constellations";
}

// Keeps the message box to a readable height; the stars beyond this are only counted.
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
    catalogue.chart_star_count = 0;
    // Counts the chart stars met so far and is also the 1-based place of the latest one. It stops
    // rising once group_valid is false.
    int c = 0;
    bool group_valid = true;

    // Who holds each place in this load, so that a later star never overwrites one
    // taken earlier in the same pass.
    std::vector<std::string> holder(static_cast<std::size_t>(kStarGroups) * kStarsPerGroup);
    std::vector<std::string> problems;
    // The chart-star group's messages, shown in the order the pass met them once it is over.
    std::vector<std::pair<std::string, std::string>> user_errors;

    // The fields read, each once a star in one pass over the index: those that name the star
    // and the loader's texts, then the fields of kNumberFields the table has (a file of an
    // earlier layout may lack some), each checked to hold a number.
    std::vector<std::string> read{"star_name", "constellation", "greek_text", "number", "dec_sign", "glyph"};
    // Asks the table's own field list, so that a field the file lacks is never requested from
    // read_all.
    const auto has = [&](std::string_view field) {
        return std::any_of(rs.fields().begin(), rs.fields().end(),
                           [&](const db::FieldDef& f) { return db::same_table_name(f.name, field); });
    };
    // The place of a field in `read`, which is also its place in the values of each record; -1
    // where it is not read.
    const auto position_of = [&](std::string_view field) -> int {
        for (std::size_t i = 0; i < read.size(); ++i)
            if (read[i] == field) return static_cast<int>(i);
        return -1;
    };
    // Places in `read`, not in kNumberFields: the two differ, as the texts come first and absent
    // fields are skipped.
    std::vector<std::size_t> checked;
    for (const std::string_view field : kNumberFields) {
        if (!has(field)) continue;
        // "number" is in the starting list already and keeps its place 3 there; adding it again
        // would read it twice.
        if (position_of(field) < 0) read.emplace_back(field);
        checked.push_back(static_cast<std::size_t>(position_of(field)));
    }
    // These must follow the order of the first six names put in `read`. A name added or moved
    // there without a change here makes the loader take one field for another.
    enum : std::size_t { kName, kConstellation, kGreek, kNumber, kDecSign, kGlyph };
    // A field the table lacks gets -1 here. Its figure then stays empty for every star, and each
    // star that gets that far is left out as having an empty position.
    std::array<int, std::size(kPositionFields)> position_at{};
    for (std::size_t i = 0; i < position_at.size(); ++i) position_at[i] = position_of(kPositionFields[i]);
    const int in_zodiac_at = position_of("in_zodiac"), line_to_at = position_of("line_to"),
              line_to_2_at = position_of("line_to_2"), line_to_hd_at = position_of("line_to_hd"),
              hd_number_at = position_of("hd_number"), absolute_magnitude_at = position_of("absolute_magnitude"),
              sel_1_at = position_of("sel_1");

    // v holds the record's values in the order of `read`, so the places worked out above serve for
    // every record.
    rs.read_all(rs.index(), read, [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        // A field's number, or `when_null` where it holds none: the fields the drawings treat
        // as "none" then.
        const auto number_or = [&](int at, double when_null) {
            return at < 0 ? when_null : usable_number(v[static_cast<std::size_t>(at)]).value_or(when_null);
        };
        const auto describe = [&] { return star_description(v[kName], v[kConstellation], v[kGreek], v[kNumber]); };

        // A value another program stored that no reader of the star takes (letters, a BLOB, an
        // infinity where a number is wanted): the star is left out, and told once.
        bool position_ok = true;
        // The loop goes on after a bad field, so a star with two of them gets a line for each and
        // the user can correct both at once.
        for (const std::size_t i : checked) {
            // Null passes here, since most of these fields may be empty. An empty position field
            // is caught further down, and the others fall back to the default given to number_or.
            if (v[i].is_null() || usable_number(v[i])) continue;
            position_ok = false;
            RowFault fault{std::string(kStarsDatabaseFile), "stars", mark.row, describe(), read[i], v[i], "a number"};
            // note is false when an earlier load into this catalogue met the same fault. The star
            // is left out again then, but without a second line in the message.
            if (catalogue.faults.note(fault)) problems.push_back(row_fault_line(fault));
        }
        double ra = 0.0, dec = 0.0, longitude = 0.0, latitude = 0.0, pm_ra = 0.0, pm_dec = 0.0;
        float magnitude = 0.0f;
        std::array<std::optional<double>, std::size(kPositionFields)> position{};
        // Skipped for a star already refused, so that one bad value is not reported a second time
        // as an empty position.
        if (position_ok) {
            for (std::size_t i = 0; i < position.size(); ++i)
                if (position_at[i] >= 0) position[i] = usable_number(v[static_cast<std::size_t>(position_at[i])]);
            if (!std::all_of(position.begin(), position.end(), [](const auto& p) { return p.has_value(); })) {
                position_ok = false;
                problems.push_back(describe() + ": its position, proper motion or magnitude is empty");
            }
        }
        // Leaves the star out of the chart-star group as well as the catalogue, as both need the
        // figures worked out below.
        if (!position_ok) return;
        // In the order of kPositionFields.
        const double ra_hours = *position[0], ra_mins = *position[1], ra_secs = *position[2];
        const double dec_degs = *position[3], dec_mins = *position[4], dec_secs = *position[5];
        // Hours to degrees at 15 degrees an hour: 6 h 45 m 9 s is 6.7525 h, which is 101.2875
        // degrees.
        ra = (ra_hours + ra_mins / 60.0 + ra_secs / 3600.0) * 15.0 * kDegToRad;
        // The size is worked out first and the sign comes from dec_sign alone. A star at -0
        // degrees 30 minutes shows why: its degrees are 0 and cannot carry a sign, yet it must
        // come out as -0.5 degrees.
        dec = (std::fabs(dec_degs) + dec_mins / 60.0 + dec_secs / 3600.0) * kDegToRad;
        if (v[kDecSign].text_or_empty() == "-") dec = -dec;
        equatorial_to_ecliptic_j2000(ra, dec, longitude, latitude);
        // A longitude of -90 degrees becomes 270, which keeps the column within 0 to 2 pi.
        if (longitude < 0.0) longitude += kTwoPi;
        // Seconds of arc to radians: 3600 of them make one degree.
        pm_ra = *position[6] / 3600.0 * kDegToRad;
        pm_dec = *position[7] / 3600.0 * kDegToRad;
        magnitude = to_single(*position[8]);

        const int g = star_group_of(v[kConstellation].text_or_empty());
        // Zodiac stars are held at any latitude, Ophiuchus and the rest only within 15 degrees of
        // the ecliptic. An Ophiuchus star at latitude 20 is passed over without a message, as that
        // is no error, and it can still be a chart star.
        const bool held = g <= 12 || std::fabs(latitude) * kRadToDeg <= 15.0;
        if (held) {
            const double number = number_or(kNumber, 0.0);
            // A missing number reads as 0 and is refused here, as is a fraction such as 12.5. The
            // test has to come before the cast to int, and it keeps the indexes below within the
            // arrays.
            if (number < 1.0 || number > kStarsPerGroup || number != std::floor(number)) {
                problems.push_back(describe() + ": its number lies outside 1 to 800");
            } else {
                const int n = static_cast<int>(number);
                // Groups lie one after another, 800 places each: Taurus (group 2) number 5 is
                // place 800 + 4 = 804.
                std::string& who =
                    holder[static_cast<std::size_t>(g - 1) * kStarsPerGroup + static_cast<std::size_t>(n - 1)];
                // The first star in index order keeps the place. An empty text can stand for a
                // free place because a star's description is never empty: it has at least " of "
                // in it.
                if (!who.empty()) {
                    problems.push_back(describe() + ": number " + std::to_string(n) + " of " + group_label(g) +
                                       " is already held by " + who);
                } else {
                    who = describe();
                    // The equatorial place is kept in double precision, while the columns of
                    // star_catalogue are singles.
                    catalogue.star_coordinates(g, n, 1) = ra;
                    catalogue.star_coordinates(g, n, 2) = dec;
                    catalogue.star_catalogue(g, n, kStarLongitude) = to_single(longitude);
                    catalogue.star_catalogue(g, n, kStarLatitude) = to_single(latitude);
                    catalogue.star_catalogue(g, n, kStarPmRa) = to_single(pm_ra);
                    catalogue.star_catalogue(g, n, kStarPmDec) = to_single(pm_dec);
                    catalogue.star_catalogue(g, n, kStarMagnitude) = magnitude;
                    catalogue.star_catalogue(g, n, kStarInZodiac) = to_single(number_or(in_zodiac_at, 0.0));
                    catalogue.star_catalogue(g, n, kStarLineTo) = to_single(number_or(line_to_at, 0.0));
                    catalogue.star_catalogue(g, n, kStarLineTo2) = to_single(number_or(line_to_2_at, 0.0));
                    catalogue.star_catalogue(g, n, kStarLineToHd) = to_single(number_or(line_to_hd_at, 0.0));
                    catalogue.star_catalogue(g, n, kStarHdNumber) = to_single(number_or(hd_number_at, 0.0));
                    // 10 is the catalogue's "not given".
                    catalogue.star_catalogue(g, n, kStarAbsoluteMagnitude) =
                        to_single(number_or(absolute_magnitude_at, 10.0));
                }
            }
        }

        // The chart-star group, for every star whether held or not.
        if (number_or(sel_1_at, 0.0) == 0.0 || !group_valid) return;
        // Reached by a star with any sel_1 other than 0, while the group has no error yet.
        ++c;
        // The ninth star stops the group before anything is written: the arrays end at element 8.
        if (c == kChartStarsMax + 1) {
            user_errors.emplace_back("USER ERROR - TOO MANY STARS IN GROUP STARS IN CHARTS",
                                     "You have selected more than 8 stars in the group 'stars in charts'. "
                                     "You must reduce the number to 8 or less and until then this option "
                                     "will not function");
            group_valid = false;
            catalogue.chart_star_count = 0;
            return;
        }
        catalogue.chart_star_coordinates[c][1] = ra;
        catalogue.chart_star_coordinates[c][2] = dec;
        catalogue.chart_star_data[c][1] = to_single(longitude);
        catalogue.chart_star_data[c][2] = to_single(latitude);
        catalogue.chart_star_data[c][3] = to_single(pm_ra);
        catalogue.chart_star_data[c][4] = to_single(pm_dec);
        catalogue.chart_star_data[c][5] = magnitude;
        catalogue.chart_star_names[c] = v[kName].text_or_empty();
        catalogue.chart_star_glyphs[c] = v[kGlyph].text_or_empty();
        // Set before the name and glyph are checked, so either check can put it back to 0. With
        // group_valid false no later star raises it again.
        catalogue.chart_star_count = static_cast<std::int16_t>(c);
        if (is_missing(catalogue.chart_star_names[c])) {
            user_errors.emplace_back("USER ERROR - YOU HAVE A STAR IN GROUP STARS IN CHARTS WITHOUT A NAME",
                                     "At least one of the stars in the group 'stars in charts' does not "
                                     "have a name. You must correct this and until then this option will "
                                     "not function");
            group_valid = false;
            catalogue.chart_star_count = 0;
        }
        // Not an else: a star with neither name nor glyph gets both messages.
        if (is_missing(catalogue.chart_star_glyphs[c])) {
            user_errors.emplace_back("USER ERROR - YOU HAVE A STAR IN GROUP STARS IN CHARTS WITHOUT A GLYPH",
                                     "At least one of the stars in the group 'stars in charts' does not "
                                     "have a glyph assigned to it. You must correct this and until then "
                                     "this option will not function");
            group_valid = false;
            catalogue.chart_star_count = 0;
        }
    });
    for (const auto& [title, text] : user_errors) messages.show(title, text);

    if (!problems.empty()) {
        std::string text =
            "These stars of the star database could not be placed in the star catalogue and are left "
            "out of the star drawings until they are corrected (in STAR DATABASE, or with the program that wrote "
            "them):";
        // With 23 problems, 20 lines are shown, followed by "... and 3 more."
        for (std::size_t i = 0; i < problems.size() && i < kProblemLinesShown; ++i) {
            text += "\n";
            text += problems[i];
        }
        if (problems.size() > kProblemLinesShown) {
            text += "\n... and " + std::to_string(problems.size() - kProblemLinesShown) + " more.";
        }
        messages.show(std::string(kStarProblemTitle), text, MessageIcon::Exclamation);
    }

    // Already 0 when the pass found an error in the group, so the glyphs of a refused group are
    // not compared.
    const int count = catalogue.chart_star_count;
    if (count > 1) {
        for (int i = 1; i < count; ++i) {
            // Compares each pair once, with both ends 1-based and the last star included. The
            // first match ends the load with one message, however many glyphs repeat.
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

    // Read last, so the group's errors are shown even when the option is off.
    chart_options.move_first();
    // Off where it holds no number (another program's text, or no value): as the chart loaders take it.
    if (!option_flag(chart_options.get("stars_in_charts"))) catalogue.chart_star_count = 0;
}

}  // namespace velmorak
