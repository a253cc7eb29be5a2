/*
 * Holds two windows that edit star settings through a model. The first makes a widget for each
 * entry of star_option_controls() and passes edits to StarOptionsModel; a refused edit is undone
 * by filling the control from the model again, except that text failing the model's check stays
 * and gets the focus back. The second does the same for twelve star group names, stored as each
 * field loses the focus. Flags tell the user's edits and focus moves from those the program
 * causes: filling_ in the first window, leaving_ and returning_to_ in the second.
 */
#include "windows/stars/star_options_window.h"

#include "windows/events/error_list_window.h"
#include "windows/shell/window_fit.h"
#include "windows/widgets/focus_handlers.h"
#include "windows/widgets/text_width.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmorak {

namespace {

QString q_star_options(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QLabel* wrapped(std::string_view text, QWidget* parent) {
    auto* label = new QLabel(q_star_options(text), parent);
    label->setWordWrap(true);
    return label;
}

// A check box's caption broken into lines of about `width` characters at its blanks: a
// check box does not wrap, and one long line would widen its whole column past a
// 1024-pixel screen.
QString wrapped_caption(std::string_view text, int width) {
    QString wrapped;
    int line = 0;
    for (const QString& word : q_star_options(text).split(' ', Qt::SkipEmptyParts)) {
        // With a width of 10, "aaaa bbbb cc" gives 4, then 4 + 1 + 4 = 9, which fits; 9 + 1 + 2 =
        // 12 does not, so "cc" starts a new line. A word longer than the width is not split but
        // gets a line to itself, and a run of blanks shrinks to one.
        if (line > 0 && line + 1 + word.size() > width) {
            wrapped += '\n';
            line = 0;
        } else if (line > 0) {
            wrapped += ' ';
            ++line;
        }
        wrapped += word;
        line += static_cast<int>(word.size());
    }
    return wrapped;
}

}  // namespace

// ---------------------------------------------------------------- STAR OPTIONS

StarOptionsWindow::StarOptionsWindow(StarOptionsModel& model, std::string data_folder, HandlerGuard guard)
    : ToolWindow(std::move(guard)), model_(model), data_folder_(std::move(data_folder)) {
    setObjectName("Star_options");
    setWindowTitle(kCaption);
    // The model is loaded before build(), because the lists take their items from it while they
    // are made. build() does not fill in the stored values; the controls stay blank until
    // refresh() is called.
    guarded([this] { model_.load(); });
    build();
}

// Makes the widget for one table entry and connects it to the model. The handlers keep a reference
// to `c`, so the entry must live as long as the widget; a temporary must not be passed.
QWidget* StarOptionsWindow::make_control(const StarOptionControl& c, QWidget* parent) {
    QWidget* widget = nullptr;
    const std::string name(c.control);
    switch (c.kind) {
        case StarOptionKind::check_box: {
            auto* box = new QCheckBox(wrapped_caption(c.label, 60), parent);
            // The signal is clicked and not toggled: setChecked does not emit clicked, so
            // refresh_control can set the box without a test of filling_ here.
            connect(box, &QCheckBox::clicked, this, [this, &c](bool ticked) {
                guarded([&] {
                    // The box has already changed on the screen when the model refuses, so it is
                    // set back to the model's state.
                    if (!model_.click(c.control, ticked)) refresh_control(c);
                });
            });
            widget = box;
            break;
        }
        case StarOptionKind::list: {
            auto* list = new QComboBox(parent);
            for (const std::string& item : model_.items(c.control)) list->addItem(QString::fromStdString(item));
            // Adding the first item to an empty combo box selects it. Clearing the selection keeps
            // that item from looking like a stored choice.
            list->setCurrentIndex(-1);
            // A list stores its text when it is left, whether or not it changed.
            FocusHandlers::attach(list, nullptr, [this, &c, list] {
                // An index below 0 means that nothing is chosen, so leaving an untouched list does
                // not store an empty text.
                if (filling_ || list->currentIndex() < 0) return;
                guarded([&] {
                    if (!model_.choose(c.control, list->currentText().toStdString())) refresh_control(c);
                });
            });
            widget = list;
            break;
        }
        case StarOptionKind::text: {
            auto* box = new QLineEdit(parent);
            box->setMaxLength(c.max_length);
            box->setMaximumWidth(c.max_length <= 2 ? 40 : 60);
            // Selecting the whole text on entry lets the first key typed replace the old value.
            FocusHandlers::attach(box, [box] { box->selectAll(); }, [this, &c, box] {
                if (filling_) return;
                guarded([&] {
                    // The two refusals differ. Text that fails the check stays in the box and the
                    // focus returns, so the user can correct it; after a refusal by the database
                    // the stored text is put back and the focus may move on.
                    switch (model_.leave_text(c.control, box->text().toStdString())) {
                        case StarOptionsModel::Leave::stored: break;
                        case StarOptionsModel::Leave::refused_by_check: FocusHandlers::take_focus_back(box); break;
                        case StarOptionsModel::Leave::refused_by_database: refresh_control(c); break;
                    }
                });
            });
            widget = box;
            break;
        }
    }
    widget->setObjectName(q_star_options(name));
    if (!c.tooltip.empty()) widget->setToolTip(q_star_options(c.tooltip));
    // The table's control name is the key by which control() and refresh_control() find the
    // widget, so it must be unique: a second entry of the same name would replace the first here.
    controls_[name] = widget;
    return widget;
}

void StarOptionsWindow::build() {
    // The two columns are larger than a 1024 x 768 screen holds: they scroll, and EXIT
    // stays below them in sight.
    auto* content = new QWidget(this);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(wrapped("The types of listing shown on the left each use a STAR ORB SET so that only the desired "
                             "stars, defined by their magnitude (visual or absolute) with their associated orb, are "
                             "listed.",
                             this));
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);

    // Left column: the choices of charts and listings, the group names, the star zodiac.
    auto* left = new QVBoxLayout;
    left->addWidget(wrapped("Configure for the cases below which stars are to be used for which type of analysis "
                            "and display.",
                            this));
    auto* choices = new QTabWidget(this);
    choices->setObjectName("SSTab1");
    auto* charts = new QWidget(choices);
    auto* listings = new QWidget(choices);
    choices->addTab(charts, "Charts");
    choices->addTab(listings, "Listings");
    auto* charts_grid = new QGridLayout(charts);
    auto* listings_grid = new QGridLayout(listings);
    left->addWidget(choices);
    auto* names = new QPushButton("GIVE NAMES TO THE STAR GROUPS", this);
    names->setObjectName("star_group_names");
    keep_caption_within_screen(*names);
    left->addWidget(names);
    auto* zodiac = new QGroupBox("STAR ZODIAC CONFIGURATION", this);
    auto* zodiac_grid = new QGridLayout(zodiac);
    left->addWidget(zodiac);
    auto* exit = new QPushButton("E&XIT", this);
    exit->setObjectName("exit");
    left->addStretch();
    columns->addLayout(left, 1);

    // Right column: the orb sets.
    auto* right = new QVBoxLayout;
    right->addWidget(wrapped("You can create Star Orb Sets to select stars by their 'visual magnitude', 'absolute "
                             "magnitude' or a combination of both. There are three ways of defining the Star Orb "
                             "Sets which can be configured below and then be selected for use.",
                             this));
    auto* orbs = new QTabWidget(this);
    orbs->setObjectName("SSTab2");
    // Each place used in the table needs a grid here or from the pages below, because the lookup
    // with at() throws for a place that has none.
    std::map<StarOptionPlace, QGridLayout*> grids{{StarOptionPlace::charts_tab, charts_grid},
                                                  {StarOptionPlace::listings_tab, listings_grid},
                                                  {StarOptionPlace::star_zodiac, zodiac_grid}};
    // The list serves twice: it makes the tabs now, and it adds each page's note after the
    // controls are in.
    const std::pair<StarOptionPlace, const char*> pages[] = {
        {StarOptionPlace::orb_sets_1_2_3, "Star orb sets 1 ,2 and 3"},
        {StarOptionPlace::orb_sets_4_5_6, "Star orb sets 4, 5 and 6"},
        {StarOptionPlace::orb_sets_7_8_9, "Star orb sets 7, 8  and 9"}};
    for (const auto& [place, caption] : pages) {
        auto* page = new QWidget(orbs);
        orbs->addTab(page, caption);
        grids[place] = new QGridLayout(page);
    }
    right->addWidget(orbs);
    right->addStretch();
    columns->addLayout(right, 1);

    // The controls, a row each; a control without a label of its own (a list after
    // another, an orb's minutes) joins the row before it. A caption that would make its
    // column wider than the screen at a large font is laid over lines.
    std::map<StarOptionPlace, int> rows;
    std::map<StarOptionPlace, int> columns_used;
    for (const StarOptionControl& c : star_option_controls()) {
        QGridLayout* grid = grids.at(c.place);
        // The counter is a reference into the map, so each row++ below is kept for the next
        // control of the same place. Inserting other places does not invalidate it, as std::map
        // leaves its elements where they are.
        int& row = rows[c.place];
        if (!c.heading.empty()) {
            // Each line of a heading gets a row of its own across four columns, above the control
            // it belongs to.
            for (const QString& line : q_star_options(c.heading).split('\n'))
                grid->addWidget(wrapped(line.toStdString(), grid->parentWidget()), row++, 0, 1, 4);
        }
        QWidget* widget = make_control(c, grid->parentWidget());
        const bool joins = c.kind == StarOptionKind::text && c.label.empty();
        if (joins) {
            // `row` is the next free row, so row - 1 is the one just filled: if the degrees went
            // into row 4, columns 0 and 1, the minutes go into row 4, column 2. A control with a
            // row must therefore come before it in the same place, and two such fields in
            // succession would share a cell.
            grid->addWidget(widget, row - 1, 2);
        } else if (c.kind == StarOptionKind::check_box) {
            keep_caption_within_screen(*static_cast<QCheckBox*>(widget));
            grid->addWidget(widget, row++, 0, 1, 4);
        } else {
            auto* label = new QLabel(q_star_options(c.label), grid->parentWidget());
            label->setBuddy(widget);
            keep_caption_within_screen(*label);
            grid->addWidget(label, row, 0);
            grid->addWidget(widget, row++, 1);
        }
    }
    for (const auto& [place, caption] : pages) {
        QGridLayout* grid = grids.at(place);
        // The notes wait until the controls are placed, so that the counter points below the last
        // one. If it stands at 12, the note takes row 12 and the stretch goes to the empty row 13,
        // which holds the rows above together.
        grid->addWidget(wrapped(star_option_page_note(place), grid->parentWidget()), rows[place]++, 0, 1, 4);
        grid->setRowStretch(rows[place], 1);
    }

    auto* window_layout = new QVBoxLayout(this);
    window_layout->addWidget(scrolling_content(content, this), 1);
    window_layout->addWidget(exit, 0, Qt::AlignLeft);

    connect(exit, &QPushButton::clicked, this, [this] { exit_window(); });
    connect(names, &QPushButton::clicked, this, [this] {
        // Taking the focus away makes a field that still has it run its leave handler, so a
        // pending edit reaches the model before the other window is asked for.
        if (QWidget* focus = focusWidget()) focus->clearFocus();
        Q_EMIT group_names_requested();
    });
    // It opens as large as its columns ask, as far as the screen allows (window_fit.h).
    resize(content->sizeHint() + QSize(32, exit->sizeHint().height() + 32));
}

// Returns null for a name that is not in the table, so callers must test the result.
QWidget* StarOptionsWindow::control(std::string_view name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

// Sets one widget from the model, both for the first filling and to undo a refused edit. The
// control must have been made by make_control, since at() throws otherwise.
void StarOptionsWindow::refresh_control(const StarOptionControl& c) {
    QWidget* widget = controls_.at(std::string(c.control));
    // While this is set, the leave handlers of lists and text fields return at once, so filling is
    // not stored as an edit.
    filling_ = true;
    switch (c.kind) {
        case StarOptionKind::check_box:
            static_cast<QCheckBox*>(widget)->setChecked(model_.ticked(c.control));
            break;
        case StarOptionKind::list: {
            auto* list = static_cast<QComboBox*>(widget);
            const QString text = QString::fromStdString(model_.text(c.control));
            // The match is exact and minds upper and lower case, so a stored text that differs
            // from an item in case alone counts as missing and is added below.
            int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index < 0) {
                // A stored choice that is none of the items is still shown.
                list->addItem(text);
                // addItem appends, so the new item is the last: with five items before, the count
                // is now 6 and the index 5. It stays in the list and is found by the search the
                // next time.
                index = list->count() - 1;
            }
            list->setCurrentIndex(index);
            break;
        }
        case StarOptionKind::text:
            static_cast<QLineEdit*>(widget)->setText(QString::fromStdString(model_.text(c.control)));
            break;
    }
    filling_ = false;
}

void StarOptionsWindow::refresh() {
    for (const StarOptionControl& c : star_option_controls()) refresh_control(c);
}

void StarOptionsWindow::focus_first() {
    // The test covers a table without this control; the focus then stays where it is.
    if (QWidget* first = control("charts_conj_stars")) first->setFocus(Qt::OtherFocusReason);
}

void StarOptionsWindow::activate() {
    set_window_background(*this, data_folder_ + "/back_colour.jpg");
    focus_first();
}


// ---------------------------------------------------------------- NAME STAR GROUPS

StarGroupWindow::StarGroupWindow(StarGroupNamesModel& model, HandlerGuard guard)
    : ToolWindow(std::move(guard)), model_(model) {
    setObjectName("star_group");
    setWindowTitle(kCaption);
    // Twelve rows taller than a small screen at a large font: the content scrolls.
    auto* layout = new QGridLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));
    layout->addWidget(new QLabel("Enter a personalised name for each Star Group", this), 0, 0, 1, 2);
    const char* labels[12] = {"Star Group 1: ",   "Star Group 2 : ",  "Star Group 3 : ",  "Star Group 4 : ",
                              "Star Group 5 : ",  "Star_group 6 : ",  "Star Group 7 : ",  "Star Group 8 : ",
                              "Star Group 9 : ",  "Star Group 10 : ", "Star Group 11 : ", "Star Group 12 : "};
    // k counts from 1, as the model does, and is also the grid row, since row 0 holds the heading.
    // The arrays count from 0: for k = 12 the label is labels[11], the field is fields_[11] and
    // the row is 12, which leaves row 13 for EXIT.
    for (int k = 1; k <= 12; ++k) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString("g_%1").arg(k));
        field->setMaxLength(kStarGroupNameLength);
        auto* label = new QLabel(labels[k - 1], this);
        label->setBuddy(field);
        layout->addWidget(label, k, 0);
        layout->addWidget(field, k, 1);
        fields_[static_cast<std::size_t>(k - 1)] = field;
        FocusHandlers::attach(
            field,
            [this, k, field] {
                // While the focus is being handed back, another field may receive it for a moment.
                // If field 3 was refused and field 4 gets the focus, this returns, so the model is
                // not told of field 4. When field 3 has the focus again, the mark is cleared and
                // the model takes its text as the starting point.
                if (returning_to_ != 0 && returning_to_ != k) return;
                returning_to_ = 0;
                model_.focus_in(k, field->text().toStdString());
            },
            [this, k, field] {
                // Leaving a field counts only as a user's move: it is ignored while activate()
                // fills the fields and while the focus is on its way back to a refused one.
                // Without the second test, field 4 could be checked in the middle of the return to
                // field 3.
                if (leaving_ || returning_to_ != 0) return;
                guarded([&] {
                    switch (model_.leave(k, field->text().toStdString())) {
                        case StarGroupNamesModel::Leave::refused:
                            // The mark is set before the focus is asked back, so the focus events
                            // that follow already find it.
                            returning_to_ = k;
                            FocusHandlers::take_focus_back(field);
                            break;
                        case StarGroupNamesModel::Leave::refused_by_database:
                            // The typed name is replaced by the one the model holds, and the focus
                            // is free to go on.
                            field->setText(QString::fromStdString(model_.text(k)));
                            break;
                        default: break;
                    }
                });
            },
            true);
    }
    auto* exit = new QPushButton("EXIT", this);
    exit->setObjectName("exit");
    layout->addWidget(exit, 13, 1, Qt::AlignRight);
    connect(exit, &QPushButton::clicked, this, [this] { exit_window(); });
    // The window's own background, no file.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
}

void StarGroupWindow::activate() {
    // The model is activated before the fields are filled, so that they show its names as they
    // stand after that call.
    guarded([this] { model_.activate(); });
    leaving_ = true;
    for (int k = 1; k <= 12; ++k) name_field(k)->setText(QString::fromStdString(model_.text(k)));
    leaving_ = false;
    // A return of the focus still pending from an earlier showing is dropped; otherwise the
    // handlers would go on ignoring the other fields.
    returning_to_ = 0;
    // The field that has the focus takes its stored name as the old one.
    for (int k = 1; k <= 12; ++k)
        if (name_field(k)->hasFocus()) model_.focus_in(k, name_field(k)->text().toStdString());
}


}  // namespace velmorak
