// Damaged, cut-short and vanished files: every error names the file, no walk goes on
// for ever, and no file that is there is ever written over.

#include "db_fixture.h"
#include "support/index_cell_damage.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace velmorak::db {
namespace {

using testing::leaf_pages;
using testing::overwrite_page;
using testing::TempFolder;

// The error a call raises, with its text (number 0 when it raises none).
struct Raised {
    int number = 0;
    std::string text;
};

Raised raised_by(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return {e.number(), e.description()};
    }
    return {};
}

// A later page of the table overwritten with an earlier one: a walk in stored order
// would come back to the first records again and again. It ends with error 3043
// naming the file.
TEST(DamagedFiles, AWalkOverADamagedTableEndsNamingTheFile) {
    TempFolder dir;
    const std::string path = dir.file("damaged.zod.mdb");
    constexpr int kRows = 2000;
    {
        auto db = Database::create(path);
        db->create_table({"T", {{"Name", FieldType::Text, 40}, {"N", FieldType::Long}}, {}});
        auto rs = db->open_table("T");
        Transaction tx(*db);
        for (int i = 0; i < kRows; ++i) {
            rs->add_new();
            rs->set("Name", "Record number " + std::to_string(i));
            rs->set("N", i);
            rs->update();
        }
        tx.commit();
    }
    const std::vector<int> leaves = leaf_pages(path, "T");
    ASSERT_GT(leaves.size(), 4u);
    overwrite_page(path, leaves[1], leaves[leaves.size() - 2]);

    auto db = Database::open(path);
    auto rs = db->open_table("T");
    int moves = 0;
    const Raised error = raised_by([&] {
        for (rs->move_first(); !rs->eof() && moves <= kRows; rs->move_next()) ++moves;
    });
    EXPECT_LE(moves, kRows);
    EXPECT_EQ(error.number, 3043);
    EXPECT_NE(error.text.find(path), std::string::npos) << error.text;
}

// A file that exists but is no database (here cut to one byte) is refused, named, and
// left exactly as it is; SQLite alone would take it for an empty database.
TEST(DamagedFiles, AFileCutShortIsRefusedAndLeftAsItIs) {
    TempFolder dir;
    const std::string path = dir.file("cut.zod.mdb");
    {
        auto db = Database::create(path);
        db->create_table({"Events", {{"Name", FieldType::Text, 40}}, {}});
    }
    std::filesystem::resize_file(path, 1);
    const Raised error = raised_by([&] { Database::open(path)->create_table({"X", {{"A", FieldType::Long}}, {}}); });
    EXPECT_EQ(error.number, 3343);
    EXPECT_NE(error.text.find(path), std::string::npos) << error.text;
    EXPECT_EQ(std::filesystem::file_size(path), 1u);

    // Cut after its first pages: the tables it names cannot be read.
    {
        auto db = Database::create(dir.file("half.mdb"));
        db->create_table({"Events", {{"Name", FieldType::Text, 40}}, {{"Name", "Name", false, false}}});
        auto rs = db->open_table("Events");
        Transaction tx(*db);
        for (int i = 0; i < 3000; ++i) {
            rs->add_new();
            rs->set("Name", "Name " + std::to_string(i));
            rs->update();
        }
        tx.commit();
    }
    std::filesystem::resize_file(dir.file("half.mdb"), 4 * 4096);
    const Raised cut = raised_by([&] {
        auto rs = Database::open(dir.file("half.mdb"))->open_table("Events");
        rs->set_index("Name");
        for (rs->move_first(); !rs->eof(); rs->move_next()) {}
    });
    EXPECT_EQ(cut.number, 3043);
    EXPECT_NE(cut.text.find(dir.file("half.mdb")), std::string::npos) << cut.text;
}

// A long read (one statement over a table of many pages) that meets pages it cannot make
// sense of tells what it met: a file another program put over the file's own bytes as it
// read, sound now, changed as VELMORAK read it; damage, whether written as it read or there
// before it began, damage. Each write during the read comes after the read's first steps,
// and the read's later steps come well after the write, so the read's beginning, not any of
// its later steps, is what the file's change time is weighed against.
TEST(DamagedFiles, ALongReadTellsAFileWrittenAsItReadApartFromADamagedOne) {
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
    const auto by_another_process = [](const std::function<void()>& write) {
        const pid_t child = ::fork();
        if (child == 0) {
            write();
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& file, const std::string& other)> before, during;
        const char* told;
    };
    const auto copy_over = [](const std::string& file, const std::string& other) {
        std::filesystem::copy_file(other, file, std::filesystem::copy_options::overwrite_existing);
    };
    const auto zero_the_later_pages = [](const std::string& file) {
        const std::vector<int> leaves = leaf_pages(file, "Numbers");
        for (std::size_t k = leaves.size() / 2; k < leaves.size(); ++k) overwrite_page(file, 0, leaves[k]);
    };
    const Case cases[] = {
        {"another file copied over its bytes by this process", {}, copy_over, "changed as VELMORAK read it"},
        {"another file copied over its bytes by another process", {},
         [&](const std::string& file, const std::string& other) {
             by_another_process([&] { copy_over(file, other); });
         },
         "changed as VELMORAK read it"},
        {"damage written into it by another process", {},
         [&](const std::string& file, const std::string&) {
             by_another_process([&] { zero_the_later_pages(file); });
         },
         "is damaged"},
        {"an index damaged before the read (a damage SQLite's quick check does not see)",
         [](const std::string& file, const std::string&) {
             ASSERT_EQ(test::give_an_index_cell_a_wrong_row_id(file, "Numbers"), "");
         },
         {}, "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string file = dir.file("events.zod.mdb"), other = dir.file("other.zod.mdb");
        // The index damage needs a table of one index page; the others a table of many pages.
        const bool small = static_cast<bool>(c.before);
        testing::make_numbers_file(file, small ? 40 : 2000, small ? 0 : 200);
        testing::make_numbers_file(other, 3);
        if (c.before) {
            c.before(file, other);
            pause();  // the damage's time apart from the read's
        }
        auto db = Database::open(file);
        auto rs = db->open_table("Numbers");
        const std::string fields[] = {"Name", "Number"};
        int rows = 0;
        const Raised error = raised_by([&] {
            rs->read_all(small ? "Name" : "", fields, [&](std::span<const Value>) {
                if (++rows != 60 || !c.during) return;
                c.during(file, other);
                pause();
            });
        });
        EXPECT_EQ(error.number, 3043) << error.text;
        EXPECT_NE(error.text.find(file), std::string::npos) << error.text;
        EXPECT_NE(error.text.find(c.told), std::string::npos) << error.text;
        if (!small) {
            EXPECT_GE(rows, 60) << "the read went on until it met the change";
        }
        EXPECT_LT(rows, small ? 40 : 2000) << "the read stopped where it met the change";
    }
}

TEST(DamagedFiles, MessagesNameTheirFile) {
    TempFolder dir;
    const std::string path = dir.file("stars.mdb");
    auto db = Database::create(path);
    db->create_table({"stars", {{"Name", FieldType::Text, 40}}, {}});

    const Raised missing_table = raised_by([&] { db->open_table("fixed"); });
    EXPECT_EQ(missing_table.number, 3011);
    EXPECT_NE(missing_table.text.find("'fixed'"), std::string::npos) << missing_table.text;
    EXPECT_NE(missing_table.text.find(path), std::string::npos) << missing_table.text;

    // The file deleted while open: a write says so, not "read-only".
    auto rs = db->open_table("stars");
    std::filesystem::remove(path);
    const Raised vanished = raised_by([&] {
        rs->add_new();
        rs->set("Name", "Vega");
        rs->update();
    });
    EXPECT_EQ(vanished.number, 3043);
    EXPECT_NE(vanished.text.find("moved or deleted"), std::string::npos) << vanished.text;
    EXPECT_NE(vanished.text.find(path), std::string::npos) << vanished.text;
}

}  // namespace
}  // namespace velmorak::db

namespace velmorak::db {
namespace {

// What another program may store in a field of an index (SQLite keeps any kind in any
// column): a walk over the index both ways visits every record once, in SQLite's own order
// (Null, numbers, texts, BLOBs), and never calls the file damaged; a seek finds the record.
TEST(DamagedFiles, AWalkOverValuesOfEveryKindInAnIndexVisitsEachRecordOnceAndCallsNothingDamaged) {
    struct Stored {
        const char* kind;
        const char* column;  // a field of the index, or the key column of Name
        std::string sql;     // the value, as SQL
    };
    const Stored stored[] = {
        {"Null", "Degs", "NULL"},
        {"an empty text", "Degs", "''"},
        {"blanks", "Mins", "'   '"},
        {"letters", "Degs", "'abc'"},
        {"a fraction", "Degs", "2.5"},
        {"the largest integer", "Degs", "9223372036854775807"},
        {"one below it", "Degs", "9223372036854775806"},
        {"the smallest integer", "Mins", "-9223372036854775808"},
        {"a huge real", "Mins", "1e308"},
        {"an infinity", "Degs", "9e999"},
        {"a negative number", "Mins", "-7"},
        {"a BLOB", "Degs", "x'00ff'"},
        {"a BLOB spelling a number", "Mins", "x'3132'"},
        {"a BLOB name", "Name", "x'41ff'"},
        {"a long text", "Name", "'" + std::string(5000, 'z') + "'"},
        {"a Yes/No stored as 1", "Open", "1"},
        {"a number in the name's key column", "velmorak_key_Name", "5"},
        {"a text in the name's key column", "velmorak_key_Name", "'A'"},
    };
    constexpr int kRows = 12;
    for (const Stored& value : stored) {
        SCOPED_TRACE(value.kind);
        testing::TempFolder dir;
        const std::string path = dir.file("option.mdb");
        {
            auto db = Database::create(path);
            db->create_table({"aspects",
                              {{"Name", FieldType::Text, 50},
                               {"Degs", FieldType::Integer},
                               {"Mins", FieldType::Integer},
                               {"Open", FieldType::Boolean}},
                              {{"aspect_set", "Name;Degs;Mins;Open", false, false}}});
            auto rs = db->open_table("aspects");
            Transaction tx(*db);
            for (int i = 0; i < kRows; ++i) {
                rs->add_new();
                rs->set("Name", i < kRows / 2 ? "Major" : "Minor");
                rs->set("Degs", 30 * (i % 6));
                rs->set("Mins", 0);
                rs->set("Open", i % 2 == 0);
                rs->update();
            }
            tx.commit();
        }
        // Another program's write into the third record and the seventh.
        sqlite3* plain = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &plain), SQLITE_OK);
        const std::string column = value.column;
        for (const char* row : {"3", "7"}) {
            const std::string sql = "UPDATE aspects SET \"" + column + "\" = " + value.sql + " WHERE rowid = " + row;
            ASSERT_EQ(sqlite3_exec(plain, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(plain);
        }
        sqlite3_close(plain);

        auto db = Database::open(path);
        auto rs = db->open_table("aspects");
        rs->set_index("aspect_set");
        std::vector<Value> forward_names, backward_names;
        const Raised error = raised_by([&] {
            for (rs->move_first(); !rs->eof() && forward_names.size() <= kRows; rs->move_next())
                forward_names.push_back(rs->get("Degs"));
            for (rs->move_last(); !rs->bof() && backward_names.size() <= kRows; rs->move_previous())
                backward_names.push_back(rs->get("Degs"));
        });
        EXPECT_EQ(error.number, 0) << error.text;
        EXPECT_EQ(forward_names.size(), std::size_t{kRows});
        std::reverse(backward_names.begin(), backward_names.end());
        EXPECT_EQ(forward_names, backward_names);

        // Each record is found by a seek on its own values, and a bookmark leads back to it
        // (not where the layer's own key column holds another program's value: the key
        // sought is the name's).
        if (column.starts_with("velmorak_key_")) continue;
        const Raised seek_error = raised_by([&] {
            rs->move_first();
            for (int i = 0; i < kRows && !rs->eof(); ++i, rs->move_next()) {
                const Bookmark mark = rs->bookmark();
                const std::vector<Value> keys = {rs->get("Name"), rs->get("Degs"), rs->get("Mins")};
                const auto in_field = [](const Value& v) {
                    return v.is_number() && std::fabs(v.as_double()) <= 32767 &&
                           v.as_double() == std::trunc(v.as_double());
                };
                if (!keys[0].is_text() || !in_field(keys[1]) || !in_field(keys[2])) continue;
                rs->seek(SeekOp::Equal, keys);
                EXPECT_FALSE(rs->no_match());
                rs->go_to(mark);
            }
        });
        EXPECT_EQ(seek_error.number, 0) << seek_error.text;
    }
}

}  // namespace
}  // namespace velmorak::db
