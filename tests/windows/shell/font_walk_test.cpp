// Every window of the program at a large font, on a 1024 x 768 screen: the desktop's text made
// one and a half, two or three times its size before the program starts (as the desktop's dots
// per inch, which makes Qt draw everything that many times as large, or as the application's
// font), and the font changed while the program runs, before a window opens or while it is
// open. The walk starts at the main window and gives every command a user can give by the
// mouse (each menu item, each button, the first row of each list), as deep as the windows they
// open, so it reaches every window a menu or a button opens, and each window in the states its
// commands bring it to. Each window it reaches must lie on the screen with its frame, each of
// its commands reachable (a scrolling area may hold what does not fit), no control drawn over
// another, its scrolling content at least its smallest size, the names in its lists and trees
// whole, and nothing left placed or drawn from the font before. No window the program made may
// be left unreached.
//
// Each round of the walk (one font the windows open at, the others chosen while each is open)
// is a test of its own, in a process of its own, so that ctest runs the rounds side by side.

#include "windows/biography/biography_windows.h"
#include "windows/shell/main_window.h"
#include "windows/shell/small_screen.h"
#include "windows/shell/window_walk.h"
#include "windows/widgets/cut_names.h"
#include "windows/widgets/overlapping_controls.h"
#include "windows/widgets/stale_layout.h"
#include "display/surface_view.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::name_of;
using test::scroll_to;
using test::settle;
using test::visible_windows;
using test::Walk;

// Event 1 of the main window, so that its chart commands are offered: 31 January 2001,
// 23:59:30 GMT, in London.
void put_event_one(Walk& w) {
    auto& slot = w.program.chart_slots.slots[1];
    const std::pair<int, const char*> values[] = {
        {1, "Birth"}, {2, "1"},  {4, "Test"},  {5, "Anne"},  {6, "London"}, {7, "51"},  {8, "N"},
        {9, "30"},    {10, "0"}, {11, "0"},    {12, "W"},    {13, "7"},     {14, "0"},  {15, "31"},
        {16, "1"},    {17, "2001"}, {18, "G"}, {19, "23"},   {20, "59"},    {21, "30"}, {22, "0"},
        {23, "GMT"},  {24, "Z"}, {25, "0"},    {26, "W"},    {27, "0"},     {28, "0"},  {50, "N"}};
    for (const auto& [column, value] : values) slot[static_cast<std::size_t>(column)] = value;
    w.shell.build_event_description(1);
    w.shell.set_chart_menus();
}

// A window, known by its class and name: the same window however often it is opened.
std::string window_key(const QWidget* window) {
    return std::string(window->metaObject()->className()) + " " + window->objectName().toStdString();
}

// A window the program made (not one of Qt's own dialogs, menus or drop-downs).
bool is_program_window(const QWidget* window) {
    if (qobject_cast<const QMenu*>(window) != nullptr) return false;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) return false;
    return std::string(window->metaObject()->className()).rfind("velmorak::", 0) == 0 ||
           !window->objectName().isEmpty();
}

// Windows that grow as the user works in them, and how the walk brings each to its largest:
// COLOURS opens a colour set, SELECT TABLES FOR LISTINGS AND SIMILARS shows its choice of
// folder, file and table beside the five tables, SIDEREAL ZODIAC OPTIONS shows a zodiac,
// FIXED POINTS a fixed point, SELECT its frames for a new database and table, the epoch options
// the frame for a place other than the birth's (whose place button opens the atlas). And windows
// whose commands open their windows only once the user has filled them in: the event window
// with a date and a place typed (its place button opens the atlas), the transit search with its dates
// and the Sun chosen to transit and to be aspected, the similar-chart search with a body of the event, a
// transit page with one of its phenomena picked (which opens its EVENT window).
struct Growth {
    const char* state;
    std::function<void(Walk&, QWidget&)> grow;
};
// A check box already chosen (by the walk that opened the windows before the round, whose
// choices the window keeps) is left chosen: clicked again it would clear the state's choice.
void click(QWidget& window, const char* button) {
    auto* b = window.findChild<QAbstractButton*>(button);
    if (b == nullptr || !b->isVisible() || (b->isCheckable() && b->isChecked())) return;
    scroll_to(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, qobject_cast<QPushButton*>(b) ? b->rect().center() : QPoint(6, b->height() / 2));
    settle();
}
void choose_first(QWidget& window, const char* list) {
    auto* choices = window.findChild<QComboBox*>(list);
    if (choices == nullptr) return;
    scroll_to(choices);
    choices->setFocus();  // a list of stored names fills itself
    settle();
    if (choices->count() == 0) return;
    QTest::keyClick(choices, Qt::Key_Down);
    settle();
}
void click_first_row(QWidget& window, const char* list) {
    auto* rows = window.findChild<QAbstractItemView*>(list);
    if (rows == nullptr || rows->model() == nullptr || rows->model()->rowCount(rows->rootIndex()) == 0) return;
    scroll_to(rows);
    const QModelIndex first = rows->model()->index(0, 0, rows->rootIndex());
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(first).center());
    settle();
}
void type_into(QWidget& window, const char* box, const char* text) {
    auto* line = window.findChild<QLineEdit*>(box);
    if (line == nullptr || !line->isVisible()) return;
    scroll_to(line);
    QTest::mouseClick(line, Qt::LeftButton);
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Tab);
    settle();
}
const std::map<std::string, Growth>& growths() {
    static const std::map<std::string, Growth> table{
        {"COLOURS", {"with a colour set open", [](Walk&, QWidget& window) { choose_first(window, "COLOUR_SETS"); }}},
        {"Listing_tables", {"choosing table 5", [](Walk&, QWidget& window) { click(window, "add_table_5"); }}},
        {"ZODIACS", {"with a zodiac chosen", [](Walk&, QWidget& window) { choose_first(window, "Edit_zodiac"); }}},
        {"FIXED_POINTS",
         {"with a fixed point clicked", [](Walk&, QWidget& window) { click_first_row(window, "fixed_list"); }}},
        {"DBOPEN",
         {"with its frames for a new database and table shown",
          [](Walk&, QWidget& window) {
              click_first_row(window, "file_list");
              click(window, "create_db");
              click(window, "create_table");
          }}},
        {"BIOGRAPHY",
         {"with its dates and the Sun chosen",
          [](Walk&, QWidget& window) {
              for (const auto& [box, text] : {std::pair{"start_day", "1"}, {"start_month", "1"}, {"start_year", "2024"},
                                              {"end_day", "1"}, {"end_month", "1"}, {"end_year", "2025"}})
                  type_into(window, box, text);
              click(window, "t_sun");
              click(window, "c_sun");
          }}},
        {"INPUT_CHART",
         {"with a date and a place typed",
          [](Walk&, QWidget& window) {
              for (const auto& [box, text] : {std::pair{"INP_DAY", "1"}, {"INP_MONTH", "1"}, {"INP_YEAR", "2000"},
                                              {"inp_place", "Lon"}})
                  type_into(window, box, text);
          }}},
        {"Epoch_options",
         {"with its frame for a place other than the birth's", [](Walk&, QWidget& window) { click(window, "different_to_birth"); }}},
        {"SIMILARS", {"with the event's Sun chosen", [](Walk&, QWidget& window) { click(window, "event_sun"); }}},
        {"ab_display",
         {"with its first phenomenon picked",
          [](Walk& w, QWidget&) {
              const std::vector<PageItem>& items = w.program.biography.page_items;
              if (items.empty()) return;
              SurfaceView& view = w.shell.biography_windows().page_window().view();
              scroll_to(&view);
              const float x = view.width() / view.surface().scale_width();
              const float y = view.height() / view.surface().scale_height();
              const PageItem& first = items.front();
              QTest::mouseClick(&view, Qt::LeftButton, {},
                                QPoint(static_cast<int>((first.left + 30.0f) * x) + 1,
                                       static_cast<int>((first.top + first.bottom) / 2.0f * y)));
              settle();
          }}},
    };
    return table;
}

// A command a user gives a window by the mouse, and its name in a report.
struct Command {
    std::string name;
    std::function<void()> give;
};

// The items of a menu bar or menu, those of its menus with them.
void add_menu_commands(QWidget& menu, const std::string& path, std::vector<Command>& commands) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isEnabled() || !action->isVisible()) continue;
        const std::string name = (path.empty() ? "" : path + " > ") + action->text().remove('&').toStdString();
        if (action->menu() != nullptr) {
            add_menu_commands(*action->menu(), name, commands);
        } else if (!test::is_close_command(action->text())) {
            commands.push_back({name, [action = QPointer<QAction>(action)] {
                                    if (action && action->isEnabled()) action->trigger();
                                }});
        }
    }
}

// Every command of `window` but those that leave it (EXIT, CANCEL, the program's Exit): the
// items of its menus, its buttons, and a click on the first row of each of its lists.
std::vector<Command> commands_of(QWidget* window) {
    std::vector<Command> commands;
    if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && main->menuWidget() != nullptr) {
        add_menu_commands(*main->menuBar(), "", commands);
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) continue;
        if (button->window() != window || !button->isVisible() || !button->isEnabled() || button->isCheckable() ||
            test::is_close_command(button) || button->objectName().startsWith("qt_") ||
            qobject_cast<QTabBar*>(button->parentWidget()) != nullptr)
            continue;
        commands.push_back({"\"" + button->text().toStdString() + "\" (" + button->objectName().toStdString() + ")",
                            [button = QPointer<QAbstractButton>(button)] {
                                if (!button || !button->isVisible() || !button->isEnabled()) return;
                                scroll_to(button);
                                QTest::mouseClick(button, Qt::LeftButton);
                            }});
    }
    for (QListView* list : window->findChildren<QListView*>()) {
        if (list->window() != window || !list->isVisible() || list->model() == nullptr ||
            list->model()->rowCount(list->rootIndex()) == 0)
            continue;
        commands.push_back({"the first row of " + list->objectName().toStdString(),
                            [list = QPointer<QListView>(list)] {
                                if (!list || !list->isVisible() || list->model()->rowCount(list->rootIndex()) == 0)
                                    return;
                                scroll_to(list);
                                const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
                                list->scrollTo(first);
                                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
                            }});
    }
    return commands;
}

std::string at(double factor) { return QString::number(factor).toStdString() + "x"; }

// One walk over every window at large fonts. The desktop's scale is set for the process (its
// screen); the fonts are the sizes of the text as the user sees it (the application's font
// times the desktop's scale).
class FontWalker {
public:
    FontWalker(Walk& w, double desktop_scale, std::string how_started)
        : w_(w), desktop_scale_(desktop_scale), how_started_(std::move(how_started)) {}

    // The application's font at which text is `size` times its size at the test's desktop.
    void set_font(double size) {
        static const QFont started = QApplication::font();
        QApplication::setFont(test::scaled(started, size / desktop_scale_));
        settle();
        size_ = size;
    }

    // A round: the font `first` set before any window opens, the main window and every window
    // the walk reaches from it checked at that font, at each of `others` chosen while it is
    // open, and in its grown states; then every registered window the walk did not reach.
    void round(double first, const std::vector<double>& others) {
        first_ = first;
        others_ = others;
        reached_.clear();
        set_font(first);
        MainWindow& main = w_.shell.main_window();
        main.show();
        settle();
        visit(&main, "the main window", 0);
        test::visit_each_window(w_, [&](const std::string& name, const std::vector<QWidget*>& opened) {
            for (QWidget* window : opened)
                if (!reached_.count(window_key(window))) visit(window, name + " (" + name_of(window).toStdString() + ")", 1);
        });
    }

    // The walk of a round at `font` given without looking at the windows: each window it reaches
    // is made and shown at that font and closed again, as by a user who worked in the program
    // before choosing another font. The windows it reaches count as reached.
    void open_every_window(double font) {
        checking_ = false;
        const auto check_again = qScopeGuard([this] { checking_ = true; });
        round(font, {});
    }

    // The program's windows that no round reached.
    std::vector<std::string> unreached() const {
        std::vector<std::string> left;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (is_program_window(window) && !ever_reached_.count(window_key(window)))
                left.push_back(window_key(window) + " \"" + window->windowTitle().toStdString() + "\"");
        return left;
    }

    // Checks each program dialog a command opened (the error list) before the user closes it.
    void look_at(QDialog& dialog) {
        if (!is_program_window(&dialog)) return;
        ever_reached_.insert(window_key(&dialog));
        if (!reached_.insert(window_key(&dialog)).second || !checking_) return;
        const std::string name = name_of(&dialog).toStdString() + " at " + at(size_) + how_started_;
        SCOPED_TRACE(name);
        test::expect_on_the_screen_and_reachable(&dialog, name);
        expect_no_overlap(&dialog, name);
    }

private:
    static constexpr int kDeepest = 3;  // main window, tool window, its windows, theirs

    static void expect_no_overlap(QWidget* window, const std::string& name) {
        std::string all;
        for (const std::string& overlap : test::overlapping_controls(window)) all += "\n  " + overlap;
        EXPECT_TRUE(all.empty()) << name << ":" << all;
    }

    // The checks of one window as it stands.
    void check(QWidget* window, const std::string& name) {
        SCOPED_TRACE(name);
        test::expect_on_the_screen_and_reachable(window, name);
        for (QScrollArea* area : window->findChildren<QScrollArea*>()) area->ensureVisible(0, 0);
        settle();
        // A window's scrolling content is laid out at least at its smallest size: squeezed, its
        // rows would be cut (a caption's end) where no control yet lies over another.
        for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
            QWidget* content = area->widget();
            if (content == nullptr || !area->widgetResizable() || !area->isVisible()) continue;
            const QSize smallest = content->minimumSizeHint().expandedTo(content->minimumSize());
            EXPECT_TRUE(content->width() >= smallest.width() && content->height() >= smallest.height())
                << name << ": the scrolling content of " << name_of(area).toStdString() << " is " << content->width()
                << " x " << content->height() << ", less than its smallest size " << smallest.width() << " x "
                << smallest.height();
        }
        expect_no_overlap(window, name);
        std::string cut;
        for (const std::string& name_cut : test::cut_names(window)) cut += "\n  " + name_cut;
        EXPECT_TRUE(cut.empty()) << name << ": names cut:" << cut;
        // What the screen shows is what the window draws now, and a fresh layout moves nothing.
        const char* shots = std::getenv("VELMORAK_SHOTS");
        const QString shot = shots != nullptr ? QString::fromStdString(std::string(shots) + "/" + name) : QString();
        const std::optional<QRect> shown_stale = test::stale_pixels(window);
        EXPECT_TRUE(shown_stale) << name << ": the window system did not show the window, so what the screen shows "
                                            "of it could not be read";
        const QRect stale = shown_stale.value_or(QRect());
        EXPECT_TRUE(stale.isNull()) << name << ": the screen shows at " << stale.x() << ", " << stale.y() << " ("
                                    << stale.width() << " x " << stale.height()
                                    << ") what the window no longer draws";
        if (!stale.isNull() && shots != nullptr) {
            if (const auto* shown = dynamic_cast<const QImage*>(window->backingStore()->paintDevice()))
                shown->save(shot + " (on the screen).png");
        }
        std::string moved;
        for (const std::string& m : test::placed_from_old_hints(window, settle)) moved += "\n  " + m;
        EXPECT_TRUE(moved.empty()) << name << ": placed from an old font:" << moved;
        if (shots != nullptr) window->grab().save(shot + ".png");
    }

    // The window at the round's first font, at each other font chosen while it is open, and
    // back at the first.
    void check_at_each_font(QWidget* window, const std::string& name) {
        check(window, name + " at " + at(first_) + " set before it opened" + how_started_);
        for (const double then : others_) {
            set_font(then);
            if (!window->isVisible()) break;
            check(window, name + " at " + at(then) + " chosen while open" + how_started_);
        }
        set_font(first_);
    }

    void visit(QWidget* window, const std::string& name, int depth) {
        const std::string key = window_key(window);
        reached_.insert(key);
        ever_reached_.insert(key);
        std::printf("[font walk%s] %*s%s\n", checking_ ? "" : ", opened only", 2 * depth, "", name.c_str());
        if (checking_) check_at_each_font(window, name);
        const auto growth = growths().find(window->objectName().toStdString());
        if (growth != growths().end() && window->isVisible()) {
            const std::set<QWidget*> before = visible_windows();
            growth->second.grow(w_, *window);
            const std::string grown = name + " " + growth->second.state;
            for (QWidget* other : visible_windows())
                if (!before.count(other) && !reached_.count(window_key(other)) && is_program_window(other))
                    visit(other, grown + " > " + name_of(other).toStdString(), depth + 1);
            w_.close_new_windows(before);
            if (window->isVisible() && checking_) check_at_each_font(window, grown);
        }
        if (depth < kDeepest) give_commands(window, name, depth);
    }

    // Gives each command of the window: a window it opens is visited (and closed again), and
    // the window in the state the command left it is checked at the font of the round.
    void give_commands(QWidget* window, const std::string& name, int depth) {
        const QPointer<QWidget> shown(window);
        for (const Command& command : commands_of(window)) {
            if (!shown) return;
            if (!shown->isVisible()) {
                shown->show();
                settle();
            }
            const std::set<QWidget*> before = visible_windows();
            command.give();
            settle();
            std::vector<QWidget*> opened;
            for (QWidget* now : visible_windows())
                if (!before.count(now)) opened.push_back(now);
            for (QWidget* other : opened) {
                if (!reached_.count(window_key(other)) && is_program_window(other))
                    visit(other, name + " > " + command.name + " > " + name_of(other).toStdString(), depth + 1);
            }
            w_.close_new_windows(before);
            if (checking_ && shown && opened.empty() && shown->isVisible())
                check(shown, name + " after " + command.name + " at " + at(size_) + how_started_);
        }
    }

    Walk& w_;
    double desktop_scale_;
    std::string how_started_;
    double size_ = 1.0;
    double first_ = 1.0;
    std::vector<double> others_;
    std::set<std::string> reached_;
    std::set<std::string> ever_reached_;
    bool checking_ = true;
};

// The sizes of text the walk shows each window at: the test's own and one and a half, twice
// and three times as large.
const std::vector<double> kSizes{1.0, 1.5, 2.0, 3.0};

std::vector<double> others_than(double size) {
    std::vector<double> others;
    for (const double s : kSizes)
        if (s != size) others.push_back(s);
    return others;
}

// A round of the walk, a test of its own: the desktop's scale and the application's font the
// program starts at (the text's size as the user sees it), and the font each window opens at;
// each of the other sizes is chosen while the window is open. Where the windows open at another
// font than the start's, the walk first opens each of them at the start's, so that the round's
// font is chosen for windows the program made and showed before.
struct Round {
    const char* name;
    double desktop_scale;
    double started;
    double first;
};

// How the program was started, as a check's report names it.
std::string how_started(const Round& round) {
    if (round.desktop_scale != 1.0) return ", the desktop at " + at(round.desktop_scale);
    if (round.started != 1.0) return ", the program started at " + at(round.started);
    return "";
}

void PrintTo(const Round& round, std::ostream* out) {
    *out << "the desktop at " << at(round.desktop_scale) << ", started at " << at(round.started)
         << ", the windows opened at " << at(round.first);
}

const Round kRounds[] = {
    // The font chosen while the program runs, before the windows open again.
    {"AtItsOwnFontWithTheLargerOnesChosenWhileItIsOpen", 1.0, 1.0, 1.0},
    {"AtOneAndAHalfTimesTheFontChosenBeforeItOpensAgain", 1.0, 1.0, 1.5},
    {"AtTwiceTheFontChosenBeforeItOpensAgain", 1.0, 1.0, 2.0},
    {"AtThreeTimesTheFontChosenBeforeItOpensAgain", 1.0, 1.0, 3.0},
    // The application's font set before the program starts.
    {"AtAnApplicationFontOneAndAHalfTimesItsSizeSetBeforeTheProgramStarts", 1.0, 1.5, 1.5},
    {"AtAnApplicationFontTwiceItsSizeSetBeforeTheProgramStarts", 1.0, 2.0, 2.0},
    {"AtAnApplicationFontThreeTimesItsSizeSetBeforeTheProgramStarts", 1.0, 3.0, 3.0},
    // The desktop's text made larger before the program starts: Qt draws everything that much
    // larger, on a screen of fewer of its own pixels.
    {"OnADesktopWithTextOneAndAHalfTimesItsSize", 1.5, 1.5, 1.5},
    {"OnADesktopWithTextTwiceItsSize", 2.0, 2.0, 2.0},
    {"OnADesktopWithTextThreeTimesItsSize", 3.0, 3.0, 3.0},
};

class FontWalk : public ::testing::TestWithParam<Round> {};

// The round's walk of a program it starts, every window reached.
TEST_P(FontWalk, EveryWindowIsClear) {
    const Round& round = GetParam();
    VELMORAK_ON_A_SMALL_SCREEN(round.desktop_scale);
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    const QFont font_before = QApplication::font();
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(font_before);
        settle();
    });
    QApplication::setCursorFlashTime(0);  // a blinking cursor would be drawn one way or the other
    Walk w;
    w.messages.refuse_questions(true);  // the walk deletes nothing
    {
        // Places are looked up in the atlas, so that its windows are reached (the place
        // window is a registered one).
        auto options = db::Database::open(w.program.data_folder + "/option.mdb");
        auto chart = options->open_table("options");
        chart->edit();
        chart->set("pc_atlas", 1);
        chart->update();
        options->close();
    }
    FontWalker walk(w, round.desktop_scale, how_started(round));
    w.closer.seen = [&](QDialog& dialog) { walk.look_at(dialog); };
    walk.set_font(round.started);
    w.shell.start();
    settle();
    put_event_one(w);
    if (round.first != round.started) walk.open_every_window(round.started);
    walk.round(round.first, others_than(round.first));
    std::string left;
    for (const std::string& window : walk.unreached()) left += "\n  " + window;
    EXPECT_TRUE(left.empty()) << "windows no menu, button or list the walk gave opened:" << left;
}

INSTANTIATE_TEST_SUITE_P(, FontWalk, ::testing::ValuesIn(kRounds),
                         [](const ::testing::TestParamInfo<Round>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmorak
