// Every window the program registers (Program::windows), walked as a user at a 1024 x 768
// screen would: each list a user can drop down right after the window opens holds its
// entries; each entry box is typed into by keys and left with Tab, the focus must move
// on and the text stay; each check box and option button is clicked after the typing, and
// every typed text must still be there and no shown control moved (a control the rules
// withdraw hides in its own room); the window and every command button on it lie on the
// screen (a button in a scrolling area once scrolled to), it has an EXIT or like close
// command, and Escape closes it. A new window gets these checks by registering. The main
// window itself stays on Escape, and a click on any part of an event panel makes it the
// active event. Every list and framed label shows the marks over capitals whole, and a wheel
// over a list the user is not in scrolls and chooses nothing. (How every window looks at a
// large font: font_walk_test.cpp.)

#include "windows/shell/main_window.h"
#include "windows/shell/small_screen.h"
#include "windows/shell/window_walk.h"
#include "windows/widgets/marked_rows_check.h"
#include "support/replaced_files.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QWheelEvent>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::settle;
using test::ends_the_program;
using test::Walk;
using test::visible_windows;
using test::name_of;
using test::scroll_to;
using test::shown_part;
using test::scaled;
using test::visit_each_window;

const QRect kSmallScreen(0, 0, test::kSmallScreenWidth, test::kSmallScreenHeight);

TEST(WindowWalk, EveryRegisteredWindowIsTypedIntoClickedAndClosedByKeysOnA1024By768Screen) {
    VELMORAK_ON_A_SMALL_SCREEN(1.0);
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    Walk w;
    w.shell.start();
    settle();
    ASSERT_FALSE(w.program.windows.names().empty());
    visit_each_window(w, [&](const std::string& name, const std::vector<QWidget*>& opened) {
        if (opened.empty()) std::printf("[walk] %s: opens no window of its own\n", name.c_str());
        for (QWidget* window : opened) w.walk(window, name + " (" + name_of(window).toStdString() + ")");
    });
}

// Every list and framed label of every registered window and of the main window shows the
// marks over capitals whole, at the font the program started with and at larger ones the user
// chooses while the window is open: a line "Örebro, Århus" added to the list is drawn as high
// as the same text with no row around it, and so is a name shown in a framed label.
TEST(WindowWalk, EveryListAndFramedLabelShowsTheMarksOverCapitalsAtAFontChosenWhileItIsOpen) {
    VELMORAK_ON_A_SMALL_SCREEN(1.0);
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

// holds it scrolls where it can. Each list has had the focus first, so it holds its entries.
TEST(WindowWalk, AWheelOverAListOrSpinBoxTheUserIsNotInScrollsAndChangesNoOption) {
    VELMORAK_ON_A_SMALL_SCREEN(1.0);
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
    VELMORAK_ON_A_SMALL_SCREEN(1.0);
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
    VELMORAK_ON_A_SMALL_SCREEN(1.0);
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
