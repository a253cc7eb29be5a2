#include "windows/shell/window_registry.h"

#include <array>
#include <utility>

namespace velmorak {

namespace {

// The commands of the main window's tool table wait for their windows there
// (tool_commands.h); these are the others.
constexpr std::array<CommandWindow, 11> kCommandWindows = {{
    // Planetary phenomena > Display Planetary Motion: the motion frame of the chart window.
    {"planetary_motion", "pl_motion"},
    // The entry window's information buttons: the information window.
    {"des_version", "infosclose"},
    {"groups", "infosclose"},
    {"LMZ", "infosclose"},
    {"sources", "infosclose"},
    {"time_zones", "infosclose"},
    // CALCULATE/CHANGE EPOCH: the epoch options window.
    {"calculate_epoch", "Epoch_options"},
    // The partial rectangular prenatal charts: the prenatal selection window, which
    // asks for their day range.
    {"geo_par", "Prenatal_Selected"},
    {"lem_par", "Prenatal_Selected"},
    {"helio_par", "Prenatal_Selected"},
    {"her_par", "Prenatal_Selected"},
}};

// The names of the windows the tool commands open.
constexpr std::array<std::pair<ToolWindowId, std::string_view>, 30> kToolWindowNames = {{
    {ToolWindowId::import_births, "ADB"},
    {ToolWindowId::analysis_database, "analysis_database"},
    {ToolWindowId::predictive_print, "predictive_print"},
    {ToolWindowId::biography, "BIOGRAPHY"},
    {ToolWindowId::similars, "SIMILARS"},
    {ToolWindowId::listing_planetary, "listing_planetary"},
    {ToolWindowId::listing_aspects, "listing_aspects"},
    {ToolWindowId::listing_elements, "listings_elements"},
    {ToolWindowId::listing_stars, "listings_stars"},
    {ToolWindowId::list_only_stars, "list_only_stars"},
    {ToolWindowId::monthly, "monthly"},
    {ToolWindowId::ephemeris_to_file, "EPHEMERIS_TO_FILE"},
    {ToolWindowId::planetary_phenomena, "planetary_aspects"},
    {ToolWindowId::help_topics, "help_topics_files"},
    {ToolWindowId::training_videos, "TV_files"},
    {ToolWindowId::information, "infosclose"},
    {ToolWindowId::chart_print, "CHART_PRINT"},
    {ToolWindowId::events_database, "DBOPEN"},
    {ToolWindowId::event_transfer, "Move_Events"},
    {ToolWindowId::backup, "back_up"},
    {ToolWindowId::listing_tables, "Listing_tables"},
    {ToolWindowId::program_options, "Program_options"},
    {ToolWindowId::zodiacs, "ZODIACS"},
    {ToolWindowId::aspect_sets, "aspect"},
    {ToolWindowId::colour_sets, "COLOURS"},
    {ToolWindowId::star_database, "star_database"},
    {ToolWindowId::star_options, "Star_options"},
    {ToolWindowId::fixed_points, "FIXED_POINTS"},
    {ToolWindowId::places, "LAT_LONG"},
    {ToolWindowId::printer_setup, "printer_setup"},
}};

}  // namespace

bool WindowRegistry::open(std::string_view name, const std::string& argument) const {
    const auto found = windows_.find(name);
    if (found == windows_.end() || !found->second) return false;
    found->second(argument);
    return true;
}

std::vector<std::string> WindowRegistry::names() const {
    std::vector<std::string> names;
    names.reserve(windows_.size());
    for (const auto& [name, open] : windows_) names.push_back(name);
    return names;
}

std::span<const CommandWindow> command_windows() { return kCommandWindows; }

std::string_view tool_window_name(ToolWindowId window) {
    for (const auto& [id, name] : kToolWindowNames) {
        if (id == window) return name;
    }
    return {};
}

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
