#pragma once
// The rules of the star options window "STAR OPTIONS": which stars and star orb set
// each star analysis of a chart and each star listing takes, how the star-zodiac
// charts are drawn, and the nine star orb sets. Every control stores its field of the
// option record the moment it is clicked or left, and the program's working copy of
// these options (ProgramPreferences, which the star pages, listings and star wheels
// read) follows each store. The Qt window builds its controls from the table below
// and forwards their events here.

#include "core/messages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

struct ProgramOptions;
struct ProgramPreferences;

enum class StarOptionKind { check_box, list, text };

// Where a control lies in the window.
enum class StarOptionPlace { charts_tab, listings_tab, star_zodiac, orb_sets_1_2_3, orb_sets_4_5_6, orb_sets_7_8_9 };

// The items a list offers.
enum class StarOptionItems { none, conj_orb_sets, orb_sets, orb_types, star_groups };

// One control of the window: its name, the option field it stores, the text beside
// it, and for a text field the longest text it takes.
struct StarOptionControl {
    std::string_view control;
    std::string_view field;
    StarOptionKind kind;
    StarOptionPlace place;
    std::string_view label;
    std::string_view tooltip = "";
    StarOptionItems items = StarOptionItems::none;
    int max_length = 0;
    // Lines shown above the control's row (a new analysis or orb set begins there).
    std::string_view heading = "";
};

// Every control of the window, in keyboard order within each place: the chart and
// listing choices, the star-zodiac switches and fields, and the 40 orb fields.
std::span<const StarOptionControl> star_option_controls();
const StarOptionControl* star_option_control(std::string_view control);
// The text closing an orb-set page (what its combined set does); "" for other places.
std::string_view star_option_page_note(StarOptionPlace place);

// The orb sets the orb-set lists offer: "1" to "9"; the conjunction list "1", "4", "7".
std::vector<std::string> star_option_list_items(StarOptionItems items, const ProgramPreferences& preferences);

// The test of a text field as it is left: the number its text begins with (blanks
// ignored; 0 when it begins with none), accepted or refused with the field's message.
// Orb degrees and minutes are whole numbers: a fraction is refused, never rounded.
struct StarOptionTextCheck {
    bool accepted = false;
    double value = 0.0;
    std::string title;    // of the refusal's message box
    std::string message;
};
StarOptionTextCheck check_star_option_text(std::string_view control, const std::string& text);

class StarOptionsModel {
public:
    StarOptionsModel(ProgramOptions& options, Messages& messages) : options_(options), messages_(messages) {}

    // The window's Load: the list items, with the star group names as they are stored
    // now (a window rebuilt after the group names changed shows the new ones).
    void load();
    const std::vector<std::string>& items(std::string_view control) const;

    // What a control shows: the working copy of the stored option.
    std::string text(std::string_view control) const;
    bool ticked(std::string_view control) const;

    // A check box clicked: stores 1 or 0. A list left: stores its text, changed or not.
    // False when the database refused; the control then shows the stored value again.
    bool click(std::string_view control, bool ticked);
    bool choose(std::string_view control, const std::string& text);

    // A text field left. Refused by its check: the message, nothing stored, the text
    // stays and the field takes the focus back. Refused by the database: the field
    // shows the stored value. Accepted: the number is stored and the working copy
    // holds it (the text on screen stays as typed).
    enum class Leave { stored, refused_by_check, refused_by_database };
    Leave leave_text(std::string_view control, const std::string& text);

private:
    ProgramOptions& options_;
    Messages& messages_;
    std::vector<std::vector<std::string>> items_;  // by control, in table order
};

}  // namespace velmorak
