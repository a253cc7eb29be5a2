/*
 * Builds the program's main window from tables of commands and option lists and passes the user's
 * actions on to shell_. Results come back through setters such as apply_menu_state,
 * set_panel_description and set_option_list_texts. Menu entries are kept by name in items_, and
 * whether one is enabled combines menu_enabled_, from the menu state, with available_, from the
 * windows that can be opened. The filling_ flag marks changes the program itself makes to the
 * option lists, so that they are not taken for choices. Panels and their boxes are numbered 1 to
 * 4, and the arrays holding them are indexed by that number.
 */
#include "windows/shell/main_window.h"

#include "data/data_backup.h"

#include "windows/charts/chart_commands.h"
#include "windows/shell/menu_mnemonics.h"
#include "windows/widgets/list_choice.h"
#include "windows/shell/window_fit.h"
#include "windows/shell/window_registry.h"
#include "windows/shell/shell.h"
#include "windows/widgets/marked_rows.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace velmorak {

namespace {

const QColor kDarkBlue(0, 0, 128);

// The length is passed along because a string_view need not end in a zero byte.
QString q_main_window(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// For 0x00FF8000 the low byte gives red 0, the next one green 128 and the third one blue 255. The
// top byte is dropped.
QColor panel_colour(std::int32_t bgr) {
    // Colours are held as the window system writes them: blue, green, red from the top byte down.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The text is white to stand out from the dark blue that paintEvent lays down. The palette is
// copied, changed and set again, since a widget hands out its palette read-only.
QLabel* white_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    return label;
}

QGroupBox* white_group(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(p);
    return box;
}

}  // namespace

MainWindow::MainWindow(Shell& shell) : shell_(shell) {
    setWindowTitle(kMainWindowCaption);
    setObjectName("Chart");
    build_menus();

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    // The stretch factors 3 and 2 share out the width, so the panels get about three fifths of it.
    layout->addWidget(build_panels(), 3);
    layout->addWidget(build_side(), 2);
    // On a small screen the content scrolls rather than running off it.
    setCentralWidget(scrolling_content(central, this));
    // build_menus has already called this, but the tool buttons did not exist then. Only this
    // second call finds them by name and enables those whose windows are there.
    refresh_tool_commands();
    resize(1200, 820);
    // Has to come after build_side, which creates picture_choice_.
    refresh_picture_list();
    apply_command_windows();
    // Keyboard: Alt and a marked letter opens a menu or chooses an item; F10 opens the
    // first menu, from which the arrow keys reach the others.
    assign_mnemonics(*menuBar());
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        // Takes the first entry of the menu bar that is both shown and enabled, as a hidden or
        // greyed one could not be opened.
        for (QAction* menu : menuBar()->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                menuBar()->setActiveAction(menu);
                return;
            }
        }
    });
}

MainWindow::~MainWindow() = default;

// The name serves twice: as the action's object name and as its key in items_, under which
// set_item later finds it.
QAction* MainWindow::add_command(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    items_[name] = action;
    return action;
}

void MainWindow::build_menus() {
    QMenuBar* bar = menuBar();
    // The transparent comparison lets find take a string_view path without building a string
    // first.
    std::map<std::string, QMenu*, std::less<>> menus;  // the tool menus by path

    QMenu* events = bar->addMenu("Events");
    events->setObjectName("chart_event");
    add_command(events, "chart_new", "New");
    add_command(events, "chart_search_db", "Search for an event");
    add_command(events, "chart_edit_active_event", "Edit active event");
    add_command(events, "save_active_event", "Save active event");
    events->addSeparator();
    QAction* exit = add_command(events, "chart_exit", "Exit program");
    menus["Events"] = events;
    // Keyboard: the event commands, and Ctrl+1 .. Ctrl+4 for the panels.
    items_["chart_new"]->setShortcut(QKeySequence::New);
    items_["chart_search_db"]->setShortcut(QKeySequence::Find);
    items_["chart_edit_active_event"]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    items_["save_active_event"]->setShortcut(QKeySequence::Save);
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // An action added to the window itself has a working shortcut without showing in a menu. Key_0
    // + n is the key of that digit, so n = 3 gives Ctrl+3.
    for (int n = 1; n <= 4; ++n) {
        auto* select = new QAction(this);
        select->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + n)));
        connect(select, &QAction::triggered, this, [this, n] { shell_.select_panel(n); });
        addAction(select);
    }
    connect(items_["chart_new"], &QAction::triggered, this, [this] { shell_.new_event(); });
    connect(items_["chart_search_db"], &QAction::triggered, this, [this] { shell_.search_for_event(); });
    connect(items_["chart_edit_active_event"], &QAction::triggered, this, [this] { shell_.edit_active_event(); });
    connect(items_["save_active_event"], &QAction::triggered, this, [this] { shell_.save_active_event(); });
    connect(exit, &QAction::triggered, this, [this] { shell_.exit_program(); });

    chart_menu_ = bar->addMenu("Display charts");
    chart_menu_->setObjectName("chart_chart");
    items_["chart_chart"] = chart_menu_->menuAction();
    std::map<std::string_view, QMenu*> submenus;
    // A path is a chain of menu captions joined by '>'. For "A>B" the parent is looked up as "A"
    // and the new menu is captioned "B"; a path without '>' hangs directly under the chart menu. A
    // parent must come before its children in the table, or at() throws.
    for (const ChartSubmenu& sub : chart_submenus()) {
        const auto cut = sub.path.rfind('>');
        QMenu* parent = cut == std::string_view::npos ? chart_menu_ : submenus.at(sub.path.substr(0, cut));
        QMenu* menu = parent->addMenu(q_main_window(cut == std::string_view::npos ? sub.path : sub.path.substr(cut + 1)));
        menu->setObjectName(q_main_window(sub.name));
        submenus[sub.path] = menu;
        items_[std::string(sub.name)] = menu->menuAction();
    }

    // The menu bar's own tool command, then the tool menus.
    for (const ToolCommand& command : tool_commands()) {
        // This is a pass of its own so that the entry stands on the bar between "Display charts"
        // and the tool menus added next.
        if (command.place != ToolPlace::menu_bar) continue;
        QAction* action = bar->addAction(q_main_window(command.caption));
        action->setObjectName(q_main_window(command.name));
        tool_actions_[std::string(command.name)] = action;
        items_[std::string(command.name)] = action;
        // The lambda keeps a reference to the table's entry, not a copy, so the table must outlive
        // this window. The same holds for the chart commands and tool items below.
        connect(action, &QAction::triggered, this, [this, &command] { shell_.run_tool_command(command); });
    }
    // The captions double as the first part of the menu paths in tool_commands, so changing one
    // here means changing the table as well. The names are looked up again in
    // refresh_tool_commands and refresh_chart_commands.
    const std::pair<const char*, const char*> tool_menus[] = {{"Searches", "searches"},
                                                              {"Listings", "planetary_listings"},
                                                              {"Ephemeris", "ephemeris_goto"},
                                                              {"Planetary phenomena", "phem"},
                                                              {"Help", "helpinfo"}};
    for (const auto& [caption, name] : tool_menus) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(name);
        menus[caption] = menu;
        items_[name] = menu->menuAction();
    }
    QMenu* phenomena = menus.find("Planetary phenomena")->second;

    for (const ChartCommand& command : chart_commands()) {
        // Planetary motion commands go to the phenomena menu whatever their menu field holds. For
        // the others the path must be one of the submenus built above, or at() throws.
        QMenu* menu = command.kind == CommandKind::planetary_motion ? phenomena : submenus.at(command.menu);
        QAction* action = menu->addAction(q_main_window(command.caption));
        action->setObjectName(q_main_window(command.name));
        chart_actions_[std::string(command.name)] = action;
        items_[std::string(command.name)] = action;
        connect(action, &QAction::triggered, this, [this, &command] { shell_.run_chart_command(command); });
    }

    // The tool items, each in its menu; those of "Events" go before "Exit program",
    // each set apart by a separator.
    for (const ToolCommand& command : tool_commands()) {
        if (command.place != ToolPlace::menu) continue;
        const auto cut = command.menu.rfind('>');
        auto found = menus.find(command.menu);
        // A submenu is made when its first command turns up and is reused for the later ones. For
        // "Listings>X" the parent "Listings" must be in menus already, and the new menu is
        // captioned "X".
        if (found == menus.end()) {
            QMenu* parent = menus.find(command.menu.substr(0, cut))->second;
            found = menus.emplace(std::string(command.menu), parent->addMenu(q_main_window(command.menu.substr(cut + 1)))).first;
        }
        QMenu* menu = found->second;
        auto* action = new QAction(q_main_window(command.caption), menu);
        action->setObjectName(q_main_window(command.name));
        if (menu == events) {
            // Both go in directly before exit, so two tools A and B end up as A, separator, B,
            // separator, "Exit program", in the order of the table.
            events->insertAction(exit, action);
            events->insertSeparator(exit);
        } else {
            menu->addAction(action);
        }
        tool_actions_[std::string(command.name)] = action;
        items_[std::string(command.name)] = action;
        connect(action, &QAction::triggered, this, [this, &command] { shell_.run_tool_command(command); });
    }
    refresh_tool_commands();
}

// A tool's menu item goes through available_ and update_item, because the menu state has a say in
// it too. A button has no such second condition and is set directly. While build_menus runs,
// findChild returns null for the buttons still to be made, and they are passed over.
void MainWindow::refresh_tool_commands() {
    for (const ToolCommand& command : tool_commands()) {
        const bool available = shell_.tool_window_available(command.window);
        const std::string name(command.name);
        if (const auto action = tool_actions_.find(name); action != tool_actions_.end()) {
            available_[name] = available;
            update_item(name);
        } else if (QPushButton* button = findChild<QPushButton*>(q_main_window(command.name))) {
            button->setEnabled(available);
        }
    }
    // A tool menu none of whose windows is there is greyed as a whole.
    for (const char* name : {"searches", "planetary_listings", "ephemeris_goto", "helpinfo"}) {
        // "phem" is not among these names: refresh_chart_commands enables that menu by the
        // commands visible in it.
        QMenu* menu = items_.at(name)->menu();
        // A std::function, because the lambda has to call itself for submenus. An entry with no
        // record in available_, such as a separator, does not count, so a menu holding nothing
        // else is greyed.
        std::function<bool(QMenu*)> any_available = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu() && any_available(a->menu())) return true;
                const auto found = available_.find(a->objectName().toStdString());
                if (found != available_.end() && found->second) return true;
            }
            return false;
        };
        // Recorded like a tool's own state, so that a later menu state which allows "searches"
        // cannot enable the menu while it has nothing to open.
        available_[name] = any_available(menu);
        update_item(name);
    }
}

void MainWindow::refresh_chart_commands() {
    apply_command_windows();
    for (const ChartCommand& command : chart_commands())
        chart_actions_.at(std::string(command.name))->setVisible(shell_.chart_command_available(command));
    // A submenu without a command on show is left out.
    std::function<bool(QMenu*)> any_visible = [&](QMenu* menu) {
        // The walk does not stop at the first visible entry, because each submenu must be visited
        // to have its own visibility set. An inner submenu is settled before its parent counts it:
        // if its commands are all hidden, it is hidden and adds nothing to the parent.
        bool visible = false;
        for (QAction* a : menu->actions()) {
            if (QMenu* sub = a->menu()) {
                const bool v = any_visible(sub);
                a->setVisible(v);
                visible = visible || v;
            } else {
                visible = visible || a->isVisible();
            }
        }
        return visible;
    };
    // The result is not needed: the top menu stays on the bar, and whether it is enabled comes
    // from apply_menu_state under the name chart_chart.
    any_visible(chart_menu_);
    // apply_menu_state has no entry for this menu, so it is set here directly and not through
    // update_item.
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->menu()->objectName() == "phem") a->setEnabled(any_visible(a->menu()));
}

QWidget* MainWindow::build_panels() {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    for (int n = 1; n <= 4; ++n) {
        auto* frame = new QFrame(area);
        frame->setObjectName(QString("event%1").arg(n));
        frame->setFrameShape(QFrame::Box);
        // Without this the frame would not paint the background colour that set_panel_colours puts
        // into its palette.
        frame->setAutoFillBackground(true);
        // Lets a panel take the focus by Tab as well as by a click; the Space and Enter handling
        // in eventFilter depends on that.
        frame->setFocusPolicy(Qt::StrongFocus);
        frame->setToolTip(QString("Click, or press Ctrl+%1, to make this the active event").arg(n));
        frame->installEventFilter(this);
        auto* column = new QVBoxLayout(frame);
        auto* title = new QLabel(QString("Event %1").arg(n), frame);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        // The panel's caption is part of its surface: a click on it reaches the panel.
        column->addWidget(title, 0, Qt::AlignLeft);
        // The order of these nine names must match the order of the texts in
        // set_panel_description, which fills the labels by position alone.
        const QString names[9] = {QString("EVENT%1_EVENT"),  QString("EVENT%1_NAME"),
                                  QString("EVENT%1_PLACE"),  QString("EVENT%1_TIME"),
                                  QString("EVENT%1_MERIDIAN"), QString("EVENT%1_LAT_LONG"),
                                  QString("EVENT%1_EPOCH"),  QString("event%1_epoch_place"),
                                  QString("event%1_epoch_place_lat_long")};
        for (int k = 0; k < 9; ++k) {
            auto* label = new QLabel(frame);
            label->setObjectName(names[k].arg(n));
            // The event's own texts, never read as markup.
            label->setTextFormat(Qt::PlainText);
            // A click on a caption label does nothing. Each label is only as wide as its
            // text, so the panel's surface beside and below the texts takes the clicks.
            label->installEventFilter(this);
            column->addWidget(label, 0, Qt::AlignLeft);
            panel_labels_[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] = label;
        }
        column->addStretch();
        panels_[static_cast<std::size_t>(n)] = frame;
        // Panel 3 goes to row (3 - 1) / 2 = 1 and column (3 - 1) % 2 = 0, the lower left. Rows 2
        // and 3 of the grid are left for the compare boxes and the buttons.
        grid->addWidget(frame, (n - 1) / 2, (n - 1) % 2);
    }

    auto* boxes = new QHBoxLayout;
    compare_frame_ = white_group("Compare Active Event with", area);
    compare_frame_->setObjectName("compare_events");
    similar_frame_ = white_group("Active Event Similars with", area);
    similar_frame_->setObjectName("similar_events");
    auto* compare_row = new QHBoxLayout(compare_frame_);
    auto* similar_row = new QHBoxLayout(similar_frame_);
    compare_row->addWidget(white_label("Event", compare_frame_));
    similar_row->addWidget(white_label("Events", similar_frame_));
    for (int n = 1; n <= 4; ++n) {
        auto* option = new QRadioButton(QString::number(n), compare_frame_);
        option->setObjectName(QString("compare_%1").arg(n));
        // Radio buttons with one parent normally exclude each other, and the checked one cannot
        // then be cleared by setChecked(false). Each stands alone here, so apply_menu_state can
        // set the four one by one, down to none checked.
        option->setAutoExclusive(false);
        QPalette p = option->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        option->setPalette(p);
        // clicked, unlike toggled, is not sent by setChecked, so the values set in
        // apply_menu_state do not come back to the shell as choices.
        connect(option, &QRadioButton::clicked, this, [this, n](bool on) { shell_.compare_clicked(n, on); });
        compare_row->addWidget(option);
        compare_[static_cast<std::size_t>(n)] = option;
        auto* box = new QCheckBox(QString::number(n), similar_frame_);
        box->setObjectName(QString("similar_%1").arg(n));
        box->setPalette(p);
        connect(box, &QCheckBox::clicked, this, [this, n](bool on) { shell_.similar_clicked(n, on); });
        similar_row->addWidget(box);
        similar_[static_cast<std::size_t>(n)] = box;
    }
    boxes->addWidget(compare_frame_);
    boxes->addWidget(similar_frame_);
    grid->addLayout(boxes, 2, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    calculate_epoch_ = new QPushButton("CALCULATE/CHANGE EPOCH", area);
    calculate_epoch_->setObjectName("calculate_epoch");
    remove_epoch_ = new QPushButton("REMOVE EPOCH", area);
    remove_epoch_->setObjectName("remove_epoch");
    auto* exit = new QPushButton("EXIT PROGRAM", area);
    exit->setObjectName("exit_program");
    connect(calculate_epoch_, &QPushButton::clicked, this, [this] { shell_.calculate_epoch(); });
    connect(remove_epoch_, &QPushButton::clicked, this, [this] { shell_.remove_active_epoch(); });
    connect(exit, &QPushButton::clicked, this, [this] { shell_.exit_program(); });
    // The epoch calculation arrives with its windows.
    calculate_epoch_->setEnabled(false);
    buttons->addWidget(calculate_epoch_);
    buttons->addWidget(remove_epoch_);
    buttons->addStretch();
    buttons->addWidget(exit);
    grid->addLayout(buttons, 3, 0, 1, 2);
    return area;
}

QWidget* MainWindow::build_side() {
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);

    auto* database = white_group("CURRENT EVENT DATABASE AND TABLE", side);
    database->setObjectName("Frame1");
    auto* db_layout = new QGridLayout(database);
    ac_db_ = white_label("", database);
    ac_db_->setObjectName("Ac_db");
    ac_table_ = white_label("", database);
    ac_table_->setObjectName("Ac_table");
    db_layout->addWidget(ac_db_, 0, 0);
    db_layout->addWidget(ac_table_, 1, 0);
    // The names "open_db" and "organize" must stay in the tool table, as the entry found is used
    // directly.
    db_layout->addWidget(tool_button(*find_tool_command("open_db"), database), 0, 1);
    db_layout->addWidget(tool_button(*find_tool_command("organize"), database), 1, 1);
    column->addWidget(database);

    auto* options = white_group("SELECTED ZODIAC, ASPECTS, HOUSES, COLOURS", side);
    options->setObjectName("show_options_frame");
    auto* grid = new QGridLayout(options);
    grid->setVerticalSpacing(2);  // close rows keep the window within a small screen
    grid->addWidget(white_label("'CLICK' to configure any of the following:", options), 0, 0, 1, 2);
    // Row 0 holds the hint above. After the loop, row stands just past the last list, where the
    // grid of buttons goes.
    int row = 1;
    for (const OptionListInfo& info : option_lists()) {
        auto* combo = new QComboBox(options);
        combo->setObjectName(q_main_window(info.name));
        // Editable even where typing is barred, because show_choice may have to display a text
        // that no entry holds, and only an editable list can do so.
        combo->setEditable(true);
        // Only the house system may be typed into; the others choose from their entries.
        combo->lineEdit()->setReadOnly(info.list != OptionList::selected_house_system);
        // Without this, pressing Enter on a typed house system would add it to the list as a new
        // entry.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->installEventFilter(this);
        const OptionList list = info.list;
        // activated is sent when the user picks an entry, even the one already current, and not
        // when the program calls setCurrentIndex.
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, list, combo](int) {
            if (!filling_) shell_.choose_option(list, combo->currentText().toStdString());
        });
        auto* label = white_label(q_main_window(info.label), options);
        label->setBuddy(combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
        lists_[static_cast<std::size_t>(info.list)] = combo;
        ++row;
    }
    auto* buttons = new QGridLayout;
    buttons->setVerticalSpacing(2);
    // k counts half rows: k / 2 is the row and k % 2 the column of the next button.
    int k = 0;
    for (const ToolCommand& command : tool_commands()) {
        if (command.place != ToolPlace::button || command.window == ToolWindowId::events_database ||
            command.window == ToolWindowId::event_transfer)
            continue;
        // Two buttons a row; a long caption takes a row of its own.
        if (command.caption.size() > 24) {
            // Moves to the start of a fresh row if the current one is half full: k = 3 becomes 4,
            // the wide button fills row 2, and k = 6 then puts the next button in row 3, column 0.
            k += k % 2;
            buttons->addWidget(tool_button(command, options), k / 2, 0, 1, 2);
            k += 2;
        } else {
            buttons->addWidget(tool_button(command, options), k / 2, k % 2);
            ++k;
        }
    }
    grid->addLayout(buttons, row, 0, 1, 2);
    column->addWidget(options);

    column->addWidget(white_label("Select Background Image", side));
    pictures_ = new QListWidget(side);
    pictures_->setObjectName("File1");
    fit_rows_to_marks(*pictures_);
    pictures_->setMaximumHeight(110);
    pictures_->setMinimumHeight(40);  // the first to give way on a short screen
    // The picture highlighted, by a click or by the keys, is the background.
    picture_choice_ = new ListChoice(
        *pictures_, [this](int row) { shell_.choose_background(pictures_->item(row)->text().toStdString()); });
    column->addWidget(pictures_);
    column->addStretch();
    return side;
}

// refresh_tool_commands finds the button again by its object name and enables it. As findChild
// returns a single match, a second button of the same name would stay disabled.
QPushButton* MainWindow::tool_button(const ToolCommand& command, QWidget* parent) {
    auto* button = new QPushButton(q_main_window(command.caption), parent);
    button->setObjectName(q_main_window(command.name));
    // Enabled once the window it opens is there.
    button->setEnabled(false);
    connect(button, &QPushButton::clicked, this, [this, &command] { shell_.run_tool_command(command); });
    return button;
}

QDir MainWindow::data_folder() const { return QDir(QString::fromStdString(shell_.program().data_folder)); }

void MainWindow::refresh_picture_list() {
    // QDir matches name filters without regard to case unless told otherwise, so "A.JPG" is listed
    // as well. QDir::Files leaves out folders.
    picture_choice_->show(data_folder().entryList({"*.jpg", "*.jpeg"}, QDir::Files, QDir::Name), -1);
}

void MainWindow::set_panel_colours(const PanelColours& colours) {
    for (int n = 1; n <= 4; ++n) {
        QFrame* frame = panels_[static_cast<std::size_t>(n)];
        // The labels inside the frame inherit its palette, so the black text set here reaches them
        // too.
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, panel_colour(colours[static_cast<std::size_t>(n)]));
        p.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(p);
    }
}

void MainWindow::set_panel_description(int n, const EventDescription& d) {
    // Other numbers have no panel and are ignored, which also keeps the array access below in
    // range.
    if (n < 1 || n > 4) return;
    const std::string* texts[9] = {&d.event, &d.name,  &d.place,       &d.time,
                                   &d.meridian, &d.lat_long, &d.epoch, &d.epoch_place,
                                   &d.epoch_place_lat_long};
    for (int k = 0; k < 9; ++k)
        panel_labels_[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)]->setText(
            QString::fromStdString(*texts[k]));
}

void MainWindow::set_database_caption(const std::string& caption) { ac_db_->setText(QString::fromStdString(caption)); }

void MainWindow::set_table_caption(const std::string& caption) { ac_table_->setText(QString::fromStdString(caption)); }

// The state is stored even when no item has that name; update_item then does nothing. Storing it,
// instead of setting the action directly, lets refresh_tool_commands change the availability later
// without losing what the menu state said.
void MainWindow::set_item(const std::string& name, const ItemState& state) {
    menu_enabled_[name] = state.enabled;
    update_item(name);
}

// A name missing from one of the two maps counts as a yes there. A tool that the menu state allows
// but whose window is not there stays grey, and the next call after available_ turns true enables
// it. The two callers can therefore come in either order.
void MainWindow::update_item(const std::string& name) {
    const auto found = items_.find(name);
    if (found == items_.end()) return;
    // Enabled when the menu state allows it and, for a tool item, its window is there.
    const auto allowed = menu_enabled_.find(name);
    const auto available = available_.find(name);
    found->second->setEnabled((allowed == menu_enabled_.end() || allowed->second) &&
                              (available == available_.end() || available->second));
}

void MainWindow::apply_command_windows() {
    // The main window's buttons outside the tool table (the chart commands wait for their
    // drawings and windows in refresh_chart_commands).
    for (const CommandWindow& c : command_windows()) {
        // findChild returns null for a command that has no push button of that name, and the
        // command is then skipped.
        if (auto* button = findChild<QPushButton*>(QString::fromUtf8(c.command.data(), static_cast<int>(c.command.size()))))
            button->setEnabled(command_built(c.command, shell_.program().windows));
    }
}

void MainWindow::apply_menu_state(const MenuState& s) {
    // Pointers into s are enough, because the array is used up before this call returns.
    const std::pair<const char*, const ItemState*> menu_items[] = {
        {"chart_new", &s.chart_new},
        {"chart_search_db", &s.chart_search_db},
        {"chart_edit_active_event", &s.chart_edit_active_event},
        {"save_active_event", &s.save_active_event},
        {"chart_chart", &s.chart_chart},
        {"print_event_charts", &s.print_event_charts},
        {"searches", &s.searches},
        {"selected_events", &s.selected_events},
        {"selected_tables", &s.selected_tables},
        {"tarvik_biog", &s.tarvik_biog},
        {"list_planetary", &s.list_planetary},
        {"list_seperations", &s.list_seperations},
        {"list_aspects", &s.list_aspects},
        {"list_star_aspects", &s.list_star_aspects},
        {"sid_trop_star_chart", &s.sid_trop_star_chart},
        {"Comp_Charts", &s.Comp_Charts},
        {"epoch_charts", &s.epoch_charts},
        {"epoch_comp", &s.epoch_comp},
        {"epoch_event_comp", &s.epoch_event_comp},
        {"eb_charts", &s.eb_charts},
        {"chart_epoch_birth", &s.chart_epoch_birth},
        {"vav_display", &s.vav_display},
    };
    for (const auto& [name, state] : menu_items) set_item(name, *state);

    // A hidden frame hides its boxes whatever their own setting. The loop sets them all the same,
    // so they are right when the frame is shown again.
    compare_frame_->setVisible(s.compare_events.visible);
    similar_frame_->setVisible(s.similar_events.visible);
    for (std::size_t n = 1; n <= 4; ++n) {
        compare_[n]->setVisible(s.compare_options[n].visible);
        compare_[n]->setChecked(s.compare_values[n]);
        similar_[n]->setVisible(s.similar_boxes[n].visible);
        similar_[n]->setChecked(s.similar_values[n]);
    }
    calculate_epoch_->setVisible(s.calculate_epoch.visible);
    remove_epoch_->setVisible(s.remove_epoch.visible);
}

void MainWindow::set_option_list_texts(const DisplayOptionLists& t) {
    // Selected_polar_house_system is not in this table; its text is set by
    // fill_house_system_lists.
    const std::pair<OptionList, const std::string*> texts[] = {
        {OptionList::selected_house_system, &t.selected_house_system},
        {OptionList::selected_zodiac, &t.selected_zodiac},
        {OptionList::selected_aspect_charts, &t.selected_aspect_charts},
        {OptionList::selected_display_colour_set, &t.selected_display_colour_set},
        {OptionList::selected_print_colour_set, &t.selected_print_colour_set},
        {OptionList::ephemeris_aspect_set, &t.ephemeris_aspect_set},
        {OptionList::ephemeris_zodiac, &t.ephemeris_zodiac},
        {OptionList::listings_aspect_set, &t.listings_aspect_set},
        {OptionList::listings_zodiac, &t.listings_zodiac},
    };
    // While this is set, neither the activated handler nor the focus-out branch of eventFilter
    // passes a list's text to the shell as a choice.
    filling_ = true;
    for (const auto& [list, text] : texts) show_choice(*option_list(list), QString::fromStdString(*text));
    filling_ = false;
}

void MainWindow::show_choice(QComboBox& list, const QString& text) {
    // The line of that text, else of that text in other capitals (a name typed or stored
    // so); none where no line holds it, so that Down goes to the first line. Only what
    // differs is set: each setting lays the list out and paints it again, and after every
    // choice all ten lists are shown again, most of them as they stand.
    int line = list.findText(text);
    // MatchFixedString compares without regard to case, while the plain findText above wants the
    // same capitals.
    if (line < 0) line = list.findText(text, Qt::MatchFixedString);
    // The index goes first, as setting it replaces the text in the field. With the text "abc" and
    // an entry "Abc", the entry becomes current and the field is then put back to "abc".
    if (list.currentIndex() != line) list.setCurrentIndex(line);
    if (list.currentText() != text) list.setEditText(text);
}

void MainWindow::fill_house_system_lists(const std::string& polar) {
    filling_ = true;
    QComboBox* house = option_list(OptionList::selected_house_system);
    QComboBox* polar_list = option_list(OptionList::Selected_polar_house_system);
    // Read before the entries go in: adding the first entry to an empty list makes it current and
    // would overwrite the text.
    const QString house_text = house->currentText();
    polar_list->clear();
    for (std::string_view choice : house_system_choices()) {
        house->addItem(q_main_window(choice));
        polar_list->addItem(q_main_window(choice));
    }
    show_choice(*house, house_text);
    show_choice(*polar_list, QString::fromStdString(polar));
    filling_ = false;
}

void MainWindow::reload_background() {
    QPixmap picture;
    // Read only from a file: a named pipe of the picture's name would hold the window for ever.
    const std::optional<std::string> bytes =
        read_whole_file(std::filesystem::path(shell_.program().data_folder) / kBackgroundPicture);
    // background_ is replaced only after the file was both read and decoded, so otherwise the
    // earlier picture stays. update merely asks for a repaint; the drawing happens in paintEvent.
    if (bytes && picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size()))) {
        background_ = picture;
        update();
    }
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole window is filled first, since the picture is drawn unscaled from the top left
    // corner and may cover only part of it.
    painter.fillRect(rect(), kDarkBlue);
    if (!background_.isNull()) painter.drawPixmap(0, 0, background_);
}

// Sees the events of the panels, their caption labels and the option lists before those widgets
// do. Returning true keeps an event from its widget; false lets it through.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Panels: a click on a panel's own surface (or its caption), or Space / Enter with the
    // focus on it, chooses it; a click on one of its caption labels does nothing.
    for (int n = 1; n <= 4; ++n) {
        QFrame* frame = panels_[static_cast<std::size_t>(n)];
        const auto& labels = panel_labels_[static_cast<std::size_t>(n)];
        if (std::find(labels.begin(), labels.end(), watched) != labels.end()) {
            // A press swallowed here does not travel up from the label to its panel, as an
            // unhandled mouse press would. Double clicks are named separately because Qt sends the
            // second press under that type. Everything else, such as painting, goes on to the
            // label.
            return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        }
        if (watched != frame) continue;
        if (event->type() == QEvent::MouseButtonPress) {
            shell_.select_panel(n);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Key_Return is the main Enter key and Key_Enter the one on the keypad.
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                shell_.select_panel(n);
                return true;
            }
        }
        return false;
    }

    // Option lists: refilled on getting the focus; the house system written on leaving it.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (const OptionListInfo& info : option_lists()) {
            QComboBox* combo = option_list(info.list);
            if (watched != combo) continue;
            auto* focus = static_cast<QFocusEvent*>(event);
            // Opening the drop-down takes the focus from the list and closing it gives the focus
            // back, both with this reason. Refilling at that point would replace the entries the
            // user is choosing from.
            if (focus->reason() == Qt::PopupFocusReason) break;  // its own drop-down
            // Lists of house systems get their entries from fill_house_system_lists, so they are
            // not refilled here.
            if (event->type() == QEvent::FocusIn && info.entries != OptionEntries::house_systems) {
                // The current text is handed over before clear empties the list, and filled.text
                // says what the field shows afterwards.
                const FilledList filled = shell_.fill_option_list(info.list, combo->currentText().toStdString());
                filling_ = true;
                combo->clear();
                for (const std::string& entry : filled.entries) combo->addItem(QString::fromStdString(entry));
                show_choice(*combo, QString::fromStdString(filled.text));
                filling_ = false;
            } else if (event->type() == QEvent::FocusOut && info.list == OptionList::selected_house_system &&
                       !filling_) {
                // Typing alone does not send activated, so a house system typed and then left with
                // Tab reaches the shell only here.
                shell_.choose_option(info.list, combo->currentText().toStdString());
            }
            break;
        }
    }
    // The list still has to handle its focus event itself, so the event is passed on and not
    // swallowed.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Escape leaves the other windows by their close commands; here that command would end
    // the program, so the key does nothing and the events on the panels stay. EXIT PROGRAM
    // and its menu command (Ctrl+Q) end it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting the event ends its way here. By the rule of close_command the button "EXIT
        // PROGRAM" would count as a close command, since its caption is the word EXIT followed by
        // a space and more. Escape together with a modifier key takes the normal way below.
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    // ActivationChange comes both when the window gains activation and when it loses it;
    // isActiveWindow picks out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) shell_.main_window_activated();
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window system's close box ends the program the way the exit commands do.
    if (event->spontaneous()) {
        // Refusing the close first keeps the window open while exit_program runs. A close() called
        // from the program's own code is not spontaneous and takes the normal way below, so it
        // does not start the exit a second time.
        event->ignore();
        shell_.exit_program();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace velmorak
