// Every window fits a 1024 x 768 screen and keeps its size within a run.

#include "windows/shell/window_fit.h"

#include "windows/shell/program_application.h"

#include "windows/charts/chart_window.h"
#include "windows/events/error_list_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/main_window.h"
#include "windows/events/place_window.h"
#include "windows/charts/print_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/shell/small_screen.h"
#include "windows/widgets/overlapping_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::settle;

TEST(FittedWindowGeometry, CutToTheFreeAreaAndMovedOntoIt) {
    const QRect screen(0, 0, 1024, 768);
    const QMargins frame(4, 30, 4, 4);
    struct Case {
        QRect wanted;
        QSize minimum;
        QRect fitted;
    };
    const Case cases[] = {
        // Fits: stays where and as it is.
        {QRect(100, 100, 600, 400), QSize(200, 200), QRect(100, 100, 600, 400)},
        // Too big: cut to the room within the frame, and moved onto the screen.
        {QRect(0, 0, 1200, 820), QSize(900, 600), QRect(4, 30, 1016, 734)},
        // Hanging over the right and bottom edges: moved back, size kept.
        {QRect(900, 600, 400, 300), QSize(100, 100), QRect(620, 464, 400, 300)},
        // Smaller than its layout allows: the layout wins, the top left corner stays on.
        {QRect(0, 0, 300, 200), QSize(1100, 100), QRect(4, 30, 1100, 200)},
    };
    for (const Case& c : cases) EXPECT_EQ(fitted_window_geometry(c.wanted, c.minimum, screen, frame), c.fitted);
    // A screen that does not start at the origin.
    EXPECT_EQ(fitted_window_geometry(QRect(0, 0, 500, 500), QSize(), QRect(1024, 0, 800, 600), frame),
              QRect(1028, 30, 500, 500));
}

TEST(WindowsOnASmallScreen, EveryWindowCanBeLaidOutOnA1024By768Screen) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder r("velmorak_fit_");
    r.shell.start();
    settle();
    const QSize room = QRect(0, 0, 1024, 768).marginsRemoved(kWindowFrameAllowance).size();
    ErrorListWindow errors(r.messages, r.program.data_folder);
    QWidget* windows[] = {&r.shell.main_window(), &r.shell.entry_window(), &r.shell.chart_window(),
                          &r.shell.place_window(), &r.shell.chart_print_window(), &errors};
    for (QWidget* window : windows) {
        const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
        EXPECT_LE(smallest.width(), room.width()) << window->objectName().toStdString();
        EXPECT_LE(smallest.height(), room.height()) << window->objectName().toStdString();
    }
    // The main and entry windows are laid out for such a screen: their content needs no
    // scrolling there (it scrolls only on smaller ones).
    for (QWidget* window : {static_cast<QWidget*>(&r.shell.main_window()), static_cast<QWidget*>(&r.shell.entry_window())}) {
        auto* area = window->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr) << window->objectName().toStdString();
        const QSize content = area->widget()->minimumSizeHint();
        EXPECT_LE(content.width(), room.width()) << window->objectName().toStdString();
        EXPECT_LE(content.height(), room.height() - 24) << window->objectName().toStdString();  // less the menu bar
    }
    // The chart window with its time panel.
    r.shell.chart_window().show_adjust_frame(true);
    EXPECT_LE(r.shell.chart_window().adjust_frame()->sizeHint().height() + 60, room.height());
    r.shell.chart_window().show_adjust_frame(false);
    r.shell.main_window().hide();
}

TEST(WindowsOnASmallScreen, AWindowShownAgainKeepsTheSizeItWasGiven) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder r("velmorak_sizes_");
    r.shell.start();
    settle();
    EventEntryWindow& entry = r.shell.entry_window();
    entry.show_window();
    settle();
    // Shown first, it fits the screen it opens on.
    const QRect screen = entry.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(entry.geometry())) << screen.width() << "x" << screen.height();
    entry.resize(entry.width() - 40, entry.height() - 30);
    const QSize given = entry.size();
    entry.hide();
    settle();
    entry.show_window();
    settle();
    EXPECT_EQ(entry.size(), given);

    // A window made again under the same name opens at the size the last one had.
    WindowSizes sizes;
    QWidget first;
    first.setObjectName("zone_table");
    sizes.showing(first);
    first.resize(333, 222);
    sizes.resized(first);
    QWidget second;
    second.setObjectName("zone_table");
    second.resize(500, 400);
    sizes.showing(second);
    EXPECT_EQ(second.size(), QSize(333, 222));
    r.shell.entry_window().hide();
    r.shell.main_window().hide();
}

// A window keeps to its screen however its content grows: laid out anew while open (a larger
// font chosen) it is moved back onto the screen, shown again after growing while hidden it
// comes back on the screen, and one that grew past the screen is cut back to it as soon as
// its content lets it.
TEST(WindowsOnASmallScreen, AWindowWhoseContentGrowsWhileOpenOrHiddenIsKeptOnTheScreen) {
    test::test_application();
    ASSERT_NE(ProgramApplication::instance(), nullptr);
    QWidget window;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(content);
    const QRect room = window.screen()->availableGeometry();
    const auto on_the_screen = [&] {
        const QRect frame = window.frameGeometry() != window.geometry()
                                ? window.frameGeometry()
                                : window.geometry().marginsAdded(kWindowFrameAllowance);
        return room.contains(frame);
    };
    content->setMinimumSize(200, 150);
    window.move(room.right() - 300, room.bottom() - 260);
    window.show();
    settle();
    ASSERT_TRUE(on_the_screen());

    // Grown while open, past the right and bottom edges: moved back.
    content->setMinimumSize(room.width() / 2, room.height() / 2);
    settle();
    EXPECT_TRUE(on_the_screen()) << window.x() << ", " << window.y() << " " << window.width() << " x "
                                 << window.height();

    // Grown while hidden: shown again on the screen.
    window.hide();
    window.move(room.right() - 100, room.bottom() - 100);
    content->setMinimumSize(room.width() * 3 / 4, room.height() * 3 / 4);
    settle();
    window.show();
    settle();
    EXPECT_TRUE(on_the_screen()) << window.x() << ", " << window.y() << " " << window.width() << " x "
                                 << window.height();

    // Grown past the screen, then let go: cut back to it.
    content->setMinimumSize(room.width() + 100, room.height() + 100);
    settle();
    content->setMinimumSize(200, 150);
    settle();
    EXPECT_TRUE(on_the_screen()) << window.x() << ", " << window.y() << " " << window.width() << " x "
                                 << window.height();
}

// The place window, laid out in scrolling_window_body, shown, hidden, and shown again after a
// larger font was chosen while it was hidden: it opens as large as its content now asks where
// the screen has the room, its content scrolls where it has not, and the content is laid out
// at the new font, at least its smallest size, no control drawn over another (a hidden
// window's layout is done only as it is shown, after the window asked its size: the window
// opened at the size of the font before, its list over its commands).
TEST(ScrollingWindowBody, AWindowShownAgainAfterTheFontGrewWhileHiddenOpensAtTheNewFontsSize) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder r("velmorak_fit_");
    r.shell.start();
    settle();
    const QFont started = QApplication::font();
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(started);
        settle();
    });
    QWidget& window = r.shell.place_window();
    r.program.windows.open("LAT_LONG");
    settle();
    ASSERT_TRUE(window.isVisible());
    const auto set_font = [&](double factor) {
        QFont font = started;
        font.setPointSizeF(started.pointSizeF() * factor);
        QApplication::setFont(font);
        settle();
    };
    // A larger font chosen and left while it is open, then one chosen while it is hidden: at
    // one and a half times the font the screen has the room the window now needs, at three
    // times it has not.
    set_font(2.0);
    set_font(1.0);
    for (const double hidden_at : {1.5, 3.0}) {
        SCOPED_TRACE(hidden_at);
        window.hide();
        settle();
        set_font(hidden_at);
        r.program.windows.open("LAT_LONG");
        settle();
        const QSize room = window.screen()->availableGeometry().marginsRemoved(kWindowFrameAllowance).size();
        if (hidden_at == 1.5) {
            ASSERT_LT(window.minimumSizeHint().width(), room.width()) << "the screen has the width";
            EXPECT_GE(window.width(), window.minimumSizeHint().width());
        }
        // The content is at least its smallest size, scrolling where the window has no room.
        QWidget* content = window.findChild<QScrollArea*>()->widget();
        EXPECT_GE(content->width(), content->minimumSizeHint().width());
        EXPECT_GE(content->height(), content->minimumSizeHint().height());
        std::string all;
        for (const std::string& overlap : test::overlapping_controls(&window)) all += "\n  " + overlap;
        EXPECT_TRUE(all.empty()) << all;
    }
    window.hide();
    r.shell.main_window().hide();
}

// A window shown before the window system has put a frame around it (as every window is, the
// moment it first shows on a desktop) is fitted with room for the frame and title bar to come:
// one that wants more than the screen is cut so that, framed, it lies on the screen, its
// commands at the foot above the screen's edge. The test's screen reports no frame at all.
TEST(WindowsOnASmallScreen, AWindowFittedBeforeItHasAFrameLeavesRoomForTheFrameAndTitleBar) {
    VELMORAK_ON_A_SMALL_SCREEN(1.0);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* content = new QWidget;
    content->setMinimumSize(100, 100);
    layout->addWidget(content);
    auto* foot = new QToolButton;
    foot->setText("EXIT");
    layout->addWidget(foot);
    window.resize(2000, 2000);
    window.show();
    settle();
    ASSERT_EQ(window.frameGeometry(), window.geometry()) << "the screen draws no frame";
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_EQ(window.geometry(), screen.marginsRemoved(kWindowFrameAllowance));
    EXPECT_LE(foot->mapToGlobal(QPoint(0, foot->height())).y(), screen.bottom() + 1 - kWindowFrameAllowance.bottom());
}

// Counts the paints a widget gets.
class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// As the event window's place button: a click on a button that takes no focus leaves the
// box the user was in (the scrolling area takes the focus, so the box's rule runs), and
// repaints the button and that box only, not every box of the window's content.
TEST(ScrollingContent, AClickOnAButtonThatTakesNoFocusLeavesTheBoxAndRepaintsNoOtherBox) {
    test::test_application();
    QWidget window;
    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    auto* left = new QLineEdit("12");
    auto* other = new QLineEdit("Houston");
    auto* button = new QToolButton;
    button->setText("...");
    content_layout->addWidget(left);
    content_layout->addWidget(other);
    content_layout->addWidget(button);
    auto* window_layout = new QVBoxLayout(&window);
    QScrollArea* area = scrolling_content(content, &window);
    window_layout->addWidget(area);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    left->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(left->hasFocus());

    PaintCount other_paints;
    other->installEventFilter(&other_paints);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_FALSE(left->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), area);
    EXPECT_EQ(other_paints.paints, 0);
    // The focus going back into a box leaves the area: again no other box repaints.
    QTest::mouseClick(left, Qt::LeftButton);
    settle();
    EXPECT_TRUE(left->hasFocus());
    EXPECT_EQ(other_paints.paints, 0);
}

}  // namespace
}  // namespace velmorak
