// The program started without an events database (the default one locked by another
// program, named with its process while the busy pointer shows the wait): every command
// that reads or writes events says so in one message and goes on, and once the file is
// free, choosing it in SELECT brings the events back and enables every command at once.

#include "core/legacy_numeric.h"
#include "data/events_fixture.h"
#include "platform/db/busy_wait.h"
#include "support/other_process.h"
#include "windows/events/event_search_window.h"
#include "windows/events/running_events.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::set_box;
using test::settle;

using test::lock_held_by_another_program;

struct StartedWithoutEventsDatabase : test::ShellInDataFolder {
    StartedWithoutEventsDatabase() : ShellInDataFolder("velmorak_no_events_db_") {
        test::make_events_database(default_file, {"Events"})->close();
        lock = lock_held_by_another_program(default_file);
        messages.while_open("VELMORAK", [this] { cursor_at_message = busy_pointer(); });
        shell.start();
        settle();
    }
    ~StartedWithoutEventsDatabase() {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }
    QPushButton* main_button(const char* name) { return shell.main_window().findChild<QPushButton*>(name); }
    // The messages a step showed; the step must not end the program.
    std::vector<std::string> said_by(const std::function<void()>& step, const char* what) {
        messages.clear();
        EXPECT_FALSE(test::ends_the_program(step)) << what << " ended the program: "
                                                   << (messages.empty() ? "" : messages.last().text);
        settle();
        std::vector<std::string> said;
        for (const Message& m : messages.shown()) said.push_back(m.text);
        return said;
    }
    void press(Qt::Key key) {
        MainWindow& main = shell.main_window();
        main.show();
        QApplication::setActiveWindow(&main);
        main.panel(1)->setFocus();
        QTest::keyClick(main.panel(1), Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(main.panel(1), key, Qt::ControlModifier);
    }

    // The pointer while a message stands open: busy when it was put up for the wait.
    static bool busy_pointer() {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    }
    QAction* main_action(const char* name) { return shell.main_window().findChild<QAction*>(name); }

    const std::string default_file = (folder.path() / "Velmorak.zod.mdb").string();
    std::optional<bool> cursor_at_message;
    std::unique_ptr<test::OtherProcess> lock;
    test::ErrorListAnswerer answerer;
};

// The one message of a command met without an events database.
void expect_told_no_database(const std::vector<std::string>& said, const char* what) {
    ASSERT_EQ(said.size(), 1u) << what << (said.empty() ? "" : ": " + said.front());
    EXPECT_EQ(said.front(), kNoEventsDatabaseText) << what;
}

TEST(NoEventsDatabase, EveryEventCommandSaysNoEventsDatabaseIsOpenAndChoosingOneLaterWorks) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    StartedWithoutEventsDatabase r;
    ASSERT_FALSE(r.program.events.events_database) << "the start opened the locked file";
    ASSERT_TRUE(r.shell.main_window().isVisible());
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_NE(r.messages.last().text.find("locked by another program"), std::string::npos) << r.messages.last().text;
    EXPECT_NE(r.messages.last().text.find("process " + std::to_string(r.lock->pid())), std::string::npos)
        << r.messages.last().text;
    EXPECT_EQ(r.cursor_at_message, std::optional<bool>(true)) << "the start waited without the busy pointer";
    EXPECT_FALSE(QApplication::overrideCursor()) << "the busy pointer outlived the start";
    for (const char* item : {"chart_new", "chart_search_db"})
        EXPECT_FALSE(r.main_action(item)->isEnabled()) << item << " without an events database";

    // The main window's event commands, by their keys (offered or not): never an end,
    // at most the one message.
    for (const auto& [key, what] : {std::pair{Qt::Key_N, "Ctrl+N"}, {Qt::Key_E, "Ctrl+E"}, {Qt::Key_S, "Ctrl+S"},
                                    {Qt::Key_F, "Ctrl+F"}}) {
        const auto said = r.said_by([&, key = key] { r.press(key); }, what);
        EXPECT_LE(said.size(), 1u) << what;
        if (!said.empty()) {
            EXPECT_EQ(said.front(), kNoEventsDatabaseText) << what;
        }
    }
    // The same commands as the program runs them.
    for (const auto& [command, what] :
         {std::pair<std::function<void()>, const char*>{[&] { r.shell.new_event(); }, "New"},
          {[&] { r.shell.edit_active_event(); }, "Edit"}, {[&] { r.shell.save_active_event(); }, "Save"},
          {[&] { r.shell.search_for_event(); }, "Search"}})
        expect_told_no_database(r.said_by(command, what), what);
    EXPECT_FALSE(r.shell.event_search_window().isVisible());

    // The entry window's record buttons, hidden without an events table, as the program runs
    // them (a hidden button has no place to click).
    EventEntryWindow& entry = r.shell.entry_window();
    entry.show_window();
    settle();
    set_box(entry, EntryControl::inp_surname, "Walker");
    for (const char* button : {"add_event", "save_event"})
        expect_told_no_database(r.said_by([&] { entry.button(button)->click(); }, button), button);
    entry.hide();

    // ORGANISE EVENTS and SELECT TABLES FOR LISTINGS need the active database.
    for (const char* button : {"organize", "listings_tables_options"}) {
        r.shell.main_window().show();
        expect_told_no_database(
            r.said_by([&] { QTest::mouseClick(r.main_button(button), Qt::LeftButton); }, button), button);
        EXPECT_TRUE(r.shell.main_window().isVisible()) << button;
    }

    // SELECT opens; with the file still locked, choosing it is refused with a message.
    r.shell.main_window().show();
    const auto opening = r.said_by([&] { QTest::mouseClick(r.main_button("open_db"), Qt::LeftButton); }, "SELECT");
    EXPECT_TRUE(opening.empty()) << opening.front();
    EventsDatabaseWindow& select = r.shell.events_database_window();
    ASSERT_TRUE(select.isVisible());
    r.cursor_at_message.reset();
    r.messages.while_open("VELMORAK", [&] { r.cursor_at_message = r.busy_pointer(); });
    // One user's action, as a click makes it: one wait for the lock.
    const long waits = db::lock_waits_begun();
    const auto locked = r.said_by(
        [&] {
            const db::UserAction click;
            Q_EMIT select.chooser().file_chosen("Velmorak.zod.mdb");
        },
        "a locked choice");
    EXPECT_EQ(db::lock_waits_begun() - waits, 1);
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_NE(locked.front().find(r.default_file), std::string::npos) << locked.front();
    EXPECT_NE(locked.front().find("process " + std::to_string(r.lock->pid())), std::string::npos) << locked.front();
    EXPECT_EQ(r.cursor_at_message, std::optional<bool>(true)) << "SELECT waited without the busy pointer";
    EXPECT_FALSE(QApplication::overrideCursor());

    // The file free again: choosing it and its table makes it the active table.
    r.lock->kill();
    const auto freed = r.said_by(
        [&] {
            Q_EMIT select.chooser().file_chosen("Velmorak.zod.mdb");
            QListWidgetItem* table = test::item_named(select.table_list(), "Events");
            ASSERT_NE(table, nullptr);
            select.table_list()->setCurrentItem(table);
            Q_EMIT select.table_list()->itemClicked(table);
        },
        "choosing the freed database");
    // The commands that need an events table are there as soon as it is chosen.
    for (const char* item : {"chart_new", "chart_search_db"})
        EXPECT_TRUE(r.main_action(item)->isEnabled()) << item << " after SELECT";
    QTest::mouseClick(select.button("exit"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(r.shell.main_window().isVisible());
    // Ctrl+N runs New: it asks first about the edit of Walker typed above, kept nowhere else.
    const auto by_key = r.said_by([&] { r.press(Qt::Key_N); }, "Ctrl+N after SELECT");
    ASSERT_FALSE(by_key.empty()) << "Ctrl+N did nothing";
    EXPECT_TRUE(by_key.front().starts_with("The Event has changed - do you want to save it")) << by_key.front();
    for (const std::string& said : by_key) EXPECT_NE(said, kNoEventsDatabaseText);
    EXPECT_TRUE(r.shell.entry_window().isVisible());
    ASSERT_TRUE(r.program.events.events_database);
    ASSERT_TRUE(r.program.events.events_recordset);
    EXPECT_EQ(upper_case(r.program.events.db_table), "EVENTS");

}

}  // namespace
}  // namespace velmorak
