// The transfer window's rules: the sides and their lists, the checks before anything
// is opened, the messages of each button, and the way out.

#include "windows/events/event_transfer_model.h"

#include "data/events_fixture.h"
#include "data/event_tables.h"
#include "platform/db/busy_wait.h"
#include "support/fault_vfs.h"
#include "support/one_action.h"
#include "support/other_process.h"

#include "active_file_cases.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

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

std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The left side on A.zod.mdb's Events (Brown, Jones, Smith), the right on Second.zod.mdb's
// Friends (Walker, Young), and then a file that does not open chosen on the right.
struct SideThatDoesNotOpen : TransferWindow {
    void SetUp() override {
        TransferWindow::SetUp();
        auto db = make_events_database(second, {"Friends"});
        for (const char* s : {"Walker", "Young"}) add_event(*db, "Friends", s, "X");
    }
    void choose_on_the_right(const std::string& file_name) {
        choose(Side::left, "A.zod.mdb", "Events");
        choose(Side::right, "Second.zod.mdb", "Friends");
        w.messages.clear();
        model.choose_database(Side::right, folder.str(), file_name);
    }
    // The messages with an OK button alone (refusals, not questions).
    std::vector<std::string> told() const {
        std::vector<std::string> out;
        for (const Message& m : w.messages.shown())
            if (m.buttons == MessageButtons::Ok) out.push_back(m.text);
        return out;
    }
    // Every button that takes the right side's table, pressed after `file_name` is chosen
    // there: the table of Second.zod.mdb counts there no more, so each refuses in one message,
    // the words for a side without a table first and then the file the side names; no list
    // changes and no file changes.
    void every_button_refuses(const std::string& file_name) {
        const std::string why = "The right side names the events database " + folder.folder() + file_name;
        const std::vector<std::string> left = {"Brown", "Jones", "Smith"}, right = {"Walker", "Young"};
        const char* no_table = "You must select a table on the RIGHT";
        const struct {
            const char* button;
            Side from;            // the side of the event chosen first, where one is
            const char* event;    // its surname; none for the whole-table buttons
            std::function<void()> press;
            const char* words;
            std::vector<std::string> left_after, right_after;
            bool asks;  // a question comes first
        } buttons[] = {
            {"<< COPY EVENT", Side::right, "Walker", [&] { model.copy_event(Side::left); }, no_table, left, right, false},
            {"COPY EVENT >>", Side::left, "Smith", [&] { model.copy_event(Side::right); }, no_table, left, right, false},
            {"<< MOVE EVENT", Side::right, "Young", [&] { model.move_event(Side::left); }, no_table, left, right, false},
            {"MOVE EVENT >>", Side::left, "Smith", [&] { model.move_event(Side::right); }, no_table, left, right, false},
            {"DELETE EVENT >>", Side::right, "Walker", [&] { model.delete_event(Side::right); }, no_table, left, right,
             false},
            {"<< COPY ALL", Side::left, nullptr, [&] { model.copy_all(Side::left); }, no_table, left, right, false},
            {"COPY ALL >>", Side::left, nullptr, [&] { model.copy_all(Side::right); }, no_table, left, right, false},
            {"<< MOVE ALL", Side::left, nullptr, [&] { model.move_all(Side::left); }, no_table, left, right, false},
            {"MOVE ALL >>", Side::left, nullptr, [&] { model.move_all(Side::right); }, no_table, left, right, false},
            {"DELETE ALL >>", Side::left, nullptr, [&] { model.delete_all(Side::right); }, no_table, left, right, false},
            {"DELETE TABLE >>", Side::left, nullptr, [&] { model.delete_table(Side::right); },
             "You must first select a table to delete", left, right, false},
        };
        const std::string chosen = folder.folder() + file_name;
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.button);
            choose_on_the_right(file_name);
            if (b.event) choose_event(b.from, b.event);
            const std::array<int, 2> chosen_events = {model.view(Side::left).chosen_event,
                                                      model.view(Side::right).chosen_event};
            const std::string a_bytes = bytes_of(folder.folder() + "A.zod.mdb"), second_bytes = bytes_of(second),
                              chosen_bytes = bytes_of(chosen);
            w.messages.clear();
            w.messages.answer_next(MessageAnswer::Yes);
            b.press();
            ASSERT_EQ(told().size(), 1u) << ::testing::PrintToString(told());
            EXPECT_TRUE(told()[0].starts_with(std::string(b.words) + "\n\n" + why)) << told()[0];
            EXPECT_EQ(w.messages.shown().size(), b.asks ? 2u : 1u);
            EXPECT_EQ(lines(Side::left), b.left_after);
            EXPECT_EQ(lines(Side::right), b.right_after);
            // A list kept keeps its chosen event; an emptied one has none.
            for (Side side : {Side::left, Side::right}) {
                const bool kept = lines(side) == (side == Side::left ? left : right);
                EXPECT_EQ(model.view(side).chosen_event, kept ? chosen_events[static_cast<std::size_t>(side)] : -1);
            }
            EXPECT_EQ(model.view(Side::right).tables, std::vector<std::string>{"Friends"});
            EXPECT_EQ(model.side(Side::right).db_table, "Friends");
            EXPECT_EQ(model.side(Side::right).file(), chosen);
            EXPECT_TRUE(bytes_of(folder.folder() + "A.zod.mdb") == a_bytes);
            EXPECT_TRUE(bytes_of(second) == second_bytes);
            EXPECT_TRUE(bytes_of(chosen) == chosen_bytes);
        }
    }

    const std::string second = folder.folder() + "Second.zod.mdb";
};

// A damaged file chosen on a side that shows another file's table is told as a file that
// does not open, named, and the side names it: its folder and file are the file chosen,
// while its table list, table name and events list stay as they were, and the program's
// active database is not touched. The table chosen in the other file counts there no more:
// every button that needs it refuses in one message.
TEST_F(SideThatDoesNotOpen, ADamagedFileIsTheSidesFileWithItsListsKeptAndEveryButtonRefusesItInOneMessage) {
    const std::string damaged = folder.folder() + "Damaged.zod.mdb";
    test::make_damaged_events_database(damaged);
    choose_on_the_right("Damaged.zod.mdb");
    ASSERT_EQ(w.messages.shown().size(), 1u);
    EXPECT_TRUE(last().starts_with("Error opening database\n\nThe database file '" + damaged + "' is damaged"))
        << last();
    EXPECT_EQ(last().find("keeps"), std::string::npos) << last();
    EXPECT_EQ(model.side(Side::right).file(), damaged);
    EXPECT_EQ(model.side(Side::right).db_table, "Friends");
    EXPECT_EQ(model.view(Side::right).tables, (std::vector<std::string>{"Friends"}));
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Walker", "Young"}));
    EXPECT_EQ(w.location.db_name, "A.zod.mdb");
    EXPECT_EQ(w.location.db_table, "Events");

    every_button_refuses("Damaged.zod.mdb");

    // Second.zod.mdb chosen again: its tables and events, and the buttons act there.
    choose(Side::right, "Second.zod.mdb", "Friends");
    choose_event(Side::left, "Smith");
    w.messages.clear();
    model.copy_event(Side::right);
    EXPECT_TRUE(w.messages.empty()) << last();
    std::vector<std::string> stored = test::surnames(second, "Friends");
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"Smith", "Walker", "Young"}));
}

// A database another program holds locked (a write lock on the whole file, as a program
// writing it holds) is a file that does not open as a damaged one is: "Error opening
// database" and then the program named, the side names the file, and its table list, table
// name and events list stay; a table clicked lists none of its events. Once the other
// program lets go, its tables are listed.
TEST_F(SideThatDoesNotOpen, ADatabaseLockedByAnotherProgramIsToldAsAFileThatDoesNotOpenNamingTheProgram) {
    const std::string locked = folder.folder() + "Locked.zod.mdb";
    make_events_database(locked, {"Others"}).reset();
    const auto held = test::lock_held_by_another_program(locked);
    const std::string holder = "The events database " + locked + " cannot be opened: it is locked by another program (" +
                               test::program_name_of(held->pid()) + ", process " + std::to_string(held->pid()) + ")";
    const std::string locked_bytes = bytes_of(locked);
    // Each choice one user's action, as the window makes it: one wait for the lock each.
    std::optional<db::UserAction> action(std::in_place);
    choose_on_the_right("Locked.zod.mdb");
    action.emplace();
    ASSERT_EQ(w.messages.shown().size(), 1u);
    EXPECT_TRUE(last().starts_with("Error opening database\n\n" + holder)) << last();
    EXPECT_EQ(model.side(Side::right).file(), locked);
    EXPECT_EQ(model.side(Side::right).db_table, "Friends");
    EXPECT_EQ(model.view(Side::right).tables, (std::vector<std::string>{"Friends"}));
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Walker", "Young"}));

    // A table clicked in the list kept from Second.zod.mdb reads the locked file first: told,
    // and nothing changes.
    w.messages.clear();
    model.choose_table(Side::right, 0);
    ASSERT_EQ(w.messages.shown().size(), 1u);
    EXPECT_TRUE(last().starts_with("Error opening database\n\n" + holder)) << last();
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Walker", "Young"}));
    EXPECT_EQ(model.side(Side::right).db_table, "Friends");
    EXPECT_EQ(model.view(Side::right).tables, (std::vector<std::string>{"Friends"}));
    EXPECT_TRUE(bytes_of(locked) == locked_bytes);
    EXPECT_EQ(test::surnames(second, "Friends"), (std::vector<std::string>{"Walker", "Young"}));

    held->kill();
    model.choose_database(Side::right, folder.str(), "Locked.zod.mdb");
    EXPECT_EQ(model.view(Side::right).tables, (std::vector<std::string>{"Others"}));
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

// What the window shows of a whole-table run: a run refused before it begins (no table on
// a side, a side whose file does not open) shows no progress, and the busy pointer and the
// progress end before the run's message is shown, so nothing stands over a message.
TEST_F(TransferWindow, AWholeTableRunShowsProgressOnlyOnceBegunAndEndsItBeforeAnyMessage) {
    std::vector<std::string> shown;
    AllEventsRun run;
    run.begin = [&] { shown.push_back("begin after " + std::to_string(w.messages.shown().size())); };
    run.step = [&](long, long) {
        if (shown.empty() || shown.back() != "step") shown.push_back("step");
        return true;
    };
    run.end = [&] { shown.push_back("end after " + std::to_string(w.messages.shown().size())); };
    test::make_damaged_events_database(folder.folder() + "Damaged.zod.mdb");
    const struct {
        const char* name;
        std::function<void()> sides;  // the sides chosen before the run
        std::function<void()> press;
        std::vector<std::string> shown;
        const char* told;
    } cases[] = {
        {"no table on the right", [&] { choose(Side::left, "A.zod.mdb", "Events"); },
         [&] { model.copy_all(Side::right, run); }, {}, "You must select a table on the RIGHT"},
        {"a damaged destination",
         [&] {
             // The right side's file damaged after its table was chosen.
             std::filesystem::copy_file(folder.folder() + "B.zod.mdb", folder.folder() + "Later.zod.mdb");
             choose(Side::left, "A.zod.mdb", "Events");
             choose(Side::right, "Later.zod.mdb", "Events");
             std::filesystem::copy_file(folder.folder() + "Damaged.zod.mdb", folder.folder() + "Later.zod.mdb",
                                        std::filesystem::copy_options::overwrite_existing);
         },
         [&] { model.move_all(Side::right, run); }, {"begin after 0", "end after 0"},
         "Error opening destination database"},
        {"a run that keeps one back",
         [&] {
             choose(Side::left, "A.zod.mdb", "Events");
             choose(Side::right, "B.zod.mdb", "Events");
         },
         [&] { model.copy_all(Side::right, run); }, {"begin after 0", "step", "end after 0"},
         "COPY ALL did not copy 1 event whose name the destination table holds already"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.sides();
        shown.clear();
        w.messages.clear();
        c.press();
        EXPECT_EQ(shown, c.shown);
        ASSERT_EQ(w.messages.shown().size(), 1u);
        EXPECT_TRUE(last().starts_with(c.told)) << last();
    }
}

TEST_F(TransferWindow, WholeTablesTellWhatStayedBehindOrThatNothingChanged) {
    choose(Side::left, "A.zod.mdb", "Events");
    choose(Side::right, "B.zod.mdb", "Events");
    w.messages.clear();
    AllEventsRun cancelled_after_two;
    cancelled_after_two.step = [](long done, long) { return done < 2; };
    model.move_all(Side::right, cancelled_after_two);
    EXPECT_EQ(last(), "MOVE ALL was cancelled: both tables are as they were.");
    EXPECT_EQ(lines(Side::left).size(), 3u);

    model.copy_all(Side::left);  // Jones and Young into A: Jones is there
    EXPECT_EQ(last(), "COPY ALL did not copy 1 event whose name the destination table holds already");
    EXPECT_EQ(lines(Side::left), (std::vector<std::string>{"Brown", "Jones", "Smith", "Young"}));

    model.move_all(Side::right);
    EXPECT_EQ(last(), "MOVE ALL did not delete some source events where duplicate destination names already existed "
                      "(2 left in the source table)");
    EXPECT_EQ(lines(Side::left), (std::vector<std::string>{"Jones", "Young"}));
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Brown", "Jones", "Smith", "Young"}));
    model.copy_all(Side::right);  // Jones and Young are there
    EXPECT_EQ(last(), "COPY ALL did not copy 2 events whose names the destination table holds already");

    w.messages.answer_next(MessageAnswer::No);
    model.delete_all(Side::left);
    EXPECT_EQ(w.messages.last().text, "Are you sure you want to delete all the events in the left hand table?\n\n"
                                      "It is the table Events of the events database " + folder.folder() + "A.zod.mdb.");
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
    EXPECT_EQ(last(), "Are you sure you want to delete all the events in the left hand table?\n\n"
                      "It is the table Events of the events database " + folder.folder() + "A.zod.mdb.");
    EXPECT_TRUE(test::surnames(folder.folder() + "A.zod.mdb", "Events").empty());
    EXPECT_TRUE(lines(Side::left).empty());
}

// A side acts only on the file it names. The right side on C's table Events; D chosen there
// while another program holds it locked, while it is damaged, or when it opens: the side names
// D, and C's table counts there no more. Once the lock has ended (the file put right), every
// button that needs the right side's table refuses in one message, the words for a side
// without a table first and then both files named, and no file changes by a byte. A table
// clicked in the list kept from C reads D first: a name D lacks is told, D's own tables are
// listed, and nothing is chosen; a name D holds is chosen there, and the buttons act on D.
TEST_F(TransferWindow, ATableChosenInAnotherFileCountsOnASideUntilOneOfTheSidesOwnFileIsChosen) {
    const std::string c = folder.folder() + "C.zod.mdb", d = folder.folder() + "D.zod.mdb",
                      a = folder.folder() + "A.zod.mdb";
    {
        auto db = make_events_database(c, {"Events", "Other"});
        for (const char* s : {"Walker", "Young"}) add_event(*db, "Events", s, "X");
    }
    const std::string d_sound = folder.folder() + "D sound";
    {
        auto db = make_events_database(d_sound, {"Events"});
        for (const char* s : {"Dale", "Drew", "Dunn"}) add_event(*db, "Events", s, "X");
    }
    const struct {
        const char* way;
        // Makes D as the way says before it is chosen; returns what ends it (the lock let go,
        // the file put right).
        std::function<std::function<void()>()> make;
    } ways[] = {
        {"locked",
         [&]() -> std::function<void()> {
             std::filesystem::copy_file(d_sound, d, std::filesystem::copy_options::overwrite_existing);
             std::shared_ptr<test::OtherProcess> held = test::lock_held_by_another_program(d);
             return [held] { held->kill(); };
         }},
        {"damaged",
         [&]() -> std::function<void()> {
             test::make_damaged_events_database(d + ".tmp");
             std::filesystem::rename(d + ".tmp", d);
             return [&] { std::filesystem::copy_file(d_sound, d, std::filesystem::copy_options::overwrite_existing); };
         }},
        {"sound",
         [&]() -> std::function<void()> {
             std::filesystem::copy_file(d_sound, d, std::filesystem::copy_options::overwrite_existing);
             return [] {};
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        std::filesystem::remove(d);
        choose(Side::left, "A.zod.mdb", "Events");
        choose(Side::right, "C.zod.mdb", "Events");
        ASSERT_EQ(lines(Side::right), (std::vector<std::string>{"Walker", "Young"}));
        std::function<void()> end = way.make();
        w.messages.clear();
        {
            const db::UserAction action;
            model.choose_database(Side::right, folder.str(), "D.zod.mdb");
        }
        EXPECT_EQ(model.side(Side::right).file(), d);
        end();
        const std::string a_bytes = bytes_of(a), c_bytes = bytes_of(c), d_bytes = bytes_of(d);

        const struct {
            const char* button;
            const char* event;  // the surname chosen first (left, or right), where one is
            Side from;
            std::function<void()> press;
            const char* words;
        } buttons[] = {
            {"DELETE TABLE >>", nullptr, Side::left, [&] { model.delete_table(Side::right); },
             "You must first select a table to delete"},
            {"DELETE ALL >>", nullptr, Side::left, [&] { model.delete_all(Side::right); },
             "You must select a table on the RIGHT"},
            {"DELETE EVENT >>", "Walker", Side::right, [&] { model.delete_event(Side::right); },
             "You must select a table on the RIGHT"},
            {"COPY EVENT >>", "Smith", Side::left, [&] { model.copy_event(Side::right); },
             "You must select a table on the RIGHT"},
            {"<< COPY EVENT", "Walker", Side::right, [&] { model.copy_event(Side::left); },
             "You must select a table on the RIGHT"},
            {"MOVE EVENT >>", "Smith", Side::left, [&] { model.move_event(Side::right); },
             "You must select a table on the RIGHT"},
            {"<< MOVE EVENT", "Walker", Side::right, [&] { model.move_event(Side::left); },
             "You must select a table on the RIGHT"},
            {"COPY ALL >>", nullptr, Side::left, [&] { model.copy_all(Side::right); },
             "You must select a table on the RIGHT"},
            {"<< COPY ALL", nullptr, Side::left, [&] { model.copy_all(Side::left); },
             "You must select a table on the RIGHT"},
            {"MOVE ALL >>", nullptr, Side::left, [&] { model.move_all(Side::right); },
             "You must select a table on the RIGHT"},
            {"<< MOVE ALL", nullptr, Side::left, [&] { model.move_all(Side::left); },
             "You must select a table on the RIGHT"},
        };
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.button);
            if (b.event) choose_event(b.from, b.event);
            w.messages.clear();
            w.messages.answer_next(MessageAnswer::Yes);
            b.press();
            ASSERT_EQ(w.messages.shown().size(), 1u) << last();
            EXPECT_EQ(w.messages.last().title, "NO TABLE SELECTED");
            EXPECT_TRUE(last().starts_with(std::string(b.words) + "\n\nThe right side names the events database " + d))
                << last();
            EXPECT_NE(last().find("chosen in " + c), std::string::npos) << last();
            EXPECT_TRUE(bytes_of(a) == a_bytes);
            EXPECT_TRUE(bytes_of(c) == c_bytes);
            EXPECT_TRUE(bytes_of(d) == d_bytes);
        }

        // A name D lacks, clicked in the list kept from C (or D's own, where it opened).
        const auto line_of = [&](const char* table) {
            const auto& tables = model.view(Side::right).tables;
            return static_cast<int>(std::find(tables.begin(), tables.end(), table) - tables.begin());
        };
        if (model.view(Side::right).tables.size() == 2) {
            w.messages.clear();
            model.choose_table(Side::right, line_of("Other"));
            EXPECT_EQ(last(), "The events database " + d + " holds no table Other: its own tables are listed now. "
                                                           "Choose one of them.");
            EXPECT_EQ(model.view(Side::right).tables, std::vector<std::string>{"Events"});
            EXPECT_EQ(model.view(Side::right).chosen_table, -1);
            model.delete_table(Side::right);
            EXPECT_EQ(w.messages.last().title, "NO TABLE SELECTED");
            EXPECT_TRUE(bytes_of(d) == d_bytes);
        }
        // D's own table: the side shows it, and the buttons act on D.
        model.choose_table(Side::right, line_of("Events"));
        EXPECT_EQ(model.view(Side::right).tables, std::vector<std::string>{"Events"});
        EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Dale", "Drew", "Dunn"}));
        choose_event(Side::left, "Smith");
        w.messages.clear();
        model.copy_event(Side::right);
        EXPECT_TRUE(w.messages.empty()) << last();
        EXPECT_EQ(test::surnames(d, "Events").size(), 4u);
        model.choose_table(Side::right, 0);
        w.messages.answer_next(MessageAnswer::Yes);
        model.delete_table(Side::right);
        EXPECT_TRUE(event_table_names(*db::Database::open(d)).empty());
        EXPECT_TRUE(bytes_of(c) == c_bytes) << "C is whole";
        EXPECT_TRUE(bytes_of(a) == a_bytes);
    }
}

TEST_F(TransferWindow, ATableGoesOnlyAfterAYesAndNeverFromTheActiveDatabase) {
    choose(Side::left, "A.zod.mdb", "Other");
    model.delete_table(Side::left);
    EXPECT_EQ(w.messages.last().title, "CANNOT DELETE THIS TABLE");
    EXPECT_TRUE(last().starts_with("You cannot delete a table from the active database.")) << last();
    EXPECT_EQ(db::Database::open(folder.folder() + "A.zod.mdb")->table_names(),
              (std::vector<std::string>{"Events", "Other"}));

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

// The guard is SELECT's: the active file by any path, and a whole path that is its path in
// other capitals, named so or by a link, keep their tables, refused in the words SELECT's
// DELETE SELECTED TABLE uses; a file of the active name in another folder loses its table. The
// question names the table and the file it deletes.
TEST_F(TransferWindow, TheActiveFileByAnyPathOrItsPathInOtherCapitalsKeepsItsTablesAndNoOtherFile) {
    test::for_each_active_file_case(folder.folder(), saved, [&](const test::ActiveFileCase& c, const std::string& in) {
        model.choose_database(Side::right, in + c.where, c.file);
        ASSERT_EQ(model.view(Side::right).tables, std::vector<std::string>{"Spare"});
        model.choose_table(Side::right, 0);
        w.messages.clear();
        model.delete_table(Side::right);
        ASSERT_FALSE(w.messages.empty());
        if (c.match != ActiveFileMatch::none) {
            EXPECT_EQ(w.messages.last().title, "CANNOT DELETE THIS TABLE");
            EXPECT_TRUE(w.messages.last().text.starts_with(c.match == ActiveFileMatch::the_file
                                                               ? "You cannot delete a table from the active database."
                                                               : "You cannot delete a table from a database whose "
                                                                 "path is the active database's in other capitals"))
                << w.messages.last().text;
        } else {
            EXPECT_EQ(last(), "Are you sure you want to delete the selected table and all its events?\n\nIt is the "
                              "table Spare of the events database " + in + c.where + c.file + ".");
        }
        EXPECT_EQ(db::Database::open(in + c.where + c.file)->has_table("Spare"), c.match != ActiveFileMatch::none);
    });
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

namespace velmorak {
namespace {

// The right side on Held.zod.mdb's Events (Walker, Young), the left on A.zod.mdb's Events;
// then another program holds Held.zod.mdb, writing it (BEGIN EXCLUSIVE: no other may read
// or write it) or reading it (a read transaction: no other may write it).
struct SideLockedByAnotherProgram : TransferWindow {
    void SetUp() override {
        TransferWindow::SetUp();
        auto db = make_events_database(held, {"Events"});
        for (const char* s : {"Walker", "Young"}) add_event(*db, "Events", s, "X");
        db.reset();
        db::set_lock_wait_ms(300);
    }
    void TearDown() override { db::set_lock_wait_ms(5000); }

    const std::string held = folder.folder() + "Held.zod.mdb";
};

// Every choice and button that takes the held file, pressed as the window presses it (one
// user's action each) and each again after a refused DELETE TABLE: one message, the words of
// the choice or button first and then the file and the program holding it, reading or
// writing as its lock says; no error escapes; the held file and the other side's stay byte
// for byte, but for the copies out of a file that is only read; one wait at most each.
TEST_F(SideLockedByAnotherProgram, EveryChoiceAndButtonOnTheHeldFileIsRefusedInOneMessageAfterOneWait) {
    const std::string a = folder.folder() + "A.zod.mdb";
    const struct {
        const char* what;
        const char* event;  // the surname chosen first, on the side `from`
        Side from;
        std::function<void()> press;
        const char* words;  // for a write lock; nullptr where nothing is refused
        const char* read_words;  // for a read lock
        bool writes_a;           // the left side's file takes an event where allowed
    } cases[] = {
        {"the file chosen again", nullptr, Side::right,
         [&] { model.choose_database(Side::right, folder.str(), "Held.zod.mdb"); }, "Error opening database", nullptr,
         false},
        {"its table chosen again", nullptr, Side::right, [&] { model.choose_table(Side::right, 0); },
         "Error opening database", nullptr, false},
        {"COPY EVENT >>", "Smith", Side::left, [&] { model.copy_event(Side::right); },
         "Error opening destination database", "Error opening destination database", false},
        {"<< COPY EVENT", "Walker", Side::right, [&] { model.copy_event(Side::left); },
         "Error opening source database", nullptr, true},
        {"MOVE EVENT >>", "Smith", Side::left, [&] { model.move_event(Side::right); },
         "Error opening destination database", "Error opening destination database", false},
        {"<< MOVE EVENT", "Walker", Side::right, [&] { model.move_event(Side::left); },
         "Error opening source database", "Error opening source database", false},
        {"DELETE EVENT >>", "Walker", Side::right, [&] { model.delete_event(Side::right); },
         "Error opening source database", "Error opening source database", false},
        // The whole-table runs last: a refused one empties its source's list.
        {"DELETE ALL >>", nullptr, Side::left, [&] { model.delete_all(Side::right); }, "Error opening database",
         "Error opening database", false},
        {"DELETE TABLE >>", nullptr, Side::left, [&] { model.delete_table(Side::right); }, "Error opening database",
         "Error opening database", false},
        {"COPY ALL >>", nullptr, Side::left, [&] { model.copy_all(Side::right); },
         "Error opening destination database", "Error opening destination database", false},
        {"<< COPY ALL", nullptr, Side::left, [&] { model.copy_all(Side::left); }, "Error source opening database",
         nullptr, true},
        {"MOVE ALL >>", nullptr, Side::left, [&] { model.move_all(Side::right); },
         "Error opening destination database", "Error opening destination database", false},
        {"<< MOVE ALL", nullptr, Side::left, [&] { model.move_all(Side::left); }, "Error source opening database",
         "Error source opening database", false},
    };
    for (const bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "a write lock" : "a read lock");
        for (const bool after_delete_table : {false, true}) {
            choose(Side::left, "A.zod.mdb", "Events");
            choose(Side::right, "Held.zod.mdb", "Events");
            const auto other = test::sqlite_client_holding(held, writing);
            const std::string holder = "it is locked by " + test::client_named(*other, writing);
            const std::string lock_text =
                "The events database " + held + (writing ? " cannot be opened: " : " cannot be written: ") + holder;
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (after_delete_table ? " after a refused DELETE TABLE" : ""));
                if (after_delete_table) {
                    if (model.view(Side::right).chosen_table < 0) model.choose_table(Side::right, 0);
                    w.messages.clear();
                    w.messages.answer_next(MessageAnswer::Yes);
                    const db::UserAction action;
                    model.delete_table(Side::right);
                }
                if (c.event) choose_event(c.from, c.event);
                const std::string held_bytes = bytes_of(held), a_bytes = bytes_of(a);
                w.messages.clear();
                w.messages.answer_next(MessageAnswer::Yes);
                const std::vector<std::string> told = test::told_in_one_action(w.messages, c.press);
                const char* words = writing ? c.words : c.read_words;
                if (words) {
                    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
                    EXPECT_TRUE(told[0].starts_with(std::string(words) + "\n\n" + lock_text)) << told[0];
                    EXPECT_TRUE(bytes_of(a) == a_bytes);
                } else {
                    // Read as the other program reads it (a copy may find duplicates).
                    for (const std::string& t : told) EXPECT_EQ(t.find("locked"), std::string::npos) << t;
                    if (!c.writes_a) {
                        EXPECT_TRUE(bytes_of(a) == a_bytes);
                    }
                }
                EXPECT_TRUE(bytes_of(held) == held_bytes);
                EXPECT_EQ(model.side(Side::right).file(), held);
                EXPECT_EQ(model.side(Side::right).db_table, "Events");
            }
        }
    }
    // Let go, the file is the side's as before: its events and tables are there.
    choose(Side::right, "Held.zod.mdb", "Events");
    EXPECT_EQ(lines(Side::right), (std::vector<std::string>{"Walker", "Young"}));
}

}  // namespace
}  // namespace velmorak
