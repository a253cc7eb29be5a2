// Every refusal of a write through a record set: a record deleted by another connection
// since it was read, a file locked by another program, a full disk, a read-only file, a
// journal that cannot be made beside the file (a record changed meanwhile: recordset_test). Each is refused with its error, the
// record set is left usable, and the file holds what it held before, so no later
// change can turn a refusal into a write that did not happen without a word.

#include "db_fixture.h"
#include "platform/db/sqlite_support.h"
#include "support/child_text.h"
#include "support/fault_vfs.h"
#include "support/file_size_limit.h"
#include "support/refused_syncs.h"
#include "support/without_file_privileges.h"

#include "platform/db/disk_full.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <unistd.h>

#include <sqlite3.h>

namespace velmorak::db {
namespace {

using testing::error_of;
using testing::TempFolder;

std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every row of the table, read on a connection of its own.
std::vector<std::string> rows_of(const std::string& file) {
    std::vector<std::string> rows;
    auto database = Database::open(file);
    const std::vector<std::string> fields = {"Surname", "Number"};
    database->open_table("People")->read_all("Name", fields, [&](std::span<const Value> v) {
        rows.push_back(v[0].as_text() + " " + v[1].as_text());
    });
    database->close();
    return rows;
}

enum class Write { add, update, remove };
const std::pair<Write, const char*> kWrites[] = {{Write::add, "add"}, {Write::update, "update"}, {Write::remove, "delete"}};

struct Refusals : ::testing::Test {
    void SetUp() override { make_file(); }
    // A fresh file: Adams, Brown and Clark, each with number 1.
    void make_file() {
        std::filesystem::remove(file());
        auto db = Database::create(file());
        add_people(*db);
        db->close();
    }
    // The table People of the file: Adams, Brown and Clark, each with number 1.
    static void add_people(Database& db) {
        db.create_table({"People",
                         {{"Surname", FieldType::Text, 20}, {"Number", FieldType::Long}},
                         {{"Name", "Surname", true, true}}});
        auto rs = db.open_table("People");
        for (const char* name : {"Adams", "Brown", "Clark"}) {
            rs->add_new();
            rs->set("Surname", name);
            rs->set("Number", 1);
            rs->update();
        }
    }
    std::string file() const { return dir.file("people.mdb"); }
    // Opens the file and puts a record set on Brown.
    void open() {
        db = Database::open(file());
        rs = db->open_table("People");
        rs->set_index("Name");
        rs->seek("=", {Value("Brown")});
        ASSERT_FALSE(rs->no_match());
    }
    // The write, from a record set on Brown; `before_write` runs once the record was
    // read and the change made in the buffer (another connection acts then).
    int write(Write w, const std::function<void()>& before_write = {}) {
        return error_of([&] { write_raising(w, before_write); });
    }
    // The same write, its error raised.
    void write_raising(Write w, const std::function<void()>& before_write = {}) {
        switch (w) {
        case Write::add:
            rs->add_new();
            rs->set("Surname", "Young");
            rs->set("Number", 2);
            if (before_write) before_write();
            rs->update();
            break;
        case Write::update:
            rs->edit();
            rs->set("Number", 2);
            if (before_write) before_write();
            rs->update();
            break;
        case Write::remove:
            if (before_write) before_write();
            rs->delete_record();
            break;
        }
    }
    TempFolder dir;
    std::shared_ptr<Database> db;
    std::unique_ptr<Recordset> rs;
};

TEST_F(Refusals, ARecordDeletedByAnotherConnectionIsNeitherWrittenNorDeletedAgain) {
    for (const Write w : {Write::update, Write::remove}) {
        SCOPED_TRACE(static_cast<int>(w));
        make_file();
        open();
        const int error = write(w, [&] {
            auto other = Database::open(file());
            auto theirs = other->open_table("People");
            theirs->set_index("Name");
            theirs->seek("=", {Value("Brown")});
            theirs->delete_record();
            other->close();
        });
        EXPECT_EQ(error, error_number::no_current_record);
        EXPECT_EQ(rows_of(file()), (std::vector<std::string>{"Adams 1", "Clark 1"})) << "Brown is not written back";
        rs.reset();
        db->close();
    }
}

// An add into a table another program changed meanwhile (a column renamed by the sqlite3
// shell) is refused in words naming the file, never as the statement SQLite refused.
TEST_F(Refusals, AnAddToATableAnotherProgramChangedIsToldNamingTheFileNeverAsTheStatement) {
    open();
    std::string text;
    try {
        write_raising(Write::add, [&] {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE People RENAME COLUMN Number TO Count", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(other);
        });
    } catch (const RuntimeError& e) {
        text = e.what();
    }
    ASSERT_FALSE(text.empty()) << "the add is refused";
    EXPECT_NE(text.find(file()), std::string::npos) << text;
    EXPECT_EQ(text.find("INSERT"), std::string::npos) << text;
    rs.reset();
    db->close();
}

TEST_F(Refusals, AFileLockedByAnotherProgramIsRefusedAndLeftAsItWas) {
    for (const auto& [w, name] : kWrites) {
        SCOPED_TRACE(name);
        open();
        sqlite3_busy_timeout(detail::connection_of(*db)->db, 50);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
        const int error = write(w, [&] { ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); });
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(error, detail::record_locked);
        EXPECT_EQ(rows_of(file()), (std::vector<std::string>{"Adams 1", "Brown 1", "Clark 1"}));
        // The lock gone, the same record set writes.
        rs->cancel_update();
        rs->set_index("Name");
        rs->seek("=", {Value("Brown")});
        EXPECT_EQ(write(w), 0);
        rs.reset();
        db->close();
        make_file();
    }
}

TEST_F(Refusals, AFullDiskIsRefusedSaidToBeFullAndLeavesTheFileAsItWas) {
    for (const auto& [w, name] : kWrites) {
        SCOPED_TRACE(name);
        int error = 0;
        std::string text;
        {
            test::FaultVfs vfs;
            open();
            vfs.set([](test::FileOp op, const std::string&) { return op == test::FileOp::write ? SQLITE_FULL : SQLITE_OK; });
            try {
                switch (w) {
                case Write::add: rs->add_new(); rs->set("Surname", "Young"); rs->update(); break;
                case Write::update: rs->edit(); rs->set("Number", 2); rs->update(); break;
                case Write::remove: rs->delete_record(); break;
                }
            } catch (const RuntimeError& e) {
                error = e.number();
                text = e.description();
            }
            rs.reset();
            db->close();
        }
        EXPECT_EQ(error, detail::disk_or_io_error);
        EXPECT_NE(text.find("The disk is full"), std::string::npos) << text;
        EXPECT_NE(text.find(file()), std::string::npos) << text;
        EXPECT_EQ(rows_of(file()), (std::vector<std::string>{"Adams 1", "Brown 1", "Clark 1"}));
    }
}

// A sync the system refuses for want of room (a file system that finds no room only as
// the data is put on the disk) is told as a full disk, and the note of it does not stay:
// a write refused next by another program's lock is told as locked. Run in a child whose
// every sync the system refuses with "no space left on device" (a filter of system calls,
// which stays with the process), under the program's own watch of the file system. The
// refusal is told as a full disk also where a later call left another error in errno
// before SQLite reported it, and the journal that met it is gone: the watch's note is all
// that is left of it then.
TEST_F(Refusals, ASyncRefusedForWantOfRoomIsAFullDiskAndALaterLockIsALock) {
    for (const bool errno_overwritten : {false, true}) {
        SCOPED_TRACE(errno_overwritten ? "errno overwritten after the sync" : "errno as the sync left it");
        make_file();
        const auto told = test::text_from_child([&] {
            test::FaultVfs vfs;
            if (errno_overwritten)
                vfs.on_synced([](const std::string&, int rc) {
                    if (rc != SQLITE_OK) errno = EIO;
                });
            open();
            sqlite3_busy_timeout(detail::connection_of(*db)->db, 50);
            if (!test::refuse_every_sync(ENOSPC)) return std::string("no filter");
            std::string out;
            try {
                rs->edit();
                rs->set("Number", 2);
                rs->update();
                out += "written";
            } catch (const RuntimeError& e) {
                out += e.description();
            }
            rs->cancel_update();
            out += "|";
            sqlite3* other = nullptr;
            if (sqlite3_open(file().c_str(), &other) != SQLITE_OK ||
                sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                return out + "no lock taken";
            out += std::to_string(write(Write::update));
            sqlite3_close(other);
            return out;
        });
        ASSERT_TRUE(told);
        if (told->text == "no filter") GTEST_SKIP() << "the system refuses a filter of system calls";
        const auto bar = told->text.find('|');
        ASSERT_NE(bar, std::string::npos) << told->text;
        const std::string full = told->text.substr(0, bar);
        EXPECT_TRUE(full.starts_with("The disk is full: nothing was written to '" + file() + "'")) << full;
        EXPECT_EQ(told->text.substr(bar + 1), std::to_string(detail::record_locked));
        EXPECT_EQ(rows_of(file()), (std::vector<std::string>{"Adams 1", "Brown 1", "Clark 1"}));
    }
}

// A save refused for want of room is told as what refused it, each in its own words: a disk
// that fills as the data is synced, the user's disk quota, or the file-size limit the program
// was started with (`ulimit -f`), which it names: a write past it fails and is told, as the
// program ignores the signal that would end it. A full disk met by a program started under a
// limit it stays within is a full disk, never the limit. The file holds what it held before.
TEST_F(Refusals, ASaveRefusedForWantOfRoomIsToldAsWhatRefusedIt) {
    struct Case {
        const char* what;
        int refused_syncs;  // the system's error for every sync (0: syncs go through)
        rlim_t limit;       // the file-size limit the program runs under (0: none)
        const char* said;
    };
    const Case cases[] = {
        {"a disk that fills as the data is synced", ENOSPC, 0, "The disk is full: nothing was written to '"},
        {"a disk that fills, VELMORAK started under a file-size limit of 1 GB", ENOSPC, 1 << 30,
         "The disk is full: nothing was written to '"},
        {"a quota met as the data is synced", EDQUOT, 0,
         "The disk quota of the user VELMORAK runs as is reached: nothing was written to '"},
        {"a file-size limit of 4 KB", 0, 4096,
         "VELMORAK may write no file larger than 4,096 bytes (4.0 KB), the file-size limit it was started with "
         "(ulimit -f): nothing was written to '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_file();
        const auto work = [&] {
            if (c.refused_syncs != 0 && !test::refuse_every_sync(c.refused_syncs)) return std::string("no filter");
            open();
            std::string told;
            try {
                for (int i = 0; i < 200; ++i) {
                    rs->add_new();
                    rs->set("Surname", "Young" + std::to_string(i));
                    rs->update();
                }
                told = "written";
            } catch (const RuntimeError& e) {
                told = e.description();
            }
            rs.reset();
            db->close();
            return told;
        };
        const std::string told = c.limit != 0 ? test::with_file_size_limit(c.limit, work) : test::text_from_child(work)->text;
        if (told == "no filter") GTEST_SKIP() << "the system refuses a filter of system calls";
        EXPECT_TRUE(told.starts_with(c.said + file() + "'")) << told;
        EXPECT_EQ(rows_of(file()), (std::vector<std::string>{"Adams 1", "Brown 1", "Clark 1"}));
    }
}

// A save under a file-size limit smaller than its file, whose journal fits under the limit
// but one of whose pages lies past it (People, made after 100 KB of Padding): refused and told
// as the limit, with nothing of it in the file and no journal left beside it, so that every
// later read of the file goes on under the limit, of the table saved and of another. (The
// save wrote the pages before the limit and left a journal whose rollback the limit refused
// too, and each later read, which must roll it back first, was refused as well.) A save whose
// pages all lie within the limit (the first rows of Padding) is taken as before.
TEST_F(Refusals, ASavePastAFileSizeLimitLeavesTheFileAsItWasWithNoJournalAndReadsGoOn) {
    std::filesystem::remove(file());
    {
        auto made = Database::create(file());
        made->create_table({"Padding", {{"Text", FieldType::Memo}}, {}});
        auto padding = made->open_table("Padding");
        Transaction tx(*made);
        for (int i = 0; i < 25; ++i) {
            padding->add_new();
            padding->set("Text", std::string(4000, static_cast<char>('a' + i)));
            padding->update();
        }
        tx.commit();
        add_people(*made);
        padding.reset();
        made->close();
    }
    const std::string before = bytes_of(file());
    constexpr rlim_t kLimit = 32 << 10;
    ASSERT_GT(before.size(), 3 * kLimit) << "People lies past the limit";

    const std::string told = test::with_file_size_limit(kLimit, [&] {
        open();
        std::string out;
        try {
            rs->edit();
            rs->set("Number", 2);
            rs->update();
        } catch (const RuntimeError& e) {
            out += "told: " + e.description() + "\n";
            rs->cancel_update();
        }
        out += "journal: " + std::to_string(std::filesystem::exists(file() + "-journal")) + "\n";
        out += "file as it was: " + std::to_string(bytes_of(file()) == before) + "\n";
        try {
            rs->move_first();
            out += "People: " + rs->get("Surname").as_text() + " " + rs->get("Number").as_text() + "\n";
            auto padding = db->open_table("Padding");
            padding->move_first();
            out += "Padding: " + padding->get("Text").as_text().substr(0, 3) + "\n";
            padding->edit();
            padding->set("Text", "taken");
            padding->update();
            out += "first Padding saved\n";
        } catch (const RuntimeError& e) {
            out += "refused: " + e.description() + "\n";
        }
        rs.reset();
        db->close();
        return out;
    });
    EXPECT_EQ(told,
              "told: VELMORAK may write no file larger than 32,768 bytes (32.0 KB), the file-size limit it was "
              "started with (ulimit -f): nothing was written to '" + file() + "' (disk I/O error).\n"
              "journal: 0\n"
              "file as it was: 1\n"
              "People: Adams 1\n"
              "Padding: aaa\n"
              "first Padding saved\n");
    EXPECT_EQ(rows_of(file()), (std::vector<std::string>{"Adams 1", "Brown 1", "Clark 1"}));
}

// A save under a file-size limit whose page past the limit lies where the journal's pages are
// easiest misread: second in its journal, after a page within the limit; on a page the limit
// cuts half-way (a limit that is not a whole number of pages); on the file's last page as the
// save began. Each is refused before the file is written and told as the limit, the file is
// left byte for byte with no journal beside it, and it reads on. (Let through, the save was cut
// at the limit part-way through the file, the rollback that must write the same page back was
// cut too, and the journal stayed hot beside the changed file.) The file's records are texts of
// 4,000 letters, each alone on a page of its own, so the pages a save writes are known.
TEST_F(Refusals, ASavePastAFileSizeLimitIsRefusedWhereverItsPageLiesInTheJournalAndTheFile) {
    constexpr std::size_t kText = 4000;
    constexpr int kRecords = 24;
    std::filesystem::remove(file());
    {
        auto made = Database::create(file());
        made->create_table({"Pages", {{"Text", FieldType::Memo}}, {}});
        auto pages = made->open_table("Pages");
        Transaction tx(*made);
        for (int i = 0; i < kRecords; ++i) {
            pages->add_new();
            pages->set("Text", std::string(kText, static_cast<char>('a' + i)));
            pages->update();
        }
        tx.commit();
        pages.reset();
        made->close();
    }
    const std::string before = bytes_of(file());
    const std::uint64_t page_size = static_cast<unsigned char>(before[16]) << 8 | static_cast<unsigned char>(before[17]);
    const std::uint64_t file_pages = before.size() / page_size;
    // The page (from 1) the record of `letter` lies on.
    const auto page_of = [&](char letter) -> std::uint64_t {
        const std::size_t at = before.find(std::string(kText, letter));
        return at == std::string::npos ? 0 : at / page_size + 1;
    };
    char last = 0;
    for (int i = 0; i < kRecords; ++i)
        if (page_of(static_cast<char>('a' + i)) == file_pages) last = static_cast<char>('a' + i);
    ASSERT_NE(last, 0) << "no record lies on the file's last page";
    const char first = 'a', middle = 'a' + kRecords / 2;
    ASSERT_LT(page_of(first), page_of(middle));
    ASSERT_LT(page_of(middle), file_pages);

    struct Case {
        const char* name;
        std::vector<char> saved;  // the records the save changes, in its order
        std::uint64_t limit;
    };
    const Case cases[] = {
        {"the page past the limit second in the journal", {first, middle}, (page_of(middle) - 1) * page_size},
        {"the limit half-way through the page saved", {middle}, (page_of(middle) - 1) * page_size + page_size / 2},
        {"the file's last page past the limit", {last}, (file_pages - 1) * page_size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file() + "-journal");
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << before;
        const std::string told = test::with_file_size_limit(c.limit, [&] {
            std::string out;
            auto database = Database::open(file());
            auto pages = database->open_table("Pages");
            try {
                Transaction tx(*database);
                for (const char letter : c.saved) {
                    pages->move_first();
                    while (pages->get("Text").text_view().front() != letter) pages->move_next();
                    pages->edit();
                    pages->set("Text", std::string(kText, static_cast<char>(letter - 'a' + 'A')));
                    pages->update();
                }
                tx.commit();
                out += "saved\n";
            } catch (const RuntimeError& e) {
                out += "refused as the limit: " +
                       std::to_string(e.description().starts_with("VELMORAK may write no file larger than")) + "\n";
            }
            out += "journal: " + std::to_string(std::filesystem::exists(file() + "-journal")) + "\n";
            out += "file as it was: " + std::to_string(bytes_of(file()) == before) + "\n";
            pages->move_first();
            out += "first record: " + pages->get("Text").as_text().substr(0, 3) + "\n";
            pages.reset();
            database->close();
            return out;
        });
        EXPECT_EQ(told, "refused as the limit: 1\njournal: 0\nfile as it was: 1\nfirst record: aaa\n");
    }
}

// A file-size limit is named in the words every message gives a size in: the number of bytes,
// its thousands marked, and from 1,024 on again in KB, MB, GB or TB, the largest unit it
// reaches once rounded to a tenth (never "1024.0 KB").
TEST(NoRoomWords, AFileSizeLimitIsToldInBytesAndInTheUnitItRoundsTo) {
    const std::pair<rlim_t, const char*> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1,000 bytes"},
        {123456, "123,456 bytes (120.6 KB)"},
        {1048575, "1,048,575 bytes (1.0 MB)"},
        {123456789, "123,456,789 bytes (117.7 MB)"},
        {1073741823, "1,073,741,823 bytes (1.0 GB)"},
        {1000000000, "1,000,000,000 bytes (953.7 MB)"},
        {1ull << 40, "1,099,511,627,776 bytes (1.0 TB)"},
        {5ull << 40, "5,497,558,138,880 bytes (5.0 TB)"},
    };
    for (const auto& [limit, size] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(test::with_file_size_limit(limit, [] { return no_room_text(EFBIG); }),
                  "VELMORAK may write no file larger than " + std::string(size) +
                      ", the file-size limit it was started with (ulimit -f)");
    }
}

// The note of a refusal for want of room is taken by the one who asks of the failure that
// met it: a later failure on another connection of the thread, a lock (SQLITE_BUSY) or a
// damaged file (SQLITE_CORRUPT), asked of as the upgrade asks of every failure, is not a
// full disk. In a child whose every sync the system refuses with "no space left on device".
TEST_F(Refusals, AFullDiskIsToldOfTheFailureThatMetItNotOfALaterLockOrDamagedFile) {
    const std::string locked = dir.file("locked.mdb"), damaged = dir.file("damaged.mdb");
    for (const std::string& other : {locked, damaged}) {
        sqlite3* db = nullptr;
        sqlite3_open(other.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t (x TEXT); INSERT INTO t VALUES (hex(randomblob(3000)));", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    {
        // The table's page (the second) written over with other bytes.
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        f.write(std::string(64, '\x7f').data(), 64);
    }
    const auto told = test::text_from_child([&] {
        watch_for_full_disk();
        const auto failed = [](const std::string& file, const char* first, const char* then) {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            sqlite3_exec(db, first, nullptr, nullptr, nullptr);
            const int rc = sqlite3_exec(db, then, nullptr, nullptr, nullptr);
            const int last_errno = errno;
            const std::string out = rc == SQLITE_OK ? std::string("no failure") : disk_found_full(db, last_errno) ? "full" : "not full";
            sqlite3_close(db);
            return out;
        };
        if (!test::refuse_every_sync(ENOSPC)) return std::string("no filter");
        std::string out = failed(file(), "", "UPDATE People SET Number = 2") + "|";
        sqlite3* holder = nullptr;
        sqlite3_open(locked.c_str(), &holder);
        sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        out += failed(locked, "", "BEGIN IMMEDIATE") + "|";
        sqlite3_close(holder);
        return out + failed(damaged, "", "SELECT count(*) FROM t WHERE x LIKE '%z%'");
    });
    ASSERT_TRUE(told);
    if (told->text == "no filter") GTEST_SKIP() << "the system refuses a filter of system calls";
    EXPECT_EQ(told->text, "full|not full|not full");
}

// A file its owner may only read (mode 0444), opened by a user who is not the administrator
// (who may write any file): it opens and reads, and a write is refused as read-only, never
// as a file that "cannot be read". In a child that gives up the administrator's privileges.
TEST_F(Refusals, AFileThatMayOnlyBeReadIsReadAndItsWritesAreRefusedAsReadOnly) {
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    const auto told = test::text_from_child([&] {
        if (!test::give_up_file_privileges()) return std::string("privileges kept");
        try {
            open();
            std::string out = rs->get("Surname").as_text() + "|";
            const int refused = write(Write::update);
            rs.reset();
            db->close();
            return out + std::to_string(refused);
        } catch (const RuntimeError& e) {
            return e.description();
        }
    });
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text, "Brown|" + std::to_string(detail::read_only));
    EXPECT_EQ(rows_of(file()), (std::vector<std::string>{"Adams 1", "Brown 1", "Clark 1"}));
}

// Makes every descriptor the process may have in use: the lowest free one becomes the
// limit, so the next file opened finds none.
bool use_up_descriptors() {
    const int lowest = ::dup(0);
    if (lowest < 0) return false;
    ::close(lowest);
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    limit.rlim_cur = static_cast<rlim_t>(lowest);
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// A write whose journal SQLite cannot make beside the file is refused saying so, naming the
// journal and the system's reason, never as a file another program changed, and the file
// holds what it held: in a folder that may not be written (for a user who is not the
// administrator, who may write any folder), and with every descriptor the process may have
// in use. In a child, which gives up the privileges or the descriptors.
TEST_F(Refusals, AWriteWhoseJournalCannotBeMadeIsToldAsThatWithTheReason) {
    enum class Cause { folder_read_only, descriptors_used_up };
    const std::string journal_not_made =
        "The database file '" + file() + "' cannot be written: the journal SQLite makes beside it for each write, '" +
        file() + "-journal', cannot be made (";
    const std::pair<Cause, std::string> causes[] = {
        {Cause::folder_read_only, "the folder " + dir.path().string() + " may not be written: permission denied"},
        {Cause::descriptors_used_up, "VELMORAK has every file descriptor the system allows it in use: too many open files"}};
    namespace fs = std::filesystem;
    for (const auto& [cause, why] : causes)
        for (const auto& [w, name] : kWrites) {
            SCOPED_TRACE(std::string(name) + (cause == Cause::folder_read_only ? ", folder read-only" : ", no descriptor"));
            if (cause == Cause::folder_read_only)
                fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
            const auto told = test::text_from_child([&, cause = cause, w = w] {
                if (cause == Cause::folder_read_only && !test::give_up_file_privileges())
                    return std::string("privileges kept");
                open();
                if (cause == Cause::descriptors_used_up && !use_up_descriptors()) return std::string("descriptors kept");
                try {
                    write_raising(w);
                    return std::string("written");
                } catch (const RuntimeError& e) {
                    return e.description();
                }
            });
            fs::permissions(dir.path(), fs::perms::owner_all);
            ASSERT_TRUE(told);
            EXPECT_EQ(told->text, journal_not_made + why + "); nothing was written to it.");
            EXPECT_EQ(rows_of(file()), (std::vector<std::string>{"Adams 1", "Brown 1", "Clark 1"}));
            EXPECT_FALSE(fs::exists(file() + "-journal"));
        }
}

TEST_F(Refusals, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    for (const auto& [w, name] : kWrites) {
        SCOPED_TRACE(name);
        open();
        // The connection's own refusal: it holds for every user, root too.
        detail::exec(detail::connection_of(*db)->db, "PRAGMA query_only = ON");
        EXPECT_EQ(write(w), detail::read_only);
        rs.reset();
        db->close();
        EXPECT_EQ(rows_of(file()), (std::vector<std::string>{"Adams 1", "Brown 1", "Clark 1"}));
    }
}

}  // namespace
}  // namespace velmorak::db
