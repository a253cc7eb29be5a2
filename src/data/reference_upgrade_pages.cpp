#include "data/reference_upgrade_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// A database file's tables and indexes read from its pages, as the file format lays them
// out, for the passes that read every entry of one (the fitness check's sums, the merge's
// walk of the delivered values and its search for keys): SQLite's statements spend about
// a thousand instructions on each entry, this reader a tenth of that. It reads only what
// it knows whole: another text encoding, a file in write-ahead mode, a page of another
// kind, a pointer out of the file or a loop end the read with `false`, and the caller asks
// SQLite instead. It also checks the pages as it reads them, as SQLite's quick check
// would (start_checking), for the fitness check.

namespace velmorak::upgrade {

namespace {

using page_bytes::be16;
using page_bytes::be32;

}  // namespace

PageFile::PageFile(const std::filesystem::path& file) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    unsigned char header[100];
    if (::pread(fd_, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return;
    page_size_ = header[16] == 0 && header[17] == 1 ? 65536u : be16(header + 16);
    if (page_size_ < 512 || (page_size_ & (page_size_ - 1))) return;
    // Written in rollback mode (a file in write-ahead mode may hold its latest pages in
    // its log), in UTF-8.
    if (header[18] != 1 || header[19] != 1 || be32(header + 56) != 1) return;
    usable_ = page_size_ - header[20];
    if (usable_ < 480) return;
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size <= 0) return;
    pages_ = static_cast<std::uint32_t>(static_cast<std::uint64_t>(size) / page_size_);
    levels_.resize(kDeepestPageTree + 1, std::vector<unsigned char>(page_size_));
    overflow_page_.resize(page_size_);
    ok_ = true;
}

PageFile::~PageFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool PageFile::read_page(std::uint32_t number, unsigned char* into) {
    if (number == 0 || number > pages_ || ++pages_read_ > 4 * static_cast<std::uint64_t>(pages_) + 16) return false;
    const off_t at = static_cast<off_t>(number - 1) * page_size_;
    std::size_t got = 0;
    while (got < page_size_) {
        const ssize_t n = ::pread(fd_, into + got, page_size_ - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void PageFile::begin_walk(bool index, const EntryOrder* order) {
    pages_read_ = 0;
    // A checked walk reads every entry.
    order_ = index && !checking_ ? order : nullptr;
    leaf_depth_ = -1;
    have_key_ = false;
}

bool PageFile::end_walk(std::uint32_t root, bool read) {
    order_ = nullptr;
    if (read && checking_) trees_checked_.push_back(root);
    return read;
}

bool PageFile::start_checking() {
    checking_ = false;
    check_pages_ = 0;
    unsigned char header[100];
    if (!ok_ || ::pread(fd_, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return false;
    // A file of pointer-map pages (auto-vacuum) keeps pages the check would not account for.
    if (be32(header + 52) != 0) return false;
    // The pages SQLite reads: as many as the header counts where it was written with the
    // change counter, else as many as the file holds.
    std::uint32_t count = be32(header + 28);
    if (count == 0 || be32(header + 24) != be32(header + 92)) count = pages_;
    if (count == 0 || count > pages_) return false;
    // The page holding the lock byte at 1 GiB is used by nothing: such a file is left to SQLite.
    if (static_cast<std::uint64_t>(count) * page_size_ > 0x40000000ull) return false;
    check_pages_ = count;
    free_first_ = be32(header + 32);
    free_count_ = be32(header + 36);
    used_.assign(count / 64 + 1, 0);
    extent_at_.assign(page_size_ + 1, 0);
    cell_at_.assign((page_size_ - 8) / 6 + 1, 0);
    cell_size_.assign(cell_at_.size(), 0);
    trees_checked_.clear();
    checking_ = true;
    return true;
}

bool PageFile::tree_checked(std::uint32_t root) const {
    return std::find(trees_checked_.begin(), trees_checked_.end(), root) != trees_checked_.end();
}

bool PageFile::note_page(std::uint32_t number) {
    if (number == 0 || number > check_pages_) return false;
    std::uint64_t& word = used_[number / 64];
    const std::uint64_t bit = std::uint64_t{1} << (number % 64);
    if (word & bit) return false;  // a second use
    word |= bit;
    return true;
}

// A tree page's header as SQLite's check reads it: no more cells than a page holds, the
// cell area after the cell pointers and within the page. Its start in `top`.
bool PageFile::head_sound(const unsigned char* page, std::uint32_t start, bool leaf, std::uint32_t& top) const {
    const std::uint32_t cells = be16(page + start + 3);
    if (cells > (page_size_ - 8) / 6) return false;
    top = be16(page + start + 5);
    if (top == 0) top = 65536;
    return top >= start + (leaf ? 8 : 12) + 2 * cells && top <= usable_;
}

// The place and length of each cell of an interior page, in cell_at_ and cell_size_.
bool PageFile::interior_cells(const unsigned char* page, std::uint32_t start, bool index) {
    const std::uint32_t cells = be16(page + start + 3);
    const unsigned char* end = page + usable_;
    for (std::uint32_t i = 0; i < cells; ++i) {
        const std::uint32_t at = be16(page + start + 12 + 2 * i);
        if (at > usable_ - 4) return false;
        // A child's page, then a table's key or an index's entry.
        int n = 0;
        const std::uint64_t payload = read_varint(page + at + 4, end, n);
        if (!n) return false;
        std::uint64_t size = 4 + static_cast<std::uint64_t>(n);
        if (index) {
            const std::uint64_t local = local_part(payload, true);
            size += local + (local < payload ? 4 : 0);
        }
        if (at + size > usable_) return false;
        cell_at_[i] = at;
        cell_size_[i] = static_cast<std::uint32_t>(size);
    }
    return true;
}

// Whether the cells (cell_at_, cell_size_) and the free blocks of a page cover its cell
// area from `top` without overlap, the bytes between them as many as the header's
// fragment count: each extent's start is marked with its length, and the area is read
// from `top` extent by extent; a start marked twice, or one inside another extent (never
// reached), is a byte used twice.
bool PageFile::cells_tile(const unsigned char* page, std::uint32_t start, std::uint32_t top) {
    const std::uint32_t cells = be16(page + start + 3);
    // The free blocks: in the cell area, in order of their place, at least 4 bytes apart.
    free_at_.clear();
    for (std::uint32_t at = be16(page + start + 1); at != 0;) {
        if (at < top || at > usable_ - 4) return false;
        const std::uint32_t next = be16(page + at), size = be16(page + at + 2);
        if (size < 4 || at + size > usable_ || (next != 0 && next <= at + size + 3) || free_at_.size() >= cells + 1)
            return false;
        free_at_.push_back(at);
        at = next;
    }
    bool sound = true;
    std::uint32_t marked = 0, free_marked = 0;
    for (; sound && marked < cells; ++marked) {
        std::uint32_t& mark = extent_at_[cell_at_[marked]];
        sound = mark == 0;
        mark = cell_size_[marked];
    }
    for (; sound && free_marked < free_at_.size(); ++free_marked) {
        std::uint32_t& mark = extent_at_[free_at_[free_marked]];
        sound = mark == 0;
        mark = be16(page + free_at_[free_marked] + 2);
    }
    if (sound) {
        std::uint32_t at = top, reached = 0, gaps = 0;
        while (at < usable_ && gaps <= 255) {
            if (const std::uint32_t size = extent_at_[at]) {
                at += size;
                ++reached;
            } else {
                ++at;
                ++gaps;
            }
        }
        sound = at == usable_ && reached == cells + free_at_.size() && gaps == page[start + 7];
    }
    // The marks are cleared for the next page (a start marked twice was marked by the first).
    for (std::uint32_t i = 0; i < marked; ++i) extent_at_[cell_at_[i]] = 0;
    for (std::uint32_t i = 0; i < free_marked; ++i) extent_at_[free_at_[i]] = 0;
    return sound;
}

bool PageFile::every_page_used() {
    if (!checking_) return false;
    // The list of free pages: trunk pages, each naming the next and its leaf pages.
    std::uint64_t counted = 0;
    for (std::uint32_t trunk = free_first_; trunk != 0;) {
        unsigned char* page = overflow_page_.data();
        if (!note_page(trunk) || !read_page(trunk, page)) return false;
        const std::uint32_t leaves = be32(page + 4);
        if (leaves > usable_ / 4 - 2) return false;
        for (std::uint32_t i = 0; i < leaves; ++i)
            if (!note_page(be32(page + 8 + 4 * i))) return false;
        counted += 1 + leaves;
        trunk = be32(page);
    }
    if (counted != free_count_) return false;
    for (std::uint32_t number = 1; number <= check_pages_; ++number)
        if (!(used_[number / 64] >> (number % 64) & 1)) return false;
    return true;
}

std::optional<std::uint32_t> PageFile::root_of(std::string_view name) {
    std::optional<std::uint32_t> root;
    std::vector<StoredValue> values;
    // The table of definitions: type, name, table name, root page, SQL.
    const bool read = each_entry(1, false, [&](std::int64_t, std::string_view record) {
        if (root || !decode_record(record, values, 4) || values.size() < 4) return;
        if (values[1].type == SQLITE_TEXT && values[3].type == SQLITE_INTEGER && iequals(values[1].bytes, name) &&
            values[3].integer > 0 && values[3].integer <= static_cast<std::int64_t>(pages_))
            root = static_cast<std::uint32_t>(values[3].integer);
    });
    return read ? root : std::nullopt;
}

bool decode_record(std::string_view record, std::vector<StoredValue>& values, std::size_t most, std::uint64_t wanted) {
    // The vector keeps its length from one record to the next: a table's records mostly
    // hold the same number of fields, so it is seldom grown again. A field not wanted
    // reads Null.
    std::size_t count = 0, filled = 0;
    const bool read = each_field(record, most, wanted, count, [&](std::size_t field, const StoredValue& value) {
        if (values.size() <= field) values.resize(field + 1);
        for (; filled < field; ++filled) values[filled].type = SQLITE_NULL;
        values[field] = value;
        filled = field + 1;
    });
    values.resize(count);
    for (; filled < count; ++filled) values[filled].type = SQLITE_NULL;
    return read;
}

StoredFields stored_fields(sqlite3* db, std::string_view schema, std::string_view table) {
    StoredFields stored;
    int keys = 0, integer_key = -1;
    Statement fields(db, "PRAGMA " + std::string(schema) + ".table_info(" + q(table) + ")");
    while (fields.step()) {
        stored.has_default.push_back(sqlite3_column_type(fields.get(), 4) != SQLITE_NULL);
        if (fields.column_int(5) == 0) continue;
        ++keys;
        if (iequals(fields.column_text(2), "INTEGER")) integer_key = static_cast<int>(fields.column_int(0));
    }
    // A single key field of the type INTEGER is the row id's other name.
    if (keys == 1) stored.row_id_field = integer_key;
    return stored;
}

bool stored_field(const StoredFields& fields, const std::vector<StoredValue>& values, int field, std::int64_t row_id,
                  StoredValue& value) {
    value = StoredValue{};
    const auto at = static_cast<std::size_t>(field);
    if (field == -1 || field == fields.row_id_field) {
        value.type = SQLITE_INTEGER;
        value.integer = row_id;
        return field == -1 || at >= values.size() || values[at].type == SQLITE_NULL;
    }
    if (at < values.size()) {
        value = values[at];
        return true;
    }
    // Stored before the field was added: Null, unless the field has a value of its own.
    return at < fields.has_default.size() && !fields.has_default[at];
}

StoredValue stored_value(sqlite3_value* value) {
    StoredValue v;
    v.type = sqlite3_value_type(value);
    switch (v.type) {
    case SQLITE_INTEGER: v.integer = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: v.real = sqlite3_value_double(value); break;
    case SQLITE_TEXT:
        v.bytes = std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                   static_cast<std::size_t>(sqlite3_value_bytes(value)));
        break;
    case SQLITE_BLOB: {
        const void* blob = sqlite3_value_blob(value);
        v.bytes = std::string_view(static_cast<const char*>(blob), blob ? static_cast<std::size_t>(sqlite3_value_bytes(value)) : 0);
        break;
    }
    default: break;
    }
    return v;
}

}  // namespace velmorak::upgrade
