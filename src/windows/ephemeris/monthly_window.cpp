/*
 * Builds the window in which a period of months is chosen and joins its controls to the entry
 * rules and to the callbacks its owner sets. The constructor creates the controls, chains the Tab
 * order, attaches the checks run as a box is left and ends in mode 1. After that, focus changes,
 * clicks and activation drive the code, with the calls to rules and callbacks wrapped in guarded.
 * The entries leave through fields(), which copies them as plain text for the model to judge.
 * Callbacks may be unset and are tested before use, and filling_ keeps the lists from reacting
 * while code refills them.
 */
#include "windows/ephemeris/monthly_window.h"

#include "windows/events/error_list_window.h"
#include "windows/shell/window_fit.h"
#include "windows/widgets/focus_handlers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

QString q_monthly(const std::string& s) { return QString::fromStdString(s); }

// The world view buttons from top to bottom: control name, caption (the world view).
constexpr std::pair<const char*, const char*> kWorldViews[] = {
    {"geo", "Geocentric"}, {"lemni", "Lemnicentric"}, {"helio", "Heliocentric"}, {"hermetic", "Tychonic"}};

}  // namespace

// Reads the same table the constructor walks, so the order here is the order of the buttons on the
// screen.
std::vector<std::string> monthly_world_view_names() {
    std::vector<std::string> names;
    for (const auto& view : kWorldViews) names.emplace_back(view.first);
    return names;
}

// Messages is kept by reference and must outlive the window. The frames and boxes have to exist
// before the handlers, the Tab chain and the closing set_mode use them, which fixes the order of
// the steps below.
MonthlyWindow::MonthlyWindow(Messages& messages, std::string data_folder, HandlerGuard guard)
    : ToolWindow(std::move(guard)), messages_(messages), data_folder_(std::move(data_folder)) {
    setObjectName("monthly");
    setWindowTitle(kMonthlyWindowCaption);
    // At a large font its two columns are wider than a small screen: the content scrolls
    // rather than the window passing the screen's edge; at the normal font it is laid out
    // as on the window itself.
    auto* layout = new QGridLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));

    // The fields: Start row above End row, month, year and calendar columns.
    auto* fields = new QGridLayout;
    auto* heading = new QLabel("Month        Year     G/J", this);
    heading->setObjectName("Label1");
    fields->addWidget(heading, 0, 1, 1, 3);
    auto* start_label = new QLabel("Start", this);
    start_label->setObjectName("Label2");
    auto* end_label = new QLabel("End", this);
    end_label->setObjectName("Label3");
    start_month_ = text_box("start_month", 2);
    // Six characters hold a minus sign and five digits, such as -12345.
    start_year_ = text_box("start_year", 6);
    g_j_monthly_ = text_box("g_j_monthly", 1);
    end_month_ = text_box("end_month", 2);
    end_year_ = text_box("end_year", 6);
    start_label->setBuddy(start_month_);
    end_label->setBuddy(end_month_);
    fields->addWidget(start_label, 1, 0);
    fields->addWidget(start_month_, 1, 1);
    fields->addWidget(start_year_, 1, 2);
    fields->addWidget(g_j_monthly_, 1, 3);
    fields->addWidget(end_label, 2, 0);
    fields->addWidget(end_month_, 2, 1);
    fields->addWidget(end_year_, 2, 2);
    layout->addLayout(fields, 0, 0);

    world_view_frame_ = new QGroupBox("World View", this);
    world_view_frame_->setObjectName("world_view_frame");
    auto* views = new QVBoxLayout(world_view_frame_);
    // A button group is exclusive by default, so at most one view is checked and the loop in
    // fields() has one answer.
    auto* view_group = new QButtonGroup(this);
    for (const auto& [name, caption] : kWorldViews) {
        auto* button = new QRadioButton(caption, world_view_frame_);
        button->setObjectName(name);
        views->addWidget(button);
        view_group->addButton(button);
        // The caption is stored, not the control name, because fields() hands it on as the world
        // view. Entries go in the table's order, and world_view_button relies on equal indexes in
        // both.
        world_views_.emplace_back(caption, button);
    }
    layout->addWidget(world_view_frame_, 1, 0);

    phenomena_frame_ = new QGroupBox("Include Phenomena ?", this);
    phenomena_frame_->setObjectName("phenomena_frame");
    auto* answers = new QHBoxLayout(phenomena_frame_);
    // Radio buttons with one parent exclude each other, so this pair needs no group and fields()
    // asks only the Yes button.
    p_no_ = new QRadioButton("No", phenomena_frame_);
    p_no_->setObjectName("p_no");
    p_yes_ = new QRadioButton("Yes", phenomena_frame_);
    p_yes_->setObjectName("p_yes");
    answers->addWidget(p_no_);
    answers->addWidget(p_yes_);
    layout->addWidget(phenomena_frame_, 2, 0);

    star_calender_frame_ = new QGroupBox("Star Calender Aspect Sets", this);
    star_calender_frame_->setObjectName("star_calender_frame");
    auto* sets = new QVBoxLayout(star_calender_frame_);
    geo_calender_ = new QComboBox(star_calender_frame_);
    geo_calender_->setObjectName("geo_calender");
    geo_calender_->setMinimumWidth(180);
    helio_calender_ = new QComboBox(star_calender_frame_);
    helio_calender_->setObjectName("helio_calender");
    helio_calender_->setMinimumWidth(180);
    auto* geo_label = new QLabel("Geocentric", star_calender_frame_);
    geo_label->setObjectName("label4");
    geo_label->setBuddy(geo_calender_);
    auto* helio_label = new QLabel("Heliocentric", star_calender_frame_);
    helio_label->setObjectName("Label5");
    helio_label->setBuddy(helio_calender_);
    sets->addWidget(geo_label);
    sets->addWidget(geo_calender_);
    sets->addWidget(helio_label);
    sets->addWidget(helio_calender_);
    sets->addStretch();
    layout->addWidget(star_calender_frame_, 0, 1, 2, 1);

    auto* buttons = new QVBoxLayout;
    print_ = named_button(this, "print_monthly", "PRINT");
    exit_ = named_button(this, "exit_monthly", "EXIT");
    buttons->addStretch();
    buttons->addWidget(print_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons, 2, 1);

    // The order of the Tab key.
    QWidget* order[] = {start_month_, start_year_, g_j_monthly_, end_month_, end_year_};
    // Each call places the second widget right after the first, so the chain is built from front
    // to back, with every link starting where the last one ended.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    QWidget* previous = end_year_;
    for (const auto& view : world_views_) {
        setTabOrder(previous, view.second);
        previous = view.second;
    }
    // The casts give the list one element type; without them the differing pointer types could not
    // be deduced.
    for (QWidget* next : {static_cast<QWidget*>(p_no_), static_cast<QWidget*>(p_yes_),
                          static_cast<QWidget*>(geo_calender_), static_cast<QWidget*>(helio_calender_),
                          static_cast<QWidget*>(print_), static_cast<QWidget*>(exit_)}) {
        setTabOrder(previous, next);
        previous = next;
    }

    check_on_leaving(start_month_, month_box_refused);
    check_on_leaving(end_month_, month_box_refused);
    check_on_leaving(start_year_, year_box_refused);
    check_on_leaving(end_year_, year_box_refused);
    // This box has its own handler because leaving it also rewrites the text: "g" becomes "G" and
    // passes, while "x" becomes "X", brings the message and gets the focus back. An empty box
    // stays empty, which monthly_request reads as "J".
    FocusHandlers::attach(g_j_monthly_, [this] { g_j_monthly_->selectAll(); }, [this] {
        guarded([&] {
            bool refused = false;
            const std::string letter = leave_calendar_box(g_j_monthly_->text().toStdString(), messages_, refused);
            if (!letter.empty()) g_j_monthly_->setText(q_monthly(letter));
            if (refused) FocusHandlers::take_focus_back(g_j_monthly_);
        });
    });
    attach_aspect_list(geo_calender_, "star_calender_geo");
    attach_aspect_list(helio_calender_, "star_calender_helio");
    // The callback is looked up at the click, so the owner can set it after construction; until
    // then the button does nothing.
    connect(print_, &QPushButton::clicked, this, [this] {
        if (on_print) guarded(on_print);
    });
    connect(exit_, &QPushButton::clicked, this, [this] { exit_window(); });

    // As loaded: empty fields, the Gregorian calendar, Geocentric, no phenomena.
    g_j_monthly_->setText("G");
    world_views_.front().second->setChecked(true);
    p_no_->setChecked(true);
    // Puts the frames in a definite state; the owner calls set_mode again for the star calendar.
    set_mode(1);
}

QLineEdit* MonthlyWindow::text_box(const char* name, int max_length) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(max_length);
    // Boxes for more than two characters, the years, get the greater width.
    box->setMaximumWidth(max_length > 2 ? 80 : 44);
    return box;
}

// Selects the whole text on entry, so that typing replaces it, and runs the rule on leaving. The
// focus is taken back only when the rule refuses, which lets the user correct the entry at once.
void MonthlyWindow::check_on_leaving(QLineEdit* box, bool (*refused)(std::string_view, Messages&)) {
    FocusHandlers::attach(box, [box] { box->selectAll(); }, [this, box, refused] {
        guarded([&] {
            if (refused(box->text().toStdString(), messages_)) FocusHandlers::take_focus_back(box);
        });
    });
}

// Joins a list to two callbacks: gaining the focus refills it through aspect_set_names, and a
// choice goes to store_choice under this field name. The field is captured by value because the
// handler outlives the call.
void MonthlyWindow::attach_aspect_list(QComboBox* list, const std::string& field) {
    // The list fills itself afresh whenever it gets the focus, keeping its text.
    FocusHandlers::attach(
        list,
        [this, list] {
            if (filling_ || !aspect_set_names) return;
            guarded([&] { show_in_list(list, aspect_set_names(), list->currentText().toStdString()); });
        },
        nullptr);
    // Qt sends activated for a choice by the user and not for an index set in code, so refilling a
    // list stores nothing.
    connect(list, qOverload<int>(&QComboBox::activated), this, [this, list, field](int) {
        if (filling_ || !store_choice) return;
        guarded([&] { store_choice(field, list->currentText().toStdString()); });
    });
}

// Refills the list without losing the text on show. With the items "A" and "B" and "C" shown, the
// list becomes A, B, C with C current; with "B" shown, nothing is added.
void MonthlyWindow::show_in_list(QComboBox* list, const std::vector<std::string>& items, const std::string& shown) {
    filling_ = true;
    list->clear();
    bool listed = false;
    for (const std::string& item : items) {
        list->addItem(q_monthly(item));
        listed = listed || item == shown;
    }
    if (!listed) list->addItem(q_monthly(shown));
    // The match is exact and case-sensitive, like the comparison in the loop, so names that differ
    // only in capitals stay apart.
    list->setCurrentIndex(list->findText(q_monthly(shown), Qt::MatchExactly | Qt::MatchCaseSensitive));
    filling_ = false;
}

// Runs when the window becomes active. Each list is cut down to the one stored value; the full
// choice of names returns when the list gets the focus.
void MonthlyWindow::activate() {
    set_window_background(*this, data_folder_ + "/sun_moon.jpg");
    if (!option_value) return;
    guarded([&] {
        // A choice made elsewhere shows when the window comes back.
        for (auto [list, field] : {std::pair{geo_calender_, "star_calender_geo"},
                                   std::pair{helio_calender_, "star_calender_helio"}}) {
            const std::string value = option_value(field);
            show_in_list(list, {value}, value);
        }
    });
}

// Any mode other than 1 is treated as the star calendar. Disabling a frame disables the controls
// in it but keeps their settings, so fields() still reports them.
void MonthlyWindow::set_mode(std::int16_t monthly_mode) {
    const bool monthly = monthly_mode == 1;
    world_view_frame_->setEnabled(monthly);
    phenomena_frame_->setEnabled(monthly);
    star_calender_frame_->setEnabled(!monthly);
}

MonthlyFields MonthlyWindow::fields() const {
    MonthlyFields f;
    f.start_month = start_month_->text().toStdString();
    f.start_year = start_year_->text().toStdString();
    f.end_month = end_month_->text().toStdString();
    f.end_year = end_year_->text().toStdString();
    f.g_j_monthly = g_j_monthly_->text().toStdString();
    // With no button checked, the default "Geocentric" of MonthlyFields stands.
    for (const auto& [view, button] : world_views_) {
        if (button->isChecked()) f.world_view = view;
    }
    f.phenomena = p_yes_->isChecked();
    return f;
}

// Looks up by control name, such as "helio", and not by caption; the index found in the table
// picks the button at the same place in world_views_.
QRadioButton* MonthlyWindow::world_view_button(const std::string& name) const {
    for (std::size_t i = 0; i < world_views_.size(); ++i) {
        if (kWorldViews[i].first == name) return world_views_[i].second;
    }
    return nullptr;
}

}  // namespace velmorak
