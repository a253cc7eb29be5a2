/*
 * Runs the similar-chart search across its two windows, the search window and the page window,
 * each made when first needed and then kept. Display, print and paging requests from both end in
 * command(), which prepares the options, picks the events to compare, hands them to run_similars
 * and turns the result into a status line or message. resume_ says where the next run starts, and
 * page_on_show_ where the visible page began, so that a resize can draw that page again. running_
 * and in_command_ keep a second command out while one is under way.
 */
#include "windows/listings/similars_windows.h"

#include "common/zodiac_setup.h"
#include "core/messages.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/event_options.h"
#include "data/option_views.h"
#include "display/canvas.h"
#include "listings/listing_events.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/events/error_list_window.h"
#include "windows/shell/program.h"
#include "windows/listings/similars_display_window.h"
#include "windows/listings/similars_window.h"

#include <QApplication>
#include <QTimer>

namespace velmorak {

namespace {

// The listing pages' dark blue, against which the screen colour sets are chosen.
constexpr Colour kSimilarsBackground = 8388608;  // &H800000

}  // namespace

// The model's store callback writes straight into the program's chart options. The program and
// canvas are held by reference and must outlive this object.
SimilarsWindows::SimilarsWindows(Program& program, Canvas& canvas, SimilarsWindowHooks hooks)
    : program_(program), canvas_(canvas), hooks_(std::move(hooks)),
      model_([&program](OptionRecordWrites::Fields fields) { program.chart_options.store(fields); }) {
    set_start_glyphs(calculation_.position_lists);
    host_.show_progress_in(program_.display.print_to_printer, display_, false);
}

SimilarsWindows::~SimilarsWindows() {
    // The program holds a bare pointer to the page surface. It is cleared before display_ is
    // destroyed, and only if it still points at this window's surface.
    if (display_ && program_.display.surfaces.similars_display == &display_->view().surface())
        program_.display.surfaces.similars_display = nullptr;
}

// Connecting and loading happen once, together with the window. Later calls just return it, so the
// choices held in the model are not read from the option record again.
SimilarsWindow& SimilarsWindows::make_search() {
    if (!search_) {
        search_ = std::make_unique<SimilarsWindow>(model_, program_.messages, [this] { return display_inputs(); },
                                                   hooks_.guard);
        SimilarsWindow* w = search_.get();
        QObject::connect(w, &SimilarsWindow::display_requested, [this] { command(Command::display); });
        QObject::connect(w, &SimilarsWindow::print_requested, [this] { command(Command::print); });
        QObject::connect(w, &SimilarsWindow::exited, [this] { exit_search(); });
        QObject::connect(w, &SimilarsWindow::activated, [this] { activated(); });
        QObject::connect(w, &SimilarsWindow::aspect_sets_wanted, [this] {
            hooks_.guard([&] {
                std::vector<std::string> names;
                if (db::Recordset* aspects = program_.aspect_set.aspects_recordset.get()) {
                    try {
                        aspects->move_first();
                        while (!aspects->eof()) {
                            names.push_back(aspects->get("Name").text_or_empty());
                            aspects->move_next();
                        }
                        // The recordset belongs to the program's aspect set, so the walk ends back
                        // on the first record instead of past the last one.
                        aspects->move_first();
                    } catch (const RuntimeError&) {
                        // An empty table leaves the list with "None" alone.
                    }
                }
                model_.fill_aspect_sets(names);
                search_->refresh();
            });
        });
        // Load: every control from its stored field.
        hooks_.guard([&] {
            // display_inputs() reads the option set and zodiac prepared here, so this comes before
            // the load. The model still has its default comparison at this point; activated(),
            // which open() calls next, prepares the options again with the loaded one.
            set_up_options();
            model_.load([this](std::string_view field) { return program_.chart_options.field(field); },
                        display_inputs());
        });
    }
    return *search_;
}

SimilarsDisplayWindow& SimilarsWindows::make_display() {
    if (!display_) {
        display_ = std::make_unique<SimilarsDisplayWindow>();
        program_.display.surfaces.similars_display = &display_->page_surface(kSimilarsBackground);
        SimilarsDisplayWindow* w = display_.get();
        w->on_page_commands([this] { command(Command::continue_page); }, [this] { command(Command::restart); },
                            [this] { command(Command::print_listing); }, [this] { host_.cancelled = true; });
        QObject::connect(w, &SimilarsDisplayWindow::back_to_search, [this] { back_to_search(); });
        QObject::connect(w, &SimilarsDisplayWindow::exit_search, [this] { exit_search(); });
        // A new size loses the drawing: the page on show is drawn again from where it began.
        display_->view().on_resize = [this] {
            if (!page_on_show_ || !display_->isVisible()) return;
            // A redraw is itself a command and would be turned away now, so the wish is only noted
            // and command() sees to it at its end.
            if (running_ || in_command_) {
                redraw_due_ = true;
                return;
            }
            redraw();
        };
    }
    return *display_;
}

void SimilarsWindows::open() {
    SimilarsWindow& window = make_search();
    // The one search window serves both sources of events, so its caption is set at each opening.
    window.setWindowTitle(QString::fromStdString(SimilarsWindowModel::caption(program_.tools.similars_source)));
    window.set_geo_hel_offered(program_.program_options.preferences.option_geo_hel != 0);
    bring_forward(window);
    activated();
}

void SimilarsWindows::set_up_options() {
    Program& p = program_;
    // The zodiac is selected from the current option set, so the options are loaded first.
    load_similars_options(p.chart_options, p.current_option_set,
                          model_.choices.comparison == similars_code::similar_planets);
    select_zodiac(p.current_option_set.current_zodiac, zodiac_table_lookup(p.chart_options.zodiac_recordset.get()),
                  nullptr, p.zodiac, p.messages, true);
}

SimilarsDisplayInputs SimilarsWindows::display_inputs() const {
    const Program& p = program_;
    const CurrentOptionSet& o = p.current_option_set;
    SimilarsDisplayInputs inputs;
    inputs.moon_node = o.moon_node;
    inputs.moon_peri = o.moon_peri;
    inputs.chiron = o.chiron;
    inputs.asteroids = o.asteroids;
    inputs.stars_in_charts = o.stars_in_charts;
    // These flags and the houses below come from the last chart worked out in calculation_, so
    // they are only as fresh as that calculation.
    inputs.chiron_table_ok = calculation_.chiron_table_ok != 0;
    inputs.asteroid_table_ok = calculation_.asteroid_table_ok != 0;
    inputs.sign_mode = p.zodiac.sign_mode;
    inputs.houses_in_use = calculation_.houses.houses_in_use;
    // Only an exact "Y" in this column of the active slot counts as having an epoch.
    inputs.active_event_has_epoch = p.chart_slots.columns(p.chart_slots.active_slot)[50] == "Y";
    return inputs;
}

void SimilarsWindows::activated() {
    // A run uses calculation_ too, so activation must not recalculate it while one is going on.
    if (!search_ || running_) return;
    hooks_.guard([&] {
        Program& p = program_;
        set_window_background(*search_, p.data_folder + "/back_colour.jpg");
        set_up_options();
        // The active event's chart, so the boxes follow what its calculation could serve.
        ChartCalculationContext context = chart_calculation_context(p);
        calculate_similars_chart(calculation_, p.chart_slots.columns(p.chart_slots.active_slot), chart_inputs(context));
        // Has to follow the calculation above: display_inputs() takes the houses in use and the
        // table flags from its result.
        model_.similar_display(display_inputs());
        search_->refresh();
    });
}

void SimilarsWindows::set_running(bool running) {
    running_ = running;
    if (display_) {
        display_->set_running(running);
        if (!running) display_->show_progress(false);
    }
    if (search_) search_->set_running(running);
}

void SimilarsWindows::command(Command command) {
    // in_command_ is needed beside running_ because events are processed below before the run is
    // marked as running, and a click could otherwise start a second command.
    if (running_ || in_command_ || !search_) return;
    in_command_ = true;
    redraw_due_ = false;
    // Clears in_command_ on every way out of the function, including the early end of an
    // exception.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{in_command_};
    Program& p = program_;
    const bool paper = command == Command::print || command == Command::print_listing;
    SimilarsRunResult result;
    std::vector<std::string> unopened;
    hooks_.guard([&] {
        // Only Continue keeps the place reached. Display, restart and both print commands begin at
        // the first event.
        if (command != Command::continue_page) resume_ = {};
        p.display.print_to_printer = paper;
        set_up_options();
        load_colour_sets(canvas_);
        // The run works on the choices as they stand now.
        const SimilarsChoices choices = model_.choices;
        if (choices.comparison == similars_code::similar_planets)
            read_aspect_set(p.aspect_set, p.messages, choices.aspect_set);
        ChartCalculationContext calculation = chart_calculation_context(p);
        const ChartInputs inputs = chart_inputs(calculation);

        std::unique_ptr<ComparedEvents> events;
        ProgramOptionsEventOptions tables(p.program_options);
        std::unique_ptr<ListingEvents> listing_events;
        if (p.tools.similars_source == 1) {
            std::vector<ChartSlotColumns> slots;
            for (int k = 1; k <= 4; ++k) {
                const ChartSlotColumns& slot = p.chart_slots.columns(k);
                // A slot takes part only if it is ticked and its column 17 is filled: with 1 and 3
                // ticked but column 17 of slot 3 empty, only slot 1 is compared.
                if (p.menu_state.similar_values[static_cast<std::size_t>(k)] && !slot[17].empty()) slots.push_back(slot);
            }
            events = std::make_unique<SlotComparedEvents>(std::move(slots));
        } else {
            listing_events = std::make_unique<ListingEvents>(tables);
            unopened = listing_events->unopened();
            events = std::make_unique<TableComparedEvents>(*listing_events);
        }
        ComparisonSettings settings;
        settings.aspect_set = &p.aspect_set;
        // The catalogue counts its stars from 1 and the settings list from 0, so the glyph of star
        // 1 lands at index 0.
        for (int k = 1; k <= p.star_catalogue.chart_star_count; ++k)
            settings.chart_star_glyphs.push_back(p.star_catalogue.chart_star_glyphs[static_cast<std::size_t>(k)]);
        settings.sign_mode = p.zodiac.sign_mode;
        settings.sign_boundaries = p.zodiac.sign_boundaries;

        if (paper) {
            host_.open_paper_progress("Printing the similar charts ...", "SIMILARS");
        } else {
            search_->hide();
            SimilarsDisplayWindow& display = make_display();
            if (!display.isVisible()) display.showMaximized();
            display.raise();
            display.activateWindow();
            display.set_status({});
            // The window takes its size before the page is drawn on it.
            QApplication::processEvents();
            // Remembered before the run moves on, and after the events above: for a first page,
            // the resize that comes with showing the window finds no page and asks for no redraw.
            page_on_show_ = resume_;
        }
        set_running(true);
        host_.start();
        // Marks the run as stopped even if run_similars throws, so the windows do not stay in
        // their running state.
        struct Done {
            SimilarsWindows& w;
            ~Done() { w.set_running(false); }
        } done{*this};
        // The active event is copied, so the run keeps the same columns throughout.
        const ChartSlotColumns active = p.chart_slots.columns(p.chart_slots.active_slot);
        SimilarsRunContext context{canvas_, inputs, calculation_, active, *events, host_, settings};
        result = run_similars(context, choices, resume_);
    });
    host_.close_paper_progress();
    hooks_.guard([&] {
        std::string note;
        if (!unopened.empty()) {
            // Tables A and B give "Listing tables left out, they could not be opened: A; B;".
            note = "Listing tables left out, they could not be opened:";
            for (const std::string& line : unopened) note += " " + line + ";";
        }
        if (result.left_out > 0) {
            if (!note.empty()) note += " ";
            note += counted(result.left_out, "compared chart could not be calculated and is",
                            "compared charts could not be calculated and are") +
                    " left out.";
        }
        if (result.faulty_events > 0) {
            if (!note.empty()) note += " ";
            note += counted(result.faulty_events, "stored event holds", "stored events hold") +
                    " what the program cannot use and " + (result.faulty_events == 1 ? "is" : "are") + " left out.";
        }
        // A refusal and a cancelled print return from here, so the note built above is not shown
        // for them.
        switch (result.end) {
            case SimilarsRunEnd::refused:
                // With the page forgotten, a later resize has nothing to draw again.
                page_on_show_.reset();
                p.display.print_to_printer = false;
                if (display_) display_->hide();
                bring_forward(*search_);
                if (result.refusal) p.messages.show(*result.refusal);
                return;
            case SimilarsRunEnd::print_cancelled:
                p.display.print_to_printer = false;
                hooks_.show_main_window();
                return;
            default: break;
        }
        if (paper) {
            // The print job is finished before any message box waits for the user. A run that
            // ended as cancelled also comes through here, which is why its pages so far are
            // printed.
            finish_printing(canvas_);
            if (result.end == SimilarsRunEnd::cancelled) {
                p.messages.show("SIMILARS", "Printing cancelled: the pages written so far are printed.",
                                MessageIcon::Information, MessageButtons::Ok);
            }
            if (!note.empty()) p.messages.show("SIMILARS", note, MessageIcon::Information, MessageButtons::Ok);
            // A printed run leaves the user on the search window.
            if (display_) display_->hide();
            bring_forward(*search_);
            return;
        }
        // Other ends, such as a full page, show the note alone, which may be empty.
        if (result.end == SimilarsRunEnd::cancelled) {
            note = "Cancelled: Continue goes on from the next event. " + note;
        } else if (result.end == SimilarsRunEnd::finished) {
            note = "End of the comparison: Continue starts again from the first page. " + note;
        }
        if (display_) display_->set_status(QString::fromStdString(note));
    });
    if (!paper && redraw_due_ && display_) {
        // A new size during the run cleared part of the page: it is drawn again whole.
        redraw_due_ = false;
        // in_command_ is still set here, so a direct redraw() would return at once; the timer
        // calls it after this function has ended. With display_ as its context, the call is
        // dropped if the window is destroyed first.
        QTimer::singleShot(0, display_.get(), [this] { redraw(); });
    }
}

void SimilarsWindows::redraw() {
    if (running_ || in_command_ || !page_on_show_ || !display_ || !display_->isVisible()) return;
    // Sets the place back to the start of the visible page. Continue must be the command used,
    // since the others would empty resume_.
    resume_ = *page_on_show_;
    command(Command::continue_page);
}

void SimilarsWindows::back_to_search() {
    if (running_) return;
    page_on_show_.reset();
    if (display_) display_->hide();
    bring_forward(make_search());
}

void SimilarsWindows::exit_search() {
    if (running_) {
        // Leaving while a run goes on cancels it; the windows stay until it has stopped.
        host_.cancelled = true;
        return;
    }
    page_on_show_.reset();
    // The windows are hidden, not destroyed, so the next open() finds them with the choices still
    // in the model.
    if (display_) display_->hide();
    if (search_) search_->hide();
    hooks_.show_main_window();
}

}  // namespace velmorak
