// The main window's event commands and the deletes in the running program, by keys and
// clicks: which edits of the entry window Ctrl+E, Ctrl+S and New ask about, one save rule
// on every file system, deletes that take only the event the user was shown, and a
// refusal whose advice leads to the event stored again.

#include "running_events.h"

#include "data/event_record.h"
#include "data/event_tables.h"
#include "data/events_fixture.h"
#include "support/own_mounts.h"
#include "windows/events/event_search_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/mount.h>
#include <functional>
#include <sstream>

#include <QComboBox>
#include <QLineEdit>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using C = EntryControl;
using test::choose_side_table;
using test::click_line;
using test::organise_active_table;
using test::all_told;
using test::questions_asked;
using test::RunningWithPanelEvent;
using test::save_panel_by_keys;
using test::settle;

constexpr int kHours = 19, kComments = 49;  // the slot columns of F_hours and F_comments

// The table's one event as another program reads it: surname, place, hour and comments,
// or "(none)".
std::string stored(const std::string& file) {
    std::string text;
    for (const char* field : {"F_Surname", "F_Place", "F_hours", "F_comments"})
        text += RunningWithPanelEvent::field(file, "Events", field) + "|";
    return text;
}

// Ctrl+E on panel 1, another hour, Copy to Event Number 2, "save it?" No: panel 2 holds a
// variant of the event, a time to compare, not saved.
void store_a_variant_on_panel_two(RunningWithPanelEvent& r) {
    EventEntryWindow& entry = r.edit_panel(1);
    auto* hours = qobject_cast<QLineEdit*>(entry.box(C::inp_hours));
    hours->setFocus();
    hours->selectAll();
    QTest::keyClicks(hours, "9");
    r.messages.answer_next(MessageAnswer::No);
    r.click(entry, "store2");
}

// The starting states of the entry window, made by keys with panel 1 holding the stored
// event (Ann Walker's birth); each can be made again in the same running program.
enum class Start { declined_variant, save_refused, saved_by_ctrl_s, ctrl_s_over_variant, edits_kept_nowhere };

// What a start needs once: for a refused save, the record deleted (ORGANISE EVENTS,
// DELETE ALL, EXIT).
void prepare(RunningWithPanelEvent& r, Start start) {
    if (start != Start::save_refused) return;
    EventTransferWindow& window = organise_active_table(r);
    r.messages.answer_next(MessageAnswer::Yes);
    QTest::mouseClick(window.button("delete_all_left"), Qt::LeftButton);
    settle();
    QTest::mouseClick(window.button("exit"), Qt::LeftButton);
    settle();
}

void arrange(RunningWithPanelEvent& r, Start start) {
    switch (start) {
    case Start::declined_variant:
        store_a_variant_on_panel_two(r);
        break;
    case Start::save_refused:  // New, then Ctrl+S refused (the record is gone)
    case Start::saved_by_ctrl_s:
        r.press_on_panel(1, Qt::Key_N);
        r.press_on_panel(1, Qt::Key_S);
        break;
    case Start::ctrl_s_over_variant:  // Ctrl+S copies panel 1's event over panel 2's in the window
        store_a_variant_on_panel_two(r);
        r.press_on_panel(1, Qt::Key_S);
        break;
    case Start::edits_kept_nowhere: {
        EventEntryWindow& entry = r.edit_panel(1);
        QTest::keyClicks(entry.box(C::inp_comments), "unsaved words");
        break;
    }
    }
    settle();
}

// Ctrl+E, Ctrl+S and New ask "save it?" only about edits of the entry window that exist
// nowhere else, and name the event; a variant kept on a panel, a save just refused or
// made, leave nothing to ask about, and the record stays as it was. Ctrl+E always opens
// the window on the panel's event (after a refused save too). The event search, which
// asks about any edit the window marks as changed, asks only about the edits typed: the
// copying of a panel's event by Ctrl+S is no edit of the user's.
TEST(EntryEdits, OnlyEditsKeptNowhereElseAreAskedAboutByCtrlECtrlSAndNew) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const struct {
        const char* what;
        Start start;
        bool asked;
    } starts[] = {{"a declined variant on panel 2", Start::declined_variant, false},
                  {"a save just refused", Start::save_refused, false},
                  {"a successful Ctrl+S", Start::saved_by_ctrl_s, false},
                  {"a Ctrl+S over a variant in the window", Start::ctrl_s_over_variant, false},
                  {"edits typed and kept nowhere", Start::edits_kept_nowhere, true}};
    const struct {
        const char* name;
        Qt::Key key;  // Ctrl+F: the event search, its first line and EDIT
    } commands[] = {{"Ctrl+E", Qt::Key_E}, {"Ctrl+S", Qt::Key_S}, {"Ctrl+N", Qt::Key_N}, {"Ctrl+F, EDIT", Qt::Key_F}};
    for (const auto& start : starts) {
        RunningWithPanelEvent r;
        const std::string file = r.program.events.events_database->path();
        prepare(r, start.start);
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(start.what) + ", then " + command.name);
            arrange(r, start.start);
            const std::string before = stored(file);
            r.messages.clear();
            r.messages.answer_next(MessageAnswer::No);
            r.press_on_panel(1, command.key);
            if (command.key == Qt::Key_F) {
                EventSearchWindow& search = r.shell.event_search_window();
                if (search.search_list()->count() > 0) {  // none when the record is gone
                    click_line(search.search_list(), 0);
                    QTest::mouseClick(search.button("search_edit"), Qt::LeftButton);
                    settle();
                }
                search.hide();
            }
            EXPECT_EQ(questions_asked(r.messages), start.asked ? 1 : 0) << all_told(r.messages);
            if (start.asked && command.key != Qt::Key_F) {
                EXPECT_NE(all_told(r.messages).find("Ann Walker, Birth: its changes are in the event window only"),
                          std::string::npos)
                    << all_told(r.messages);
            }
            EXPECT_EQ(stored(file), before) << "the record as it was";
            EventEntryWindow& entry = r.shell.entry_window();
            if (command.key == Qt::Key_E) {
                ASSERT_TRUE(entry.isVisible());
                EXPECT_EQ(test::box_text(entry, C::inp_surname).toStdString(), "Walker");
                EXPECT_EQ(test::box_text(entry, C::inp_comments).toStdString(), r.program.chart_slots.at(kComments, 1))
                    << "panel 1's event";
                EXPECT_EQ(test::box_text(entry, C::inp_hours).toStdString(), r.program.chart_slots.at(kHours, 1));
            }
            if (command.key == Qt::Key_N) {
                EXPECT_EQ(test::box_text(entry, C::inp_surname).toStdString(), "");
            }
            entry.hide();
        }
    }
}

// Types `zone` into the entry window's zone box, which keeps the focus (the box is not left),
// and sets the answer to the question the next command asks; the box, or nullptr.
QComboBox* type_zone_and_stay(RunningWithPanelEvent& r, EventEntryWindow& entry, const char* zone,
                              MessageAnswer answer) {
    auto* box = qobject_cast<QComboBox*>(entry.box(C::inp_time_zone));
    if (box == nullptr) return nullptr;
    QApplication::setActiveWindow(&entry);
    box->setFocus();
    settle();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), zone);
    r.messages.clear();
    r.messages.answer_next(answer);
    return box;
}

// A zone typed into the entry window and not left, then the main window's New (Ctrl+N) or
// EXIT PROGRAM (a click, the main window made active as the click makes it): "save it?" is
// asked first, and the box is left only for a save. Answered No, New clears the window and
// EXIT PROGRAM ends, whatever the box holds, and the record stays as it was. Answered Yes,
// a zone its rule refuses is told with its own message and the program and the window stay
// with it; a sound zone is saved with its own meridian and saving, not those of the zone it
// replaced (GMT), and the command goes on.
TEST(EntryEdits, NewAndExitProgramLeaveAZoneTypedAndNotLeftOnlyToSaveIt) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const struct {
        const char* name;
        bool exits;
    } commands[] = {{"Ctrl+N", false}, {"EXIT PROGRAM", true}};
    const struct {
        const char* zone;
        MessageAnswer answer;
        std::vector<std::string> told;  // the titles of the messages, in order
        bool goes_on;                   // New clears the window, EXIT PROGRAM ends
        const char* stored_zone;
    } cases[] = {
        {"XYZ", MessageAnswer::No, {"UPDATE EVENT?"}, true, "GMT"},
        {"XYZ", MessageAnswer::Yes, {"UPDATE EVENT?", "INVALID TIME ZONE"}, false, "GMT"},
        {"CET", MessageAnswer::Yes, {"UPDATE EVENT?"}, true, "CET"},
    };
    for (const auto& command : commands) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(command.name) + ", " + c.zone + " typed, answered " +
                         (c.answer == MessageAnswer::Yes ? "Yes" : "No"));
            RunningWithPanelEvent r;
            const std::string file = r.program.events.events_database->path();
            EventEntryWindow& entry = r.edit_panel(1);
            QComboBox* zone = type_zone_and_stay(r, entry, c.zone, c.answer);
            ASSERT_NE(zone, nullptr);
            bool ended = false;
            if (command.exits) {
                MainWindow& main = r.shell.main_window();
                QApplication::setActiveWindow(&main);
                settle();
                ended = test::ends_the_program([&] {
                    QTest::mouseClick(main.findChild<QPushButton*>("exit_program"), Qt::LeftButton);
                });
            } else {
                r.press_on_panel(1, Qt::Key_N);
            }
            settle();
            std::vector<std::string> told;
            for (const Message& m : r.messages.shown()) told.push_back(m.title);
            EXPECT_EQ(told, c.told) << all_told(r.messages);
            EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_time_zone"), c.stored_zone);
            if (std::string(c.stored_zone) == "CET") {
                for (const auto& [name, value] :
                     {std::pair{"F_med_deg", "15"}, {"F_med_ew", "E"}, {"F_med_min", "0"}, {"F_dst", "0"}})
                    EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", name), value) << name;
            }
            if (command.exits) {
                EXPECT_EQ(ended, c.goes_on);
            } else if (c.goes_on) {
                EXPECT_EQ(test::box_text(entry, C::inp_time_zone).toStdString(), "");
                EXPECT_EQ(test::box_text(entry, C::inp_surname).toStdString(), "");
            }
            if (!c.goes_on) {
                EXPECT_TRUE(entry.isVisible());
                EXPECT_EQ(test::box_text(entry, C::inp_time_zone).toStdString(), c.zone);
                EXPECT_EQ(test::box_text(entry, C::inp_surname).toStdString(), "Walker");
                EXPECT_TRUE(entry.focusWidget() == zone || entry.focusWidget() == zone->lineEdit())
                    << "the refused box keeps the focus";
            }
        }
    }
}

// Panel 2 holds a variant of panel 1's event (another hour, not saved); the entry window
// holds panel 1's event with a zone typed into its box and not left; then Ctrl+2 and Ctrl+E
// (Edit active event) or Ctrl+S (Save active event). "save it?" is asked first and the box
// left only for a save. Answered No, the typed edit is let go whatever the box holds: Ctrl+E
// loads panel 2's event into the window, Ctrl+S loads it and saves it into its record, never
// with the zone typed. Answered Yes, the window's edit is saved first: a zone its rule refuses
// is told and the window stays on it, nothing loaded or saved; a sound zone is saved with its
// own meridian, then the command goes on with panel 2's event.
TEST(EntryEdits, EditAndSaveActiveEventLeaveAZoneTypedAndNotLeftOnlyToSaveIt) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const struct {
        const char* zone;
        MessageAnswer answer;
        Qt::Key key;
        std::vector<std::string> told;  // the titles of the messages, in order
        bool goes_on;                   // the window takes panel 2's event
        const char* stored;             // the record's zone and hour afterwards
    } cases[] = {
        {"XYZ", MessageAnswer::No, Qt::Key_E, {"UPDATE EVENT?"}, true, "GMT 0"},
        {"XYZ", MessageAnswer::No, Qt::Key_S, {"UPDATE EVENT?"}, true, "GMT 9"},
        {"XYZ", MessageAnswer::Yes, Qt::Key_E, {"UPDATE EVENT?", "INVALID TIME ZONE"}, false, "GMT 0"},
        {"XYZ", MessageAnswer::Yes, Qt::Key_S, {"UPDATE EVENT?", "INVALID TIME ZONE"}, false, "GMT 0"},
        {"CET", MessageAnswer::Yes, Qt::Key_E, {"UPDATE EVENT?"}, true, "CET 0"},
        {"CET", MessageAnswer::Yes, Qt::Key_S, {"UPDATE EVENT?"}, true, "GMT 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key == Qt::Key_E ? "Ctrl+E" : "Ctrl+S") + ", " + c.zone + " typed, answered " +
                     (c.answer == MessageAnswer::Yes ? "Yes" : "No"));
        RunningWithPanelEvent r;
        const std::string file = r.program.events.events_database->path();
        const auto record = [&] {
            return RunningWithPanelEvent::field(file, "Events", "F_time_zone") + " " +
                   RunningWithPanelEvent::field(file, "Events", "F_hours");
        };
        ASSERT_EQ(record(), "GMT 0");
        store_a_variant_on_panel_two(r);
        ASSERT_EQ(r.program.chart_slots.at(kHours, 2), "9");
        EventEntryWindow& entry = r.edit_panel(1);
        QComboBox* zone = type_zone_and_stay(r, entry, c.zone, c.answer);
        ASSERT_NE(zone, nullptr);
        r.press_on_panel(2, c.key);

        std::vector<std::string> told;
        for (const Message& m : r.messages.shown()) told.push_back(m.title);
        EXPECT_EQ(told, c.told) << all_told(r.messages);
        EXPECT_EQ(record(), c.stored);
        if (std::string(c.stored) == "CET 0") {
            EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_med_deg"), "15") << "CET's own meridian";
        }
        ASSERT_TRUE(entry.isVisible());
        if (c.goes_on) {
            EXPECT_EQ(test::box_text(entry, C::inp_time_zone).toStdString(), "GMT") << "panel 2's event";
            EXPECT_EQ(test::box_text(entry, C::inp_hours).toStdString(), "9");
            EXPECT_FALSE(r.program.entry_window.event_changed);
        } else {
            EXPECT_EQ(test::box_text(entry, C::inp_time_zone).toStdString(), c.zone);
            EXPECT_EQ(test::box_text(entry, C::inp_hours).toStdString(), "0");
            EXPECT_TRUE(entry.focusWidget() == zone || entry.focusWidget() == zone->lineEdit())
                << "the refused box keeps the focus";
        }
    }
}

// The entry window stays open beside the main window while Ctrl+E (Edit active event) and
// Ctrl+S (Save active event) put panel 1's stored event and panel 2's event, never stored,
// into it by turns: DELETE EVENT is offered for the event the window shows whenever its
// record is in the table (panel 2's once Ctrl+S has stored it), never for the one before.
TEST(EntryEdits, TheOpenEntryWindowOffersTheCommandsOfTheEventCtrlEAndCtrlSPutIntoIt) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningWithPanelEvent r;
    auto& slots = r.program.chart_slots;
    slots.slots[2] = slots.slots[1];
    slots.at(0, 2).clear();  // no record
    slots.at(4, 2) = "Other";  // F_Surname
    r.shell.build_event_description(2);
    r.shell.set_chart_menus();
    EventEntryWindow& entry = r.edit_panel(1);
    const struct {
        int panel;
        Qt::Key key;
        const char* surname;
        bool delete_offered;
    } steps[] = {
        {2, Qt::Key_E, "Other", false}, {1, Qt::Key_S, "Walker", true},  {2, Qt::Key_E, "Other", false},
        {1, Qt::Key_E, "Walker", true},  {2, Qt::Key_S, "Other", true},  {1, Qt::Key_E, "Walker", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("Ctrl+" + std::to_string(step.panel) + ", Ctrl+" + (step.key == Qt::Key_E ? "E" : "S"));
        r.press_on_panel(step.panel, step.key);
        ASSERT_TRUE(entry.isVisible());
        EXPECT_EQ(test::box_text(entry, C::inp_surname).toStdString(), step.surname);
        EXPECT_EQ(entry.button("delete_event")->isVisible(), step.delete_offered);
        EXPECT_TRUE(r.messages.shown().empty()) << all_told(r.messages);
    }
    EXPECT_EQ(r.program.events.events_recordset->record_count(), 2) << "panel 2's event stored";
}

// Panel 2 holds a variant of panel 1's event; Ctrl+E on panel 1, a comment, SAVE EVENT,
// EXIT; then Ctrl+2, Ctrl+S: what is told and what the table holds.
std::string save_a_variant_after_panel_one() {
    RunningWithPanelEvent r;
    const std::string file = r.program.events.events_database->path();
    std::ostringstream out;
    out << "birth time " << (r.program.events.events_database->identity().birth != 0 ? "kept" : "none") << "; ";
    store_a_variant_on_panel_two(r);
    r.messages.answer_next(MessageAnswer::No);  // were the variant asked about, it stays unsaved
    EventEntryWindow& again = r.edit_panel(1);
    r.messages.clear();
    QTest::keyClicks(again.box(C::inp_comments), "recorded time");
    r.click(again, "save_event");
    r.click(again, "inp_exit");
    r.messages.clear();
    r.press_on_panel(2, Qt::Key_S);
    for (const Message& m : r.messages.shown()) out << m.title << ": " << m.text << "; ";
    out << "the table holds " << stored(file) << " in " << r.program.events.events_recordset->record_count()
        << " record";
    return out.str();
}

// One save rule on every file system: panel 2's variant, saved after panel 1 saved the
// record, goes into that record, on the temporary folder's file system and where files
// have no birth time (ramfs, mounted in a namespace of the test's own, which the test
// enters before it starts any window).
TEST(EntryEdits, PanelTwosVariantSavedAfterPanelOneIsSavedOnEveryFileSystem) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const std::string saved = "the table holds Walker|London|9| | in 1 record";
    const std::string refused = test::enter_own_mounts();
    std::string on_ramfs;
    if (refused.empty()) {
        const fs::path ram = fs::temp_directory_path() / ("velmorak_ramfs_" + std::to_string(::getpid()));
        fs::create_directories(ram);
        if (::mount("ramfs", ram.c_str(), "ramfs", 0, nullptr) == 0) {
            const std::string tmpdir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
            ::setenv("TMPDIR", ram.c_str(), 1);  // the program's data folder is made there
            on_ramfs = save_a_variant_after_panel_one();
            tmpdir.empty() ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", tmpdir.c_str(), 1);
            ::umount(ram.c_str());
        }
        fs::remove_all(ram);
    }
    const std::string here = save_a_variant_after_panel_one();
    EXPECT_NE(here.find("; " + saved), std::string::npos) << here;
    if (on_ramfs.empty())
        GTEST_SKIP() << "no file system without birth times: "
                     << (refused.empty() ? std::string("this system refuses ramfs") : refused);
    EXPECT_EQ(on_ramfs, "birth time none; " + saved);
}

// The three deletes through a bookmark or a list row: the event window's DELETE EVENT,
// the event search's and ORGANISE EVENTS'. While "Are you sure?" stands open another
// program changes the event. Its place and comment changed, it is the same event, and Yes
// deletes it. Its first name changed, the record holds another event than the user was
// shown: Yes deletes nothing and says so; shown again (the event search for the event
// window, as its message advises; the lists as read afresh), the event is deleted.
TEST(EntryEdits, ADeleteTakesTheEventTheUserWasShownAndRefusesOnlyAnotherEvent) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const auto search_and_delete = [](RunningWithPanelEvent& r) {
        EventSearchWindow& search = r.shell.event_search_window();
        click_line(search.search_list(), 0);
        QTest::mouseClick(search.button("search_delete"), Qt::LeftButton);
        settle();
    };
    const auto organise_and_delete = [](RunningWithPanelEvent& r) {
        EventTransferWindow& window = r.shell.event_transfer_window();
        click_line(window.events(Side::left), 0);
        QTest::mouseClick(window.button("delete_event_left"), Qt::LeftButton);
        settle();
    };
    const char* const changed_since = "This event has been changed in the event table EVENTS since it was shown";
    const struct {
        const char* what;
        const char* question;
        const char* refusal;  // what a Yes says of a record that holds another event
        std::function<void(RunningWithPanelEvent&)> open, delete_it, show_again;
    } paths[] = {
        {"the event window's DELETE EVENT", "DELETE ACTIVE EVENT ?",
         "now holds another event (another surname, first name, event or version)",
         [](RunningWithPanelEvent& r) { r.edit_panel(1); },
         [](RunningWithPanelEvent& r) { r.click(r.shell.entry_window(), "delete_event"); },
         [&](RunningWithPanelEvent& r) {
             r.press_on_panel(1, Qt::Key_F);
             EventSearchWindow& search = r.shell.event_search_window();
             click_line(search.search_list(), 0);
             QTest::mouseClick(search.button("search_edit"), Qt::LeftButton);
             settle();
         }},
        {"the event search's DELETE EVENT", "DELETE SELECTED EVENT ?", changed_since,
         [](RunningWithPanelEvent& r) { r.press_on_panel(1, Qt::Key_F); }, search_and_delete, {}},
        {"ORGANISE EVENTS' DELETE EVENT", "DELETE SELECTED EVENT ?", changed_since,
         [](RunningWithPanelEvent& r) { organise_active_table(r); }, organise_and_delete, {}},
    };
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> fields;  // changed by another program
        bool same_event;
    } changes[] = {{"its place and comment", {{"F_Place", "Paris"}, {"F_comments", "moved"}}, true},
                   {"its first name", {{"F_Firstname", "Paris"}}, false}};
    for (const auto& path : paths) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(path.what) + ", " + change.what + " changed");
            RunningWithPanelEvent r;
            const std::string file = r.program.events.events_database->path();
            path.open(r);
            r.messages.while_open(path.question, [&] {
                auto rs = db::Database::open(file)->open_table("Events");
                rs->edit();
                for (const auto& [field, value] : change.fields) rs->set(field, value);
                rs->update();
            });
            path.delete_it(r);
            ASSERT_FALSE(r.messages.empty());
            EXPECT_EQ(r.messages.shown().front().title, path.question);
            if (change.same_event) {
                // Nothing told but the question (and, the event search's list read afresh,
                // that the table is empty now).
                for (std::size_t i = 1; i < r.messages.shown().size(); ++i)
                    EXPECT_EQ(r.messages.shown()[i].title, "TABLE EMPTY") << all_told(r.messages);
                EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_Surname"), "(none)") << "deleted";
                continue;
            }
            const std::string told = r.messages.last().text;
            EXPECT_NE(told.find(path.refusal), std::string::npos) << told;
            EXPECT_NE(told.find("Nothing has been deleted."), std::string::npos) << told;
            EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_Firstname"), "Paris") << "kept";

            r.messages.clear();
            if (path.show_again) path.show_again(r);
            path.delete_it(r);
            EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_Surname"), "(none)") << all_told(r.messages);
        }
    }
}

// Another program gives the event of `surname` in `table` the first name `first`.
void rename_by_another_program(const std::string& file, const std::string& table, const std::string& surname,
                               const std::string& first) {
    auto rs = db::Database::open(file)->open_table(table);
    for (rs->move_first(); !rs->eof(); rs->move_next()) {
        if (rs->get("F_Surname").text_or_empty() != surname) continue;
        rs->edit();
        rs->set("F_Firstname", first);
        rs->update();
        return;
    }
    ADD_FAILURE() << surname << " not in " << table;
}

// An empty event table "Archive" in the events database `file`.
void add_archive_table(const std::string& file) {
    auto database = db::Database::open(file);
    database->create_table(event_table_definition("Archive"));
    for (const auto& index : event_table_indexes()) database->create_index("Archive", index);
}

// The lines of a list as the user sees them.
std::vector<std::string> lines_of(QListWidget* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

// ORGANISE EVENTS' DELETE ALL deletes every event of the table. While "Are you sure?"
// stands open another program adds an event and changes the first name of a listed one:
// Yes deletes them too, and the list is empty. EXIT and ORGANISE EVENTS again: the lists
// are empty until a table is clicked, and DELETE ALL, Yes, deletes every event of the
// table the side remembers.
TEST(EntryEdits, DeleteAllDeletesEveryEventOfTheTableAlsoAtALaterOpening) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningWithPanelEvent r;
    const std::string file = r.program.events.events_database->path();
    {
        auto database = db::Database::open(file);
        test::add_event(*database, "Events", "Baker", "Bea");
        test::add_event(*database, "Events", "Carter", "Cy");
    }
    EventTransferWindow& window = organise_active_table(r);
    ASSERT_EQ(window.events(Side::left)->count(), 3);
    r.messages.clear();
    r.messages.while_open("VELMORAK", [&] {
        test::add_event(*db::Database::open(file), "Events", "Dawson", "Di");
        rename_by_another_program(file, "Events", "Carter", "Paris");
    });
    r.messages.answer_next(MessageAnswer::Yes);
    QTest::mouseClick(window.button("delete_all_left"), Qt::LeftButton);
    settle();
    ASSERT_EQ(r.messages.shown().size(), 1u) << all_told(r.messages);
    EXPECT_EQ(r.messages.last().text, "Are you sure you want to delete all the events in the left hand table?\n\n"
                                      "It is the table Events of the events database " + file + ".");
    EXPECT_TRUE(test::surnames(file, "Events").empty());
    EXPECT_EQ(window.events(Side::left)->count(), 0);

    QTest::mouseClick(window.button("exit"), Qt::LeftButton);
    settle();
    {
        auto database = db::Database::open(file);
        test::add_event(*database, "Events", "Evans", "Eve");
        test::add_event(*database, "Events", "Fuller", "Fay");
    }
    QTest::mouseClick(r.main_button("organize"), Qt::LeftButton);
    ASSERT_TRUE(window.isVisible());
    ASSERT_EQ(window.tables(Side::left)->count(), 0);
    ASSERT_EQ(window.events(Side::left)->count(), 0);
    r.messages.clear();
    r.messages.answer_next(MessageAnswer::Yes);
    QTest::mouseClick(window.button("delete_all_left"), Qt::LeftButton);
    settle();
    ASSERT_EQ(r.messages.shown().size(), 1u) << all_told(r.messages);
    EXPECT_EQ(r.messages.last().text, "Are you sure you want to delete all the events in the left hand table?\n\n"
                                      "It is the table Events of the events database " + file + ".");
    EXPECT_TRUE(test::surnames(file, "Events").empty());
    EXPECT_EQ(window.events(Side::left)->count(), 0);
}

// Another file chosen on the left of ORGANISE EVENTS with no table clicked (a copy of the
// active file, or a file with only the table Friends): the list still shows the active
// table's events, and the table chosen in the active file counts on that side no more. DELETE
// ALL, << DELETE EVENT, MOVE EVENT >> and COPY EVENT >> refuse in one message, the words for
// a side without a table first and then the file the side names, and neither file loses or
// gains an event; once the copy's own table is clicked, << DELETE EVENT deletes the copy's
// Walker and the active file keeps its own.
TEST(EntryEdits, AfterAnotherFileIsChosenOnASideNoButtonTakesATableUntilOneOfThatFileIsClicked) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    for (const bool copy : {true, false}) {
        const char* name = copy ? "Copy.zod.mdb" : "Friends of Velmorak.zod.mdb";
        SCOPED_TRACE(name);
        RunningWithPanelEvent r;
        const std::string file = r.program.events.events_database->path();
        add_archive_table(file);
        const std::string other = (fs::path(file).parent_path() / name).string();
        if (copy) {
            fs::copy_file(file, other);
        } else {
            test::make_events_database(other, {"Friends"}).reset();
        }
        EventTransferWindow& window = organise_active_table(r);
        choose_side_table(window, Side::right, file, "Archive");
        Q_EMIT window.chooser(Side::left).file_chosen(name);
        settle();
        ASSERT_EQ(window.events(Side::left)->count(), 1) << "the list stays until a table is clicked";
        for (const char* button : {"delete_all_left", "delete_event_left", "move_event_right", "copy_event_right"}) {
            SCOPED_TRACE(button);
            r.messages.clear();
            r.messages.answer_next(MessageAnswer::Yes);
            click_line(window.events(Side::left), 0);
            QTest::mouseClick(window.button(button), Qt::LeftButton);
            settle();
            ASSERT_EQ(r.messages.shown().size(), 1u) << all_told(r.messages);
            EXPECT_EQ(r.messages.last().title, "NO TABLE SELECTED");
            EXPECT_TRUE(r.messages.last().text.starts_with("You must select a table on the LEFT\n\nThe left side names "
                                                           "the events database " + other))
                << r.messages.last().text;
            EXPECT_EQ(test::surnames(file, "Events").size(), 1u);
            EXPECT_TRUE(test::surnames(file, "Archive").empty());
            if (copy) {
                EXPECT_EQ(test::surnames(other, "Events").size(), 1u);
            }
            EXPECT_EQ(window.events(Side::left)->count(), 1);
        }
        if (!copy) continue;
        QListWidget* tables = window.tables(Side::left);
        QListWidgetItem* events = test::item_named(tables, "Events");
        ASSERT_NE(events, nullptr);
        QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, tables->visualItemRect(events).center());
        settle();
        r.messages.clear();
        r.messages.answer_next(MessageAnswer::Yes);
        click_line(window.events(Side::left), 0);
        QTest::mouseClick(window.button("delete_event_left"), Qt::LeftButton);
        settle();
        for (const Message& m : r.messages.shown()) EXPECT_EQ(m.title, "DELETE SELECTED EVENT ?") << all_told(r.messages);
        EXPECT_TRUE(test::surnames(other, "Events").empty());
        EXPECT_EQ(test::surnames(file, "Events").size(), 1u) << "the active file's own stays";
    }
}

// MOVE EVENT and COPY EVENT take the event the chosen line shows. Another program changes
// its first name after the list was read: the button copies and deletes nothing and says
// so, and the list shows the event as it is; chosen again, it is moved (copied).
TEST(EntryEdits, MoveOrCopyEventTakesOnlyTheEventItsLineShows) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const struct {
        const char* button;
        const char* not_done;
        std::size_t left_in_source;
    } buttons[] = {{"move_event_right", "Nothing has been moved.", 0}, {"copy_event_right", "Nothing has been copied.", 1}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        RunningWithPanelEvent r;
        const std::string file = r.program.events.events_database->path();
        add_archive_table(file);
        EventTransferWindow& window = organise_active_table(r);
        choose_side_table(window, Side::right, file, "Archive");
        ASSERT_EQ(window.events(Side::left)->count(), 1);
        ASSERT_TRUE(lines_of(window.events(Side::left))[0].starts_with("Walker, Ann, Birth, "));
        rename_by_another_program(file, "Events", "Walker", "Paris");
        r.messages.clear();
        click_line(window.events(Side::left), 0);
        QTest::mouseClick(window.button(b.button), Qt::LeftButton);
        settle();
        ASSERT_FALSE(r.messages.empty()) << "the change is told";
        const std::string told = r.messages.last().text;
        EXPECT_NE(told.find("This event has been changed in the event table EVENTS since it was shown"),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find(b.not_done), std::string::npos) << told;
        EXPECT_TRUE(test::surnames(file, "Archive").empty());
        EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_Firstname"), "Paris") << "kept";
        ASSERT_EQ(window.events(Side::left)->count(), 1) << "the list shows the table as it is";
        EXPECT_TRUE(lines_of(window.events(Side::left))[0].starts_with("Walker, Paris, Birth, "));

        r.messages.clear();
        click_line(window.events(Side::left), 0);
        QTest::mouseClick(window.button(b.button), Qt::LeftButton);
        settle();
        EXPECT_TRUE(r.messages.empty()) << all_told(r.messages);
        EXPECT_EQ(RunningWithPanelEvent::field(file, "Archive", "F_Firstname"), "Paris");
        EXPECT_EQ(test::surnames(file, "Events").size(), b.left_in_source);
    }
}

// ORGANISE EVENTS deletes the panel's event; Ctrl+E, ADD EVENT stores it again, EXIT.
// Ctrl+S on the panel is refused (the record it was read from is gone), and the advice
// leads to the copy stored again: the event search lists it, "1" puts it on the panel,
// and Ctrl+S then saves it there without a second copy.
TEST(EntryEdits, TheRefusalOfAnEventDeletedAndStoredAgainLeadsToTheStoredCopy) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningWithPanelEvent r;
    const std::string file = r.program.events.events_database->path();
    EventTransferWindow& window = organise_active_table(r);
    click_line(window.events(Side::left), 0);
    r.messages.answer_next(MessageAnswer::Yes);
    QTest::mouseClick(window.button("delete_event_left"), Qt::LeftButton);
    settle();
    QTest::mouseClick(window.button("exit"), Qt::LeftButton);
    settle();
    ASSERT_EQ(stored(file), "(none)|(none)|(none)|(none)|");
    EventEntryWindow& entry = r.edit_panel(1);
    r.click(entry, "add_event");
    r.click(entry, "inp_exit");
    ASSERT_EQ(r.program.events.events_recordset->record_count(), 1);
    r.messages.clear();

    save_panel_by_keys(r, 1);
    ASSERT_FALSE(r.messages.empty());
    const std::string told = r.messages.last().text;
    EXPECT_NE(told.find("This event has been deleted from the event table EVENTS since it was read."),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("If it has been stored again since, find it in the event search window (menu Events, Search "
                        "for an event, or Ctrl+F) and edit it from there"),
              std::string::npos)
        << told;
    EXPECT_EQ(r.program.events.events_recordset->record_count(), 1);

    r.press_on_panel(1, Qt::Key_F);
    EventSearchWindow& search = r.shell.event_search_window();
    ASSERT_EQ(search.search_list()->count(), 1);
    click_line(search.search_list(), 0);
    QTest::mouseClick(search.button("event_1"), Qt::LeftButton);
    settle();
    r.messages.clear();
    save_panel_by_keys(r, 1);
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    EXPECT_EQ(r.program.events.events_recordset->record_count(), 1);
}

}  // namespace
}  // namespace velmorak
