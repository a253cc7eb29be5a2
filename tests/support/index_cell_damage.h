#pragma once
// Damage that only SQLite's whole check sees, and that check: one cell of an index given the
// row id of no row, written into the file's bytes. The index then lacks a row and names one
// that is not there; PRAGMA integrity_check says so, while PRAGMA quick_check, which reads
// every page but does not match an index against its table, finds the file sound.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace velmorak::test {

// SQLite's whole check of a file (PRAGMA integrity_check) on a read-only connection of its
// own: "ok", or what it found, its lines joined by "; ", or SQLite's words where it failed.
inline std::string integrity_of(const std::string& file) {
    sqlite3* db = nullptr;
    std::string found;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** row, char**) {
            auto& text = *static_cast<std::string*>(out);
            text += (text.empty() ? "" : "; ") + std::string(row[0] ? row[0] : "");
            return 0;
        }, &found, nullptr);
        if (found.empty()) found = sqlite3_errmsg(db);
    }
    sqlite3_close_v2(db);
    return found;
}

// A SQLite varint at `p`: its value and its length in bytes.
inline std::pair<std::uint64_t, int> sqlite_varint(const unsigned char* p) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 7) | (p[i] & 0x7f);
        if ((p[i] & 0x80) == 0) return {value, i + 1};
    }
    return {(value << 8) | p[8], 9};
}

// Gives one cell of an index of `table` that holds every row (the first by name that is not
// partial) the row id 100, which no row of a small table has: the first cell whose row id
// is stored in one byte (2 to 99). The index must be one leaf page. "" when done, else what
// did not fit.
inline std::string give_an_index_cell_a_wrong_row_id(const std::string& file, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                       "WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL AND sql NOT LIKE '% WHERE %' "
                       "ORDER BY name LIMIT 1",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    const long root = found ? sqlite3_column_int(s, 0) : 0, page_size = found ? sqlite3_column_int(s, 1) : 0;
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    if (!found) return "no index of the table";
    std::string page(static_cast<std::size_t>(page_size), '\0');
    const int fd = ::open(file.c_str(), O_RDWR);
    if (fd < 0) return "the file cannot be opened";
    const off_t at = static_cast<off_t>(root - 1) * page_size;
    std::string why;
    if (::pread(fd, page.data(), page.size(), at) != page_size) why = "the index page cannot be read";
    auto* p = reinterpret_cast<unsigned char*>(page.data());
    if (why.empty() && p[0] != 0x0a) why = "the index is more than one leaf page";
    if (why.empty() && (p[3] << 8 | p[4]) == 0) why = "the index is empty";
    // The first cell whose row id is stored in one byte (row ids 0 and 1 take none).
    bool changed = false;
    const int cells = p[3] << 8 | p[4];
    for (int k = 0; why.empty() && !changed && k < cells; ++k) {
        const int cell = p[8 + 2 * k] << 8 | p[9 + 2 * k];
        const auto [payload, payload_length] = sqlite_varint(p + cell);
        const unsigned char* record = p + cell + payload_length;
        const auto [header_size, header_length] = sqlite_varint(record);
        // The record's last column is the row id; the serial types give each column's size.
        std::vector<std::uint64_t> types;
        for (std::uint64_t h = static_cast<std::uint64_t>(header_length); h < header_size;) {
            const auto [type, length] = sqlite_varint(record + h);
            types.push_back(type);
            h += static_cast<std::uint64_t>(length);
        }
        if (types.empty() || types.back() != 1) continue;
        std::uint64_t body = header_size;
        for (std::size_t c = 0; c + 1 < types.size(); ++c) {
            const std::uint64_t t = types[c];
            body += t >= 12 ? (t - 12) / 2 : t <= 4 ? t : t == 5 ? 6 : t <= 7 ? 8 : 0;
        }
        page[static_cast<std::size_t>(cell + payload_length) + body] = 100;
        changed = true;
    }
    if (why.empty() && !changed) why = "no cell's row id is of one byte";
    if (why.empty() && ::pwrite(fd, page.data(), page.size(), at) != page_size) why = "the page cannot be written";
    ::close(fd);
    return why;
}

}  // namespace velmorak::test
