#pragma once
// The tool commands of the main window: every menu item and button that opens another
// window (a settings editor, a listing or search window, the ephemeris windows, the
// event database tools, the place editor, the import, the print and help windows).
// A command prepares a little shared state for the window it opens (a mode, the
// option set of its context, a copy of where the active events table is), shows the
// window and as a rule hides the main window; the window shows the main window again
// when the user leaves it.
//
// The commands differ only in their values, so they are one table of data and one
// routine that runs a row. A row's control is enabled only while the window it opens
// is there: each window registers its opener with the shell when it is built.

#include "data/event_store.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace velmorak {

// The windows the tool commands open.
enum class ToolWindowId {
    import_births,
    analysis_database,
    predictive_print,
    biography,
    similars,
    listing_planetary,
    listing_aspects,
    listing_elements,
    listing_stars,
    list_only_stars,
    monthly,
    ephemeris_to_file,
    planetary_phenomena,
    help_topics,
    training_videos,
    information,
    chart_print,
    events_database,  // choosing, making and deleting events databases and tables
    event_transfer,   // copying, moving and deleting events between tables
    backup,
    listing_tables,
    program_options,
    zodiacs,
    aspect_sets,
    colour_sets,
    star_database,
    star_options,
    fixed_points,
    places,
    printer_setup,
};

// One step of a command, run in the row's order.
enum class ToolStep : std::uint8_t {
    none,                  // fills the rest of a row's steps
    save_events_location,  // the active database, folder, table and index, for the window to restore
    hide_main,
    show_window,
    prepare_window,  // the opened window's own set-up (frames, focus, caption) after it is shown
    load_chart_options,
    load_biography_options,
    load_ephemeris_options,
    load_listings_options,
    apply_display_options,
    set_chart_menus,
    biography_of_birth,          // biography_kind "B"
    transits,                    // biography_kind "T"
    progressions,                // biography_kind "P"
    lifetime_period,             // biography_period "T"
    prenatal_period,             // biography_period "B"
    monthly_ephemeris_mode,      // monthly_mode 1
    star_calendar_mode,          // monthly_mode 2
    similars_in_events,          // similars_source 1: the ticked events of the main window
    similars_in_tables,          // similars_source 2: the events of the selected tables
    colours_for_screen,          // colour_set_mode 1
    colours_for_printer,         // colour_set_mode 0
    aspect_set_unchanged,        // the aspect editor starts without unsaved edits
    load_help_text,              // the information window shows the row's text file
};

// Where a command's control is: an item of a menu (path below the menu bar, parts
// joined by '>'), an item of the menu bar itself, or a button of the main window.
enum class ToolPlace { menu, menu_bar, button };

struct ToolCommand {
    std::string_view name;     // the control's name
    std::string_view caption;  // the menu text or button caption
    ToolPlace place;
    std::string_view menu;     // for ToolPlace::menu
    ToolWindowId window;
    std::array<ToolStep, 7> steps;
    std::string_view window_caption = {};  // the caption the command gives the opened window
    std::string_view text_file = {};       // the information text the command shows
};

// Every tool command: the menu items in menu order (Events, Searches, Listings,
// Ephemeris, Planetary phenomena, Help, then "Print charts" on the menu bar), then
// the buttons in the order the main window shows them.
std::span<const ToolCommand> tool_commands();
const ToolCommand* find_tool_command(std::string_view name);
// Whether the command's window works on the active events database (it saves the active
// location to come back to). SELECT, which chooses one, and the analysis database, which
// reads only the folder, open without one.
bool needs_events_database(const ToolCommand& command);

// Where the active events table was when a database tool opened; the tool puts it
// back when it is left.
struct SavedEventsLocation {
    std::string db_name, db_path, db_table, events_index;
};

// The shared state the commands set for the windows they open.
struct ToolCommandState {
    SavedEventsLocation saved_events_location;
    std::string biography_kind = "B";    // "B" biography, "T" transits, "P" progressions and directions
    std::string biography_period = "B";  // "B" prenatal, "T" lifetime
    std::int16_t monthly_mode = 1;       // 1 monthly ephemeris, 2 star calendar
    std::int16_t similars_source = 1;    // 1 ticked events, 2 selected tables
};

// The steps that reach other parts of the program. Each may be empty, except that a
// row runs only when its window's opener is there (the caller checks).
struct ToolCommandSteps {
    std::function<void()> hide_main;
    std::function<void()> show_window;
    std::function<void()> prepare_window;
    std::function<void()> load_chart_options;
    std::function<void()> load_biography_options;
    std::function<void()> load_ephemeris_options;
    std::function<void()> load_listings_options;
    std::function<void()> apply_display_options;
    std::function<void()> set_chart_menus;
    std::function<void()> aspect_set_unchanged;
    std::function<void(std::string_view)> load_help_text;
};

// Runs a row: its steps in order. The state steps write `state` and
// `colour_set_mode` (1 screen, 0 printer); saving the events location copies `events`.
void run_tool_command(const ToolCommand& command, ToolCommandState& state, std::int16_t& colour_set_mode,
                      const EventsLocation& events, const ToolCommandSteps& steps);

}  // namespace velmorak
