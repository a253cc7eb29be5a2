#include "windows/window_registry.h"

#include <array>

namespace velmorak {

namespace {

constexpr std::array<CommandWindow, 28> kCommandWindows = {{
    // Events menu and the entry window's search button: the event search window.
    {"chart_search_db", "CHART_SEARCH"},
    {"search_record", "CHART_SEARCH"},
    // Planetary phenomena > Display Planetary Motion: the motion frame of the chart window.
    {"planetary_motion", "pl_motion"},
    // The entry window's information buttons: the information window.
    {"des_version", "infosclose"},
    {"groups", "infosclose"},
    {"LMZ", "infosclose"},
    {"sources", "infosclose"},
    {"time_zones", "infosclose"},
    // The main window's buttons.
    {"calculate_epoch", "Epoch_options"},
    {"open_db", "DBOPEN"},
    {"organize", "Move_Events"},
    {"backup", "back_up"},
    {"listings_tables_options", "Listing_tables"},
    {"chart_options", "Program_options"},
    {"zodiac_options", "ZODIACS"},
    {"aspect_set_options", "aspect"},
    {"colour_options", "COLOURS"},
    {"printer_options", "COLOURS"},
    {"star_database_options", "star_database"},
    {"star_options_config", "Star_options"},
    {"Fixed_points_activate", "FIXED_POINTS"},
    {"places_options", "LAT_LONG"},
    {"printer_setup_options", "printer_setup"},
    // Help.
    {"help_topics", "help_topics_files"},
    {"help_videos", "TV_files"},
    {"help_info", "infosclose"},
    // Events menu: the import of birth records.
    {"adb_import", "ADB"},
    {"print_predictive_charts", "predictive_print"},
}};

}  // namespace

bool WindowRegistry::open(std::string_view name, const std::string& argument) const {
    const auto found = windows_.find(name);
    if (found == windows_.end() || !found->second) return false;
    found->second(argument);
    return true;
}

std::span<const CommandWindow> command_windows() { return kCommandWindows; }

std::string_view window_of_command(std::string_view command) {
    for (const CommandWindow& c : kCommandWindows) {
        if (c.command == command) return c.window;
    }
    return {};
}

bool command_built(std::string_view command, const WindowRegistry& windows) {
    const std::string_view window = window_of_command(command);
    return window.empty() || windows.has(window);
}

}  // namespace velmorak
