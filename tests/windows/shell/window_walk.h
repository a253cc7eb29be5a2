#pragma once
// What the window walks share: the program started over a data folder of its own with a user
// who dismisses every modal window a step opens, the user's own windows shown, how a window
// and its commands are reached (by scrolling to them) and checked to lie on the screen, and
// how each registered window is opened as the user opens it.

#include "windows/shell/window_fit.h"
#include "windows/shell/shell_fixture.h"
#include "windows/shell/tool_commands.h"
#include "windows/widgets/control_places.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmorak::test {

// Closes whatever modal dialog a step opened (an error list, the printer dialog), as a
// user would dismiss it, and counts them: a box that opens one refused what was typed.
// `seen`, when set, looks at each dialog first, as the user sees it.
struct ModalCloser {
    ModalCloser() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++closed;
                if (seen) seen(*dialog);
                dialog->reject();
            }
        });
        timer.start();
    }
    QTimer timer;
    int closed = 0;
    std::function<void(QDialog&)> seen;
};

// A user's own windows: not menus, lists' drop-downs or tool tips.
inline std::set<QWidget*> visible_windows() {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop) shown.insert(w);
    }
    return shown;
}

inline QString name_of(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    return w->metaObject()->className();
}

// Brings a widget inside scrolling areas into their views.
inline void scroll_to(QWidget* widget) {
    bool scrolled = false;
    for (QWidget* p = widget->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            const QPoint at(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
            area->ensureWidgetVisible(widget, 0, 0);
            scrolled = scrolled || at != QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        }
    }
    if (scrolled) settle();
}

// The part of a widget its window shows: its rectangle cut by every parent's.
inline QRect shown_part(QWidget* widget, QWidget* window) {
    QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget* p = widget->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

// A caption that leaves the window (or, on the main window, ends the program).
inline bool is_close_command(QString caption) {
    const QString text = caption.remove('&').trimmed().toUpper();
    return text == "EXIT" || text == "CLOSE" || text == "CANCEL" || text == "QUIT" || text == "OK" ||
           text == "DONE" || text.startsWith("EXIT ") || text.startsWith("CLOSE ");
}
inline bool is_close_command(const QAbstractButton* button) { return is_close_command(button->text()); }

// The part of a command the user must see to read and aim at it: its caption, with the room a
// button keeps around it, across its middle, and its whole height. A button as wide as its
// column may pass a small screen's width; its caption still shows whole once scrolled to.
inline QRect caption_part(const QPushButton* button) {
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    const int width = std::min(button->width(), text.width() + 2 * margin);
    return QRect((button->width() - width) / 2, 0, width, button->height());
}

// Brings a command's caption into view in the scrolling areas that hold it. A scrolling area
// moves its content as it scrolls, so the caption's place is read at once; the window is
// painted once its checks are done, not at each command scrolled to.
inline void scroll_to_caption(QPushButton* button) {
    const QRect caption = caption_part(button);
    for (QWidget* p = button->parentWidget(); p != nullptr; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (area == nullptr || area->widget() == nullptr) continue;
        const QPoint middle = button->mapTo(area->widget(), caption.center());
        area->ensureVisible(middle.x(), middle.y(), caption.width() / 2 + 1, caption.height() / 2 + 1);
    }
}

// The window and its frame lie on the screen, and every command button can be reached: its
// caption whole on the window once scrolled to, the button no lower than its caption needs.
// The window has an EXIT or like close command (a button, or an item of its menu bar).
inline void expect_on_the_screen_and_reachable(QWidget* window, const std::string& name) {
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
        scroll_to_caption(button);
        const QRect caption = caption_part(button).translated(button->mapTo(window, QPoint(0, 0)));
        const QRect shown = shown_part(button, window);
        EXPECT_TRUE(shown.contains(caption))
            << name << ": the command \"" << button->text().toStdString() << "\" is cut off the window (" << shown.width()
            << " x " << shown.height() << " of its " << button->width() << " x " << button->height()
            << " shown, its caption " << caption.width() << " x " << caption.height() << ")";
        if (!button->text().isEmpty()) {
            EXPECT_GE(button->height(), button->minimumSizeHint().height())
                << name << ": the command \"" << button->text().toStdString() << "\" is squeezed to "
                << button->height() << " pixels, lower than its caption's " << button->minimumSizeHint().height();
        }
    }
    if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && main->menuWidget() != nullptr) {
        for (QAction* item : main->menuBar()->actions())
            close_command = close_command || (item->isVisible() && is_close_command(item->text()));
    }
    EXPECT_TRUE(close_command) << name << ": the window has no EXIT or close command";
}

// The entry boxes a user types into: plain line boxes shown and open to typing.
inline std::vector<QLineEdit*> entry_boxes(QWidget* window) {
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
inline QStringList candidates(const QString& shown) {
    bool number = false;
    const int n = shown.trimmed().toInt(&number);
    if (number) return {QString::number(n + 1), QString::number(n - 1), shown.trimmed()};
    if (!shown.isEmpty()) return {shown};
    return {"1", "2", "2000", "12", "A"};
}

struct Walk : ShellInDataFolder {
    // The walk gives every command: the files the program writes are copies of its own.
    Walk() : ShellInDataFolder("velmorak_walk_", {"option.mdb", "stars.mdb", "place.mdb"}) {}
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
    static bool switches_page(const ControlPlaces& before) {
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
            const auto places = control_places(window);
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
                for (QWidget* control : moved_controls(places, window))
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
inline void open_window(Walk& w, const std::string& name) {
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
inline void visit_each_window(Walk& w,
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

// `font`, `factor` times as large.
inline QFont scaled(const QFont& font, double factor) {
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * factor);
    return larger;
}

// The font of the desktop the walk started on, `factor` times as large.
inline QFont font_times(double factor) {
    static const QFont started = QApplication::font();
    return scaled(started, factor);
}

}  // namespace velmorak::test
