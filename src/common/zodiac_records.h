#pragma once
// Zodiac and aspect records, and their copies into the zodiac editor and the aspect
// and orb set editor. The editors keep the record being edited in their own boxes;
// these models are those boxes, and the windows show them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace velmorak {

// One user zodiac of the option database. Every field as the text the editor shows (a
// number in its ordinary decimal text).
struct ZodiacRecord {
    std::string Name;           // the zodiac's name and key
    std::string star;           // reference star: "Alcyone", "Aldebaran", "Pollux", ...
    std::string defined;        // "Star" or "Epoch"
    std::string constellation;  // "Equal" or "Unequal"
    std::string day, Month, year, gj;  // the epoch date and its calendar letter
    std::string deg, Min, sec;  // the reference star's or the vernal point's position
    // Start of sign k (1 Aries .. 12 Pisces) of an unequal zodiac; entry 0 unused.
    std::array<std::string, 13> z_degs, z_mins;
};

// The reference stars a star zodiac may name, as the editor's list offers them.
inline constexpr std::array<std::string_view, 6> kReferenceStars = {
    "Alcyone", "Aldebaran", "Pollux", "Regulus", "Spica", "Antares"};

// The boxes of the zodiac editor. Setting a box to another text marks the editor as
// changed, as its change handlers do.
struct ZodiacEditor {
    std::string z_name, z_star, z_defined, z_constellation;
    std::string z_day, z_month, z_year, z_gj, z_deg, z_min, z_sec;
    std::array<std::string, 13> z_degs, z_mins;  // z1_degs .. z12_degs; entry 0 unused
    bool zodiac_changed = false;

    void set(std::string ZodiacEditor::*box, std::string text);
    void set_sign(std::array<std::string, 13> ZodiacEditor::*boxes, std::size_t sign,
                  std::string text);
};

// Copies the record into the editor's boxes in the editor's order (name, star, kind,
// constellations, date, position, the twelve sign starts), then clears zodiac_changed.
void load_zodiac_record(const ZodiacRecord& record, ZodiacEditor& editor);

// One aspect of an aspect set.
struct AspectRecord {
    std::string Name;  // the aspect set
    std::string angle_degs, angle_mins, digraph;
    double aspectogram = 0;  // 1: drawn in the aspect figure
    std::string sun_degs, sun_mins, moon_degs, moon_mins, planets_degs, planets_mins;
    std::string elements_degs, elements_mins, stars_degs, stars_mins;
};

// The boxes of the aspect and orb set editor.
struct AspectEditor {
    std::string aspect_set_name, angle_degs, angle_mins, asp_digraph;
    std::int16_t aspectogram = 0;  // "Include in Aspectogram": 0 clear, 1 ticked
    std::string sun_degs, sun_mins, moon_degs, moon_mins, planets_degs, planets_mins;
    std::string elements_degs, elements_mins, stars_degs, stars_mins;
    bool aspect_set_changed = false;

    void set(std::string AspectEditor::*box, std::string text);
    void set_aspectogram(std::int16_t value);
};

// Copies the aspect into the editor's boxes. It leaves aspect_set_changed as the
// copy's changes set it: the aspect list, which calls it, clears the mark afterwards.
void show_aspect_record(const AspectRecord& record, AspectEditor& editor);

// The key of an item of the aspect editor's list ("51:26"): the leading number of the
// text before the first colon as degrees and of the text after it as minutes, each
// rounded to a whole number. A line lists what is stored, so the number is not narrowed:
// an angle another program stored beyond 16 bits is found and shown to be put right.
std::pair<double, double> aspect_list_item_angle(std::string_view item);

}  // namespace velmorak
