#pragma once
// The rules of the aspect and orb set editor's boxes: the record field each box
// edits and its width, the check a box runs when the focus leaves it, and the
// whole-window check that SAVE runs before an aspect is stored.

#include "common/zodiac_records.h"
#include "core/messages.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// The text boxes of one aspect, in the order of the record's fields (the check box
// "Include in Aspectogram" sits between the digraph and the orbs).
enum class AspectBox {
    aspect_set_name, angle_degs, angle_mins, asp_digraph,
    sun_degs, sun_mins, moon_degs, moon_mins, planets_degs, planets_mins,
    elements_degs, elements_mins, stars_degs, stars_mins,
};
inline constexpr int kAspectBoxCount = 14;

enum class AspectLeaveRule {
    none,
    trim,      // the set name: blanks at both ends removed
    degrees,   // digits with an optional leading minus sign; the range waits for SAVE
    minutes,   // the same and 0..59
    capitals,  // the digraph: put in capitals
};

struct AspectBoxInfo {
    AspectBox box;
    std::string_view control;  // the box's name in the window, also its record field but
    std::string_view field;    // for the set name (Name) and the digraph (digraph)
    int width;
    AspectLeaveRule rule;
};

const std::array<AspectBoxInfo, kAspectBoxCount>& aspect_boxes();
const AspectBoxInfo& aspect_box_info(AspectBox box);

const std::string& aspect_box_text(const AspectEditor& editor, AspectBox box);
// Sets a box as typing would: a changed text marks the aspect changed, except the
// set name, which is no part of one aspect.
void set_aspect_box(AspectEditor& editor, AspectBox box, std::string text);

// The check of a box the focus leaves (the set name's trimming and renaming belong
// to the window). Tells the user about a fault and returns true when the focus goes
// back to the box. An empty box passes: SAVE's check finds it.
bool leave_aspect_box(AspectEditor& editor, AspectBox box, Messages& messages);

// The whole-window check: one line per failed rule, in the order of the rules (no
// lines: the aspect may be stored). A box fails its range also when it holds a
// character its own field rule refuses (a decimal point, a minus sign after the first
// character), so no value the record would round or refuse gets through.
std::vector<std::string> check_aspect_fields(const AspectEditor& editor);

}  // namespace velmorak
