// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "windows/settings/settings_windows.h"
#include "windows/settings/aspect_window.h"
#include "windows/settings/colour_window.h"
#include "windows/events/error_list_window.h"
#include "windows/shell/main_window.h"
#include "windows/settings/program_options_window.h"
#include "windows/shell/shell.h"
#include "windows/shell/tool_commands.h"
#include "windows/settings/zodiac_window.h"

namespace velmorak {

SettingsWindows::SettingsWindows(Shell& shell) : shell_(shell) {}

// Defined here and not in the header, where the editors are only declared: destroying the
// unique_ptrs needs their complete types.
SettingsWindows::~SettingsWindows() = default;

void SettingsWindows::show_information_of(SettingsWindow& editor) {
    // There is no context object, so the connection lasts as long as the editor. The captured this
    // stays valid because the editor is owned by this object.
    QObject::connect(&editor, &SettingsWindow::information_requested,
                     [this](const QString& file) { shell_.show_information(file.toStdString()); });
}

// The first call builds the window and later calls return the same one, with the state it had when
// it was hidden. The leave hook reads zodiacs_ when it runs, and the pointer is still null during
// construction, so the hook must not be called from the constructor.
ZodiacWindow& SettingsWindows::zodiacs() {
    if (!zodiacs_) {
        zodiacs_ = std::make_unique<ZodiacWindow>(shell_.program(), shell_.error_list(), [this] {
            zodiacs_->hide();
            shell_.show_main_window();
            // The zodiac in force is set up again: it may have been changed.
            shell_.apply_display_options();
        });
        show_information_of(*zodiacs_);
    }
    return *zodiacs_;
}

AspectWindow& SettingsWindows::aspects() {
    if (!aspects_) {
        // The hooks are filled by position: applying the display options first, leaving second.
        // Unlike the zodiac editor's, this leave hook does not apply the options itself.
        aspects_ = std::make_unique<AspectWindow>(shell_.program(), shell_.error_list(),
                                                  AspectWindow::Hooks{[this] { shell_.apply_display_options(); },
                                                                      [this] {
                                                                          aspects_->hide();
                                                                          shell_.show_main_window();
                                                                      }});
        show_information_of(*aspects_);
    }
    return *aspects_;
}

ColourWindow& SettingsWindows::colours() {
    if (!colours_) {
        // Leaving only swaps the windows; no display options are applied here.
        colours_ = std::make_unique<ColourWindow>(shell_.program(), shell_.error_list(), [this] {
            colours_->hide();
            shell_.show_main_window();
        });
        show_information_of(*colours_);
    }
    return *colours_;
}

ProgramOptionsWindow& SettingsWindows::program_options() {
    if (!program_options_) {
        // Also by position: the star catalogue reload, then the leaving. The chart menus are set
        // before the main window appears.
        program_options_ = std::make_unique<ProgramOptionsWindow>(
            shell_.program(), ProgramOptionsHooks{[this] { shell_.reload_star_catalogue(); },
                                                  [this] {
                                                      program_options_->hide();
                                                      shell_.set_chart_menus();
                                                      shell_.show_main_window();
                                                  }});
        show_information_of(*program_options_);
    }
    return *program_options_;
}

// Registering builds no editor, since the accessors are called inside the lambdas. The first
// function of a pair brings the window to the front, the second sets it up for the command that
// was run.
void SettingsWindows::register_openers() {
    auto show = [](QWidget& window) {
        window.show();
        window.raise();
        window.activateWindow();
    };
    shell_.register_tool_window(ToolWindowId::zodiacs, {[this, show] { show(zodiacs()); },
                                                        [this](const ToolCommand&) { zodiacs().open(); }});
    // The current aspect set is read when the command runs, so the editor opens on the set in
    // force then, not on the one at registration.
    shell_.register_tool_window(ToolWindowId::aspect_sets,
                                {[this, show] { show(aspects()); }, [this](const ToolCommand&) {
                                     aspects().open(shell_.program().current_option_set.current_aspect_set);
                                 }});
    // The command has set the device (colour_set_mode) before the editor's own set-up.
    shell_.register_tool_window(ToolWindowId::colour_sets,
                                {[this, show] { show(colours()); }, [this](const ToolCommand&) {
                                     colours().open(shell_.program().colour_set_mode);
                                 }});
    // The second function is empty: this window loads its model at each activation and needs no
    // set-up from the command.
    shell_.register_tool_window(ToolWindowId::program_options, {[this, show] { show(program_options()); }, {}});
}

namespace {

// The name is looked up in the tool command table, so opening from code takes the same path as the
// button. A name the table lacks gives null and nothing happens.
void run_button(Shell& shell, std::string_view name) {
    if (const ToolCommand* command = find_tool_command(name)) shell.run_tool_command(*command);
}

}  // namespace

void SettingsWindows::open_zodiacs() { run_button(shell_, "zodiac_options"); }

void SettingsWindows::open_aspects() { run_button(shell_, "aspect_set_options"); }

// Device 1 runs "colour_options"; 0 and every other value run "printer_options". The number is
// used only for this choice and is not passed on.
void SettingsWindows::open_colours(std::int16_t device) {
    run_button(shell_, device == 1 ? "colour_options" : "printer_options");
}

void SettingsWindows::open_program_options() { run_button(shell_, "chart_options"); }

}  // namespace velmorak
