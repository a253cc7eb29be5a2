// Damaged, cut-short and vanished files: every error names the file, no walk goes on
// for ever, and no file that is there is ever written over.

#include "db_fixture.h"
#include "support/index_cell_damage.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
