/*
 * Runs the two star listings between their choice windows and the shared listing display. The
 * constructor registers one set of handlers per listing key with ListingWindows, so a command
 * given there and a button pressed in a choice window end in the same command method. That method
 * sets the listing state and the paper flag in a callback handed to ListingWindows::run, and the
 * page routines entered by add_routines draw from that same state. Each drawing path builds a
 * context from the Program for the length of one call.
 */
#include "windows/stars/star_listing_windows.h"

#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/option_views.h"
#include "data/star_database_layout.h"
#include "display/canvas.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/listings/listings_display_window.h"
#include "windows/shell/program.h"

namespace velmorak {

namespace {

// Each key is used twice, to register the handlers and to name the listing in run(), so both uses
// must go on sharing the constant.
constexpr const char* kStarsListingKey = "stars listing";
constexpr const char* kStarPositionsKey = "list only stars";

// The order matters: a hidden window has to be shown before it can be raised and activated, and
// show() alone would leave an already visible window behind the others.
template <typename W>
void bring_forward(W& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

// A star window's DISPLAY and PRINT start `run`; leaving it while a listing runs cancels
// the listing (the window stays until it has stopped), otherwise every listing window goes.
template <typename W>
void connect_commands(W& window, ListingWindows& listings, std::function<void(ListingCommand)> run) {
    // Each connection holds its own copy of `run`, so the caller's function object may go once
    // this returns. The listings are held by reference and must outlive the window's signals.
    QObject::connect(&window, &W::display_requested, [run] { run(ListingCommand::display); });
    QObject::connect(&window, &W::print_requested, [run] { run(ListingCommand::print); });
    QObject::connect(&window, &W::exited, [&listings] {
        if (listings.running()) {
            listings.host().cancelled = true;
            return;
        }
        listings.exit_all();
    });
}

}  // namespace

StarListingWindows::StarListingWindows(Program& program, Canvas& canvas, ListingWindows& listings,
                                       HandlerGuard guard)
    : program_(program), canvas_(canvas), listings_(listings), guard_(std::move(guard)) {
    ListingWindows::KeyHandlers handlers;
    handlers.command = [this](ListingCommand c) { command(c); };
    handlers.listing_menu = [this] {
        // The window does not exist before its first opening, so the command does nothing until
        // then.
        if (!window_) return;
        window_->show();
        window_->raise();
        window_->activateWindow();
    };
    handlers.redraw = [this] { redraw(); };
    // These are addresses inside listing_, so this object has to stay in place for as long as the
    // handlers can be used.
    handlers.unopened = &listing_.unopened;
    handlers.session = &listing_.session;
    handlers.hide = [this] {
        if (window_) window_->hide();
    };
    listings_.add_key_handlers(kStarsListingKey, std::move(handlers));

    // The positions listing sets neither `unopened` nor `session`; both keep their defaults here.
    ListingWindows::KeyHandlers positions;
    positions.command = [this](ListingCommand c) { positions_command(c); };
    positions.listing_menu = [this] {
        if (list_window_) bring_forward(*list_window_);
    };
    positions.redraw = [this] { redraw_positions(); };
    positions.hide = [this] {
        if (list_window_) list_window_->hide();
    };
    listings_.add_key_handlers(kStarPositionsKey, std::move(positions));
}

void StarListingWindows::open_list_stars() {
    // The signals are connected in the same branch that creates the window. Connecting at each
    // opening would add a second connection, and one press of DISPLAY would then start the listing
    // twice.
    if (!list_window_) {
        list_window_ = std::make_unique<ListStarsWindow>(positions_.choices, program_.data_folder, guard_);
        // The window keeps its choices for its next showing.
        connect_commands(*list_window_, listings_, [this](ListingCommand c) { positions_command(c); });
    }
    // The names are handed over at each opening, not just at creation, so a group renamed in the
    // options meanwhile appears under its new name.
    list_window_->set_group_names(program_.program_options.preferences.star_group_names);
    list_window_->refresh();
    bring_forward(*list_window_);
}

// Marks the window as running around the whole of run(), and leaves the choice of start row, page
// and output to the callback. `paper` is a reference, so assigning to it changes the program's
// print setting itself.
void StarListingWindows::positions_command(ListingCommand command) {
    bool& paper = program_.display.print_to_printer;
    if (list_window_) list_window_->set_running(true);
    // The callback captures this method's locals by reference, so it must be called before run()
    // returns and must not be kept.
    listings_.run(command, kStarPositionsKey, [&] {
        switch (command) {
        case ListingCommand::display:
        case ListingCommand::restart:
            positions_.row = 1;
            // Restart goes back to row 1 but keeps the page number: with page 3 reached, the first
            // star is listed again under a number counted from 3, while Display starts again at 1.
            if (command == ListingCommand::display) positions_.page = 1;
            paper = false;
            break;
        case ListingCommand::print:
        case ListingCommand::print_listing:
            positions_.row = 1;
            positions_.page = 1;
            paper = true;
            break;
        // Row and page stay as the last page left them, which is what makes the listing go on from
        // there.
        case ListingCommand::continue_page:
            paper = false;
            break;
        }
    });
    if (list_window_) list_window_->set_running(false);
    // A print starts the window afresh the next time.
    if (command == ListingCommand::print || command == ListingCommand::print_listing) {
        // The reset waits until run() has returned, because positions_ is also what
        // list_star_positions draws from. The window is refreshed afterwards to show the cleared
        // choices.
        positions_.choices = StarPositionChoices{};
        if (list_window_) list_window_->refresh();
    }
}

// The context is lent to `use` and not returned, because it is built from locals of this method;
// `use` must not keep it or its address.
void StarListingWindows::with_positions_context(const std::function<void(StarPositionsContext&)>& use) {
    Program& p = program_;
    ReferenceDatabases& r = p.reference_databases;
    // Both handles are dereferenced below, so if either is missing the message is shown and `use`
    // is not called.
    if (!r.stars_database || !r.stars_recordset) {
        p.messages.show("VELMORAK", "The star database is not open: there are no stars to list.",
                        MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    ChartCalculationContext calculation = chart_calculation_context(p);
    const ChartInputs inputs = chart_inputs(calculation);
    StarPositionsContext context{canvas_, *r.stars_database, *r.stars_recordset, inputs, p.zodiac,
                                 p.current_option_set.current_zodiac};
    use(context);
}

void StarListingWindows::run_positions() {
    with_positions_context([&](StarPositionsContext& context) {
        // The indexes are added before the listing reads the stars. A redraw leaves this step out.
        add_missing_star_indexes(context.database);
        list_star_positions(positions_, context);
    });
}

void StarListingWindows::redraw_positions() {
    // Nothing is shown without the star database: there is nothing to draw again.
    if (!program_.reference_databases.stars_recordset) return;
    // Destination and page shape are display state shared through the Program, so they are set
    // again before the page is drawn.
    DisplayState& d = program_.display;
    d.display_destination = "Listings";
    d.round_page_shape = true;
    with_positions_context([&](StarPositionsContext& context) { redraw_star_positions_page(positions_, context); });
}

StarListingWindows::~StarListingWindows() = default;

// Unlike LIST STARS, which keeps its choices from one showing to the next, this window drops them
// at each opening through open().
void StarListingWindows::open_star_listings() {
    if (!window_) {
        window_ = std::make_unique<StarListingsWindow>(listing_.choices, program_.data_folder, guard_);
        connect_commands(*window_, listings_, [this](ListingCommand c) { command(c); });
    }
    // Each opening starts with every box clear.
    window_->open(program_.current_option_set);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void StarListingWindows::command(ListingCommand command) {
    bool& paper = program_.display.print_to_printer;
    if (window_) window_->set_running(true);
    listings_.run(command, kStarsListingKey, [&] {
        switch (command) {
        case ListingCommand::display:
        case ListingCommand::restart: {
            // The page is read before the start function sets up listing_ anew, so that Restart
            // can put it back. With page 4 on show, Restart begins at the first star and still has
            // 4 as its page.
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
        // listing_ is left untouched so the listing goes on from its saved position; just the
        // output is turned back to the screen.
        case ListingCommand::continue_page:
            paper = false;
            break;
        }
    });
    if (window_) window_->set_running(false);
    ListingsDisplayWindow* display = listings_.display();
    // `paper` is read after run() and so holds what the callback set. The message appears for a
    // visible screen listing whose phase has passed 3, which counts as its end.
    if (display && !paper && display->isVisible() && listing_.at.phase > 3) {
        display->set_status("The star listings have ended: Restart lists them again from the first star.");
    }
}

void StarListingWindows::with_listing_context(const std::function<void(StarListingContext&)>& use) {
    Program& p = program_;
    db::Recordset* stars = p.reference_databases.stars_recordset.get();
    if (stars == nullptr) {
        p.messages.show("VELMORAK", "The star database is not open: there are no stars to list.",
                        MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    ChartCalculationContext calculation = chart_calculation_context(p);
    const ChartInputs inputs = chart_inputs(calculation);
    // Orbs and tables are worked out from the program options on each call, so changed options
    // count from the next page or redraw.
    ProgramOptionsEventOptions tables(p.program_options);
    const StarOrbOptions orbs = star_orb_options(p.program_options);
    StarListingContext context{canvas_, inputs, p.aspect_set, p.program_options, orbs, p.zodiac, tables, *stars,
                               listings_.host()};
    use(context);
}

void StarListingWindows::run_listing() {
    with_listing_context([&](StarListingContext& context) {
        Program& p = program_;
        // The current aspect set is read in before the stars are compared. redraw() does not read
        // it again and works with the set already in the Program.
        read_aspect_set(p.aspect_set, p.messages, p.current_option_set.current_aspect_set);
        list_stars(listing_, context);
    });
}

// Returning early keeps a redraw from raising the message box that with_listing_context shows when
// the database is closed.
void StarListingWindows::redraw() {
    // Nothing is shown without the star database: there is nothing to draw again.
    if (!program_.reference_databases.stars_recordset) return;
    DisplayState& d = program_.display;
    d.display_destination = "Listings";
    d.round_page_shape = true;
    with_listing_context([&](StarListingContext& context) { redraw_star_listing_page(listing_, context); });
}

// The routines ignore their argument, because the command has already put all they need into
// listing_ or positions_. They capture this object and must not be called after it is gone.
void StarListingWindows::add_routines(PageRoutines& routines) {
    routines["list_stars"] = [this](bool) { run_listing(); };
    routines["list_star_positions"] = [this](bool) { run_positions(); };
}

}  // namespace velmorak
