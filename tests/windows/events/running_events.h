#pragma once
// The running program for the tests of the event tools and the entry window's commands:
// started over a data folder of its own, and with one event typed, added and put on
// panel 1; with the keys and clicks those tests share.

#include "windows/events/event_entry_window.h"
#include "windows/events/event_transfer_window.h"
#include "windows/events/events_database_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/folder_file_chooser.h"
#include "data/events_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

namespace velmorak::test {

struct RunningEventTools : ShellInDataFolder {
    // `copied`: the reference files copied into the data folder (the others are links to the
    // test data's), as a test that locks or changes one needs.
    explicit RunningEventTools(std::vector<std::string> copied = {"option.mdb"})
        : ShellInDataFolder("velmorak_tools_shell_", std::move(copied)) {
        shell.start();
        settle();
        messages.clear();
    }
    ~RunningEventTools() {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }
    QPushButton* main_button(const char* name) { return shell.main_window().findChild<QPushButton*>(name); }
    // A close asked through the window system (the close box).
    static bool close_box(QWidget& window) {
        QCloseEvent event;
        QSpontaneKeyEvent::setSpontaneous(&event);
        // Delivered as the window system delivers it, through the application, whose filters
        // see it before the window does (sendEvent would mark it as the program's).
        QApplication::instance()->notify(&window, &event);
        return event.isAccepted();
    }
    std::vector<std::filesystem::path> backup_folders() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.is_directory() && entry.path().filename().string().starts_with("backup")) found.push_back(entry.path());
        return found;
    }
};

inline QListWidgetItem* item_named(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchStartsWith);
    return found.isEmpty() ? nullptr : found.front();
}

// An event typed in the entry window, added to the active table and copied into event 1.
struct RunningWithPanelEvent : RunningEventTools {
    RunningWithPanelEvent() {
        using C = EntryControl;
        shell.new_event();
        settle();
        EventEntryWindow& entry = shell.entry_window();
        for (const auto& [control, text] :
             {std::pair{C::inp_surname, "Walker"}, {C::inp_firstname, "Ann"}, {C::inp_place, "London"},
              {C::INP_DAY, "14"}, {C::INP_MONTH, "8"}, {C::INP_YEAR, "1975"}, {C::inp_time_zone, "GMT"},
              {C::inp_lat_deg, "51"}, {C::inp_lat_min, "30"}})
            set_box(entry, control, text);
        QTest::mouseClick(entry.button("add_event"), Qt::LeftButton);
        QTest::mouseClick(entry.button("store1"), Qt::LeftButton);
        settle();
        EXPECT_TRUE(answerer.listed.empty()) << answerer.listed.front();
        EXPECT_EQ(program.events.events_recordset->record_count(), 1);
        messages.clear();
    }
    // Ctrl+n on the main window, then Ctrl+`key` (E, S, N ...): a command of the menus on
    // panel n's event.
    void press_on_panel(int n, Qt::Key key) {
        MainWindow& main = shell.main_window();
        QApplication::setActiveWindow(&main);
        main.panel(n)->setFocus();
        QTest::keyClick(main.panel(n), static_cast<Qt::Key>(Qt::Key_0 + n), Qt::ControlModifier);
        QTest::keyClick(main.panel(n), key, Qt::ControlModifier);
        settle();
    }
    // Ctrl+E on panel n (made active first) opens the entry window on its event.
    EventEntryWindow& edit_panel(int n) {
        press_on_panel(n, Qt::Key_E);
        EventEntryWindow& entry = shell.entry_window();
        EXPECT_TRUE(entry.isVisible());
        return entry;
    }
    void click(EventEntryWindow& entry, const char* button) {
        QTest::mouseClick(entry.button(button), Qt::LeftButton);
        settle();
    }
    std::string panel_text(int n, const char* label) {
        return shell.main_window().findChild<QLabel*>(QString("EVENT%1_%2").arg(n).arg(label))->text().toStdString();
    }
    // The one event of a table, read by another connection.
    static std::string field(const std::string& file, const std::string& table, const char* name) {
        auto rs = db::Database::open(file)->open_table(table);
        rs->move_first();
        return rs->eof() ? std::string("(none)") : rs->get(name).text_or_empty();
    }

    ErrorListAnswerer answerer;
};

// What a move killed as it committed may leave in the data folder `data`: a super-journal of
// SQLite's exact form beside the events database `receiving` there, naming the journal of an
// events database in the folder "elsewhere" of `data`, at whose name stands a named pipe
// (and the receiving file's journal, which is not there). The super-journal's path.
inline std::filesystem::path super_journal_naming_a_pipe(const std::filesystem::path& data,
                                                          const std::string& receiving) {
    const std::filesystem::path other = data / "elsewhere" / "Other.zod.mdb";
    std::filesystem::create_directory(other.parent_path());
    make_events_database(other.string(), {"Events"})->close();
    const std::string pipe = other.string() + "-journal";
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::filesystem::path super = data / (receiving + "-mj0A1B2C9D4");
    std::ofstream out(super, std::ios::binary);
    const std::string journals = (data / (receiving + "-journal")).string() + '\0' + pipe + '\0';
    out.write(journals.data(), static_cast<std::streamsize>(journals.size()));
    return super;
}

// Chooses the events database `file_name` and its table `table` in SELECT, and leaves.
inline void select_events_database(RunningEventTools& r, const std::string& file_name,
                                   const char* table = "Events") {
    QTest::mouseClick(r.main_button("open_db"), Qt::LeftButton);
    EventsDatabaseWindow& select = r.shell.events_database_window();
    Q_EMIT select.chooser().file_chosen(QString::fromStdString(file_name));
    QListWidgetItem* chosen = item_named(select.table_list(), table);
    ASSERT_NE(chosen, nullptr);
    QTest::mouseClick(select.table_list()->viewport(), Qt::LeftButton, {},
                      select.table_list()->visualItemRect(chosen).center());
    QTest::mouseClick(select.button("exit"), Qt::LeftButton);
    settle();
}

// Chooses the events database `file` (a path in the chooser's folder) on a side of
// ORGANISE EVENTS and clicks its table `table`.
inline void choose_side_table(EventTransferWindow& window, Side side, const std::string& file, const char* table) {
    Q_EMIT window.chooser(side).file_chosen(QString::fromStdString(std::filesystem::path(file).filename().string()));
    QListWidget* tables = window.tables(side);
    QListWidgetItem* item = item_named(tables, table);
    EXPECT_NE(item, nullptr) << table;
    if (item) QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, tables->visualItemRect(item).center());
}

// Selects "Events" of the active database on the left of ORGANISE EVENTS.
inline EventTransferWindow& organise_active_table(RunningWithPanelEvent& r) {
    QTest::mouseClick(r.main_button("organize"), Qt::LeftButton);
    EventTransferWindow& window = r.shell.event_transfer_window();
    EXPECT_TRUE(window.isVisible());
    choose_side_table(window, Side::left, r.program.events.events_database->path(), "Events");
    return window;
}

// Ctrl+S on panel n of the main window.
inline void save_panel_by_keys(RunningWithPanelEvent& r, int n) {
    MainWindow& main = r.shell.main_window();
    QApplication::setActiveWindow(&main);
    main.panel(n)->setFocus();
    QTest::keyClick(main.panel(n), Qt::Key_S, Qt::ControlModifier);
    settle();
}

// How many times "UPDATE EVENT?" was asked among the messages recorded.
inline int questions_asked(const RecordingMessages& messages) {
    int n = 0;
    for (const Message& m : messages.shown()) n += m.title == "UPDATE EVENT?";
    return n;
}

// Every message recorded, title and text, for a failure's report.
inline std::string all_told(const RecordingMessages& messages) {
    std::string text;
    for (const Message& m : messages.shown()) text += m.title + ": " + m.text + "\n";
    return text;
}

// A click on line `row` of a list.
inline void click_line(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A click on the line that reads exactly `text` (Qt's own search of a list takes "élan"
// for "ÉLAN" and "Caſe" for "Case"), as a user clicks it.
inline void click_line_reading(QListWidget* list, const std::string& text) {
    std::vector<std::string> lines;
    for (int row = 0; row < list->count(); ++row) {
        lines.push_back(list->item(row)->text().toStdString());
        if (lines.back() != text) continue;
        click_line(list, row);
        settle();
        return;
    }
    ADD_FAILURE() << text << " is not listed: " << ::testing::PrintToString(lines);
}

}  // namespace velmorak::test
