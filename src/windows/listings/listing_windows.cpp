/*
 * Owns the listing windows, each made when first needed, and takes a listing from a button press
 * to its pages on screen or paper. A press goes through command() to run(), which sets the
 * counters, the zodiac and the destination and then calls the drawing hook; the routines
 * registered by add_routines() do the listing itself. The chart key in the display state says
 * which listing the shared page buttons, the redraw and the messages belong to. While running_ is
 * set no second command starts, and a wish to stop is left in host_.cancelled.
 */
#include "windows/listings/listing_windows.h"

#include "data/chart_calculation.h"
#include "data/event_options.h"
#include "data/option_views.h"
#include "display/canvas.h"
#include "listings/aspect_listing.h"
#include "listings/body_listings.h"
#include "listings/listing_zodiac.h"
#include "windows/listings/aspect_pairs_window.h"
#include "windows/listings/body_listing_windows.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/listings/listing_tables_model.h"
#include "windows/listings/listing_tables_window.h"
#include "windows/listings/listings_display_window.h"
#include "windows/shell/program.h"

#include <QAction>
#include <QApplication>
#include <QProgressDialog>

namespace velmorak {

namespace {

// These keys are written to the display state's chart key and choose the counters, the window and
// the redraw. listing_of() and window_of() take a key they do not know for the aspect pairs.
constexpr const char* kAspectsListingKey = "aspects listing";
constexpr const char* kPlanetaryListingKey = "planetary listing";
constexpr const char* kElementsListingKey = "elements listing";
// The screen colour sets are chosen against the dark blue of the chart window; the
// listing pages are drawn on the same ground.
constexpr Colour kListingsBackground = 4194304;

}  // namespace

// Showing a window that is already visible does not lift it above the others, so it is raised and
// activated as well.
void bring_forward(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

WindowListingHost::WindowListingHost() = default;

// Defined here, where QProgressDialog is a complete type, which the owning pointer needs to delete
// it.
WindowListingHost::~WindowListingHost() = default;

void WindowListingHost::open_paper_progress(const QString& label, const QString& title) {
    // The window itself waits for the run's first progress, which comes once the print
    // dialog is answered: made now, it would come up over the dialog after its delay and
    // take the keys and clicks the dialog is waiting for.
    paper_progress_.reset();
    // Kept for show_paper_progress(), which makes the dialog later.
    paper_label_ = label;
    paper_title_ = title;
    paper_open_ = true;
}

void WindowListingHost::close_paper_progress() {
    // Cleared first, so that a late show_paper_progress() cannot bring the dialog back.
    paper_open_ = false;
    if (paper_progress_) {
        paper_progress_->hide();
        paper_progress_.reset();
    }
}

// Acts only between open_paper_progress() and close_paper_progress(). The first call makes the
// dialog and later ones reuse it, starting the bar again when asked to.
void WindowListingHost::show_paper_progress(bool from_zero) {
    if (!paper_open_) return;
    if (!paper_progress_) {
        // The range of 1000 must agree with the thousandths that set_paper_progress() works out.
        paper_progress_ = std::make_unique<QProgressDialog>(paper_label_, "Cancel", 0, 1000);
        paper_progress_->setWindowTitle(paper_title_);
        paper_progress_->setWindowModality(Qt::ApplicationModal);
        paper_progress_->setMinimumDuration(0);
        // Without these two the dialog would hide or reset itself on reaching 1000, although the
        // run may go on and count from zero again.
        paper_progress_->setAutoClose(false);
        paper_progress_->setAutoReset(false);
        // Cancelling only sets the flag; the run has to look at it and stop by itself. The host
        // owns the dialog, so the captured pointer stays good for as long as the dialog exists.
        QObject::connect(paper_progress_.get(), &QProgressDialog::canceled, [this] { cancelled = true; });
    }
    if (from_zero) paper_progress_->setValue(0);
    paper_progress_->show();
}

void WindowListingHost::set_paper_progress(std::int64_t done, std::int64_t total) {
    // Multiplying first keeps the fraction in whole numbers: 250 of 2000 gives 250000 / 2000 =
    // 125, while dividing first would give 0. A total of zero is skipped, as it cannot be divided
    // by.
    if (paper_progress_ && total > 0) paper_progress_->setValue(static_cast<int>(done * 1000 / total));
}

void WindowListingHost::yield() {
    // Events are handled at once on the first call and then at most every 50 ms, so a tight loop
    // can call this freely. The timer starts again after the events, so the time they took does
    // not count. Clicks do get through here during a listing, which is why the handlers test
    // running_.
    if (!timer_.isValid() || timer_.elapsed() >= 50) {
        QApplication::processEvents();
        timer_.start();
    }
}

ListingWindows::ListingWindows(Program& program, Canvas& canvas, ListingWindowHooks hooks)
    : program_(program), canvas_(canvas), hooks_(std::move(hooks)) {
    host_.show_progress_in(program_.display.print_to_printer, display_, true);
}

ListingWindows::~ListingWindows() {
    // The display state holds a bare pointer to the window's surface, which would dangle once the
    // window goes. It is cleared only if it still points to this surface, so one set by something
    // else is left alone.
    if (program_.display.surfaces.listings_display != nullptr && display_ &&
        program_.display.surfaces.listings_display == &display_->view().surface()) {
        program_.display.surfaces.listings_display = nullptr;
    }
}

// ---- The aspect pairs window

void ListingWindows::open_aspect_pairs() {
    // Made and connected once; connecting again at each opening would run every command several
    // times.
    if (!aspect_pairs_) {
        aspect_pairs_ = std::make_unique<AspectPairsWindow>(program_.aspect_listing.choices, program_.data_folder,
                                                            hooks_.guard);
        QObject::connect(aspect_pairs_.get(), &AspectPairsWindow::display_requested,
                         [this] { command(ListingCommand::display); });
        QObject::connect(aspect_pairs_.get(), &AspectPairsWindow::print_requested,
                         [this] { command(ListingCommand::print); });
        QObject::connect(aspect_pairs_.get(), &AspectPairsWindow::exited, [this] { exit_aspect_pairs(); });
    }
    // Each opening starts with every box clear, enabled by the listings' option set.
    aspect_pairs_->open(program_.current_option_set);
    bring_forward(*aspect_pairs_);
}

// Hides this window alone, while exit_body_window() goes through exit_all() and puts the display
// away too.
void ListingWindows::exit_aspect_pairs() {
    if (running_) {
        // Leaving while a listing runs cancels it; the window stays until it has stopped.
        host_.cancelled = true;
        return;
    }
    aspect_pairs_->hide();
    hooks_.show_main_window();
}

// ---- The planetary and the elements listing windows

void ListingWindows::open_planetary() {
    Program& p = program_;
    if (!planetary_) {
        // The window keeps references to the choices and the option set, so both must stay in
        // place for as long as it exists.
        planetary_ = std::make_unique<PlanetaryListingWindow>(planetary_listing_.choices, p.current_option_set,
                                                              p.data_folder, hooks_.guard);
        connect_body_window(*planetary_, kPlanetaryListingKey);
    }
    planetary_->open();
    bring_forward(*planetary_);
}

void ListingWindows::open_elements() {
    Program& p = program_;
    if (!elements_) {
        // The kind of pairs comes from the aspect pairs window's choices. run_body_listing()
        // passes the same object to list_elements(), so the kind shown is the kind listed.
        elements_ = std::make_unique<ElementsListingWindow>(elements_listing_.choices, p.aspect_listing.choices,
                                                            p.current_option_set, p.data_folder, hooks_.guard);
        connect_body_window(*elements_, kElementsListingKey);
    }
    elements_->open();
    bring_forward(*elements_);
}

// The key is captured as a pointer, so it must be a constant that outlives the window, as the keys
// above are, and not the text of a temporary string.
void ListingWindows::connect_body_window(BodyBoxesWindow& window, const char* key) {
    QObject::connect(&window, &BodyBoxesWindow::display_requested,
                     [this, key] { command(ListingCommand::display, key); });
    QObject::connect(&window, &BodyBoxesWindow::print_requested,
                     [this, key] { command(ListingCommand::print, key); });
    QObject::connect(&window, &BodyBoxesWindow::exited, [this] { exit_body_window(); });
}

void ListingWindows::exit_body_window() {
    // Leaving while a listing runs cancels it; the window stays until it has stopped.
    if (running_) {
        host_.cancelled = true;
        return;
    }
    exit_all();
}

// Gives pointers into the live state, so whoever sets the counters through them changes the
// listing itself. Any key other than the two body listings' means the aspect pairs.
ListingWindows::KeyedListing ListingWindows::listing_of(const std::string& key) {
    Program& p = program_;
    // The cast gives both branches one pointer type; the two listing states have only their base
    // in common.
    BodyListingState* body = key == kPlanetaryListingKey  ? static_cast<BodyListingState*>(&planetary_listing_)
                             : key == kElementsListingKey ? &elements_listing_
                                                          : nullptr;
    if (body != nullptr) return {&body->counters, &body->session, &body->unopened};
    return {&p.aspect_listing.counters, &p.aspect_listing.session, &p.aspect_listing.unopened};
}

// Null when the listing's window has not been opened yet, so the caller has to test it.
QWidget* ListingWindows::window_of(const std::string& key) const {
    if (key == kPlanetaryListingKey) return planetary_.get();
    if (key == kElementsListingKey) return elements_.get();
    return aspect_pairs_.get();
}

void ListingWindows::run_body_listing(bool elements) {
    Program& p = program_;
    // The set is shared by the whole program and may hold another drawing's aspects, so it is read
    // anew for each run.
    read_aspect_set(p.aspect_set, p.messages, p.current_option_set.current_aspect_set);
    ChartCalculationContext calculation = chart_calculation_context(p);
    ProgramOptionsEventOptions tables(p.program_options);
    AspectListingContext context{canvas_, calculation, p.aspect_set, p.program_options, p.zodiac, tables, host_};
    if (elements) {
        list_elements(elements_listing_, p.aspect_listing.choices, context);
    } else {
        list_planetary(planetary_listing_, context);
    }
}

// ---- LISTINGS DISPLAY

ListingsDisplayWindow& ListingWindows::make_display() {
    if (!display_) {
        display_ = std::make_unique<ListingsDisplayWindow>();
        // The surface is registered as soon as the window exists, because the drawing finds its
        // screen target through the display state.
        program_.display.surfaces.listings_display = &display_->page_surface(kListingsBackground);
        ListingsDisplayWindow* w = display_.get();
        // Cancel sets the flag directly. Sent through command() like the other three it would be
        // dropped, since run() ignores commands while a listing is running.
        w->on_page_commands([this] { command(ListingCommand::continue_page); },
                            [this] { command(ListingCommand::restart); },
                            [this] { command(ListingCommand::print_listing); }, [this] { host_.cancelled = true; });
        QObject::connect(w, &ListingsDisplayWindow::listing_menu, [this] { listing_menu(); });
        QObject::connect(w, &ListingsDisplayWindow::exit_listings, [this] { exit_all(); });
        QObject::connect(w, &ListingsDisplayWindow::redraw, [this] { redraw(); });
    }
    return *display_;
}

void ListingWindows::add_key_handlers(const std::string& chart_key, KeyHandlers handlers) {
    // A second registration under the same key replaces the first.
    key_handlers_[chart_key] = std::move(handlers);
}

void ListingWindows::listing_menu() {
    // A key with registered handlers belongs to a listing kept elsewhere, so this returns even
    // when nothing is done and never falls through to the windows below.
    if (const auto found = key_handlers_.find(program_.display.chart_key); found != key_handlers_.end()) {
        if (!running_ && found->second.listing_menu) {
            display_->hide();
            found->second.listing_menu();
        }
        return;
    }
    QWidget* window = window_of(program_.display.chart_key);
    if (running_ || window == nullptr) return;
    display_->hide();
    bring_forward(*window);
}

void ListingWindows::exit_all() {
    // Does nothing during a run and does not cancel it either; a caller that wants the run stopped
    // sets the flag itself, as exit_body_window() does.
    if (running_) return;
    if (display_) display_->hide();
    if (aspect_pairs_) aspect_pairs_->hide();
    if (planetary_) planetary_->hide();
    if (elements_) elements_->hide();
    for (auto& [key, handlers] : key_handlers_)
        if (handlers.hide) handlers.hide();
    hooks_.show_main_window();
}

void ListingWindows::redraw() {
    if (const auto found = key_handlers_.find(program_.display.chart_key); found != key_handlers_.end()) {
        if (!running_ && !program_.display.print_to_printer && found->second.redraw) hooks_.guard(found->second.redraw);
        return;
    }
    // During a run the page is still being written, and with the print flag set the drawing is
    // meant for paper, so a repaint of the screen must not draw into it.
    if (running_ || program_.display.print_to_printer) return;
    hooks_.guard([&] {
        DisplayState& d = program_.display;
        // The destination and the page shape are shared with other drawings, so they are set again
        // before the page is redrawn.
        d.display_destination = "Listings";
        d.round_page_shape = true;
        if (d.chart_key == kAspectsListingKey) redraw_aspect_listing_page(program_.aspect_listing, canvas_);
        if (d.chart_key == kPlanetaryListingKey) redraw_planetary_listing_page(planetary_listing_, canvas_);
        if (d.chart_key == kElementsListingKey) redraw_elements_listing_page(elements_listing_, canvas_);
    });
}

// Passes the state to the windows made so far. The progress display is only taken away here, at
// the end of a run; showing it is left to the run.
void ListingWindows::set_running(bool running) {
    running_ = running;
    if (display_) {
        display_->set_running(running);
        if (!running) display_->show_progress(false);
    }
    if (aspect_pairs_) aspect_pairs_->set_running(running);
    if (planetary_) planetary_->set_running(running);
    if (elements_) elements_->set_running(running);
}

// ---- Running a listing

void ListingWindows::command(ListingCommand command, const char* key) {
    // Display and print come from the listing windows of this class, so they are handled here even
    // while the chart key still names a listing with handlers of its own. Continue, restart and
    // the display's print follow the chart key instead.
    const bool own = command == ListingCommand::display || command == ListingCommand::print;
    if (const auto found = key_handlers_.find(program_.display.chart_key); !own && found != key_handlers_.end()) {
        if (!running_ && found->second.command) found->second.command(command);
        return;
    }
    Program& p = program_;
    run(command, key != nullptr ? key : kAspectsListingKey, [&] {
        // The chart key is read inside the callback because run() stores the new key just before
        // calling it; read earlier, it would give the previous listing's counters.
        const KeyedListing listing = listing_of(p.display.chart_key);
        start_listing_command(command, *listing.counters, p.display.print_to_printer, *listing.session);
    });
}

void ListingWindows::run(ListingCommand command, const std::string& chart_key,
                         const std::function<void()>& set_counters) {
    // A listing under way finishes (or is cancelled) before another command runs.
    if (running_) return;
    Program& p = program_;
    bool paper = false;
    hooks_.guard([&] {
        if (command == ListingCommand::display || command == ListingCommand::print) p.display.chart_key = chart_key;
        set_counters();
        // Read only after set_counters(), which is handed the print flag and may change it.
        paper = p.display.print_to_printer;
        // Every listing is written in the listings zodiac; one the zodiac table does not
        // hold is told and nothing is listed.
        if (!set_up_listings_zodiac(p.program_options, p.current_option_set,
                                    zodiac_table_lookup(p.chart_options.zodiac_recordset.get()), p.zodiac,
                                    p.messages)) {
            // With paper also false, the code after the guard takes the screen branch, so
            // finish_printing() is not called for a print that never began.
            p.display.print_to_printer = false;
            paper = false;
            return;
        }
        hooks_.load_colour_sets();
        if (paper) {
            host_.open_paper_progress("Printing the listing ...", kListingActivityCaption);
        } else {
            ListingsDisplayWindow& display = make_display();
            // A window already open keeps the size the user gave it.
            if (!display.isVisible()) display.showMaximized();
            display.raise();
            display.activateWindow();
            display.set_status({});
        }
        set_running(true);
        host_.start();
        // The destructor ends the running state on every way out of the drawing, an exception
        // included. It runs before the guarded block is left, so exit_all() further down finds
        // running_ false and does its work.
        struct Done {
            ListingWindows& w;
            ~Done() { w.set_running(false); }
        } done{*this};
        hooks_.screen_display_listings();
    });
    // Stands outside the guarded block so that a run that ended early does not leave the dialog
    // open.
    host_.close_paper_progress();
    if (!paper) {
        if (host_.cancelled && display_)
            display_->set_status("Listing cancelled: Continue collects the pair again, Restart goes back to the first.");
        tell_unopened_tables();
        return;
    }
    hooks_.guard([&] {
        // Copied before the print is finished, so the message depends on how the listing ended and
        // not on a later change of the flag.
        const bool cancelled = host_.cancelled;
        finish_printing(canvas_);
        if (cancelled) {
            p.messages.show("VELMORAK", "Printing cancelled: the pages written so far are printed.",
                            MessageIcon::Information, MessageButtons::Ok);
        }
        tell_unopened_tables();
    });
    // The planetary listing window's own PRINT leaves it open; any other print leaves
    // every listing window for the main window, printed or not.
    if (command == ListingCommand::print && p.display.chart_key == kPlanetaryListingKey && planetary_) {
        if (display_) display_->hide();
        bring_forward(*planetary_);
        return;
    }
    exit_all();
}

void ListingWindows::tell_unopened_tables() {
    const std::vector<std::string>* unopened = nullptr;
    const std::int32_t* session = nullptr;
    if (const auto found = key_handlers_.find(program_.display.chart_key); found != key_handlers_.end()) {
        unopened = found->second.unopened;
        session = found->second.session;
    } else {
        const KeyedListing listing = listing_of(program_.display.chart_key);
        unopened = listing.unopened;
        session = listing.session;
    }
    // Handlers may come without a list or a session counter; there is nothing to tell then.
    if (unopened == nullptr || session == nullptr || unopened->empty()) return;
    // Told once a session of each listing.
    const std::string told = program_.display.chart_key + "|" + std::to_string(*session);
    if (told_listing_ == told) return;
    told_listing_ = told;
    std::string text = "These listing tables could not be opened and are left out of the listing:";
    for (const std::string& line : *unopened) text += "\n" + line;
    program_.messages.show("VELMORAK", text, MessageIcon::Exclamation, MessageButtons::Ok);
}

void ListingWindows::run_aspect_listing() {
    Program& p = program_;
    // The listings' aspect set, read into the program's as every drawing reads its own.
    read_aspect_set(p.aspect_set, p.messages, p.current_option_set.current_aspect_set);
    ChartCalculationContext calculation = chart_calculation_context(p);
    ProgramOptionsEventOptions tables(p.program_options);
    AspectListingContext context{canvas_, calculation, p.aspect_set, p.program_options, p.zodiac, tables, host_};
    list_aspect_pairs(p.aspect_listing, context);
}

void ListingWindows::add_routines(PageRoutines& routines) {
    // Each routine captures this object, so it must not be called once the object is gone. The
    // bool argument has no effect on a listing.
    routines["list_aspect_pairs"] = [this](bool) { run_aspect_listing(); };
    routines["list_planetary"] = [this](bool) { run_body_listing(false); };
    routines["list_elements"] = [this](bool) { run_body_listing(true); };
}

// ---- The listing tables window

void ListingWindows::open_listing_tables() {
    if (!tables_window_) {
        // The model comes first because the window keeps a reference to it.
        tables_model_ = std::make_unique<ListingTablesModel>(program_.program_options, program_.events, program_.messages);
        tables_window_ = std::make_unique<ListingTablesWindow>(*tables_model_, program_.data_folder, hooks_.guard);
        QObject::connect(tables_window_.get(), &ListingTablesWindow::exited, [this] {
            tables_window_->hide();
            hooks_.set_chart_menus();
            hooks_.show_main_window();
        });
    }
    // Opening resets the model, so a browsing left unfinished at the last exit is not taken up
    // again.
    tables_window_->open();
}

}  // namespace velmorak
