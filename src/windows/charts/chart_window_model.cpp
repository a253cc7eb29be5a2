#include "windows/charts/chart_window_model.h"

#include "common/entry_validation.h"
#include "common/event_descriptions.h"
#include "common/slot_columns.h"
#include "data/event_record.h"

namespace velmorak {

namespace {

constexpr DateTimeParts years(int n) { return DateTimeParts{.years = static_cast<std::int16_t>(n)}; }
constexpr DateTimeParts months(int n) { return DateTimeParts{.months = static_cast<std::int16_t>(n)}; }
constexpr DateTimeParts days(int n) { return DateTimeParts{.days = static_cast<std::int16_t>(n)}; }
constexpr DateTimeParts hours(int n) { return DateTimeParts{.hours = static_cast<std::int16_t>(n)}; }
constexpr DateTimeParts minutes(int n) { return DateTimeParts{.minutes = static_cast<std::int16_t>(n)}; }
constexpr DateTimeParts seconds(int n) { return DateTimeParts{.seconds = static_cast<std::int16_t>(n)}; }

const std::array<TimeStep, 28> kTimeSteps = {{
    {"minus100years", "-100 yrs", years(-100)},
    {"minus10years", "-10 yrs", years(-10)},
    {"minus1year", "-1 yr", years(-1)},
    {"minus4months", "- 4 mnths", months(-4)},
    {"minus1month", "-1 mnth", months(-1)},
    {"minus1week", "-1 week", days(-7)},
    {"minus1day", "-1 day", days(-1)},
    {"minus6hours", "-6 hrs", hours(-6)},
    {"minus2hours", "-2 hrs", hours(-2)},
    {"minus1hour", "-1 hr", hours(-1)},
    {"minus10mins", "-10mins", minutes(-10)},
    {"minus1min", "-1 min", minutes(-1)},
    {"minus10secs", "-10 secs", seconds(-10)},
    {"minus1sec", "-1 sec", seconds(-1)},
    {"plus1sec", "+1sec", seconds(1)},
    {"plus10secs", "+10secs", seconds(10)},
    {"plus1min", "+1min", minutes(1)},
    {"plus10mins", "+10mins", minutes(10)},
    {"plus1hour", "+1hr", hours(1)},
    {"plus2hours", "+2 hours", hours(2)},
    {"plus6hours", "+6 hours", hours(6)},
    {"plus1day", "+1 day", days(1)},
    {"plus1week", "+1 week", days(7)},
    {"plus1month", "+1 mnth", months(1)},
    {"plus4months", "+4 mnths", months(4)},
    {"plus1year", "+1yr", years(1)},
    {"plus10years", "+10yrs", years(10)},
    {"plus100years", "+100yrs", years(100)},
}};

// The epoch columns a copy without its epoch leaves blank.
constexpr int kEpochColumns[] = {38, 39, 40, 41, 42, 43, 44, 45, 52, 53};

// Whether a slot holds the event as it was when the working copy was taken from it: the
// same fields, and the same record's bookmark, or a record's where the event was not stored
// then (it has been since: no other record holds all its fields, the four of its key among
// them). The search date is left out: it follows from the date, and a save fills it into
// the panels holding the record.
bool same_event(const std::array<std::string, ChartSlots::kColumnCount>& now,
                const std::array<std::string, ChartSlots::kColumnCount>& then) {
    if (!then[0].empty() && now[0] != then[0]) return false;
    for (int c = 1; c < ChartSlots::kColumnCount; ++c)
        if (c != event_column::search_date && now[c] != then[c]) return false;
    return true;
}

bool is_double_chart(const std::string& key) {
    return key == "geo_double" || key == "lemni_double" || key == "helio_double";
}

}  // namespace

ReturnTarget return_target(std::string_view return_window) {
    if (return_window == "epoch_dates") return ReturnTarget::epoch_dates;
    if (return_window == "ab_events") return ReturnTarget::ab_events;
    if (return_window == "predictive_print") return ReturnTarget::predictive_print;
    if (return_window == "monthly") return ReturnTarget::monthly;
    if (return_window == "prenatal_selected") return ReturnTarget::prenatal_selected;
    return ReturnTarget::main_window;
}

DateFieldOrder date_field_order(bool day_first) {
    if (day_first) return {true, "Day   Month    Year", "Day Month Year"};
    return {false, "Month  Day     Year", "Month Day  Year"};
}

AdjustTimeLabels adjust_time_labels(const ChartSlots& slots) {
    const int s = slots.display_slot;
    return {slots.at(slot_column::F_day, s),   slots.at(slot_column::F_month, s),
            slots.at(slot_column::F_year, s),  slots.at(slot_column::F_hours, s),
            slots.at(slot_column::F_mins, s),  slots.at(slot_column::F_secs, s)};
}

const std::array<TimeStep, 28>& time_steps() { return kTimeSteps; }

void copy_event_columns(ChartSlots& slots, int from_slot, int to_slot) {
    check_slot_number(from_slot);
    check_slot_number(to_slot);
    const auto from = slots.slots[static_cast<std::size_t>(from_slot)];
    auto& to = slots.slots[static_cast<std::size_t>(to_slot)];
    for (int c = 1; c < ChartSlots::kColumnCount; ++c) to[c] = from[c];
}

void ChartWindowModel::activate() {
    window_.flags.chart_display_activated = true;
    // The event adjusted is gone from its panel, changed there, or no longer the active
    // one (the user went to another window meanwhile): a save would write the copy over
    // whatever the panel holds now and store the active event, so the adjustment ends
    // here, unsaved, and is told once the window stands as this activation leaves it.
    const bool lost = window_.flags.adjust_time_allowed && adjustment_lost_its_event();
    if (lost) end_unsaved_adjustment();
    // Each frame is shown or hidden once, to what this activation leaves: a frame that
    // stays is never hidden in between, since hiding it would take the focus from the
    // box the user is typing in and the press from the button being clicked.
    const bool adjust = window_.flags.adjust_time_allowed && start_or_resume_adjustment();
    hooks_.show_adjust_frame(adjust);
    if (window_.flags.adjust_time_allowed)
        hooks_.order_date_fields(date_field_order(hooks_.option_date_format()), false);
    hooks_.show_motion_frame(window_.motion_mode);
    if (window_.motion_mode) {
        hooks_.order_date_fields(date_field_order(hooks_.option_date_format()), true);
        // The start day gets the focus as the frame comes up, not at every return to the
        // window: the user's place in the frame is theirs.
        if (!motion_frame_shown_) hooks_.focus_motion_start_day();
    }
    motion_frame_shown_ = window_.motion_mode;
    if (window_.flags.aspect_pattern_mode) hooks_.display_ap();
    hooks_.show_pattern_frame(window_.flags.aspect_pattern_mode);
    display_.print_to_printer = false;
    hooks_.load_colour_sets();
    window_.new_chart_requested = false;
    if (lost) show_active_event_after_lost_adjustment(false);
}

ChartWindowModel::Frames ChartWindowModel::frames_on_activation() const {
    // An adjustment already under way keeps the frame hidden that activate() hid, and one
    // that lost its event is ended there.
    const bool adjust = window_.flags.adjust_time_allowed && !window_.flags.adjust_time_active &&
                        !adjustment_lost_its_event();
    return {adjust, window_.motion_mode, window_.flags.aspect_pattern_mode};
}

bool ChartWindowModel::adjusted_event_in_place() const {
    return slots_.active_slot == window_.adjusted_slot &&
           same_event(slots_.columns(window_.adjusted_slot), window_.adjusted_event);
}

bool ChartWindowModel::adjustment_lost_its_event() const {
    const bool resumed = !window_.new_chart_requested && slots_.display_slot == kWorkingSlot;
    return (window_.flags.adjust_time_active || resumed) && !adjusted_event_in_place();
}

void ChartWindowModel::end_unsaved_adjustment() {
    window_.flags.adjust_time_allowed = false;
    window_.flags.adjust_time_active = false;
    window_.chart_popup_allowed = false;
}

void ChartWindowModel::show_active_event_after_lost_adjustment(bool save_pressed) {
    const std::string adjusted = event_named(window_.adjusted_event);
    hooks_.show_adjust_frame(false);
    // The working copy goes from the drawing: the chart is of the active panel's event (the
    // inner wheel of a double chart), or the window leaves, as Exit does, where the panel
    // holds none.
    const std::int16_t active = slots_.active_slot;
    const bool drawn = !slots_.at(slot_column::F_year, active).empty();
    if (drawn) {
        slots_.display_slot = active;
        slots_.first_chart_slot = active;
        redraw();
    } else {
        exit();
    }
    // A copy never stepped holds no new time to lose; a save asked for is answered all the same.
    bool stepped = save_pressed;
    for (int c = slot_column::F_day; c <= slot_column::F_msecs; ++c)
        stepped = stepped || slots_.at(c, kWorkingSlot) != window_.adjusted_event[static_cast<std::size_t>(c)];
    if (!stepped) return;
    hooks_.show_message({"VELMORAK",
                         "The time adjustment of " + adjusted + " has ended and its new time was not saved: the " +
                             "active panel no longer holds that event as it was adjusted. " +
                             (drawn ? "The chart now shows the event of the active panel."
                                    : "The active panel holds no event, so the chart window has closed."),
                         MessageIcon::Exclamation, MessageButtons::Ok});
}

bool ChartWindowModel::start_or_resume_adjustment() {
    // The working copy on show is an adjustment under way that the main window, activated
    // meanwhile (the user clicked it while the chart stayed open), ended without a chart
    // asked for since, its event still on its panel as the active one: it goes on, and a
    // save still writes to the slot it came from. A chart asked for since is of the events
    // its command names (a double chart leaves display_slot on the working slot), so its
    // adjustment starts afresh and the unsaved copy is dropped.
    if (!window_.flags.adjust_time_active && !window_.new_chart_requested && slots_.display_slot == kWorkingSlot) {
        window_.flags.adjust_time_active = true;
        display_new_event_time();
        return true;
    }
    if (!window_.flags.adjust_time_active) {
        window_.flags.adjust_time_active = true;
        // The inner chart of a bi-wheel is the one adjusted.
        if (is_double_chart(display_.chart_key)) slots_.display_slot = slots_.first_chart_slot;
        window_.adjusted_event = slots_.columns(slots_.display_slot);
        copy_event_columns(slots_, slots_.display_slot, kWorkingSlot);
        if (slots_.at(slot_column::F_epoch_exists, slots_.display_slot) == "Y") {
            slots_.at(slot_column::F_epoch_exists, kWorkingSlot) = "N";
            for (int c : kEpochColumns) slots_.at(c, kWorkingSlot) = " ";
        }
        window_.adjusted_slot = slots_.display_slot;
        slots_.display_slot = kWorkingSlot;
        slots_.first_chart_slot = kWorkingSlot;
        display_new_event_time();
        return true;
    }
    slots_.display_slot = kWorkingSlot;
    slots_.first_chart_slot = kWorkingSlot;
    return false;
}

void ChartWindowModel::display_new_event_time() { hooks_.show_adjust_time(adjust_time_labels(slots_)); }

void ChartWindowModel::clear_modes() {
    window_.motion_mode = false;
    window_.flags.aspect_pattern_mode = false;
    window_.flags.adjust_time_allowed = false;
    window_.chart_popup_allowed = false;
}

void ChartWindowModel::hide_frames_and_window() {
    motion_frame_shown_ = false;
    hooks_.show_motion_frame(false);
    hooks_.show_adjust_frame(false);
    hooks_.show_pattern_frame(false);
    hooks_.hide_chart_window();
}

void ChartWindowModel::exit() {
    hide_frames_and_window();
    clear_modes();
    hooks_.show_window(return_target(display_.return_window));
}

void ChartWindowModel::print_chart() {
    // A cancelled print dialog draws nothing and shows the main window; the page is ended
    // and the chart drawn on the screen again all the same, so the window stays in front.
    display_.print_to_printer = true;
    hooks_.load_colour_sets();
    hooks_.screen_display();
    hooks_.print_new_page();
    // Printing is a way out of the window's modes, as Exit is: the redraw below finds the
    // time adjustment off, ends it and hides its frame (the working copy is dropped, never
    // written back), the pop-up menu stays off until a chart command, and the motion and
    // search frames go at the window's next activation.
    clear_modes();
    display_.print_to_printer = false;
    hooks_.load_colour_sets();
    hooks_.screen_display();
}

void ChartWindowModel::redraw() {
    display_.print_to_printer = false;
    hooks_.load_colour_sets();
    hooks_.screen_display();
}

void ChartWindowModel::mouse_down(bool right_button) {
    if (right_button && window_.chart_popup_allowed) hooks_.popup_chart_menu();
}

void ChartWindowModel::step_time(const TimeStep& step) {
    slots_.display_slot = kWorkingSlot;
    slots_.first_chart_slot = kWorkingSlot;
    auto& working = slots_.slots[kWorkingSlot];
    const auto before = working;
    add_to_event_time(working, step.step);
    if (!event_date_served(event_time_fields(working))) {
        working = before;
        hooks_.show_message(date_span_refusal(working[slot_column::F_gj]));
        return;
    }
    display_new_event_time();
    hooks_.screen_display();
}

bool ChartWindowModel::save_time() {
    if (!adjustment_to_save()) return false;
    // The entry window is about to be refilled with the active event: unsaved edits
    // there are saved or let go by the user first, never dropped unasked.
    if (!hooks_.settle_entry_edits()) return false;
    // The edits settled may have been those of the event adjusted, saved into its panel:
    // the copy would write its old fields over them.
    if (!adjustment_to_save()) return false;
    slots_.display_slot = window_.adjusted_slot;
    copy_event_columns(slots_, kWorkingSlot, slots_.display_slot);
    const std::int16_t active = slots_.active_slot;
    hooks_.show_slot_in_input_form(active);
    hooks_.save_event();
    slots_.at(0, active) = hooks_.event_bookmark();
    hooks_.build_event_description(active);
    hide_frames_and_window();
    clear_modes();
    return true;
}

bool ChartWindowModel::adjustment_to_save() {
    if (window_.flags.adjust_time_allowed && adjusted_event_in_place()) return true;
    end_unsaved_adjustment();
    show_active_event_after_lost_adjustment(true);
    return false;
}

void ChartWindowModel::leave_adjust_frame() {
    hide_frames_and_window();
    clear_modes();
}

}  // namespace velmorak
