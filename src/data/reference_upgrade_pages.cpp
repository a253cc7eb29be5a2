#include "data/reference_upgrade_internal.h"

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
// SQLite instead.

namespace velmorak::upgrade {

namespace {

std::uint32_t be16(const unsigned char* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

constexpr int kDeepestTree = 40;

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
    levels_.resize(kDeepestTree + 1, std::vector<unsigned char>(page_size_));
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

bool PageFile::each_entry(std::uint32_t root, bool index, const EntryVisitor& visit, const EntryOrder* order) {
    if (!ok_) return false;
    pages_read_ = 0;
    order_ = index ? order : nullptr;
    const bool read = walk(root, 0, index, visit);
    order_ = nullptr;
    return read;
}

bool PageFile::walk(std::uint32_t number, int depth, bool index, const EntryVisitor& visit) {
    if (depth > kDeepestTree) return false;
    unsigned char* page = levels_[static_cast<std::size_t>(depth)].data();
    if (!read_page(number, page)) return false;
    const std::uint32_t start = number == 1 ? 100 : 0;
    const unsigned char kind = page[start];
    const bool leaf = kind == (index ? 0x0a : 0x0d);
    if (!leaf && kind != (index ? 0x02 : 0x05)) return false;
    const std::uint32_t cells = be16(page + start + 3);
    const std::uint32_t pointers = start + (leaf ? 8 : 12);
    if (pointers + 2 * cells > usable_) return false;
    const unsigned char* end = page + usable_;
    // Where the previous key of this page lies against the entries sought (0: among them,
    // or not known).
    int previous = 0;
    for (std::uint32_t i = 0; i < cells; ++i) {
        std::uint32_t at = be16(page + pointers + 2 * i);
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
            if (!n) return false;
            at += static_cast<std::uint32_t>(n);
        }
        // How much of the payload lies on the page, the rest on a chain of overflow pages.
        const std::uint64_t most = index ? (usable_ - 12) * 64 / 255 - 23 : usable_ - 35;
        std::uint64_t local = payload;
        if (payload > most) {
            const std::uint64_t least = (usable_ - 12) * 32 / 255 - 23;
            const std::uint64_t k = least + (payload - least) % (usable_ - 4);
            local = k <= most ? k : least;
        }
        if (at + local > usable_) return false;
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
                if (!read_page(next, overflow_page_.data())) return false;
                next = be32(overflow_page_.data());
                const std::size_t take = std::min<std::size_t>(usable_ - 4, payload - payload_.size());
                payload_.append(reinterpret_cast<const char*>(overflow_page_.data()) + 4, take);
            }
            record = payload_;
        }
        visit(row_id, record);
    }
    if (leaf) return true;
    return walk(be32(page + start + 8), depth + 1, index, visit);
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
