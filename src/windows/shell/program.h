#pragma once
// The program's state, owned once and handed by reference to the procedures that
// use it. Two Programs are independent of each other.

#include "biography/biography_run.h"
#include "core/calculation_state.h"
#include "core/chart_pipeline.h"
#include "core/messages.h"
#include "common/menu_state.h"
#include "common/zodiac_setup.h"
#include "data/chart_slots.h"
#include "data/entry_window_model.h"
#include "data/event_store.h"
#include "data/options_state.h"
#include "data/reference_databases.h"
#include "data/star_catalogue.h"
#include "platform/db/data_folder_lock.h"
#include "display/display_state.h"
#include "listings/aspect_listing.h"
#include "windows/charts/chart_commands.h"
#include "windows/shell/main_window_model.h"
#include "windows/events/event_transfer_model.h"
#include "windows/shell/tool_commands.h"
#include "windows/shell/window_registry.h"

#include <optional>
#include <string>

namespace velmorak {

class Program {
public:
    Program(Messages& messages, std::string data_folder)
        : messages(messages), data_folder(std::move(data_folder)) {
        set_start_glyphs(calculation.position_lists);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Messages& messages;
    std::string data_folder;
    // The data folder's lock, taken as the program starts and held to its end.
    std::optional<db::DataFolderLock> data_folder_lock;

    CalculationState calculation;
    ChartSlots chart_slots;
    EventsLocation events;
    EntryWindowModel entry_window;
    ProgramOptions program_options;
    ChartOptions chart_options;
    CurrentOptionSet current_option_set;
    AspectSet aspect_set;
    ColourSet colour_set;
    StarCatalogue star_catalogue;
    ReferenceDatabases reference_databases;
    DisplayState display;
    ZodiacState zodiac;

    // The main window: its menu state, the panels' colours, and the colour-set
    // editor's device (1 screen, 0 printer) as its colour lists set it.
    MenuState menu_state;
    PanelColours panel_colours{};
    std::int16_t colour_set_mode = 1;
    // What the tool commands set for the windows they open.
    ToolCommandState tools;
    // The two sides of the event transfer window, kept for the whole run.
    TransferSides move_events_sides;

    // The chart request and the chart window's flags.
    ChartRequest chart_request;
    ChartWindowState chart_window;
    // The predictive set-up the printed header of a progression or biography chart names.
    PredictiveOptions predictive_options;

    // The biography run the biography windows start, page and restart.
    BiographyRun biography;
    // The aspect listing: its ticks and choices, counters and kept rows, for the run.
    AspectListing aspect_listing;

    // The windows built so far; their commands are offered only once they are here.
    WindowRegistry windows;
};

}  // namespace velmorak
