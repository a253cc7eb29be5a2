// The entry window inside the running program: an event entered after the main
// window's New, copied into event 1, shows on the main window's first panel; the
// place button searches the delivered place database.

#include "windows/shell/shell.h"

#include "windows/events/error_list_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/main_window.h"
#include "windows/events/place_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/keyboard_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QAbstractButton>

#include <string>
#include <vector>

namespace velmorak {
namespace {

using C = EntryControl;
using test::have_test_data;
using test::kNoTestData;
using test::set_box;
using test::settle;

// The test runs one event through the whole chain: New opens the entry window, the place search is
// opened and cancelled, the boxes are filled, store1 copies the event, and the main window's
// labels are read back. Each stage relies on the window state the one before it left.
TEST(EntryInTheProgram, StoredEventShowsOnTheFirstPanelAndThePlaceButtonSearchesTheAtlasDatabase) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder running("velmorak_entry_shell_");
    RecordingMessages& messages = running.messages;
    Shell& shell = running.shell;
    // The shared error list is modal: anything it shows is read and answered.
    test::ErrorListAnswerer answerer;
    // A reference, not a copy, so messages answered during the later click on store1 are seen here
    // too.
    std::vector<std::string>& listed = answerer.listed;
    shell.start();
    settle();

    shell.new_event();
    settle();
    EventEntryWindow& entry = shell.entry_window();
    // A window that nobody has edited asks nothing on New.
    ASSERT_TRUE(entry.isVisible()) << (messages.empty() ? std::string() : messages.last().text);
    EXPECT_TRUE(messages.empty());

    set_box(entry, C::inp_place, "York");
    // The search takes its text from the place box, so "York" has to be set before this call.
    entry.place_lookup();
    settle();
    PlaceWindow& places = shell.place_window();
    ASSERT_TRUE(places.isVisible());
    // This has to stop the test on an empty list, because item(0) would then be null and the next
    // line dereferences it.
    ASSERT_GT(places.search_list()->count(), 0);
    EXPECT_TRUE(places.search_list()->item(0)->text().startsWith("York")) << places.search_list()->item(0)->text().toStdString();
    // Cancelling picks no place, so the coordinates are filled in by hand below, while "York"
    // stays in the box and reaches EVENT1_PLACE.
    places.button("ll_cancel")->click();
    settle();

    set_box(entry, C::inp_surname, "Smith");
    set_box(entry, C::inp_firstname, "Anne");
    set_box(entry, C::INP_DAY, "7");
    set_box(entry, C::INP_MONTH, "3");
    set_box(entry, C::INP_YEAR, "1985");
    set_box(entry, C::inp_time_zone, "GMT");
    set_box(entry, C::inp_lat_deg, "53");
    set_box(entry, C::inp_lat_min, "57");
    set_box(entry, C::inp_long_deg, "1");
    set_box(entry, C::inp_long_min, "5");
    entry.button("store1")->click();
    settle();
    // GoogleTest evaluates the streamed part only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(listed.empty()) << listed.front();
    EXPECT_FALSE(entry.isVisible());

    MainWindow& main = shell.main_window();
    EXPECT_EQ(main.findChild<QLabel*>("EVENT1_NAME")->text(), "Smith, Anne");
    EXPECT_EQ(main.findChild<QLabel*>("EVENT1_PLACE")->text(), "York");
    EXPECT_EQ(main.findChild<QLabel*>("EVENT1_MERIDIAN")->text(), "Time Zone GMT");
    // Day 7, month 3 and year 1985 must come out as "7/MAR/1985 G". The test enters no clock time,
    // so it compares nothing after "Time ".
    EXPECT_TRUE(main.findChild<QLabel*>("EVENT1_TIME")->text().startsWith("7/MAR/1985 G   Time "))
        << main.findChild<QLabel*>("EVENT1_TIME")->text().toStdString();
    main.hide();
}

TEST(EntryInTheProgram, TheAtlasDatabasesNewPlaceBoxesShowTheWholeNameTyped) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder running("velmorak_place_boxes_");
    running.shell.start();
    settle();
    auto* atlas = running.shell.main_window().findChild<QAbstractButton*>("places_options");
    ASSERT_NE(atlas, nullptr);
    atlas->click();
    settle();
    PlaceWindow& places = running.shell.place_window();
    ASSERT_TRUE(places.isVisible());
    QApplication::setActiveWindow(&places);
    QPushButton* new_place = places.button("ll_new_place");
    QTest::mouseClick(new_place, Qt::LeftButton, {}, new_place->rect().center());
    settle();
    const std::pair<const char*, const char*> typed[] = {
        {"ll_place_name", "Llanfairpwllgwyngyll"}, {"ll_region", "Isle of Anglesey"}, {"ll_country", "United Kingdom"}};
    for (const auto& [name, text] : typed) {
        auto* box = places.findChild<QLineEdit*>(name);
        ASSERT_NE(box, nullptr) << name;
        ASSERT_TRUE(box->isVisible()) << name;
        box->setFocus(Qt::TabFocusReason);
        // Selecting the old text makes the first key replace it; otherwise the typed name would be
        // added to whatever the box held.
        box->selectAll();
        QTest::keyClicks(box, text);
        settle();
        EXPECT_EQ(box->text(), text);
        // A line edit scrolls, so text() matches even when part of the name is out of sight. The
        // width is therefore measured as well: a name 120 pixels wide needs at least 128 inside
        // the box.
        EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(QString(text)) + 8) << name;
    }
    // The answer is queued first because click() runs its handlers before it returns, leaving no
    // chance to answer a question afterwards.
    running.messages.answer_next(MessageAnswer::No);
    places.button("ll_cancel")->click();
    settle();
    // All tests share one QApplication, so windows left open here would still be there for the
    // next test.
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

// CANCEL of ATLAS DATABASE shows the main window again, in front; the event being
// entered stays open behind it, unsaved and whole, every box as typed.
TEST(EntryInTheProgram, CancelInTheAtlasDatabaseShowsTheMainWindowWithTheEventStillOpenBehind) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder running("velmorak_atlas_return_");
    Shell& shell = running.shell;
    shell.start();
    settle();
    MainWindow& main = shell.main_window();
    EventEntryWindow& entry = shell.entry_window();
    PlaceWindow& places = shell.place_window();
    auto* atlas_database = main.findChild<QAbstractButton*>("places_options");
    ASSERT_NE(atlas_database, nullptr);
    // The window system may activate a window some time after it is shown, so this processes
    // events for up to a second and returns false if the window never becomes active.
    const auto active_becomes = [](QWidget* window) {
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 1000);
    };
    // activeWindow() is null when no window of the program is active, hence the fallback text for
    // the failure message.
    const auto active_name = [] {
        return QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                            : std::string("no window");
    };

    // Ctrl+N on the main window and an event typed by keys, then ATLAS DATABASE clicked on
    // the main window behind, without making it the active window.
    test::bring_to_front(main);
    // The key press names no target widget, so the main window must already be in front to receive
    // Ctrl+N.
    test::press_key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(entry.isVisible());
    ASSERT_TRUE(active_becomes(&entry));
    // The table serves twice: as the keys to type and, after CANCEL, as the texts the boxes must
    // still hold.
    const std::pair<C, const char*> typed[] = {
        {C::inp_surname, "Unsaved"}, {C::inp_firstname, "Ann"}, {C::inp_place, "Nowhere"},
        {C::INP_DAY, "4"},           {C::INP_MONTH, "7"},       {C::INP_YEAR, "1990"},
        {C::inp_hours, "12"},        {C::inp_mins, "30"},
    };
    for (const auto& [control, text] : typed) {
        entry.box(control)->setFocus(Qt::MouseFocusReason);
        test::settle_input();
        test::type_keys(text);
    }
    // No Tab is typed, so each box is left only when the next takes the focus. This move makes the
    // last one, inp_mins, lose it too.
    entry.box(C::inp_surname)->setFocus(Qt::MouseFocusReason);
    test::settle_input();
    test::click_on(atlas_database);
    ASSERT_TRUE(places.isVisible());
    // The main window must be hidden here, or finding it visible after CANCEL would prove nothing.
    EXPECT_FALSE(main.isVisible());
    test::click_on(places.button("ll_cancel"));
    EXPECT_FALSE(places.isVisible());
    EXPECT_TRUE(main.isVisible());
    // Both the main and the entry window are visible now, so only the active window tells which
    // one came to the front.
    EXPECT_TRUE(active_becomes(&main)) << active_name();
    EXPECT_TRUE(entry.isVisible());
    for (const auto& [control, text] : typed) EXPECT_EQ(test::box_text(entry, control), text) << text;

    // Opened from the main window itself, CANCEL returns to the main window.
    test::bring_to_front(main);
    // In the first round the entry window was active before this click; now the main window is.
    // Both rounds must end with the main window active.
    test::click_on(atlas_database);
    ASSERT_TRUE(places.isVisible());
    test::click_on(places.button("ll_cancel"));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(active_becomes(&main));
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

}  // namespace
}  // namespace velmorak
