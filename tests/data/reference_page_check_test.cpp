// The page reader's check of a whole file (the upgrade's fitness check reads it instead of
// SQLite's quick check) finds the damage SQLite's quick check finds, and finds no damage
// in a sound file of any page size: a file it cannot judge is left to SQLite.
#include "data/reference_upgrade_internal.h"
#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace velmorak::upgrade {
namespace {

std::string quick_check(const std::string& path) {
    Connection connection(path);
    Statement s(connection.get(), "PRAGMA quick_check(1)");
    return s.step() ? s.column_text(0) : std::string();
}

// What SQLite's quick check and the check on the pages find of the file at `path` (its
// indexes always agreeing with their rows here), and that the upgrade's fitness check
// takes a file SQLite finds whole for sound, and any other for damaged.
void expect_checks(const std::string& path, bool sqlite_finds_whole, bool pages_whole) {
    EXPECT_EQ(quick_check(path) == "ok", sqlite_finds_whole);
    {
        Connection connection(path);
        const PagesVerdict verdict = check_on_pages(connection.get(), path);
        EXPECT_TRUE(verdict.indexes_agree);
        EXPECT_EQ(verdict.pages_whole, pages_whole);
    }
    const FileFitness fitness = check_file(path, ReferenceFileRule{});
    EXPECT_EQ(fitness.action, sqlite_finds_whole ? FileUpgrade::Action::Current : FileUpgrade::Action::Damaged) << fitness.why;
}

// A file as a user's comes to be: a table with an index (read by the index sums), a table
// without one whose rows are longer than a page, a table without row ids whose fields
// must hold values, a field added later with a value of its own, and rows deleted (free
// pages, free blocks on pages).
void make_file(const std::string& path, int page_size, bool auto_vacuum = false) {
    Connection connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = connection.get();
    exec(db, "PRAGMA page_size = " + std::to_string(page_size));
    if (auto_vacuum) exec(db, "PRAGMA auto_vacuum = FULL");
    exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL, amount REAL)");
    exec(db, "CREATE INDEX t_name ON t (name, amount DESC)");
    exec(db, "CREATE TABLE plain (id INTEGER PRIMARY KEY, body BLOB)");
    exec(db, "CREATE TABLE kept (tab TEXT NOT NULL, k INTEGER NOT NULL, v BLOB, PRIMARY KEY (tab, k)) WITHOUT ROWID");
    exec(db, "BEGIN");
    exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
         "INSERT INTO t (name, amount) SELECT 'place ' || (i * 7919 % 1511), i * 0.5 FROM n");
    // Every 40th body longer than three pages: a chain of overflow pages.
    exec(db, "INSERT INTO plain (body) SELECT CASE WHEN id % 40 = 0 THEN randomblob(" + std::to_string(3 * page_size) +
                 ") ELSE randomblob(id % 90) END FROM t");
    exec(db, "INSERT INTO kept SELECT CASE id % 3 WHEN 0 THEN 'alpha' WHEN 1 THEN 'beta' ELSE 'gamma' END, id * 7, "
             "CASE WHEN id % 11 = 0 THEN NULL ELSE zeroblob(id % 50) END FROM t");
    exec(db, "COMMIT");
    exec(db, "ALTER TABLE t ADD COLUMN note TEXT NOT NULL DEFAULT 'none'");
    exec(db, "UPDATE t SET note = 'seen' WHERE id % 3 = 0");
    exec(db, "DELETE FROM plain WHERE id % 7 = 0 OR id BETWEEN 600 AND 900");
    exec(db, "DELETE FROM kept WHERE k % 5 = 0");
}

struct PageOfTree {
    std::uint32_t number;
    std::string type;  // "internal", "leaf" or "overflow"
    int cells;
};
std::vector<PageOfTree> pages_of(const std::string& path, const std::string& tree) {
    Connection connection(path);
    Statement s(connection.get(), "SELECT pageno, pagetype, ncell FROM dbstat WHERE name = ? ORDER BY pageno");
    s.bind(1, std::string_view(tree));
    std::vector<PageOfTree> pages;
    while (s.step()) pages.push_back({static_cast<std::uint32_t>(s.column_int(0)), s.column_text(1), static_cast<int>(s.column_int(2))});
    return pages;
}

// The file's bytes, changed by `change` and written back.
void change_bytes(const std::string& path, const std::function<void(std::string&)>& change) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    change(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

constexpr std::size_t kPageSize = 1024;
unsigned get16(const std::string& b, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8 | static_cast<unsigned char>(b[at + 1]);
}
void put16(std::string& b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v);
}
std::uint32_t get32(const std::string& b, std::size_t at) { return get16(b, at) << 16 | get16(b, at + 2); }
void put32(std::string& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xffff);
}
std::size_t page_at(std::uint32_t number) { return (number - 1) * kPageSize; }
// The place of cell pointer `i` of a page (a leaf's header is 8 bytes, an interior page's 12).
std::size_t pointer_at(std::uint32_t number, bool leaf, int i) { return page_at(number) + (leaf ? 8 : 12) + 2 * i; }

const PageOfTree& first_of(const std::vector<PageOfTree>& pages, const std::string& type, int least_cells = 0) {
    for (const PageOfTree& p : pages)
        if (p.type == type && p.cells >= least_cells) return p;
    throw std::runtime_error("no " + type + " page in the fixture");
}

TEST(PageCheck, FindsASoundFileWholeAtEveryPageSize) {
    for (const int page_size : {512, 1024, 4096, 65536}) {
        SCOPED_TRACE(page_size);
        testing::TempFolder folder;
        const std::string path = folder.file("sound.db");
        make_file(path, page_size);
        expect_checks(path, true, true);
    }
}

// Each damage, made in a tree the index sums do not read (or in what no tree holds), is
// found by the check of the pages, as SQLite's quick check finds it.
TEST(PageCheck, FindsEachDamageSQLitesQuickCheckFinds) {
    struct Damage {
        const char* what;
        std::function<void(const std::string& path)> make;
    };
    const auto on_bytes = [](const std::string& path, const std::function<void(std::string&)>& change) {
        change_bytes(path, change);
    };
    const std::vector<Damage> damages = {
        {"two cell pointers to one cell",
         [&](const std::string& path) {
             const PageOfTree leaf = first_of(pages_of(path, "plain"), "leaf", 3);
             on_bytes(path, [&](std::string& b) { put16(b, pointer_at(leaf.number, true, 1), get16(b, pointer_at(leaf.number, true, 0))); });
         }},
        {"row ids out of order",
         [&](const std::string& path) {
             const PageOfTree leaf = first_of(pages_of(path, "plain"), "leaf", 3);
             on_bytes(path, [&](std::string& b) {
                 const unsigned first = get16(b, pointer_at(leaf.number, true, 0));
                 put16(b, pointer_at(leaf.number, true, 0), get16(b, pointer_at(leaf.number, true, 1)));
                 put16(b, pointer_at(leaf.number, true, 1), first);
             });
         }},
        {"a fragment count the page does not hold",
         [&](const std::string& path) {
             const PageOfTree leaf = first_of(pages_of(path, "kept"), "leaf", 3);
             on_bytes(path, [&](std::string& b) { ++b[page_at(leaf.number) + 7]; });
         }},
        {"a free block over a cell",
         [&](const std::string& path) {
             const PageOfTree leaf = first_of(pages_of(path, "kept"), "leaf", 3);
             on_bytes(path, [&](std::string& b) { put16(b, page_at(leaf.number) + 1, get16(b, pointer_at(leaf.number, true, 1))); });
         }},
        {"a child page named twice",
         [&](const std::string& path) {
             const PageOfTree interior = first_of(pages_of(path, "plain"), "internal", 2);
             on_bytes(path, [&](std::string& b) {
                 const std::size_t second = page_at(interior.number) + get16(b, pointer_at(interior.number, false, 1));
                 put32(b, second, get32(b, page_at(interior.number) + get16(b, pointer_at(interior.number, false, 0))));
             });
         }},
        {"an overflow chain that runs on into another",
         [&](const std::string& path) {
             std::vector<std::uint32_t> overflow;
             for (const PageOfTree& p : pages_of(path, "plain"))
                 if (p.type == "overflow") overflow.push_back(p.number);
             on_bytes(path, [&](std::string& b) {
                 for (const std::uint32_t number : overflow)
                     if (get32(b, page_at(number)) == 0) {
                         put32(b, page_at(number), overflow.front() == number ? overflow.back() : overflow.front());
                         return;
                     }
             });
         }},
        {"a page both in a tree and on the list of free pages",
         [&](const std::string& path) {
             const PageOfTree leaf = first_of(pages_of(path, "plain"), "leaf", 3);
             on_bytes(path, [&](std::string& b) {
                 const std::uint32_t trunk = get32(b, 32);
                 ASSERT_NE(trunk, 0u);
                 const std::uint32_t leaves = get32(b, page_at(trunk) + 4);
                 put32(b, page_at(trunk) + 8 + 4 * leaves, leaf.number);
                 put32(b, page_at(trunk) + 4, leaves + 1);
                 put32(b, 36, get32(b, 36) + 1);
             });
         }},
        {"a page naming more cells than a page holds",
         [&](const std::string& path) {
             const PageOfTree leaf = first_of(pages_of(path, "kept"), "leaf", 3);
             on_bytes(path, [&](std::string& b) { put16(b, page_at(leaf.number) + 3, (kPageSize - 8) / 2 - 4); });
         }},
        {"a page no tree or list uses",
         [&](const std::string& path) {
             on_bytes(path, [&](std::string& b) {
                 put32(b, 28, get32(b, 28) + 1);
                 b.append(kPageSize, '\0');
             });
         }},
        {"a list of free pages of another length than the header says",
         [&](const std::string& path) { on_bytes(path, [&](std::string& b) { put32(b, 36, get32(b, 36) + 1); }); }},
        {"a Null in a field that must hold a value",
         [&](const std::string& path) {
             Connection connection(path);
             exec(connection.get(), "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'v BLOB', "
                                    "'v BLOB NOT NULL') WHERE name = 'kept'");
         }},
        {"a field added later that must hold a value and has none of its own",
         [&](const std::string& path) {
             Connection connection(path);
             exec(connection.get(), "ALTER TABLE plain ADD COLUMN later TEXT");
             exec(connection.get(), "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'later TEXT', "
                                    "'later TEXT NOT NULL') WHERE name = 'plain'");
         }},
    };
    testing::TempFolder folder;
    const std::string sound = folder.file("sound.db");
    make_file(sound, static_cast<int>(kPageSize));
    ASSERT_EQ(quick_check(sound), "ok");
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const std::string path = folder.file("damaged.db");
        std::filesystem::copy_file(sound, path, std::filesystem::copy_options::overwrite_existing);
        damage.make(path);
        expect_checks(path, false, false);
    }
}

// A file of pointer-map pages (auto-vacuum) and a table with conditions (CHECK) are SQLite's
// to judge: such a sound file is left to its check, its indexes still summed.
TEST(PageCheck, LeavesWhatItDoesNotReadToSQLite) {
    struct Kind {
        const char* what;
        bool auto_vacuum;
        const char* more;
    };
    for (const Kind& kind : {Kind{"pointer-map pages", true, ""},
                             Kind{"a table with conditions", false,
                                  "CREATE TABLE rated (stars INTEGER CHECK (stars BETWEEN 1 AND 5)); INSERT INTO rated VALUES (3)"}}) {
        SCOPED_TRACE(kind.what);
        testing::TempFolder folder;
        const std::string path = folder.file("left.db");
        make_file(path, 1024, kind.auto_vacuum);
        if (*kind.more) {
            Connection connection(path);
            exec(connection.get(), kind.more);
        }
        expect_checks(path, true, false);
    }
}

}  // namespace
}  // namespace velmorak::upgrade
