#pragma once
// The rules of the sidereal zodiac editor's boxes: which record field each box edits
// and how many characters it takes, the check a box runs when the focus leaves it,
// and the whole-window check that SAVE runs before a zodiac is stored.

#include "common/zodiac_records.h"
#include "core/messages.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// The 35 boxes in the order of the record's fields. The sign boxes follow z_sec in
// pairs: z1_degs, z1_mins, z2_degs, ... z12_mins (zodiac_sign_box).
enum class ZodiacBox {
    z_name, z_star, z_defined, z_constellation, z_day, z_month, z_year, z_gj, z_deg, z_min, z_sec,
    z1_degs,
};
inline constexpr int kZodiacBoxCount = 35;

// The box of sign k (1 Aries .. 12 Pisces): its degrees or its minutes.
ZodiacBox zodiac_sign_box(int sign, bool minutes);

// What a box checks when the focus leaves it.
enum class ZodiacLeaveRule {
    none,
    definition,     // "", "Star" or "Epoch"
    constellation,  // "", "Equal" or "Unequal"
    day,            // 1..31
    month,          // 1..12
    year,           // digits with an optional leading minus sign
    calendar,       // upper-cased; "", "G" or "J"
    degrees_359,    // 0..359
    minutes,        // 0..59
};

struct ZodiacBoxInfo {
    ZodiacBox box;
    std::string_view control;  // the box's name in the window
    std::string_view field;    // the record field it edits
    int width;                 // the most characters it takes
    ZodiacLeaveRule rule;
};

// The 35 boxes in record order.
const std::array<ZodiacBoxInfo, kZodiacBoxCount>& zodiac_boxes();
const ZodiacBoxInfo& zodiac_box_info(ZodiacBox box);

const std::string& zodiac_box_text(const ZodiacEditor& editor, ZodiacBox box);
// Sets a box as typing would: a changed text marks the editor changed.
void set_zodiac_box(ZodiacEditor& editor, ZodiacBox box, std::string text);

// The check of a box the focus leaves. Tells the user about a fault (boxes titled
// "VELMORAK") and returns true when the focus goes back to the box; the text stays
// as typed, except z_gj, which is upper-cased whether it passes or not. A blank box
// always passes: SAVE's check finds it.
bool leave_zodiac_box(ZodiacEditor& editor, ZodiacBox box, Messages& messages);

// The whole-window check. Trims the name, puts the fixed values into the fields the
// definition does not use ("0" dates and "G" for a star zodiac, " " star for an epoch
// one, "0" boundaries for equal signs), and returns one line per fault in the order of
// its tests (no lines: the zodiac may be stored). Besides the blank tests it applies
// each box's own character and range test, so a value the record would refuse is
// caught here; a year must fit -32768..32767, and the days of the month are weighed
// only for months 1 to 12.
std::vector<std::string> check_zodiac_fields(ZodiacEditor& editor);

}  // namespace velmorak
