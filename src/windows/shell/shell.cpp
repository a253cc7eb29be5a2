#include "windows/shell/shell.h"

#include "data/zodiac_table.h"

#include "common/display_options.h"
#include "common/event_descriptions.h"
#include "common/slot_columns.h"
#include "data/entry_window_check.h"
#include "data/file_checks.h"
#include "core/constant_tables.h"
#include "core/date_span.h"
#include "data/option_values.h"
#include "data/option_views.h"
#include "platform/db/busy_wait.h"
#include "windows/charts/chart_drawings.h"
#include "windows/charts/chart_pages.h"
#include "windows/charts/print_window.h"
#include "windows/charts/chart_window.h"
#include "windows/charts/chart_figure_frames.h"
#include "windows/ephemeris/ephemeris_windows.h"
#include "windows/ephemeris/phenomena_windows.h"
#include "windows/events/error_list_window.h"
#include "windows/events/events_database_window.h"
#include "windows/events/event_search_window.h"
#include "windows/events/event_transfer_window.h"
#include "windows/events/backup_window.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/ephemeris/ephemeris_export_window.h"
#include "windows/ephemeris/analysis_window.h"
#include "windows/biography/biography_windows.h"
#include "windows/biography/predictive_print_window.h"
#include "windows/biography/epoch_windows.h"
#include "windows/events/event_entry_window.h"
#include "windows/help/help_windows.h"
#include "windows/events/import_window.h"
#include "windows/events/place_window.h"
#include "windows/events/atlas_window.h"
#include "windows/shell/program_application.h"
#include "windows/shell/main_window.h"
#include "windows/shell/qt_messages.h"
#include "windows/shell/upgrade_progress_window.h"
#include "windows/settings/settings_windows.h"
#include "windows/stars/star_windows.h"
#include "windows/listings/listing_windows.h"
#include "windows/listings/similars_windows.h"
#include "windows/stars/star_listing_windows.h"
#include "windows/shell/startup.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScopeGuard>

#include <filesystem>

namespace velmorak {

namespace {

// Clears a flag however the scope ends.
struct FlagScope {
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    bool& flag;
};

std::optional<std::string> optional_text(const db::Value& value) {
    if (value.is_null()) return std::nullopt;
    return value.text_or_empty();
}

// The window kept in `window`, made for the shell on first use.
template <typename Window>
Window& made_for(Shell& shell, std::unique_ptr<Window>& window) {
    if (!window) window = std::make_unique<Window>(shell);
    return *window;
}

// Loads the chart options. A chart zodiac in use that the zodiac table no longer holds
// (removed while the program runs) gives way to the tropical zodiac as the options are
// loaded: that is said as the start-up says it, once, as the zodiac in use goes, and the
// main window's list follows.
void load_chart_options_telling(Shell& shell, Program& p) {
    const std::string in_use = p.current_option_set.current_zodiac;
    load_chart_options(p.chart_options, p.current_option_set);
    const std::string& now = p.current_option_set.current_zodiac;
    if (now == in_use || now != "Tropical" || in_use == "Draconic" || in_use.empty()) return;
    if (p.chart_options.field("zodiac").text_or_empty() != in_use) return;
    p.messages.show("VELMORAK", "Zodiac: " + in_use + " does not exist", MessageIcon::None, MessageButtons::Ok);
    shell.apply_display_options();
}

}  // namespace

Shell::Shell(Program& program, QtMessages* desktop_messages)
    : program_(program),
      desktop_messages_(desktop_messages),
      canvas_sources_(program.program_options, program.chart_options, program.current_option_set, program.colour_set,
                      &program.messages),
      canvas_{program.display, canvas_sources_, program.messages},
      chart_model_(program.chart_slots, program.display, program.chart_window, *this) {
    program_.display.surfaces.printer = &printer_;
    printer_.tell_file_failures_to(program.messages);
    // Every window's choice option.mdb refuses to store is told here, once, and the program
    // goes on with it (OptionRecordWrites).
    program_.program_options.write_refusals.tell = [this](const std::string& text) {
        program_.messages.show("VELMORAK", text, MessageIcon::Exclamation, MessageButtons::Ok);
    };
    drawings_ = std::make_unique<ProgramChartDrawings>(program, canvas_);
    drawings_->context().apply_display_options = [this] { apply_display_options(); };
    drawings_->add_routines(routines_);
    pages_ = std::make_unique<ProgramChartPages>(program, canvas_, drawings_->context());
    pages_->add_routines(routines_);
    errors_ = std::make_unique<ErrorListWindow>(program.messages, program.data_folder);
    entry_ = std::make_unique<EventEntryWindow>(program, *errors_, this);
    places_ = std::make_unique<PlaceWindow>(program, *errors_);
    entry_->attach_place_window(*places_);
    atlas_ = std::make_unique<AtlasWindow>(program, *entry_);
    attach_atlas(*entry_, *atlas_);
    place_atlas_ = std::make_unique<PlaceAtlasWindow>(program);
    make_listing_windows();
    ephemeris_ = std::make_unique<EphemerisWindows>(*this);
    phenomena_ = std::make_unique<PhenomenaWindows>(*this);
    figures_ = std::make_unique<ChartFigureFrames>(*this);
    register_built_tool_windows();
    QObject::connect(entry_.get(), &EventEntryWindow::search_requested, [this] { event_search_window().open(); });
    // The entry window's information buttons, and the atlas' through it.
    QObject::connect(entry_.get(), &EventEntryWindow::information_requested,
                     [this](const QString& file) { show_information(file.toStdString()); });
    // Building the entry window's lists fills some of its boxes; that is no edit of the
    // user's, and New or Exit must not ask about it.
    program_.entry_window.event_changed = false;
    if (ProgramApplication* app = ProgramApplication::instance()) {
        app->set_escape_handler([this](std::exception_ptr error) {
            // A chart the calculation refused for its date: the message, and the
            // program goes on.
            try {
                std::rethrow_exception(error);
            } catch (const ChartDateRefused& refused) {
                program_.messages.show(date_span_refusal(refused.calendar));
                return;
            } catch (const TabulatedValueRefused& refused) {
                tell_refused_chart(refused);
                return;
            } catch (...) {
            }
            try {
                end_with_runtime_error(error);
            } catch (const FatalError&) {
                // A program that cannot end its process (the tests) has ended here.
            }
        });
    }
}

EventStore& Shell::store() { return entry_->event_store(); }

Shell::~Shell() {
    if (ProgramApplication* app = ProgramApplication::instance()) app->set_escape_handler(nullptr);
    program_.program_options.write_refusals.tell = nullptr;
    settings_.reset();
    program_.display.surfaces.printer = nullptr;
    program_.display.surfaces.chart_display = nullptr;
}

MainWindow& Shell::main_window() {
    if (!main_) {
        // The first touch creates the window and runs its Load.
        main_ = std::make_unique<MainWindow>(*this);
        if (desktop_messages_) desktop_messages_->set_parent(main_.get());
        load_main_window();
    }
    return *main_;
}

ChartWindow& Shell::chart_window() {
    if (!chart_) {
        chart_ = std::make_unique<ChartWindow>(*this);
        figures_->build(*chart_->motion_frame(), *chart_->pattern_frame());
        WindowSurface& surface = chart_->view().surface();
        surface.on_show = [this] {
            chart_->view().show();
            show_chart_window();
        };
        program_.display.surfaces.chart_display = &surface;
    }
    return *chart_;
}

SettingsWindows& Shell::settings() { return made_for(*this, settings_); }

void Shell::tell_refused_chart(const TabulatedValueRefused& refused) {
    program_.messages.show("VELMORAK", refused.description(), MessageIcon::Exclamation, MessageButtons::Ok);
}

void Shell::end_with_runtime_error(const std::exception_ptr& error) {
    const Message message = runtime_error_message(error);
    program_.messages.show(message);
    program_.messages.end_program(message);
}

// ---- Start-up -------------------------------------------------------------------------

void Shell::start() {
    // The start is one user's action of its own: a file another program holds is waited for
    // once, the start after a backup too, which runs within the click that made the backup
    // (whose one wait the backup may have spent on that very file).
    const db::UserAction action(db::UserAction::Within::of_its_own);
    Program& p = program_;
    // What the start cannot remember in option.mdb it tells in its own one message.
    const FlagScope refusals_raised(p.program_options.write_refusals.raised);
    chart_window();  // the destination "Chart" exists before any drawing
    StartupSteps steps;
    steps.lock_data_folder = [&] { velmorak::lock_data_folder(p.data_folder_lock, p.messages, p.data_folder); };
    steps.name_what_stands_in_place_of_own_files = [&] {
        velmorak::tell_what_stands_in_place_of_own_files(p.messages, p.data_folder);
    };
    // The delivered files: the upgrade brings the data folder's up to them, and a damaged
    // tabulated database is replaced from them as it is opened.
    p.reference_databases.shipped_folder = shipped_reference_folder();
    steps.upgrade_reference_databases = [&] {
        // Shown from the upgrade's first step: an old folder's first start takes seconds.
        UpgradeProgressWindow progress;
        velmorak::upgrade_reference_databases(p.messages, p.data_folder, p.reference_databases.shipped_folder,
                                              [&progress](const UpgradeProgress& step) { progress.report(step); });
    };
    steps.open_option_database = [&] {
        OptionStartupSteps option_steps;
        option_steps.set_zodiac = [this] { set_up_zodiac(false); };
        option_steps.apply_display_options = [this] {
            main_window();
            apply_display_options();
        };
        velmorak::open_option_database({p.program_options, p.chart_options, p.current_option_set, p.aspect_set,
                                        p.colour_set},
                                       p.messages, p.data_folder, option_steps);
    };
    steps.open_events_database_at_start = [this] {
        // The events database may be held by another program for a while before the start
        // gives up on it: the busy pointer shows that the program waits.
        const BusyWhile busy(*this);
        store().open_events_database_at_start();
    };
    steps.open_time_change = [&] { velmorak::open_time_change(p.reference_databases, p.messages, p.data_folder); };
    steps.load_colour_sets = [this] { velmorak::load_colour_sets(canvas_); };
    steps.open_outer3_database = [&] {
        velmorak::open_outer3_database(p.reference_databases, p.messages, p.data_folder);
    };
    steps.open_asteroid_database = [&] {
        velmorak::open_asteroid_database(p.reference_databases, p.messages, p.data_folder);
    };
    steps.open_stars_database = [&] { velmorak::open_stars_database(p.reference_databases, p.messages, p.data_folder); };
    // What the start reads of the star file after opening it meets damage the way the
    // opening would (the file cut short since its check): told in the damaged file's box.
    steps.load_star_catalogue = [&] {
        read_checked_reference_file(p.messages, p.data_folder, kStarsDatabaseFile, [this] { reload_star_catalogue(); });
    };
    steps.read_fixed_point_sigils = [&] {
        read_checked_reference_file(p.messages, p.data_folder, kStarsDatabaseFile, [&] {
            read_fixed_point_sigils(*p.reference_databases.fixed_points_recordset, canvas_sources_.sigils);
            check_fixed_points(*p.reference_databases.fixed_points_recordset, p.reference_databases.faults);
        });
        p.reference_databases.faults.tell(p.messages, kFixedPointsLeftOut);
    };
    // What another program stored in option.mdb that no loader could take: each field taken
    // as empty, all told once.
    steps.tell_option_values_not_taken = [&] {
        std::vector<OptionFault> faults = p.program_options.faults.take();
        for (OptionFault& fault : p.chart_options.faults.take()) faults.push_back(std::move(fault));
        if (!faults.empty())
            p.messages.show("VELMORAK", option_faults_text(p.program_options.option_database->path(), faults),
                            MessageIcon::Exclamation, MessageButtons::Ok);
        // The colour sets and aspects another program left a value in that their readers
        // cannot take: each named once, here, whichever set is in use.
        check_colour_sets(p.colour_set);
        check_aspect_records(p.aspect_set);
        if (p.chart_options.zodiac_recordset)
            check_zodiac_records(*p.chart_options.zodiac_recordset, p.chart_options.zodiac_faults);
        std::vector<RowFault> rows = p.colour_set.faults.take_untold();
        for (RowFault& fault : p.aspect_set.faults.take_untold()) rows.push_back(std::move(fault));
        for (RowFault& fault : p.chart_options.zodiac_faults.take_untold()) rows.push_back(std::move(fault));
        if (!rows.empty())
            p.messages.show(std::string(kRowFaultsTitle), row_faults_text(rows, kOptionRowsLeftOut),
                            MessageIcon::Exclamation, MessageButtons::Ok);
    };
    steps.show_main_window = [this] {
        MainWindow& window = main_window();
        // After a restart the panels follow the active event again.
        colour_panels(program_.panel_colours, program_.chart_slots.active_slot);
        window.set_panel_colours(program_.panel_colours);
        set_chart_menus();
        window.refresh_chart_commands();
        window.show();
        window.raise();
        window.activateWindow();
    };
    // A data file changed since it was last checked is read whole as it is opened: a window
    // names it meanwhile.
    UpgradeProgressWindow checking(ProgressPurpose::check);
    FileChecks::set_check_report([&checking](const std::string& path) { checking.report(check_progress(path)); });
    const auto report_removed = qScopeGuard([] { FileChecks::set_check_report({}); });
    guarded([&] { run_startup_sequence(steps, p.chart_slots, p.display.print_to_printer); });
}

void Shell::reload_star_catalogue() {
    Program& p = program_;
    velmorak::load_star_catalogue(p.star_catalogue, *p.reference_databases.stars_recordset,
                                  *p.chart_options.recordset, p.messages);
    for (std::size_t k = 0; k < canvas_sources_.star_glyphs.size(); ++k)
        canvas_sources_.star_glyphs[k] = p.star_catalogue.chart_star_glyphs[k + 1];
}

HelpWindows& Shell::help_windows() {
    if (!help_)
        help_ = std::make_unique<HelpWindows>(program_.data_folder, program_.messages, printer_,
                                              [this] { show_main_window(); });
    return *help_;
}

void Shell::show_information(const std::string& text_file) {
    guarded([&] { help_windows().show_information(text_file); });
}

StarWindows& Shell::star_windows() {
    if (!stars_) {
        StarWindowHooks hooks;
        hooks.show_main_window = [this] { show_main_window(); };
        hooks.hide_main_window = [this] { main_window().hide(); };
        hooks.reload_star_catalogue = [this] { reload_star_catalogue(); };
        hooks.zodiac_names = [this] { return fill_option_list(OptionList::selected_zodiac, "").entries; };
        hooks.guard = [this](const std::function<void()>& handler) { guarded(handler); };
        hooks.show_information = [this](const std::string& file) { show_information(file); };
        stars_ = std::make_unique<StarWindows>(program_, std::move(hooks));
    }
    return *stars_;
}

void Shell::make_listing_windows() {
    ListingWindowHooks hooks;
    hooks.show_main_window = [this] { show_main_window(); };
    hooks.set_chart_menus = [this] { set_chart_menus(); };
    hooks.load_colour_sets = [this] { velmorak::load_colour_sets(canvas_); };
    hooks.screen_display_listings = [this] {
        OutputDriver driver = output_driver();
        velmorak::screen_display_listings(driver);
    };
    hooks.guard = [this](const std::function<void()>& handler) { guarded(handler); };
    listings_ = std::make_unique<ListingWindows>(program_, canvas_, std::move(hooks));
    listings_->add_routines(routines_);
    star_listings_ = std::make_unique<StarListingWindows>(
        program_, canvas_, *listings_, [this](const std::function<void()>& handler) { guarded(handler); });
    star_listings_->add_routines(routines_);
}

SimilarsWindows& Shell::similars_windows() {
    if (!similars_) {
        SimilarsWindowHooks hooks;
        hooks.show_main_window = [this] { show_main_window(); };
        hooks.guard = [this](const std::function<void()>& handler) { guarded(handler); };
        similars_ = std::make_unique<SimilarsWindows>(program_, canvas_, std::move(hooks));
    }
    return *similars_;
}

void Shell::load_main_window() {
    Program& p = program_;
    load_chart_options_telling(*this, p);
    set_chart_menus();
    colour_panels(p.panel_colours, p.chart_slots.active_slot);
    main_->set_panel_colours(p.panel_colours);
    apply_display_options();
    main_->fill_house_system_lists(p.current_option_set.polar_house_system);
}

void Shell::set_up_zodiac(bool tell) {
    CurrentOptionSet& current = program_.current_option_set;
    std::optional<ZodiacRecord> record;
    if (current.current_zodiac != "Tropical" && current.current_zodiac != "Draconic")
        record = zodiac_lookup()(current.current_zodiac);
    // A zodiac holding a number set-up cannot read (stored by another program) is refused,
    // as the charts' selection refuses it, instead of ending the start.
    if (record) {
        if (const std::optional<std::string> why = unreadable_zodiac_refusal(*record)) {
            RecordingMessages unheard;
            refuse_zodiac(current.current_zodiac, *why, program_.zodiac, tell ? program_.messages : unheard);
            return;
        }
    }
    set_zodiac(current.current_zodiac, program_.chart_options.sign_mode, record ? &*record : nullptr,
               program_.zodiac);
}

ZodiacLookup Shell::zodiac_lookup() const {
    return zodiac_table_lookup(program_.chart_options.zodiac_recordset.get());
}

// ---- Menus and option lists -------------------------------------------------------------

MenuInputs Shell::menu_inputs() const {
    const Program& p = program_;
    MenuInputs in;
    for (std::size_t k = 0; k < 5; ++k) {
        try {
            in.table_names[k] = optional_text(p.program_options.field("table_" + std::to_string(k + 1) + "_name"));
        } catch (const RuntimeError&) {
            in.table_names[k] = std::nullopt;
        }
    }
    in.option_geo_hel = p.program_options.preferences.option_geo_hel != 0;
    in.option_vav = p.program_options.preferences.option_vav != 0;
    in.db_name = p.events.db_name;
    in.db_table = p.events.db_table;
    // DELETE EVENT is offered for an event with a record, but not for one the active table
    // is seen not to hold: of another file (a copy of it among them), of another table, or
    // moved away. A table that cannot be read now (another program holds it locked, an
    // input/output error) hides nothing: DELETE EVENT tells what it meets when pressed.
    const auto mark = db::Bookmark::from_text(p.entry_window.event_bookmark);
    if (mark) {
        try {
            if (p.events.events_recordset &&
                p.events.events_recordset->place_of(*mark) == db::BookmarkPlace::record)
                in.event_bookmark = p.entry_window.event_bookmark;
        } catch (const FatalError&) {
            throw;
        } catch (const RuntimeError&) {
            in.event_bookmark = p.entry_window.event_bookmark;
        }
    }
    in.active_slot = p.chart_slots.active_slot;
    for (int k = 1; k <= 4; ++k) {
        const auto& slot = p.chart_slots.slots[static_cast<std::size_t>(k)];
        in.slots[static_cast<std::size_t>(k)] = {slot[slot_column::F_Event], slot[slot_column::F_year],
                                                 slot[slot_column::F_epoch_exists]};
    }
    in.entry_epoch_exists = p.entry_window.epoch_exists;
    in.current_zodiac = p.current_option_set.current_zodiac;
    in.panel_colours = p.panel_colours;
    in.search_selected_index = event_search_window_ ? event_search_window_->model().chosen_line() : -1;
    return in;
}

void Shell::set_chart_menus() {
    Program& p = program_;
    // The menu state leaves the slots as they are where it has nothing to say.
    p.menu_state.compare_slot = p.chart_slots.compare_slot;
    p.menu_state.epoch_slot = p.chart_slots.epoch_slot;
    velmorak::set_chart_menus(menu_inputs(), p.menu_state);
    p.chart_slots.compare_slot = p.menu_state.compare_slot;
    p.chart_slots.epoch_slot = p.menu_state.epoch_slot;
    if (main_) main_->apply_menu_state(p.menu_state);
    if (event_search_window_) event_search_window_->apply_menu_state(p.menu_state);
}

void Shell::apply_display_options() {
    Program& p = program_;
    auto field = [](const auto& record, const char* name) { return record.field(name).text_or_empty(); };
    const DisplayOptionSources sources{p.current_option_set.house_system,
                                       p.current_option_set.current_aspect_set,
                                       field(p.chart_options, "display_colour_set"),
                                       field(p.chart_options, "print_colour_set"),
                                       field(p.chart_options, "aspect_set_ephemeris"),
                                       field(p.chart_options, "zodiac_ephemeris"),
                                       field(p.program_options, "listings_aspect_set"),
                                       field(p.program_options, "listings_zodiac")};
    p.menu_state.compare_slot = p.chart_slots.compare_slot;
    p.menu_state.epoch_slot = p.chart_slots.epoch_slot;
    const DisplayOptionLists lists =
        velmorak::apply_display_options(p.current_option_set.current_zodiac, sources, menu_inputs(), p.menu_state,
                                        zodiac_lookup(), nullptr, p.zodiac, p.messages);
    p.chart_slots.compare_slot = p.menu_state.compare_slot;
    p.chart_slots.epoch_slot = p.menu_state.epoch_slot;
    if (main_) {
        main_->apply_menu_state(p.menu_state);
        main_->set_option_list_texts(lists);
    }
    if (event_search_window_) event_search_window_->apply_menu_state(p.menu_state);
}

FilledList Shell::fill_option_list(OptionList list, const std::string& shown_text) {
    Program& p = program_;
    if (list == OptionList::selected_display_colour_set) p.colour_set_mode = 1;
    if (list == OptionList::selected_print_colour_set) p.colour_set_mode = 0;
    FilledList filled;
    guarded([&] {
        const OptionListInfo& info = option_list_info(list);
        RowFaults& faults = info.entries == OptionEntries::zodiacs       ? p.chart_options.zodiac_faults
                            : info.entries == OptionEntries::aspect_sets ? p.aspect_set.faults
                                                                         : p.colour_set.faults;
        // The width of the field a choice of the list is stored in.
        std::size_t width = 0;
        const auto& record =
            info.record == OptionRecord::program_options ? p.program_options.recordset : p.chart_options.recordset;
        if (record)
            for (const db::FieldDef& f : record->fields())
                if (db::same_table_name(f.name, info.field) && f.type == db::FieldType::Text)
                    width = static_cast<std::size_t>(f.size);
        filled =
            velmorak::fill_option_list(list,
                                       {p.chart_options.zodiac_recordset.get(), p.aspect_set.aspects_recordset.get(),
                                        p.colour_set.colours_recordset.get(), &faults, width},
                                       shown_text, p.current_option_set.current_zodiac, p.messages);
    });
    return filled;
}

void Shell::choose_option(OptionList list, const std::string& text) {
    Program& p = program_;
    guarded([&] {
        velmorak::choose_option(list, text, p.program_options, p.chart_options, p.current_option_set,
                                {[this] { apply_display_options(); },
                                 [&p] { load_ephemeris_options(p.chart_options, p.current_option_set); }});
    });
}

// ---- Main window commands -----------------------------------------------------------------

bool Shell::chart_command_available(const ChartCommand& command) const {
    if (!command_built(command.name, program_.windows)) return false;
    for (const PageKey& key : chart_keys()) {
        if (key.key != command.chart_key) continue;
        const auto found = routines_.find(key.routine);
        return found != routines_.end() && found->second;
    }
    return false;
}

void Shell::run_chart_command(const ChartCommand& command) {
    Program& p = program_;
    // An event holding what an event may not is named, and no chart is drawn of it. The
    // program's own reference event (the crucifixion charts' inner chart, without a
    // surname) is no stored event and is not checked.
    for (const std::int16_t slot : charted_slots(command, p.chart_slots)) {
        if (slot == reference_event_slot) continue;
        const EventColumns& event = p.chart_slots.columns(slot);
        const std::vector<std::string> faults = stored_event_faults(event);
        if (!faults.empty()) {
            p.messages.show(stored_event_message(event, faults, "The chart was not drawn."));
            return;
        }
    }
    ChartCommandSteps steps;
    steps.load_chart_options = [this, &p] { load_chart_options_telling(*this, p); };
    steps.load_planetary_motion_options = [&p] {
        load_planetary_motion_options(p.chart_options, p.current_option_set);
    };
    steps.load_colour_sets = [this] { load_colour_sets(); };
    steps.read_aspect_set = [&p] { read_aspect_set(p.aspect_set, p.messages, p.current_option_set.current_aspect_set); };
    steps.hide_main_window = [this] { main_window().hide(); };
    steps.show_prenatal_selected = [this] { epoch_windows().open_prenatal_selected(); };
    steps.screen_display = [this] { screen_display(); };
    steps.show_message = [this](const Message& message) { show_message(message); };
    guarded([&] { velmorak::run_chart_command(command, p.chart_slots, p.display, p.chart_request, p.chart_window, steps); });
    // Chosen from the chart window's pop-up menu, the chart is drawn on the window that stays
    // the active one: no activation follows to start the time adjustment of the events it
    // shows, so it is started here, as that activation would.
    if (chart_ && p.chart_window.new_chart_requested && chart_->isVisible() && chart_->isActiveWindow())
        chart_->activated();
}

void Shell::select_panel(int n) {
    guarded([&] {
        select_event_panel(program_.chart_slots, program_.panel_colours, n);
        main_window().set_panel_colours(program_.panel_colours);
        set_chart_menus();
    });
}

void Shell::compare_clicked(int n, bool on) {
    MenuState& s = program_.menu_state;
    for (std::size_t k = 1; k <= 4; ++k) s.compare_values[k] = on && static_cast<int>(k) == n;
    guarded([&] { set_chart_menus(); });
}

void Shell::similar_clicked(int n, bool on) {
    program_.menu_state.similar_values[static_cast<std::size_t>(n)] = on;
    guarded([&] { set_chart_menus(); });
}

bool Shell::settle_entry_edits() { return settle_entry_edits(FocusedBoxLeft::first); }

bool Shell::settle_entry_edits(FocusedBoxLeft focused_box) {
    bool ok = true;
    store().settle_entry_edits(ok, focused_box);
    // An edit that could not be saved (the check's faults listed, or the table's refusal
    // told with what to do instead) is shown in the entry window, where it can be put
    // right or stored as the message advises, rather than replaced by another event.
    if (!ok) entry_->show_window();
    return ok;
}

void Shell::new_event() {
    guarded([&] {
        if (!store().events_database_open()) return;
        // Edits of the entry window kept nowhere else are saved or let go by the user first;
        // let go, the window is cleared whatever its box holding the focus holds.
        if (!settle_entry_edits(FocusedBoxLeft::on_save)) return;
        store().clear_input_form();
        entry_->focus_box(EntryControl::inp_event);
        program_.entry_window.event_changed = false;
    });
}

void Shell::search_for_event() {
    if (!store().events_database_open()) return;
    guarded([&] { set_chart_menus(); });
    event_search_window().open();
}

void Shell::open_command_window(std::string_view command) {
    guarded([&] { program_.windows.open(window_of_command(command)); });
}

void Shell::edit_active_event() {
    guarded([&] {
        if (!store().events_database_open()) return;
        // Edits kept nowhere else are saved or let go by the user first; let go, the window
        // takes the active event whatever its box holding the focus holds.
        if (!settle_entry_edits(FocusedBoxLeft::on_save)) return;
        const std::int16_t active = program_.chart_slots.active_slot;
        // The panel's event is shown whatever its file allows; a record that cannot be read
        // now (a lock another program holds, waited for once) is told, naming the program.
        const std::string unreadable = store().record_read_failure(program_.chart_slots.at(0, active));
        store().show_slot_in_input_form(active);
        program_.entry_window.focus_first_field = true;
        program_.entry_window.new_event_mode = false;
        entry_->show_window();
        program_.entry_window.event_changed = false;
        if (!unreadable.empty())
            program_.messages.show("VELMORAK",
                                   "The event window shows Event " + std::to_string(active) +
                                       " as the main window holds it: its record in the events database cannot be "
                                       "read now.\n\n" + unreadable,
                                   MessageIcon::Information, MessageButtons::Ok);
    });
}

void Shell::save_active_event() {
    guarded([&] {
        if (!store().events_database_open()) return;
        // As for Edit active event: what is saved here is the panel's event, never what the
        // box holding the focus holds unless the user saves the window's edit first.
        if (!settle_entry_edits(FocusedBoxLeft::on_save)) return;
        const std::int16_t active = program_.chart_slots.active_slot;
        show_slot_in_input_form(active);
        store().save_event(SaveAskedFrom::main_window_event(active));
        // The window holds the panel's event, saved or refused (and told): the copying is
        // no edit of the user's, to be asked about later.
        program_.entry_window.event_changed = false;
        program_.chart_slots.at(0, active) = program_.entry_window.event_bookmark;
        set_chart_menus();
        // An entry window open beside the main window offers the commands of the event as
        // saved: DELETE EVENT once the save gave it a record.
        entry_->show_model();
    });
}

void Shell::open_chart_print() {
    if (const ToolCommand* command = find_tool_command("print_event_charts")) run_tool_command(*command);
}

void Shell::register_tool_window(ToolWindowId window, ToolWindowOpener opener) {
    // Known by name too, to the commands of other windows that open it.
    program_.windows.register_window(std::string(tool_window_name(window)),
                                     [show = opener.show](const std::string&) {
                                         if (show) show();
                                     });
    tool_windows_[window] = std::move(opener);
    if (main_) main_->refresh_tool_commands();
}

bool Shell::tool_window_available(ToolWindowId window) const {
    const auto found = tool_windows_.find(window);
    return found != tool_windows_.end() && found->second.show;
}

void Shell::run_tool_command(const ToolCommand& command) {
    if (!tool_window_available(command.window)) return;
    guarded([&] {
        if (needs_events_database(command) && !store().events_database_open()) return;
        Program& p = program_;
        const ToolWindowOpener& opener = tool_windows_.at(command.window);
        ToolCommandSteps steps;
        steps.hide_main = [this] { main_window().hide(); };
        steps.show_window = opener.show;
        steps.prepare_window = [&] {
            if (opener.prepare) opener.prepare(command);
        };
        steps.load_chart_options = [this, &p] { load_chart_options_telling(*this, p); };
        steps.load_biography_options = [&p] {
            load_biography_options(p.chart_options, p.current_option_set, p.tools.biography_kind);
        };
        steps.load_ephemeris_options = [&p] { load_ephemeris_options(p.chart_options, p.current_option_set); };
        steps.load_listings_options = [&p] {
            load_listings_options(p.program_options, p.chart_options, p.current_option_set);
        };
        steps.apply_display_options = [this] { apply_display_options(); };
        steps.set_chart_menus = [this] { set_chart_menus(); };
        steps.load_help_text = [this](std::string_view file) { show_information(std::string(file)); };
        velmorak::run_tool_command(command, p.tools, p.colour_set_mode, p.events, steps);
    });
}

void Shell::register_built_tool_windows() {
    register_tool_window(ToolWindowId::chart_print, {[this] {
                                                      Program& p = program_;
                                                      ChartPrintWindow& window = chart_print_window();
                                                      const std::int16_t active = p.chart_slots.active_slot;
                                                      window.activate(
                                                          p.chart_slots.at(slot_column::F_epoch_exists, active) == "Y",
                                                          p.program_options.preferences.option_geo_hel != 0,
                                                          p.chart_slots.compare_slot != 0);
                                                      window.show();
                                                      window.raise();
                                                  },
                                                  {}});
    register_tool_window(ToolWindowId::places, {[this] { places_->open_for_maintenance(); }, {}});
    register_tool_window(ToolWindowId::events_database, {[this] { events_database_window().open(); }, {}});
    register_tool_window(ToolWindowId::event_transfer, {[this] { event_transfer_window().open(); }, {}});
    register_tool_window(ToolWindowId::backup, {[this] { backup_window().open(); }, {}});
    register_tool_window(ToolWindowId::ephemeris_to_file, {[this] { ephemeris_export_window().open(); }, {}});
    register_tool_window(ToolWindowId::analysis_database,
                         {[this] { analysis_window().open(program_.events.db_path); }, {}});
    register_tool_window(ToolWindowId::import_births, {[this] { import_window().open(); }, {}});
    register_tool_window(ToolWindowId::biography, {[this] { biography_windows().open(); }, {}});
    register_tool_window(ToolWindowId::predictive_print,
                         {[this] { biography_windows().predictive_print_window().open(); }, {}});
    register_tool_window(ToolWindowId::star_database, {[this] { star_windows().open_star_database(); }, {}});
    register_tool_window(ToolWindowId::star_options, {[this] { star_windows().open_star_options(); }, {}});
    register_tool_window(ToolWindowId::fixed_points, {[this] { star_windows().open_fixed_points(); }, {}});
    register_tool_window(ToolWindowId::listing_aspects, {[this] { listings_->open_aspect_pairs(); }, {}});
    register_tool_window(ToolWindowId::listing_stars, {[this] { star_listings_->open_star_listings(); }, {}});
    register_tool_window(ToolWindowId::list_only_stars, {[this] { star_listings_->open_list_stars(); }, {}});
    register_tool_window(ToolWindowId::listing_tables, {[this] { listings_->open_listing_tables(); }, {}});
    register_tool_window(ToolWindowId::listing_planetary, {[this] { listings_->open_planetary(); }, {}});
    register_tool_window(ToolWindowId::listing_elements, {[this] { listings_->open_elements(); }, {}});
    register_tool_window(ToolWindowId::similars, {[this] { similars_windows().open(); }, {}});
    // The printer and its settings are chosen for the printing commands; no print job
    // starts here, and a cancelled dialog changes nothing.
    register_tool_window(ToolWindowId::printer_setup, {[this] { printer_.print_dialog(); }, {}});
    register_tool_window(ToolWindowId::monthly, {[this] { ephemeris_->open(); },
                                                 [this](const ToolCommand&) {
                                                     ephemeris_->prepare(program_.tools.monthly_mode);
                                                 }});
    register_tool_window(ToolWindowId::planetary_phenomena, {[this] { phenomena_->open(); }, {}});
    settings().register_openers();
    register_tool_window(ToolWindowId::help_topics, {[this] { help_windows().open_help_topics(); }, {}});
    register_tool_window(ToolWindowId::training_videos, {[this] { help_windows().open_training_videos(); }, {}});
    // The text itself is the command's next step.
    register_tool_window(ToolWindowId::information, {[this] { help_windows().information().show(); }, {}});
    QObject::connect(places_.get(), &PlaceWindow::main_window_requested, [this] { show_main_window(); });
    // The entry window's table of time zones.
    program_.windows.register_window("time_zones", [this](const std::string&) { entry_window().show_zone_table(); });
    // The epoch windows, made on first use.
    program_.windows.register_window("Epoch_options", [this](const std::string&) { epoch_windows().open_epoch_options(); });
    program_.windows.register_window("Prenatal_Selected",
                                     [this](const std::string&) { epoch_windows().open_prenatal_selected(); });
    set_return_window(ReturnTarget::epoch_dates, [this] {
        epoch_windows().dates_window().show();
        epoch_windows().dates_window().raise();
    });
    set_return_window(ReturnTarget::prenatal_selected, [this] { epoch_windows().open_prenatal_selected(); });
}

ChartPrintWindow& Shell::chart_print_window() {
    if (!print_window_) {
        print_window_ = std::make_unique<ChartPrintWindow>();
        print_window_->on_print = [this](const ChartPrintChoices& choices) {
            guarded([&] {
                // Nothing chosen prints no page: told before the print dialog, and the
                // window stays for the charts to be ticked.
                if (const auto refusal = nothing_chosen_to_print(choices)) {
                    program_.messages.show(*refusal);
                    return;
                }
                pages_->print_charts(choices, *this);
                print_window_->hide();
                main_window().show();
            });
        };
        print_window_->on_cancel = [this] {
            print_window_->hide();
            main_window().show();
        };
    }
    return *print_window_;
}

EventSearchWindow& Shell::event_search_window() { return made_for(*this, event_search_window_); }

EventTransferWindow& Shell::event_transfer_window() { return made_for(*this, event_transfer_window_); }

EphemerisExportWindow& Shell::ephemeris_export_window() {
    if (!ephemeris_export_window_) {
        Program& p = program_;
        auto saved_zodiac = std::make_shared<ZodiacState>();
        EphemerisExportServices services{p.messages, p.data_folder, {}, {}, {}, {}, {}};
        services.calculation = [&p] { return chart_calculation_context(p); };
        services.usable_days = [&p] { return usable_days(p.reference_databases.tabulated_tables.planets); };
        services.show_errors = [this](const std::vector<std::string>& lines) { errors_->show_errors(lines); };
        services.set_up_zodiac = [this, saved_zodiac] {
            *saved_zodiac = program_.zodiac;
            set_up_zodiac();
        };
        services.restore_zodiac = [this, saved_zodiac] { program_.zodiac = *saved_zodiac; };
        ephemeris_export_window_ = std::make_unique<EphemerisExportWindow>(std::move(services), p.data_folder);
        ephemeris_export_window_->on_exit = [this] { show_main_window(); };
        ephemeris_export_window_->guarded = [this](const std::function<void()>& handler) { guarded(handler); };
    }
    return *ephemeris_export_window_;
}

AnalysisWindow& Shell::analysis_window() {
    if (!analysis_window_) {
        Program& p = program_;
        analysis_window_ = std::make_unique<AnalysisWindow>(p.messages, p.data_folder,
                                                            [&p] { return p.events.events_recordset.get(); });
        analysis_window_->on_exit = [this] { show_main_window(); };
        analysis_window_->guarded = [this](const std::function<void()>& handler) { guarded(handler); };
    }
    return *analysis_window_;
}

BackupWindow& Shell::backup_window() {
    if (!backup_window_) {
        backup_window_ = std::make_unique<BackupWindow>(*this);
        QObject::connect(backup_window_.get(), &BackupWindow::information_requested,
                         [this](const QString& file) { show_information(file.toStdString()); });
    }
    return *backup_window_;
}

void Shell::back_up_data_files(const BackupCopy& copy) {
    Program& p = program_;
    BackupResult result;
    guarded([&] {
        // The six databases are closed while their files are copied.
        p.events.events_recordset.reset();
        for (auto* database : {&p.events.recordset_database, &p.events.events_database}) {
            if (*database) (*database)->close();
            database->reset();
        }
        if (stars_) stars_->star_file_closing();
        p.reference_databases.close();
        // The option database's record sets go with it, as the reference databases' do:
        // the start-up that follows finds them as at the program's first start. Kept, the
        // zodiac table's would be read (a stored sidereal zodiac looked up) before the
        // start-up opens the table again, and a closed file's record set ends the program.
        p.program_options.recordset.reset();
        p.chart_options.recordset.reset();
        p.chart_options.zodiac_recordset.reset();
        p.chart_options.zodiac_bookmark.reset();
        p.aspect_set.aspects_recordset.reset();
        p.colour_set.colours_recordset.reset();
        if (p.program_options.option_database) p.program_options.option_database->close();
        result = velmorak::back_up_data_files(p.data_folder, local_date_time_now(), copy);
    });
    const BackupReport report = backup_report(p.data_folder, result);
    p.messages.show("BACKUP", report.text, report.warning ? MessageIcon::Exclamation : MessageIcon::Information,
                    MessageButtons::Ok);
    // The start-up sequence opens the databases again and shows the main window.
    start();
}

ImportWindow& Shell::import_window() { return made_for(*this, import_window_); }

BiographyWindows& Shell::biography_windows() { return made_for(*this, biography_windows_); }

EventsDatabaseWindow& Shell::events_database_window() { return made_for(*this, events_database_window_); }

EpochWindows& Shell::epoch_windows() { return made_for(*this, epoch_windows_); }

void Shell::calculate_epoch() {
    // The epoch options window, preset from the active event (epoch_options_preset()).
    open_command_window("calculate_epoch");
}

void Shell::remove_active_epoch() {
    guarded([&] {
        const std::int16_t active = program_.chart_slots.active_slot;
        remove_epoch(program_.chart_slots, active);
        set_chart_menus();
        build_event_description(active);
    });
}

bool Shell::exit_program() {
    bool ok = true;
    // An edit let go ends with the program, whatever the entry window's box holding the
    // focus holds; only an edit to be saved has its box's rule run (and may be refused).
    guarded([&] { ok = settle_entry_edits(FocusedBoxLeft::on_save); });
    if (!ok) return false;
    QApplication::quit();
    return true;
}

void Shell::main_window_activated() {
    // Each step passes over its own failures.
    main_window().reload_background();
    // The listing rows and the listing progress window arrive with the listings.
    program_.chart_window.flags.adjust_time_active = false;
}

void Shell::choose_background(const std::string& file_name) {
    choose_background_picture(std::filesystem::path(program_.data_folder), file_name);
    main_window_activated();
}

// ---- Event store hooks --------------------------------------------------------------------

void Shell::show_events_database_caption(const std::string& caption) { main_window().set_database_caption(caption); }

void Shell::show_events_table_caption(const std::string& caption) { main_window().set_table_caption(caption); }

void Shell::show_index_name(const std::string& index) {
    if (event_search_window_) event_search_window_->index_set_by_program(index);
}

void Shell::build_event_description(int slot) {
    if (slot < 1 || slot > 4) return;
    const ProgramOptions& o = program_.program_options;
    const DateClockTextOptions options{o.option_date_format(), o.option_clock_format(), o.option_time_output_secs()};
    main_window().set_panel_description(
        slot, velmorak::build_event_description(program_.chart_slots.slots[static_cast<std::size_t>(slot)], options));
}

void Shell::set_busy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Shell::show_slot_in_input_form(int slot) {
    store().show_slot_in_input_form(slot);
    // The window shows the event it now holds, also where it is open beside the main window.
    entry_->show_model();
}

void Shell::save_event() {
    // The chart window's save of the adjusted time: the window was filled from the slot
    // for it, which is no edit of the user's. The new time is on the active event's panel,
    // saved again from there by Save active event.
    store().save_event(SaveAskedFrom::main_window_event(program_.chart_slots.active_slot));
    program_.entry_window.event_changed = false;
}

std::string Shell::event_bookmark() { return program_.entry_window.event_bookmark; }

bool Shell::option_date_format() { return program_.program_options.option_date_format(); }

void Shell::show_message(const Message& message) { program_.messages.show(message); }

// ---- Chart window hooks -------------------------------------------------------------------

void Shell::show_chart_window() {
    ChartWindow& window = chart_window();
    // The frames its activation will show are in place before the drawing that shows it.
    if (!window.isVisible()) window.show_frames(chart_model_.frames_on_activation());
    window.show();
    window.raise();
    window.activateWindow();
}

void Shell::hide_chart_window() { chart_window().hide(); }

void Shell::show_window(ReturnTarget target) {
    const auto found = return_windows_.find(target);
    if (target != ReturnTarget::main_window && found != return_windows_.end() && found->second)
        found->second();
    else
        show_main_window();
}

void Shell::show_adjust_frame(bool visible) { chart_window().show_adjust_frame(visible); }

void Shell::show_motion_frame(bool visible) { chart_window().show_motion_frame(visible); }

void Shell::show_pattern_frame(bool visible) { chart_window().show_pattern_frame(visible); }

void Shell::show_adjust_time(const AdjustTimeLabels& labels) { chart_window().show_adjust_time(labels); }

void Shell::order_date_fields(const DateFieldOrder& order, bool motion_frame) {
    if (!motion_frame) chart_window().order_date_fields(order);
    else figures_->order_date_fields(order.day_first, order.motion_header);
}

void Shell::focus_motion_start_day() { figures_->focus_start_day(); }

void Shell::display_ap() { figures_->pattern().display_ap(); }

void Shell::popup_chart_menu() { main_window().chart_menu()->popup(QCursor::pos()); }

void Shell::load_colour_sets() { velmorak::load_colour_sets(canvas_); }

void Shell::screen_display() {
    // A resize of the window while it draws asks for a drawing again: one is enough.
    if (drawing_ || program_.display.chart_key.empty()) return;
    FlagScope scope(drawing_);
    OutputDriver driver = output_driver();
    velmorak::screen_display(driver);
}

OutputDriver Shell::output_driver() {
    Program& p = program_;
    return OutputDriver{canvas_,
                        p.current_option_set.current_zodiac,
                        p.current_option_set.moon_node,
                        p.chart_window.flags,
                        p.chart_slots.display_slot,
                        p.chart_slots.first_chart_slot,
                        p.tools.biography_kind,
                        *this,
                        routines_};
}

void Shell::print_new_page() {
    velmorak::print_new_page(canvas_);
    finish_printing(canvas_);
}

void Shell::set_aspect_pattern_frame_visible(bool visible) { chart_window().show_pattern_frame_around_drawing(visible); }

void Shell::set_adjust_time_frame_visible(bool visible) { show_adjust_frame(visible); }

void Shell::show_main_window() {
    MainWindow& window = main_window();
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace velmorak
