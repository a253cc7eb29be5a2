/*
 * Looks up a tool command by its control's name and carries out its steps one after another. The
 * builders item, button, listing and help_info fill a constant table at compile time;
 * tool_commands and find_tool_command hand out views of that table. run_tool_command takes one
 * row, writes modes and the saved events location into the caller's variables, and calls the
 * caller's functions for the rest. The order inside a row matters, because a mode or a saved
 * location has to be in place before a later step relies on it. State that a row does not write
 * keeps the value an earlier command left.
 */
#include "windows/shell/tool_commands.h"

#include <algorithm>

namespace velmorak {

namespace {

using S = ToolStep;
using W = ToolWindowId;

// These texts are menu paths, so rows that share a constant land in the same menu; a misspelt
// literal in a single row would name a different one.
constexpr std::string_view kEvents = "Events";
constexpr std::string_view kSearches = "Searches";
// The '>' puts these rows one level down, in a submenu of "Searches"; its first part has to match
// kSearches exactly.
constexpr std::string_view kSimilars = "Searches>Search for similar charts";
constexpr std::string_view kListings = "Listings";
constexpr std::string_view kEphemeris = "Ephemeris";
constexpr std::string_view kPhenomena = "Planetary phenomena";
constexpr std::string_view kHelp = "Help";

// Steps may be given as a shorter list: the missing places are value-initialised to
// ToolStep::none, whose value is 0. {S::show_window} therefore becomes show_window followed by six
// none.
constexpr ToolCommand item(std::string_view name, std::string_view menu, std::string_view caption, W window,
                           std::array<ToolStep, 7> steps) {
    return ToolCommand{name, caption, ToolPlace::menu, menu, window, steps};
}

// A button has no menu path, so that field stays empty. Only rows whose opened window needs a
// caption of its own pass window_caption, as the two colour set buttons do to tell their shared
// window's uses apart.
constexpr ToolCommand button(std::string_view name, std::string_view caption, W window,
                             std::array<ToolStep, 7> steps, std::string_view window_caption = {}) {
    return ToolCommand{name, caption, ToolPlace::button, {}, window, steps, window_caption};
}

// A listing window: it may open other tables, so the active one is saved first.
constexpr ToolCommand listing(std::string_view name, std::string_view caption, W window) {
    // The save step also makes needs_events_database answer true for these rows.
    return item(name, kListings, caption, window,
                {S::save_events_location, S::hide_main, S::load_listings_options, S::show_window});
}

// Built apart from the other rows because item has no parameter for text_file. The text is loaded
// after show_window, so the information window is already up when it receives the file name.
constexpr ToolCommand help_info() {
    ToolCommand c = item("help_info", kHelp, "Help - Information", W::information, {S::show_window, S::load_help_text});
    c.text_file = "I help.rtf";
    return c;
}

// The row order is the order tool_commands hands out. The count is part of the type: more than 35
// rows would not compile, while fewer would leave rows with empty names at the end, which
// find_tool_command("") would then return.
constexpr std::array<ToolCommand, 35> kCommands = {{
    // Events menu (New, Search, Edit and Save, and Exit are the event commands).
    item("adb_import", kEvents, "Import Birth Data", W::import_births, {S::show_window, S::hide_main}),
    item("analysis_db_create", kEvents, "Analysis Database", W::analysis_database,
         {S::show_window, S::hide_main, S::save_events_location}),

    // Searches.
    item("print_predictive_charts", kSearches, "Print predictive charts", W::predictive_print, {S::show_window}),
    item("transits", kSearches, "Transit search", W::biography,
         {S::transits, S::lifetime_period, S::load_biography_options, S::hide_main, S::show_window}),
    item("progressions", kSearches, "Progression search", W::biography,
         {S::progressions, S::load_biography_options, S::prenatal_period, S::hide_main, S::show_window}),
    item("selected_events", kSimilars, "In selected events below", W::similars,
         {S::similars_in_events, S::show_window, S::hide_main}),
    item("selected_tables", kSimilars, "In selected tables of events", W::similars,
         {S::similars_in_tables, S::show_window, S::hide_main}),
    // The period stays as the last command or the biography window left it.
    item("tarvik_biog", kSearches, "Biography of the birth chart", W::biography,
         {S::biography_of_birth, S::load_biography_options, S::hide_main, S::show_window}),

    // Listings.
    listing("list_planetary", "List planetary positions for selected events", W::listing_planetary),
    listing("list_seperations", "List aspects or separations for selected events", W::listing_aspects),
    listing("list_aspects", "List aspects between planets and elements for selected events", W::listing_elements),
    listing("list_star_aspects", "List aspects between planets and stars for selected events", W::listing_stars),
    item("list_stars", kListings, "List selected stars", W::list_only_stars,
         {S::save_events_location, S::load_listings_options, S::show_window, S::hide_main}),

    // Ephemeris: one window in two modes, each showing its own frames.
    item("monthly_ephemeris", kEphemeris, "Monthly ephemeris", W::monthly,
         {S::load_ephemeris_options, S::monthly_ephemeris_mode, S::show_window, S::prepare_window, S::hide_main}),
    item("star_calender", kEphemeris, "Star calendar ephemeris", W::monthly,
         {S::load_ephemeris_options, S::star_calendar_mode, S::show_window, S::prepare_window, S::hide_main}),
    item("save_ephemeris", kEphemeris, "Save an ephemeris to a file", W::ephemeris_to_file,
         {S::load_ephemeris_options, S::hide_main, S::show_window}),

    // Planetary phenomena (after "Display Planetary Motion", a chart command).
    item("phem_aspects", kPhenomena, "Search for planetary phenomena", W::planetary_phenomena,
         {S::hide_main, S::show_window}),

    // Help.
    item("help_topics", kHelp, "Help - Topics", W::help_topics, {S::hide_main, S::show_window}),
    item("help_videos", kHelp, "Help - Training Videos", W::training_videos, {S::hide_main, S::show_window}),
    help_info(),

    // The menu bar's own command.
    ToolCommand{"print_event_charts", "Print charts", ToolPlace::menu_bar, {}, W::chart_print,
                {S::hide_main, S::load_chart_options, S::show_window}},

    // Buttons: the events database and table, then the settings.
    button("open_db", "SELECT", W::events_database, {S::save_events_location, S::show_window, S::hide_main}),
    button("organize", "ORGANISE EVENTS", W::event_transfer, {S::save_events_location, S::show_window, S::hide_main}),
    button("zodiac_options", "ZODIAC", W::zodiacs, {S::show_window, S::prepare_window, S::hide_main}),
    button("aspect_set_options", "ASPECT / ORB SET", W::aspect_sets,
           {S::hide_main, S::show_window, S::prepare_window, S::aspect_set_unchanged}),
    // The mode is set before the editor's own set-up, which shows it in the caption.
    button("colour_options", "DISPLAY COLOURS", W::colour_sets,
           {S::hide_main, S::show_window, S::colours_for_screen, S::prepare_window},
           "COLOURS SETS USED TO DISPLAY CHARTS AND TABLES ETC. ON THE SCREEN"),
    button("printer_options", "PRINTER COLOURS", W::colour_sets,
           {S::hide_main, S::show_window, S::colours_for_printer, S::prepare_window},
           "COLOURS SETS FOR PRINTING CHARTS AND DATA ETC. ON A COLOUR PRINTER"),
    button("chart_options", "DISPLAY OPTIONS", W::program_options,
           {S::hide_main, S::load_chart_options, S::show_window, S::apply_display_options, S::set_chart_menus}),
    // The printer dialog over the main window; choosing a printer starts no print job.
    button("printer_setup_options", "PRINTER SETUP", W::printer_setup, {S::show_window}),
    button("star_options_config", "STAR OPTIONS", W::star_options, {S::show_window, S::hide_main}),
    button("star_database_options", "STAR DATABASE", W::star_database, {S::show_window, S::hide_main}),
    button("Fixed_points_activate", "FIXED POINTS", W::fixed_points, {S::show_window, S::hide_main}),
    // The place editor opens for browsing and editing: no window waits for a place.
    button("places_options", "ATLAS DATABASE", W::places, {S::hide_main, S::show_window}),
    button("listings_tables_options", "SELECT TABLES FOR LISTINGS AND SIMILARS", W::listing_tables,
           {S::save_events_location, S::show_window, S::hide_main}),
    button("backup", "BACKUP USER FILES do this regularly", W::backup, {S::show_window, S::hide_main}),
}};

// Calling an empty std::function throws std::bad_function_call, so a step the caller left unset is
// skipped here and the row goes on with its next step.
void run_tool_step(const std::function<void()>& f) {
    if (f) f();
}

}  // namespace

// The span refers to static storage, so it and the rows stay valid for the whole run and nobody
// has to free them.
std::span<const ToolCommand> tool_commands() { return kCommands; }

// The comparison is exact, case included: "Fixed_points_activate" is found,
// "fixed_points_activate" is not. The pointer refers into the constant table and must not be
// deleted.
const ToolCommand* find_tool_command(std::string_view name) {
    for (const ToolCommand& c : kCommands)
        if (c.name == name) return &c;
    // An unknown name is an ordinary result, so callers have to test for null before they pass the
    // row on.
    return nullptr;
}

// The answer is derived from the row's steps, not stored in it, so adding or removing a
// save_events_location step changes it too.
bool needs_events_database(const ToolCommand& command) {
    // Both of these rows contain save_events_location, so they have to be taken out before the
    // search below, which would answer true for them.
    if (command.window == W::events_database || command.window == W::analysis_database) return false;
    // For example, "organize" has the step and gives true; "backup" has only show_window and
    // hide_main and gives false.
    return std::find(command.steps.begin(), command.steps.end(), S::save_events_location) != command.steps.end();
}

// Steps run synchronously, each finishing before the next begins. If a callback throws, the
// remaining steps do not run and the state written so far stays as it is.
void run_tool_command(const ToolCommand& command, ToolCommandState& state, std::int16_t& colour_set_mode,
                      const EventsLocation& events, const ToolCommandSteps& steps) {
    for (const ToolStep step : command.steps) {
        // There is no default case, so a ToolStep added without a case here would do nothing at
        // run time and the loop would simply continue.
        switch (step) {
        // The first none ends the whole row, so a step placed after one would never run.
        // "printer_setup_options" makes one call and returns here on its second step.
        case S::none: return;
        case S::save_events_location:
            // The values follow the field order of SavedEventsLocation; its four fields are all
            // strings, so a swapped pair could go unnoticed. The strings are copied, so later
            // changes to the active location leave them alone, but the next command with this step
            // overwrites them.
            state.saved_events_location = {events.db_name, events.db_path, events.db_table, events.events_index};
            break;
        case S::hide_main: run_tool_step(steps.hide_main); break;
        case S::show_window: run_tool_step(steps.show_window); break;
        case S::prepare_window: run_tool_step(steps.prepare_window); break;
        case S::load_chart_options: run_tool_step(steps.load_chart_options); break;
        case S::load_biography_options: run_tool_step(steps.load_biography_options); break;
        case S::load_ephemeris_options: run_tool_step(steps.load_ephemeris_options); break;
        case S::load_listings_options: run_tool_step(steps.load_listings_options); break;
        case S::apply_display_options: run_tool_step(steps.apply_display_options); break;
        case S::set_chart_menus: run_tool_step(steps.set_chart_menus); break;
        case S::biography_of_birth: state.biography_kind = "B"; break;
        case S::transits: state.biography_kind = "T"; break;
        case S::progressions: state.biography_kind = "P"; break;
        // The letters mean different things in the two fields: "T" is transits as a kind but
        // lifetime as a period. After "transits" both are "T"; "tarvik_biog" then sets only the
        // kind to "B", so the period is still "T" unless something else changed it.
        case S::lifetime_period: state.biography_period = "T"; break;
        case S::prenatal_period: state.biography_period = "B"; break;
        case S::monthly_ephemeris_mode: state.monthly_mode = 1; break;
        case S::star_calendar_mode: state.monthly_mode = 2; break;
        case S::similars_in_events: state.similars_source = 1; break;
        case S::similars_in_tables: state.similars_source = 2; break;
        // The colour mode lives in a variable of the caller's, not in ToolCommandState, and keeps
        // its value after the command ends.
        case S::colours_for_screen: colour_set_mode = 1; break;
        case S::colours_for_printer: colour_set_mode = 0; break;
        case S::aspect_set_unchanged: run_tool_step(steps.aspect_set_unchanged); break;
        case S::load_help_text:
            // Tested here because run_tool_step takes only functions without arguments. A row that
            // used this step without setting text_file would pass an empty name.
            if (steps.load_help_text) steps.load_help_text(command.text_file);
            break;
        }
    }
}

}  // namespace velmorak
