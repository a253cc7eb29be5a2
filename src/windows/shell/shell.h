#pragma once
// The running program's windows and what ties them to the program state: the start-up
// sequence, the main window's commands, the chart window and the output driver.
// The rules live in the window models; this class carries them out on the widgets.

#include "core/tabulated_bodies.h"
#include "data/data_backup.h"
#include "data/event_options.h"
#include "data/event_store.h"
#include "display/canvas.h"
#include "display/output_drivers.h"
#include "display/program_canvas_sources.h"
#include "display/qt_surface.h"
#include "windows/charts/chart_window_model.h"
#include "windows/shell/option_lists.h"
#include "windows/shell/program.h"
#include "windows/shell/tool_commands.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace velmorak {

class MainWindow;
class ChartWindow;
class ErrorListWindow;
class EventEntryWindow;
class PlaceWindow;
class AtlasWindow;
class PlaceAtlasWindow;
class QtMessages;
class ProgramChartDrawings;
class ProgramChartPages;
class ChartPrintWindow;
class SettingsWindows;
class EventsDatabaseWindow;
class EventSearchWindow;
class EventTransferWindow;
class BackupWindow;
class StarWindows;
class ListingWindows;
class SimilarsWindows;
class StarListingWindows;
class EphemerisExportWindow;
class AnalysisWindow;
class EphemerisWindows;
class PhenomenaWindows;
class HelpWindows;
class ImportWindow;
class BiographyWindows;
class ChartFigureFrames;
class EpochWindows;

class Shell : public EventStoreHooks, public ChartWindowHooks, public OutputDriverWindows {
public:
    // desktop_messages: the message boxes, which take the main window as their parent
    // once it exists; may be null (tests record the program's messages instead).
    explicit Shell(Program& program, QtMessages* desktop_messages = nullptr);
    ~Shell() override;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // The start-up sequence; ends by showing the main window.
    void start();

    Program& program() { return program_; }
    MainWindow& main_window();
    ChartWindow& chart_window();
    ChartWindowModel& chart_model() { return chart_model_; }
    EventEntryWindow& entry_window() { return *entry_; }
    // The place window: the entry window's place button asks it; the main window's
    // place command opens it with open_for_maintenance().
    PlaceWindow& place_window() { return *places_; }
    // The atlas windows: the entry window's (its place button with the atlas in use) and
    // the place-only one that the epoch, predictive and biography item windows ask.
    AtlasWindow& atlas_window() { return *atlas_; }
    PlaceAtlasWindow& place_atlas_window() { return *place_atlas_; }
    // The event store of the active events table, working on the entry window.
    EventStore& store();
    Canvas& canvas() { return canvas_; }
    // The drawings by routine name; the chart drawings add theirs.
    PageRoutines& page_routines() { return routines_; }
    // How the chart window's Exit shows a window that asked for a chart (the epoch,
    // biography, predictive, monthly and prenatal windows register theirs); a target
    // without one shows the main window.
    void set_return_window(ReturnTarget target, std::function<void()> show) {
        return_windows_[target] = std::move(show);
    }
    // The wheels' context and tables (the chart pages place their tables by the
    // square of the wheel drawn last).
    ProgramChartDrawings& chart_drawings() { return *drawings_; }
    // The error list every whole-window check reports to.
    ErrorListWindow& error_list() { return *errors_; }
    // The zodiac, aspect set, colour set and program options editors.
    SettingsWindows& settings();

    // The windows of the star catalogue, the star options and the fixed points.
    StarWindows& star_windows();
    // Reads the star catalogue into memory again, with the chart stars the wheels draw.
    void reload_star_catalogue();
    // The aspect listing's windows, LISTINGS DISPLAY and the listing tables window.
    ListingWindows& listing_windows() { return *listings_; }
    // The chart window's planetary motion and aspect-figure frames.
    ChartFigureFrames& chart_figures() { return *figures_; }
    // The similar-chart search's windows, made on first use.
    SimilarsWindows& similars_windows();
    // STAR LISTINGS and the stars listing's pages.
    StarListingWindows& star_listing_windows() { return *star_listings_; }
    // The monthly ephemeris and star calendar window, its runs and their progress.
    EphemerisWindows& ephemeris_windows() { return *ephemeris_; }
    PhenomenaWindows& phenomena_windows() { return *phenomena_; }
    // The zodiac table, looked up by name.
    ZodiacLookup zodiac_lookup() const;
    // The information, help topic and training video windows.
    HelpWindows& help_windows();
    // Every information button: the one information window shows the text of that name.
    void show_information(const std::string& text_file);
    // The printer of the printing commands, with the settings chosen for it.
    PrinterSurface& printer_surface() { return printer_; }

    // --- Main window ---
    // True when the drawing the command's key needs exists.
    bool chart_command_available(const ChartCommand& command) const;
    void run_chart_command(const ChartCommand& command);
    void select_panel(int n);
    void compare_clicked(int n, bool on);
    void similar_clicked(int n, bool on);
    void new_event();
    void search_for_event();
    // Opens the window a command of the main window needs (window_registry.h).
    void open_command_window(std::string_view command);
    void edit_active_event();
    void save_active_event();
    void calculate_epoch();
    // The tool commands: a window registers how it is shown (and set up after the
    // command's own steps) once it is built; a command whose window is not there is
    // greyed and does nothing.
    struct ToolWindowOpener {
        std::function<void()> show;
        std::function<void(const ToolCommand&)> prepare;
    };
    void register_tool_window(ToolWindowId window, ToolWindowOpener opener);
    bool tool_window_available(ToolWindowId window) const;
    void run_tool_command(const ToolCommand& command);
    // The print command for chart pages: the chart print window over the main window.
    void open_chart_print();
    ChartPrintWindow& chart_print_window();
    // The event database tools, made on first use.
    EventsDatabaseWindow& events_database_window();
    EventSearchWindow& event_search_window();
    EventTransferWindow& event_transfer_window();
    BackupWindow& backup_window();
    // The ephemeris export window, made on first use.
    EphemerisExportWindow& ephemeris_export_window();
    // The analysis database window, made on first use.
    AnalysisWindow& analysis_window();
    // Events › Import Birth Data.
    ImportWindow& import_window();
    // The biography, transit and progression windows (Searches).
    BiographyWindows& biography_windows();
    // The epoch options, epoch dates and prenatal day-range windows.
    EpochWindows& epoch_windows();
    // The backup: the program's databases closed, the data files copied, the outcome
    // told, and the start-up sequence run again.
    void back_up_data_files(const BackupCopy& copy = {});
    void remove_active_epoch();
    // Exit: unsaved edits of the entry window go through the save prompt first;
    // returns false when the program stays.
    bool exit_program();
    void main_window_activated();
    void choose_background(const std::string& file_name);
    FilledList fill_option_list(OptionList list, const std::string& shown_text);
    void choose_option(OptionList list, const std::string& text);
    // The main window's Load, run when the option database first refreshes it.
    void load_main_window();

    // EventStoreHooks and ChartWindowHooks.
    void show_events_database_caption(const std::string& caption) override;
    void show_events_table_caption(const std::string& caption) override;
    void show_index_name(const std::string& index) override;
    void set_chart_menus() override;
    void apply_display_options() override;
    void build_event_description(int slot) override;
    void set_busy(bool busy) override;
    // The busy pointer for as long as it lives, taken away also when what it covers throws.
    struct BusyWhile {
        explicit BusyWhile(Shell& shell) : shell(shell) { shell.set_busy(true); }
        ~BusyWhile() { shell.set_busy(false); }
        BusyWhile(const BusyWhile&) = delete;
        BusyWhile& operator=(const BusyWhile&) = delete;
        Shell& shell;
    };

    // ChartWindowHooks.
    void show_chart_window() override;
    void hide_chart_window() override;
    void show_window(ReturnTarget target) override;
    void show_adjust_frame(bool visible) override;
    void show_motion_frame(bool visible) override;
    void show_pattern_frame(bool visible) override;
    void show_adjust_time(const AdjustTimeLabels& labels) override;
    void order_date_fields(const DateFieldOrder& order, bool motion_frame) override;
    void focus_motion_start_day() override;
    void display_ap() override;
    void popup_chart_menu() override;
    void load_colour_sets() override;
    void screen_display() override;
    void print_new_page() override;
    bool settle_entry_edits() override;
    void show_slot_in_input_form(int slot) override;
    void save_event() override;
    std::string event_bookmark() override;
    bool option_date_format() override;
    void show_message(const Message& message) override;

    // OutputDriverWindows.
    void set_aspect_pattern_frame_visible(bool visible) override;
    void set_adjust_time_frame_visible(bool visible) override;
    void show_main_window() override;

    // The entry window's edits kept nowhere else saved or let go (EventStore::settle_entry_edits),
    // its box holding the focus left first or only for a save; an edit that could not be
    // saved is shown in the entry window. False where the command should stop.
    bool settle_entry_edits(FocusedBoxLeft focused_box);

    // Runs a handler; a run-time error nobody handled ends the program with its message.
    template <typename F>
    void guarded(F&& handler);
    // Shows the run-time error message of an error no handler dealt with and ends the
    // program. Also the application's escape handler: what escapes any window's event
    // handler ends here.
    void end_with_runtime_error(const std::exception_ptr& error);
    // Tells a chart the tabulated tables refused (its words name the file, table, row and
    // field); the program goes on.
    void tell_refused_chart(const TabulatedValueRefused& refused);

private:
    // The openers of the tool windows built so far.
    void register_built_tool_windows();
    void make_listing_windows();
    // The output driver over the program's drawing state, for the screen and the printer.
    OutputDriver output_driver();
    MenuInputs menu_inputs() const;
    // The current zodiac set up from the zodiac table; one holding a number set-up cannot
    // read is refused, told where `tell` (the start leaves the telling to the main window's
    // set-up of its options, which follows and refuses it alike).
    void set_up_zodiac(bool tell = true);

    Program& program_;
    QtMessages* desktop_messages_;
    ProgramCanvasSources canvas_sources_;
    Canvas canvas_;
    PrinterSurface printer_;
    PageRoutines routines_;
    std::unique_ptr<ProgramChartDrawings> drawings_;
    std::unique_ptr<ProgramChartPages> pages_;
    std::unique_ptr<ChartPrintWindow> print_window_;
    std::unique_ptr<EventsDatabaseWindow> events_database_window_;
    std::unique_ptr<EventSearchWindow> event_search_window_;
    std::unique_ptr<EventTransferWindow> event_transfer_window_;
    std::unique_ptr<BackupWindow> backup_window_;
    std::unique_ptr<EphemerisExportWindow> ephemeris_export_window_;
    std::unique_ptr<AnalysisWindow> analysis_window_;
    std::unique_ptr<ImportWindow> import_window_;
    std::unique_ptr<BiographyWindows> biography_windows_;
    std::unique_ptr<EpochWindows> epoch_windows_;
    ChartWindowModel chart_model_;
    std::map<ReturnTarget, std::function<void()>> return_windows_;
    std::map<ToolWindowId, ToolWindowOpener> tool_windows_;
    bool drawing_ = false;
    std::unique_ptr<ErrorListWindow> errors_;
    std::unique_ptr<EventEntryWindow> entry_;
    std::unique_ptr<PlaceWindow> places_;
    std::unique_ptr<StarWindows> stars_;
    std::unique_ptr<ListingWindows> listings_;
    std::unique_ptr<SimilarsWindows> similars_;
    std::unique_ptr<StarListingWindows> star_listings_;
    std::unique_ptr<EphemerisWindows> ephemeris_;
    std::unique_ptr<PhenomenaWindows> phenomena_;
    std::unique_ptr<ChartFigureFrames> figures_;
    std::unique_ptr<HelpWindows> help_;
    std::unique_ptr<AtlasWindow> atlas_;
    std::unique_ptr<PlaceAtlasWindow> place_atlas_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<ChartWindow> chart_;
    std::unique_ptr<SettingsWindows> settings_;
};

template <typename F>
void Shell::guarded(F&& handler) {
    try {
        handler();
    } catch (const FatalError&) {
        throw;
    } catch (const TabulatedValueRefused& refused) {
        // A chart the tables refuse for what another program wrote there: told, not fatal.
        tell_refused_chart(refused);
    } catch (...) {
        end_with_runtime_error(std::current_exception());
    }
}

}  // namespace velmorak
