// Saves refused while another program holds the events file, in the running program, by
// keys and clicks: the edits stay in the entry window and are asked about by every step that
// would drop them, until they are saved or let go; each refusal names the command that saves
// again where the user is; and Edit active event tells the lock and offers DELETE EVENT for a
// stored event whatever the lock did to a read. DISPLAY SEARCH of the event search asks too.

#include "running_events.h"

#include "support/one_action.h"
#include "support/other_process.h"
#include "windows/charts/chart_window.h"
#include "windows/events/event_search_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QLineEdit>

namespace velmorak {
namespace {

using C = EntryControl;
using test::all_told;
using test::questions_asked;
using test::RunningWithPanelEvent;
using test::settle;

// The stored event's comments, as another program reads them.
std::string stored_comments(const std::string& file) { return RunningWithPanelEvent::field(file, "Events", "F_comments"); }

// A button of the entry window pressed by keys: the focus put on it, and the space bar.
void press_by_keys(EventEntryWindow& entry, const char* button) {
    QApplication::setActiveWindow(&entry);
    QPushButton* b = entry.button(button);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    settle();
}

// Comments typed into the entry window by keys, over what the box held.
void type_comments(EventEntryWindow& entry, const std::string& words) {
    auto* box = qobject_cast<QLineEdit*>(entry.box(C::inp_comments));
    QApplication::setActiveWindow(&entry);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::fromStdString(words));
}

// Ctrl+E on panel 1, comments typed, SAVE EVENT while another program reads (or writes)
// the events file: refused and told with the command to press again, the edit still in the
// window. Then each step that would put another event into the window or close it, by keys
// or a click: "UPDATE EVENT?" is asked, Yes is refused again, and the window keeps the edit.
// Once the other program has let go the same step asks again: Yes stores the edit (the
// table's row holds it) and the step goes on; No lets the edit go, the row as it was.
TEST(RefusedSaves, ASaveRefusedForALockKeepsTheEditForEveryStepToAskAboutUntilSavedOrLetGo) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const test::ShortLockWaits short_waits;
    const auto in_entry = [](RunningWithPanelEvent& r, const char* button, bool keys) {
        EventEntryWindow& entry = r.shell.entry_window();
        keys ? press_by_keys(entry, button) : r.click(entry, button);
    };
    const auto exit_program = [](RunningWithPanelEvent& r) {
        MainWindow& main = r.shell.main_window();
        QApplication::setActiveWindow(&main);
        settle();
        return test::ends_the_program(
            [&] { QTest::mouseClick(main.findChild<QPushButton*>("exit_program"), Qt::LeftButton); });
    };
    const struct {
        const char* what;
        std::function<bool(RunningWithPanelEvent&)> step;  // true when it ended the program
        // Whether the step went on after the answer: the window left or holding another event.
        std::function<bool(RunningWithPanelEvent&)> went_on;
    } steps[] = {
        {"SEARCH FOR EVENT, clicked", [&](auto& r) { return in_entry(r, "search_record", false), false; },
         [](auto& r) { return r.shell.event_search_window().isVisible(); }},
        {"NEXT EVENT, by keys", [&](auto& r) { return in_entry(r, "next_event", true), false; },
         [](auto& r) { return !r.program.entry_window.event_changed; }},
        {"PREVIOUS EVENT, clicked", [&](auto& r) { return in_entry(r, "previous_event", false), false; },
         [](auto& r) { return !r.program.entry_window.event_changed; }},
        {"EXIT, by keys", [&](auto& r) { return in_entry(r, "inp_exit", true), false; },
         [](auto& r) { return !r.shell.entry_window().isVisible(); }},
        {"New on the main window (Ctrl+N)", [](auto& r) { return r.press_on_panel(1, Qt::Key_N), false; },
         [](auto& r) { return test::box_text(r.shell.entry_window(), C::inp_surname).isEmpty(); }},
        {"Edit active event on the main window (Ctrl+E)", [](auto& r) { return r.press_on_panel(1, Qt::Key_E), false; },
         [](auto& r) { return !r.program.entry_window.event_changed; }},
        {"EXIT PROGRAM, clicked", exit_program, [](auto&) { return true; }},
    };
    for (const bool writing : {false, true}) {
        for (const MessageAnswer last : {MessageAnswer::Yes, MessageAnswer::No}) {
            RunningWithPanelEvent r;
            const std::string file = r.program.events.events_database->path();
            int round = 0;
            for (const auto& s : steps) {
                SCOPED_TRACE(std::string(s.what) + (writing ? ", the file written" : ", the file read") +
                             " by another program, answered " + (last == MessageAnswer::Yes ? "Yes" : "No") +
                             " once it let go");
                const std::string before = stored_comments(file);
                const std::string words = "kept words " + std::to_string(++round);
                EventEntryWindow& entry = r.edit_panel(1);
                type_comments(entry, words);
                {
                    const auto other = test::sqlite_client_holding(file, writing);
                    r.messages.clear();
                    press_by_keys(entry, "save_event");
                    ASSERT_EQ(r.messages.shown().size(), 1u) << all_told(r.messages);
                    EXPECT_TRUE(r.messages.last().text.ends_with("Press SAVE EVENT again once the lock is gone."))
                        << r.messages.last().text;

                    r.messages.clear();
                    r.messages.answer_next(MessageAnswer::Yes);
                    EXPECT_FALSE(s.step(r)) << "the program goes on";
                    EXPECT_EQ(questions_asked(r.messages), 1) << all_told(r.messages);
                    EXPECT_NE(all_told(r.messages).find(test::client_named(*other, writing)), std::string::npos)
                        << all_told(r.messages);
                    ASSERT_TRUE(entry.isVisible());
                    EXPECT_EQ(test::box_text(entry, C::inp_comments).toStdString(), words) << "the edit stays";
                }
                EXPECT_EQ(stored_comments(file), before);

                r.messages.clear();
                r.messages.answer_next(last);
                const bool ended = s.step(r);
                EXPECT_EQ(questions_asked(r.messages), 1) << "asked again: " << all_told(r.messages);
                EXPECT_EQ(r.messages.shown().size(), 1u) << all_told(r.messages);
                EXPECT_EQ(stored_comments(file), last == MessageAnswer::Yes ? words : before);
                EXPECT_TRUE(ended || s.went_on(r)) << "the step went on";
                r.shell.entry_window().hide();
                r.shell.event_search_window().hide();
            }
        }
    }
}

// A save asked for where no SAVE EVENT is in sight, refused while another program reads the
// events file: Save active event (Ctrl+S) on the main window, and Copy to Event Number 1 or 2
// from the entry window (which hides it) after "UPDATE EVENT?" is answered Yes. The refusal
// names the main window's command that saves the event from the panel it is kept on; done
// as it says once the other program has let go, the edit is stored.
TEST(RefusedSaves, ARefusalWhereNoSaveEventIsInSightNamesTheCommandThatSavesFromThere) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const test::ShortLockWaits short_waits;
    const std::string save_active = "choose Save active event (menu Events, or Ctrl+S) once the lock is gone.";
    const struct {
        const char* what;
        const char* button;  // the entry window's button; nullptr for Ctrl+S on panel 1
        bool keys;
        int panel;           // the panel the event is kept on
        std::string words;   // the refusal's last paragraph
    } cases[] = {
        {"Ctrl+S", nullptr, true, 1, "The event is kept on Event 1 of the main window, the active event: " + save_active},
        {"Copy to Event Number 1, clicked", "store1", false, 1,
         "The event is kept on Event 1 of the main window, the active event: " + save_active},
        {"Copy to Event Number 2, by keys", "store2", true, 2,
         "The event is kept on Event 2 of the main window: make it the active event (Ctrl+2) and " + save_active},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunningWithPanelEvent r;
        const std::string file = r.program.events.events_database->path();
        const std::string before = stored_comments(file);
        EventEntryWindow& entry = r.edit_panel(1);
        type_comments(entry, "on the panel only");
        if (!c.button) {
            // The edit onto panel 1 without saving it.
            r.messages.answer_next(MessageAnswer::No);
            r.click(entry, "store1");
        }
        {
            const auto other = test::sqlite_client_holding(file, false);
            r.messages.clear();
            r.messages.answer_next(MessageAnswer::Yes);
            if (c.button) {
                c.keys ? press_by_keys(entry, c.button) : r.click(entry, c.button);
            } else {
                r.press_on_panel(1, Qt::Key_S);
            }
            EXPECT_FALSE(entry.isVisible());
            ASSERT_FALSE(r.messages.shown().empty());
            const std::string told = r.messages.last().text;
            EXPECT_TRUE(told.ends_with("\n\nThe event has not been saved. " + c.words)) << told;
            EXPECT_NE(told.find(test::client_named(*other, false)), std::string::npos) << told;
            EXPECT_EQ(all_told(r.messages).find("SAVE EVENT"), std::string::npos) << all_told(r.messages);
            EXPECT_EQ(all_told(r.messages).find("ADD EVENT"), std::string::npos) << all_told(r.messages);
        }
        EXPECT_EQ(stored_comments(file), before);
        EXPECT_EQ(r.program.chart_slots.at(49, c.panel), "on the panel only");
        r.messages.clear();
        r.press_on_panel(c.panel, Qt::Key_S);
        EXPECT_TRUE(r.messages.shown().empty()) << all_told(r.messages);
        EXPECT_EQ(stored_comments(file), "on the panel only");
    }
}

// Comments typed into the entry window and kept nowhere else, then the event search (Ctrl+F on
// the main window), the event's line clicked and DISPLAY SEARCH: "UPDATE EVENT?" is asked
// before the chosen event is loaded. No lets the edit go and the chart window shows the event;
// Yes stores the edit first. Yes refused while another program reads the events file keeps the
// edit in the entry window, which shows, the event search open and no chart window shown, and
// the next DISPLAY SEARCH asks again. (The chosen event was loaded over the edit unasked.)
TEST(RefusedSaves, DisplaySearchAsksAboutTheEntryWindowsEditBeforeItLoadsTheChosenEvent) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const test::ShortLockWaits short_waits;
    const struct {
        const char* what;
        MessageAnswer answer;
        bool refused;  // the save refused: another program reads the events file
    } cases[] = {{"No", MessageAnswer::No, false}, {"Yes", MessageAnswer::Yes, true}, {"Yes", MessageAnswer::Yes, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("answered ") + c.what + (c.refused ? ", the save refused" : ""));
        RunningWithPanelEvent r;
        const std::string file = r.program.events.events_database->path();
        const std::string before = stored_comments(file);
        EventEntryWindow& entry = r.edit_panel(1);
        type_comments(entry, "typed words");
        r.press_on_panel(1, Qt::Key_F);
        EventSearchWindow& search = r.shell.event_search_window();
        ASSERT_TRUE(search.isVisible());
        ASSERT_EQ(search.search_list()->count(), 1);
        test::click_line(search.search_list(), 0);
        const auto display_search = [&](MessageAnswer answer) {
            r.messages.clear();
            r.messages.answer_next(answer);
            QTest::mouseClick(search.button("aspect_pattern"), Qt::LeftButton);
            settle();
            EXPECT_EQ(questions_asked(r.messages), 1) << all_told(r.messages);
        };
        if (c.refused) {
            const auto other = test::sqlite_client_holding(file, false);
            display_search(c.answer);
            EXPECT_NE(all_told(r.messages).find(test::client_named(*other, false)), std::string::npos)
                << all_told(r.messages);
            EXPECT_TRUE(entry.isVisible());
            EXPECT_EQ(test::box_text(entry, C::inp_comments).toStdString(), "typed words") << "the edit stays";
            EXPECT_TRUE(search.isVisible());
            EXPECT_FALSE(r.shell.chart_window().isVisible());
            EXPECT_FALSE(r.program.chart_window.flags.aspect_pattern_mode);
            EXPECT_EQ(stored_comments(file), before);
        }
        // Asked again once the other program has let go.
        display_search(c.refused ? MessageAnswer::No : c.answer);
        EXPECT_EQ(stored_comments(file), c.answer == MessageAnswer::Yes && !c.refused ? "typed words" : before);
        EXPECT_TRUE(r.shell.chart_window().isVisible());
        EXPECT_TRUE(r.program.chart_window.flags.aspect_pattern_mode);
        EXPECT_FALSE(search.isVisible());
        EXPECT_EQ(r.program.entry_window.text(C::inp_comments), stored_comments(file)) << "the event loaded";
        EXPECT_FALSE(r.program.entry_window.event_changed);
    }
}

// Edit active event (Ctrl+E) on a stored event while another program holds the events file:
// writing it, the one wait and then the lock told, naming the program; reading it, nothing to
// tell. Either way the window opens on the event with DELETE EVENT, as an event with a record
// has, and keeps it once the other program has let go and after the edit is saved; a new
// event gets it as SAVE EVENT stores it.
TEST(RefusedSaves, EditActiveEventTellsALockAndOffersDeleteEventForAStoredEvent) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const test::ShortLockWaits short_waits;
    for (const bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "the file written by another program" : "the file read by another program");
        RunningWithPanelEvent r;
        const std::string file = r.program.events.events_database->path();
        MainWindow& main = r.shell.main_window();
        QApplication::setActiveWindow(&main);
        main.panel(1)->setFocus();
        QTest::keyClick(main.panel(1), Qt::Key_1, Qt::ControlModifier);
        settle();
        EventEntryWindow& entry = r.shell.entry_window();
        {
            const auto other = test::sqlite_client_holding(file, writing);
            r.messages.clear();
            const long waits = db::lock_waits_begun();
            QTest::keyClick(main.panel(1), Qt::Key_E, Qt::ControlModifier);
            settle();
            EXPECT_LE(db::lock_waits_begun() - waits, 1);
            ASSERT_TRUE(entry.isVisible());
            EXPECT_EQ(test::box_text(entry, C::inp_surname).toStdString(), "Walker");
            EXPECT_TRUE(entry.button("delete_event")->isVisible());
            if (writing) {
                ASSERT_EQ(r.messages.shown().size(), 1u) << all_told(r.messages);
                EXPECT_NE(r.messages.last().text.find("The events database " + file + " cannot be opened: it is locked by " +
                                                      test::client_named(*other, true)),
                          std::string::npos)
                    << r.messages.last().text;
            } else {
                EXPECT_TRUE(r.messages.shown().empty()) << all_told(r.messages);
            }
        }
        r.messages.clear();
        type_comments(entry, "read again");
        EXPECT_TRUE(entry.button("delete_event")->isVisible());
        press_by_keys(entry, "save_event");
        EXPECT_TRUE(r.messages.shown().empty()) << all_told(r.messages);
        EXPECT_EQ(stored_comments(file), "read again");
        EXPECT_TRUE(entry.button("delete_event")->isVisible());

        r.press_on_panel(1, Qt::Key_N);
        EXPECT_FALSE(entry.button("delete_event")->isVisible()) << "a new event has no record";
        for (const auto& [control, text] :
             {std::pair{C::inp_surname, "Brown"}, {C::inp_firstname, "Bea"}, {C::inp_place, "York"}, {C::INP_DAY, "2"},
              {C::INP_MONTH, "3"}, {C::INP_YEAR, "1980"}, {C::inp_time_zone, "GMT"}, {C::inp_lat_deg, "53"}})
            test::set_box(entry, control, text);
        press_by_keys(entry, "save_event");
        EXPECT_TRUE(r.messages.shown().empty()) << all_told(r.messages);
        EXPECT_TRUE(r.answerer.listed.empty()) << r.answerer.listed.front();
        EXPECT_EQ(r.program.events.events_recordset->record_count(), 2);
        EXPECT_TRUE(entry.button("delete_event")->isVisible()) << "the event is stored now";
    }
}

}  // namespace
}  // namespace velmorak
