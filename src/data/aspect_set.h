#pragma once
// The aspect set in memory: one named set of aspects from table "aspects" of the
// option database, held as parallel arrays indexed 1 to aspect_count.

#include "data/row_faults.h"
#include "platform/db/recordset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

class Messages;

struct AspectSet {
    // The table "aspects", index "aspect_set" (Name, angle_degs, angle_mins).
    std::unique_ptr<db::Recordset> aspects_recordset;

    // The set in force: the name of the set last loaded, or "None" when no aspects
    // are in force (after a request for "None" or a failed load).
    std::string aspect_set_name;
    std::int16_t aspect_count = 0;
    // Element k (1..aspect_count) describes the k-th aspect; element 0 is unused.
    std::vector<float> aspect_angles;              // degrees
    std::vector<std::string> aspect_set_glyphs;    // one glyph character of the chart font, or " "
    std::vector<std::string> aspect_digraphs;      // two-letter code
    std::vector<std::int16_t> aspect_aspectogram;  // drawn in the aspect figure when exactly 1
    std::vector<float> orbs_sun;
    std::vector<float> orbs_moon;
    std::vector<float> orbs_planets;
    std::vector<float> orbs_elements;
    std::vector<float> orbs_stars;

    // Records the option lists left out (another program's values), each told once.
    RowFaults faults;
};

// The first character code of the aspect glyphs of the chart font (conjunction).
inline constexpr int kFirstAspectGlyph = 192;

// The glyph index (0..16) of an aspect angle given in whole degrees and minutes, or
// -1 when the angle is none of the seventeen with a glyph. The glyph is the chart
// font's character kFirstAspectGlyph + index.
int aspect_glyph_index(double angle_degs, double angle_mins);

// The glyph text of that angle: one character of the chart font, or one blank.
std::string aspect_glyph(double angle_degs, double angle_mins);

// Replaces the set in memory by the set of that name ("None": no aspects). A set
// name with no records gives an empty set. A record that cannot be read shows
// "ERROR READING ASPECT SET" and leaves no aspects in force. A failure to select the
// index passes to the caller.
void read_aspect_set(AspectSet& aspect_set, Messages& messages, const std::string& requested_name);

// Notes in aspect_set.faults every aspect read_aspect_set could not read (another program's
// value: no name or code, a value that is no number in an angle, aspectogram or orb field,
// an aspectogram beyond 16 bits), so that the start names each field once. Reads every
// record; keeps nothing else.
void check_aspect_records(AspectSet& aspect_set);

// The names an aspect-set list offers: "None", then each set name in index order.
std::vector<std::string> aspect_set_names(AspectSet& aspect_set);

// The fields of "aspects" that read_aspect_set reads.
std::vector<std::string_view> aspect_fields_read();

}  // namespace velmorak
