#pragma once
// The rules that run in the single boxes of the event entry window while the user
// types: the check and follow-on rule of a box the focus leaves, the zone rule run
// when a zone is written by program, the boxes whose text is selected on entry, and
// the time-mode layout (switch_lmz_fields). The window calls these and applies the
// outcome (focus, visibility); the texts are read and written in the model.

#include "core/messages.h"
#include "data/entry_window_model.h"

#include <optional>
#include <string_view>

namespace velmorak {

// Which time-mode boxes are shown: the zone combo with its label and information
// button, the meridian boxes with their label, the daylight-saving box with its label.
struct LmzLayout {
    bool zone = true;
    bool meridian = false;
    bool dst = false;
    bool operator==(const LmzLayout&) const = default;
};

// "L": none; "Z" and any other text: the zone; "M": meridian and daylight saving.
// The comparison is exact; hidden boxes keep their text.
LmzLayout switch_lmz_fields(std::string_view mode);

// The options the rules read, fetched afresh by the window before each rule.
struct EntryRuleOptions {
    bool twelve_hour_clock = false;  // option_clock_format
    bool pc_atlas = false;           // places come from the atlas
};

// What the window does after a rule.
struct FieldRuleOutcome {
    bool return_focus = false;               // put the focus back on the box left
    std::optional<EntryControl> next_focus;  // else move it here (when set)
    std::optional<LmzLayout> layout;         // apply this time-mode layout
};

// The rule of a box the focus leaves. Boxes without a rule give an empty outcome.
// Refusals are told through messages; texts are never cleared. Leaving the zone combo
// fills the meridian and saving from the zone table only when its zone differs from the
// one they belong to (EntryWindowModel::meridian_zone).
FieldRuleOutcome leave_entry_field(EntryWindowModel& model, EntryControl field,
                                   const EntryRuleOptions& options, Messages& messages);

// The zone rule of a zone the program wrote into the zone combo: with the atlas in use
// and the time mode exactly "Z" it runs at once, so that a zone written by the atlas
// look-up fills the meridian boxes. What the user types into the combo is checked when
// the combo is left, with the atlas in use or not, so that a zone can be typed letter by
// letter.
FieldRuleOutcome time_zone_written(EntryWindowModel& model, const EntryRuleOptions& options,
                                   Messages& messages);

// True for the boxes whose whole text is selected when they get the focus.
bool selects_text_on_focus(EntryControl field);

}  // namespace velmorak
