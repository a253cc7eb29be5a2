#pragma once
// The schema of an SQLite database file (the rows of its table sqlite_master) and whether a
// table of it holds no row, read from the file's bytes as SQLite lays its pages out, without
// SQLite: for a look at many small files where opening each with SQLite would cost the parse
// of its whole schema (the files a killed make of a new events database leaves). What cannot
// be read plainly (a row spilling into overflow pages, a text encoding other than UTF-8, a
// page that is not what the tree says) is said so, never guessed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmorak::db {

// A row of sqlite_master.
struct SchemaRow {
    std::string type;   // "table", "index", "view", "trigger"
    std::string name;   // the object's
    std::string table;  // the table it belongs to
    std::uint32_t root = 0;  // the first page of its tree (0 for a view or a trigger)
    std::string sql;    // its definition as SQLite keeps it ("" for an index SQLite makes itself)
    bool operator==(const SchemaRow&) const = default;
};

// The pages of a database file, read whole: the file as it lies, its last save undone or not
// (no journal or log is read).
class SchemaPages {
public:
    // The file at `path` where it is a plain file (never through a link) of no more than
    // `largest` bytes; else no pages (schema() is nullopt).
    SchemaPages(const std::string& path, std::size_t largest);

    // The rows of sqlite_master in the order of their row ids, as SQLite lists them; nullopt
    // where they cannot be read plainly (see above), or the bytes are no database.
    std::optional<std::vector<SchemaRow>> schema() const;

    // Whether the table whose tree begins at page `root` holds no row; nullopt where that page
    // is no page of a table's tree.
    std::optional<bool> table_is_empty(std::uint32_t root) const;

    // The size of its pages, and how many whole pages it holds (0 for both where no pages).
    std::uint32_t page_size() const { return page_size_; }
    std::uint32_t page_count() const { return pages_; }

private:
    // The first byte of page `page`'s tree header (past the file's header on page 1), or
    // npos where there is no such page.
    std::size_t tree_header(std::uint32_t page) const;
    bool read_rows(std::uint32_t page, int depth, std::vector<bool>& seen, std::vector<SchemaRow>& rows) const;
    bool read_row(std::size_t cell, std::size_t page_end, std::vector<SchemaRow>& rows) const;

    const unsigned char* at(std::size_t offset) const { return bytes_.get() + offset; }

    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t size_ = 0;
    std::uint32_t page_size_ = 0;
    std::uint32_t usable_ = 0;  // the page size less the bytes reserved at each page's end
    std::uint32_t pages_ = 0;
};

}  // namespace velmorak::db
