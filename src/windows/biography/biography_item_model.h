#pragma once
// The rules of the windows that follow a listed biography page: the restart window
// "ab_options" (a lifetime date to list from again, and its whole-window check) and
// the item window "ab_events" (EVENT), which shows a clicked phenomenon, turns its
// moment into chart slots, chooses the double chart of its code and world view, and
// saves the moment as a new event. Nothing here knows Qt; the windows only forward.

#include "biography/biography_parameters.h"
#include "biography/biography_run.h"
#include "common/calendar_text.h"
#include "data/chart_slots.h"
#include "display/double_chart_request.h"
#include "windows/biography/biography_window_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmorak {

class Messages;

// RESTART's check of the restart window's date.
BiographyDateCheck check_restart_date(std::string_view day, std::string_view month, std::string_view year,
                                      std::string_view calendar);

// The restart window's heading and which of its day and month boxes stands first.
struct RestartLayout {
    std::string label_dmy;
    bool day_first = true;
};
RestartLayout restart_layout(bool option_date_format);

// What the item window reads of the run that listed the page.
struct BiographyItemInputs {
    PageItem item;
    std::string kind;             // "B", "T" or "P"
    BiographyParameters parameters;
    std::string run_world_view;   // the run's view, for items without a view code
    float zone_hours = 0.0f;      // hours west of the run's zone, saving removed
    std::string calendar = "G";   // the biography event's calendar letter
    std::int16_t biography_slot = 1;
    DateTextOptions date_options{};
};

// The labels of the item window and the moment's text for the chart header.
struct BiographyItemLabels {
    std::string view_name;           // ab_event_1
    std::string kind_name;           // ab_event_2
    std::string text;                // ab_event_3
    std::string date;                // ab_date: weekday and date
    std::string time;                // ab_time
    std::string meridian;            // ab_meridian
    std::string transit_place_text;  // date " at " time
    bool save_visible = true;        // ab_save: not for progressions
};

// The labels of an item; a view code none of the five nor empty ends the program
// (QZ38). An empty code names the run's own view.
BiographyItemLabels biography_item_labels(const BiographyItemInputs& in, Messages& messages);

// The place typed into "NEW PLACE FOR EVENT": name, latitude and longitude fields as
// the slot's columns 6 to 14 hold them.
using ItemPlace = std::array<std::string, 9>;

// Builds `slot` from the biography event for moment 1 (the phenomenon's own time) or
// 2 (its lifetime time): a new event titled by kind and moment with the lifetime date
// and time, dated in the run's zone, without an epoch.
void set_biography_event_details(ChartSlots& slots, std::int16_t slot, int moment, const BiographyItemInputs& in,
                                 const BiographyItemLabels& labels);

// Copies the new place into a slot.
void apply_item_place(ChartSlots& slots, std::int16_t slot, const ItemPlace& place);

// What DISPLAY asks of the chart window.
struct BiographyItemChart {
    std::int16_t first_chart_slot = -1;
    std::int16_t second_chart_slot = 9;
    std::int16_t predictive_slot = 0;
    DoubleChartRequest request;
    std::string chart_key;
    std::string world_view;
};

// DISPLAY: builds slots 9 (and 10) for the item, the new place applied when given,
// and chooses the double chart. Codes, kinds and views it does not know end the
// program (QZ32 to QZ36).
BiographyItemChart display_biography_item(ChartSlots& slots, const BiographyItemInputs& in,
                                          const BiographyItemLabels& labels, const ItemPlace* new_place,
                                          Messages& messages);

// The predictive options the printed header of an item chart names: the run's own.
PredictiveOptions item_predictive_options(const BiographyItemInputs& in, const BiographyItemLabels& labels,
                                          const std::string& progression_method, std::int16_t time_projection,
                                          double time_ratio_kind);

// SAVE: builds the slot of the moment to be saved (9 for transits and prenatal
// biographies, 10 for lifetime ones), the new place applied when given; returns it.
// Any kind but "B" and "T" ends the program (QZ37).
std::int16_t biography_moment_slot(ChartSlots& slots, const BiographyItemInputs& in,
                                   const BiographyItemLabels& labels, const ItemPlace* new_place,
                                   Messages& messages);

}  // namespace velmorak
