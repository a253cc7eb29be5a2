/*
 * Loads one named aspect set into parallel arrays, lists the set names, and checks the table for
 * values that cannot be read. read_aspect_set gathers the matching rows in a Loaded buffer and
 * moves it into the AspectSet only after the whole walk has succeeded. It and aspect_set_names
 * select the index of the shared recordset and move its current record, so a caller must not count
 * on the position it had before.
 */
#include "data/aspect_set.h"

#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "data/option_values.h"
#include "platform/runtime_error.h"

#include <array>
#include <span>
#include <limits>

namespace velmorak {

namespace {

struct GlyphAngle {
    int degs;
    int mins;
};

// Index k gives the glyph of character 192 + k. The septiles are one, two and three
// sevenths of the circle to the minute, the noniles one, two and four ninths.
constexpr std::array<GlyphAngle, 17> kGlyphAngles = {{
    {0, 0}, {30, 0}, {45, 0}, {60, 0}, {72, 0}, {90, 0}, {120, 0}, {135, 0}, {144, 0},
    {150, 0}, {180, 0}, {51, 26}, {102, 51}, {154, 17}, {40, 0}, {80, 0}, {160, 0},
}};

const std::array<std::string_view, 10> kOrbFields = {
    "sun_degs", "sun_mins", "moon_degs", "moon_mins", "planets_degs", "planets_mins",
    "elements_degs", "elements_mins", "stars_degs", "stars_mins",
};

float orb(const db::Recordset& r, std::string_view degs, std::string_view mins) {
    return to_single(option_number(r.get(degs)) + option_number(r.get(mins)) / 60.0);
}

// The set being read, committed to AspectSet only when the whole set has been read.
struct Loaded {
    // Each vector starts with a filler at index 0, so the first record lands at 1 and every vector
    // holds count + 1 elements after each completed take.
    std::vector<float> angles{0.0f}, sun{0.0f}, moon{0.0f}, planets{0.0f}, elements{0.0f}, stars{0.0f};
    std::vector<std::string> glyphs{""}, digraphs{""};
    std::vector<std::int16_t> aspectogram{0};
    std::int16_t count = 0;

    void take(const db::Recordset& r) {
        // Tested before anything is added, because the count is 16 bits wide: a record after the
        // 32767th raises an error, which read_aspect_set treats like an unreadable record.
        if (count == std::numeric_limits<std::int16_t>::max())
            throw RuntimeError(error_number::overflow, "Overflow");
        const double degs = option_number(r.get("angle_degs"));
        const double mins = option_number(r.get("angle_mins"));
        angles.push_back(to_single(degs + mins / 60.0));
        // Uses the stored degrees and minutes, not the combined angle, because the glyph table is
        // matched exactly: 51 and 26 find index 11, character 203.
        glyphs.push_back(aspect_glyph(degs, mins));
        digraphs.push_back(option_text(r.get("digraph")));
        aspectogram.push_back(option_int16(r.get("aspectogram")));
        sun.push_back(orb(r, "sun_degs", "sun_mins"));
        moon.push_back(orb(r, "moon_degs", "moon_mins"));
        planets.push_back(orb(r, "planets_degs", "planets_mins"));
        elements.push_back(orb(r, "elements_degs", "elements_mins"));
        stars.push_back(orb(r, "stars_degs", "stars_mins"));
        ++count;
    }
};

// This removes the filler at index 0 as well, so code reading the arrays must go by aspect_count,
// which both callers set to 0.
void clear_arrays(AspectSet& s) {
    s.aspect_angles.clear();
    s.aspect_set_glyphs.clear();
    s.aspect_digraphs.clear();
    s.aspect_aspectogram.clear();
    s.orbs_sun.clear();
    s.orbs_moon.clear();
    s.orbs_planets.clear();
    s.orbs_elements.clear();
    s.orbs_stars.clear();
}

void no_aspects(AspectSet& s) {
    s.aspect_count = 0;
    s.aspect_set_name = "None";
    clear_arrays(s);
}

}  // namespace

int aspect_glyph_index(double angle_degs, double angle_mins) {
    // Both parts must match as stored: 30 and 0 give index 1, but 29 and 60, the same angle, give
    // -1.
    for (std::size_t k = 0; k < kGlyphAngles.size(); ++k)
        if (angle_degs == kGlyphAngles[k].degs && angle_mins == kGlyphAngles[k].mins)
            return static_cast<int>(k);
    return -1;
}

std::string aspect_glyph(double angle_degs, double angle_mins) {
    const int k = aspect_glyph_index(angle_degs, angle_mins);
    if (k < 0) return " ";
    // The text is a single byte of the chart font, not UTF-8. Where char is signed the value is
    // negative, so go through unsigned char to get the code back.
    return std::string(1, static_cast<char>(kFirstAspectGlyph + k));
}

void read_aspect_set(AspectSet& aspect_set, Messages& messages, const std::string& requested_name) {
    if (requested_name == "None") {
        no_aspects(aspect_set);
        return;
    }
    db::Recordset& r = *aspect_set.aspects_recordset;
    r.set_index("aspect_set");

    Loaded loaded;
    try {
        // The key holds only the name, so the seek stops at the first record at or after it.
        // Finding none takes the same path as a read error; stopping at another set's record does
        // not, and the walk may then end with a count of 0.
        r.seek(db::SeekOp::GreaterEqual, {db::Value(requested_name)});
        if (r.no_match()) throw RuntimeError(error_number::no_current_record, "No current record.");
        // The records of one set lie together in the index, but names that differ only
        // in letter case sort alike, so the walk goes on to the end of the table.
        for (; !r.eof(); r.move_next()) {
            const db::Value name = r.get("Name");
            // The name is compared exactly before take, so an unreadable value in another set's
            // row cannot spoil this load.
            if (!name.is_null() && option_text(name) == requested_name) loaded.take(r);
        }
    } catch (const RuntimeError&) {
        no_aspects(aspect_set);
        messages.show("ERROR READING ASPECT SET",
                      "Problem reading aspect set " + requested_name + ". Check that it is correct.",
                      MessageIcon::None, MessageButtons::Ok);
        return;
    }

    aspect_set.aspect_set_name = requested_name;
    aspect_set.aspect_count = loaded.count;
    // An empty set keeps the requested name, whereas a failed load is named "None".
    if (loaded.count == 0) {
        clear_arrays(aspect_set);
        return;
    }
    aspect_set.aspect_angles = std::move(loaded.angles);
    aspect_set.aspect_set_glyphs = std::move(loaded.glyphs);
    aspect_set.aspect_digraphs = std::move(loaded.digraphs);
    aspect_set.aspect_aspectogram = std::move(loaded.aspectogram);
    aspect_set.orbs_sun = std::move(loaded.sun);
    aspect_set.orbs_moon = std::move(loaded.moon);
    aspect_set.orbs_planets = std::move(loaded.planets);
    aspect_set.orbs_elements = std::move(loaded.elements);
    aspect_set.orbs_stars = std::move(loaded.stars);
}

std::vector<std::string> aspect_set_names(AspectSet& aspect_set) {
    std::vector<std::string> names{"None"};
    db::Recordset& r = *aspect_set.aspects_recordset;
    r.set_index("aspect_set");
    r.move_first();
    for (; !r.eof(); r.move_next()) {
        const db::Value name = r.get("Name");
        if (name.is_null()) continue;
        const std::string text = option_text(name);
        // The size test admits the first stored name even if it is itself "None". After that a
        // name is compared with the one before it: A, A, B gives None, A, B.
        if (names.size() == 1 || names.back() != text) names.push_back(text);
    }
    return names;
}

void check_aspect_records(AspectSet& aspect_set) {
    // Name must stay the first field, since the callback takes the set's name from row[0] and
    // pairs row[i] with fields[i].
    const std::vector<std::string_view> read = aspect_fields_read();
    const std::vector<std::string> fields(read.begin(), read.end());
    aspect_set.aspects_recordset->read_all(
        "aspect_set", fields, [&](std::span<const db::Value> row, const db::Bookmark& mark) {
            const std::string set = row[0].is_null() ? std::string() : shortened_text(row[0].as_text());
            const std::string row_name = set.empty() ? std::string() : "an aspect of the set \"" + set + "\"";
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const db::Value& value = row[i];
                const std::string& field = fields[i];
                std::string wanted;
                if (field == "Name" || field == "digraph") {
                    if (value.is_null()) wanted = field == "Name" ? "a name" : "a code of two letters";
                } else {
                    const OptionReading reading =
                        field == "aspectogram" ? OptionReading::integer : OptionReading::number;
                    try {
                        // Called only to see whether it throws; the value is dropped. A refused
                        // value becomes a note, while any other error ends the check and passes to
                        // the caller.
                        read_option(value, reading);
                    } catch (const RuntimeError& error) {
                        if (!is_refused_value(error)) throw;
                        wanted = reading == OptionReading::integer ? "a number within 16 bits" : "a number";
                    }
                }
                // An empty text means the field was readable. One record can give several notes,
                // one per field.
                if (!wanted.empty())
                    aspect_set.faults.note({"option.mdb", "aspects", mark.row, row_name, field, value, wanted});
            }
        });
}

std::vector<std::string_view> aspect_fields_read() {
    // Must keep step with Loaded::take: a field read there but not listed here would go unchecked
    // by check_aspect_records.
    std::vector<std::string_view> fields{"Name", "angle_degs", "angle_mins", "digraph", "aspectogram"};
    fields.insert(fields.end(), kOrbFields.begin(), kOrbFields.end());
    return fields;
}

}  // namespace velmorak
