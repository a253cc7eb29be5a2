#pragma once
// The windows of the similar-chart search in the running program: the search window
// SIMILARS (Searches > "Search for similar charts") and SIMILARS DISPLAY on which the
// screen pages are drawn. This class carries out their commands: each run sets up the
// similars option set and zodiac, takes the window's choices as they stand, runs the
// comparison over the ticked main-window events or the listing tables with progress
// and Cancel, and pages, prints, returns to the search window or leaves to the main
// window. The listing tables are read through connections of their own, so the active
// events database and table stay open as they were.

#include "core/calculation_state.h"
#include "similars/similars_run.h"
#include "windows/listings/listing_windows.h"
#include "windows/listings/similars_window_model.h"
#include "windows/shell/tool_window.h"

#include <functional>
#include <memory>
#include <optional>

namespace velmorak {

class Program;
class SimilarsWindow;
class SimilarsDisplayWindow;
struct Canvas;

struct SimilarsWindowHooks {
    std::function<void()> show_main_window;
    HandlerGuard guard;
};

class SimilarsWindows {
public:
    SimilarsWindows(Program& program, Canvas& canvas, SimilarsWindowHooks hooks);
    ~SimilarsWindows();
    SimilarsWindows(const SimilarsWindows&) = delete;
    SimilarsWindows& operator=(const SimilarsWindows&) = delete;

    // The opener of "In selected events below" and "In selected tables of events".
    void open();

    // The commands, as the buttons and menus give them.
    enum class Command { display, print, continue_page, restart, print_listing };
    void command(Command command);
    void back_to_search();
    void exit_search();

    SimilarsWindow* search() const { return search_.get(); }
    SimilarsDisplayWindow* display() const { return display_.get(); }
    SimilarsWindowModel& model() { return model_; }
    const SimilarsResume& resume() const { return resume_; }
    bool running() const { return running_; }

private:
    SimilarsWindow& make_search();
    SimilarsDisplayWindow& make_display();
    // Activation of SIMILARS: the option set and zodiac, the active event's chart, the panels.
    void activated();
    // The similars option set and its zodiac, as every run and activation sets them up.
    void set_up_options();
    SimilarsDisplayInputs display_inputs() const;
    void set_running(bool running);
    // The screen page on show drawn again from where it began.
    void redraw();

    Program& program_;
    Canvas& canvas_;
    SimilarsWindowHooks hooks_;
    SimilarsWindowModel model_;
    // The search's own calculation, so the charts on show keep theirs.
    CalculationState calculation_;
    SimilarsResume resume_;
    // Where the screen page on show began, so a new window size can draw it again.
    std::optional<SimilarsResume> page_on_show_;
    // The window took a new size while a command ran: the page is drawn again after it.
    bool redraw_due_ = false;
    WindowListingHost host_;
    bool running_ = false;
    // True while a command is carried out (also before its run starts).
    bool in_command_ = false;
    std::unique_ptr<SimilarsWindow> search_;
    std::unique_ptr<SimilarsDisplayWindow> display_;
};

}  // namespace velmorak
