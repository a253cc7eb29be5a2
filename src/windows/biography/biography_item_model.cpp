/*
 * Turns one clicked phenomenon of a listed biography into labels, chart slots and a request for a
 * double chart. The labels come first, because their date and time texts go into the title of the
 * event built afterwards. Display and save both refill slot 9, and slot 10 where two moments are
 * needed, from the biography event's slot, so neither relies on what the other left there. A kind,
 * code or view that cannot be placed goes to fatal_error, and the code after such a call counts on
 * it not returning. The restart date helpers stand apart from this.
 */
#include "windows/biography/biography_item_model.h"

#include "common/event_time.h"
#include "common/time_zones.h"
#include "core/messages.h"

#include <cmath>
#include <cstdio>

namespace velmorak {

BiographyDateCheck check_restart_date(std::string_view day, std::string_view month, std::string_view year,
                                      std::string_view calendar) {
    BiographyDateCheck check;
    check_typed_date(day, month, year, "START", std::string(13, ' '), calendar, check);
    return check;
}

RestartLayout restart_layout(bool option_date_format) {
    if (option_date_format) return {"Day Month Year", true};
    return {"Month Day  Year", false};
}

namespace {

// A number as plain decimal text: "0", "-3", "0.5".
std::string decimal_text(double value) {
    // Below 1e15 a whole number fits long long and prints without a point, so 1.0 gives "1"; any
    // other value gets up to six significant digits, so 0.5 gives "0.5".
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

// The world view of an item: its name on the window, its double chart and the view
// the chart is drawn in. An empty code (a Tychonic or geo/helio run writes none)
// takes the run's view.
struct ItemView {
    const char* name = nullptr;
    const char* chart_key = nullptr;
    const char* world_view = nullptr;
};

// The item's own code wins over the run's view. GH and HG differ in their chart key but share the
// view Geo/Helio. An unknown code returns false with the view untouched, whereas an unknown run
// view falls back to Geocentric.
bool item_view(std::string_view code, std::string_view run_view, ItemView& view) {
    if (code == "G") view = {"Geocentric", "geo_double", "Geocentric"};
    else if (code == "H") view = {"Heliocentric", "helio_double", "Heliocentric"};
    else if (code == "L") view = {"Lemnicentric", "lemni_double", "Lemnicentric"};
    else if (code == "GH") view = {"Geo/Helio", "geo_helio_double", "Geo/Helio"};
    else if (code == "HG") view = {"Helio/Geo", "helio_geo_double", "Geo/Helio"};
    else if (!code.empty()) return false;
    else if (run_view == "Tychonic") view = {"Tychonic", "geo_double", "Tychonic"};
    else if (run_view == "Geo/Helio") view = {"Geo/Helio", "geo_helio_double", "Geo/Helio"};
    else if (run_view == "Heliocentric") view = {"Heliocentric", "helio_double", "Heliocentric"};
    else if (run_view == "Lemnicentric") view = {"Lemnicentric", "lemni_double", "Lemnicentric"};
    else view = {"Geocentric", "geo_double", "Geocentric"};
    return true;
}

bool prenatal_chosen(const BiographyItemInputs& in) { return in.parameters.prenatal != 0; }

// The title of a moment by kind.
std::string moment_title(std::string_view kind, int moment) {
    if (kind == "B") return moment == 1 ? "Prenatal AB:" : "Lifetime AB:";
    if (kind == "T") return "Transit:";
    return moment == 1 ? "Progressed:" : "Trans. of Prog.:";
}

}  // namespace

BiographyItemLabels biography_item_labels(const BiographyItemInputs& in, Messages& messages) {
    BiographyItemLabels labels;
    ItemView view;
    // After a false return the view still holds null pointers, from which no label text can be
    // built, so control must not pass this call.
    if (!item_view(in.item.view, in.run_world_view, view))
        fatal_error(messages, "AB EVENT-ACTIVATE", fatal_code_text("QZ38"));
    labels.view_name = view.name;
    labels.save_visible = in.kind != "P";
    labels.meridian = in.parameters.time_zone.substr(0, 3);
    if (in.kind == "B") labels.kind_name = prenatal_chosen(in) ? "Prenatal Tarvik.Biog." : "Lifetime Tarvik.Biog.";
    else if (in.kind == "T") labels.kind_name = "Transit";
    else labels.kind_name = prenatal_chosen(in) ? "Progressed" : "Transit of Prog.";
    labels.text = in.item.text;

    // Zone hours count westward, so they are taken off: with 5 hours, a stored noon becomes 07:00
    // local.
    const double t = in.item.lifetime_time - in.zone_hours / 24.0;
    std::string weekday, date_text, clock_text;
    std::int16_t day = 0, month = 0, year = 0;
    format_date_time(t, in.calendar, weekday, day, month, year, date_text, clock_text, 1, 3, false, in.date_options);
    labels.date = weekday + " " + date_text;
    labels.time = clock_text;
    labels.transit_place_text = date_text + " at " + clock_text;
    return labels;
}

// Starts from a copy of the biography event and overwrites what differs. The copy brings the
// event's own place with it, so a new place has to be applied after this call, not before.
void set_biography_event_details(ChartSlots& slots, std::int16_t slot, int moment, const BiographyItemInputs& in,
                                 const BiographyItemLabels& labels) {
    namespace c = slot_column;
    auto& target = slots.columns(slot);
    const auto& event = slots.columns(in.biography_slot);
    for (int k = 2; k < ChartSlots::kColumnCount; ++k) target[static_cast<std::size_t>(k)] = event[static_cast<std::size_t>(k)];
    target[0].clear();
    // The date and time shown are those of the lifetime even for moment 1. The title is cut to 30
    // characters: "Trans. of Prog.:" uses 16, which leaves 14 for weekday, date and time, and the
    // rest is dropped.
    target[c::F_Event] = (moment_title(in.kind, moment) + labels.date + " " + labels.time).substr(0, 30);
    target[c::F_epoch_exists] = "N";
    for (int k : {38, 39, 40, 41, 42, 43, 44, 45, 52, 53}) target[static_cast<std::size_t>(k)].clear();

    // Unlike the title, the slot's date follows the moment: moment 1 takes the phenomenon's own
    // time, moment 2 its lifetime time, both moved into the run's zone.
    const double t = (moment == 1 ? in.item.time : in.item.lifetime_time) - in.zone_hours / 24.0;
    EventTimeFields fields = event_time_fields(target);
    fields.F_gj = in.calendar;
    write_local_moment(fields, t);
    store_event_time_fields(fields, target);
    target[c::F_gj] = in.calendar;

    // The moment above was shifted into the run's zone, so these columns must replace the copied
    // event's zone, or the clock time would be read against the wrong meridian.
    const ZoneText zone = parse_zone_text(in.parameters.time_zone);
    target[c::F_time_zone] = zone.trigraph;
    target[c::F_lz] = "Z";
    target[c::F_med_deg] = std::to_string(zone.meridian_degrees);
    target[c::F_med_ew] = zone.side;
    target[c::F_med_min] = std::to_string(zone.meridian_minutes);
    target[c::F_dst] = decimal_text(zone.saving);
}

void apply_item_place(ChartSlots& slots, std::int16_t slot, const ItemPlace& place) {
    // Element 0 lands in column 6 and element 8 in column 14, so the array's order must be the
    // slot's column order.
    for (std::size_t k = 0; k < place.size(); ++k) slots.at(static_cast<int>(6 + k), slot) = place[k];
}

BiographyItemChart display_biography_item(ChartSlots& slots, const BiographyItemInputs& in,
                                          const BiographyItemLabels& labels, const ItemPlace* new_place,
                                          Messages& messages) {
    BiographyItemChart chart;
    chart.predictive_slot = in.biography_slot;
    auto place = [&](std::int16_t slot) {
        if (new_place != nullptr) apply_item_place(slots, slot, *new_place);
    };
    const bool prenatal = prenatal_chosen(in);
    // A B or P item with neither prenatal nor lifetime chosen fits no branch below and ends in
    // QZ35.
    const bool two_moments = (in.kind == "B" || in.kind == "P") && !prenatal && in.parameters.lifetime != 0;
    // The step whose codes a fault is reported against.
    const char* fault_code = nullptr;
    const char* fault_routine = nullptr;
    std::int16_t outer = 9;
    if ((in.kind == "B" || in.kind == "P") && prenatal) {
        set_biography_event_details(slots, 9, 1, in, labels);
        place(9);
        fault_code = "QZ32";
        fault_routine = "AB DISPLAY-CLICK 1";
    } else if (two_moments) {
        set_biography_event_details(slots, 9, 1, in, labels);
        place(9);
        set_biography_event_details(slots, 10, 2, in, labels);
        place(10);
        outer = 10;
        fault_code = "QZ33";
        fault_routine = "AB DISPLAY -CLICK 2";
    } else if (in.kind == "T") {
        set_biography_event_details(slots, 9, 2, in, labels);
        place(9);
        fault_code = "QZ34";
        fault_routine = "AB DISPLAY-CLICK 3";
    } else {
        fatal_error(messages, "AB DISPLAY-CLICK 4", fatal_code_text("QZ35"));
    }
    chart.second_chart_slot = outer;

    const std::string& code = in.item.code;
    // With two moments, A and RA set slot 9 against slot 10. Otherwise the first slot is -1 and
    // only the second slot is named.
    if (code == "A" || code == "RA") {
        chart.first_chart_slot = two_moments ? 9 : -1;
        chart.request.double_chart_flags = {false, false};
    } else if (code == "R" || code == "IC" || code == "IS" || code == "M" || code == "S") {
        chart.first_chart_slot = -1;
        chart.request.double_chart_flags = {false, false};
    } else if (code == "IH" || code == "B" || code == "RB") {
        chart.first_chart_slot = chart.predictive_slot;
        chart.request.double_chart_flags = {true, false};
    } else if (code == "E" || code == "RE") {
        chart.first_chart_slot = 0;
        chart.request.double_chart_flags = {true, false};
    } else {
        // The fault codes come from the branch that filled the slots, so an unknown item code in a
        // transit is reported as QZ34.
        fatal_error(messages, fault_routine, fatal_code_text(fault_code));
    }
    // Has to follow the branches above, which set both flags: code E in a prenatal progression
    // goes from {true, false} to {true, true}.
    if (in.kind == "P" && prenatal) chart.request.double_chart_flags[1] = true;
    chart.request.double_chart_kind = in.kind;

    ItemView view;
    if (!item_view(in.item.view, in.run_world_view, view))
        fatal_error(messages, "AB DISPLAY-CLICK 5", fatal_code_text("QZ36"));
    chart.chart_key = view.chart_key;
    chart.world_view = view.world_view;
    chart.request.tychonic_view = false;
    return chart;
}

PredictiveOptions item_predictive_options(const BiographyItemInputs& in, const BiographyItemLabels& labels,
                                          const std::string& progression_method, std::int16_t time_projection,
                                          double time_ratio_kind) {
    const BiographyParameters& p = in.parameters;
    PredictiveOptions o;
    o.prenatal_or_own_chart = p.prenatal != 0;
    o.predictive_zone_text = p.time_zone;
    o.transit_place_text = labels.transit_place_text;
    if (in.kind == "P") {
        o.predictive_direction = p.pr_forward != 0 ? 1 : -1;
        o.progression_method = progression_method.empty() ? o.progression_method : progression_method;
    } else if (in.kind == "B") {
        // The first flag set wins, in the order eb, bf, be. With be alone the result is 3, and the
        // next line turns the direction to -1.
        o.prenatal_time_direction = p.eb != 0 ? 1 : p.bf != 0 ? 2 : p.be != 0 ? 3 : 0;
        o.predictive_direction = p.be != 0 ? -1 : 1;
        o.time_projection = time_projection;
        o.time_ratio = time_ratio_kind;
    }
    return o;
}

std::int16_t biography_moment_slot(ChartSlots& slots, const BiographyItemInputs& in,
                                   const BiographyItemLabels& labels, const ItemPlace* new_place,
                                   Messages& messages) {
    std::int16_t saved = 9;
    if (in.kind == "T") {
        set_biography_event_details(slots, 9, 2, in, labels);
    } else if (in.kind == "B" && prenatal_chosen(in)) {
        set_biography_event_details(slots, 9, 1, in, labels);
    } else if (in.kind == "B") {
        set_biography_event_details(slots, 9, 1, in, labels);
        set_biography_event_details(slots, 10, 2, in, labels);
        saved = 10;
    } else {
        fatal_error(messages, "AB SAVE - CLICK", "QZ37-Fatal error. Please contact Wessikar");
    }
    // For a lifetime biography this is slot 10 alone; slot 9 is filled too but keeps the biography
    // event's place.
    if (new_place != nullptr) apply_item_place(slots, saved, *new_place);
    return saved;
}

}  // namespace velmorak
