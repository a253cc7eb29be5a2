#pragma once
// What the files of the reference databases' upgrade share among themselves, not for
// other callers (they include data/reference_upgrade.h): SQLite as any client uses it
// (reference_upgrade_sqlite.cpp), a file's tables read from its pages
// (reference_upgrade_pages.cpp), the progress report, the file's fitness
// (reference_file_fitness.cpp), the merge of one file (reference_upgrade_merge.cpp), the
// backup copies and working files (reference_upgrade_backups.cpp) and the words a failure
// is said in (reference_upgrade_messages.cpp). The steps of a whole upgrade are in
// reference_upgrade.cpp.

#include "data/reference_upgrade.h"
#include "platform/db/journal_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak::upgrade {

// ---- SQLite as any client uses it ------------------------------------------------------
// The upgrade changes tables (new fields), which the record-set layer does not offer, so it
// works on the files as plain SQLite, as another program would; the layer gives keys to the
// rows it adds the next time it reads a table. It knows the layer's own names, which the
// design fixes: columns, tables and indexes named "velmorak_...", the row id column, and
// the two tables describing the layer's tables and indexes.

inline constexpr const char* kRowColumn = "velmorak_row_id";
inline constexpr const char* kTablesMeta = "velmorak_tables";
inline constexpr const char* kIndexesMeta = "velmorak_indexes";

constexpr char lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string lower(std::string_view text);
bool iequals(std::string_view a, std::string_view b);
bool is_layer_name(std::string_view name);
// A name as SQL quotes it.
std::string quote(std::string_view identifier);
inline std::string q(std::string_view identifier) { return quote(identifier); }

// A refusal of SQLite: its result code, whether it met a full disk (one found full only as
// the file was synced is reported as an input/output error), and SQLite's own words
// without the statement.
struct SqliteFailure : std::runtime_error {
    SqliteFailure(int code, const std::string& text, bool disk_full = false)
        : std::runtime_error(text), code(code), disk_full(disk_full) {}
    int code;
    bool disk_full;
};

[[noreturn]] void fail(sqlite3* db, std::string_view statement);

void exec(sqlite3* db, const std::string& sql);

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            fail(db, sql);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return *this;
    }
    Statement& bind_null(int i) { return check(sqlite3_bind_null(stmt_, i)); }
    Statement& bind(int i, std::int64_t v) { return check(sqlite3_bind_int64(stmt_, i, v)); }
    Statement& bind(int i, double v) { return check(sqlite3_bind_double(stmt_, i, v)); }
    Statement& bind(int i, std::string_view v) {
        return check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    Statement& bind_blob(int i, std::string_view v) {
        return check(sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db_, sqlite3_sql(stmt_));
        return false;
    }
    void run() { step(); }
    sqlite3_stmt* get() const { return stmt_; }

    int column_type(int c) const { return sqlite3_column_type(stmt_, c); }
    std::int64_t column_int(int c) const { return sqlite3_column_int64(stmt_, c); }
    double column_double(int c) const { return sqlite3_column_double(stmt_, c); }
    std::string column_text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
    }
    std::string column_bytes(int c) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
    }

private:
    Statement& check(int rc) {
        if (rc != SQLITE_OK) fail(db_, "bind");
        return *this;
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// A connection of the upgrade's own, which knows the layer's text collation.
// A connection of the upgrade's own. A rollback journal beside the file that was not made
// for it (a backup put back after a killed save) is moved aside before SQLite sees it, as
// the program's own openings do, so its pages never go into the file.
class Connection {
public:
    explicit Connection(const std::filesystem::path& path, int flags = SQLITE_OPEN_READWRITE);
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    // The journal moved aside as the file was opened.
    const std::optional<db::JournalSetAside>& journal_set_aside() const { return journal_set_aside_; }

private:
    sqlite3* db_ = nullptr;
    std::optional<db::JournalSetAside> journal_set_aside_;
};

bool has_table(sqlite3* db, std::string_view schema, std::string_view table);
// The tables of a schema but the layer's own, in the order they were made.
std::vector<std::string> user_tables(sqlite3* db, std::string_view schema);

struct Column {
    std::string name;
    std::string type;
};
std::vector<Column> columns_of(sqlite3* db, std::string_view schema, std::string_view table);

void set_version(sqlite3* db, std::string_view schema, long version);
long read_version(sqlite3* db, std::string_view schema);

// ---- A file's tables and indexes read from its pages (reference_upgrade_pages.cpp) ------

// One stored value: its kind as SQLite names it (SQLITE_NULL, SQLITE_INTEGER, ...) and the
// number or the bytes of text or a blob.
struct StoredValue {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes;
};
// The hash of a row's key as the delivered values store it (FNV-1a, 64 bits, of the key
// row_key writes: text lower-cased as lower_char does, numbers as "%.17g"), of key values
// as the file stores them.
std::int64_t key_hash_of(const StoredValue* values, int count);
// A 64-bit hash: 8 bytes folded in, then any number of bytes (8 at a time).
inline std::uint64_t hash_word(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
    return hash ^ (hash >> 29);
}
[[gnu::always_inline]] inline std::uint64_t hash_bytes(std::uint64_t hash, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        hash = hash_word(hash, word);
    }
    // The last bytes (fewer than 8) as a little-endian word, read by loads that stay within
    // the bytes: the last 8 where there are as many, else two of 4 bytes, else three bytes.
    std::uint64_t tail = 0;
    if (const std::size_t rest = size - i; rest != 0) {
        if (size >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + size - 8, 8);
            tail = word >> (8 * (8 - rest));
        } else if (rest >= 4) {
            std::uint32_t low, high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + rest - 4, 4);
            tail = std::uint64_t{low} | std::uint64_t{high} << (8 * (rest - 4));
        } else {
            tail = std::uint64_t{p[0]} | std::uint64_t{p[rest / 2]} << (8 * (rest / 2)) |
                   std::uint64_t{p[rest - 1]} << (8 * (rest - 1));
        }
    }
    return hash_word(hash, tail | static_cast<std::uint64_t>(size) << 56);
}
// A value SQLite hands to a function, as a StoredValue (its bytes SQLite's while the call lasts).
StoredValue stored_value(sqlite3_value* value);
// SQLite's variable-length integer at `p`, no further than `end`; its length in `size`
// (0 when it runs past `end`).
[[gnu::always_inline]] inline std::uint64_t read_varint(const unsigned char* p, const unsigned char* end, int& size) {
    if (p < end && *p < 0x80) {
        size = 1;
        return *p;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (p + i >= end) {
            size = 0;
            return 0;
        }
        if (i == 8) {
            size = 9;
            return value << 8 | p[i];
        }
        value = value << 7 | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) {
            size = i + 1;
            return value;
        }
    }
    size = 0;
    return 0;
}

// The first `most` fields of a record as the file stores it, read in place: `visit(field,
// value)` for each field `wanted` marks (a bit for each of the first 64; the later ones
// always), the others passed over by their lengths without reading their values. The
// count of fields read in `count`; false when it is not a record (the fields visited by
// then are not all).
template <typename Visit>
inline bool each_field(std::string_view record, std::size_t most, std::uint64_t wanted, std::size_t& count, Visit&& visit) {
    count = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(record.data());
    const unsigned char* end = p + record.size();
    int n = 0;
    const std::uint64_t header = read_varint(p, end, n);
    if (!n || header > record.size() || header < static_cast<std::uint64_t>(n)) return false;
    const unsigned char* type_at = p + n;
    const unsigned char* header_end = p + header;
    const unsigned char* body = header_end;
    // The bytes a value of each serial type below 12 takes (10 and 11 are not used).
    static constexpr unsigned char kSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    while (type_at < header_end && count < most) {
        std::uint64_t type = *type_at;
        if (type < 0x80) {
            ++type_at;
        } else {
            type = read_varint(type_at, header_end, n);
            if (!n) return false;
            type_at += n;
        }
        std::uint64_t size;
        if (type >= 12)
            size = (type - 12) / 2;
        else if (type < 10)
            size = kSizes[type];
        else
            return false;
        if (size > static_cast<std::uint64_t>(end - body)) return false;
        if (count >= 64 || wanted >> count & 1) {
            StoredValue v;
            if (type >= 12) {
                v.type = type % 2 ? SQLITE_TEXT : SQLITE_BLOB;
                v.bytes = std::string_view(reinterpret_cast<const char*>(body), static_cast<std::size_t>(size));
            } else if (type == 8 || type == 9) {
                v.type = SQLITE_INTEGER;
                v.integer = static_cast<std::int64_t>(type - 8);
            } else if (type != 0) {
                std::uint64_t bits = type != 7 && body[0] & 0x80 ? ~std::uint64_t{0} : 0;
                for (std::uint64_t i = 0; i < size; ++i) bits = bits << 8 | body[i];
                if (type == 7) {
                    v.type = SQLITE_FLOAT;
                    std::memcpy(&v.real, &bits, 8);
                } else {
                    v.type = SQLITE_INTEGER;
                    v.integer = static_cast<std::int64_t>(bits);
                }
            }
            visit(count, v);
        }
        body += size;
        ++count;
    }
    return true;
}

// The values of a record as the file stores it, the first `most` of them; false when it
// is not one. Only the fields `wanted` marks (a bit for each of the first 64; the later
// ones always) get their values: the others are passed over by their lengths and read Null.
bool decode_record(std::string_view record, std::vector<StoredValue>& values, std::size_t most = SIZE_MAX,
                   std::uint64_t wanted = ~std::uint64_t{0});

// Numbers of a page as the file format writes them (most significant byte first).
namespace page_bytes {
inline std::uint32_t be16(const unsigned char* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
inline std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
}  // namespace page_bytes

// The deepest tree the page reader reads (SQLite's own trees stay far shallower).
inline constexpr int kDeepestPageTree = 40;

// Reads the entries of a b-tree of a database file (not in write-ahead mode, in UTF-8)
// from its pages. Only for a file no one writes while it is read: SQLite's own connection
// to it may be open, between its transactions.
class PageFile {
public:
    explicit PageFile(const std::filesystem::path& file);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;
    // Whether the file is one the reader reads.
    bool ok() const { return ok_; }
    // Where an index's entry lies against the entries sought, from the part of its record
    // on its page: -1 before them, 1 after them, 0 among them or not known.
    using EntryOrder = std::function<int(std::string_view record_start)>;
    // Every entry of the tree whose root page is `root` (of an index, only those `order`
    // does not place before or after the entries sought, and perhaps some others); false
    // where the pages are not as the file format has them (the entries visited by then are
    // not all).
    // `visit(row_id, record)` is called for a table's rows (their row id and record) or an
    // index's entries (their record; row id 0), in the tree's order, the record valid
    // during the call: any callable of that form, called directly (not through a
    // std::function: the passes call it for every entry of a file).
    template <typename Visit>
    bool each_entry(std::uint32_t root, bool index, Visit&& visit, const EntryOrder* order = nullptr) {
        if (!ok_) return false;
        begin_walk(index, order);
        return end_walk(root, walk(root, 0, index, visit));
    }

    // The root page of the table or index of a name (as SQLite matches names, ignoring
    // case); none when the file's table of definitions names none or cannot be read.
    std::optional<std::uint32_t> root_of(std::string_view name);

    // The check of every page, as SQLite's quick check reads them. From `start_checking`
    // on, each tree `each_entry` walks is checked as it is read: each page it uses (its
    // tree pages and overflow pages) used by nothing else, its cells on their page without
    // overlap, its free blocks in order and its fragment count as its header says, a
    // table's row ids in order, every leaf at one depth, each overflow chain of its length.
    // A fault ends the walk with `false`. `every_page_used` then reads the list of free
    // pages and says whether every page of the file is used once, by a tree checked or the
    // list. False from `start_checking` for a file the check does not read (one of
    // pointer-map pages, or reaching the page of the lock byte).
    bool start_checking();
    // Whether a tree was walked and checked since `start_checking`.
    bool tree_checked(std::uint32_t root) const;
    // Walks that read without checking (a tree read again), while `false`.
    void set_checking(bool on) { checking_ = on && check_pages_ > 0; }
    bool every_page_used();

private:
    bool read_page(std::uint32_t number, unsigned char* into);
    void begin_walk(bool index, const EntryOrder* order);
    bool end_walk(std::uint32_t root, bool read);
    template <typename Visit>
    bool walk(std::uint32_t number, int depth, bool index, Visit& visit);
    bool note_page(std::uint32_t number);
    // How much of an entry's payload of `payload` bytes lies on its page, the rest on a
    // chain of overflow pages.
    std::uint64_t local_part(std::uint64_t payload, bool index) const {
        const std::uint64_t most = index ? (usable_ - 12) * 64 / 255 - 23 : usable_ - 35;
        if (payload <= most) return payload;
        const std::uint64_t least = (usable_ - 12) * 32 / 255 - 23;
        const std::uint64_t k = least + (payload - least) % (usable_ - 4);
        return k <= most ? k : least;
    }
    bool head_sound(const unsigned char* page, std::uint32_t start, bool leaf, std::uint32_t& top) const;
    bool interior_cells(const unsigned char* page, std::uint32_t start, bool index);
    bool cells_tile(const unsigned char* page, std::uint32_t start, std::uint32_t top);
    // A table's keys read in the tree's order: each row's larger than any before it, each
    // interior cell's no smaller than the rows before it and smaller than those after it.
    bool key_in_order(std::int64_t key, bool interior) {
        if (have_key_ && (key < last_key_ || (key == last_key_ && !(interior && !key_was_interior_)))) return false;
        have_key_ = true;
        key_was_interior_ = interior;
        last_key_ = key;
        return true;
    }

    int fd_ = -1;
    bool ok_ = false;
    std::uint32_t page_size_ = 0, usable_ = 0, pages_ = 0;
    std::uint64_t pages_read_ = 0;
    const EntryOrder* order_ = nullptr;
    std::vector<std::vector<unsigned char>> levels_;  // a page buffer for each depth of the tree
    std::vector<unsigned char> overflow_page_;
    std::string payload_;
    // The check (start_checking): the pages the header counts, those used so far (a bit
    // each), the trees walked, the cells and free blocks of the page being checked (and
    // for each byte of it, the length of the extent starting there), the depth of the
    // tree's leaves and the last key of a table read (an interior cell's or a row's).
    bool checking_ = false;
    std::uint32_t check_pages_ = 0, free_first_ = 0, free_count_ = 0;
    std::vector<std::uint64_t> used_;
    std::vector<std::uint32_t> cell_at_, cell_size_, free_at_, extent_at_;
    std::vector<std::uint32_t> trees_checked_;
    int leaf_depth_ = -1;
    bool have_key_ = false, key_was_interior_ = false;
    std::int64_t last_key_ = 0;
};

// The entries of the tree under page `number` (at `depth` below the root), in order.
template <typename Visit>
bool PageFile::walk(std::uint32_t number, int depth, bool index, Visit& visit) {
    using page_bytes::be16;
    using page_bytes::be32;
    if (depth > kDeepestPageTree) return false;
    unsigned char* page = levels_[static_cast<std::size_t>(depth)].data();
    if (!read_page(number, page)) return false;
    const std::uint32_t start = number == 1 ? 100 : 0;
    const unsigned char kind = page[start];
    const bool leaf = kind == (index ? 0x0a : 0x0d);
    if (!leaf && kind != (index ? 0x02 : 0x05)) return false;
    const std::uint32_t cells = be16(page + start + 3);
    const std::uint32_t pointers = start + (leaf ? 8 : 12);
    if (pointers + 2 * cells > usable_) return false;
    // The check reads an interior page's cells before its children are read; a leaf's as
    // its entries are read.
    std::uint32_t top = 0;
    if (checking_) {
        if (!note_page(number) || !head_sound(page, start, leaf, top)) return false;
        if (!leaf && (!interior_cells(page, start, index) || !cells_tile(page, start, top))) return false;
        if (leaf && leaf_depth_ >= 0 && leaf_depth_ != depth) return false;
        if (leaf) leaf_depth_ = depth;
    }
    const unsigned char* end = page + usable_;
    // Where the previous key of this page lies against the entries sought (0: among them,
    // or not known).
    int previous = 0;
    for (std::uint32_t i = 0; i < cells; ++i) {
        const std::uint32_t cell_start = be16(page + pointers + 2 * i);
        std::uint32_t at = cell_start;
        if (at < pointers + 2 * cells || at >= usable_) return false;
        std::uint32_t child = 0;
        if (!leaf) {
            if (at + 4 > usable_) return false;
            child = be32(page + at);
            at += 4;
            if (!index) {
                // An interior cell of a table holds only a key. The child's pages are read
                // into the next level's buffer: this one stays.
                if (!walk(child, depth + 1, index, visit)) return false;
                if (checking_) {
                    int n = 0;
                    const auto key = static_cast<std::int64_t>(read_varint(page + at, end, n));
                    if (!n || !key_in_order(key, true)) return false;
                }
                continue;
            }
        }
        int n = 0;
        const std::uint64_t payload = read_varint(page + at, end, n);
        // A damaged length larger than the whole file would have the chain of overflow
        // pages gathered into memory until the page count stops it.
        if (!n || payload > static_cast<std::uint64_t>(pages_) * usable_) return false;
        at += static_cast<std::uint32_t>(n);
        std::int64_t row_id = 0;
        if (!index) {
            row_id = static_cast<std::int64_t>(read_varint(page + at, end, n));
            if (!n || (checking_ && !key_in_order(row_id, false))) return false;
            at += static_cast<std::uint32_t>(n);
        }
        // How much of the payload lies on the page, the rest on a chain of overflow pages.
        const std::uint64_t local = local_part(payload, index);
        if (at + local > usable_) return false;
        if (checking_ && leaf) {
            const std::uint64_t size = std::max<std::uint64_t>(4, at - cell_start + local + (local < payload ? 4 : 0));
            if (cell_start + size > usable_) return false;
            cell_at_[i] = cell_start;
            cell_size_[i] = static_cast<std::uint32_t>(size);
        }
        std::string_view record(reinterpret_cast<const char*>(page + at), static_cast<std::size_t>(local));
        // Where this entry lies against those sought: a child holds the keys between the
        // key before it and its own.
        // (Read of the keys of interior pages only: a leaf's entries are all visited.)
        const int here = order_ && !leaf ? (*order_)(record) : 0;
        if (!leaf && here != -1 && previous != 1 && !walk(child, depth + 1, index, visit)) return false;
        if (here == 1) return true;  // all that follows lies after the entries sought
        previous = here;
        if (here == -1) continue;
        if (local < payload) {
            if (at + local + 4 > usable_) return false;
            payload_.assign(record);
            std::uint32_t next = be32(page + at + local);
            while (payload_.size() < payload) {
                if ((checking_ && !note_page(next)) || !read_page(next, overflow_page_.data())) return false;
                next = be32(overflow_page_.data());
                const std::size_t take = std::min<std::size_t>(usable_ - 4, payload - payload_.size());
                payload_.append(reinterpret_cast<const char*>(overflow_page_.data()) + 4, take);
            }
            // The chain ends with the payload.
            if (checking_ && next != 0) return false;
            record = payload_;
        }
        visit(row_id, record);
    }
    if (leaf) return !checking_ || cells_tile(page, start, top);
    return walk(be32(page + start + 8), depth + 1, index, visit);
}

// Whether each index of each table of a file holds exactly its table's rows, by a sum of a
// hash of each entry read from the table's rows and from the index (reference_file_fitness.cpp):
// read from the file's pages, true only when every index agrees (false also where the
// reader does not read them); read by SQLite, none where an index cannot be compared so.
bool indexes_agree_on_pages(sqlite3* db, PageFile& pages);
// The check of a file on its pages (reference_file_fitness.cpp): whether each index holds
// exactly its table's rows, read as above, and whether the file's pages are whole as
// SQLite's quick check judges them (every page as `PageFile`'s check has it, and no Null
// in a field that must hold one). False where a fault is found or the reader does not read
// what it would have to (another encoding, a table with conditions of its own, fields made
// by expressions): SQLite's checks then judge.
struct PagesVerdict {
    bool indexes_agree = false;
    bool pages_whole = false;
};
PagesVerdict check_on_pages(sqlite3* db, const std::filesystem::path& file);
std::optional<bool> indexes_hold_their_rows(sqlite3* db);

// A table's fields as its rows store them: the one that is the row id's other name (stored
// as Null; -1 where none is) and which have a default value (what a row stored before the
// field was added holds, where its record ends before it).
struct StoredFields {
    int row_id_field = -1;
    std::vector<bool> has_default;
};
StoredFields stored_fields(sqlite3* db, std::string_view schema, std::string_view table);
// Field `field` (-1: the row id) of a row stored as `values`; false where the record does
// not hold it as SQLite would read it (a field of a default value the row lacks, a row id
// field not stored as Null).
bool stored_field(const StoredFields& fields, const std::vector<StoredValue>& values, int field, std::int64_t row_id,
                  StoredValue& value);

// ---- The rules (reference_file_rules.cpp) -----------------------------------------------

const UpgradeTableRule* table_rule(const ReferenceFileRule& rule, std::string_view table);

// ---- The progress report ----------------------------------------------------------------

// Tells the progress report what the upgrade works on, and every few rows how far it is.
struct ProgressTracker {
    const UpgradeProgressReport* report = nullptr;
    UpgradeProgress state;

    void tell() const {
        if (report && *report) (*report)(state);
    }
    void step(std::string_view file, std::string_view step, long rows_total = 0) {
        state = UpgradeProgress{std::string(file), std::string(step), 0, rows_total};
        tell();
    }
    void rows(long n) {
        const long before = state.rows_done;
        state.rows_done += n;
        if (state.rows_done / 500 != before / 500 || state.rows_done == state.rows_total) tell();
    }
};

// ---- The file's fitness (reference_file_fitness.cpp) ------------------------------------

// Why a file cannot be read, in the system's words ("permission denied"); "" when it can.
std::string why_unreadable(const std::filesystem::path& file);

// Why a file is no whole database by its size alone: empty, shorter than its header, or
// shorter than the pages its header counts. "" otherwise.
std::string size_fault(const std::filesystem::path& file);

// What SQLite's refusal says of the file's damage, in plain words ("" when the refusal is
// not for damage): one that is no database, damaged table definitions, damaged pages.
std::string damage_of(const SqliteFailure& error);

// Whether a file a user edits can be merged; raises SqliteFailure for a failure that is
// not the file's (a locked file, a disk error).
FileFitness check_file(const std::filesystem::path& file, const ReferenceFileRule& rule);

// ---- The merge of one file (reference_upgrade_merge.cpp) --------------------------------

// A file is upgraded when the delivered one is of a later version, or, for a file users
// edit, of the same version with other delivered contents.
bool needs_upgrade(const std::filesystem::path& file, const std::filesystem::path& shipped,
                   const ReferenceFileRule& rule, long from, long to);

// Merges the shipped file into a working copy of `file` and renames the copy over it,
// once the versions have been read, the upgrade found needed and the file found fit.
FileUpgrade apply_upgrade(const std::filesystem::path& file, const std::filesystem::path& shipped,
                          const ReferenceFileRule& rule, long from_version, long to_version, ProgressTracker& progress);

// ---- Backup copies and working files (reference_upgrade_backups.cpp) --------------------

// The data file of a name in the data folder, its name matched ignoring case as the
// databases open it; the path as named when no file matches.
std::filesystem::path data_file_in(const std::filesystem::path& data_folder, std::string_view name);

// A working file's name: the file's own name, what the working file is for, and the id
// of the process making it, so that no other process takes it for its own.
std::filesystem::path working_name(const std::filesystem::path& file, std::string_view what);

// Removes a working copy and the journal of SQLite's work on it.
void remove_working_copy(const std::filesystem::path& path);

// Writes the folder holding `file` to the disk; returns why it could not be ("" when it was).
std::string sync_folder_of(const std::filesystem::path& file);

// Removes the working files an upgrade that ended part-way left in the data folder (only
// what the upgrade writes there) and returns their names.
std::vector<std::string> remove_leftovers(const std::filesystem::path& data_folder);

// Copies `from` to `to` through a working name beside `to`; returns why the rename could
// not be written to the disk ("" when it was).
std::string copy_into_place(const std::filesystem::path& from, const std::filesystem::path& to);

// The record of the backup an upgrade made, kept in the data folder until the upgrade has
// ended: a start killed part-way leaves it, and the next start names the folder and, for
// files not changed since, takes its copies rather than making more.
struct BackupRecord {
    std::string folder;
    std::map<std::string, std::string> files;  // name -> its size and time of change when copied
};
std::string file_stamp(const std::filesystem::path& file);
// What stands at the record's name: the record (of the form write_backup_record writes, and
// nothing else), or a file of another form, which is the user's: never taken for the
// record, written over or removed, and named.
struct BackupRecordFile {
    std::optional<BackupRecord> record;
    bool of_another_form = false;
};
inline constexpr std::string_view kBackupRecordOfAnotherForm =
    "a file that is not VELMORAK's record stands at its name, \"upgrade backup.txt\"";
BackupRecordFile read_backup_record_file(const std::filesystem::path& data_folder);
std::optional<BackupRecord> read_backup_record(const std::filesystem::path& data_folder);
void write_backup_record(const std::filesystem::path& data_folder, const BackupRecord& record);
void remove_backup_record(const std::filesystem::path& data_folder);

// The backup folders of the data folder, newest first.
std::vector<std::filesystem::path> backup_folders_newest_first(const std::filesystem::path& data_folder);

// The newest backup folder holding a copy of each file named that is byte for byte the
// file as it is now; empty when the newest one holding the first file does not.
std::filesystem::path backup_of_files_as_they_are(const std::vector<std::filesystem::path>& folders,
                                                  const std::filesystem::path& data_folder,
                                                  const std::vector<std::string>& names);

// ---- Words (reference_upgrade_messages.cpp) ---------------------------------------------

// Why an upgrade step failed, in the words of the message: a full disk, an input/output
// error or a refused write said as such, SQLite's own text otherwise.
std::string plain_failure(const std::exception& error);

}  // namespace velmorak::upgrade
