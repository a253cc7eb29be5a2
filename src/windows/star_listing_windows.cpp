/*
 * Connects the star listing's options window, its paging commands and its page drawing. A command
 * first prepares listing_ and the choice of screen or printer, then runs under the listing key;
 * the page routine list_stars carries the listing on from the state in listing_. That state
 * outlives each run, which is what lets a later command continue where the last page ended.
 * Redrawing a page goes by a separate path that neither prepares a listing nor reloads the aspect
 * set.
 */
#include "windows/star_listing_windows.h"

#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/option_views.h"
#include "display/canvas.h"
#include "windows/chart_calculation_hooks.h"
#include "windows/listings_display_window.h"
#include "windows/program.h"

namespace velmorak {

namespace {

// Handlers are registered and runs are started under this same key, so both uses must agree.
constexpr const char* kStarsListingKey = "stars listing";

}  // namespace

StarListingWindows::StarListingWindows(Program& program, Canvas& canvas, ListingWindows& listings,
                                       HandlerGuard guard)
    : program_(program), canvas_(canvas), listings_(listings), guard_(std::move(guard)) {
    // The handlers capture this object and are kept by listings_, so they must not be called once
    // it is gone. They can be called before the options window exists, hence the checks of
    // window_.
    ListingWindows::KeyHandlers handlers;
    handlers.command = [this](ListingCommand c) { command(c); };
    handlers.listing_menu = [this] {
        if (!window_) return;
        window_->show();
        window_->raise();
        window_->activateWindow();
    };
    handlers.redraw = [this] { redraw(); };
    handlers.hide = [this] {
        if (window_) window_->hide();
    };
    listings_.add_key_handlers(kStarsListingKey, std::move(handlers));
}

StarListingWindows::~StarListingWindows() = default;

void StarListingWindows::open_star_listings() {
    // Built at the first opening and kept, so the signals are connected just once.
    if (!window_) {
        window_ = std::make_unique<StarListingsWindow>(listing_.choices, program_.data_folder, guard_);
        QObject::connect(window_.get(), &StarListingsWindow::display_requested,
                         [this] { command(ListingCommand::display); });
        QObject::connect(window_.get(), &StarListingsWindow::print_requested,
                         [this] { command(ListingCommand::print); });
        QObject::connect(window_.get(), &StarListingsWindow::exited, [this] {
            // Leaving while a listing runs cancels it; the window stays until it has stopped.
            if (listings_.running()) {
                listings_.host().cancelled = true;
                return;
            }
            listings_.exit_all();
        });
    }
    // Each opening starts with every box clear.
    window_->open(program_.current_option_set);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void StarListingWindows::command(ListingCommand command) {
    // A reference into the display state: what the lambda sets below is what the check after the
    // run reads.
    bool& paper = program_.display.print_to_printer;
    if (window_) window_->set_running(true);
    listings_.run(command, kStarsListingKey, [&] {
        switch (command) {
        case ListingCommand::display:
        case ListingCommand::restart: {
            // Read before the start call, which sets the listing up afresh. If the last page was
            // 4, Restart puts 4 back, while Display keeps the number the start call gave.
            const int page = listing_.at.page;
            start_star_listing_screen(listing_);
            // Restart goes on numbering the pages from the last page shown.
            if (command == ListingCommand::restart) listing_.at.page = page;
            paper = false;
            break;
        }
        case ListingCommand::print:
        case ListingCommand::print_listing:
            start_star_listing_print(listing_);
            paper = true;
            break;
        // Nothing is started anew here, so the listing goes on from its present position.
        case ListingCommand::continue_page:
            paper = false;
            break;
        }
    });
    if (window_) window_->set_running(false);
    ListingsDisplayWindow* display = listings_.display();
    // A phase of 4 or more counts as ended; at 3 no message appears. Printing gives none either,
    // nor does a display window that is hidden.
    if (display && !paper && display->isVisible() && listing_.at.phase > 3) {
        display->set_status("The star listings have ended: Restart lists them again from the first star.");
    }
}

void StarListingWindows::run_listing() {
    Program& p = program_;
    db::Recordset* stars = p.reference_databases.stars_recordset.get();
    if (stars == nullptr) {
        p.messages.show("VELMORAK", "The star database is not open: there are no stars to list.",
                        MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    // Loaded before the context is built, since the listing works with p.aspect_set. The context
    // is made anew for each run, so program options changed between two pages count from the next
    // page.
    read_aspect_set(p.aspect_set, p.messages, p.current_option_set.current_aspect_set);
    ChartCalculationContext calculation = chart_calculation_context(p);
    const ChartInputs inputs = chart_inputs(calculation);
    ProgramOptionsEventOptions tables(p.program_options);
    const StarOrbOptions orbs = star_orb_options(p.program_options);
    StarListingContext context{canvas_, inputs, p.aspect_set, p.program_options, orbs, p.zodiac, tables, *stars,
                               listings_.host()};
    list_stars(listing_, context);
}

// Without an open star database this returns silently, where run_listing shows a message. The
// aspect set is used as last loaded, and the destination and page shape are set before anything is
// drawn.
void StarListingWindows::redraw() {
    Program& p = program_;
    db::Recordset* stars = p.reference_databases.stars_recordset.get();
    if (stars == nullptr) return;
    DisplayState& d = p.display;
    d.display_destination = "Listings";
    d.round_page_shape = true;
    ChartCalculationContext calculation = chart_calculation_context(p);
    const ChartInputs inputs = chart_inputs(calculation);
    ProgramOptionsEventOptions tables(p.program_options);
    const StarOrbOptions orbs = star_orb_options(p.program_options);
    StarListingContext context{canvas_, inputs, p.aspect_set, p.program_options, orbs, p.zodiac, tables, *stars,
                               listings_.host()};
    redraw_star_listing_page(listing_, context);
}

void StarListingWindows::add_routines(PageRoutines& routines) {
    // The routine's bool argument is ignored: the listing runs the same way for either value.
    routines["list_stars"] = [this](bool) { run_listing(); };
}

}  // namespace velmorak
