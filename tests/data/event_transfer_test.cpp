// Copying, moving and deleting events between tables of one or two files: one event
// and whole tables, duplicates, and faults that must leave both tables as they were.

#include "data/event_transfer.h"

#include "data/events_fixture.h"
#include "platform/db/sqlite_support.h"
#include "support/replaced_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorak {
namespace {

using test::add_event;
using test::make_events_database;

// Every record of a table, all fields joined, in stored order, read on a connection
// of its own (which also rolls back what a killed process left unfinished).
std::vector<std::string> contents(const std::string& file, const std::string& table) {
    auto database = db::Database::open(file);
    std::vector<std::string> rows;
    auto rs = database->open_table(table);
    std::vector<std::string> fields;
    for (const auto& f : rs->fields()) fields.push_back(f.name);
    rs->read_all("", fields, [&](std::span<const db::Value> v) {
        std::string row;
        for (const auto& value : v) row += (value.is_null() ? std::string("<null>") : value.as_text()) + "|";
        rows.push_back(row);
    });
    database->close();
    return rows;
}

using test::surnames;

struct Transfers : ::testing::Test {
    void SetUp() override {
        auto a = make_events_database(a_file(), {"Events", "Second"});
        for (const char* s : {"Smith", "Brown", "Jones", "Adams", "Evans"}) add_event(*a, "Events", s, "X");
        auto b = make_events_database(b_file(), {"Events"});
        add_event(*b, "Events", "Jones", "X");  // a duplicate of one in A
        add_event(*b, "Events", "Young", "Y");
    }
    std::string a_file() const { return folder.folder() + "A.zod.mdb"; }
    std::string b_file() const { return folder.folder() + "B.zod.mdb"; }
    TransferLine line_of(const TransferSide& side, const std::string& surname) {
        for (const TransferLine& line : transfer.events(side).lines)
            if (line.text.starts_with(surname + ",")) return line;
        ADD_FAILURE() << surname << " not listed";
        return {};
    }
    struct Snapshot {
        std::vector<std::string> a, b;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const { return {contents(a_file(), "Events"), contents(b_file(), "Events")}; }

    test::TempFolder folder;
    TransferSide a{folder.folder(), "A.zod.mdb", "Events"};
    TransferSide a2{folder.folder(), "A.zod.mdb", "Second"};
    TransferSide b{folder.folder(), "B.zod.mdb", "Events"};
    EventTransfer transfer;
};

TEST_F(Transfers, ASideListsItsEventsByNameWithTheirRecords) {
    const SideEvents listed = transfer.events(a);
    ASSERT_EQ(listed.outcome, TransferOutcome::done);
    std::vector<std::string> lines;
    for (const auto& line : listed.lines) lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Adams, X, Birth, 1", "Brown, X, Birth, 1", "Evans, X, Birth, 1",
                                               "Jones, X, Birth, 1", "Smith, X, Birth, 1"}));
    EXPECT_EQ(transfer.tables(a), (std::vector<std::string>{"Events", "Second"}));
    EXPECT_EQ(transfer.events({folder.folder(), "None.zod.mdb", "Events"}).outcome, TransferOutcome::source_database);
    EXPECT_EQ(transfer.events({folder.folder(), "A.zod.mdb", "Nothing"}).outcome, TransferOutcome::source_table);
    EXPECT_FALSE(transfer.tables({folder.folder(), "None.zod.mdb", ""}));
}

// ORGANISE EVENTS opening a side in a folder holding, beside a super-journal a killed move over
// the side's file left, files of the user's whose names read like one (notes, an events file
// named "A.zod.mdb-mj0A1B2C3D", a list of journals under the name SQLite would give one of a
// database that is not there): the super-journal is cleared, and every other file stays byte
// for byte.
TEST_F(Transfers, OpeningASideClearsAKilledMovesSuperJournalAndNoFileOfTheUsers) {
    const std::string journals = a_file() + "-journal" + '\0' + b_file() + "-journal" + '\0';
    const std::string super = a_file() + "-mj0A1B2C9D4";
    std::ofstream(super, std::ios::binary) << journals;
    const std::pair<std::string, std::string> users[] = {
        {"family-mj2024", "Ann and Bo, 2024\n"},
        {"Notes-mjABC", "notes"},
        {"A.zod.mdb-mj0A1B2C3D", test::bytes_in_file(b_file())},
        {"Gone.zod.mdb-mj0A1B2C9D4", journals},
    };
    for (const auto& [name, bytes] : users) std::ofstream(folder.folder() + name, std::ios::binary) << bytes;
    EXPECT_EQ(transfer.tables(a), (std::vector<std::string>{"Events", "Second"}));
    EXPECT_FALSE(std::filesystem::exists(super)) << "the super-journal no save holds is cleared";
    for (const auto& [name, bytes] : users)
        EXPECT_TRUE(std::filesystem::exists(folder.folder() + name) && test::bytes_in_file(folder.folder() + name) == bytes)
            << name << " not kept byte for byte";
}

TEST_F(Transfers, OneEventIsCopiedMovedOrDeletedAndADuplicateStaysWhereItIs) {
    {
        // Fields without values arrive without values (none made up: no place, no month),
        // those of the key as the empty text; F_options as NOTUSED.
        auto database = db::Database::open(a_file());
        auto rs = database->open_table("Events");
        rs->add_new();
        for (const char* f : {"F_Surname", "F_Firstname", "F_Event"}) rs->set(f, "Odd ");  // trailing blanks kept
        rs->set("F_Version", "9");
        rs->set("F_options", "mine");
        rs->update();
    }
    EXPECT_EQ(transfer.copy_event(a, line_of(a, "Odd "), b).outcome, TransferOutcome::done);
    const std::string copied = contents(b_file(), "Events").back();
    EXPECT_TRUE(copied.starts_with("Odd |9|<null>|Odd |Odd |<null>|<null>|")) << copied;
    EXPECT_TRUE(copied.ends_with("|<null>|<null>|NOTUSED|")) << copied;
    EXPECT_EQ(contents(a_file(), "Events").size(), 6u) << "a copy leaves the source";

    EXPECT_EQ(transfer.copy_event(a, line_of(a, "Jones"), b).outcome, TransferOutcome::duplicate);
    EXPECT_EQ(transfer.move_event(a, line_of(a, "Jones"), b).outcome, TransferOutcome::duplicate);
    EXPECT_EQ(surnames(a_file(), "Events").size(), 6u);
    EXPECT_EQ(surnames(b_file(), "Events"), (std::vector<std::string>{"Jones", "Young", "Odd "}));

    const TransferLine brown = line_of(a, "Brown");
    EXPECT_EQ(transfer.move_event(a, brown, b).outcome, TransferOutcome::done);
    EXPECT_EQ(surnames(a_file(), "Events"), (std::vector<std::string>{"Smith", "Jones", "Adams", "Evans", "Odd "}));
    EXPECT_EQ(surnames(b_file(), "Events").back(), "Brown");
    EXPECT_EQ(transfer.move_event(a, brown, b).outcome, TransferOutcome::source_event) << "moved already";

    // Within one file, and deleting.
    EXPECT_EQ(transfer.move_event(a, line_of(a, "Smith"), a2).outcome, TransferOutcome::done);
    EXPECT_EQ(surnames(a_file(), "Second"), (std::vector<std::string>{"Smith"}));
    EXPECT_EQ(transfer.delete_event(a, line_of(a, "Evans")).outcome, TransferOutcome::done);
    EXPECT_EQ(surnames(a_file(), "Events"), (std::vector<std::string>{"Jones", "Adams", "Odd "}));
}

// A file put in the place of one the transfers read (a backup copied back over it, or
// another file renamed to its name) while the window stays open: an event moved there
// goes into the file the name now leads to, never into the one that was replaced and is
// gone with the event; a list or a delete reads that file too.
TEST_F(Transfers, AFilePutInThePlaceOfOneReadIsTheOneWrittenTo) {
    ASSERT_EQ(surnames(b_file(), "Events").size(), 2u);
    ASSERT_EQ(transfer.events(b).lines.size(), 2u);  // B read, and kept open
    const std::string put_back = folder.folder() + "put back.mdb";
    std::filesystem::copy_file(b_file(), put_back);
    {
        auto other = db::Database::open(put_back);
        add_event(*other, "Events", "Quinn", "Q");
    }
    std::filesystem::rename(put_back, b_file());

    EXPECT_EQ(transfer.events(b).lines.size(), 3u) << "the file now at the name";
    EXPECT_EQ(transfer.move_event(a, line_of(a, "Brown"), b).outcome, TransferOutcome::done);
    EXPECT_EQ(surnames(b_file(), "Events"), (std::vector<std::string>{"Jones", "Young", "Quinn", "Brown"}));
    EXPECT_EQ(surnames(a_file(), "Events"), (std::vector<std::string>{"Smith", "Jones", "Adams", "Evans"}));
    EXPECT_EQ(transfer.delete_event(b, line_of(b, "Quinn")).outcome, TransferOutcome::done);
    EXPECT_EQ(surnames(b_file(), "Events"), (std::vector<std::string>{"Jones", "Young", "Brown"}));
}

// Another program changes the events after the list was read: Brown's first name (the
// record holds another event now), Adams's place and comment (the same event), Evans
// deleted, Zed added. A copy, move or delete of Brown's line leaves both tables as they
// are; Adams's line is the event it names, and is deleted. DELETE ALL deletes every event
// the table holds, those added or renamed since the list was read among them.
TEST_F(Transfers, AnEventIsTakenWhileItsRecordHoldsTheEventItsLineNamesAndDeleteAllTakesEvery) {
    const TransferLine brown = line_of(a, "Brown");
    const TransferLine adams = line_of(a, "Adams");
    {
        auto database = db::Database::open(a_file());
        auto rs = database->open_table("Events");
        for (rs->move_first(); !rs->eof(); rs->move_next()) {
            const std::string surname = rs->get("F_Surname").as_text();
            if (surname == "Brown" || surname == "Adams") {
                rs->edit();
                if (surname == "Brown") {
                    rs->set("F_Firstname", "Changed");
                } else {
                    rs->set("F_Place", "Paris");
                    rs->set("F_comments", "moved to Paris");
                }
                rs->update();
            } else if (surname == "Evans") {
                rs->delete_record();
            }
        }
        add_event(*database, "Events", "Zed", "X");
    }
    const Snapshot before = snapshot();
    EXPECT_EQ(transfer.copy_event(a, brown, b).outcome, TransferOutcome::source_changed);
    EXPECT_EQ(transfer.move_event(a, brown, b).outcome, TransferOutcome::source_changed);
    EXPECT_EQ(transfer.delete_event(a, brown).outcome, TransferOutcome::source_changed);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(transfer.delete_event(a, adams).outcome, TransferOutcome::done);
    EXPECT_EQ(surnames(a_file(), "Events"), (std::vector<std::string>{"Smith", "Brown", "Jones", "Zed"}));

    const TransferResult deleted = transfer.delete_all(a);
    EXPECT_EQ(deleted.outcome, TransferOutcome::done);
    EXPECT_EQ(deleted.transferred, 4);
    EXPECT_EQ(deleted.deleted.size(), 4u);
    EXPECT_EQ(deleted.kept_back, 0);
    EXPECT_TRUE(surnames(a_file(), "Events").empty());
    EXPECT_EQ(contents(b_file(), "Events"), before.b);
    EXPECT_EQ(transfer.delete_all(a).transferred, 0) << "an empty table: nothing to delete, no failure";
    EXPECT_EQ(transfer.delete_all({folder.folder(), "A.zod.mdb", "Nothing"}).outcome, TransferOutcome::source_table);
}

// A line without a bookmark (one of a list read from another file than the side names)
// leads to the event of its name in the side's table: Jones of A's list is B's Jones.
// Where the side's table holds no event of that name, or the side no such table, nothing
// is taken.
TEST_F(Transfers, ALineWithoutItsRecordTakesTheEventOfItsNameInTheSidesTable) {
    const TransferLine jones{line_of(a, "Jones").text, {}};
    const TransferLine smith{line_of(a, "Smith").text, {}};
    ASSERT_TRUE(jones.by_name());
    {
        auto database = db::Database::open(b_file());
        auto rs = database->open_table("Events");
        rs->edit();  // B's Jones, told apart from A's by its place
        rs->set("F_Place", "Bristol");
        rs->update();
    }
    EXPECT_EQ(transfer.copy_event(b, smith, a2).outcome, TransferOutcome::source_event);
    EXPECT_EQ(transfer.delete_event(b, smith).outcome, TransferOutcome::source_event);
    EXPECT_EQ(transfer.move_event({folder.folder(), "B.zod.mdb", "Nothing"}, jones, a2).outcome,
              TransferOutcome::source_table);
    EXPECT_EQ(transfer.copy_event(b, jones, a2).outcome, TransferOutcome::done);
    EXPECT_EQ(transfer.move_event(b, jones, a2).outcome, TransferOutcome::duplicate);
    EXPECT_NE(contents(a_file(), "Second").at(0).find("|Bristol|"), std::string::npos) << "B's Jones";
    EXPECT_EQ(transfer.delete_event(b, jones).outcome, TransferOutcome::done);
    EXPECT_EQ(surnames(b_file(), "Events"), (std::vector<std::string>{"Young"}));
    EXPECT_EQ(surnames(a_file(), "Events").size(), 5u) << "A's Jones stays";
}

TEST_F(Transfers, WholeTablesTransferAllButTheDuplicatesInOneGo) {
    TransferResult copied = transfer.copy_all(a, b);
    EXPECT_EQ(copied.outcome, TransferOutcome::done);
    EXPECT_EQ(copied.transferred, 4);
    EXPECT_EQ(copied.kept_back, 1);
    EXPECT_EQ(surnames(b_file(), "Events").size(), 6u);
    EXPECT_EQ(surnames(a_file(), "Events").size(), 5u);

    // Back into an emptied table: every event moves.
    EXPECT_EQ(transfer.delete_all(a).transferred, 5);
    EXPECT_TRUE(surnames(a_file(), "Events").empty());
    EXPECT_EQ(transfer.move_all(a, b).transferred, 0) << "an empty source moves nothing";
    const TransferResult moved = transfer.move_all(b, a);
    EXPECT_EQ(moved.transferred, 6);
    EXPECT_TRUE(surnames(b_file(), "Events").empty());

    // Moving with duplicates: only the others leave the source, in one go.
    add_event(*db::Database::open(b_file()), "Events", "Smith", "X");
    add_event(*db::Database::open(b_file()), "Events", "Zeta", "X");
    const TransferResult kept = transfer.move_all(b, a2);
    EXPECT_EQ(kept.transferred, 2);
    add_event(*db::Database::open(b_file()), "Events", "Smith", "X");
    const TransferResult second = transfer.move_all(b, a2);
    EXPECT_EQ(second.kept_back, 1);
    EXPECT_EQ(surnames(b_file(), "Events"), (std::vector<std::string>{"Smith"}));

    // Within one file: Smith is in both tables, Zeta moves.
    const TransferResult within = transfer.move_all(a2, a);
    EXPECT_EQ(within.transferred, 1);
    EXPECT_EQ(within.kept_back, 1);
    EXPECT_EQ(surnames(a_file(), "Second"), (std::vector<std::string>{"Smith"}));
    EXPECT_EQ(surnames(a_file(), "Events").back(), "Zeta");

    // A name is the table SQLite takes it for: the letters A to Z in either case, and no
    // other letter in another one ("ſecond" names no table here, whatever its capitals).
    EXPECT_EQ(transfer.delete_table(a, "ſecond").outcome, TransferOutcome::source_table);
    EXPECT_EQ(transfer.tables(a), (std::vector<std::string>{"Events", "Second"}));
    EXPECT_EQ(transfer.delete_table(a, "second").outcome, TransferOutcome::done) << "names ignore case";
    EXPECT_EQ(transfer.tables(a), (std::vector<std::string>{"Events"}));
    EXPECT_EQ(transfer.delete_table(a, "Second").outcome, TransferOutcome::source_table);
}

TEST_F(Transfers, TheSameTableIsTheSameFileAndTableNameHoweverSpelled) {
    const struct {
        TransferSide other;
        bool same;
    } cases[] = {
        {{folder.folder(), "A.zod.mdb", "Events"}, true},
        {{folder.folder(), "a.ZOD.mdb", "EVENTS"}, true},
        {{folder.folder() + "sub/../", "A.zod.mdb", "events"}, true},
        {{folder.folder(), "A.zod.mdb", "Second"}, false},
        {{folder.folder(), "B.zod.mdb", "Events"}, false},
        // Another table where SQLite has another, whatever their capitals.
        {{folder.folder(), "A.zod.mdb", "Eventſ"}, false},
    };
    std::filesystem::create_directory(folder.folder() + "sub");
    for (const auto& c : cases) EXPECT_EQ(same_table(a, c.other), c.same) << c.other.file() << " " << c.other.db_table;
}

// Faults made while a whole table moves: each leaves both tables exactly as they were.
TEST_F(Transfers, AFailedOrCancelledMoveLeavesBothTablesAsTheyWere) {
    const Snapshot before = snapshot();
    {
        // A destination that refuses writes (SQLite's own refusal: root included).
        EventTransfer read_only;
        read_only.on_open = [&](db::Database& database, const TransferSide& side) {
            if (side.db_name == "B.zod.mdb") db::detail::exec(db::detail::connection_of(database)->db, "PRAGMA query_only = ON");
        };
        const TransferResult result = read_only.move_all(a, b);
        EXPECT_EQ(result.outcome, TransferOutcome::failed);
        EXPECT_EQ(result.transferred, 0);
    }
    EXPECT_EQ(snapshot(), before);

    // A destination whose surname field is too narrow for the fifth event only.
    {
        auto narrow = db::Database::open(b_file());
        db::TableDef def = event_table_definition("Narrow");
        for (auto& field : def.fields)
            if (field.name == "F_Surname") field.size = 5;
        narrow->create_table(def);
        for (const auto& index : event_table_indexes()) narrow->create_index("Narrow", index);
        auto rs = db::Database::open(a_file());
        add_event(*rs, "Events", "Longer", "X");  // the sixth in stored order
    }
    const Snapshot with_longer = snapshot();
    const TransferSide narrow{folder.folder(), "B.zod.mdb", "Narrow"};
    const TransferResult too_narrow = transfer.move_all(a, narrow);
    EXPECT_EQ(too_narrow.outcome, TransferOutcome::failed);
    EXPECT_NE(too_narrow.failure.find("too small"), std::string::npos) << too_narrow.failure;
    EXPECT_EQ(snapshot(), with_longer);
    EXPECT_TRUE(contents(b_file(), "Narrow").empty());

    // The user cancels at the third event.
    int told = 0;
    EXPECT_EQ(transfer.move_all(a, b, [&](long done, long total) {
                          EXPECT_EQ(total, 6);
                          return ++told < 3 || done < 3;
                      }).outcome,
              TransferOutcome::cancelled);
    EXPECT_EQ(snapshot(), with_longer);

    // The destination table was deleted after the lists were read.
    db::Database::open(b_file())->delete_table("Events");
    EXPECT_EQ(transfer.move_all(a, b).outcome, TransferOutcome::destination_table);
    EXPECT_EQ(transfer.copy_event(a, line_of(a, "Smith"), b).outcome, TransferOutcome::destination_table);
    EXPECT_EQ(contents(a_file(), "Events"), with_longer.a);
}

TEST_F(Transfers, AProcessKilledInTheMiddleOfAMoveLeavesBothFilesUnchanged) {
    // Enough events that the move has written much of its work when it is killed.
    {
        auto database = db::Database::open(a_file());
        db::Transaction tx(*database);
        for (int i = 0; i < 3000; ++i) add_event(*database, "Events", "Many" + std::to_string(i), "X");
        tx.commit();
    }
    const Snapshot before = snapshot();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        EventTransfer killed;
        killed.move_all(a, b, [](long done, long) {
            if (done == 2500) raise(SIGKILL);
            return true;
        });
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(snapshot(), before);
    // And the files work on: the move made again completes.
    EXPECT_EQ(transfer.move_all(a, b).transferred, 3004);
    EXPECT_EQ(contents(b_file(), "Events").size(), 3006u);
}

}  // namespace
}  // namespace velmorak
