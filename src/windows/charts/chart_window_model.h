#pragma once
// The rules of the chart window: which frames it shows, where its Exit returns to,
// printing the chart on show, the right-click menu, and the time adjustment that
// steps a copy of the displayed event (working slot 5) and redraws.
//
// The window itself only forwards its events here and carries out the hooks.

#include "common/event_time.h"
#include "windows/charts/chart_commands.h"

#include <array>
#include <string>
#include <string_view>

namespace velmorak {

// The working slot of the time adjustment.
inline constexpr std::int16_t kWorkingSlot = 5;

// The windows the chart window's Exit can show.
enum class ReturnTarget { main_window, epoch_dates, ab_events, predictive_print, monthly, prenatal_selected };

// "epoch_dates", "ab_events", "predictive_print", "monthly" and "prenatal_selected"
// name their windows (exactly, case-sensitive); "chart" and anything else the main
// window.
ReturnTarget return_target(std::string_view return_window);

// The date labels of a frame in the order of the date format.
struct DateFieldOrder {
    bool day_first = false;
    std::string_view adjust_header;  // ad_header
    std::string_view motion_header;  // date_header
};
// day_first: the program option option_date_format (Null counts as false).
DateFieldOrder date_field_order(bool day_first);

// The labels of the adjust frame: columns 15, 16, 17, 19, 20, 21 of the displayed slot.
struct AdjustTimeLabels {
    std::string ad_day, ad_month, ad_year, ad_hours, ad_mins, ad_secs;
};
AdjustTimeLabels adjust_time_labels(const ChartSlots& slots);

// One of the 28 step buttons of the adjust frame.
struct TimeStep {
    std::string_view name;
    std::string_view caption;
    DateTimeParts step;
};
const std::array<TimeStep, 28>& time_steps();

// What the chart window asks of the rest of the program. Every hook does nothing by
// default.
class ChartWindowHooks {
public:
    virtual ~ChartWindowHooks() = default;
    virtual void show_chart_window() {}
    virtual void hide_chart_window() {}
    virtual void show_window(ReturnTarget /*target*/) {}
    // The frames on the window.
    virtual void show_adjust_frame(bool /*visible*/) {}
    virtual void show_motion_frame(bool /*visible*/) {}
    virtual void show_pattern_frame(bool /*visible*/) {}
    virtual void show_adjust_time(const AdjustTimeLabels& /*labels*/) {}
    virtual void order_date_fields(const DateFieldOrder& /*order*/, bool /*motion_frame*/) {}
    virtual void focus_motion_start_day() {}
    // The aspect-figure search shows its current figure.
    virtual void display_ap() {}
    virtual void popup_chart_menu() {}
    // Output.
    virtual void load_colour_sets() {}
    virtual void screen_display() {}
    virtual void print_new_page() {}
    // The event store, for saving the adjusted time.
    // Gives the entry window's unsaved edits their chance before the window is
    // refilled; false when the user must stay where they are.
    virtual bool settle_entry_edits() { return true; }
    virtual void show_slot_in_input_form(int /*slot*/) {}
    virtual void save_event() {}
    virtual std::string event_bookmark() { return {}; }
    virtual void build_event_description(int /*slot*/) {}
    virtual bool option_date_format() { return false; }
    // A message box for the user (a step past the dates the tables serve).
    virtual void show_message(const Message& /*message*/) {}
};

class ChartWindowModel {
public:
    ChartWindowModel(ChartSlots& slots, DisplayState& display, ChartWindowState& window,
                     ChartWindowHooks& hooks)
        : slots_(slots), display_(display), window_(window), hooks_(hooks) {}

    // The window became the active window. An adjustment whose event a visit to another
    // window took from its panel (or from being the active one) ends there, unsaved, and
    // is told, the chart drawn again of the active panel's event.
    void activate();
    // The frames activate() leaves on show, as the window stands now: the window takes
    // them before it is first shown, so its first drawing has the room it keeps.
    struct Frames {
        bool adjust = false;
        bool motion = false;
        bool pattern = false;
    };
    Frames frames_on_activation() const;
    // Exit (screen_cancel).
    void exit();
    // Print Chart (Print_chart): prints the chart on show, ends the window's modes (the
    // time adjustment, the motion display, the figure search and the pop-up menu) and
    // draws the chart on the screen again.
    void print_chart();
    // A click on the drawing: redraw on the screen.
    void redraw();
    // A mouse button pressed on the window.
    void mouse_down(bool right_button);

    // The adjust frame. A step that would leave the dates the tables serve is refused
    // with a message naming them; the time stays as it was.
    void step_time(const TimeStep& step);
    // "SAVE NEW EVENT TIME AND EXIT (WITH NO EPOCH)": the new time goes into the event
    // it was adjusted from and into no other record. Returns false when it stayed:
    // unsaved edits in the entry window were neither saved nor let go, or the active
    // event is no longer the one adjusted (then the adjustment ends, nothing is written,
    // the user is told which event's new time was not saved, and the chart shows the
    // active panel's event).
    bool save_time();
    // "EXIT" of the adjust frame.
    void leave_adjust_frame();

    // Refreshes the adjust frame's labels from the displayed slot.
    void display_new_event_time();

private:
    // True when the adjust frame is to be shown: an adjustment starts, or the working
    // copy on show is one the main window interrupted with no chart asked for since.
    bool start_or_resume_adjustment();
    // True while the adjusted slot is the active event's and holds the event as the
    // working copy was taken from it: saving writes the copy there and stores the active
    // event, so only then does it store the event adjusted.
    bool adjusted_event_in_place() const;
    // True when an adjustment under way, or one the main window interrupted and the next
    // activation would resume, has lost its event: a visit to another window put another
    // event into the adjusted slot, changed the one there or made another panel active.
    bool adjustment_lost_its_event() const;
    // Ends the adjustment with nothing written, as leaving it does: the working copy is
    // dropped, the frame goes and the pop-up menu stays off until a chart command.
    void end_unsaved_adjustment();
    // After an adjustment that lost its event has ended: the frame goes, the chart is drawn
    // again of the event the active panel holds (or the window leaves as Exit does where
    // that panel is empty), and one message names the event whose new time was not saved,
    // where it was stepped to one or a save was asked for.
    void show_active_event_after_lost_adjustment(bool save_pressed);
    // True when an adjustment is on and its event in place, so that saving may go on;
    // otherwise ends it with nothing written, tells the user so and returns false.
    bool adjustment_to_save();
    void clear_modes();
    void hide_frames_and_window();

    ChartSlots& slots_;
    DisplayState& display_;
    ChartWindowState& window_;
    ChartWindowHooks& hooks_;
    // Whether the last activation left the motion frame on show.
    bool motion_frame_shown_ = false;
};

// Copies columns 1 to 54 of one slot into another; column 0 (the stored record's
// bookmark) stays the target's.
void copy_event_columns(ChartSlots& slots, int from_slot, int to_slot);

}  // namespace velmorak
