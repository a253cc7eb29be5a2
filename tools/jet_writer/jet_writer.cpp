/*
 * Builds the bytes of a Jet 4 file from a table description, one 4096-byte page at a time. lay_out
 * gives each column its place in a row, encode_row writes the rows by that layout, and data_pages
 * packs them into pages; tdef_page records the same layout for readers, so it and encode_row must
 * agree. write_jet4 joins the pages in a fixed order. Page numbers are already stored inside pages
 * by then, so moving a page in that list breaks the references to it.
 */
#include "jet_writer.h"

#include "platform/db/jet_reader.h"

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace velmorak::jet {

namespace {

constexpr std::size_t kPage = 4096;

// Column type codes of the table definition.
constexpr std::uint8_t kInt = 0x03, kLong = 0x04, kText = 0x0A, kOle = 0x0B, kMemo = 0x0C;

// Numeric columns sit at a set offset in the row; text, memo and OLE columns share the variable
// area. fixed_size() answers 4 for a variable column too, so it has a meaning only when fixed() is
// true.
struct ColumnDef {
    std::string name;
    std::uint8_t type = kText;
    int width = 0;  // Text: characters
    bool fixed() const { return type == kInt || type == kLong; }
    int fixed_size() const { return type == kInt ? 2 : 4; }
};

// The put functions overwrite bytes that must already exist, while the append functions grow the
// buffer. Both shift the value out low byte first, so the result does not depend on the host's
// byte order. The 16-bit forms drop higher bits without a check.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}
void append16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void append32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// UTF-8 to UCS-2, little endian (characters of the Basic Multilingual Plane).
std::vector<std::uint8_t> ucs2(const std::string& text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t code = c;
        std::size_t length = 1;
        // Tested before the two-byte case, because a three-byte lead also satisfies that
        // condition. The euro sign, E2 82 AC, gives 0x20AC and is stored as AC 20.
        if (c >= 0xE0) {
            code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            length = 3;
        } else if (c >= 0xC0) {
            // For é, C3 A9 in UTF-8, this gives 0x03 << 6 | 0x29 = 0xE9, stored as E9 00.
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            length = 2;
        }
        if (i + length > text.size()) throw std::invalid_argument("text is not UTF-8: " + text);
        append16(out, code);
        i += length;
    }
    return out;
}

constexpr std::size_t kHeaderStart = 0x18, kHeaderLength = 128;

// The vectors run parallel to columns. The entry that does not apply to a column is 0, which is
// also a real position, so ask fixed() before using either one.
struct TableLayout {
    std::vector<ColumnDef> columns;
    std::vector<std::size_t> fixed_offset;  // per column
    std::vector<std::size_t> var_number;    // per column
    std::size_t fixed_length = 0;
    std::size_t var_count = 0;
};

// Fixed and variable columns are counted apart, in column order. For the catalog, Id, ParentId,
// Type and Flags get offsets 0, 4, 8 and 10, 14 bytes in all, while Name and LvProp become
// variable columns 0 and 1.
TableLayout lay_out(const std::vector<ColumnDef>& columns) {
    TableLayout t;
    t.columns = columns;
    for (const auto& c : columns) {
        t.fixed_offset.push_back(c.fixed() ? t.fixed_length : 0);
        t.var_number.push_back(c.fixed() ? 0 : t.var_count);
        if (c.fixed()) {
            t.fixed_length += static_cast<std::size_t>(c.fixed_size());
        } else {
            ++t.var_count;
        }
    }
    return t;
}

// One row: column count, fixed values, variable values, then from the end backwards the
// null mask, the variable column count, their offsets and the end of their data.
std::vector<std::uint8_t> encode_row(const TableLayout& t, const std::vector<Value>& values) {
    if (values.size() != t.columns.size()) throw std::invalid_argument("a row needs one value per column");
    std::vector<std::uint8_t> row;
    append16(row, static_cast<std::uint32_t>(t.columns.size()));
    // A Null fixed column keeps its zeroed slot, so the offsets of the others hold; only the mask
    // tells it from a stored 0.
    row.resize(2 + t.fixed_length, 0);
    std::vector<std::uint8_t> null_mask((t.columns.size() + 7) / 8, 0);
    std::vector<std::uint32_t> var_offsets(t.var_count, 0);
    std::vector<std::uint8_t> var_data;
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
        const ColumnDef& c = t.columns[k];
        const Value& v = values[k];
        const bool null = std::holds_alternative<std::monostate>(v);
        // A set bit means that a value is present. The catalog rows, with only their sixth column
        // Null, get 0x1F.
        if (!null) null_mask[k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
        if (c.fixed()) {
            if (null) continue;
            if (!std::holds_alternative<std::int32_t>(v)) throw std::invalid_argument(c.name + " holds numbers");
            const auto n = static_cast<std::uint32_t>(std::get<std::int32_t>(v));
            const std::size_t at = 2 + t.fixed_offset[k];
            if (c.fixed_size() == 2) put16(row, at, n); else put32(row, at, n);
            continue;
        }
        // Set before the Null test because a Null column needs an offset too: it equals the next
        // variable offset or the end of the data, which gives it no length. Offsets count from the
        // start of the row, so the catalog's first is 2 + 14 = 16.
        var_offsets[t.var_number[k]] = static_cast<std::uint32_t>(2 + t.fixed_length + var_data.size());
        if (null) continue;
        if (!std::holds_alternative<std::string>(v)) throw std::invalid_argument(c.name + " holds texts");
        const std::vector<std::uint8_t> text = ucs2(std::get<std::string>(v));
        // ucs2 yields two bytes per character. Memo and OLE values skip this test and are bounded
        // only by the row limit in data_pages.
        if (c.type == kText && text.size() / 2 > static_cast<std::size_t>(c.width))
            throw std::invalid_argument("text too long for " + c.name);
        if (c.type == kMemo || c.type == kOle) {
            // A long value kept in the row itself: its length with the in-row flag, then
            // eight bytes of page pointers that are not used.
            append32(var_data, static_cast<std::uint32_t>(text.size()) | 0x80000000u);
            for (int z = 0; z < 8; ++z) var_data.push_back(0);
        }
        var_data.insert(var_data.end(), text.begin(), text.end());
    }
    row.insert(row.end(), var_data.begin(), var_data.end());
    if (t.var_count > 0) {
        // The size is taken before the append, so it marks the end of the data. In the MSysObjects
        // row the 22-byte name starts at 16, so 38 is stored here, then the offsets 38 and 16, the
        // count 2 and one mask byte: 47 bytes in all.
        append16(row, static_cast<std::uint32_t>(row.size()));  // end of the variable data
        for (std::size_t i = t.var_count; i-- > 0;) append16(row, var_offsets[i]);
        append16(row, static_cast<std::uint32_t>(t.var_count));
    }
    row.insert(row.end(), null_mask.begin(), null_mask.end());
    return row;
}

// Data pages holding the rows, each page's rows stored from its end backwards.
std::vector<std::vector<std::uint8_t>> data_pages(const std::vector<std::vector<std::uint8_t>>& rows,
                                                  std::uint32_t tdef_page) {
    std::vector<std::vector<std::uint8_t>> pages;
    std::vector<std::vector<std::uint8_t>> on_page;
    const auto flush = [&] {
        // A page has 14 header bytes and a two-byte start offset per row, while row data grows
        // down from the end. Four 64-byte usage maps start at 4032, 3968, 3904 and 3840; used is
        // 14 + 8 + 256 = 278, which leaves 3818 bytes recorded as free.
        std::vector<std::uint8_t> page(kPage, 0);
        page[0] = 0x01;
        page[1] = 0x01;
        put32(page, 4, tdef_page);
        put16(page, 12, static_cast<std::uint32_t>(on_page.size()));
        std::size_t end = kPage;
        std::size_t used = 14 + 2 * on_page.size();
        for (std::size_t r = 0; r < on_page.size(); ++r) {
            const std::size_t start = end - on_page[r].size();
            std::memcpy(&page[start], on_page[r].data(), on_page[r].size());
            put16(page, 14 + 2 * r, static_cast<std::uint32_t>(start));
            used += on_page[r].size();
            end = start;
        }
        put16(page, 2, static_cast<std::uint32_t>(kPage - used));
        pages.push_back(std::move(page));
        on_page.clear();
    };
    std::size_t used = 14;
    for (const auto& row : rows) {
        // The header and one slot take 16 bytes, so a row has at most 4080. A longer one would not
        // fit even a fresh page, and its start in flush would wrap below zero.
        if (row.size() + 16 > kPage) throw std::invalid_argument("a row is too long for a page");
        if (used + row.size() + 2 > kPage) {
            flush();
            used = 14;
        }
        on_page.push_back(row);
        used += row.size() + 2;
    }
    // A table without rows still gets one empty page, so page 5 exists and its usage map has a
    // page to name.
    if (!on_page.empty() || pages.empty()) flush();
    return pages;
}

// The table definition page.
std::vector<std::uint8_t> tdef_page(const TableLayout& t, std::uint32_t rows, bool system,
                                    std::uint32_t usage_row, std::uint32_t free_row) {
    std::vector<std::uint8_t> page(kPage, 0);
    page[0] = 0x02;
    page[1] = 0x01;
    put32(page, 16, rows);
    page[40] = system ? 0x53 : 0x4E;
    put16(page, 41, static_cast<std::uint32_t>(t.columns.size()));
    put16(page, 43, static_cast<std::uint32_t>(t.var_count));
    put16(page, 45, static_cast<std::uint32_t>(t.columns.size()));
    put32(page, 47, 0);  // no indexes
    put32(page, 51, 0);
    // Usage maps: rows of page 1, as page << 8 | row.
    put32(page, 55, (1u << 8) | usage_row);
    put32(page, 59, (1u << 8) | free_row);
    // Descriptors of 25 bytes each start here, and the names follow in the same order, each behind
    // its length in bytes. For the catalog the descriptors end at 213, the names take 70 bytes and
    // the closing marker 2, so the length stored at the end is 285 and the free space 4096 - 285 -
    // 8 = 3803.
    std::size_t at = 63;
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
        const ColumnDef& c = t.columns[k];
        page[at] = c.type;
        put16(page, at + 5, static_cast<std::uint32_t>(k));
        put16(page, at + 7, static_cast<std::uint32_t>(t.var_number[k]));
        put16(page, at + 9, static_cast<std::uint32_t>(k));
        if (c.type == kText || c.type == kMemo) put16(page, at + 11, 0x409);  // general sort order
        page[at + 15] = static_cast<std::uint8_t>((c.fixed() ? 0x01 : 0x00) | 0x02);
        put16(page, at + 21, static_cast<std::uint32_t>(t.fixed_offset[k]));
        // Text lengths are in bytes, so the catalog's Name of 128 characters gives 256; memo and
        // OLE columns store 0.
        const std::uint32_t length = c.type == kText ? static_cast<std::uint32_t>(2 * c.width)
                                     : c.fixed()     ? static_cast<std::uint32_t>(c.fixed_size())
                                                     : 0;
        put16(page, at + 23, length);
        at += 25;
    }
    for (const auto& c : t.columns) {
        const std::vector<std::uint8_t> name = ucs2(c.name);
        put16(page, at, static_cast<std::uint32_t>(name.size()));
        std::memcpy(&page[at + 2], name.data(), name.size());
        at += 2 + name.size();
    }
    put16(page, at, 0xFFFF);  // no variable-column usage maps
    at += 2;
    put32(page, 8, static_cast<std::uint32_t>(at));
    put16(page, 2, static_cast<std::uint32_t>(kPage - at - 8));
    return page;
}

// A usage map of type 0: the pages from page 0 on, one bit each.
std::vector<std::uint8_t> usage_map(const std::vector<std::uint32_t>& pages) {
    std::vector<std::uint8_t> map(64, 0);
    for (std::uint32_t p : pages) {
        // Five bytes precede the bits, which leaves 59 * 8 = 472 pages, 0 to 471. Page 9, for
        // example, is bit 1 of byte 6.
        if (p >= (64 - 5) * 8) throw std::invalid_argument("too many pages for the usage map");
        map[5 + p / 8] |= static_cast<std::uint8_t>(1u << (p % 8));
    }
    return map;
}

std::vector<std::uint8_t> header_page(const Database& database) {
    std::vector<std::uint8_t> page(kPage, 0);
    page[1] = 0x01;
    std::memcpy(&page[4], "Standard Jet DB", 15);
    put32(page, 0x14, 1);  // Jet 4
    put16(page, 0x3C, 1252);
    put32(page, 0x6E, 0x409);
    std::uint64_t date_bits = 0;
    std::memcpy(&date_bits, &database.creation_date, 8);
    for (int k = 0; k < 8; ++k) page[0x72 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(date_bits >> (8 * k));
    // The password, masked by the whole days of the creation date.
    const std::vector<std::uint8_t> password = ucs2(database.password);
    if (password.size() > 40) throw std::invalid_argument("a password has at most 20 characters");
    // The cast drops the part of a day: 45000.5 gives 45000, or 0xAFC8, so the mask repeats C8 AF
    // 00 00. All 40 bytes are masked, also those past the end of the password.
    const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(database.creation_date));
    for (std::size_t i = 0; i < 40; ++i) {
        const std::uint8_t plain = i < password.size() ? password[i] : 0;
        page[0x42 + i] = static_cast<std::uint8_t>(plain ^ static_cast<std::uint8_t>(days >> (8 * (i % 4))));
    }
    const auto stream = db::jet_header_cipher();
    // Must come last: the range 0x18 to 0x97 covers the password, the date and the other fields
    // from 0x3C on, and one set afterwards would miss the cipher. The stream has to supply at
    // least 128 bytes.
    for (std::size_t i = 0; i < kHeaderLength; ++i) page[kHeaderStart + i] ^= stream[i];
    return page;
}

}  // namespace

std::vector<std::uint8_t> write_jet4(const Database& database) {
    // Pages: 0 header, 1 usage maps, 2 catalog definition, 3 catalog rows, 4 the
    // table's definition, 5 on its rows.
    constexpr std::uint32_t kCatalogPage = 2, kTablePage = 4;
    const TableLayout catalog = lay_out({{"Id", kLong, 0},
                                         {"ParentId", kLong, 0},
                                         {"Name", kText, 128},
                                         {"Type", kInt, 0},
                                         {"Flags", kLong, 0},
                                         {"LvProp", kOle, 0}});
    const std::int32_t tables_container = 0x0F000001;
    // Values follow the column order of catalog. Id repeats the page of the object's definition,
    // so the two page constants must match the positions in pages below.
    const std::vector<std::vector<std::uint8_t>> catalog_rows = {
        encode_row(catalog, {std::int32_t(kCatalogPage), tables_container, std::string("MSysObjects"),
                             std::int32_t(1), std::int32_t(0x80000002u), std::monostate{}}),
        encode_row(catalog, {std::int32_t(kTablePage), tables_container, database.table.name, std::int32_t(1),
                             std::int32_t(0), std::monostate{}}),
    };

    std::vector<ColumnDef> columns;
    for (const Column& c : database.table.columns) {
        columns.push_back({c.name, c.type == ColumnType::Long ? kLong : c.type == ColumnType::Memo ? kMemo : kText,
                           c.width});
    }
    const TableLayout table = lay_out(columns);
    std::vector<std::vector<std::uint8_t>> rows;
    for (const auto& values : database.table.rows) rows.push_back(encode_row(table, values));
    const auto table_pages = data_pages(rows, kTablePage);

    std::vector<std::uint32_t> table_page_numbers;
    // data_pages does not know where its pages will stand. Counting from 5 matches the five pages
    // pushed ahead of table_pages below.
    for (std::size_t k = 0; k < table_pages.size(); ++k) table_page_numbers.push_back(5 + static_cast<std::uint32_t>(k));
    // The order is a contract with the tdef_page calls below: rows 0 and 1 belong to the catalog,
    // 2 and 3 to the table.
    const auto maps = data_pages({usage_map({3}), usage_map({3}), usage_map(table_page_numbers),
                                  usage_map(table_page_numbers)},
                                 0);

    std::vector<std::vector<std::uint8_t>> pages;
    pages.push_back(header_page(database));
    pages.push_back(maps.at(0));
    pages.push_back(tdef_page(catalog, static_cast<std::uint32_t>(catalog_rows.size()), true, 0, 1));
    // One page is enough: with names held to 128 characters a catalog row has at most 281 bytes,
    // and two need 14 + 2 * 283 = 580.
    pages.push_back(data_pages(catalog_rows, kCatalogPage).at(0));
    pages.push_back(tdef_page(table, static_cast<std::uint32_t>(rows.size()), false, 2, 3));
    pages.insert(pages.end(), table_pages.begin(), table_pages.end());

    std::vector<std::uint8_t> file;
    for (const auto& page : pages) file.insert(file.end(), page.begin(), page.end());
    return file;
}

void write_jet4_file(const Database& database, const std::string& path) {
    // Built before the file is opened, so a rejected description throws while an existing file is
    // still untouched.
    const std::vector<std::uint8_t> bytes = write_jet4(database);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace velmorak::jet
