/*
 * Puts the planetary phenomena search on screen and on paper. The search window only gathers and
 * restores its fields and hands its commands on through callbacks, and the display window likewise
 * only emits signals; PhenomenaWindows connects both to the work. DISPLAY and PRINT check the
 * fields, freeze them in request_ and build a listing from it, which run() then drives one step at
 * a time. During a step the listing calls back through the EphemerisHost methods to show progress,
 * let events through and ask about Cancel. The program's print_to_printer flag tells screen output
 * from printer output, so it is set before each drawing step.
 */
#include "windows/ephemeris/phenomena_windows.h"
#include "windows/shell/window_fit.h"

#include "common/field_validators.h"
#include "data/chart_calculation.h"
#include "data/chart_options.h"
#include "display/canvas.h"
#include "display/print_control.h"
#include "display/surface_view.h"
#include "ephemeris/phenomena_run.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/charts/chart_drawings.h"
#include "windows/events/error_list_window.h"
#include "windows/widgets/focus_handlers.h"
#include "windows/shell/option_lists.h"
#include "windows/widgets/page_window_parts.h"
#include "windows/shell/shell.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

using B = PhenomenaBody;

// The screen colour set is made for the dark blue of the chart pages.
constexpr Colour kPageBackground = 4194304;

QString q_phenomena(const std::string& s) { return QString::fromStdString(s); }

// The bodies from the top: the box names' stem and the caption.
constexpr std::pair<const char*, const char*> kBodies[kPhenomenaBodyCount] = {
    {"sun", "Sun"},         {"moon", "Moon"},       {"mercury", "Mercury"},
    {"venus", "Venus"},     {"mars", "Mars"},       {"jupiter", "Jupiter"},
    {"saturn", "Saturn"},   {"uranus", "Uranus"},   {"neptune", "Neptune"},
    {"pluto", "Pluto"},     {"earth", "Earth"},     {"node", "Moon's Ascending Node"},
    {"perigee", "Moon's Perigee"}, {"chiron", "Chiron"}, {"vesta", "Vesta"},
    {"juno", "Juno"},       {"ceres", "Ceres"},     {"pallas", "Pallas"},
    {"quaoar", "Quaoar"},   {"sedna", "Sedna"},
};

// The option buttons of the world-view frame.
constexpr std::tuple<PhenomenaView, const char*, const char*> kViews[] = {
    {PhenomenaView::geocentric, "geo", "&Geocentric"},
    {PhenomenaView::heliocentric, "helio", "&Heliocentric"},
    {PhenomenaView::lemnicentric, "lemni", "&Lemnicentric"},
    {PhenomenaView::tychonic, "tych", "&Tychonic"},
    {PhenomenaView::eclipses, "eclipse_phenomena", "Sun and Moon &Eclipses - only"},
};

// A year field being left: an empty text passes, otherwise a number.
bool year_refused(const std::string& text, Messages& messages) { return check_not_blank_field(text, true, messages); }

}  // namespace

// ---- The search window ---------------------------------------------------------------

PlanetaryAspectsWindow::PlanetaryAspectsWindow(Messages& messages, std::string data_folder, HandlerGuard guard)
    : ToolWindow(std::move(guard)), messages_(messages), data_folder_(std::move(data_folder)) {
    setObjectName("planetary_aspects");
    setWindowTitle(kPhenomenaCaption);
    auto* layout = new QHBoxLayout(scrolling_window_body(this));
    auto* left = new QVBoxLayout;
    layout->addLayout(left);

    auto* years = new QGridLayout;
    start_ = new QLineEdit(this);
    start_->setObjectName("start");
    end_year_ = new QLineEdit(this);
    end_year_->setObjectName("end_year");
    gj_ = new QComboBox(this);
    gj_->setObjectName("gj");
    // Editable, so the text may be something other than G or J; fields() therefore reads the text
    // and not the index.
    gj_->setEditable(true);
    gj_->addItems({"G", "J"});
    // The casts give the three tuples one common type, which the braced list needs for the loop to
    // compile. Each caption goes in row 0 with its field below it in row 1.
    for (auto [column, name, caption, buddy] :
         {std::tuple{0, "Label1", "&Start year", static_cast<QWidget*>(start_)},
          std::tuple{1, "Label2", "E&nd year", static_cast<QWidget*>(end_year_)},
          std::tuple{2, "Label4", "Gregorian/&Julian", static_cast<QWidget*>(gj_)}}) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(name);
        // Without a buddy the & in the caption would give no shortcut to the field.
        label->setBuddy(buddy);
        years->addWidget(label, 0, column);
        years->addWidget(buddy, 1, column);
    }
    left->addLayout(years);

    auto* frame1 = new QGroupBox("WORLD VIEW or Sun and Moon Eclipses", this);
    frame1->setObjectName("Frame1");
    auto* view_layout = new QVBoxLayout(frame1);
    // The group is exclusive by default, so checking one view unchecks the others, and
    // set_fields() needs to check only one button.
    auto* group = new QButtonGroup(this);
    for (const auto& [view, name, caption] : kViews) {
        auto* button = new QRadioButton(caption, frame1);
        button->setObjectName(name);
        group->addButton(button);
        view_layout->addWidget(button);
        views_[view] = button;
        // clicked comes from the user only, not from setChecked(). which_planets() writes the
        // fields back through set_fields(), and with toggled here it would call itself again.
        connect(button, &QRadioButton::clicked, this, [this] { guarded([this] { which_planets(); }); });
    }
    left->addWidget(frame1);

    label5_ = new QLabel("Using &aspect set", this);
    label5_->setObjectName("Label5");
    aspects_ = new QComboBox(this);
    aspects_->setObjectName("aspects");
    // The list stays empty until the field first gets the focus; until then only the edit text
    // holds the name of the set.
    aspects_->setEditable(true);
    aspects_->setMinimumWidth(180);
    label5_->setBuddy(aspects_);
    left->addWidget(label5_);
    left->addWidget(aspects_);

    search_for_ = new QGroupBox("Select phenomena to search for", this);
    search_for_->setObjectName("search_for");
    auto* search_layout = new QVBoxLayout(search_for_);
    const auto search_box = [&](const char* name, const char* caption) {
        auto* box = new QCheckBox(caption, search_for_);
        // The object name is also the key by which the member search_box() finds the box later, so
        // renaming one here breaks that lookup.
        box->setObjectName(name);
        search_layout->addWidget(box);
        return box;
    };
    aspects_search_ = search_box("aspects_search", "As&pects");
    ingresses_search_ = search_box("ingresses_search", "&Ingresses into Constellations");
    stationary_search_ = search_box("stationary_search", "Stationary Pl&anets");
    nodes_apsides_search_ = search_box("nodes_apsides_search", "N&odes and Apsides");
    left->addWidget(search_for_);

    auto* buttons = new QHBoxLayout;
    display_ = named_button(this, "display", "&DISPLAY");
    print_ = named_button(this, "print", "P&RINT");
    exit_ = named_button(this, "exit", "E&XIT");
    buttons->addWidget(display_);
    buttons->addWidget(print_);
    buttons->addWidget(exit_);
    left->addStretch();
    left->addLayout(buttons);

    auto* right = new QVBoxLayout;
    layout->addLayout(right);
    label3_ = new QLabel(kPhenomenaExplanation, this);
    label3_->setObjectName("Label3");
    // Laid over lines as wide as the bodies' frame below it: a narrower maximum would leave
    // the window's layout counting the explanation lower than it is at a large font, and the
    // frame squeezed below its commands' height.
    label3_->setWordWrap(true);
    right->addWidget(label3_);
    frame2_ = new QGroupBox(this);
    frame2_->setObjectName("Frame2");
    auto* bodies = new QGridLayout(frame2_);
    // One row for each body, with the loop number as the row, the array index and the place in
    // kBodies. Body 10, for example, gives the boxes "earth1" and "earth2" in row 10. box()
    // indexes with the PhenomenaBody value, so the enum and kBodies must keep the same order.
    for (int b = 0; b < kPhenomenaBodyCount; ++b) {
        const auto& [stem, caption] = kBodies[b];
        auto* first = new QCheckBox(caption, frame2_);
        first->setObjectName(QString(stem) + "1");
        auto* second = new QCheckBox(caption, frame2_);
        second->setObjectName(QString(stem) + "2");
        bodies->addWidget(first, b, 0);
        bodies->addWidget(second, b, 1);
        left_[static_cast<std::size_t>(b)] = first;
        right_[static_cast<std::size_t>(b)] = second;
    }
    // Stars have a box in the second column only, in the row just below the last body, and so are
    // kept apart from the two arrays.
    stars2_ = new QCheckBox("Stars", frame2_);
    stars2_->setObjectName("stars2");
    bodies->addWidget(stars2_, kPhenomenaBodyCount, 1);
    planets_clear_ = named_button(frame2_, "planets_clear", "Reset Pla&nets");
    bodies->addWidget(planets_clear_, kPhenomenaBodyCount + 1, 0, 1, 2);
    right->addWidget(frame2_);

    // Entering a year field selects its text, so that typing replaces it. Leaving it checks the
    // year, and a refused one gets the focus back.
    for (QLineEdit* field : {start_, end_year_}) {
        FocusHandlers::attach(field, [field] { field->selectAll(); }, [this, field] {
            guarded([&] {
                if (year_refused(field->text().toStdString(), messages_)) FocusHandlers::take_focus_back(field);
                // The start-year rule follows the new year.
                if (field == start_) which_planets();
            });
        });
    }
    FocusHandlers::attach(
        aspects_,
        [this] {
            // filling_ keeps a focus event that arrives during a refill from starting a second
            // one. Without a source of names the list is left as it is.
            if (filling_ || !aspect_set_names) return;
            guarded([&] {
                // Each set once, in the table's order; no "None".
                filling_ = true;
                // clear() empties the edit text as well, so the user's text is read first and put
                // back at the end.
                const QString text = aspects_->currentText();
                aspects_->clear();
                for (const std::string& name : aspect_set_names()) {
                    if (name != "None") aspects_->addItem(q_phenomena(name));
                }
                // Adding the first item to an empty list makes it the current one and puts its
                // name in the edit field. Taking the selection off also empties the text, so it
                // must come before setEditText().
                aspects_->setCurrentIndex(-1);
                aspects_->setEditText(text);
                filling_ = false;
            });
        },
        nullptr);
    // The whole form is read, cleared by clear_planets() and written back. which_planets() is not
    // run here, so the enabled state of the boxes does not change.
    connect(planets_clear_, &QPushButton::clicked, this, [this] {
        PhenomenaSearchFields f = fields();
        clear_planets(f);
        set_fields(f);
    });
    // The callbacks are filled in after construction, so they are tested at each click and not
    // when connecting.
    connect(display_, &QPushButton::clicked, this, [this] {
        if (on_display) guarded(on_display);
    });
    connect(print_, &QPushButton::clicked, this, [this] {
        if (on_print) guarded(on_print);
    });
    connect(exit_, &QPushButton::clicked, this, [this] { exit_window(); });

    // As first loaded.
    const PhenomenaSearchFields initial;
    // This has to come last, as set_fields() writes to nearly every widget made above. The
    // enabling rules are not applied yet; activate() does that.
    set_fields(initial);
}

// at() throws for a view that has no entry in kViews.
QRadioButton* PlanetaryAspectsWindow::view_button(PhenomenaView view) const { return views_.at(view); }

QCheckBox* PlanetaryAspectsWindow::box(PhenomenaBody body, bool left) const {
    return (left ? left_ : right_)[static_cast<std::size_t>(body)];
}

// Searches the whole window by object name, so a body's box such as "sun1" is found as well. The
// result is null when no check box has the name.
QCheckBox* PlanetaryAspectsWindow::search_box(const char* name) const {
    return findChild<QCheckBox*>(QString::fromUtf8(name));
}

// A snapshot of the form as plain values, with the years and the calendar still as unchecked text.
// DISPLAY and PRINT pass it through phenomena_ok() before making a request of it.
PhenomenaSearchFields PlanetaryAspectsWindow::fields() const {
    PhenomenaSearchFields f;
    f.start = start_->text().toStdString();
    f.end_year = end_year_->text().toStdString();
    f.gj = gj_->currentText().toStdString();
    for (const auto& [view, button] : views_) {
        // If no button is checked, the view keeps the default of PhenomenaSearchFields.
        if (button->isChecked()) f.view = view;
    }
    f.aspects = aspects_->currentText().toStdString();
    f.search.aspects = aspects_search_->isChecked();
    f.search.ingresses = ingresses_search_->isChecked();
    f.search.stations = stationary_search_->isChecked();
    f.search.nodes_apsides = nodes_apsides_search_->isChecked();
    for (std::size_t b = 0; b < left_.size(); ++b) {
        f.bodies.left[b] = left_[b]->isChecked();
        f.bodies.right[b] = right_[b]->isChecked();
    }
    f.bodies.stars = stars2_->isChecked();
    return f;
}

// The reverse of fields(): writing back what fields() returned leaves the form as it was. Callers
// use the pair to change a few values and keep the others.
void PlanetaryAspectsWindow::set_fields(const PhenomenaSearchFields& f) {
    start_->setText(q_phenomena(f.start));
    end_year_->setText(q_phenomena(f.end_year));
    gj_->setEditText(q_phenomena(f.gj));
    views_.at(f.view)->setChecked(true);
    aspects_->setEditText(q_phenomena(f.aspects));
    aspects_search_->setChecked(f.search.aspects);
    ingresses_search_->setChecked(f.search.ingresses);
    stationary_search_->setChecked(f.search.stations);
    nodes_apsides_search_->setChecked(f.search.nodes_apsides);
    for (std::size_t b = 0; b < left_.size(); ++b) {
        left_[b]->setChecked(f.bodies.left[b]);
        right_[b]->setChecked(f.bodies.right[b]);
    }
    stars2_->setChecked(f.bodies.stars);
}

// Applies the rules for the chosen view and start year. The free function of the same name works
// out the changed fields, what is enabled and the minor-body switch; this method only carries the
// results to the widgets.
void PlanetaryAspectsWindow::which_planets() {
    PhenomenaSearchFields f = fields();
    PhenomenaEnabled enabled;
    bool minor = false;
    // The namespace must be written out, because inside the class the plain name means this
    // method.
    velmorak::which_planets(f, enabled, minor);
    set_fields(f);
    for (std::size_t b = 0; b < left_.size(); ++b) {
        left_[b]->setEnabled(enabled.bodies[b]);
        right_[b]->setEnabled(enabled.bodies[b]);
    }
    stationary_search_->setEnabled(enabled.stations);
    nodes_apsides_search_->setEnabled(enabled.nodes_apsides);
    // A disabled frame disables the boxes in it whatever their own setting. The settings made
    // above are kept, and count again once the frame is enabled.
    for (QWidget* w : {static_cast<QWidget*>(frame2_), static_cast<QWidget*>(search_for_),
                       static_cast<QWidget*>(aspects_), static_cast<QWidget*>(label3_),
                       static_cast<QWidget*>(label5_)}) {
        w->setEnabled(enabled.choices);
    }
    if (set_minor_bodies) set_minor_bodies(minor);
}

void PlanetaryAspectsWindow::show_fault(const PhenomenaFault& fault) {
    messages_.show(fault.title, fault.text, MessageIcon::Information, MessageButtons::Ok);
    // A fault that names neither year goes to the aspect set field.
    QWidget* field = fault.focus == PhenomenaFault::Field::start      ? static_cast<QWidget*>(start_)
                     : fault.focus == PhenomenaFault::Field::end_year ? static_cast<QWidget*>(end_year_)
                                                                      : static_cast<QWidget*>(aspects_);
    FocusHandlers::take_focus_back(field);
}

// on_activate loads the option set before which_planets() runs, because which_planets() then sets
// the Chiron and asteroid switches in that same option set.
void PlanetaryAspectsWindow::activate() {
    set_window_background(*this, data_folder_ + "/sun_moon.jpg");
    guarded([&] {
        if (on_activate) on_activate();
        which_planets();
    });
}

// ---- The display window --------------------------------------------------------------

PhenomenaDisplayWindow::PhenomenaDisplayWindow() {
    setObjectName("phenomena_display");
    setWindowTitle(kPhenomenaCaption);
    // Each command is tied to a signal of this window, so choosing it only announces the wish and
    // PhenomenaWindows does the work. The names are looked up again by action() and set_running()
    // and must stay the same there.
    add_menu_commands<PhenomenaDisplayWindow>(*this, {
        {"print_phem", "&Print", QKeySequence::Print, &PhenomenaDisplayWindow::print_phem},
        {"phen_next_page", "&Continue: next page", QKeySequence(Qt::Key_PageDown), &PhenomenaDisplayWindow::next_page},
        {"phen_restart", "&Restart: beginning", QKeySequence(Qt::CTRL | Qt::Key_Home), &PhenomenaDisplayWindow::restart},
        {"phen_menu", "&Menu", QKeySequence(Qt::CTRL | Qt::Key_M), &PhenomenaDisplayWindow::menu},
        {"exit_phem", "E&xit", QKeySequence(Qt::Key_Escape), &PhenomenaDisplayWindow::exit_phem},
    });
    auto* central = new QWidget(this);
    const ProgressStrip strip = make_progress_strip(central, "list_done");
    strip_ = strip.strip;
    list_done_ = strip.bar;
    cancel_ = strip.cancel;
    list_done_->setRange(0, 100);
    strip_->hide();
    view_ = new SurfaceView(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip_);
    layout->addWidget(view_, 1);
    setCentralWidget(central);
    // Cancel only raises a flag. The run sees it when it next asks cancel_requested(), and the
    // click itself arrives only while yield() lets events through.
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel_requested_ = true; });
    // A resize during a run asks for no redraw, since that would draw from a listing that is in
    // the middle of a step.
    view_->on_resize = [this] {
        if (!running_) Q_EMIT redraw();
    };
    resize(1280, 900);
}

QAction* PhenomenaDisplayWindow::action(const char* name) const {
    return findChild<QAction*>(QString::fromUtf8(name));
}

// The bar goes back to 0 both on showing and on hiding, so the next run never starts with an old
// value. Cancel takes the focus so that the keyboard can stop the run.
void PhenomenaDisplayWindow::show_progress(bool visible) {
    list_done_->setValue(0);
    strip_->setVisible(visible);
    if (visible) cancel_->setFocus();
}

void PhenomenaDisplayWindow::set_progress(int percent) {
    // Repeated reports of the same percentage do not touch the bar.
    if (list_done_->value() != percent) list_done_->setValue(percent);
}

void PhenomenaDisplayWindow::set_running(bool running) {
    running_ = running;
    for (const char* name : {"print_phem", "phen_next_page", "phen_restart", "phen_menu", "exit_phem"}) {
        action(name)->setEnabled(!running);
    }
    // The loop has just enabled all five commands, so Continue is set again from more_pages_:
    // after the last page it goes off while the other four stay on.
    if (!running) action("phen_next_page")->setEnabled(more_pages_);
}

void PhenomenaDisplayWindow::set_more_pages(bool more) {
    // The value is kept even during a run, when the command itself stays off; set_running(false)
    // applies it afterwards.
    more_pages_ = more;
    action("phen_next_page")->setEnabled(more && !running_);
}

void PhenomenaDisplayWindow::closeEvent(QCloseEvent* event) {
    // A run under way is stopped with its Cancel; otherwise the close box is Exit.
    event->ignore();
    // The window never closes itself. The signal leads to exit_to_main(), which drops the listing
    // and hides the window for later use.
    if (!running_) Q_EMIT exit_phem();
}

// ---- The two windows in the program --------------------------------------------------

// The calculation and drawing a listing keeps from its first page to its last: its
// own zodiac, so that the charts keep theirs.
struct PhenomenaRunContext {
    PhenomenaRunContext(Shell& shell, EphemerisHost& host)
        : program(shell.program()), zodiac(program.zodiac), calculation(chart_calculation_context(program)),
          context{shell.chart_drawings().context(),
                  calculation,
                  program.aspect_set,
                  program.chart_options,
                  shell.zodiac_lookup(),
                  zodiac,
                  program.current_option_set,
                  {program.program_options.option_date_format(), program.program_options.option_clock_format(),
                   program.program_options.option_time_output_secs()},
                  host} {}
    Program& program;
    // A copy of the program's zodiac, not a reference to it. Members are initialised in the order
    // they are declared, and context is given both zodiac and calculation, so it must stay below
    // them.
    ZodiacState zodiac;
    ChartCalculationContext calculation;
    EphemerisContext context;
};

// A listing with the calculation it runs on.
struct PhenomenaRun {
    PhenomenaRun(Shell& shell, EphemerisHost& host, const PhenomenaRequest& request)
        : run_context(shell, host), listing(run_context.context, request) {}
    // Must stay above listing, which is built on its context: this way it is made first and
    // destroyed last.
    PhenomenaRunContext run_context;
    PhenomenaListing listing;
};

PhenomenaWindows::PhenomenaWindows(Shell& shell) : shell_(shell) {}

// Defined here, where PhenomenaRun is complete, because the header only declares the type that
// listing_ owns. The program's pointer to the surface is cleared before the window goes, but only
// if it still points to this window's surface.
PhenomenaWindows::~PhenomenaWindows() {
    Program& p = shell_.program();
    if (display_ && p.display.surfaces.phenomena_display == &display_->view().surface()) {
        p.display.surfaces.phenomena_display = nullptr;
    }
}

// Made on first use and then kept, so the fields survive between visits. The handlers run through
// the shell's guarded(), and the callbacks hold references to the program and to this object,
// which must both outlive the window.
PlanetaryAspectsWindow& PhenomenaWindows::search_window() {
    if (!search_) {
        Program& p = shell_.program();
        search_ = std::make_unique<PlanetaryAspectsWindow>(
            p.messages, p.data_folder, [this](const std::function<void()>& handler) { shell_.guarded(handler); });
        search_->aspect_set_names = [this] {
            return shell_.fill_option_list(OptionList::ephemeris_aspect_set, "").entries;
        };
        search_->on_activate = [&p] { load_planetary_aspects_options(p.chart_options, p.current_option_set); };
        // One switch for two options: on sets both chiron and asteroids to 1, off sets both to 0.
        search_->set_minor_bodies = [&p](bool on) {
            p.current_option_set.chiron = on ? 1 : 0;
            p.current_option_set.asteroids = on ? 1 : 0;
        };
        search_->on_display = [this] { display(); };
        search_->on_print = [this] { print(); };
        QObject::connect(search_.get(), &PlanetaryAspectsWindow::exited, [this] { leave_search(); });
        // As first loaded: the option set's aspect set.
        load_planetary_aspects_options(p.chart_options, p.current_option_set);
        // Read, change and write back, so that only the aspect set differs from the initial
        // fields.
        PhenomenaSearchFields f = search_->fields();
        f.aspects = p.current_option_set.current_aspect_set;
        search_->set_fields(f);
    }
    return *search_;
}

PhenomenaDisplayWindow& PhenomenaWindows::display_window() {
    if (!display_) {
        display_ = std::make_unique<PhenomenaDisplayWindow>();
        Program& p = shell_.program();
        // The surface is entered in the program's table as soon as the window exists, before a
        // listing can draw on it.
        p.display.surfaces.phenomena_display = &display_->view().surface();
        display_->view().surface().set_background(kPageBackground);
        PhenomenaDisplayWindow* w = display_.get();
        // Turns a member function into a handler that runs it under the shell's guard, so the five
        // menu commands share one form.
        const auto guarded = [this](void (PhenomenaWindows::*command)()) {
            return [this, command] { shell_.guarded([&] { (this->*command)(); }); };
        };
        QObject::connect(w, &PhenomenaDisplayWindow::print_phem, guarded(&PhenomenaWindows::print_from_display));
        QObject::connect(w, &PhenomenaDisplayWindow::next_page, guarded(&PhenomenaWindows::next_page));
        QObject::connect(w, &PhenomenaDisplayWindow::restart, guarded(&PhenomenaWindows::restart));
        QObject::connect(w, &PhenomenaDisplayWindow::menu, guarded(&PhenomenaWindows::back_to_search));
        QObject::connect(w, &PhenomenaDisplayWindow::exit_phem, guarded(&PhenomenaWindows::exit_to_main));
        QObject::connect(w, &PhenomenaDisplayWindow::redraw, [this] {
            // Without a listing there is nothing to redraw. printing_ covers the moment when
            // print() has shown this window but run() has not yet marked it as running, so that a
            // resize then does not switch the output back to the screen.
            if (!listing_ || printing_) return;
            shell_.guarded([&] {
                Program& program = shell_.program();
                program.display.print_to_printer = false;
                listing_->listing.redraw_screen_page();
            });
        });
    }
    return *display_;
}

void PhenomenaWindows::open() {
    PlanetaryAspectsWindow& w = search_window();
    w.show();
    w.raise();
    w.activateWindow();
    w.start()->setFocus();
}

std::unique_ptr<PhenomenaRun> PhenomenaWindows::new_listing() {
    // Always starts from the beginning of request_, so display() or print() must have set that
    // first. Passing *this as the host brings progress, yielding and Cancel back to the methods at
    // the end of this class.
    return std::make_unique<PhenomenaRun>(shell_, *this, request_);
}

const PhenomenaListing* PhenomenaWindows::listing() const { return listing_ ? &listing_->listing : nullptr; }

void PhenomenaWindows::run(const std::function<void(PhenomenaListing&)>& step, PhenomenaListing& listing) {
    PhenomenaDisplayWindow& d = display_window();
    search_window().setEnabled(false);
    // A Cancel left over from an earlier run would otherwise stop this one at once.
    d.clear_cancel();
    d.set_running(true);
    // Undoes the disabling and the cursor in its destructor, so both windows come back to use even
    // when the step throws.
    struct Restore {
        PhenomenaWindows& self;
        ~Restore() {
            self.search_window().setEnabled(true);
            self.display_window().set_running(false);
            QApplication::restoreOverrideCursor();
        }
    } restore{*this};
    // Busy, with the pointer still usable on Cancel.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    step(listing);
}

void PhenomenaWindows::display() {
    Program& p = shell_.program();
    p.display.round_page_shape = true;
    p.display.print_to_printer = false;
    PlanetaryAspectsWindow& s = search_window();
    const PhenomenaSearchFields f = s.fields();
    // The check comes before request_ and the windows are touched, so after a fault the search
    // window stays open and an earlier listing is kept.
    if (const auto fault = phenomena_ok(f)) {
        s.show_fault(*fault);
        return;
    }
    request_ = phenomena_request(f);
    s.hide();
    shell_.load_colour_sets();
    PhenomenaDisplayWindow& d = display_window();
    d.show_progress(false);
    d.set_more_pages(true);
    // The window is shown before the first page is worked out, so that progress and Cancel can be
    // seen during that search.
    d.show();
    d.raise();
    d.activateWindow();
    listing_ = new_listing();
    show_page();
}

void PhenomenaWindows::show_page() {
    Program& p = shell_.program();
    p.display.print_to_printer = false;
    run([](PhenomenaListing& l) { l.next_screen_page(); }, listing_->listing);
    // Only after the step is it known whether the listing has ended. run() has cleared the running
    // state by then, so this sets the Continue command directly.
    display_window().set_more_pages(!listing_->listing.finished());
}

void PhenomenaWindows::next_page() {
    // Continue does nothing without a listing or after its last page.
    if (!listing_ || listing_->listing.finished()) return;
    show_page();
}

void PhenomenaWindows::restart() {
    // Uses the stored request and does not read the form again, so later changes to the fields
    // have no effect here.
    listing_ = new_listing();
    display_window().set_more_pages(true);
    show_page();
}

void PhenomenaWindows::print() {
    Program& p = shell_.program();
    p.display.round_page_shape = true;
    PlanetaryAspectsWindow& s = search_window();
    const PhenomenaSearchFields f = s.fields();
    if (const auto fault = phenomena_ok(f)) {
        s.show_fault(*fault);
        return;
    }
    request_ = phenomena_request(f);
    p.display.print_to_printer = true;
    shell_.load_colour_sets();
    PrintControl* printer = p.display.surfaces.printer;
    if (printer == nullptr) return;
    printer->print_dialog();
    if (printer->status() == kPrintDialogCancelled) {
        // display() sets the flag for the screen too, but a cancelled dialog must not leave later
        // drawing aimed at the printer.
        p.display.print_to_printer = false;
        return;
    }
    printer->begin_document();
    printing_ = true;
    // Printing has a run of its own, so the listing on the screen keeps its place and its page.
    std::unique_ptr<PhenomenaRun> printed = new_listing();
    // Ends the print job on each way out from here, also when the run throws. It is declared after
    // printed and so runs while that listing still exists.
    struct Finish {
        PhenomenaWindows& self;
        ~Finish() {
            self.printing_ = false;
            finish_printing(self.shell_.canvas());
        }
    } finish{*this};
    // The progress shows on the display window, above the page it holds.
    PhenomenaDisplayWindow& d = display_window();
    // Remembered so that a window opened just for the progress is hidden again, while one already
    // open stays.
    const bool shown = d.isVisible();
    if (!shown) {
        d.show();
        d.raise();
    }
    run([](PhenomenaListing& l) { l.print_all(); }, printed->listing);
    if (!shown) d.hide();
}

void PhenomenaWindows::print_from_display() {
    // Prints from the search window's present fields, not from the listing on the screen. The
    // windows change over in the same way if the print dialog is cancelled.
    print();
    // The search window is in front afterwards; the screen listing stays as it was.
    display_window().hide();
    PlanetaryAspectsWindow& s = search_window();
    s.show();
    s.raise();
    s.activateWindow();
}

void PhenomenaWindows::back_to_search() {
    close_display();
    PlanetaryAspectsWindow& s = search_window();
    s.show();
    s.raise();
    s.activateWindow();
}

void PhenomenaWindows::exit_to_main() {
    close_display();
    shell_.show_main_window();
}

void PhenomenaWindows::close_display() {
    // Frees the listing, so a later redraw finds none and returns. This must not happen during a
    // step; set_running() switches off the menu commands that lead here while one runs.
    listing_.reset();
    if (display_) display_->hide();
}

void PhenomenaWindows::leave_search() {
    // Hidden and not destroyed, so the next open() shows the fields as they were left.
    search_window().hide();
    shell_.show_main_window();
}

void PhenomenaWindows::show_progress(bool visible) { display_window().show_progress(visible); }

void PhenomenaWindows::set_progress(int percent) { display_window().set_progress(percent); }

// Lets all waiting events through, user input included, as the click on Cancel could not arrive
// otherwise. Other commands could arrive the same way, which is why run() disables them first.
void PhenomenaWindows::yield() { QApplication::processEvents(QEventLoop::AllEvents); }

// Asks display_ directly, so that the question does not create the window; without one the answer
// is no.
bool PhenomenaWindows::cancel_requested() { return display_ && display_->cancel_requested(); }

}  // namespace velmorak
