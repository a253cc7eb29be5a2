// sqlite_master read from a database file's pages, as SQLite's file format lays them out.

#include "platform/db/schema_pages.h"

#include "platform/db/sqlite_support.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

// A tree page's first byte: a table's leaf or inner page.
constexpr unsigned char kTableLeaf = 0x0D;
constexpr unsigned char kTableInner = 0x05;
// sqlite_master's columns: type, name, tbl_name, rootpage, sql.
constexpr std::size_t kSchemaColumns = 5;
// More levels than a file the program judges has: a tree this deep is read as damage.
constexpr int kDeepestTree = 20;

std::uint32_t two_bytes(const unsigned char* at) { return std::uint32_t{at[0]} << 8 | at[1]; }

// SQLite's variable-length number at `offset` of `bytes`, before `end`: its value, and `offset`
// moved past it; nullopt where it runs past `end`.
std::optional<std::uint64_t> varint(const unsigned char* bytes, std::size_t& offset, std::size_t end) {
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (offset >= end) return std::nullopt;
        const unsigned char byte = bytes[offset++];
        if (i == 8) return value << 8 | byte;
        value = value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0) return value;
    }
    return value;
}

// The bytes a value of SQLite's serial type `type` takes in a record.
std::size_t serial_size(std::uint64_t type) {
    static constexpr std::size_t kIntegerSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10) return kIntegerSizes[type];
    return type >= 12 ? static_cast<std::size_t>((type - 12) / 2) : 0;
}

}  // namespace

SchemaPages::SchemaPages(const std::string& path, std::size_t largest) {
    // Read into memory left as it is (a buffer cleared first would cost a write of every byte).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 100 &&
        static_cast<std::uint64_t>(st.st_size) <= largest) {
        bytes_.reset(new unsigned char[static_cast<std::size_t>(st.st_size)]);
        for (ssize_t got = 0; size_ < static_cast<std::size_t>(st.st_size); size_ += static_cast<std::size_t>(got)) {
            got = ::pread(fd, bytes_.get() + size_, static_cast<std::size_t>(st.st_size) - size_,
                          static_cast<off_t>(size_));
            if (got <= 0) break;
        }
    }
    ::close(fd);
    if (size_ < 100 || std::memcmp(at(0), detail::kDatabaseHeader.data(), detail::kDatabaseHeader.size()) != 0) return;
    const std::uint32_t size = detail::header_page_size(at(0));
    const std::uint32_t reserved = *at(20);
    // A page size SQLite writes (a power of two from 512), and text in UTF-8 (or none yet).
    const std::uint32_t encoding = detail::big_endian_number(at(56));
    if (size < 512 || (size & (size - 1)) != 0 || size - reserved < 480 || encoding > 1) return;
    page_size_ = size;
    usable_ = size - reserved;
    pages_ = static_cast<std::uint32_t>(size_ / size);
}

std::size_t SchemaPages::tree_header(std::uint32_t page) const {
    if (page == 0 || page > pages_) return std::string::npos;
    return std::size_t{page - 1} * page_size_ + (page == 1 ? 100 : 0);
}

std::optional<std::vector<SchemaRow>> SchemaPages::schema() const {
    if (pages_ == 0) return std::nullopt;
    std::vector<bool> seen(pages_ + 1, false);
    std::vector<SchemaRow> rows;
    if (!read_rows(1, 0, seen, rows)) return std::nullopt;
    return rows;
}

std::optional<bool> SchemaPages::table_is_empty(std::uint32_t root) const {
    const std::size_t header = tree_header(root);
    if (header == std::string::npos) return std::nullopt;
    const unsigned char kind = *at(header);
    if (kind == kTableInner) return false;
    if (kind != kTableLeaf) return std::nullopt;
    return two_bytes(at(header + 3)) == 0;
}

bool SchemaPages::read_rows(std::uint32_t page, int depth, std::vector<bool>& seen, std::vector<SchemaRow>& rows) const {
    const std::size_t header = tree_header(page);
    if (header == std::string::npos || seen[page] || depth > kDeepestTree) return false;
    seen[page] = true;
    const std::size_t page_start = std::size_t{page - 1} * page_size_, page_end = page_start + usable_;
    const unsigned char kind = *at(header);
    if (kind != kTableLeaf && kind != kTableInner) return false;
    const std::size_t pointers = header + (kind == kTableLeaf ? 8 : 12);
    const std::uint32_t cells = two_bytes(at(header + 3));
    if (pointers + 2 * std::size_t{cells} > page_end) return false;
    for (std::uint32_t i = 0; i < cells; ++i) {
        const std::size_t cell = page_start + two_bytes(at(pointers + 2 * std::size_t{i}));
        if (cell < pointers + 2 * std::size_t{cells} || cell >= page_end) return false;
        if (kind == kTableLeaf) {
            if (!read_row(cell, page_end, rows)) return false;
        } else if (cell + 4 > page_end ||
                   !read_rows(detail::big_endian_number(at(cell)), depth + 1, seen, rows)) {
            return false;
        }
    }
    return kind == kTableLeaf || read_rows(detail::big_endian_number(at(header + 8)), depth + 1, seen, rows);
}

bool SchemaPages::read_row(std::size_t cell, std::size_t page_end, std::vector<SchemaRow>& rows) const {
    std::size_t offset = cell;
    const auto payload = varint(bytes_.get(), offset, page_end);
    if (!payload || !varint(bytes_.get(), offset, page_end)) return false;  // the size, then the row id
    // A row larger than a page keeps on the page (the usable size less 35) spills into
    // overflow pages: not read here.
    if (*payload > usable_ - 35 || offset + *payload > page_end) return false;
    const std::size_t record_end = offset + static_cast<std::size_t>(*payload);
    std::size_t types = offset;
    const auto header_size = varint(bytes_.get(), types, record_end);
    if (!header_size || *header_size > *payload) return false;
    const std::size_t types_end = offset + static_cast<std::size_t>(*header_size);
    std::size_t value = types_end;
    SchemaRow row;
    for (std::size_t column = 0; column < kSchemaColumns; ++column) {
        const auto type = varint(bytes_.get(), types, types_end);
        if (!type || *type == 10 || *type == 11) return false;
        const std::size_t size = serial_size(*type);
        if (value + size > record_end) return false;
        const bool text = *type >= 13 && *type % 2 == 1;
        if (column == 3) {
            // The first page: a whole number, or 0 (a view's, a trigger's).
            if ((*type >= 7 && *type != 8 && *type != 9) || (size > 0 && (*at(value) & 0x80) != 0))
                return false;
            std::uint64_t number = *type == 9 ? 1 : 0;
            for (std::size_t i = 0; i < size; ++i) number = number << 8 | *at(value + i);
            if (number > pages_) return false;
            row.root = static_cast<std::uint32_t>(number);
        } else if (text || (column == 4 && *type == 0)) {
            std::string& field = column == 0 ? row.type : column == 1 ? row.name : column == 2 ? row.table : row.sql;
            field.assign(reinterpret_cast<const char*>(at(value)), size);
        } else {
            return false;
        }
        value += size;
    }
    rows.push_back(std::move(row));
    return true;
}

}  // namespace velmorak::db
