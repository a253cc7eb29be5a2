#pragma once
// The rules of "PRINT PREDICTIVE CHARTS", where the user sets up a printed series of
// predictive bi-wheels for the active event: the moment (date, clock time, zone), a
// place for the transit chart, the world views and the kinds of chart. Its defaults,
// its layout by the program options, the whole-window check, and the chart slots and
// header text the series is printed from. The choices stay the window's own
// (PredictiveChoices): the biography window's block is not touched. Nothing here
// knows Qt.

#include "core/date_text.h"
#include "data/chart_slots.h"
#include "display/predictive_series.h"
#include "windows/biography/biography_window_model.h"

#include <map>
#include <string>
#include <vector>

namespace velmorak {

// The zone list is the biography window's (biography_time_zones()), its default GMT.

// The layout the program options give the window.
struct PredictiveLayout {
    std::string label_dmy;  // "Day  Month Year" or "Month Day  Year"
    bool day_first = true;
    std::string label_hms;  // "Hour Mins Secs" or "Hour Mins"
    bool seconds_shown = false;
    bool am_pm_shown = false;
    bool biography_shown = false;  // frame_ab: the event has a stored epoch
    std::string label_dms;  // "Degs       Min Sec" or "Degs        Min"
    bool place_seconds_shown = false;
};

struct PredictiveOptionsRead {
    bool option_date_format = true;
    bool option_time_input_secs = false;
    bool option_clock_format = false;
    bool option_lat_long_secs = false;
};

struct PredictivePrintModel {
    // The window's texts by control name: start_day .. start_am_pm, transit_place,
    // lat_deg .. long_sec.
    std::map<std::string, std::string, std::less<>> texts;
    PredictiveChoices choices;
    bool same_location = false;

    // The defaults of a new window (the clock option fills "am").
    void load(bool option_clock_format);
    // Each activation: the layout; hidden seconds become "0".
    PredictiveLayout activate(const PredictiveOptionsRead& options, bool has_epoch);
    const std::string& text(std::string_view name) const;
};

// The whole-window check: the lines for the error window, empty when it passes.
// calendar is the active event's letter; a choice that gives no page is refused.
std::vector<std::string> check_predictive_input(const PredictivePrintModel& model, std::string_view calendar,
                                                bool has_epoch);

// The field check of a box as it loses the focus (blank allowed): true when refused
// (the message is shown). The hour on the 12-hour clock: 12 becomes "0"; the
// direction boxes are upper-cased and am/pm lower-cased (written back into text).
bool check_predictive_field(std::string_view name, std::string& text, bool twelve_hour_clock,
                            Messages& messages);

// Slots 8 to 11 for the series: copies of the active event, the chosen moment in 9,
// 10 and 11, and the transit place in 10 when one was given.
void build_predictive_slots(ChartSlots& slots, const PredictivePrintModel& model, bool twelve_hour_clock);

// The moment's line of the printed header: "Monday, 15/JAN/2000, at 12:00".
std::string predictive_moment_text(const ChartSlots& slots, const DateClockTextOptions& options);

}  // namespace velmorak
