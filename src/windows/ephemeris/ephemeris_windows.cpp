/*
 * Connects the monthly window, the page routines and the progress window for the monthly ephemeris
 * and the star calendar. print() checks the fields, stores them as request_, sets the shared
 * display state and asks the shell to display; the two routines registered in the constructor lead
 * to run_page(), which draws from that stored request. During the drawing this object also serves
 * as the run's link to the progress window. State changed for a run is put back by local guard
 * objects, so it also returns when an exception ends the run.
 */
#include "windows/ephemeris/ephemeris_windows.h"

#include "data/chart_calculation.h"
#include "ephemeris/monthly_ephemeris.h"
#include "ephemeris/star_calendar.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/charts/chart_drawings.h"
#include "windows/ephemeris/ephemeris_progress_window.h"
#include "windows/events/error_list_window.h"
#include "windows/ephemeris/monthly_window.h"
#include "windows/shell/shell.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>

namespace velmorak {

EphemerisWindows::EphemerisWindows(Shell& shell) : shell_(shell) {
    PageRoutines& routines = shell_.page_routines();
    // The routines capture this and are stored in the shell's table, so this object has to outlive
    // any call made through them. The flag given to run_page() picks the star calendar.
    routines["display_monthly_ephemeris"] = [this](bool) { run_page(false); };
    routines["display_star_calendar"] = [this](bool) { run_page(true); };
}

EphemerisWindows::~EphemerisWindows() = default;

MonthlyWindow& EphemerisWindows::window() {
    // The window is made and connected once, at first use, and then kept, so hiding it does not
    // lose its fields.
    if (!window_) {
        Program& p = shell_.program();
        window_ = std::make_unique<MonthlyWindow>(
            p.messages, p.data_folder, [this](const std::function<void()>& handler) { shell_.guarded(handler); });
        window_->aspect_set_names = [this] {
            return shell_.fill_option_list(OptionList::selected_aspect_charts, "").entries;
        };
        window_->option_value = [&p](const std::string& field) { return p.chart_options.field(field).text_or_empty(); };
        // A choice is stored first and the display options applied after it, so that they are
        // worked out from the new value.
        window_->store_choice = [this, &p](const std::string& field, const std::string& name) {
            p.chart_options.store(field, db::Value(name));
            shell_.apply_display_options();
        };
        window_->on_print = [this] { print(); };
        QObject::connect(window_.get(), &MonthlyWindow::exited, [this] { leave(); });
    }
    return *window_;
}

EphemerisProgressWindow& EphemerisWindows::progress() {
    if (!progress_) progress_ = std::make_unique<EphemerisProgressWindow>();
    return *progress_;
}

void EphemerisWindows::open() {
    MonthlyWindow& w = window();
    w.show();
    w.raise();
    w.activateWindow();
}

void EphemerisWindows::prepare(std::int16_t monthly_mode) {
    window().set_mode(monthly_mode);
    window().start_month()->setFocus();
}

void EphemerisWindows::leave() {
    window().hide();
    shell_.show_main_window();
}

void EphemerisWindows::print() {
    Program& p = shell_.program();
    const std::vector<std::string> lines = check_monthly_entries(window().fields());
    // Faulty entries end here, before the request, the display state or the window has been
    // changed.
    if (!lines.empty()) {
        shell_.error_list().show_errors(lines);
        return;
    }
    // The run reads the fields as they stand now.
    request_ = monthly_request(window().fields());
    // From here on the program's shared display state is set for this run. It has to be complete
    // before screen_display(), which is given no arguments.
    p.display.chart_key = monthly_chart_key(p.tools.monthly_mode);
    p.display.print_to_printer = true;
    shell_.load_colour_sets();
    p.chart_window.flags.adjust_time_allowed = false;
    p.chart_window.chart_popup_allowed = false;
    p.display.return_window = "monthly";
    // Disabled for the whole run, because events are handled while pages are drawn and a second
    // print could otherwise be started from the window.
    window().setEnabled(false);
    // However the run ends, the window comes back and the document is finished with
    // the pages drawn.
    struct Restore {
        EphemerisWindows& self;
        ~Restore() {
            self.window().setEnabled(true);
            finish_printing(self.shell_.canvas());
        }
    } restore{*this};
    // The guard above is already in place, so the window is enabled again and the printing
    // finished even if this call throws.
    shell_.screen_display();
}

void EphemerisWindows::run_page(bool star_calendar) {
    Program& p = shell_.program();
    ChartCalculationContext calculation = chart_calculation_context(p);
    const ProgramOptions& o = p.program_options;
    // Passing *this lets the run report progress and ask for a cancel through the functions at the
    // end of this class.
    EphemerisContext context{shell_.chart_drawings().context(),
                             calculation,
                             p.aspect_set,
                             p.chart_options,
                             shell_.zodiac_lookup(),
                             p.zodiac,
                             p.current_option_set,
                             {o.option_date_format(), o.option_clock_format(), o.option_time_output_secs()},
                             *this};
    // The run sets up its own zodiac; the charts keep theirs.
    const ZodiacState charts_zodiac = p.zodiac;
    // The guard keeps a reference to the copy, which is declared before it and therefore outlives
    // it. Its destructor writes the copy back on each way out of run_page().
    struct RestoreZodiac {
        ZodiacState& zodiac;
        const ZodiacState& kept;
        ~RestoreZodiac() { zodiac = kept; }
    } restore{p.zodiac, charts_zodiac};
    if (star_calendar) {
        display_star_calendar(context, request_);
    } else {
        display_monthly_ephemeris(context, request_);
    }
}

void EphemerisWindows::show_progress(bool visible) {
    progress().show_progress(visible);
    // The hourglass of the drawing is not over the CANCEL button.
    if (visible) {
        // Qt keeps override cursors as a stack, so each showing needs exactly one hiding: a
        // missing one leaves the arrow in force, an extra one removes somebody else's cursor.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void EphemerisWindows::set_progress(int percent) { progress().set_percent(percent); }

// Pending clicks and repaints are handled here, in the middle of the drawing. Without it a click
// on CANCEL would not reach the flag that cancel_requested() reads.
void EphemerisWindows::yield() { QApplication::processEvents(QEventLoop::AllEvents); }

bool EphemerisWindows::cancel_requested() { return progress().cancel_requested(); }

}  // namespace velmorak
