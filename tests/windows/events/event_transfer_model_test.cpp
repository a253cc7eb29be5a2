// The transfer window's rules: the sides and their lists, the checks before anything
// is opened, the messages of each button, and the way out.

#include "windows/events/event_transfer_model.h"

#include "data/events_fixture.h"
#include "support/fault_vfs.h"
#include "support/other_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace velmorak {
namespace {

using test::add_event;
using test::make_events_database;

// A.zod.mdb: "Events" (the active table: Smith, Brown, Jones) and "Other";
// B.zod.mdb: "Events" (Jones, Young).
struct TransferWindow : ::testing::Test {
    void SetUp() override {
        auto a = make_events_database(folder.folder() + "A.zod.mdb", {"Events", "Other"});
        for (const char* s : {"Smith", "Brown", "Jones"}) add_event(*a, "Events", s, "X");
        auto b = make_events_database(folder.folder() + "B.zod.mdb", {"Events"});
        for (const char* s : {"Jones", "Young"}) add_event(*b, "Events", s, "X");
        w.location.db_path = folder.folder();
        w.location.db_name = "A.zod.mdb";
        w.location.db_table = "Events";
        w.store.open_events_database();
        w.store.open_events_table();
        saved = {"A.zod.mdb", folder.folder(), "Events", "Date_Name"};
        EXPECT_EQ(model.open(), folder.str());
    }
    void choose(Side side, const char* file, const char* table) {
        model.choose_database(side, folder.str(), file);
        const auto& tables = model.view(side).tables;
        model.choose_table(side, static_cast<int>(std::find(tables.begin(), tables.end(), table) - tables.begin()));
    }
    void choose_event(Side side, const std::string& surname) {
        const auto& events = model.view(side).events;
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i].text.starts_with(surname + ",")) return model.choose_event(side, static_cast<int>(i));
        ADD_FAILURE() << surname;
    }
    std::vector<std::string> lines(Side side) const {
        std::vector<std::string> out;
        for (const auto& line : model.view(side).events) out.push_back(line.text.substr(0, line.text.find(',')));
        return out;
    }
    std::string last() const { return w.messages.empty() ? std::string() : w.messages.last().text; }

    test::TempFolder folder;
    test::EventWorld w{folder.str()};
    TransferSides sides;
    SavedEventsLocation saved;
    EventTransferModel model{sides, w.store, w.location, w.entry, w.slots, saved, w.messages};
};

// A database another program holds locked (a write lock on the whole file, as a program
// writing it holds) is named with the program, the side is left empty, and the window goes
// on: the same file lists its tables once the other program lets go.
TEST_F(TransferWindow, ADatabaseLockedByAnotherProgramIsNamedWithTheProgramAndTheSideLeftEmpty) {
    choose(Side::right, "A.zod.mdb", "Other");
    const std::string locked = folder.folder() + "B.zod.mdb";
    const auto held = test::lock_held_by_another_program(locked);
    test::OtherProcess& other = *held;
    const std::string program = test::program_name_of(other.pid());
    model.choose_database(Side::right, folder.str(), "B.zod.mdb");
    EXPECT_NE(last().find("The events database " + locked + " cannot be opened: it is locked by another program (" +
                          program + ", process " + std::to_string(other.pid()) + ")"),
              std::string::npos)
        << last();
    EXPECT_EQ(last().find("Error opening database"), std::string::npos) << last();
    EXPECT_TRUE(model.view(Side::right).tables.empty());
    EXPECT_TRUE(model.view(Side::right).events.empty());
    // The side has no table for the buttons: none takes the table it named before.
    const auto buttons_find_no_table = [&] {
        EXPECT_EQ(model.side(Side::right).db_table, "");
        choose(Side::left, "A.zod.mdb", "Events");
        choose_event(Side::left, "Smith");
        model.copy_event(Side::right);
        EXPECT_EQ(last(), "You must select a table on the RIGHT");
        model.delete_all(Side::right);
        EXPECT_EQ(last(), "You must select a table on the RIGHT");
    };
    buttons_find_no_table();

    other.kill();
    model.choose_database(Side::right, folder.str(), "B.zod.mdb");
    EXPECT_EQ(model.view(Side::right).tables, (std::vector<std::string>{"Events"}));

    // Locked again once its tables are listed: the table chosen then names the lock too.
    const auto again = test::lock_held_by_another_program(locked);
    model.choose_table(Side::right, 0);
    EXPECT_NE(last().find("The events database " + locked + " cannot be opened: it is locked by another program ("),
              std::string::npos)
        << last();
    EXPECT_NE(last().find("process " + std::to_string(again->pid()) + ")"), std::string::npos) << last();
    EXPECT_EQ(last().find("Error opening"), std::string::npos) << last();
    EXPECT_TRUE(model.view(Side::right).events.empty());
    EXPECT_TRUE(model.view(Side::right).tables.empty());
    buttons_find_no_table();
}

// A damaged file chosen on a side that shows another file's table (Second.zod.mdb's table
// Friends) is named, and the side names it: its folder and file are the file chosen, while
// its table list, table name and events list stay as they were (only another program's lock
// empties the side), and the program's active database is not touched. No message says the
// side keeps the file it showed: each button opens the side's file checked whole and refuses
// it naming it, so nothing of either file is taken or lost.
TEST_F(TransferWindow, ADamagedFileChosenOnASideIsTheSidesFileAndEveryButtonRefusesIt) {
    const std::string second = folder.folder() + "Second.zod.mdb";
    {
        auto db = make_events_database(second, {"Friends"});
        for (const char* s : {"Walker", "Young"}) add_event(*db, "Friends", s, "X");
    }
    const std::string damaged = folder.folder() + "Damaged.zod.mdb";
    test::make_damaged_events_database(damaged);
    const auto bytes = [&] {
        std::ifstream in(damaged, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string damaged_bytes = bytes();
    const auto stored = [&](const std::string& file, const char* table) {
        std::vector<std::string> names = test::surnames(file, table);
        std::sort(names.begin(), names.end());
        return names;
    };
    // The left side on A.zod.mdb's Events, the right on Second.zod.mdb's Friends, then the
    // damaged file chosen on the right.
    const auto choose_damaged_on_the_right = [&] {
        choose(Side::left, "A.zod.mdb", "Events");
        choose(Side::right, "Second.zod.mdb", "Friends");
        w.messages.clear();
        model.choose_database(Side::right, folder.str(), "Damaged.zod.mdb");
    };
    choose_damaged_on_the_right();
    ASSERT_EQ(w.messages.shown().size(), 1u);
    EXPECT_TRUE(last().starts_with("Error opening database")) << last();
    EXPECT_NE(last().find(damaged + "' is damaged"), std::string::npos) << last();
    EXPECT_EQ(last().find("keeps"), std::string::npos) << last();
    EXPECT_EQ(model.side(Side::right).file(), damaged);
    EXPECT_EQ(model.side(Side::right).db_table, "Friends");
    EXPECT_EQ(model.view(Side::right).tables, (std::vector<std::string>{"Friends"}));
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Walker", "Young"}));
    EXPECT_EQ(w.location.db_name, "A.zod.mdb");
    EXPECT_EQ(w.location.db_table, "Events");

    const struct {
        const char* button;
        std::function<void()> press;
        const char* told;  // what the refusal says
    } buttons[] = {
        {"DELETE EVENT >>", [&] { choose_event(Side::right, "Walker"); model.delete_event(Side::right); },
         "Error deleting event\nThe database file '"},
        {"COPY EVENT >>", [&] { choose_event(Side::left, "Smith"); model.copy_event(Side::right); },
         "The event was not transferred: The database file '"},
        {"<< MOVE EVENT", [&] { choose_event(Side::right, "Young"); model.move_event(Side::left); },
         "The event was not transferred: The database file '"},
        {"COPY ALL >>", [&] { model.copy_all(Side::right); }, "COPY ALL stopped: The database file '"},
        {"DELETE ALL >>", [&] { model.delete_all(Side::right); },
         "The list showed the events of the table Friends of Second.zod.mdb, so none has been deleted. "
         "Damaged.zod.mdb could not be opened."},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        choose_damaged_on_the_right();
        w.messages.clear();
        w.messages.answer_next(MessageAnswer::Yes);
        b.press();
        std::string told;
        for (const Message& m : w.messages.shown()) {
            if (m.buttons == MessageButtons::Ok) told += m.text + "\n";
        }
        EXPECT_NE(told.find(b.told), std::string::npos) << told;
        EXPECT_NE(told.find(damaged + "' is damaged"), std::string::npos) << told;
        EXPECT_EQ(stored(second, "Friends"), (std::vector<std::string>{"Walker", "Young"}));
        EXPECT_EQ(stored(folder.folder() + "A.zod.mdb", "Events"), (std::vector<std::string>{"Brown", "Jones", "Smith"}));
        EXPECT_EQ(bytes(), damaged_bytes);
    }

    // Second.zod.mdb chosen again: its tables and events, and the buttons act there.
    choose(Side::right, "Second.zod.mdb", "Friends");
    choose_event(Side::left, "Smith");
    w.messages.clear();
    model.copy_event(Side::right);
    EXPECT_TRUE(w.messages.empty()) << last();
    EXPECT_EQ(stored(second, "Friends"), (std::vector<std::string>{"Smith", "Walker", "Young"}));
}

TEST_F(TransferWindow, EachSideWalksFromAFileToItsTablesAndEvents) {
    model.choose_database(Side::left, folder.str(), "A.zod.mdb");
    EXPECT_EQ(model.view(Side::left).tables, (std::vector<std::string>{"Events", "Other"}));
    EXPECT_EQ(model.side(Side::left).db_path, folder.folder());
    model.choose_table(Side::left, 0);
    EXPECT_EQ(lines(Side::left), (std::vector<std::string>{"Brown", "Jones", "Smith"}));
    EXPECT_EQ(model.view(Side::left).events[0].text, "Brown, X, Birth, 1");

    // Another database on the side: only its table list changes.
    model.choose_database(Side::left, folder.str(), "B.zod.mdb");
    EXPECT_EQ(model.view(Side::left).tables, (std::vector<std::string>{"Events"}));
    EXPECT_EQ(model.side(Side::left).db_table, "Events");
    EXPECT_EQ(lines(Side::left).size(), 3u);
    // A file that is not there: told, the side names it, and its table list stays.
    model.choose_database(Side::left, folder.str(), "Nothing.zod.mdb");
    EXPECT_EQ(last(), "Error opening database");
    EXPECT_EQ(model.view(Side::left).tables.size(), 1u);
    EXPECT_EQ(model.side(Side::left).db_name, "Nothing.zod.mdb");

    // The program's active table stays as it was throughout.
    EXPECT_EQ(w.location.db_name, "A.zod.mdb");
    EXPECT_EQ(w.hooks.ac_db, "A");

    // A later opening has empty lists but the same sides.
    EXPECT_EQ(model.open(), folder.str());
    EXPECT_TRUE(model.view(Side::left).events.empty());
    EXPECT_EQ(model.side(Side::left).db_name, "Nothing.zod.mdb");
}

TEST_F(TransferWindow, NothingHappensUntilTheSidesAndTheEventAreChosen) {
    model.copy_event(Side::right);
    EXPECT_EQ(last(), "You must select a table on the LEFT");
    choose(Side::left, "A.zod.mdb", "Events");
    model.move_all(Side::right);
    EXPECT_EQ(last(), "You must select a table on the RIGHT");
    choose_event(Side::left, "Brown");
    w.messages.answer_next(MessageAnswer::No);
    model.delete_event(Side::left);  // one side is enough for a deletion
    EXPECT_EQ(w.messages.last().title, "DELETE SELECTED EVENT ?");

    choose(Side::right, "a.ZOD.mdb", "Events");  // the file in other letters
    for (auto act : {&EventTransferModel::copy_event, &EventTransferModel::move_event}) {
        (model.*act)(Side::right);
        EXPECT_EQ(w.messages.last().title, "IDENTICAL SOURCE AND DESTINATION TABLES!");
    }
    choose(Side::right, "B.zod.mdb", "Events");
    // The chosen event is on the left; these act on the right's.
    const struct {
        void (EventTransferModel::*act)(Side);
        Side side;
        const char* text;
    } unchosen[] = {{&EventTransferModel::copy_event, Side::left, "You must first select an event to copy"},
                    {&EventTransferModel::move_event, Side::left, "You must first select an event to move"},
                    {&EventTransferModel::delete_event, Side::right, "You must first select an event to delete"}};
    for (const auto& c : unchosen) {
        (model.*c.act)(c.side);
        EXPECT_EQ(last(), c.text);
        EXPECT_EQ(w.messages.last().title, "NO EVENT SELECTED");
    }
    EXPECT_EQ(lines(Side::left).size(), 3u);
    EXPECT_EQ(lines(Side::right).size(), 2u);
}

TEST_F(TransferWindow, OneEventCopiedMovedOrDeletedAndTheRefusalTold) {
    choose(Side::left, "A.zod.mdb", "Events");
    choose(Side::right, "B.zod.mdb", "Events");
    choose_event(Side::left, "Smith");
    model.copy_event(Side::right);
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Jones", "Smith", "Young"}));
    EXPECT_EQ(lines(Side::left).size(), 3u);
    EXPECT_EQ(model.view(Side::left).chosen_event, -1) << "the lists are read afresh";

    choose_event(Side::left, "Jones");
    model.move_event(Side::right);
    EXPECT_EQ(last(), "Event:  Jones, X, Birth, 1\n"
                      "was not written to the destination table as it contains one with the identical name.");
    EXPECT_EQ(lines(Side::left).size(), 3u) << "a refused move keeps its source";

    choose_event(Side::right, "Young");
    model.move_event(Side::left);
    EXPECT_EQ(lines(Side::left), (std::vector<std::string>{"Brown", "Jones", "Smith", "Young"}));
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Jones", "Smith"}));

    choose_event(Side::right, "Smith");
    model.delete_event(Side::right);
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Jones"}));

    // The destination table deleted by another program meanwhile: told, nothing changes.
    db::Database::open(folder.folder() + "B.zod.mdb")->delete_table("Events");
    choose_event(Side::left, "Brown");
    model.move_event(Side::right);
    EXPECT_TRUE(last().starts_with("Error opening destination table")) << last();
    EXPECT_NE(last().find("The destination is the table Events of the events database " + folder.folder() + "B.zod.mdb."),
              std::string::npos)
        << last();
    EXPECT_EQ(lines(Side::left), (std::vector<std::string>{"Brown", "Jones", "Smith", "Young"}));
    EXPECT_EQ(model.view(Side::left).chosen_event, 0) << "after a message the lists keep their choice";
}

TEST_F(TransferWindow, WholeTablesTellWhatStayedBehindOrThatNothingChanged) {
    choose(Side::left, "A.zod.mdb", "Events");
    choose(Side::right, "B.zod.mdb", "Events");
    w.messages.clear();
    model.move_all(Side::right, [](long done, long) { return done < 2; });
    EXPECT_EQ(last(), "MOVE ALL was cancelled: both tables are as they were.");
    EXPECT_EQ(lines(Side::left).size(), 3u);

    model.copy_all(Side::left);  // Jones and Young into A: Jones is there
    EXPECT_EQ(last(), "COPY ALL did not copy 1 events whose names the destination table holds already");
    EXPECT_EQ(lines(Side::left), (std::vector<std::string>{"Brown", "Jones", "Smith", "Young"}));

    model.move_all(Side::right);
    EXPECT_EQ(last(), "MOVE ALL did not delete some source events where duplicate destination names already existed "
                      "(2 left in the source table)");
    EXPECT_EQ(lines(Side::left), (std::vector<std::string>{"Jones", "Young"}));
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Brown", "Jones", "Smith", "Young"}));

    w.messages.answer_next(MessageAnswer::No);
    model.delete_all(Side::left);
    EXPECT_EQ(w.messages.last().text, "Are you sure you want to delete all the events in the left hand table?");
    EXPECT_EQ(lines(Side::left).size(), 2u);
    model.delete_all(Side::left);
    EXPECT_TRUE(lines(Side::left).empty());
}

// A later opening keeps the sides but lists nothing until a table is chosen: DELETE ALL,
// after its question, deletes every event of the remembered table, one another program
// added since among them.
TEST_F(TransferWindow, DeleteAllOfALaterOpeningDeletesTheRememberedTable) {
    choose(Side::left, "A.zod.mdb", "Events");
    model.open();
    add_event(*db::Database::open(folder.folder() + "A.zod.mdb"), "Events", "Zed", "X");
    w.messages.clear();
    model.delete_all(Side::left);
    ASSERT_EQ(w.messages.shown().size(), 1u) << last();
    EXPECT_EQ(last(), "Are you sure you want to delete all the events in the left hand table?");
    EXPECT_TRUE(test::surnames(folder.folder() + "A.zod.mdb", "Events").empty());
    EXPECT_TRUE(lines(Side::left).empty());
}

// Another file chosen on a side keeps the list of the table read before until a table is
// chosen. A one-event button takes the event of the chosen line's name from the file
// chosen since (C, a copy of A), as it would after a click on the table: A keeps its
// events. A name that file lacks, or a table it lacks, is told, and nothing changes.
TEST_F(TransferWindow, OneEventOfAListOfAnotherFileIsTakenByItsNameFromTheFileChosenSince) {
    const struct {
        const char* name;
        std::function<void()> act;
        std::size_t copy_after, right_after;  // events of C and B once done
    } cases[] = {
        {"DELETE EVENT", [&] { model.delete_event(Side::left); }, 2, 2},
        {"MOVE EVENT", [&] { model.move_event(Side::right); }, 2, 3},
        {"COPY EVENT", [&] { model.copy_event(Side::right); }, 3, 3},
    };
    const auto events = [&](const std::string& file) {
        return test::surnames(folder.folder() + file, "Events").size();
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // C: a copy of A; D: a copy of A without Smith; E: a file without the table Events;
        // B: two events.
        const std::string id = std::to_string(++n);
        const std::string copy_file = "C" + id + ".zod.mdb", lacking = "D" + id + ".zod.mdb",
                          tableless = "E" + id + ".zod.mdb", right_file = "B" + id + ".zod.mdb";
        for (const std::string& f : {copy_file, lacking})
            std::filesystem::copy_file(folder.folder() + "A.zod.mdb", folder.folder() + f);
        {
            auto d = db::Database::open(folder.folder() + lacking)->open_table("Events");
            for (d->move_first(); !d->eof(); d->move_next())
                if (d->get("F_Surname").as_text() == "Smith") d->delete_record();
        }
        make_events_database(folder.folder() + tableless, {"Other"}).reset();
        auto b = make_events_database(folder.folder() + right_file, {"Events"});
        for (const char* s : {"Jones", "Young"}) add_event(*b, "Events", s, "X");
        b.reset();
        choose(Side::right, right_file.c_str(), "Events");

        for (const auto& [file, told] : {std::pair{lacking, "Error opening source event"},
                                         std::pair{tableless, "Error opening source table"}}) {
            choose(Side::left, "A.zod.mdb", "Events");
            choose_event(Side::left, "Smith");
            model.choose_database(Side::left, folder.str(), file);
            w.messages.clear();
            c.act();
            EXPECT_TRUE(last().starts_with(told)) << last();
            EXPECT_NE(last().find("The event Smith, X, Birth, 1 of the table Events of the events database " +
                                  folder.folder() + file + "."),
                      std::string::npos)
                << last();
            EXPECT_EQ(events("A.zod.mdb"), 3u);
            EXPECT_EQ(events(right_file), 2u);
        }
        EXPECT_EQ(events(lacking), 2u);

        choose(Side::left, "A.zod.mdb", "Events");
        choose_event(Side::left, "Smith");
        model.choose_database(Side::left, folder.str(), copy_file);
        ASSERT_EQ(lines(Side::left), (std::vector<std::string>{"Brown", "Jones", "Smith"}))
            << "the list stays until a table is chosen";
        w.messages.clear();
        c.act();
        for (const auto& m : w.messages.shown())
            EXPECT_EQ(m.title, "DELETE SELECTED EVENT ?") << m.text;
        EXPECT_EQ(events("A.zod.mdb"), 3u);
        EXPECT_EQ(events(copy_file), c.copy_after);
        EXPECT_EQ(events(right_file), c.right_after);
        EXPECT_EQ(lines(Side::left).size(), c.copy_after) << "the side's table of the file chosen, listed";
    }
}

// DELETE ALL where the list shows the events of another file's table (another file chosen,
// no table clicked) deletes none, says which table the list showed and what the side
// names now, and lists it: a copy of the file (C) keeps its events, and a file without
// the side's table is said to lack it.
TEST_F(TransferWindow, DeleteAllOfAListOfAnotherFileTakesNothingAndSaysWhatTheSideNamesNow) {
    std::filesystem::copy_file(folder.folder() + "A.zod.mdb", folder.folder() + "C.zod.mdb");
    make_events_database(folder.folder() + "Friends of Velmorak.zod.mdb", {"Friends"}).reset();
    const struct {
        const char* file;
        std::vector<std::string> told;
        std::size_t listed;
    } cases[] = {
        {"C.zod.mdb",
         {"The list showed the events of the table Events of A.zod.mdb, so none has been deleted. It now shows the "
          "table Events of C.zod.mdb (3 events): press DELETE ALL again to delete them."},
         3},
        {"Friends of Velmorak.zod.mdb",
         {"Error opening table",
          "The list showed the events of the table Events of A.zod.mdb, so none has been deleted. Friends of "
          "Velmorak.zod.mdb has no table Events: choose one of its tables."},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        choose(Side::left, "A.zod.mdb", "Events");
        model.choose_database(Side::left, folder.str(), c.file);
        w.messages.clear();
        model.delete_all(Side::left);
        std::vector<std::string> told;
        for (const auto& m : w.messages.shown()) told.push_back(m.text);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(test::surnames(folder.folder() + "A.zod.mdb", "Events").size(), 3u);
        EXPECT_EQ(test::surnames(folder.folder() + "C.zod.mdb", "Events").size(), 3u);
        EXPECT_EQ(lines(Side::left).size(), c.listed);
    }
    // Pressed again, the list being of the side's table: the question, and C is emptied.
    w.messages.clear();
    model.choose_database(Side::left, folder.str(), "C.zod.mdb");
    model.choose_table(Side::left, 0);
    model.delete_all(Side::left);
    EXPECT_EQ(last(), "Are you sure you want to delete all the events in the left hand table?");
    EXPECT_TRUE(test::surnames(folder.folder() + "C.zod.mdb", "Events").empty());
    EXPECT_EQ(test::surnames(folder.folder() + "A.zod.mdb", "Events").size(), 3u);
}

TEST_F(TransferWindow, ATableGoesOnlyAfterAYesAndNeverFromTheActiveDatabase) {
    choose(Side::left, "A.zod.mdb", "Other");
    model.delete_table(Side::left);
    EXPECT_EQ(w.messages.last().title, "CANNOT DELETE THIS TABLE");
    EXPECT_EQ(last(), "You cannot delete a table from the active database");

    model.choose_database(Side::right, folder.str(), "B.zod.mdb");
    model.delete_table(Side::right);
    EXPECT_EQ(last(), "You must first select a table to delete");
    model.choose_table(Side::right, 0);
    choose(Side::left, "B.zod.mdb", "Events");  // the same table on both sides
    w.messages.answer_next(MessageAnswer::No);
    model.delete_table(Side::right);
    EXPECT_EQ(model.view(Side::right).tables.size(), 1u);
    model.delete_table(Side::right);
    EXPECT_TRUE(model.view(Side::right).tables.empty());
    EXPECT_TRUE(model.side(Side::left).db_table.empty()) << "the other side showed it too";
    EXPECT_TRUE(lines(Side::left).empty());
}

// Leaving gives the active table back. A panel's event moved out of it keeps the bookmark
// of the record it was read from, so that a save of the panel's copy says where the event
// went instead of putting it back (it would then stand in both tables); one deleted there
// keeps its bookmark too, and a save of it says that it was deleted.
TEST_F(TransferWindow, LeavingReopensTheActiveTableAndASaveOfAMovedEventSaysWhereItWent) {
    w.location.events_recordset->seek("=", {"Smith", "X", "Birth", "1"});
    const std::string smith = w.store.current_bookmark();
    w.location.events_recordset->seek("=", {"Brown", "X", "Birth", "1"});
    const std::string brown = w.store.current_bookmark();
    w.slots.slots[2][0] = smith;
    w.slots.slots[3][0] = brown;
    w.entry.event_bookmark = smith;

    choose(Side::left, "A.zod.mdb", "Events");
    choose(Side::right, "B.zod.mdb", "Events");
    choose_event(Side::left, "Smith");
    model.move_event(Side::right);
    choose_event(Side::left, "Brown");
    model.delete_event(Side::left);
    model.leave();
    EXPECT_EQ(w.location.db_name, "A.zod.mdb");
    EXPECT_EQ(w.location.events_recordset->table_name(), "Events");
    EXPECT_EQ(w.location.events_index, "Name_Event");
    EXPECT_EQ(w.slots.slots[2][0], smith);
    EXPECT_EQ(w.entry.event_bookmark, smith);
    EXPECT_EQ(w.slots.slots[3][0], brown) << "a deleted event keeps its bookmark";

    w.messages.clear();
    EXPECT_FALSE(w.store.save_event());
    const std::string moved_to = "This event has been moved from the event table EVENTS to the event table EVENTS of "
                                 "the events database " + folder.folder() + "B.zod.mdb since it was read.";
    EXPECT_EQ(last().substr(0, moved_to.size()), moved_to) << last();
    EXPECT_NE(last().find("It has not been saved."), std::string::npos) << last();
    EXPECT_EQ(test::surnames(folder.folder() + "A.zod.mdb", "Events"), std::vector<std::string>{"Jones"});

    w.entry.event_bookmark = brown;
    EXPECT_FALSE(w.store.save_event());
    EXPECT_NE(last().find("This event has been deleted from the event table EVENTS since it was read."),
              std::string::npos)
        << last();
    EXPECT_EQ(test::surnames(folder.folder() + "A.zod.mdb", "Events"), std::vector<std::string>{"Jones"});
}

// The disk fails as the move is finished (the folder's sync after the super-journal's
// deletion), when both files are final: the window tells the move as done, its lists show
// the files, and the moved events are known as moved.
TEST_F(TransferWindow, AnErrorAfterAFinalMoveIsToldAsDoneAndTheListsAndTheMovedEventsFollowTheFiles) {
    w.location.events_recordset->seek("=", {"Smith", "X", "Birth", "1"});
    const std::string smith = w.store.current_bookmark();
    w.slots.slots[2][0] = smith;
    {
        // In place before the window's connections are opened.
        test::FaultVfs vfs([](test::FileOp op, const std::string& path) {
            return op == test::FileOp::remove && path.find("-mj") != std::string::npos ? SQLITE_IOERR_DIR_FSYNC
                                                                                        : SQLITE_OK;
        });
        choose(Side::left, "A.zod.mdb", "Events");
        choose(Side::right, "B.zod.mdb", "Events");
        w.messages.clear();
        model.move_all(Side::right);
        model.transfer().close();
    }
    std::string told;
    for (const auto& message : w.messages.shown()) told += message.text + "\n";
    EXPECT_NE(told.find("MOVE ALL was done, though the disk reported an error"), std::string::npos) << told;
    EXPECT_EQ(told.find("Nothing was transferred"), std::string::npos) << told;
    EXPECT_EQ(lines(Side::left), (std::vector<std::string>{"Jones"})) << "Jones stays: B holds one";
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Brown", "Jones", "Smith", "Young"}));
    model.leave();
    EXPECT_EQ(w.slots.slots[2][0], smith);
    EXPECT_NE(w.store.bookmark_refusal(smith, true).find("has been moved from the event table EVENTS"),
              std::string::npos)
        << "Smith was moved, as the files show";
}

}  // namespace
}  // namespace velmorak
