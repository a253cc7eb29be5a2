#pragma once
// A temporary folder for the database files of one test, and pages of a file damaged
// on purpose.

#include "platform/db/recordset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmorak::db::testing {

// Memory-backed when the machine has /dev/shm: for tests that commit thousands of
// small writes, where waiting for the disk would be most of the time.
inline std::filesystem::path memory_folder() {
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                         : std::filesystem::temp_directory_path();
}

class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        static std::atomic<int> counter{0};
        path_ = base / ("velmorak_db_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The error number a call raises (0 when it raises none).
inline int error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Makes a file whose table "Numbers", indexed by name, holds `rows` records of a name
// ("N10", "N11", ...), a number (0, 1, ...) and, where `note` > 0, a note of that many
// letters ("aaa...", "bbb...", ...): with notes, a file of many pages.
inline void make_numbers_file(const std::string& file, int rows = 30, int note = 0) {
    auto db = Database::create(file);
    TableDef def;
    def.name = "Numbers";
    def.fields = {{"Name", FieldType::Text, 20}, {"Number", FieldType::Long}};
    if (note > 0) def.fields.push_back({"Note", FieldType::Text, 255});
    def.indexes = {{"Name", "Name", true, true}};
    db->create_table(def);
    Transaction t(*db);
    auto rs = db->open_table("Numbers");
    for (int i = 0; i < rows; ++i) {
        rs->add_new();
        rs->set("Name", "N" + std::to_string(10 + i));
        rs->set("Number", i);
        if (note > 0) rs->set("Note", std::string(static_cast<std::size_t>(note), static_cast<char>('a' + i % 26)));
        rs->update();
    }
    t.commit();
    db->close();
}

// The leaf pages of a table or index of a file (4096-byte pages), in key order.
inline std::vector<int> leaf_pages(const std::string& path, const std::string& object) {
    std::vector<int> pages;
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, object.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) pages.push_back(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(raw);
    return pages;
}

// Writes page `from` of a file over page `to`, or zeros when `from` is 0.
inline void overwrite_page(const std::string& path, int from, int to) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<char> page(4096, 0);
    if (from > 0) {
        f.seekg(static_cast<std::streamoff>(from - 1) * 4096);
        f.read(page.data(), static_cast<std::streamsize>(page.size()));
    }
    f.seekp(static_cast<std::streamoff>(to - 1) * 4096);
    f.write(page.data(), static_cast<std::streamsize>(page.size()));
}

}  // namespace velmorak::db::testing
