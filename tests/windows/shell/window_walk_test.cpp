// Every window the program registers (Program::windows), walked as a user at a 1024 x 768
// screen would: each list a user can drop down right after the window opens holds its
// entries; each entry box is typed into by keys and left with Tab, the focus must move
// on and the text stay; each check box and option button is clicked after the typing, and
// every typed text must still be there and no shown control moved (a control the rules
// withdraw hides in its own room); the window and every command button on it lie on the
// screen (a button in a scrolling area once scrolled to), it has an EXIT or like close
// command, and Escape closes it. A new window gets these checks by registering. The main
// window itself stays on Escape, and a click on any part of an event panel makes it the
// active event. At a large font, chosen before a window opens or while it is open, no
// window draws one control over another.

#include "windows/shell/window_fit.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/control_places.h"
#include "windows/widgets/marked_rows_check.h"
#include "windows/widgets/overlapping_controls.h"
#include "support/replaced_files.h"
#include "support/scratch_folders.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::settle;
using test::ends_the_program;

const QRect kSmallScreen(0, 0, 1024, 768);

// The test program's application on a 1024 x 768 screen. The offscreen platform takes
// its screens from a configuration file; ctest runs each test in a process of its own,
// so the application is made here, for this test.
// False when another test of this process made the application first, on its screen.
bool small_screen_application() {
    if (QApplication::instance() != nullptr) return QGuiApplication::primaryScreen()->geometry() == kSmallScreen;
    {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (platform == nullptr || std::string(platform) == "offscreen") {
            // The process's own file: a test of another process never reads it half written.
            const std::filesystem::path config =
                test::scratch_folder("velmorak_screen_", "offscreen") / "screen_1024x768.json";
            QFile file(QString::fromStdString(config.string()));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                           R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
                file.close();
            }
            const std::string value = "offscreen:configfile=" + config.string();
            setenv("QT_QPA_PLATFORM", value.c_str(), 1);
        }
    }
    test::test_application();
    return true;
}

// The walk needs the small screen, so a process of its own (as ctest runs each test).
#define VELMORAK_ON_A_SMALL_SCREEN()                                                                    \
    if (!small_screen_application())                                                                  \
    GTEST_SKIP() << "another test of this process made the application on another screen; run this " \
                    "test alone (ctest runs each test in a process of its own)"


// Closes whatever modal dialog a step opened (an error list, the printer dialog), as a
// user would dismiss it, and counts them: a box that opens one refused what was typed.
struct ModalCloser {
    ModalCloser() {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++closed;
                dialog->reject();
            }
        });
        timer.start();
    }
    QTimer timer;
    int closed = 0;
};

// A user's own windows: not menus, lists' drop-downs or tool tips.
std::set<QWidget*> visible_windows() {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop) shown.insert(w);
    }
    return shown;
}

QString name_of(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    return w->metaObject()->className();
}

// Brings a widget inside scrolling areas into their views.
void scroll_to(QWidget* widget) {
    for (QWidget* p = widget->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(widget, 0, 0);
    }
    settle();
}

// The part of a widget its window shows: its rectangle cut by every parent's.
QRect shown_part(QWidget* widget, QWidget* window) {
    QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget* p = widget->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

bool is_close_command(const QAbstractButton* button) {
    const QString text = button->text().remove('&').trimmed().toUpper();
    return text == "EXIT" || text == "CLOSE" || text == "CANCEL" || text == "QUIT" || text == "OK" ||
           text == "DONE" || text.startsWith("EXIT ") || text.startsWith("CLOSE ");
}

// The window and its frame lie on the screen, and every command button can be reached:
// whole on the window once scrolled to. The window has an EXIT or like close command.
void expect_on_the_screen_and_reachable(QWidget* window, const std::string& name) {
    const QRect room = window->screen()->availableGeometry();
    // The frame the platform draws, or room for a title bar and borders before it says.
    const QRect frame = window->frameGeometry() != window->geometry()
                            ? window->frameGeometry()
                            : window->geometry().marginsAdded(kWindowFrameAllowance);
    EXPECT_TRUE(room.contains(frame))
        << name << ": the window (" << window->width() << " x " << window->height() << " at "
        << window->geometry().x() << ", " << window->geometry().y() << ") and its frame do not lie on the "
        << room.width() << " x " << room.height() << " screen";
    bool close_command = false;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window)) continue;
        close_command = close_command || is_close_command(button);
        scroll_to(button);
        EXPECT_EQ(shown_part(button, window).size(), button->size())
            << name << ": the command \"" << button->text().toStdString() << "\" is cut off the window";
    }
    EXPECT_TRUE(close_command) << name << ": the window has no EXIT or close command";
}

// The entry boxes a user types into: plain line boxes shown and open to typing.
std::vector<QLineEdit*> entry_boxes(QWidget* window) {
    std::vector<QLineEdit*> boxes;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (qobject_cast<QAbstractSpinBox*>(box->parentWidget()) || qobject_cast<QComboBox*>(box->parentWidget()))
            continue;
        if (!box->isVisibleTo(window) || !box->isEnabled() || box->isReadOnly()) continue;
        if (!(box->focusPolicy() & Qt::TabFocus)) continue;
        boxes.push_back(box);
    }
    return boxes;
}

// What to type: another number next to a number shown, the shown text else, and for an
// empty box the first of a few common entries the box takes.
QStringList candidates(const QString& shown) {
    bool number = false;
    const int n = shown.trimmed().toInt(&number);
    if (number) return {QString::number(n + 1), QString::number(n - 1), shown.trimmed()};
    if (!shown.isEmpty()) return {shown};
    return {"1", "2", "2000", "12", "A"};
}

struct Walk : test::ShellInDataFolder {
    Walk() : ShellInDataFolder("velmorak_walk_") {}
    ModalCloser closer;

    // Closes the windows that came up since `before` (a window a click opened).
    void close_new_windows(const std::set<QWidget*>& before) {
        for (QWidget* w : visible_windows())
            if (!before.count(w)) w->hide();
        settle();
    }

    // Types into each box and leaves it with Tab; returns the texts that stayed.
    std::map<QPointer<QLineEdit>, QString> type_into_boxes(QWidget* window, const std::string& name) {
        std::map<QPointer<QLineEdit>, QString> typed;
        for (QLineEdit* box : entry_boxes(window)) {
            if (!box->isVisible() || !box->isEnabled()) continue;  // an earlier entry hid it
            const std::set<QWidget*> before = visible_windows();
            bool taken = false;
            QString last_fault;
            for (const QString& text : candidates(box->text())) {
                scroll_to(box);
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
                settle();
                if (QApplication::focusWidget() != box) {
                    ADD_FAILURE() << name << ": " << name_of(box).toStdString()
                                  << " does not take the focus when clicked; it is with "
                                  << (QApplication::focusWidget() ? name_of(QApplication::focusWidget()).toStdString()
                                                                  : std::string("no box"));
                    taken = true;
                    break;
                }
                box->selectAll();
                const std::size_t messages_before = messages.shown().size();
                const int modals_before = closer.closed;
                QTest::keyClicks(box, text);
                if (box->text() != text) {  // its rule refused a key
                    last_fault = "refused the keys of \"" + text + "\"";
                    continue;
                }
                QTest::keyClick(box, Qt::Key_Tab);
                settle();
                close_new_windows(before);
                if (messages.shown().size() != messages_before || closer.closed != modals_before) {
                    last_fault = "refused \"" + text + "\"";
                    continue;
                }
                taken = true;
                EXPECT_NE(QApplication::focusWidget(), box)
                    << name << ": Tab leaves the focus in " << name_of(box).toStdString() << " after \""
                    << text.toStdString() << "\"";
                EXPECT_EQ(box->text().toUpper().toStdString(), text.toUpper().toStdString())
                    << name << ": " << name_of(box).toStdString() << " does not keep the typed text";
                typed[box] = box->text();
                break;
            }
            if (!taken) std::printf("[walk] %s: %s %s\n", name.c_str(), name_of(box).toStdString().c_str(),
                                    last_fault.toStdString().c_str());
        }
        return typed;
    }

    // Drops down each list shown and open to the user, as the window first shows it: each
    // must hold its entries. Returns how many it opened.
    int open_lists(QWidget* window, const std::string& name) {
        int opened = 0;
        for (QComboBox* list : window->findChildren<QComboBox*>()) {
            if (!list->isVisible() || !list->isEnabled() || list->window() != window) continue;
            const std::set<QWidget*> before = visible_windows();
            scroll_to(list);
            QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 6, list->height() / 2));
            settle();
            ++opened;
            EXPECT_GT(list->count(), 0) << name << ": the list " << name_of(list).toStdString()
                                        << " drops down empty";
            list->hidePopup();
            settle();
            close_new_windows(before);
            if (!window->isVisible()) break;
        }
        return opened;
    }

    // Whether a frame that showed is hidden now and another frame shows in its place.
    static bool switches_page(const test::ControlPlaces& before) {
        std::vector<QRect> gone;
        for (const auto& [control, place] : before) {
            auto* frame = qobject_cast<QGroupBox*>(control.data());
            if (frame != nullptr && place.shown && !frame->isVisible()) gone.push_back(place.in_window);
        }
        for (const auto& [control, place] : before) {
            auto* frame = qobject_cast<QGroupBox*>(control.data());
            if (frame == nullptr || place.shown || !frame->isVisible()) continue;
            for (const QRect& r : gone)
                if (r.topLeft() == frame->mapTo(frame->window(), QPoint(0, 0))) return true;
        }
        return false;
    }

    // Clicks each check box and option button; returns how many it clicked.
    int click_choices(QWidget* window, const std::string& name, const std::map<QPointer<QLineEdit>, QString>& typed) {
        int clicked = 0;
        std::vector<QPointer<QAbstractButton>> choices;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) choices.emplace_back(b);
        for (const QPointer<QAbstractButton>& choice : choices) {
            if (!choice || !choice->isVisible() || !choice->isEnabled()) continue;
            const std::set<QWidget*> before = visible_windows();
            scroll_to(choice);
            const auto places = test::control_places(window);
            QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
            ++clicked;
            settle();
            const bool other_window = visible_windows() != before;
            close_new_windows(before);
            // Nothing shown moves under the mouse: the next click lands where it is aimed. A
            // control the rules withdraw or offer hides or shows in its own room. A choice of
            // page (a frame hidden and another shown in its place, as a tab does) lays out
            // its new page.
            if (!other_window && window->isVisible() && switches_page(places)) {
                std::printf("[walk] %s: \"%s\" chooses a page\n", name.c_str(), choice->text().toStdString().c_str());
            } else if (!other_window && window->isVisible()) {
                std::string moved;
                for (QWidget* control : test::moved_controls(places, window))
                    moved += " " + name_of(control).toStdString();
                EXPECT_TRUE(moved.empty()) << name << ": clicking \"" << choice->text().toStdString()
                                           << "\" moved:" << moved;
            }
            std::string changed;
            for (const auto& [box, text] : typed) {
                if (box && box->text() != text)
                    changed += " " + name_of(box).toStdString() + " \"" + text.toStdString() + "\" -> \"" +
                               box->text().toStdString() + "\"";
            }
            EXPECT_TRUE(changed.empty()) << name << ": clicking \"" << choice->text().toStdString()
                                         << "\" changed typed texts:" << changed;
        }
        return clicked;
    }

    void walk(QWidget* window, const std::string& name) {
        QApplication::setActiveWindow(window);
        window->activateWindow();
        settle();
        expect_on_the_screen_and_reachable(window, name);

        const int lists = open_lists(window, name);
        if (!window->isVisible()) return;  // a list's choice closed it
        const auto typed = type_into_boxes(window, name);
        const int choices = click_choices(window, name, typed);
        std::printf("[walk] %s: %d lists opened, %zu boxes typed into, %d choices clicked\n", name.c_str(), lists,
                    typed.size(), choices);

        if (!window->isVisible()) return;  // a choice closed it
        QApplication::setActiveWindow(window);
        window->activateWindow();
        settle();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == window ? focus : window, Qt::Key_Escape);
        // A button's shortcut clicks it as the eye sees it: pressed a moment, then released.
        for (int waited = 0; waited < 1000 && window->isVisible(); waited += 20) QTest::qWait(20);
        EXPECT_FALSE(window->isVisible()) << name << ": Escape does not close the window";
        window->hide();
    }
};

// How a registered window is opened: by the first tool command that opens it, as the
// user does, else by its name.
void open_window(Walk& w, const std::string& name) {
    for (const ToolCommand& command : tool_commands()) {
        if (tool_window_name(command.window) == name) {
            w.shell.run_tool_command(command);
            return;
        }
    }
    w.program.windows.open(name);
}

// Opens each registered window in turn, hands `visit` the windows that came up with it, and
// closes them again.
void visit_each_window(Walk& w,
                       const std::function<void(const std::string&, const std::vector<QWidget*>&)>& visit) {
    for (const std::string& name : w.program.windows.names()) {
        const std::set<QWidget*> before = visible_windows();
        open_window(w, name);
        settle();
        std::vector<QWidget*> opened;
        for (QWidget* window : visible_windows())
            if (!before.count(window)) opened.push_back(window);
        visit(name, opened);
        w.close_new_windows(before);
        w.messages.clear();
    }
}

TEST(WindowWalk, EveryRegisteredWindowIsTypedIntoClickedAndClosedByKeysOnA1024By768Screen) {
    VELMORAK_ON_A_SMALL_SCREEN();
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    Walk w;
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kSmallScreen)
        << "the window walk runs on a 1024 x 768 screen, in a process of its own";
    w.shell.start();
    settle();
    ASSERT_FALSE(w.program.windows.names().empty());
    visit_each_window(w, [&](const std::string& name, const std::vector<QWidget*>& opened) {
        if (opened.empty()) std::printf("[walk] %s: opens no window of its own\n", name.c_str());
        for (QWidget* window : opened) w.walk(window, name + " (" + name_of(window).toStdString() + ")");
    });
}

// `font`, `factor` times as large.
QFont scaled(const QFont& font, double factor) {
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * factor);
    return larger;
}

// Every list and framed label of every registered window and of the main window shows the
// marks over capitals whole, at the font the program started with and at larger ones the user
// chooses while the window is open: a line "Örebro, Århus" added to the list is drawn as high
// as the same text with no row around it, and so is a name shown in a framed label.
TEST(WindowWalk, EveryListAndFramedLabelShowsTheMarksOverCapitalsAtAFontChosenWhileItIsOpen) {
    VELMORAK_ON_A_SMALL_SCREEN();
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    Walk w;
    w.shell.start();
    settle();
    const QFont started = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(started); });
    const QFont larger = scaled(started, 2);
    const QFont largest = scaled(started, 3);
    int lists = 0;
    int labels = 0;
    const auto expect_marks_whole = [&](QWidget* window, const std::string& name) {
        for (QListWidget* list : window->findChildren<QListWidget*>()) {
            if (!list->isVisibleTo(window)) continue;
            ++lists;
            for (const QFont& font : {started, larger, largest}) {
                QApplication::setFont(font);
                settle();
                auto* line = new QListWidgetItem(QStringLiteral("Örebro, Århus"), list);
                list->scrollToItem(line);
                settle();
                EXPECT_EQ(test::drawn_ink_height(*list, list->indexFromItem(line)),
                          test::unclipped_ink_height(line->text(), list->font()))
                    << name << ": " << list->objectName().toStdString() << " at " << font.pointSizeF() << " points";
                delete line;
            }
        }
        // The framed labels that show a name the program fills in, as SELECT's SELECTED
        // DATABASE and SELECTED TABLE: "ÉLAN, ÖREBRO TEST" is drawn as high as with no
        // frame around it, at the font the program started with and at one and a half, twice
        // and three times its size chosen while the window is open.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(window) || label->frameShape() == QFrame::NoFrame || !label->pixmap().isNull())
                continue;
            ++labels;
            const QString kept = label->text();
            const QString shown = QStringLiteral("ÉLAN, ÖREBRO TEST");
            label->setText(shown);
            for (const double factor : {1.0, 1.5, 2.0, 3.0}) {
                QApplication::setFont(scaled(started, factor));
                settle();
                scroll_to(label);
                const auto [top, bottom] = test::ink_rows(label->grab().toImage(), label->contentsRect());
                EXPECT_EQ(top < 0 ? 0 : bottom - top + 1, test::unclipped_ink_height(shown, label->font()))
                    << name << ": " << name_of(label).toStdString() << " at " << factor << " times the font";
            }
            label->setText(kept);
        }
        QApplication::setFont(started);
        settle();
    };
    expect_marks_whole(&w.shell.main_window(), "the main window");
    visit_each_window(w, [&](const std::string& name, const std::vector<QWidget*>& opened) {
        for (QWidget* window : opened) expect_marks_whole(window, name);
    });
    EXPECT_GE(lists, 10) << "the lists of the windows were reached";
    EXPECT_GE(labels, 5) << "the framed labels of the windows were reached";
}

// The font of the desktop the walk started on, `factor` times as large.
QFont font_times(double factor) {
    static const QFont started = QApplication::font();
    return scaled(started, factor);
}

// Windows that grow as the user works in them, and how the walk brings each to its largest:
// COLOURS opens a colour set, SELECT TABLES FOR LISTINGS AND SIMILARS shows its choice of
// folder, file and table beside the five tables.
struct Growth {
    const char* state;
    std::function<void(QWidget&)> grow;
};
const std::map<std::string, Growth>& growths() {
    static const std::map<std::string, Growth> table{
        {"COLOURS",
         {"with a colour set open",
          [](QWidget& window) {
              auto* sets = window.findChild<QComboBox*>("COLOUR_SETS");
              if (sets == nullptr || sets->count() == 0) return;
              scroll_to(sets);
              sets->setFocus();
              settle();
              QTest::keyClick(sets, Qt::Key_Down);  // the first stored set
              settle();
          }}},
        {"Listing_tables",
         {"choosing table 5",
          [](QWidget& window) {
              auto* add = window.findChild<QPushButton*>("add_table_5");
              if (add == nullptr) return;
              scroll_to(add);
              add->click();
              settle();
          }}},
    };
    return table;
}

// At the font the walk started with and at one and a half, twice and three times its size
// (a desktop font at twice the size of a larger desktop than the test's is about three times
// the test's), set before the program starts, before a window opens (and shown again after a
// change while it was hidden) or chosen while it is open, no window draws a control over
// another (a row of a layout squeezed below its smallest size is drawn over the next), and
// every window stays on the screen with each of its commands reachable (a scrolling area may
// hold what does not fit). The main window and every registered window, those that grow in
// their grown state too. `started` is the font the program starts at, `firsts` the fonts each
// round sets before it opens the windows; each round chooses every other font while a window
// is open.
void expect_clear_at_fonts(double started, const std::vector<double>& firsts) {
    QApplication::setFont(font_times(started));
    settle();
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(font_times(1.0));
        settle();
    });
    Walk w;
    w.shell.start();
    settle();
    const auto set_font = [&](double factor) {
        QApplication::setFont(font_times(factor));
        settle();
    };
    const auto expect_clear = [&](QWidget* window, const std::string& name) {
        SCOPED_TRACE(name);
        expect_on_the_screen_and_reachable(window, name);
        for (QScrollArea* area : window->findChildren<QScrollArea*>()) area->ensureVisible(0, 0);
        settle();
        // A window's scrolling content is laid out at least at its smallest size: squeezed, its
        // rows would be cut (a caption's end) where no control yet lies over another.
        for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
            QWidget* content = area->widget();
            if (content == nullptr || !area->widgetResizable() || !area->isVisible()) continue;
            const QSize smallest = content->minimumSizeHint().expandedTo(content->minimumSize());
            EXPECT_TRUE(content->width() >= smallest.width() && content->height() >= smallest.height())
                << name << ": the scrolling content of " << name_of(area).toStdString() << " is "
                << content->width() << " x " << content->height() << ", less than its smallest size "
                << smallest.width() << " x " << smallest.height();
        }
        const std::vector<std::string> overlaps = test::overlapping_controls(window);
        std::string all;
        for (const std::string& overlap : overlaps) all += "\n  " + overlap;
        EXPECT_TRUE(overlaps.empty()) << name << ":" << all;
        if (const char* shots = std::getenv("VELMORAK_SHOTS"))
            window->grab().save(QString::fromStdString(std::string(shots) + "/" + name + ".png"));
    };
    const std::vector<double> factors{1.0, 1.5, 2.0, 3.0};
    const auto at = [](double factor) { return QString::number(factor).toStdString() + "x"; };
    const std::string start_note = started == 1.0 ? std::string() : ", the program started at " + at(started);
    for (const double first : firsts) {
        set_font(first);
        const auto expect_clear_at_each_font = [&](QWidget* window, const std::string& name) {
            const auto at_each_font = [&](const std::string& shown) {
                expect_clear(window, shown + " at " + at(first) + " set before it opened" + start_note);
                for (const double then : factors) {
                    if (then == first) continue;
                    set_font(then);
                    expect_clear(window, shown + " at " + at(then) + " chosen while open" + start_note);
                }
                set_font(first);
            };
            at_each_font(name);
            const auto growth = growths().find(window->objectName().toStdString());
            if (growth == growths().end() || !window->isVisible()) return;
            growth->second.grow(*window);
            at_each_font(name + " " + growth->second.state);
        };
        // The main window as the user sees it again after the last round's windows hid it:
        // a hidden window is not laid out, so its controls' places would be those of the font
        // it was last shown at (and a screenshot, which lays a hidden window out, changed them).
        w.shell.main_window().show();
        settle();
        expect_clear_at_each_font(&w.shell.main_window(), "the main window");
        visit_each_window(w, [&](const std::string& name, const std::vector<QWidget*>& opened) {
            for (QWidget* window : opened)
                expect_clear_at_each_font(window, name + " (" + name_of(window).toStdString() + ")");
        });
    }
}

TEST(WindowWalk, NoControlIsDrawnOverAnotherAtALargeFontChosenBeforeAWindowOpensOrWhileItIsOpen) {
    VELMORAK_ON_A_SMALL_SCREEN();
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    expect_clear_at_fonts(1.0, {1.0, 1.5, 2.0, 3.0});
}

TEST(WindowWalk, NoControlIsDrawnOverAnotherAtALargeFontSetBeforeTheProgramStarts) {
    VELMORAK_ON_A_SMALL_SCREEN();
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    for (const double started : {1.5, 2.0, 3.0}) expect_clear_at_fonts(started, {started});
}

// A wheel turned over a list or spin box the user is not in, on the main window and on every
// registered window, at twice the font (where the main window scrolls), down and up: the
// option database stays byte for byte, the list or box keeps its choice, and the area that
// holds it scrolls where it can. Each list has had the focus first, so it holds its entries.
TEST(WindowWalk, AWheelOverAListOrSpinBoxTheUserIsNotInScrollsAndChangesNoOption) {
    VELMORAK_ON_A_SMALL_SCREEN();
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    Walk w;
    w.shell.start();
    settle();
    const QFont started = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(started); });
    QApplication::setFont(scaled(started, 2));
    settle();
    const std::string options = w.program.data_folder + "/option.mdb";
    int turned = 0;
    int scrolled = 0;
    const auto shown_choice = [](QWidget* chooser) {
        if (auto* list = qobject_cast<QComboBox*>(chooser)) return list->currentText().toStdString();
        return static_cast<QAbstractSpinBox*>(chooser)->text().toStdString();
    };
    const auto turn_wheel = [](QWidget* chooser, int delta) {
        QWheelEvent wheel(QPointF(chooser->rect().center()), QPointF(chooser->mapToGlobal(chooser->rect().center())),
                          QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chooser, &wheel);
        settle();
    };
    const auto turn_wheels = [&](QWidget* window, const std::string& name) {
        std::vector<QPointer<QWidget>> choosers;
        for (QWidget* c : window->findChildren<QWidget*>())
            if (qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c)) choosers.emplace_back(c);
        for (const QPointer<QWidget>& chooser : choosers) {
            if (!chooser || !chooser->isVisible() || !chooser->isEnabled() || chooser->window() != window) continue;
            const std::set<QWidget*> before = visible_windows();
            scroll_to(chooser);
            chooser->setFocus(Qt::TabFocusReason);  // fills a list of stored names
            settle();
            chooser->clearFocus();
            settle();
            w.close_new_windows(before);
            if (!chooser || !chooser->isVisible()) continue;
            QScrollBar* bar = nullptr;
            for (QWidget* p = chooser->parentWidget(); p != nullptr && bar == nullptr; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p)) bar = area->verticalScrollBar();
            const int at = bar != nullptr ? bar->value() : 0;
            const bool can_scroll = bar != nullptr && bar->isVisible() && at < bar->maximum();
            const std::string bytes = test::bytes_in_file(options);
            const std::string choice = shown_choice(chooser);
            turn_wheel(chooser, -120);
            if (can_scroll) {
                EXPECT_GT(bar->value(), at) << name << ": a wheel over " << name_of(chooser).toStdString()
                                            << " does not scroll the window";
                ++scrolled;
            }
            turn_wheel(chooser, 120);
            w.close_new_windows(before);
            ++turned;
            if (!chooser) continue;
            EXPECT_EQ(shown_choice(chooser), choice) << name << ": a wheel over " << name_of(chooser).toStdString()
                                                     << " chose";
            EXPECT_TRUE(test::bytes_in_file(options) == bytes)
                << name << ": a wheel over " << name_of(chooser).toStdString() << " changed option.mdb";
        }
    };
    turn_wheels(&w.shell.main_window(), "the main window");
    visit_each_window(w, [&](const std::string& name, const std::vector<QWidget*>& opened) {
        for (QWidget* window : opened) turn_wheels(window, name);
    });
    EXPECT_GE(turned, 20) << "the lists of the windows were reached";
    EXPECT_GE(scrolled, 1) << "no window scrolled";
    std::printf("[walk] a wheel turned over %d lists, %d of them in an area that scrolled\n", turned, scrolled);
}

TEST(WindowWalk, TheMainWindowStaysOnEscapeAndAClickOnAPanelsSurfaceMakesItActive) {
    VELMORAK_ON_A_SMALL_SCREEN();
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    Walk w;
    w.shell.start();
    settle();
    MainWindow& main = w.shell.main_window();
    QApplication::setActiveWindow(&main);
    settle();
    // Escape wherever the focus is on the main window, also after a window that returned
    // to it by itself: the program goes on, the panels keep their events.
    std::vector<QPointer<QWidget>> focus_places{&main};
    for (QWidget* control : main.findChildren<QWidget*>())
        if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
            focus_places.emplace_back(control);
    for (const QPointer<QWidget>& place : focus_places) {
        if (!place) continue;
        SCOPED_TRACE(name_of(place).toStdString());
        EXPECT_FALSE(ends_the_program([&] {
            place->setFocus(Qt::TabFocusReason);
            QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : place.data();
            QTest::keyClick(focus, Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : focus,
                            Qt::Key_Escape);
        })) << "Escape ended the program";
        EXPECT_TRUE(main.isVisible());
    }

    // The panel's surface and its caption choose it; a click on one of its nine caption
    // labels does nothing.
    for (int n = 1; n <= 4; ++n) {
        QFrame* panel = main.panel(n);
        scroll_to(panel);
        std::vector<std::pair<QWidget*, QPoint>> parts{{panel, QPoint(4, panel->height() - 4)}};
        for (QWidget* part : panel->findChildren<QWidget*>())
            if (part->isVisible()) parts.emplace_back(part, part->rect().center());
        for (const auto& [part, at] : parts) {
            const int other = n == 1 ? 2 : 1;
            auto* label = qobject_cast<QLabel*>(part);
            const bool caption_label = label != nullptr && label->text() != QString("Event %1").arg(n);
            w.shell.select_panel(other);
            QTest::mouseClick(part, Qt::LeftButton, {}, at);
            EXPECT_EQ(w.program.chart_slots.active_slot, caption_label ? other : n)
                << "a click on " << name_of(part).toStdString() << " of panel " << n;
        }
    }
}

TEST(WindowWalk, DisplayOptionsAndTheStarWindowsFitTheScreenAndCloseByTheirAltLetter) {
    VELMORAK_ON_A_SMALL_SCREEN();
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    Walk w;
    w.shell.start();
    settle();
    for (const char* command : {"chart_options", "star_options_config", "star_database_options"}) {
        SCOPED_TRACE(command);
        const std::set<QWidget*> before = visible_windows();
        w.shell.run_tool_command(*find_tool_command(command));
        settle();
        QWidget* window = nullptr;
        for (QWidget* shown : visible_windows())
            if (!before.count(shown)) window = shown;
        ASSERT_NE(window, nullptr);
        // On the screen with room to spare for the frame, its content scrolling.
        EXPECT_LE(window->frameGeometry().height(), kSmallScreen.height());
        EXPECT_LE(window->frameGeometry().width(), kSmallScreen.width());
        auto* area = window->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        // Side by side columns fit the screen's width: none is cut off at the right.
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "the content is wider than the window";
        if (QWidget* orb_sets = window->findChild<QWidget*>("SSTab2")) {
            EXPECT_EQ(shown_part(orb_sets, window).width(), orb_sets->width()) << "the orb sets' panel is cut off";
        }
        QApplication::setActiveWindow(window);
        settle();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_X, Qt::AltModifier);
        for (int waited = 0; waited < 1000 && window->isVisible(); waited += 20) QTest::qWait(20);
        EXPECT_FALSE(window->isVisible()) << "Alt+X does not press EXIT";
        EXPECT_TRUE(w.shell.main_window().isVisible());
    }
}

}  // namespace
}  // namespace velmorak
