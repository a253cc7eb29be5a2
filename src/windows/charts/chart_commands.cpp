/*
 * Defines the chart menu commands as one table built at compile time, and carries out a chosen
 * command. Small builder functions derive each record's chart key, world view, slots and flags
 * from its menu and caption, so the rules live in the builders and the table holds mostly names. A
 * command is found by name, its slots are worked out and their dates checked, and only then is the
 * shared slot, display, request and window state changed. The drawing or prenatal selection step
 * comes last, because it follows from that state.
 */
#include "windows/charts/chart_commands.h"

#include "common/entry_validation.h"
#include "common/event_time.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace velmorak {

namespace {

constexpr std::string_view kGeo = "Geocentric";
constexpr std::string_view kTycho = "Tychonic";
constexpr std::string_view kHelio = "Heliocentric";
constexpr std::string_view kLemni = "Lemnicentric";
constexpr std::string_view kGeoHelio = "Geo/Helio";
// Four entries in each normal charts group share this caption, so a caption does not identify a
// command; the name does.
constexpr std::string_view kCrux = "----Compare with the Crucifixion";

// These paths are used both by the commands and by the submenu table, with ">" between a parent
// menu and its submenu. The prenatal builder also compares against one of them, so a changed text
// must stay the same constant everywhere.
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

// One chart from one slot. The time adjustment is allowed only for the active event, so the same
// chart made for the epoch has it switched off.
constexpr ChartCommand single(std::string_view name, std::string_view menu, std::string_view caption,
                              std::string_view key, std::string_view view, FirstSlot slot) {
    return ChartCommand{name, menu, caption, CommandKind::single, key, view, slot, SecondSlot::none,
                        slot == FirstSlot::active};
}

constexpr ChartCommand analysis(std::string_view name, std::string_view menu, std::string_view caption,
                                std::string_view key, FirstSlot slot, bool star_details) {
    // Built on a geocentric single chart, then given an explicit on or off for the star details.
    // The two conjunction commands of a menu share the key "star_analysis_conjunction", so this
    // flag is what makes their output differ; leaving it unset would carry over the choice of the
    // previous analysis.
    ChartCommand c = single(name, menu, caption, key, kGeo, slot);
    c.star_analysis_mode = star_details ? FlagSetting::on : FlagSetting::off;
    return c;
}

// The world view of a bi-wheel's caption fixes its key and flags; the menu fixes the
// slots and the time adjustment.
constexpr ChartCommand bi_wheel(std::string_view name, std::string_view menu, std::string_view caption,
                                std::string_view view_caption, FirstSlot first, SecondSlot second) {
    // Time adjustment needs the active event inside and something other than its epoch outside. So
    // comp_geo (active, compare) allows it, while epoch_birth_geo (active, epoch) and
    // epoch_geo_comp (epoch, compare_epoch) do not.
    ChartCommand c{name, menu, caption, CommandKind::double_chart, "geo_double", kGeo, first, second,
                   first == FirstSlot::active && second != SecondSlot::epoch};
    // The lemnicentric and heliocentric wheels have keys of their own and set neither the Tychonic
    // flag nor the double chart flags; the remaining views keep "geo_double" and set both.
    if (view_caption == kLemni) {
        c.chart_key = "lemni_double";
        c.world_view = kLemni;
    } else if (view_caption == kHelio) {
        c.chart_key = "helio_double";
        c.world_view = kHelio;
    } else {
        // "Geo/Tychonic" is a caption, not a stored world view: it gives Geocentric with
        // tychonic_view on, and the outer chart alone turns Tychonic. Plain "Tychonic" gives the
        // Tychonic world view with the flag off, and "Geocentric" gives Geocentric with the flag
        // off.
        c.world_view = view_caption == kTycho ? kTycho : kGeo;
        c.tychonic_view = view_caption == "Geo/Tychonic" ? FlagSetting::on : FlagSetting::off;
        c.sets_double_chart_flags = true;
    }
    return c;
}

constexpr ChartCommand prenatal(std::string_view name, std::string_view menu, std::string_view caption,
                                std::string_view key, std::string_view view, CommandKind kind) {
    // Only the active slot is recorded here; charted_slots adds the epoch when there is one. Time
    // adjustment is off for every prenatal chart.
    ChartCommand c{name, menu, caption, kind, key, view, FirstSlot::active, SecondSlot::none, false};
    // The menu decides this, not the key: eb_rect and geo_par share "prenatal_rect", but only
    // eb_rect, from the rectangular menu, is marked.
    c.prenatal_chart = menu == kRectangular;
    return c;
}

// The names are matched to charts by position alone. Too many names do not compile, but too few
// would, leaving the last commands with empty names.
template <std::size_t N>
using Names = std::array<std::string_view, N>;

// "Display chart" and, for the epoch, "Epoch charts" > "Normal Charts": a wheel in each
// world view, four of them followed by their comparison with the Crucifixion.
constexpr std::array<ChartCommand, 12> normal_charts(const Names<12>& n, std::string_view menu, FirstSlot s,
                                                     std::string_view geo_helio) {
    // The order here is the order of the names passed in, with the comparisons at positions 1, 3,
    // 5 and 11. Entries 0 and 10 share the key "geo1" and differ in world view, so the key alone
    // does not say which chart is drawn. The geo_helio caption is a parameter because the two
    // menus spell it differently.
    return {{
        single(n[0], menu, "Geocentric", "geo1", kGeo, s),
        bi_wheel(n[1], menu, kCrux, kGeo, s, SecondSlot::reference),
        single(n[2], menu, "Lemnicentric", "lem1", kLemni, s),
        bi_wheel(n[3], menu, kCrux, kLemni, s, SecondSlot::reference),
        single(n[4], menu, "Heliocentric", "helio1", kHelio, s),
        bi_wheel(n[5], menu, kCrux, kHelio, s, SecondSlot::reference),
        single(n[6], menu, "Triple heliocentric", "helio_triple", kHelio, s),
        single(n[7], menu, geo_helio, "geo_helio1", kGeoHelio, s),
        single(n[8], menu, "Triple world view", "geo_triple", kGeo, s),
        single(n[9], menu, "All planets", "display_all_planets", kGeo, s),
        single(n[10], menu, "Tychonic", "geo1", kTycho, s),
        bi_wheel(n[11], menu, kCrux, kTycho, s, SecondSlot::reference),
    }};
}

// "Display star charts" and "Epoch charts" > "Star Charts".
constexpr std::array<ChartCommand, 6> star_charts(const Names<6>& n, std::string_view menu, FirstSlot s,
                                                  std::string_view geo_helio) {
    // As with the normal charts, the first and last entries share a key, "star_geo", and are told
    // apart by world view.
    return {{
        single(n[0], menu, "Geocentric", "star_geo", kGeo, s),
        single(n[1], menu, "Geo sid/trop", "star_sid_trop", kGeo, s),
        single(n[2], menu, "Lemnicentric", "star_lem", kLemni, s),
        single(n[3], menu, "Heliocentric", "star_helio", kHelio, s),
        single(n[4], menu, geo_helio, "star_geo_helio", kGeoHelio, s),
        single(n[5], menu, "Tychonic", "star_geo", kTycho, s),
    }};
}

// The comparison bi-wheels: the first chart inside, the second outside.
constexpr std::array<ChartCommand, 5> comparison_charts(const Names<5>& n, std::string_view menu, FirstSlot first,
                                                        SecondSlot second) {
    // The caption after the menu is the text shown, and the one after that is what bi_wheel
    // derives the key and flags from. Three menus use this group and differ only in names and
    // slots: active with compare, epoch with compare_epoch, and epoch with compare.
    return {{
        bi_wheel(n[0], menu, "Geocentric", kGeo, first, second),
        bi_wheel(n[1], menu, "Lemnicentric", kLemni, first, second),
        bi_wheel(n[2], menu, "Heliocentric", kHelio, first, second),
        bi_wheel(n[3], menu, "Tychonic", kTycho, first, second),
        bi_wheel(n[4], menu, "Geo/Tychonic", "Geo/Tychonic", first, second),
    }};
}

// "Positional data in tabular form" and its epoch twin.
constexpr std::array<ChartCommand, 3> positional_data(const Names<3>& n, std::string_view menu, FirstSlot s) {
    // All three share the key "data1", so the world view is the only thing that selects the
    // table's contents.
    return {{
        single(n[0], menu, "Geocentric", "data1", kGeo, s),
        single(n[1], menu, "Lemnicentric", "data1", kLemni, s),
        single(n[2], menu, "Heliocentric", "data1", kHelio, s),
    }};
}

// The groups one after another, in menu order.
template <std::size_t... N>
constexpr std::array<ChartCommand, (N + ...)> joined(const std::array<ChartCommand, N>&... groups) {
    // The length is the sum of the group sizes, deduced from the arguments. The comma fold runs
    // left to right, copying a group and then moving the position on by its size: 12 normal charts
    // fill 0 to 11, the 6 star charts 12 to 17, and the comparison charts start at 18.
    std::array<ChartCommand, (N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(groups.begin(), groups.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return all;
}

constexpr auto A = FirstSlot::active;
constexpr auto E = FirstSlot::epoch;

// The stated size must equal the sum of the groups, or the initialisation does not compile, so
// adding or removing a command means changing 86 as well. Within a group, keep the names in the
// order its builder expects.
constexpr std::array<ChartCommand, 86> kCommands = joined(
    // Display chart: the active event; each crucifixion comparison follows the single
    // chart of its world view.
    normal_charts({"chart_geocentric", "geo_crux", "chart_lemniscate", "lem_crux", "chart_heliocentric", "hel_crux",
                   "display_helio_triple", "chart_geo_helio", "Display_triple", "chart_all_planets", "chart_hermetic",
                   "ty_crux"},
                  kDisplayChart, A, "Geo/helio"),

    // Display star charts.
    star_charts({"geo_star_chart", "sid_trop_star_chart", "lemniscate_star_chart", "helio_star_chart",
                 "geo_helio_star_chart", "her_star_chart"},
                kStarCharts, A, "Geo/helio"),

    // Display comparison charts: the active event inside, the compared event outside.
    comparison_charts({"comp_geo", "Comp_Lemni", "comp_helio", "Comp_hermetic", "comp_geo_her"}, kComparison, A,
                      SecondSlot::compare),

    // Geocentric Star Analysis.
    std::array<ChartCommand, 4>{{
        analysis("star_conjunctions", kStarAnalysis, "Conjunctions - with Star details",
                 "star_analysis_conjunction", A, true),
        analysis("star_conjunctions_l", kStarAnalysis, "Conjunctions - with Longitudes",
                 "star_analysis_conjunction", A, false),
        analysis("stars_horizon", kStarAnalysis, "Horizon and Meridian Planets and Stars - with Star details",
                 "star_analysis_horizon", A, true),
        analysis("star_horizon_p", kStarAnalysis,
                 "Horizon and Meridian Planets and star - with positional details", "star_analysis_horizon", A,
                 false),
    }},

    // Positional data in tabular form.
    positional_data({"au_geo", "au_lem", "au_hel"}, kPositional, A),

    // Epoch charts > Normal Charts: the active event's epoch.
    normal_charts({"epoch_normal_geo", "epoch_geo_crux", "epoch_normal_lem", "epoch_lem_crux", "epoch_normal_hel",
                   "epoch_hel_crux", "epoch_normal_triple_hel", "epoch_normal_geo_hel", "epoch_normal_triple_wv",
                   "epoch_all_planets", "epoch_normal_hermetic", "epoch_ty_crux"},
                  kNormalEpoch, E, "Geo/Helio"),

    // Epoch charts > Star Charts.
    star_charts({"geo_star_epoch", "epoch_star_sid_trop", "epoch_star_lem", "epoch_star_hel", "epoch_star_geo_hel",
                 "her_star_epoch"},
                kEpochStars, E, "Geo/Helio"),

    // Epoch charts > Epoch Epoch Comparison charts: both epochs.
    comparison_charts({"epoch_geo_comp", "epoch_lem_comp", "epoch_hel_comp", "epoch_her_comp", "epoch_geo_her_comp"},
                      kEpochEpoch, E, SecondSlot::compare_epoch),

    // Epoch charts > Epoch Event Comparison charts: the epoch with the compared event.
    comparison_charts({"epoch_event_geo_comp", "epoch_event_lemni_comp", "epoch_event_helio_comp",
                       "epoch_event_her_comp", "epoch_event_geo_her_comp"},
                      kEpochEvent, E, SecondSlot::compare),

    // Epoch charts > Geocentric Star Analysis.
    std::array<ChartCommand, 4>{{
        analysis("epoch_star_conjunctions", kEpochAnalysis, "Conjunctions - with star details",
                 "star_analysis_conjunction", E, true),
        analysis("epoch_star_conjunctions_1", kEpochAnalysis, "Conjunctions - with longitudes",
                 "star_analysis_conjunction", E, false),
        analysis("epoch_stars_horizon", kEpochAnalysis,
                 "Horizon and Meridian Planets and Stars - with star details", "star_analysis_horizon", E, true),
        analysis("epoch_star_horizon_1", kEpochAnalysis,
                 "Horizon and Meridian Planets and Stars - with longitudes", "star_analysis_horizon", E, false),
    }},

    // Epoch charts > Positional Data in Tabular Form.
    positional_data({"epoch_au_geo", "epoch_au_lemni", "epoch_au_helio"}, kEpochPositional, E),

    // Epoch/Birth charts: the event inside, its epoch outside.
    std::array<ChartCommand, 4>{{
        bi_wheel("epoch_birth_geo", kEpochBirth, "Geocentric", kGeo, A, SecondSlot::epoch),
        bi_wheel("epoch_birth_lem", kEpochBirth, "Lemnicentric", kLemni, A, SecondSlot::epoch),
        bi_wheel("epoch_birth_hel", kEpochBirth, "Heliocentric", kHelio, A, SecondSlot::epoch),
        bi_wheel("epoch_birth_her", kEpochBirth, "Tychonic", kTycho, A, SecondSlot::epoch),
    }},

    // Prenatal charts.
    std::array<ChartCommand, 17>{{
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
    }});

// "Epoch charts" and "Prenatal charts" stand here as parents only: no command names them directly
// as its menu, only the paths below them.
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

// Calling an empty std::function throws, so a step the caller did not supply is skipped instead.
void run_chart_step(const std::function<void()>& step) {
    if (step) step();
}

// With leave, the flag keeps whatever an earlier command or the caller gave it; on and off
// overwrite it.
void apply(FlagSetting setting, bool& flag) {
    if (setting != FlagSetting::leave) flag = setting == FlagSetting::on;
}

std::int16_t slot_of(FirstSlot first, const ChartSlots& slots) {
    // Everything except epoch resolves to the active slot, including none. The one command with
    // none, planetary_motion, never gets this far, because charted_slots returns no slots for its
    // kind.
    return first == FirstSlot::epoch ? slots.epoch_slot : slots.active_slot;
}

std::int16_t slot_of(SecondSlot second, const ChartSlots& slots) {
    switch (second) {
    case SecondSlot::compare: return slots.compare_slot;
    case SecondSlot::compare_epoch:
        // A compared event's epoch lies a fixed offset above its own slot, so it follows
        // compare_slot when that changes. The sum is an int, hence the cast back.
        return static_cast<std::int16_t>(slots.compare_slot + ChartSlots::kEpochOffset);
    case SecondSlot::epoch: return slots.epoch_slot;
    case SecondSlot::reference: return kReferenceEventSlot;
    case SecondSlot::none: break;
    }
    // Reached only for none, which no bi-wheel in the table uses; single charts do not ask for a
    // second slot.
    return 0;
}

}  // namespace

// The span refers to a table with static storage, so it and the pointers taken from it stay valid
// for the whole run.
std::span<const ChartCommand> chart_commands() { return kCommands; }

std::span<const ChartSubmenu> chart_submenus() { return kSubmenus; }

// Exact, case-sensitive match, returning the table's own record, so the caller must not free it.
// An unknown name gives nullptr, to be tested before the command is run.
const ChartCommand* find_chart_command(std::string_view name) {
    for (const ChartCommand& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

// The slots whose events a command draws, inner chart before outer. run_chart_command uses the
// list for its date check, so a new command kind has to name its slots here or its dates go
// unchecked.
std::vector<std::int16_t> charted_slots(const ChartCommand& command, const ChartSlots& slots) {
    switch (command.kind) {
    case CommandKind::single:
        return {slot_of(command.first, slots)};
    case CommandKind::double_chart:
        return {slot_of(command.first, slots), slot_of(command.second, slots)};
    case CommandKind::prenatal:
    case CommandKind::partial_prenatal:
        // The epoch slot counts only when the active event is marked as having an epoch; otherwise
        // an unused slot could get the whole prenatal chart refused.
        if (slots.at(slot_column::F_epoch_exists, slots.active_slot) == "Y")
            return {slots.active_slot, slots.epoch_slot};
        return {slots.active_slot};
    // Planetary motion draws no event, so the list is empty and there is no date to check.
    case CommandKind::planetary_motion:
        break;
    }
    return {};
}

void run_chart_command(const ChartCommand& command, ChartSlots& slots, DisplayState& display,
                       ChartRequest& request, ChartWindowState& window, const ChartCommandSteps& steps) {
    // All dates are tested before anything is changed. If the inner event of a bi-wheel passes and
    // the outer one does not, the command still stops here, with the display, request and window
    // as they were. The message is optional; the refusal is not.
    for (const std::int16_t slot : charted_slots(command, slots)) {
        if (!event_date_served(event_time_fields(slots.slots[static_cast<std::size_t>(slot)]))) {
            if (steps.show_message) steps.show_message(date_span_refusal(slots.at(slot_column::F_gj, slot)));
            return;
        }
    }
    switch (command.kind) {
    // This kind finishes on its own and returns, so it touches neither the slots nor the chart
    // request and does not ask for a new chart. It is also the only branch that ends the aspect
    // pattern mode.
    case CommandKind::planetary_motion:
        run_chart_step(steps.load_planetary_motion_options);
        display.chart_key = std::string(command.chart_key);
        window.motion_mode = true;
        display.world_view = std::string(command.world_view);
        display.print_to_printer = false;
        run_chart_step(steps.load_colour_sets);
        run_chart_step(steps.read_aspect_set);
        window.flags.adjust_time_allowed = false;
        window.flags.aspect_pattern_mode = false;
        window.chart_popup_allowed = true;
        display.return_window = "chart";
        run_chart_step(steps.screen_display);
        return;

    // Nothing is drawn here: the command hides the main window, prepares the active slot, key and
    // view, and hands over to the prenatal selection. It returns before the common ending, so the
    // aspect set, pop-up permission and return window are left alone.
    case CommandKind::partial_prenatal:
        run_chart_step(steps.load_chart_options);
        run_chart_step(steps.hide_main_window);
        display.print_to_printer = false;
        run_chart_step(steps.load_colour_sets);
        slots.display_slot = slots.active_slot;
        display.chart_key = std::string(command.chart_key);
        display.world_view = std::string(command.world_view);
        run_chart_step(steps.show_prenatal_selected);
        return;

    case CommandKind::prenatal:
        run_chart_step(steps.load_chart_options);
        display.print_to_printer = false;
        run_chart_step(steps.load_colour_sets);
        slots.display_slot = slots.active_slot;
        display.chart_key = std::string(command.chart_key);
        display.world_view = std::string(command.world_view);
        run_chart_step(steps.read_aspect_set);
        // Only ever switched on here. A prenatal command without the mark leaves the request's
        // value as it finds it.
        if (command.prenatal_chart) request.prenatal_chart = true;
        break;

    case CommandKind::single:
    case CommandKind::double_chart:
        run_chart_step(steps.load_chart_options);
        // A single chart is addressed by display_slot and a bi-wheel by the first and second chart
        // slots. Each kind leaves the other's slots untouched, so they may still hold values from
        // an earlier command.
        if (command.kind == CommandKind::single) {
            slots.display_slot = slot_of(command.first, slots);
        } else {
            slots.first_chart_slot = slot_of(command.first, slots);
            slots.second_chart_slot = slot_of(command.second, slots);
            // Only the geocentric and Tychonic wheels raise these flags; for the lemnicentric and
            // heliocentric ones they stay as they were.
            if (command.sets_double_chart_flags) request.double_chart_flags = {true, true};
            request.double_chart_kind = "C";
        }
        display.chart_key = std::string(command.chart_key);
        display.world_view = std::string(command.world_view);
        apply(command.star_analysis_mode, request.star_analysis_mode);
        display.print_to_printer = false;
        run_chart_step(steps.load_colour_sets);
        run_chart_step(steps.read_aspect_set);
        break;
    }

    // Common ending of the prenatal, single and double charts. The permission to adjust the time
    // is overwritten by each of them, so it always matches the chart about to be shown.
    window.chart_popup_allowed = true;
    window.flags.adjust_time_allowed = command.adjust_time_allowed;
    // A chart asked for during an adjustment (from the chart window's pop-up menu) shows
    // the adjusted moment; any other is a chart of its own events.
    if (!window.flags.adjust_time_active) window.new_chart_requested = true;
    display.return_window = "chart";
    // Has to come before the drawing step, since the aspect figure of a bi-wheel reads this flag
    // to put its outer chart in the Tychonic view. Commands set to leave keep the previous value.
    apply(command.tychonic_view, request.tychonic_view);
    run_chart_step(steps.screen_display);
}

}  // namespace velmorak
