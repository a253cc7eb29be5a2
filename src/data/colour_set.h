#pragma once
// Colour sets: one record of table "colour" per screen or printer set, and the
// loaded copy that every drawing reads. The set name "None" is no record: it means
// monochrome drawing (white on the screen, black on paper).
//
// Colours are 32-bit integers red + 256 x green + 65536 x blue: 0 black, 16777215 white.

#include "data/row_faults.h"
#include "platform/db/recordset.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// The fields of a colour set other than Name and display_or_printer, in the order
// they are read: X(name) for a colour, F(name) for a 0/1 flag. Names are the
// record's field names.
#define VELMORAK_COLOUR_SET_FIELDS(X, F)                                                          \
    X(aries_b) X(taurus_b) X(gemini_b) X(cancer_b) X(leo_b) X(virgo_b) X(libra_b) X(scorpio_b)    \
    X(sagitarius_b) X(capricorn_b) X(aquarius_b) X(pisces_b)                                      \
    X(aries_g) X(Taurus_g) X(Gemini_g) X(Cancer_g) X(Leo_g) X(Virgo_g) X(Libra_g) X(Scorpio_g)    \
    X(Sagitarius_g) X(Capricorn_g) X(Aquarius_g) X(Pisces_g)                                      \
    X(sun) X(moon) X(mercury) X(venus) X(mars) X(jupiter) X(saturn) X(uranus) X(neptune)          \
    X(pluto) X(sedna) X(quaoar) X(earth) X(chiron) X(mc) X(ascendant) X(Perigee) X(node)          \
    X(Nonile) X(septile) X(Square) X(opposition) X(trine) X(conjunction) X(quintile)              \
    X(Semisextile) X(sextile) X(sesquiquadrate) X(semisquare) X(biquintile) X(quincunx)           \
    X(stars_in_charts) X(stars_in_charts_outside) X(stars_in_zodiac) X(stars_in_conjunction)      \
    X(mega_stars) X(asteroids) X(ecliptic) X(equator) X(horizon) X(meridian)                      \
    X(text_inside) X(text_outside) X(Lines_inside) X(lines_outside)                               \
    X(chart_background) X(inside_background) F(print_embryo) X(embryo_colour)                     \
    X(asteroids_outside) X(Sun_eclipse) X(sun_eclipse_o) X(Moon_Eclipse) X(moon_eclipse_o)        \
    X(aries_o) X(taurus_o) X(gemini_o) X(cancer_o) X(leo_o) X(virgo_o) X(libra_o) X(scorpio_o)    \
    X(sagitarius_o) X(capricorn_o) X(aquarius_o) X(pisces_o)                                      \
    X(sun_o) X(moon_o) X(mercury_o) X(venus_o) X(mars_o) X(jupiter_o) X(saturn_o) X(uranus_o)     \
    X(neptune_o) X(pluto_o) X(sedna_o) X(quaoar_o) X(earth_o) X(chiron_o) X(mc_o)                 \
    X(ascendant_o) X(perigee_o) X(node_o)                                                         \
    X(nonile_o) X(septile_o) X(square_o) X(opposition_o) X(trine_o) X(conjunction_o)              \
    X(quintile_o) X(semisextile_o) X(sextile_o) X(sesquiquadrate_o) X(semisquare_o)               \
    X(biquintile_o) X(quincunx_o)                                                                 \
    X(name_outside)                                                                               \
    X(aries_i) X(taurus_i) X(gemini_i) X(cancer_i) X(leo_i) X(virgo_i) X(libra_i) X(scorpio_i)    \
    X(sagitarius_i) X(capricorn_i) X(aquarius_i) X(pisces_i)                                      \
    F(constellation_lines) F(flow_colours) F(stars_as_glyphs) F(stars_as_planets)

inline constexpr std::int32_t kWhite = 16777215;
inline constexpr std::int32_t kBlack = 0;

// One member per field of a colour set, named as the field.
struct Colours {
#define VELMORAK_COLOUR_MEMBER(name) std::int32_t name = 0;
#define VELMORAK_FLAG_MEMBER(name) std::int16_t name = 0;
    VELMORAK_COLOUR_SET_FIELDS(VELMORAK_COLOUR_MEMBER, VELMORAK_FLAG_MEMBER)
#undef VELMORAK_COLOUR_MEMBER
#undef VELMORAK_FLAG_MEMBER

    bool operator==(const Colours&) const = default;
};

// A field of Colours by name: exactly one of colour and flag is set.
struct ColourField {
    std::string_view name;
    std::int32_t Colours::*colour = nullptr;
    std::int16_t Colours::*flag = nullptr;
};

// The 138 fields in the order they are read.
const std::vector<ColourField>& colour_set_fields();

// The value of a colour or flag of `colours` by its field name, ignoring letter case
// as the record does ("Lines_inside", "lines_inside"); nullopt for another name.
std::optional<std::int32_t> colour_field_value(const Colours& colours, std::string_view name);

// Device of a colour set (field display_or_printer, colour_set_mode).
inline constexpr std::int16_t kPrinterColourSet = 0;
inline constexpr std::int16_t kScreenColourSet = 1;

struct ColourSet {
    // The table "colour", index "name_index" (unique, on Name).
    std::unique_ptr<db::Recordset> colours_recordset;

    // The loaded set: its name as stored, or "None" for monochrome.
    std::string active_colour_set = "None";
    Colours colours;
    // Colour of each constellation group, indexed 1..14 (1-12 Aries..Pisces,
    // 13 Ophiuchus, 14 all others); element 0 unused.
    std::array<std::int32_t, 15> constellation_colours{};
    // Device of the set last read, listed or edited: 1 screen, 0 printer.
    std::int16_t colour_set_mode = kScreenColourSet;
    // The record last read; unset while the editor holds a new set not yet stored.
    std::optional<db::Bookmark> colour_set_bookmark;
    // Sets another program left a value in that no colour, flag or device takes, as the
    // readers met them: each told once.
    RowFaults faults;

    bool monochrome() const { return active_colour_set == "None"; }
};

// Loads the set of that name into the loaded copy. "None" switches to monochrome
// and keeps everything else. A name not in the table, or a record that cannot be
// read whole, leaves the loaded colours as they were and makes "None" the active
// set, so nothing is drawn with a set read in part; the result is then false. Each
// field of the record holding a value no colour or flag takes (another program's: a
// text, no value, a number beyond the field, a BLOB) is noted in `colour_set.faults`.
bool read_colour_set(ColourSet& colour_set, const std::string& name);

// What the program does with a set read_colour_set could not take, as its faults are told.
inline constexpr std::string_view kColourSetLeftOut =
    "VELMORAK leaves such a colour set out: charts are drawn in black and white (the colour set None) until it "
    "is put right in DISPLAY COLOURS or PRINTER COLOURS, which open it with those fields black and clear.";

// The device of a set as its field display_or_printer holds it (1 screen, 0 printer, or any
// number of 16 bits, which is neither), or nullopt where it holds no such number: such a
// set belongs to no device, and is noted in `faults` (row `row`, named `name`).
std::optional<std::int16_t> colour_set_device(const db::Value& device, RowFaults& faults, std::int64_t row,
                                              const std::string& name);

// The colours of the monochrome set: sign backgrounds, chart_background and
// inside_background white, every other colour black except mega_stars, which keeps
// its value; the flags 0 except constellation_lines 1. Only `colours` changes.
void set_default_colours(ColourSet& colour_set);

// The names a colour-set list for a device offers: "None", then the name of each
// set of that device (display_or_printer) in index order. A set whose device cannot be
// read belongs to none (noted in colour_set.faults), as does one without a name.
std::vector<std::string> colour_set_names(ColourSet& colour_set, std::int16_t device);

// Notes in colour_set.faults every set of the table a reader could not take: a field no
// colour or flag takes, a device that is none, no name. Reads every record; keeps nothing else.
void check_colour_sets(ColourSet& colour_set);

// The fields of "colour" that read_colour_set reads.
std::vector<std::string_view> colour_fields_read();

}  // namespace velmorak
