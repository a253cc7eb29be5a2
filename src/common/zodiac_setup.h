#pragma once
// The current zodiac's sign starts and, for a user zodiac, the reference values the
// vernal point calculation derives each chart's zodiac offset from.
//
// A zodiac is "Tropical", "Draconic" (both twelve equal signs, no sidereal reference)
// or the name of a user zodiac: equal or unequal signs by its constellation field,
// fixed by a reference star at a given longitude or by the vernal point's longitude
// on an epoch date.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/zodiac_records.h"
#include "core/messages.h"

namespace velmorak {

struct ZodiacState {
    // True when the current zodiac has twelve equal signs: positions may then be
    // written as degrees within a sign.
    bool sign_mode = true;
    // Entries 1..12: the longitude (degrees, measured in the zodiac) where sign k
    // begins; entry 0 is no boundary.
    std::array<float, 13> sign_boundaries{};
    std::string sidereal_reference;            // "Epoch" or the reference star's name
    float sidereal_reference_longitude = 0.0f;  // the star's longitude in the zodiac
    double epoch_zodiac_offset = 0.0;           // vernal point in the zodiac at J2000, 0..360
    // The zodiac these values belong to; empty before the first set-up.
    std::string zodiac_in_force;
};

// Sets the sign starts (equal when sign_mode is true, else the record's twelve starts
// taken as they stand) and, for a user zodiac, the sidereal reference from the record.
// "Tropical" and "Draconic" leave the sidereal values alone. record may be null only
// for those two.
void set_zodiac(std::string_view current_zodiac, bool sign_mode, const ZodiacRecord* record,
                ZodiacState& state);

// The general precession in longitude from J2000.0 to T Julian centuries, degrees.
double precession_in_longitude_deg(double t);

// The zodiac table of the option database, looked up by name.
using ZodiacLookup = std::function<std::optional<ZodiacRecord>(std::string_view name)>;

enum class ZodiacSelection {
    set,      // the zodiac is set up
    missing,  // the table holds no zodiac of that name; nothing changed
    refused,  // its reference star is unknown, or it holds a number set-up cannot use;
              // the zodiac in force before is kept
};

// A field set-up reads (the position; an unequal zodiac's sign starts; an epoch zodiac's day,
// month and year) holding a text the zodiac editor's check of its box would not take: letters,
// a fraction, blanks among digits, a number beyond the box's range, a BLOB's bytes. Another
// program may have stored it; set-up's reading of the leading number would move the zodiac
// (letters read as 0). A field without a value, empty or of blanks, is read as 0, as set-up
// reads it.
struct ZodiacFieldFault {
    std::string_view field;  // the record's field: "deg", "z3_mins", "year"
    std::string_view box;    // as the editor's lines name it: "DEGREES", "SIGN START MINUTES"
    std::string wanted;      // "a whole number from 0 to 359"
    std::string text;        // what it holds
};
// The first such field of a stored zodiac, or none when set-up can read it.
std::optional<ZodiacFieldFault> unusable_zodiac_field(const ZodiacRecord& record);
// The same as the refusal names it, its box and its text cut to 40 characters
// ("YEAR \"99999\""); none when the zodiac can be set up.
std::optional<std::string> unreadable_zodiac_field(const ZodiacRecord& record);
// The reason such a zodiac is refused, as the refusal tells it; none for one set-up reads.
std::optional<std::string> unreadable_zodiac_refusal(const ZodiacRecord& record);

// Refuses the zodiac current_zodiac names, telling why ("Zodiac: NAME cannot be used - " why):
// current_zodiac goes back to the zodiac in force, which stays set up (the tropical one,
// set up, where none is).
void refuse_zodiac(std::string& current_zodiac, const std::string& why, ZodiacState& state, Messages& messages);

// The zodiac selection sequence every output runs before it computes: the zodiac named
// by current_zodiac is looked up, copied into the zodiac editor (when one is given),
// its sign mode taken from its constellation field ("Equal" exactly), and set up.
//  - A name the table does not hold: "Zodiac: NAME does not exist" when
//    report_missing, and nothing changes.
//  - A star zodiac whose reference star is not one of the six the program knows would
//    stop the next chart; it is refused with a message, current_zodiac goes back to
//    the zodiac in force before (Tropical when there was none) and that stays set up.
//    So is a zodiac holding a number set-up cannot read (unreadable_zodiac_field).
ZodiacSelection select_zodiac(std::string& current_zodiac, const ZodiacLookup& lookup,
                              ZodiacEditor* editor, ZodiacState& state, Messages& messages,
                              bool report_missing = true);

}  // namespace velmorak
