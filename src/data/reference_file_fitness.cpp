#include "data/reference_upgrade_internal.h"

#include "data/data_backup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>

#include <unistd.h>

namespace velmorak {

namespace fs = std::filesystem;

namespace upgrade {

namespace {

// Whether a table of a file users edit is there with its key fields and the layer's row id.
FileFitness check_table(sqlite3* db, const UpgradeTableRule& t) {
    if (!has_table(db, "main", t.table))
        return {FileUpgrade::Action::Foreign, "it holds no table \"" + std::string(t.table) + "\""};
    const std::vector<Column> columns = columns_of(db, "main", t.table);
    auto has = [&](std::string_view name) {
        return std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return iequals(c.name, name); });
    };
    for (std::string_view k : t.key)
        if (!has(k))
            return {FileUpgrade::Action::Foreign,
                    "its table \"" + std::string(t.table) + "\" has no field \"" + std::string(k) + "\""};
    if (!has(kRowColumn))
        return {FileUpgrade::Action::Foreign, "its table \"" + std::string(t.table) + "\" was not made by VELMORAK"};
    return {};
}

// ---- Whether every index holds its table's rows, and nothing else ----------------------
// SQLite's quick check reads the structure of every page but not whether a row and its
// index entries agree; its integrity check does, seeking each row in each index (a descent
// of the index's tree per row and index: most of the upgrade's time on a place file). The
// same is found by two reads in file order: for each index, a sum of a 64-bit hash of each
// entry's values (the indexed fields and the row id), read once from the table's rows and
// once from the index itself, with the count of entries. An entry missing, one too many or
// one of other values changes the sum (two faults cancelling is a chance of 2^-64).

// The hash of one value: a whole number the same whether stored as an integer or a real
// (a field of real numbers keeps 2.0 as the integer 2 on disk).
[[gnu::always_inline]] inline std::uint64_t value_hash(const StoredValue& value) {
    const std::uint64_t hash = 0x13198a2e03707344ull;
    switch (value.type) {
    case SQLITE_INTEGER: return hash_word(hash_word(hash, 1), static_cast<std::uint64_t>(value.integer));
    case SQLITE_FLOAT: {
        const double d = value.real;
        if (d >= -9.2e18 && d <= 9.2e18 && d == static_cast<double>(static_cast<std::int64_t>(d)))
            return hash_word(hash_word(hash, 1), static_cast<std::uint64_t>(static_cast<std::int64_t>(d)));
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return hash_word(hash_word(hash, 2), bits);
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return hash_bytes(hash_word(hash, value.type == SQLITE_TEXT ? 3 : 4), value.bytes);
    default: return hash_word(hash, 5);
    }
}

struct EntrySum {
    std::uint64_t sum = 0;
    std::int64_t count = 0;

    // An entry of the values' hashes, each `value_hash`, in the index's order.
    void add(const std::uint64_t* hashes, std::size_t count_of_values) {
        std::uint64_t hash = 0x243f6a8885a308d3ull;
        for (std::size_t i = 0; i < count_of_values; ++i) hash = hash_word(hash, hashes[i]);
        add_hash(hash);
    }
    // The same of the hashes at the places `at` names among `hashes`.
    void add_at(const std::uint64_t* hashes, const std::size_t* at, std::size_t count_of_values) {
        std::uint64_t hash = 0x243f6a8885a308d3ull;
        for (std::size_t i = 0; i < count_of_values; ++i) hash = hash_word(hash, hashes[at[i]]);
        add_hash(hash);
    }
    std::int64_t total() const { return static_cast<std::int64_t>(sum + hash_word(0, static_cast<std::uint64_t>(count))); }

private:
    void add_hash(std::uint64_t hash) {
        hash ^= hash >> 32;
        sum += hash * 0xd6e8feb86659fd93ull;
        ++count;
    }
};

constexpr int kMostIndexedValues = 64;

// The aggregate velmorak_entry_sum(values ...) over an index's entries: the sum of their
// hashes with their count.
void entry_sum_step(sqlite3_context* context, int count, sqlite3_value** values) {
    auto* total = static_cast<EntrySum*>(sqlite3_aggregate_context(context, sizeof(EntrySum)));
    if (!total) return sqlite3_result_error_nomem(context);
    if (count > kMostIndexedValues) return sqlite3_result_error(context, "too many values", -1);
    std::uint64_t hashes[kMostIndexedValues];
    for (int i = 0; i < count; ++i) hashes[i] = value_hash(stored_value(values[i]));
    total->add(hashes, static_cast<std::size_t>(count));
}

void entry_sum_final(sqlite3_context* context) {
    const auto* total = static_cast<const EntrySum*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, total ? total->total() : EntrySum{}.total());
}

// The same sums of every index of a table, read from its rows in one pass: the aggregate
// velmorak_row_entry_sums(values ..., conditions ...) takes each field any index holds once,
// then the condition of each partial index, and gives the sums one after the other (8
// bytes each). `TableEntries` says which values make each index's entry.
struct TableEntries {
    struct Entry {
        std::vector<int> values;  // the places of the index's values among the arguments
        int condition = -1;       // the place of its condition, for a partial index
    };
    std::vector<Entry> entries;
};

void row_entry_sums_step(sqlite3_context* context, int count, sqlite3_value** values) {
    const auto* table = static_cast<const TableEntries*>(sqlite3_user_data(context));
    auto* sums = static_cast<EntrySum*>(sqlite3_aggregate_context(context, static_cast<int>(table->entries.size() * sizeof(EntrySum))));
    if (!sums) return sqlite3_result_error_nomem(context);
    if (count > kMostIndexedValues) return sqlite3_result_error(context, "too many values", -1);
    std::uint64_t hashes[kMostIndexedValues], entry[kMostIndexedValues];
    for (int i = 0; i < count; ++i) hashes[i] = value_hash(stored_value(values[i]));
    for (std::size_t e = 0; e < table->entries.size(); ++e) {
        const TableEntries::Entry& index = table->entries[e];
        if (index.condition >= 0 && !sqlite3_value_int(values[index.condition])) continue;
        for (std::size_t i = 0; i < index.values.size(); ++i) entry[i] = hashes[index.values[i]];
        sums[e].add(entry, index.values.size());
    }
}

void row_entry_sums_final(sqlite3_context* context) {
    const auto* table = static_cast<const TableEntries*>(sqlite3_user_data(context));
    const auto* sums = static_cast<const EntrySum*>(sqlite3_aggregate_context(context, 0));
    std::vector<std::int64_t> totals;
    for (std::size_t e = 0; e < table->entries.size(); ++e) totals.push_back(sums ? sums[e].total() : EntrySum{}.total());
    sqlite3_result_blob(context, totals.data(), static_cast<int>(totals.size() * sizeof(std::int64_t)), SQLITE_TRANSIENT);
}

// The condition of a partial index, from its description ("CREATE INDEX i ON t (a) WHERE
// a IS NULL"): what follows the closing bracket of its field list. Empty when the index
// is whole; none when the description cannot be read so.
std::optional<std::string> index_condition(std::string_view sql) {
    int depth = 0;
    bool opened = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = sql.find(close, i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            i = end;
        } else if (c == '(') {
            ++depth;
            opened = true;
        } else if (c == ')') {
            if (--depth < 0) return std::nullopt;
            if (depth == 0 && opened) {
                std::string_view rest = sql.substr(i + 1);
                while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
                if (rest.empty()) return std::string();
                if (rest.size() < 6 || !iequals(rest.substr(0, 5), "where") ||
                    !std::isspace(static_cast<unsigned char>(rest[5])))
                    return std::nullopt;
                return std::string(rest.substr(6));
            }
        }
    }
    return std::nullopt;
}

// An index as the comparison reads it: its name, its condition (a partial index's), the
// fields its entries hold (SQL names; the row id last) with their places among the
// table's fields (-1: the row id), and its root page.
struct IndexOfTable {
    std::string name, condition;
    std::vector<std::string> values;
    std::vector<int> columns;
    std::uint32_t root = 0;
};
struct TableOfIndexes {
    std::uint32_t root = 0;
    std::vector<IndexOfTable> indexes;
};

// The tables with indexes and their indexes; none when an index cannot be compared (one of
// expressions, a description not read).
std::optional<std::map<std::string, TableOfIndexes>> tables_with_indexes(sqlite3* db) {
    std::map<std::string, TableOfIndexes> by_table;
    Statement s(db,
                "SELECT i.tbl_name, i.name, i.sql, i.rootpage, t.rootpage FROM main.sqlite_master AS i"
                " JOIN main.sqlite_master AS t ON t.type = 'table' AND t.name = i.tbl_name"
                " WHERE i.type = 'index' ORDER BY i.tbl_name, i.name");
    while (s.step()) {
        IndexOfTable index{s.column_text(1), {}, {}, {}, static_cast<std::uint32_t>(s.column_int(3))};
        if (sqlite3_column_type(s.get(), 2) != SQLITE_NULL) {
            const std::optional<std::string> condition = index_condition(s.column_text(2));
            if (!condition) return std::nullopt;
            index.condition = *condition;
        }
        // Every field the entry holds: the indexed ones, then the row id (or the key of a
        // table without row ids).
        Statement fields(db, "PRAGMA main.index_xinfo(" + q(index.name) + ")");
        while (fields.step()) {
            const std::int64_t column = fields.column_int(1);
            if (column == -2) return std::nullopt;
            index.values.push_back(column == -1 ? std::string("_rowid_") : q(fields.column_text(2)));
            index.columns.push_back(static_cast<int>(column));
        }
        if (index.values.empty() || index.values.size() > kMostIndexedValues) return std::nullopt;
        TableOfIndexes& table = by_table[s.column_text(0)];
        table.root = static_cast<std::uint32_t>(s.column_int(4));
        table.indexes.push_back(std::move(index));
    }
    return by_table;
}

// The sums of the entries of `indexes` from the table's rows, read by SQLite in one pass.
std::optional<std::vector<std::int64_t>> sums_from_rows(sqlite3* db, const std::string& table,
                                                        const std::vector<const IndexOfTable*>& indexes) {
    TableEntries layout;
    std::vector<std::string> arguments;
    const auto argument = [&arguments](const std::string& value) {
        auto at = std::find(arguments.begin(), arguments.end(), value);
        if (at == arguments.end()) at = arguments.insert(arguments.end(), value);
        return static_cast<int>(at - arguments.begin());
    };
    for (const IndexOfTable* index : indexes) {
        TableEntries::Entry entry;
        for (const std::string& value : index->values) entry.values.push_back(argument(value));
        layout.entries.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < indexes.size(); ++i)
        if (!indexes[i]->condition.empty()) layout.entries[i].condition = argument("(" + indexes[i]->condition + ") IS TRUE");
    if (arguments.size() > kMostIndexedValues) return std::nullopt;
    if (sqlite3_create_function_v2(db, "velmorak_row_entry_sums", -1, SQLITE_UTF8, &layout, nullptr, row_entry_sums_step,
                                   row_entry_sums_final, nullptr) != SQLITE_OK)
        fail(db, "velmorak_row_entry_sums");
    std::vector<std::int64_t> sums(indexes.size());
    std::string list, some_condition;
    for (const std::string& a : arguments) list += (list.empty() ? "" : ", ") + a;
    // Only the rows a partial index takes reach the function, where every index is partial.
    for (const IndexOfTable* index : indexes) {
        if (index->condition.empty()) {
            some_condition.clear();
            break;
        }
        some_condition += (some_condition.empty() ? " WHERE (" : ") OR (") + index->condition;
    }
    if (!some_condition.empty()) some_condition += ")";
    Statement rows(db, "SELECT velmorak_row_entry_sums(" + list + ") FROM main." + q(table) + " NOT INDEXED" + some_condition);
    if (!rows.step() || sqlite3_column_bytes(rows.get(), 0) != static_cast<int>(sums.size() * 8)) return std::nullopt;
    std::memcpy(sums.data(), sqlite3_column_blob(rows.get(), 0), sums.size() * 8);
    return sums;
}

void make_entry_sum_function(sqlite3* db) {
    if (sqlite3_create_function_v2(db, "velmorak_entry_sum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                   entry_sum_step, entry_sum_final, nullptr) != SQLITE_OK)
        fail(db, "velmorak_entry_sum");
}

}  // namespace

// Whether each index of each table holds exactly the entries of its table's rows, read by
// SQLite; none when an index cannot be compared so, for the integrity check to judge.
std::optional<bool> indexes_hold_their_rows(sqlite3* db) {
    make_entry_sum_function(db);
    const auto tables = tables_with_indexes(db);
    if (!tables) return std::nullopt;
    for (const auto& [table, of_table] : *tables) {
        std::vector<const IndexOfTable*> all;
        for (const IndexOfTable& index : of_table.indexes) all.push_back(&index);
        const std::optional<std::vector<std::int64_t>> from_rows = sums_from_rows(db, table, all);
        if (!from_rows) return false;
        // Each index's entries, read from the index alone.
        for (std::size_t i = 0; i < all.size(); ++i) {
            const IndexOfTable& index = *all[i];
            std::string list;
            for (const std::string& v : index.values) list += (list.empty() ? "" : ", ") + v;
            Statement entries(db, "SELECT velmorak_entry_sum(" + list + ") FROM main." + q(table) + " INDEXED BY " +
                                      q(index.name) + (index.condition.empty() ? "" : " WHERE " + index.condition));
            if (!entries.step() || entries.column_int(0) != (*from_rows)[i]) return false;
        }
    }
    return true;
}

namespace {

// A partial index's condition of the form the layer writes ("a" IS NULL AND "b" IS NOT
// NULL): the fields tested, by their places among `columns`, and whether each must hold a
// value; none for a condition of any other form.
struct NullTest {
    int field = 0;
    bool has_value = false;
};
std::optional<std::vector<NullTest>> null_tests_of(std::string_view condition, const std::vector<Column>& columns) {
    std::vector<NullTest> tests;
    std::size_t at = 0;
    const auto skip_space = [&] {
        while (at < condition.size() && std::isspace(static_cast<unsigned char>(condition[at]))) ++at;
    };
    const auto word = [&](std::string_view expected) {
        skip_space();
        const std::size_t start = at;
        while (at < condition.size() && (std::isalnum(static_cast<unsigned char>(condition[at])) || condition[at] == '_')) ++at;
        return iequals(condition.substr(start, at - start), expected);
    };
    for (;;) {
        skip_space();
        std::string name;
        if (at < condition.size() && condition[at] == '"') {
            for (++at;; ++at) {
                if (at >= condition.size()) return std::nullopt;
                if (condition[at] != '"') {
                    name += condition[at];
                } else if (at + 1 < condition.size() && condition[at + 1] == '"') {
                    name += '"';
                    ++at;
                } else {
                    ++at;
                    break;
                }
            }
        } else {
            const std::size_t start = at;
            while (at < condition.size() && (std::isalnum(static_cast<unsigned char>(condition[at])) || condition[at] == '_')) ++at;
            name = std::string(condition.substr(start, at - start));
        }
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return iequals(c.name, name); });
        if (name.empty() || column == columns.end() || !word("IS")) return std::nullopt;
        const std::size_t before_not = at;
        NullTest test{static_cast<int>(column - columns.begin()), word("NOT")};
        if (!test.has_value) at = before_not;
        if (!word("NULL")) return std::nullopt;
        tests.push_back(test);
        skip_space();
        if (at == condition.size()) return tests;
        if (!word("AND")) return std::nullopt;
    }
}

}  // namespace

// The same comparison with the rows and entries read from the file's pages (the rows of a
// partial index's table by SQLite, which judges its condition): true only when every
// index agrees. Anything else (a file or table the page reader does not read, a
// difference found) is left to SQLite's reading above, which then decides.
bool indexes_agree_on_pages(sqlite3* db, PageFile& pages) {
    if (!pages.ok()) return false;
    const auto tables = tables_with_indexes(db);
    if (!tables) return false;
    for (const auto& [table, of_table] : *tables) {
        const StoredFields stored = stored_fields(db, "main", table);
        // The indexes read on the pages: whole ones, and partial ones of a condition the
        // reader judges (fields tested for Null); SQLite judges any other condition.
        const std::vector<Column> columns = columns_of(db, "main", table);
        std::vector<const IndexOfTable*> whole, partial;
        std::vector<std::vector<NullTest>> tests;
        for (const IndexOfTable& index : of_table.indexes) {
            // A table with row ids: each entry ends with the row id.
            if (index.columns.back() != -1) return false;
            std::optional<std::vector<NullTest>> null_tests;
            if (!index.condition.empty() && !(null_tests = null_tests_of(index.condition, columns))) {
                partial.push_back(&index);
                continue;
            }
            whole.push_back(&index);
            tests.push_back(null_tests ? *null_tests : std::vector<NullTest>{});
        }
        // The fields the indexes read here hold, each hashed once a row (the row id last).
        std::vector<int> fields;
        for (const IndexOfTable* index : whole)
            for (const int field : index->columns)
                if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
        if (fields.size() > kMostIndexedValues) return false;
        std::vector<std::vector<std::size_t>> hash_at;
        for (const IndexOfTable* index : whole) {
            hash_at.emplace_back();
            for (const int field : index->columns)
                hash_at.back().push_back(static_cast<std::size_t>(std::find(fields.begin(), fields.end(), field) - fields.begin()));
        }
        int last_field = 0;
        for (const int field : fields) last_field = std::max(last_field, field);
        for (const std::vector<NullTest>& t : tests)
            for (const NullTest& test : t) last_field = std::max(last_field, test.field);
        const std::size_t fields_read = static_cast<std::size_t>(last_field) + 1;
        // Each row's fields are read in place: only those hashed or tested are read, each
        // hashed once (where among `fields` a record's field goes: slot_of), the others
        // passed over by their lengths. A field past the 64th is left to SQLite.
        if (last_field >= 64) return false;
        std::uint64_t wanted = 0;
        std::array<int, 64> slot_of;
        slot_of.fill(-1);
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (fields[f] >= 0) {
                wanted |= std::uint64_t{1} << fields[f];
                slot_of[static_cast<std::size_t>(fields[f])] = static_cast<int>(f);
            }
        for (const std::vector<NullTest>& t : tests)
            for (const NullTest& test : t) wanted |= std::uint64_t{1} << test.field;
        const std::uint64_t null_hash = value_hash(StoredValue{});
        // As stored_field reads them: the row id's other name (stored as Null) reads the
        // row id, a field the record ends before reads Null (the record cannot be read so
        // where the field has a default value). In bits of the fields wanted:
        const std::uint64_t row_id_bit =
            stored.row_id_field >= 0 && stored.row_id_field < 64 ? std::uint64_t{1} << stored.row_id_field & wanted : 0;
        std::uint64_t with_default = 0;
        for (std::size_t at = 0; at < stored.has_default.size() && at < 64; ++at)
            if (stored.has_default[at]) with_default |= std::uint64_t{1} << at;
        with_default &= wanted & ~row_id_bit;
        // Each index's Null tests as the fields that must be Null and those that must not.
        std::vector<std::uint64_t> must_be_null(whole.size()), must_hold(whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            for (const NullTest& test : tests[i]) (test.has_value ? must_hold : must_be_null)[i] |= std::uint64_t{1} << test.field;
        // The places in `fields` that read the row id.
        std::vector<std::size_t> row_id_slots;
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (fields[f] == -1 || fields[f] == stored.row_id_field) row_id_slots.push_back(f);
        std::vector<EntrySum> from_rows(whole.size());
        bool readable = true;
        std::uint64_t field_hashes[kMostIndexedValues];
        const bool read = pages.each_entry(of_table.root, false, [&](std::int64_t row_id, std::string_view record) {
            if (!readable) return;
            std::size_t count = 0;
            std::uint64_t nulls = 0;  // the fields read that hold Null
            readable = each_field(record, fields_read, wanted, count, [&](std::size_t field, const StoredValue& v) {
                if (v.type == SQLITE_NULL) nulls |= std::uint64_t{1} << field;
                if (slot_of[field] >= 0) field_hashes[slot_of[field]] = value_hash(v);
            });
            const std::uint64_t read_bits = count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
            const std::uint64_t past_end = wanted & ~read_bits & ~row_id_bit;
            if (!readable || (past_end & with_default) || (row_id_bit & read_bits & ~nulls)) {
                readable = false;
                return;
            }
            if (past_end)
                for (std::size_t f = 0; f < fields.size(); ++f)
                    if (fields[f] >= 0 && (past_end >> fields[f] & 1)) field_hashes[f] = null_hash;
            if (!row_id_slots.empty()) {
                const std::uint64_t row_id_hash = value_hash(StoredValue{SQLITE_INTEGER, row_id, 0, {}});
                for (const std::size_t f : row_id_slots) field_hashes[f] = row_id_hash;
            }
            const std::uint64_t null_now = (nulls | past_end) & ~row_id_bit;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                if ((null_now & must_be_null[i]) != must_be_null[i] || (null_now & must_hold[i])) continue;
                from_rows[i].add_at(field_hashes, hash_at[i].data(), hash_at[i].size());
            }
        });
        if (!read || !readable) return false;
        std::optional<std::vector<std::int64_t>> partial_from_rows;
        if (!partial.empty()) {
            partial_from_rows = sums_from_rows(db, table, partial);
            if (!partial_from_rows) return false;
        }
        const auto entries_agree = [&](const IndexOfTable& index, std::int64_t expected) {
            EntrySum sum;
            bool whole_entries = true;
            const std::size_t values = index.columns.size();  // at most kMostIndexedValues
            std::uint64_t hashes[kMostIndexedValues];
            const bool read_index = pages.each_entry(index.root, true, [&](std::int64_t, std::string_view record) {
                if (!whole_entries) return;
                // Each value hashed in place; one more than the index holds is not read.
                std::size_t count = 0;
                whole_entries = each_field(record, values + 1, ~std::uint64_t{0}, count,
                                           [&](std::size_t c, const StoredValue& v) {
                                               if (c < values) hashes[c] = value_hash(v);
                                           }) &&
                                count == values;
                if (whole_entries) sum.add(hashes, values);
            });
            return read_index && whole_entries && sum.total() == expected;
        };
        for (std::size_t i = 0; i < whole.size(); ++i)
            if (!entries_agree(*whole[i], from_rows[i].total())) return false;
        for (std::size_t i = 0; i < partial.size(); ++i)
            if (!entries_agree(*partial[i], (*partial_from_rows)[i])) return false;
    }
    return true;
}

namespace {

// A tree of the file as its table of definitions names it, with what the check of its
// rows needs: whether it is an index's tree (an index, a table without row ids), and the
// places in its records of the fields that must hold a value, each with whether the field
// has a value of its own for a record that ends before it.
struct TreeOfFile {
    std::uint32_t root = 0;
    bool index = false;
    std::vector<std::pair<int, bool>> must_hold;
};

// The trees of the file and the fields their rows must fill; none where a table has what
// the check on the pages does not judge: conditions (CHECK), fields made by expressions,
// a strict table's types, a table of another kind.
std::optional<std::vector<TreeOfFile>> trees_of_file(sqlite3* db) {
    std::map<std::string, std::pair<bool, bool>> kinds;  // table -> without row ids, strict
    {
        Statement list(db, "PRAGMA main.table_list");
        while (list.step()) {
            const std::string type = list.column_text(2);
            if (type == "view") continue;
            if (type != "table") return std::nullopt;
            kinds[lower(list.column_text(1))] = {list.column_int(4) != 0, list.column_int(5) != 0};
        }
    }
    std::vector<TreeOfFile> trees{{1, false, {}}};  // the table of definitions itself
    Statement objects(db, "SELECT type, name, rootpage, sql FROM main.sqlite_master WHERE rootpage > 0");
    while (objects.step()) {
        TreeOfFile tree{static_cast<std::uint32_t>(objects.column_int(2)), objects.column_text(0) == "index", {}};
        if (objects.column_text(0) == "table") {
            const std::string name = objects.column_text(1);
            const auto kind = kinds.find(lower(name));
            if (kind == kinds.end() || kind->second.second || lower(objects.column_text(3)).find("check") != std::string::npos)
                return std::nullopt;
            tree.index = kind->second.first;
            // The fields in their places in a record: in the table's order, or, without
            // row ids, the key's fields first in the key's order.
            struct Field {
                std::pair<bool, int> order;  // (not of the key, place in the key or the table)
                bool must_hold, has_default;
            };
            std::vector<Field> fields;
            const StoredFields stored = stored_fields(db, "main", name);
            Statement info(db, "PRAGMA main.table_xinfo(" + q(name) + ")");
            while (info.step()) {
                if (info.column_int(6) != 0) return std::nullopt;  // a field of an expression
                const int cid = static_cast<int>(info.column_int(0));
                const int key = static_cast<int>(info.column_int(5));
                const bool has_default = sqlite3_column_type(info.get(), 4) != SQLITE_NULL && !iequals(info.column_text(4), "NULL");
                bool must_hold = info.column_int(3) != 0 || (tree.index && key > 0);
                // The row id's other name is stored as Null.
                if (!tree.index && cid == stored.row_id_field) must_hold = false;
                const bool key_first = tree.index && key > 0;
                fields.push_back({{!key_first, key_first ? key : cid}, must_hold, has_default});
            }
            std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.order < b.order; });
            for (std::size_t at = 0; at < fields.size(); ++at)
                if (fields[at].must_hold) tree.must_hold.emplace_back(static_cast<int>(at), fields[at].has_default);
        }
        trees.push_back(std::move(tree));
    }
    return trees;
}

}  // namespace

PagesVerdict check_on_pages(sqlite3* db, const fs::path& file) {
    PagesVerdict verdict;
    // SQLite reads the definitions first: a journal left by an unfinished write is rolled
    // back before a page is read here.
    const std::optional<std::vector<TreeOfFile>> trees = trees_of_file(db);
    PageFile pages(file);
    const bool checking = trees && pages.start_checking();
    verdict.indexes_agree = indexes_agree_on_pages(db, pages);
    if (!checking || !verdict.indexes_agree) return verdict;
    std::vector<std::uint32_t> roots;
    for (const TreeOfFile& tree : *trees) {
        // Two trees of one root: SQLite's check names the second use of its pages.
        if (std::find(roots.begin(), roots.end(), tree.root) != roots.end()) return verdict;
        roots.push_back(tree.root);
        std::uint64_t wanted = 0;
        std::size_t most = 0;
        for (const auto& [at, has_default] : tree.must_hold) {
            if (at >= 64) return verdict;
            wanted |= std::uint64_t{1} << at;
            most = static_cast<std::size_t>(at) + 1;
        }
        // A tree the sums read was checked then; its rows are read again (unchecked) only
        // for fields that must hold a value.
        const bool read_before = pages.tree_checked(tree.root);
        if (read_before && !wanted) continue;
        bool filled = true;
        pages.set_checking(!read_before);
        const bool read = pages.each_entry(tree.root, tree.index, [&](std::int64_t, std::string_view record) {
            if (!filled || !wanted) return;
            std::size_t count = 0;
            filled = each_field(record, most, wanted, count, [&](std::size_t, const StoredValue& v) {
                if (v.type == SQLITE_NULL) filled = false;
            }) && filled;
            // A record that ends before a field reads the field's own value, or Null.
            for (const auto& [at, has_default] : tree.must_hold)
                if (static_cast<std::size_t>(at) >= count && !has_default) filled = false;
        });
        pages.set_checking(true);
        if (!read || !filled) return verdict;
    }
    verdict.pages_whole = pages.every_page_used();
    return verdict;
}

namespace {

long format_of(sqlite3* db, std::string_view format_table) {
    if (!has_table(db, "main", format_table)) return 0;
    Statement s(db, "SELECT max(version) FROM " + q(format_table));
    return s.step() ? static_cast<long>(s.column_int(0)) : 0;
}

}  // namespace

// Why a file cannot be read, in the system's words ("permission denied"); "" when it can.
std::string why_unreadable(const fs::path& file) {
    const int fd = open_file_for_reading(file);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    std::string why = std::error_code(errno, std::generic_category()).message();
    if (!why.empty()) why.front() = lower_char(why.front());
    return why;
}

// Why a file is no whole database by its size alone: empty, every byte zero, shorter than
// its header, or shorter than the pages its header counts (SQLite would take an empty file
// for an empty database, and so one of another kind). "" otherwise, also for a file that
// is no database at all, which SQLite names.
std::string size_fault(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return {};
    if (size == 0) return "it is empty";
    // The header, read as the file's own start (none when it cannot be read); the rest of
    // the file is read only when every byte of the header is zero.
    // A file that cannot be read is said so, never taken for one cut short.
    const std::optional<std::string> read = read_file_start(file, 100);
    if (!read) return "it cannot be read (" + why_unreadable(file) + ")";
    const std::string& start = *read;
    if (std::all_of(start.begin(), start.end(), [](char c) { return c == 0; }) && holds_nothing(file))
        return "every byte of it is zero";
    std::array<unsigned char, 100> header{};
    std::memcpy(header.data(), start.data(), start.size());
    const std::size_t got = start.size();
    static constexpr char kMagic[] = "SQLite format 3";  // with its closing zero: 16 bytes
    // Fewer bytes than the header's opening words, and those its first: what is left of a
    // database cut short (SQLite would take it for an empty one, so for one of another kind).
    if (got < sizeof kMagic && std::memcmp(header.data(), kMagic, got) == 0)
        return "it is cut short: " + std::to_string(size) + (size == 1 ? " byte is" : " bytes are") + " left of it";
    if (got < sizeof kMagic || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return {};
    if (got < header.size()) return "it is cut short: " + std::to_string(size) + " bytes are left of it";
    auto number = [&](std::size_t at) {
        return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 | std::uint32_t{header[at + 2]} << 8 |
               header[at + 3];
    };
    const std::uint32_t page_size = header[16] == 0 && header[17] == 1 ? 65536u : std::uint32_t{header[16]} << 8 | header[17];
    // The page count SQLite keeps in the header counts only when written with the change counter.
    const std::uint32_t pages = number(24) == number(92) ? number(28) : 0;
    const std::uintmax_t whole = std::uintmax_t{page_size} * pages;
    if (size < whole)
        return "it is cut short: " + std::to_string(size) + " of its " + std::to_string(whole) + " bytes are left";
    return {};
}

std::string damage_of(const SqliteFailure& error) {
    switch (error.code & 0xff) {
    case SQLITE_NOTADB: return "it is not a database file";
    case SQLITE_CORRUPT:
        // SQLite says "malformed database schema (TABLE) - ..." of a table definition it cannot read.
        if (std::string_view(error.what()).find("malformed database schema") != std::string_view::npos)
            return "the definitions of its tables cannot be read";
        return "SQLite's check of its contents fails";
    default: return {};
    }
}

// Whether a file a user edits can be merged: one that does not open, fails SQLite's check
// of its contents, or lacks a table of its kind or a table's key fields is not.
FileFitness check_file(const fs::path& file, const ReferenceFileRule& rule) {
    if (const std::string other = what_stands_instead_of_a_file(file); !other.empty())
        return {FileUpgrade::Action::Foreign, "it is " + other + ", not a file"};
    if (std::string cut = size_fault(file); !cut.empty()) return {FileUpgrade::Action::Damaged, std::move(cut)};
    try {
        // Opened for writing, as any client opens it: the journal of a write another
        // program left unfinished is rolled back before the file is read or copied.
        Connection connection(file);
        sqlite3* db = connection.get();
        // The structure of every page and whether the indexes hold the rows, read on the
        // pages; what that finds at fault or does not read, SQLite judges: its quick check
        // the pages, the same sums read by SQLite the indexes (its integrity check those
        // the sums cannot read).
        const auto sqlite_finds_whole = [db](const char* check) {
            Statement s(db, check);
            return s.step() && s.column_text(0) == "ok";
        };
        const PagesVerdict on_pages = check_on_pages(db, file);
        const auto indexes_agree = [&]() -> bool {
            if (on_pages.indexes_agree) return true;
            const std::optional<bool> agree = indexes_hold_their_rows(db);
            return agree ? *agree : sqlite_finds_whole("PRAGMA integrity_check(1)");
        };
        if ((!on_pages.pages_whole && !sqlite_finds_whole("PRAGMA quick_check(1)")) || !indexes_agree())
            return {FileUpgrade::Action::Damaged, "SQLite's check of its contents fails"};
        if (rule.tables.empty()) return {};
        // The file's main table first: a file without it is of another kind, whatever its layout.
        if (FileFitness main = check_table(db, rule.tables.front()); main.action != FileUpgrade::Action::Current) return main;
        if (!rule.format_table.empty() && format_of(db, rule.format_table) < rule.minimum_format)
            return {FileUpgrade::Action::NeedsSetUp, ""};
        for (const UpgradeTableRule& t : rule.tables)
            if (FileFitness table = check_table(db, t); table.action != FileUpgrade::Action::Current) return table;
        return {};
    } catch (const SqliteFailure& error) {
        std::string damage = damage_of(error);
        if (damage.empty()) throw;
        return {FileUpgrade::Action::Damaged, std::move(damage)};
    }
}

}  // namespace upgrade

FileFitness check_reference_file(const fs::path& file, const ReferenceFileRule& rule) {
    try {
        return upgrade::check_file(file, rule);
    } catch (const upgrade::SqliteFailure& error) {
        return {FileUpgrade::Action::Damaged, upgrade::plain_failure(error)};
    }
}

bool holds_nothing(const fs::path& file) {
    // Read only from a file, and only while every byte read is zero.
    const int fd = open_file_for_reading(file);
    if (fd < 0) return false;
    std::array<char, 1 << 16> buffer{};
    bool zero = true;
    for (ssize_t got; zero && (got = ::read(fd, buffer.data(), buffer.size())) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        zero = got > 0 && std::all_of(buffer.begin(), buffer.begin() + got, [](char c) { return c == 0; });
    }
    ::close(fd);
    return zero;
}

long content_version(const fs::path& file) {
    // SQLite would wait for ever on a named pipe opened for reading.
    if (const std::string other = what_stands_instead_of_a_file(file); !other.empty())
        throw upgrade::SqliteFailure(SQLITE_CANTOPEN, file.filename().string() + ": it is " + other + ", not a file");
    upgrade::Connection connection(file, SQLITE_OPEN_READONLY);
    return upgrade::read_version(connection.get(), "main");
}

}  // namespace velmorak
