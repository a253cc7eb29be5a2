// Transfers under faults of the disk and of other programs: an I/O error or a full
// disk at every sync point and write of a move, copy and deletion, a kill at every sync
// point, a damaged or locked source, and a destination of another layout. Whatever
// happens, no event is lost or doubled, the result told is what the files hold, and a
// message names the file at fault.

#include "data/event_transfer.h"

#include "data/events_fixture.h"
#include "platform/db/sqlite_support.h"
#include "platform/db/two_file_transaction.h"
#include "support/fault_vfs.h"
#include "support/file_size_limit.h"
#include "support/other_process.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::add_event;
using test::FaultVfs;
using test::FileOp;
using test::make_events_database;

// The surnames of a table in name order.
std::vector<std::string> surnames(const std::string& file, const std::string& table) {
    std::vector<std::string> out = test::surnames(file, table);
    std::sort(out.begin(), out.end());
    return out;
}

// The surnames of both tables.
struct Contents {
    std::vector<std::string> a, b;
    bool operator==(const Contents&) const = default;
};

// The operations tried under faults, each from the same two files.
enum class Operation { move_all, move_event, copy_all, delete_all, delete_event };
const std::pair<Operation, const char*> kOperations[] = {{Operation::move_all, "move all"},
                                                         {Operation::move_event, "move one"},
                                                         {Operation::copy_all, "copy all"},
                                                         {Operation::delete_all, "delete all"},
                                                         {Operation::delete_event, "delete one"}};

// A folder for the two files, memory-backed where the machine has /dev/shm: the cases
// commit hundreds of times, and waiting for the disk would be most of the time.
class MemoryFolder {
public:
    MemoryFolder() {
        static int counter = 0;
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        path_ = base / ("velmorak_events_faults_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(path_, ec);
        fs::create_directories(path_);
    }
    ~MemoryFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string folder() const { return path_.string() + kFolderSeparator; }

private:
    fs::path path_;
};

struct TransferFaults : ::testing::Test {
    std::string a_file() const { return folder.folder() + "A.zod.mdb"; }
    std::string b_file() const { return folder.folder() + "B.zod.mdb"; }
    // A fresh pair: A holds 30 events, B two.
    void make_files() {
        for (const auto& entry : fs::directory_iterator(folder.str())) fs::remove(entry.path());
        auto a = make_events_database(a_file(), {"Events"});
        a->begin_transaction();
        for (int i = 0; i < 30; ++i) add_event(*a, "Events", "Name" + std::to_string(100 + i), "X");
        a->commit_transaction();
        a->close();
        auto b = make_events_database(b_file(), {"Events"});
        add_event(*b, "Events", "Young", "Y");
        add_event(*b, "Events", "Zeta", "Z");
        b->close();
    }
    Contents contents() const { return {surnames(a_file(), "Events"), surnames(b_file(), "Events")}; }
    TransferResult run(Operation op) {
        EventTransfer transfer;
        TransferResult result;
        switch (op) {
        case Operation::move_all: result = transfer.move_all(a, b); break;
        case Operation::copy_all: result = transfer.copy_all(a, b); break;
        case Operation::delete_all: result = transfer.delete_all(a); break;
        case Operation::move_event:
        case Operation::delete_event: {
            const TransferLine line = transfer.events(a).lines.at(3);
            result = op == Operation::move_event ? transfer.move_event(a, line, b)
                                                 : transfer.delete_event(a, line);
            break;
        }
        }
        transfer.close();
        return result;
    }
    // The files after the operation succeeds.
    Contents after(Operation op) {
        make_files();
        EXPECT_EQ(run(op).outcome, TransferOutcome::done);
        const Contents c = contents();
        make_files();
        return c;
    }

    MemoryFolder folder;
    TransferSide a{folder.folder(), "A.zod.mdb", "Events"};
    TransferSide b{folder.folder(), "B.zod.mdb", "Events"};
};

// Runs `op` with the n-th operation of kind `kind` failing with `code`; checks the
// files hold the state before or after, and the result says which. Returns false once
// n is beyond the operations made.
struct FaultCounts {
    int tried = 0, lost_or_corrupted = 0, told_wrongly = 0;
};

// A file that may grow no further as a transfer writes it: a file-size limit, which SQLite
// reports as an input/output error (the system's error says the file has no more room).
// Whichever write it stops, the transfer says so, naming the limit, never an input/output error.
TEST_F(TransferFaults, AFileSizeLimitMetAsATransferWritesIsToldNamingTheLimit) {
    std::string told;
    for (const Operation op : {Operation::move_all, Operation::move_event, Operation::copy_all}) {
        for (rlim_t limit = 4096; limit <= 98304; limit += 16384) {
            make_files();
            const std::string failure = test::with_file_size_limit(limit, [&] { return run(op).failure; });
            if (!failure.empty()) told += failure + "\n";
        }
    }
    ASSERT_FALSE(told.empty()) << "no transfer met the limit";
    std::istringstream lines(told);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.find("the file-size limit it was started with (ulimit -f): nothing was written to"),
                  std::string::npos)
            << line;
        EXPECT_EQ(line.find("input/output"), std::string::npos) << line;
    }
}

// COPY ALL and MOVE ALL into a table holding a row at the highest row id there is (another
// program stored it there): SQLite numbers no new row, and says "database or disk is full".
// The transfer says that the table can number no new row, naming it and its file, never that
// the disk is full; neither file changes.
TEST_F(TransferFaults, ATableNumberedToTheLargestRowIdIsToldSoAndNotAsAFullDisk) {
    for (const Operation op : {Operation::copy_all, Operation::move_all}) {
        SCOPED_TRACE(op == Operation::copy_all ? "copy all" : "move all");
        make_files();
        ASSERT_EQ(test::sql_as_another_program(b_file(), "INSERT INTO Events (velmorak_row_id, F_Surname, F_Firstname, "
                                                         "F_Event, F_Version) VALUES (9223372036854775807, 'Last', "
                                                         "'Lee', 'Birth', '1')"),
                  "");
        const Contents before = contents();
        const TransferResult result = run(op);
        EXPECT_EQ(result.outcome, TransferOutcome::failed);
        EXPECT_NE(result.failure.find("The table Events of the database file '" + b_file() +
                                      "' can number no new row: it holds a row at the highest row id there is"),
                  std::string::npos)
            << result.failure;
        EXPECT_EQ(result.failure.find("disk is full"), std::string::npos) << result.failure;
        EXPECT_TRUE(contents() == before);
    }
}

TEST_F(TransferFaults, AnIoErrorOrFullDiskAnywhereInTheCommitIsToldAsTheFilesShowIt) {
    FaultCounts counts;
    for (const auto& [op, name] : kOperations) {
        const Contents done = after(op);
        make_files();
        const Contents before = contents();
        // A write the system refuses for want of room is met on whichever file it falls:
        // either file, either rollback journal, the super-journal.
        for (const auto& [kind, code] : {std::pair{FileOp::sync, SQLITE_IOERR_FSYNC},
                                         std::pair{FileOp::remove, SQLITE_IOERR_DIR_FSYNC},
                                         std::pair{FileOp::write, SQLITE_FULL}, std::pair{FileOp::write, SQLITE_IOERR_WRITE},
                                         std::pair{FileOp::write, FaultVfs::no_room}}) {
            for (int n = 1;; ++n) {
                make_files();
                int seen = 0;
                std::string failed_file;
                TransferResult result;
                {
                    FaultVfs vfs([&, kind = kind, code = code](FileOp o, const std::string& path) {
                        if (o != kind || path.find("velmorak_events_faults_") == std::string::npos) return SQLITE_OK;
                        if (++seen != n) return SQLITE_OK;
                        failed_file = fs::path(path).filename().string();
                        return code;
                    });
                    result = run(op);
                }
                if (seen < n) break;  // every operation of this kind was failed once
                ++counts.tried;
                SCOPED_TRACE(std::string(name) + ": operation " + std::to_string(n) + " of kind " +
                             std::to_string(static_cast<int>(kind)) + " fails with " + std::to_string(code) + " on " +
                             failed_file);
                db::remove_stale_super_journals(folder.str());
                const Contents now = contents();
                const bool whole = now == before || now == done;
                counts.lost_or_corrupted += !whole;
                EXPECT_TRUE(whole) << "a state between before and after";
                const bool told_right = result.outcome_unknown ||
                                        (result.outcome == TransferOutcome::done ? now == done : now == before);
                counts.told_wrongly += !told_right;
                EXPECT_TRUE(told_right) << "outcome " << static_cast<int>(result.outcome) << " " << result.failure;
                if (result.outcome == TransferOutcome::done && (op == Operation::move_all || op == Operation::delete_all)) {
                    EXPECT_EQ(result.deleted.size(), 30u) << "every event gone is named, so its panels can say where it went";
                }
                if ((code == SQLITE_FULL || code == FaultVfs::no_room) && result.outcome == TransferOutcome::failed) {
                    EXPECT_NE(result.failure.find("The disk is full"), std::string::npos) << result.failure;
                    EXPECT_EQ(result.failure.find("input/output"), std::string::npos) << result.failure;
                }
            }
        }
    }
    RecordProperty("cases", counts.tried);
    EXPECT_GT(counts.tried, 100);
    EXPECT_EQ(counts.lost_or_corrupted, 0);
    EXPECT_EQ(counts.told_wrongly, 0);
    std::cout << "I/O error and full-disk cases: " << counts.tried << ", lost or corrupted: " << counts.lost_or_corrupted
              << ", told wrongly: " << counts.told_wrongly << "\n";
}

TEST_F(TransferFaults, AnErrorAfterTheSuperJournalIsDeletedCountsTheMoveAsDoneAndGivesItsBookmarks) {
    // The case a user met: the folder's sync after the super-journal's deletion fails,
    // when both files are final. All 30 events are in B, and their bookmarks are given
    // so the program knows where they went.
    make_files();
    TransferResult result;
    {
        FaultVfs vfs([](FileOp o, const std::string& path) {
            return o == FileOp::remove && path.find("-mj") != std::string::npos ? SQLITE_IOERR_DIR_FSYNC : SQLITE_OK;
        });
        result = run(Operation::move_all);
    }
    EXPECT_EQ(result.outcome, TransferOutcome::done) << result.failure;
    EXPECT_EQ(result.transferred, 30);
    EXPECT_EQ(result.deleted.size(), 30u);
    EXPECT_NE(result.error_after_commit.find("input/output error"), std::string::npos) << result.error_after_commit;
    EXPECT_TRUE(surnames(a_file(), "Events").empty());
    EXPECT_EQ(surnames(b_file(), "Events").size(), 32u);
}

TEST_F(TransferFaults, AMoveKilledAtAnySyncPointLeavesOneWholeStateAndNoSuperJournal) {
    const Contents done = after(Operation::move_all);
    make_files();
    const Contents before = contents();
    int tried = 0, lost = 0;
    for (int n = 1;; ++n) {
        make_files();
        const pid_t child = ::fork();
        if (child == 0) {
            FaultVfs vfs(FaultVfs::kill_at_sync_point(n));
            run(Operation::move_all);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status)) break;  // no sync point n: the move ran to its end
        ++tried;
        SCOPED_TRACE("killed at sync point " + std::to_string(n));
        db::remove_stale_super_journals(folder.str());
        const Contents now = contents();
        lost += !(now == before || now == done);
        EXPECT_TRUE(now == before || now == done);
        for (const auto& entry : fs::directory_iterator(folder.str()))
            EXPECT_EQ(entry.path().filename().string().find("-mj"), std::string::npos) << entry.path();
    }
    EXPECT_GT(tried, 5);
    EXPECT_EQ(lost, 0);
    std::cout << "kill cases: " << tried << ", lost or corrupted: " << lost << "\n";
}

TEST_F(TransferFaults, AStaleSuperJournalIsRemovedAndOneAJournalStillNamesIsKept) {
    make_files();
    // Killed after the super-journal was written and before the journals named it.
    const std::string stale = a_file() + "-mj0A1B2C9D4";
    {
        std::ofstream out(stale, std::ios::binary);
        const std::string journals = b_file() + "-journal" + '\0' + a_file() + "-journal" + '\0';
        out.write(journals.data(), static_cast<std::streamsize>(journals.size()));
    }
    // One a journal still holds (as a file locked by another program would keep it).
    const std::string kept = b_file() + "-mj0F0F0F9F0";
    {
        std::ofstream out(kept, std::ios::binary);
        const std::string journals = folder.folder() + "C.zod.mdb-journal" + '\0';
        out.write(journals.data(), static_cast<std::streamsize>(journals.size()));
    }
    {
        // A journal on the disk (its magic written) whose closing record names `kept`.
        std::ofstream out(folder.folder() + "C.zod.mdb-journal", std::ios::binary);
        const std::string magic = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
        std::string journal = magic + std::string(512 - magic.size(), '\0') + kept;
        const auto length = static_cast<std::uint32_t>(kept.size());
        for (int shift : {24, 16, 8, 0}) journal += static_cast<char>((length >> shift) & 0xFF);
        journal += std::string(4, '\0') + magic;
        out.write(journal.data(), static_cast<std::streamsize>(journal.size()));
    }
    const std::vector<std::string> removed = db::remove_stale_super_journals(folder.str()).removed;
    EXPECT_EQ(removed, std::vector<std::string>{"A.zod.mdb-mj0A1B2C9D4"});
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(kept));
}

// Damages bytes of A past its header (seeded).
void flip_bytes(const std::string& file, std::mt19937& random, int count) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const auto size = static_cast<long>(fs::file_size(file));
    std::uniform_int_distribution<long> at(100, size - 1);
    for (int i = 0; i < count; ++i) {
        const long offset = at(random);
        f.seekg(offset);
        char c = 0;
        f.get(c);
        f.seekp(offset);
        f.put(static_cast<char>(c ^ 0x5A));
    }
}

TEST_F(TransferFaults, ADamagedSourceIsNamedNotTheIntactDestination) {
    std::mt19937 random(51);
    int tried = 0, b_named = 0, b_changed = 0;
    for (int round = 0; round < 150; ++round) {
        make_files();
        const std::vector<std::string> b_before = surnames(b_file(), "Events");
        flip_bytes(a_file(), random, 1 + round % 12);
        EventTransfer transfer;
        const TransferResult result = transfer.move_all(a, b);
        transfer.close();
        // Refused: a damage met as it was read, or one its check found (the source not opened).
        const bool refused = result.outcome == TransferOutcome::failed ||
                             (result.outcome == TransferOutcome::source_database && !result.failure.empty());
        if (!refused) {
            EXPECT_EQ(surnames(b_file(), "Events").size(), b_before.size() + static_cast<std::size_t>(result.transferred))
                << "what was told is what B holds";
            continue;
        }
        ++tried;
        SCOPED_TRACE("round " + std::to_string(round) + ": " + result.failure);
        b_named += result.failure.find("B.zod.mdb") != std::string::npos;
        EXPECT_EQ(result.failure.find("B.zod.mdb"), std::string::npos);
        if (result.failure.find("damaged") != std::string::npos) {
            EXPECT_NE(result.failure.find("A.zod.mdb"), std::string::npos);
        }
        const bool same = surnames(b_file(), "Events") == b_before;
        b_changed += !same;
        EXPECT_TRUE(same);
    }
    std::cout << "damaged-source moves refused: " << tried << ", destination named: " << b_named
              << ", destination changed: " << b_changed << "\n";
}

// Damages a page of a table the transfers never read (its page type made invalid), as
// a damaged disk block would: the file opens, its events read and take writes, and only
// the whole check finds the fault.
void damage_other_table(const std::string& file) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE damage_probe(x); INSERT INTO damage_probe VALUES (1), (2);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master"
                       " WHERE name = 'damage_probe'",
                       -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const long root = sqlite3_column_int64(s, 0), page_size = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    sqlite3_close(raw);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((root - 1) * page_size);
        f.put('\x7f');
    }
    ASSERT_NE(db::Database::check_file(file), "") << "the check finds the damage";
}

std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TransferFaults, ATransferIntoOrFromADamagedFileWritesNothingAndNamesTheDamagedFile) {
    enum class Kind { move_all, copy_all, move_event, delete_all };
    struct Case {
        const char* name;
        Kind kind;
        bool into_damaged;  // B, the damaged file, receives (else it gives)
    };
    const Case cases[] = {{"move all into it", Kind::move_all, true},   {"copy all into it", Kind::copy_all, true},
                          {"move one into it", Kind::move_event, true}, {"move all from it", Kind::move_all, false},
                          {"copy all from it", Kind::copy_all, false},  {"delete all of it", Kind::delete_all, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_files();
        TransferLine one;
        {
            EventTransfer listing;
            one = listing.events(a).lines.at(3);
            listing.close();
        }
        damage_other_table(b_file());
        const std::string a_before = bytes_of(a_file()), b_before = bytes_of(b_file());
        const TransferSide& from = c.into_damaged ? a : b;
        const TransferSide& to = c.into_damaged ? b : a;
        EventTransfer transfer;
        TransferResult result;
        switch (c.kind) {
        case Kind::move_all: result = transfer.move_all(from, to); break;
        case Kind::copy_all: result = transfer.copy_all(from, to); break;
        case Kind::move_event: result = transfer.move_event(from, one, to); break;
        case Kind::delete_all: result = transfer.delete_all(b); break;
        }
        transfer.close();
        // The damaged file does not open: the side it is on is named as not opened.
        EXPECT_EQ(result.outcome,
                  c.into_damaged ? TransferOutcome::destination_database : TransferOutcome::source_database);
        EXPECT_EQ(result.transferred, 0);
        EXPECT_NE(result.failure.find(b_file()), std::string::npos) << result.failure;
        EXPECT_NE(result.failure.find("damaged"), std::string::npos) << result.failure;
        EXPECT_EQ(result.failure.find(a_file()), std::string::npos) << result.failure;
        EXPECT_TRUE(bytes_of(a_file()) == a_before) << "nothing was written to the intact file";
        EXPECT_TRUE(bytes_of(b_file()) == b_before) << "nothing was written to the damaged file";
    }
}

TEST_F(TransferFaults, AnIoErrorOnTheSourcesJournalOrFileIsNamedAsTheSource) {
    int tried = 0;
    for (const auto& [kind, code] : {std::pair{FileOp::sync, SQLITE_IOERR_FSYNC}, std::pair{FileOp::write, SQLITE_IOERR_WRITE},
                                     std::pair{FileOp::remove, SQLITE_IOERR_DELETE}}) {
        for (int n = 1;; ++n) {
            make_files();
            int seen = 0;
            TransferResult result;
            {
                // Only the source's own file and journal fail.
                FaultVfs vfs([&, kind = kind, code = code](FileOp o, const std::string& path) {
                    if (o != kind || path.find("A.zod.mdb") == std::string::npos || path.find("-mj") != std::string::npos)
                        return SQLITE_OK;
                    return ++seen == n ? code : SQLITE_OK;
                });
                result = run(Operation::move_all);
            }
            if (seen < n) break;
            if (result.outcome != TransferOutcome::failed) continue;
            ++tried;
            SCOPED_TRACE("operation " + std::to_string(n) + " of kind " + std::to_string(static_cast<int>(kind)));
            EXPECT_NE(result.failure.find(a_file()), std::string::npos) << result.failure;
            EXPECT_EQ(result.failure.find(b_file()), std::string::npos) << result.failure;
        }
    }
    EXPECT_GT(tried, 0);
}

TEST_F(TransferFaults, ALockOnTheSourceIsNamedAsTheSource) {
    make_files();
    const auto short_wait = [](db::Database& database, const TransferSide&) {
        sqlite3_busy_timeout(db::detail::connection_of(database)->db, 50);
    };
    // Another connection reading A (its commit lock cannot be had), or writing to it (its
    // removal cannot be made): the source is refused, named with the lock's holder, and
    // neither file changes.
    for (const char* hold : {"BEGIN; SELECT count(*) FROM sqlite_master;", "BEGIN IMMEDIATE;"}) {
        SCOPED_TRACE(hold);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(a_file().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, hold, nullptr, nullptr, nullptr), SQLITE_OK);
        EventTransfer transfer;
        transfer.on_open = short_wait;
        const TransferLine line = transfer.events(a).lines.at(0);
        const TransferResult result = transfer.move_event(a, line, b);
        transfer.close();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(result.outcome, TransferOutcome::source_database);
        EXPECT_NE(result.failure.find("locked by VELMORAK itself"), std::string::npos) << result.failure;
        EXPECT_NE(result.failure.find("A.zod.mdb"), std::string::npos) << result.failure;
        EXPECT_EQ(result.failure.find("B.zod.mdb"), std::string::npos) << result.failure;
        EXPECT_EQ(surnames(a_file(), "Events").size(), 30u);
        EXPECT_EQ(surnames(b_file(), "Events").size(), 2u);
    }
}

// What another program's connection does while a transfer adds an event to B: it is
// called by a trigger on B's table, from inside the transfer's own statement.
struct WhileAdding {
    std::function<void()> action;
    static void call(sqlite3_context* context, int, sqlite3_value**) {
        auto* self = static_cast<WhileAdding*>(sqlite3_user_data(context));
        if (self->action) std::exchange(self->action, {})();
        sqlite3_result_null(context);
    }
    // Installed on B's connection as a transfer opens it.
    void install(db::Database& database, const TransferSide& side) {
        if (side.db_name != "B.zod.mdb") return;
        sqlite3* h = db::detail::connection_of(database)->db;
        sqlite3_create_function(h, "velmorak_test_while_adding", 0, SQLITE_UTF8, this, &WhileAdding::call, nullptr,
                                nullptr);
        db::detail::exec(h, "CREATE TEMP TRIGGER while_adding AFTER INSERT ON main.\"Events\""
                            " BEGIN SELECT velmorak_test_while_adding(); END");
    }
};

// The first names of a surname's events in a table.
std::vector<std::string> first_names(const std::string& file, const std::string& surname) {
    std::vector<std::string> found;
    auto database = db::Database::open(file);
    const std::vector<std::string> fields = {"F_Surname", "F_Firstname"};
    database->open_table("Events")->read_all("", fields, [&](std::span<const db::Value> v) {
        if (v[0].as_text() == surname) found.push_back(v[1].as_text());
    });
    database->close();
    return found;
}

// Another program changes an event of A while a move from A to B has read it and is adding
// it to B. The move holds A's write lock from before it reads until it commits: the other
// program's write waits for it (here, with a short wait, it is refused), and the event
// arrives in B as it was read and stands once. No change is lost: a change written would
// still be in A, never under a copy of the event as it was before.
TEST_F(TransferFaults, AWriteToTheSourceWhileAMoveAddsItsEventIsKeptOutAndNothingIsLost) {
    for (const Operation op : {Operation::move_event, Operation::move_all}) {
        SCOPED_TRACE(op == Operation::move_event ? "move one" : "move all");
        make_files();
        WhileAdding hook;
        int their_write = SQLITE_OK;
        hook.action = [&] {
            sqlite3* other = nullptr;
            sqlite3_open_v2(a_file().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(other, 100);
            their_write = sqlite3_exec(other, "UPDATE \"Events\" SET F_Firstname = 'Changed' WHERE F_Surname = 'Name103'",
                                       nullptr, nullptr, nullptr);
            sqlite3_close_v2(other);
        };
        EventTransfer transfer;
        transfer.on_open = [&](db::Database& database, const TransferSide& side) { hook.install(database, side); };
        const TransferLine line = transfer.events(a).lines.at(3);
        ASSERT_TRUE(line.text.starts_with("Name103, ")) << line.text;
        const TransferResult result =
            op == Operation::move_event ? transfer.move_event(a, line, b) : transfer.move_all(a, b);
        transfer.close();
        EXPECT_EQ(result.outcome, TransferOutcome::done) << result.failure;
        EXPECT_EQ(their_write, SQLITE_BUSY) << "the other program waits for the move";
        std::vector<std::string> everywhere = first_names(a_file(), "Name103");
        for (const std::string& first : first_names(b_file(), "Name103")) everywhere.push_back(first);
        EXPECT_EQ(everywhere, std::vector<std::string>{their_write == SQLITE_OK ? "Changed" : "X"});
    }
}

TEST_F(TransferFaults, ADestinationOfAnotherLayoutNamesItsFileTableAndMissingField) {
    make_files();
    {
        auto c = db::Database::create(folder.folder() + "C.zod.mdb");
        c->create_table({"Events", {{"F_Surname", db::FieldType::Text, 40}, {"F_Firstname", db::FieldType::Text, 40}}, {}});
    }
    EventTransfer transfer;
    const TransferResult result = transfer.copy_all(a, {folder.folder(), "C.zod.mdb", "Events"});
    transfer.close();
    EXPECT_EQ(result.outcome, TransferOutcome::failed);
    EXPECT_NE(result.failure.find("Item not found in this collection."), std::string::npos) << result.failure;
    EXPECT_NE(result.failure.find(folder.folder() + "C.zod.mdb"), std::string::npos) << result.failure;
    EXPECT_NE(result.failure.find("\"Events\""), std::string::npos) << result.failure;
    EXPECT_NE(result.failure.find("\"F_Event\""), std::string::npos) << result.failure;
}

}  // namespace
}  // namespace velmorak
