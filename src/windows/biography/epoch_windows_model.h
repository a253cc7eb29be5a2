#pragma once
// The rules of the three epoch windows, without widgets: "EPOCH OPTIONS WINDOW" (the
// months, the month kind and the epoch place, its field checks and its preset from
// the active event), "EPOCH CALCULATION WINDOW" (its result lines, time steps and
// charts) and "DISPLAY PRENATAL RECTANGULAR CHART - SELECTED PART" (the day range of
// a partial prenatal chart). The Qt windows only forward to these.

#include "biography/epoch_correction.h"
#include "biography/epoch_search.h"
#include "common/event_time.h"
#include "core/messages.h"
#include "data/chart_slots.h"
#include "windows/shell/main_window_model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

inline constexpr const char* kEpochOptionsCaption = "EPOCH OPTIONS WINDOW";
inline constexpr const char* kEpochDatesCaption = "EPOCH CALCULATION WINDOW";
inline constexpr const char* kPrenatalSelectedCaption = "DISPLAY PRENATAL RECTANGULAR CHART - SELECTED PART";
inline constexpr const char* kEpochBackground = "sun_moon.jpg";

// ---- EPOCH OPTIONS WINDOW ----------------------------------------------------------

// The nine place boxes, in the order of the event's columns 29 to 37.
enum class EpochBox {
    epoch_place, epoch_lat_deg, epoch_lat_ns, epoch_lat_min, epoch_lat_sec,
    epoch_long_deg, epoch_long_ew, epoch_long_min, epoch_long_sec,
};
inline constexpr int kEpochBoxCount = 9;

struct EpochBoxInfo {
    EpochBox box;
    std::string_view name;
    int max_length;
};
inline constexpr EpochBoxInfo kEpochBoxes[kEpochBoxCount] = {
    {EpochBox::epoch_place, "epoch_place", 40},     {EpochBox::epoch_lat_deg, "epoch_lat_deg", 2},
    {EpochBox::epoch_lat_ns, "epoch_lat_ns", 1},    {EpochBox::epoch_lat_min, "epoch_lat_min", 2},
    {EpochBox::epoch_lat_sec, "epoch_lat_sec", 2},  {EpochBox::epoch_long_deg, "epoch_long_deg", 3},
    {EpochBox::epoch_long_ew, "epoch_long_ew", 1},  {EpochBox::epoch_long_min, "epoch_long_min", 2},
    {EpochBox::epoch_long_sec, "epoch_long_sec", 2},
};

struct EpochOptionsModel {
    EpochMonths months;           // epoch_6..epoch_12 (count 0: none set) and the month kind
    int red_month_option = 10;    // epoch_10 red and epoch_9 black, or the reverse
    bool same_as_birth = true;    // else different_to_birth, with the place frame shown
    std::array<std::string, kEpochBoxCount> boxes{};

    std::string& box(EpochBox b) { return boxes[static_cast<std::size_t>(b)]; }
    const std::string& box(EpochBox b) const { return boxes[static_cast<std::size_t>(b)]; }

    // The month kind buttons: sidereal marks epoch_10 red, synodic epoch_9.
    void choose_sidereal(bool sidereal) {
        months.sidereal = sidereal;
        red_month_option = sidereal ? 10 : 9;
    }
    // The opener's preset from the active event's stored months and kind.
    void preset(const EpochOptionsPreset& preset);
    // Each activation, unless the window comes back from its own place look-up: the
    // place choice from the active event (the boxes filled when its stored epoch place
    // differs from the birth place).
    void preset_place(const SlotColumns& active_event);
};

// The whole-window check of the place boxes: one line per fault, in order (blanks,
// the letters, texts a box refuses, the two totals). Empty when all pass.
std::vector<std::string> check_epoch_fields(const EpochOptionsModel& model);

// The check as a latitude or longitude box loses the focus (blank allowed; the
// validator's message on a fault). The letter boxes' text comes back in upper case
// either way. True when the box was refused and takes the focus back.
bool leave_epoch_box(EpochBox box, std::string& text, Messages& messages);

// CALCULATE EPOCH: slot 5 becomes the active event (columns 1 to 54) standing at the
// birth place or at the place of the boxes (columns 29 to 37).
void prepare_epoch_birth_slot(ChartSlots& slots, const EpochOptionsModel& model);

// ---- EPOCH CALCULATION WINDOW ------------------------------------------------------

// The 24 buttons that move the birth time by hand.
struct EpochTimeStep {
    std::string_view name;
    std::string_view caption;
    DateTimeParts step;
};
// Increasing row first, then the decreasing row, each from the smallest step.
extern const std::array<EpochTimeStep, 24> kEpochTimeSteps;
const EpochTimeStep* find_epoch_time_step(std::string_view name);

// The six result lines: label, DISP button, slot.
struct EpochResultLine {
    std::string_view label;
    std::string_view disp_button;
    int slot;
};
inline constexpr EpochResultLine kEpochResultLines[6] = {
    {"original_birth", "display_birth", 5}, {"no_lunar_months", "display_no_lunar_months", 6},
    {"asc1", "disp_asc1", 7},               {"asc2", "disp_asc2", 8},
    {"desc1", "disp_desc1", 9},             {"desc2", "disp_desc2", 10},
};

// The background colours of the four candidate labels (asc1, asc2, desc1, desc2) as
// red, green and blue: white, the rule's candidate green, then closeness marks red
// or yellow over them.
using RgbColour = std::array<int, 3>;
inline constexpr RgbColour kLabelWhite{255, 255, 255}, kLabelGreen{0, 255, 0}, kLabelRed{255, 0, 0}, kLabelYellow{255, 255, 0};
std::array<RgbColour, 4> candidate_colours(int rule_candidate, const std::array<CloseMark, 5>& close_marks);
// What a label of a marked colour is filled with behind its black text: the colour
// lightened most of the way to white, so that the text reads on it (black on full red
// hardly does); the full colour stands in a bar at the label's left edge.
RgbColour readable_background(const RgbColour& mark);

// A result line's moment (slot 5 to 10) outside the dates the planetary tables serve,
// whose chart cannot be calculated and, stored as the event's epoch, would keep every
// biography of the event from starting: the error list's line that says so, as the event
// window says it of an event's date, naming the dates served in the event's calendar.
// Nothing for a moment inside them.
std::optional<std::string> epoch_line_outside_tables(const SlotColumns& line);

// ---- DISPLAY PRENATAL RECTANGULAR CHART - SELECTED PART -----------------------------

enum class PrenatalDayBox { start_day, end_day };

struct PrenatalDaysChecked {
    bool ok = false;
    PrenatalDayBox focus = PrenatalDayBox::start_day;  // the box of the fault
    std::int16_t start_day = 0;
    std::int16_t end_day = 0;
};

// DISPLAY's checks, each fault told in a box titled "VELMORAK" (or by the numeric
// check's own messages): start 0 to 400, end above the start and at most 450.
PrenatalDaysChecked check_prenatal_range(std::string_view start_text, std::string_view end_text, Messages& messages);

}  // namespace velmorak
