#include "windows/charts/chart_commands.h"

#include "common/entry_validation.h"
#include "common/event_time.h"

#include <array>

namespace velmorak {

namespace {

constexpr std::string_view kGeo = "Geocentric";
constexpr std::string_view kTycho = "Tychonic";
constexpr std::string_view kHelio = "Heliocentric";
constexpr std::string_view kLemni = "Lemnicentric";
constexpr std::string_view kGeoHelio = "Geo/Helio";
constexpr std::string_view kCrux = "----Compare with the Crucifixion";

constexpr std::string_view kDisplayChart = "Display chart";
constexpr std::string_view kStarCharts = "Display star charts";
constexpr std::string_view kComparison = "Display comparison charts";
constexpr std::string_view kStarAnalysis = "Geocentric Star Analysis";
constexpr std::string_view kPositional = "Positional data in tabular form";
constexpr std::string_view kNormalEpoch = "Epoch charts>Normal Charts";
constexpr std::string_view kEpochStars = "Epoch charts>Star Charts";
constexpr std::string_view kEpochEpoch = "Epoch charts>Epoch Epoch Comparison charts";
constexpr std::string_view kEpochEvent = "Epoch charts>Epoch Event Comparison charts";
constexpr std::string_view kEpochAnalysis = "Epoch charts>Geocentric Star Analysis";
constexpr std::string_view kEpochPositional = "Epoch charts>Positional Data in Tabular Form";
constexpr std::string_view kEpochBirth = "Epoch/Birth charts";
constexpr std::string_view kCircular = "Prenatal charts>Display circular charts";
constexpr std::string_view kRectangular = "Prenatal charts>Display rectangular charts";
constexpr std::string_view kPartial = "Prenatal charts>Display partial rectangular charts";
constexpr std::string_view kVav = "Display VAV charts";

constexpr ChartCommand single(std::string_view name, std::string_view menu, std::string_view caption,
                              std::string_view key, std::string_view view, FirstSlot slot) {
    return ChartCommand{name, menu, caption, CommandKind::single, key, view, slot, SecondSlot::none,
                        slot == FirstSlot::active};
}

constexpr ChartCommand analysis(std::string_view name, std::string_view menu, std::string_view caption,
                                std::string_view key, FirstSlot slot, bool star_details) {
    ChartCommand c = single(name, menu, caption, key, kGeo, slot);
    c.star_analysis_mode = star_details ? FlagSetting::on : FlagSetting::off;
    return c;
}

// The world view of a bi-wheel's caption fixes its key and flags; the menu fixes the
// slots and the time adjustment.
constexpr ChartCommand bi_wheel(std::string_view name, std::string_view menu, std::string_view caption,
                                std::string_view view_caption, FirstSlot first, SecondSlot second) {
    ChartCommand c{name, menu, caption, CommandKind::double_chart, "geo_double", kGeo, first, second,
                   first == FirstSlot::active && second != SecondSlot::epoch};
    if (view_caption == kLemni) {
        c.chart_key = "lemni_double";
        c.world_view = kLemni;
    } else if (view_caption == kHelio) {
        c.chart_key = "helio_double";
        c.world_view = kHelio;
    } else {
        c.world_view = view_caption == kTycho ? kTycho : kGeo;
        c.tychonic_view = view_caption == "Geo/Tychonic" ? FlagSetting::on : FlagSetting::off;
        c.sets_double_chart_flags = true;
    }
    return c;
}

constexpr ChartCommand prenatal(std::string_view name, std::string_view menu, std::string_view caption,
                                std::string_view key, std::string_view view, CommandKind kind) {
    ChartCommand c{name, menu, caption, kind, key, view, FirstSlot::active, SecondSlot::none, false};
    c.prenatal_chart = menu == kRectangular;
    return c;
}

constexpr auto A = FirstSlot::active;
constexpr auto E = FirstSlot::epoch;

constexpr std::array<ChartCommand, 86> kCommands = {{
    // Display chart: the active event; each crucifixion comparison follows the single
    // chart of its world view.
    single("chart_geocentric", kDisplayChart, "Geocentric", "geo1", kGeo, A),
    bi_wheel("geo_crux", kDisplayChart, kCrux, kGeo, A, SecondSlot::reference),
    single("chart_lemniscate", kDisplayChart, "Lemnicentric", "lem1", kLemni, A),
    bi_wheel("lem_crux", kDisplayChart, kCrux, kLemni, A, SecondSlot::reference),
    single("chart_heliocentric", kDisplayChart, "Heliocentric", "helio1", kHelio, A),
    bi_wheel("hel_crux", kDisplayChart, kCrux, kHelio, A, SecondSlot::reference),
    single("display_helio_triple", kDisplayChart, "Triple heliocentric", "helio_triple", kHelio, A),
    single("chart_geo_helio", kDisplayChart, "Geo/helio", "geo_helio1", kGeoHelio, A),
    single("Display_triple", kDisplayChart, "Triple world view", "geo_triple", kGeo, A),
    single("chart_all_planets", kDisplayChart, "All planets", "display_all_planets", kGeo, A),
    single("chart_hermetic", kDisplayChart, "Tychonic", "geo1", kTycho, A),
    bi_wheel("ty_crux", kDisplayChart, kCrux, kTycho, A, SecondSlot::reference),

    // Display star charts.
    single("geo_star_chart", kStarCharts, "Geocentric", "star_geo", kGeo, A),
    single("sid_trop_star_chart", kStarCharts, "Geo sid/trop", "star_sid_trop", kGeo, A),
    single("lemniscate_star_chart", kStarCharts, "Lemnicentric", "star_lem", kLemni, A),
    single("helio_star_chart", kStarCharts, "Heliocentric", "star_helio", kHelio, A),
    single("geo_helio_star_chart", kStarCharts, "Geo/helio", "star_geo_helio", kGeoHelio, A),
    single("her_star_chart", kStarCharts, "Tychonic", "star_geo", kTycho, A),

    // Display comparison charts: the active event inside, the compared event outside.
    bi_wheel("comp_geo", kComparison, "Geocentric", kGeo, A, SecondSlot::compare),
    bi_wheel("Comp_Lemni", kComparison, "Lemnicentric", kLemni, A, SecondSlot::compare),
    bi_wheel("comp_helio", kComparison, "Heliocentric", kHelio, A, SecondSlot::compare),
    bi_wheel("Comp_hermetic", kComparison, "Tychonic", kTycho, A, SecondSlot::compare),
    bi_wheel("comp_geo_her", kComparison, "Geo/Tychonic", "Geo/Tychonic", A, SecondSlot::compare),

    // Geocentric Star Analysis.
    analysis("star_conjunctions", kStarAnalysis, "Conjunctions - with Star details",
             "star_analysis_conjunction", A, true),
    analysis("star_conjunctions_l", kStarAnalysis, "Conjunctions - with Longitudes",
             "star_analysis_conjunction", A, false),
    analysis("stars_horizon", kStarAnalysis, "Horizon and Meridian Planets and Stars - with Star details",
             "star_analysis_horizon", A, true),
    analysis("star_horizon_p", kStarAnalysis,
             "Horizon and Meridian Planets and star - with positional details", "star_analysis_horizon",
             A, false),

    // Positional data in tabular form.
    single("au_geo", kPositional, "Geocentric", "data1", kGeo, A),
    single("au_lem", kPositional, "Lemnicentric", "data1", kLemni, A),
    single("au_hel", kPositional, "Heliocentric", "data1", kHelio, A),

    // Epoch charts > Normal Charts: the active event's epoch.
    single("epoch_normal_geo", kNormalEpoch, "Geocentric", "geo1", kGeo, E),
    bi_wheel("epoch_geo_crux", kNormalEpoch, kCrux, kGeo, E, SecondSlot::reference),
    single("epoch_normal_lem", kNormalEpoch, "Lemnicentric", "lem1", kLemni, E),
    bi_wheel("epoch_lem_crux", kNormalEpoch, kCrux, kLemni, E, SecondSlot::reference),
    single("epoch_normal_hel", kNormalEpoch, "Heliocentric", "helio1", kHelio, E),
    bi_wheel("epoch_hel_crux", kNormalEpoch, kCrux, kHelio, E, SecondSlot::reference),
    single("epoch_normal_triple_hel", kNormalEpoch, "Triple heliocentric", "helio_triple", kHelio, E),
    single("epoch_normal_geo_hel", kNormalEpoch, "Geo/Helio", "geo_helio1", kGeoHelio, E),
    single("epoch_normal_triple_wv", kNormalEpoch, "Triple world view", "geo_triple", kGeo, E),
    single("epoch_all_planets", kNormalEpoch, "All planets", "display_all_planets", kGeo, E),
    single("epoch_normal_hermetic", kNormalEpoch, "Tychonic", "geo1", kTycho, E),
    bi_wheel("epoch_ty_crux", kNormalEpoch, kCrux, kTycho, E, SecondSlot::reference),

    // Epoch charts > Star Charts.
    single("geo_star_epoch", kEpochStars, "Geocentric", "star_geo", kGeo, E),
    single("epoch_star_sid_trop", kEpochStars, "Geo sid/trop", "star_sid_trop", kGeo, E),
    single("epoch_star_lem", kEpochStars, "Lemnicentric", "star_lem", kLemni, E),
    single("epoch_star_hel", kEpochStars, "Heliocentric", "star_helio", kHelio, E),
    single("epoch_star_geo_hel", kEpochStars, "Geo/Helio", "star_geo_helio", kGeoHelio, E),
    single("her_star_epoch", kEpochStars, "Tychonic", "star_geo", kTycho, E),

    // Epoch charts > Epoch Epoch Comparison charts: both epochs.
    bi_wheel("epoch_geo_comp", kEpochEpoch, "Geocentric", kGeo, E, SecondSlot::compare_epoch),
    bi_wheel("epoch_lem_comp", kEpochEpoch, "Lemnicentric", kLemni, E, SecondSlot::compare_epoch),
    bi_wheel("epoch_hel_comp", kEpochEpoch, "Heliocentric", kHelio, E, SecondSlot::compare_epoch),
    bi_wheel("epoch_her_comp", kEpochEpoch, "Tychonic", kTycho, E, SecondSlot::compare_epoch),
    bi_wheel("epoch_geo_her_comp", kEpochEpoch, "Geo/Tychonic", "Geo/Tychonic", E,
             SecondSlot::compare_epoch),

    // Epoch charts > Epoch Event Comparison charts: the epoch with the compared event.
    bi_wheel("epoch_event_geo_comp", kEpochEvent, "Geocentric", kGeo, E, SecondSlot::compare),
    bi_wheel("epoch_event_lemni_comp", kEpochEvent, "Lemnicentric", kLemni, E, SecondSlot::compare),
    bi_wheel("epoch_event_helio_comp", kEpochEvent, "Heliocentric", kHelio, E, SecondSlot::compare),
    bi_wheel("epoch_event_her_comp", kEpochEvent, "Tychonic", kTycho, E, SecondSlot::compare),
    bi_wheel("epoch_event_geo_her_comp", kEpochEvent, "Geo/Tychonic", "Geo/Tychonic", E,
             SecondSlot::compare),

    // Epoch charts > Geocentric Star Analysis.
    analysis("epoch_star_conjunctions", kEpochAnalysis, "Conjunctions - with star details",
             "star_analysis_conjunction", E, true),
    analysis("epoch_star_conjunctions_1", kEpochAnalysis, "Conjunctions - with longitudes",
             "star_analysis_conjunction", E, false),
    analysis("epoch_stars_horizon", kEpochAnalysis,
             "Horizon and Meridian Planets and Stars - with star details", "star_analysis_horizon", E,
             true),
    analysis("epoch_star_horizon_1", kEpochAnalysis,
             "Horizon and Meridian Planets and Stars - with longitudes", "star_analysis_horizon", E,
             false),

    // Epoch charts > Positional Data in Tabular Form.
    single("epoch_au_geo", kEpochPositional, "Geocentric", "data1", kGeo, E),
    single("epoch_au_lemni", kEpochPositional, "Lemnicentric", "data1", kLemni, E),
    single("epoch_au_helio", kEpochPositional, "Heliocentric", "data1", kHelio, E),

    // Epoch/Birth charts: the event inside, its epoch outside.
    bi_wheel("epoch_birth_geo", kEpochBirth, "Geocentric", kGeo, A, SecondSlot::epoch),
    bi_wheel("epoch_birth_lem", kEpochBirth, "Lemnicentric", kLemni, A, SecondSlot::epoch),
    bi_wheel("epoch_birth_hel", kEpochBirth, "Heliocentric", kHelio, A, SecondSlot::epoch),
    bi_wheel("epoch_birth_her", kEpochBirth, "Tychonic", kTycho, A, SecondSlot::epoch),

    // Prenatal charts.
    prenatal("eb_circ_rad", kCircular, "Geocentric - distances", "prenatal1", kGeo, CommandKind::prenatal),
    prenatal("eb_circ_lat", kCircular, "Geocentric - latitudes", "prenatal2", kGeo, CommandKind::prenatal),
    prenatal("lem_dist", kCircular, "Lemnicentric - distances", "lem_prenatal1", kLemni,
             CommandKind::prenatal),
    prenatal("lem_3d_se", kCircular, "Lemnicentric - 3D - Sun and Earth only", "lem_prenatal3dse", kLemni,
             CommandKind::prenatal),
    prenatal("lem_3d_with", kCircular, "Lemnicentric - 3D - with planets", "lem_prenatal3dwith", kLemni,
             CommandKind::prenatal),
    prenatal("eb_rect", kRectangular, "Geocentric", "prenatal_rect", kGeo, CommandKind::prenatal),
    prenatal("lem_rect", kRectangular, "Lemnicentric", "prenatal_lem_rect", kLemni, CommandKind::prenatal),
    prenatal("helio_rect", kRectangular, "Heliocentric", "prenatal_helio_rect", kHelio,
             CommandKind::prenatal),
    prenatal("hermetic_rect", kRectangular, "Tychonic", "prenatal_rect", kTycho, CommandKind::prenatal),
    prenatal("geo_par", kPartial, "Geocentric", "prenatal_rect", kGeo, CommandKind::partial_prenatal),
    prenatal("lem_par", kPartial, "Lemnicentric", "prenatal_lem_rect", kLemni,
             CommandKind::partial_prenatal),
    prenatal("helio_par", kPartial, "Heliocentric", "prenatal_helio_rect", kHelio,
             CommandKind::partial_prenatal),
    prenatal("her_par", kPartial, "Tychonic", "prenatal_rect", kTycho, CommandKind::partial_prenatal),

    // Display VAV charts: the active event, geocentric.
    single("vav_event", kVav, "VAV Event chart", "vav_event", kGeo, A),
    single("vav_spirit", kVav, "VAV Spirit chart", "vav_spirit", kGeo, A),
    single("vav_identity", kVav, "VAV Identity chart", "vav_identity", kGeo, A),

    // "Planetary phenomena" > "Display Planetary Motion".
    ChartCommand{"planetary_motion", "", "Display Planetary Motion", CommandKind::planetary_motion,
                 "plan display", kGeo, FirstSlot::none, SecondSlot::none, false},
}};

constexpr std::array<ChartSubmenu, 18> kSubmenus = {{
    {kDisplayChart, "graph_chart"},
    {kStarCharts, "star_charts"},
    {kComparison, "Comp_Charts"},
    {kStarAnalysis, "star_analysis"},
    {kPositional, "chart_display_data"},
    {"Epoch charts", "epoch_charts"},
    {kNormalEpoch, "normal_epoch_charts"},
    {kEpochStars, "epoch_star_charts"},
    {kEpochEpoch, "epoch_comp"},
    {kEpochEvent, "epoch_event_comp"},
    {kEpochAnalysis, "epoch_star_analysis"},
    {kEpochPositional, "epoch_au"},
    {kEpochBirth, "eb_charts"},
    {"Prenatal charts", "chart_epoch_birth"},
    {kCircular, "display_circular"},
    {kRectangular, "display_rectangular"},
    {kPartial, "rect_par"},
    {kVav, "vav_display"},
}};

void call(const std::function<void()>& step) {
    if (step) step();
}

void apply(FlagSetting setting, bool& flag) {
    if (setting != FlagSetting::leave) flag = setting == FlagSetting::on;
}

std::int16_t slot_of(FirstSlot first, const ChartSlots& slots) {
    return first == FirstSlot::epoch ? slots.epoch_slot : slots.active_slot;
}

std::int16_t slot_of(SecondSlot second, const ChartSlots& slots) {
    switch (second) {
    case SecondSlot::compare: return slots.compare_slot;
    case SecondSlot::compare_epoch:
        return static_cast<std::int16_t>(slots.compare_slot + ChartSlots::kEpochOffset);
    case SecondSlot::epoch: return slots.epoch_slot;
    case SecondSlot::reference: return kReferenceEventSlot;
    case SecondSlot::none: break;
    }
    return 0;
}

}  // namespace

std::span<const ChartCommand> chart_commands() { return kCommands; }

std::span<const ChartSubmenu> chart_submenus() { return kSubmenus; }

const ChartCommand* find_chart_command(std::string_view name) {
    for (const ChartCommand& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::int16_t> charted_slots(const ChartCommand& command, const ChartSlots& slots) {
    switch (command.kind) {
    case CommandKind::single:
        return {slot_of(command.first, slots)};
    case CommandKind::double_chart:
        return {slot_of(command.first, slots), slot_of(command.second, slots)};
    case CommandKind::prenatal:
    case CommandKind::partial_prenatal:
        if (slots.at(slot_column::F_epoch_exists, slots.active_slot) == "Y")
            return {slots.active_slot, slots.epoch_slot};
        return {slots.active_slot};
    case CommandKind::planetary_motion:
        break;
    }
    return {};
}

void run_chart_command(const ChartCommand& command, ChartSlots& slots, DisplayState& display,
                       ChartRequest& request, ChartWindowState& window, const ChartCommandSteps& steps) {
    for (const std::int16_t slot : charted_slots(command, slots)) {
        if (!event_date_served(event_time_fields(slots.slots[static_cast<std::size_t>(slot)]))) {
            if (steps.show_message) steps.show_message(date_span_refusal());
            return;
        }
    }
    switch (command.kind) {
    case CommandKind::planetary_motion:
        call(steps.load_planetary_motion_options);
        display.chart_key = std::string(command.chart_key);
        window.motion_mode = true;
        display.world_view = std::string(command.world_view);
        display.print_to_printer = false;
        call(steps.load_colour_sets);
        call(steps.read_aspect_set);
        window.flags.adjust_time_allowed = false;
        window.flags.aspect_pattern_mode = false;
        window.chart_popup_allowed = true;
        display.return_window = "chart";
        call(steps.screen_display);
        return;

    case CommandKind::partial_prenatal:
        call(steps.load_chart_options);
        call(steps.hide_main_window);
        display.print_to_printer = false;
        call(steps.load_colour_sets);
        slots.display_slot = slots.active_slot;
        display.chart_key = std::string(command.chart_key);
        display.world_view = std::string(command.world_view);
        call(steps.show_prenatal_selected);
        return;

    case CommandKind::prenatal:
        call(steps.load_chart_options);
        display.print_to_printer = false;
        call(steps.load_colour_sets);
        slots.display_slot = slots.active_slot;
        display.chart_key = std::string(command.chart_key);
        display.world_view = std::string(command.world_view);
        call(steps.read_aspect_set);
        if (command.prenatal_chart) request.prenatal_chart = true;
        break;

    case CommandKind::single:
    case CommandKind::double_chart:
        call(steps.load_chart_options);
        if (command.kind == CommandKind::single) {
            slots.display_slot = slot_of(command.first, slots);
        } else {
            slots.first_chart_slot = slot_of(command.first, slots);
            slots.second_chart_slot = slot_of(command.second, slots);
            if (command.sets_double_chart_flags) request.double_chart_flags = {true, true};
            request.double_chart_kind = "C";
        }
        display.chart_key = std::string(command.chart_key);
        display.world_view = std::string(command.world_view);
        apply(command.star_analysis_mode, request.star_analysis_mode);
        display.print_to_printer = false;
        call(steps.load_colour_sets);
        call(steps.read_aspect_set);
        break;
    }

    window.chart_popup_allowed = true;
    window.flags.adjust_time_allowed = command.adjust_time_allowed;
    display.return_window = "chart";
    apply(command.tychonic_view, request.tychonic_view);
    call(steps.screen_display);
}

}  // namespace velmorak
