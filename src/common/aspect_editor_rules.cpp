/*
 * Ties each text box of the aspect editor to its record field and its rules, and checks the
 * entries at two moments. Reading and writing a box both go through one mapping from box to field,
 * so they cannot disagree. Leaving a box looks up its rule in the table and either tidies the text
 * or checks that entry alone. The check before storing reads the whole record, changes nothing and
 * collects a line for each failure instead of stopping at the first.
 */
#include "common/aspect_editor_rules.h"

#include "common/field_validators.h"
#include "core/plain_text.h"
#include "core/legacy_numeric.h"

#include <stdexcept>

namespace velmorak {

namespace {

using R = AspectLeaveRule;
using B = AspectBox;

// An empty text finds no other character either, so it counts as blank. Only spaces are skipped: a
// tab makes the text non-blank.
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Gives a pointer to the member rather than to a string, so the same answer serves a const editor
// for reading and a changeable one for writing. A new box needs a case here and a row in
// aspect_boxes.
std::string AspectEditor::*member(AspectBox box) {
    switch (box) {
    case B::aspect_set_name: return &AspectEditor::aspect_set_name;
    case B::angle_degs: return &AspectEditor::angle_degs;
    case B::angle_mins: return &AspectEditor::angle_mins;
    case B::asp_digraph: return &AspectEditor::asp_digraph;
    case B::sun_degs: return &AspectEditor::sun_degs;
    case B::sun_mins: return &AspectEditor::sun_mins;
    case B::moon_degs: return &AspectEditor::moon_degs;
    case B::moon_mins: return &AspectEditor::moon_mins;
    case B::planets_degs: return &AspectEditor::planets_degs;
    case B::planets_mins: return &AspectEditor::planets_mins;
    case B::elements_degs: return &AspectEditor::elements_degs;
    case B::elements_mins: return &AspectEditor::elements_mins;
    case B::stars_degs: return &AspectEditor::stars_degs;
    case B::stars_mins: return &AspectEditor::stars_mins;
    }
    // Reached only when box holds a number that is none of the enumerators, for instance after a
    // cast.
    throw std::out_of_range("aspect box");
}

}  // namespace

// The rows must stay in the order of the AspectBox enumerators, because aspect_box_info uses the
// enumerator's number as the index: angle_mins is 2 and so takes the third row. Swapped rows would
// give a box another one's width and rule.
const std::array<AspectBoxInfo, kAspectBoxCount>& aspect_boxes() {
    static const std::array<AspectBoxInfo, kAspectBoxCount> boxes{{
        {B::aspect_set_name, "aspect_set_name", "Name", 50, R::trim},
        {B::angle_degs, "angle_degs", "angle_degs", 3, R::degrees},
        {B::angle_mins, "angle_mins", "angle_mins", 2, R::minutes},
        {B::asp_digraph, "asp_digraph", "digraph", 2, R::capitals},
        {B::sun_degs, "sun_degs", "sun_degs", 3, R::degrees},
        {B::sun_mins, "sun_mins", "sun_mins", 2, R::minutes},
        {B::moon_degs, "moon_degs", "moon_degs", 3, R::degrees},
        {B::moon_mins, "moon_mins", "moon_mins", 2, R::minutes},
        {B::planets_degs, "planets_degs", "planets_degs", 3, R::degrees},
        {B::planets_mins, "planets_mins", "planets_mins", 2, R::minutes},
        {B::elements_degs, "elements_degs", "elements_degs", 3, R::degrees},
        {B::elements_mins, "elements_mins", "elements_mins", 2, R::minutes},
        {B::stars_degs, "stars_degs", "stars_degs", 3, R::degrees},
        {B::stars_mins, "stars_mins", "stars_mins", 2, R::minutes},
    }};
    return boxes;
}

const AspectBoxInfo& aspect_box_info(AspectBox box) { return aspect_boxes().at(static_cast<std::size_t>(box)); }

const std::string& aspect_box_text(const AspectEditor& editor, AspectBox box) { return editor.*member(box); }

void set_aspect_box(AspectEditor& editor, AspectBox box, std::string text) {
    // The name is assigned directly, past editor.set, which handles the fields belonging to one
    // aspect.
    if (box == B::aspect_set_name) {
        editor.aspect_set_name = std::move(text);
        return;
    }
    editor.set(member(box), std::move(text));
}

bool leave_aspect_box(AspectEditor& editor, AspectBox box, Messages& messages) {
    // This refers to the editor's own field, not to a copy, so after set_aspect_box it shows the
    // new text.
    const std::string& text = aspect_box_text(editor, box);
    switch (aspect_box_info(box).rule) {
    case R::none: return false;
    case R::trim: set_aspect_box(editor, box, trim_blanks(text)); return false;
    // Only the form of the entry is checked here; the limits of 180 for the angle and 45 for the
    // orbs are applied in check_aspect_fields.
    case R::degrees: return check_numeric_entry(text, messages);
    case R::minutes: return check_minutes_field(text, true, messages);
    case R::capitals: set_aspect_box(editor, box, upper_case(text)); return false;
    }
    return false;
}

std::vector<std::string> check_aspect_fields(const AspectEditor& e) {
    std::vector<std::string> lines;
    auto line = [&lines](const char* text) { lines.emplace_back(text); };

    if (blank(e.aspect_set_name)) line("ASPECT SET NAME FIELD - Cannot be left blank or with only spaces");
    // The range is tried only when something was entered, so a box adds one line at most: spaces
    // give the first message, 181 the second.
    if (blank(e.angle_degs))
        line("ASPECT DEGREE ANGLE FIELD - Cannot be left blank or with only spaces");
    else if (!numeric_entry_fits(e.angle_degs, 0, 180))
        line("ASPECT DEGREE ANGLE FIELD - Invalid entry - Must be between 0 and 180 inclusive");
    if (blank(e.angle_mins))
        line("ASPECT MINUTE ANGLE FIELD - Cannot be left blank or with only spaces");
    else if (!numeric_entry_fits(e.angle_mins, 0, 59))
        line("ASPECT MINUTE ANGLE FIELD - Invalid entry - Must be between 0 and 59 inclusive");
    if (character_count(e.asp_digraph) != 2) line("DIGRAPH FIELD - Must contain 2 letters");

    // The pairs point into e, so no text is copied. Their order is the order of the messages, with
    // the stars before the elements, unlike in the box table.
    const std::pair<const std::string*, const char*> degrees[] = {
        {&e.sun_degs, "DEGREE ORB FOR SUN - Must be a number between 0 and 45"},
        {&e.moon_degs, "DEGREE ORB FOR MOON - Must be a number between 0 and 45"},
        {&e.planets_degs, "DEGREE ORB FOR THE PLANETS - Must be a number between 0 and 45"},
        {&e.stars_degs, "DEGREE ORB FOR THE  STARS - Must be a number between 0 and 45"},
        {&e.elements_degs, "DEGREE ORB FOR THE ELEMENTS - Must be a number between 0 and 45"},
    };
    // An orb has one message for both faults, so a blank and a 46 produce the same line.
    for (const auto& [text, message] : degrees)
        if (blank(*text) || !numeric_entry_fits(*text, 0, 45)) line(message);
    const std::pair<const std::string*, const char*> minutes[] = {
        {&e.sun_mins, "ORB FOR SUN (MINUTES) - Must be a number between 0 and 59"},
        {&e.moon_mins, "ORB FOR MOON (MINUTES) - Must be a number between 0 and 59"},
        {&e.planets_mins, "ORB FOR THE PLANETS (MINUTES) - Must be a number between 0 and 59"},
        {&e.stars_mins, "ORB FOR THE STARS (MINUTES) - Must be a number between 0 and 59"},
        {&e.elements_mins, "ORB FOR THE ELEMENTS (MINUTES) - Must be a number between 0 and 59"},
    };
    for (const auto& [text, message] : minutes)
        if (blank(*text) || !numeric_entry_fits(*text, 0, 59)) line(message);
    return lines;
}

}  // namespace velmorak
