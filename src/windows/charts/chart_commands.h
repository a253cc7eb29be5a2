#pragma once
// The chart commands of the main window: the items of the "Display charts" menu and
// "Display Planetary Motion". A command draws nothing itself; it fills in the chart
// request (which drawing, of which slots, in which world view, what the chart window
// may offer) and hands it to the chart display dispatcher.
//
// The 86 commands differ only in their values, so they are one table of data and one
// routine that runs a row.

#include "core/messages.h"
#include "data/chart_slots.h"
#include "display/display_state.h"
#include "display/double_chart_request.h"
#include "display/output_drivers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// The request globals of a chart besides those of the display state (chart_key,
// world_view, print_to_printer, return_window) and the chart slots (display_slot,
// first_chart_slot, second_chart_slot): the bi-wheel's request (kind "C" for a
// comparison, the inner and outer chart's flags, the Tychonic outer chart) and these.
struct ChartRequest : DoubleChartRequest {
    bool star_analysis_mode = false;           // star details (true) or longitudes (false)
    bool prenatal_chart = false;               // a rectangular prenatal chart asked for here
    // The day range of a partial rectangular prenatal chart, counted from the epoch, as the
    // prenatal selection window hands it over; read when prenatal_chart is false.
    std::int16_t prenatal_start_day = 0;
    std::int16_t prenatal_end_day = 0;
};

// What the chart window offers and shows; read and cleared by the chart window. The
// flags it shares with the output driver are in `flags`.
struct ChartWindowState {
    ChartWindowFlags flags;
    bool chart_popup_allowed = false;
    bool motion_mode = false;
    std::int16_t adjusted_slot = 0;  // the slot the time adjustment writes back to
    // The adjusted slot's 55 texts (its record's bookmark and every field) as the working
    // copy was taken from them: the copy is saved only while the slot still holds them.
    std::array<std::string, ChartSlots::kColumnCount> adjusted_event{};
    // A chart command asked for a chart while no time adjustment was under way, and the
    // chart window has not been activated since: that activation starts a new adjustment
    // of the chart asked for, never resumes the working copy of an earlier one.
    bool new_chart_requested = false;
};

enum class CommandKind {
    single,            // one chart of one slot
    double_chart,      // a bi-wheel of two slots
    prenatal,          // a prenatal chart of the active event
    partial_prenatal,  // opens the prenatal day-range window; draws nothing itself
    planetary_motion,  // the bare wheel of the planetary-motion display
};

// The slot a command charts (single charts) or puts inside (double charts).
enum class FirstSlot { none, active, epoch };
// The slot of the outer chart of a double chart.
enum class SecondSlot { none, compare, compare_epoch, epoch, reference };
// A request flag a command either sets or leaves as the last request left it.
enum class FlagSetting : std::int8_t { leave, off, on };

inline constexpr std::int16_t kReferenceEventSlot = 21;

struct ChartCommand {
    std::string_view name;     // the menu item's control name
    std::string_view menu;     // submenu path below the command's top menu, parts joined by '>'
    std::string_view caption;  // the menu text
    CommandKind kind;
    std::string_view chart_key;
    std::string_view world_view;
    FirstSlot first;
    SecondSlot second;
    bool adjust_time_allowed;
    FlagSetting tychonic_view = FlagSetting::leave;
    bool sets_double_chart_flags = false;  // both flags on (key "geo_double")
    FlagSetting star_analysis_mode = FlagSetting::leave;
    bool prenatal_chart = false;  // sets prenatal_chart on
};

// Every chart command, in menu order: the "Display charts" menu (chart_chart) from top
// to bottom, each submenu's items in place, then "Display Planetary Motion" of the
// "Planetary phenomena" menu.
std::span<const ChartCommand> chart_commands();

// The command of that control name, or nullptr.
const ChartCommand* find_chart_command(std::string_view name);

// A submenu of "Display charts" with its control name, in menu order; a path names
// its parents, joined by '>'.
struct ChartSubmenu {
    std::string_view path;
    std::string_view name;
};
std::span<const ChartSubmenu> chart_submenus();

// The steps of a command that reach other parts of the program. Each may be empty.
struct ChartCommandSteps {
    std::function<void()> load_chart_options;
    std::function<void()> load_planetary_motion_options;
    std::function<void()> load_colour_sets;  // the device named by print_to_printer
    std::function<void()> read_aspect_set;   // the set named by current_aspect_set
    std::function<void()> hide_main_window;
    std::function<void()> show_prenatal_selected;
    std::function<void()> screen_display;
    std::function<void(const Message&)> show_message;
};

// The slots a command calculates charts of: the slot of a single chart, both slots of
// a bi-wheel, the active event of a prenatal chart with its epoch when it has one; none
// for the planetary motion, which takes its dates in its own frame.
std::vector<std::int16_t> charted_slots(const ChartCommand& command, const ChartSlots& slots);

// Runs a command: fills in the request in the command's order and calls the steps.
// Slot numbers come from the slots' active_slot, epoch_slot and compare_slot. A
// command whose charted slots hold a date outside the span the tables serve shows the
// refusal that names the span and changes nothing.
void run_chart_command(const ChartCommand& command, ChartSlots& slots, DisplayState& display,
                       ChartRequest& request, ChartWindowState& window, const ChartCommandSteps& steps);

}  // namespace velmorak
