// The sort-key columns of indexed text fields, kept right whoever writes the file.
//
// An index on a text field holds the field's sort key ("velmorak_key_" and the field
// name, a BLOB compared byte by byte), never the text, so the schema names nothing an
// SQLite client lacks and any client can read, sort, change and add rows. The layer
// writes the key with every add and edit. A row another program adds has no key (the
// column's Null), and a text another program changes keeps its old key until a trigger
// of the table, which every SQLite client runs, sets that key to Null. A partial index
// per key column holds exactly the rows whose key is missing, so finding them costs an
// index probe; check_keys gives them their keys before a record set reads the table,
// or refuses with a message naming the file when it cannot (a key that would repeat
// another in a unique index, a file it cannot write).
//
// Files of earlier versions declared their text columns with a collation of the
// program's own; convert_earlier_form rebuilds those tables once, in one transaction.
//
// The rule that makes the keys (collation.cpp) is numbered: a file records the number of
// the rule its keys were made by as a row of the tables list ("velmorak_key_rule", a name
// no table can have; no row: rule 1). A file of an earlier rule has the keys of the texts
// holding the characters a later rule keys otherwise made again when it is opened, in one
// transaction, and then records the current rule.

#include "platform/db/busy_wait.h"
#include "platform/db/sqlite_support.h"

#include <algorithm>
#include <array>
#include <optional>

namespace velmorak::db::detail {

ColumnOrder column_order(sqlite3* db, const std::string& table, const std::string& column) {
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), nullptr, &collation, nullptr,
                                      nullptr, nullptr) != SQLITE_OK ||
        collation == nullptr)
        return ColumnOrder::Binary;
    if (sqlite3_stricmp(collation, "BINARY") == 0) return ColumnOrder::Binary;
    if (sqlite3_stricmp(collation, "NOCASE") == 0) return ColumnOrder::NoCase;
    return ColumnOrder::Other;
}

std::string key_column_definition(std::string_view field) { return quote(key_column_name(field)) + " BLOB"; }

void add_key_column(sqlite3* db, const std::string& table, const std::string& field) {
    const std::string t = quote(table), f = quote(field), k = quote(key_column_name(field));
    exec(db, "ALTER TABLE " + t + " ADD COLUMN " + key_column_definition(field));
    // The keys of the rows there are, read first and written after.
    std::vector<std::pair<std::int64_t, std::string>> rows;
    {
        Statement read(db, "SELECT rowid, " + f + " FROM " + t + " WHERE " + f + " IS NOT NULL");
        while (read.step()) rows.emplace_back(read.column_int(0), read.column_bytes(1));
    }
    Statement write(db, "UPDATE " + t + " SET " + k + " = ?1 WHERE rowid = ?2");
    std::string key;
    for (const auto& [row, text] : rows) {
        key.clear();
        append_sort_key(text, key);
        write.reset();
        write.bind_blob(1, key).bind(2, row).run();
    }
    add_key_guards(db, table, field);
}

void add_key_guards(sqlite3* db, const std::string& table, const std::string& field) {
    const std::string t = quote(table), f = quote(field), k = quote(key_column_name(field));
    exec(db, "CREATE TRIGGER " + quote(unique_object_name("velmorak_stale_")) + " AFTER UPDATE OF " + f + " ON " + t +
                 " WHEN NEW." + k + " IS OLD." + k + " AND NEW." + f + " IS NOT OLD." + f + " BEGIN UPDATE " + t +
                 " SET " + k + " = NULL WHERE rowid = NEW.rowid; END");
    exec(db, "CREATE INDEX " + quote(unique_object_name("velmorak_unkeyed_")) + " ON " + t + " (" + k + ") WHERE " +
                 k + " IS NULL AND " + f + " IS NOT NULL");
}

void create_sqlite_index(sqlite3* db, TableInfo& table, IndexInfo& ix) {
    std::string columns;
    ix.keyed.clear();
    for (std::size_t i = 0; i < ix.columns.size(); ++i) {
        const auto f = static_cast<std::size_t>(ix.columns[i]);
        const FieldDef& field = table.fields[f];
        const bool text = field.type == FieldType::Text || field.type == FieldType::Memo;
        const bool keyed = text && (!table.key_columns[f].empty() ||
                                    column_order(db, table.name, field.name) == ColumnOrder::Binary);
        if (keyed && table.key_columns[f].empty()) {
            add_key_column(db, table.name, field.name);
            table.key_columns[f] = key_column_name(field.name);
        }
        ix.keyed.push_back(keyed);
        columns += (i ? ", " : "") + quote(keyed ? table.key_columns[f] : field.name) +
                   (ix.descending[i] ? " DESC" : " ASC");
    }
    exec(db, std::string("CREATE ") + (ix.def.primary || ix.def.unique ? "UNIQUE " : "") + "INDEX " +
                 quote(ix.sqlite_name) + " ON " + quote(table.name) + " (" + columns + ")");
}

namespace {

// A record's fields of an index, as a message shows them: "Ångström / Nils / Birth / 1".
std::string shown_fields(const Statement& s, std::size_t count) {
    std::string shown;
    for (std::size_t k = 0; k < count; ++k) {
        const int c = 1 + static_cast<int>(k);
        shown += (k ? " / " : "") + (s.column_type(c) == SQLITE_NULL ? std::string("(no value)") : s.column_text(c));
    }
    return shown;
}

// What an index holds of a record as read by `s` (row id, then the index's fields): each
// field's sort key, or the field itself where the index holds it; none where a field has
// no value (SQLite's unique indexes let such records repeat).
std::optional<std::string> index_key(const Statement& s, const IndexInfo& ix) {
    std::string key, part;
    for (std::size_t k = 0; k < ix.columns.size(); ++k) {
        const int c = 1 + static_cast<int>(k);
        if (s.column_type(c) == SQLITE_NULL) return std::nullopt;
        part.clear();
        if (ix.keyed[k]) append_sort_key(s.column_bytes(c), part);
        else part = s.column_bytes(c);
        key += std::to_string(part.size()) + ':' + part;
    }
    return key;
}

// The record whose key in a unique index of the table the record `row` repeats, both
// named by what they hold and their row ids, and the index with its fields; "" where none
// is found. Read after the failed renewal was rolled back, by the rule the keys are made by.
std::string repeated_record(sqlite3* h, const TableInfo& t, std::int64_t row) {
    for (const IndexInfo& ix : t.indexes) {
        if (!ix.def.unique && !ix.def.primary) continue;
        std::string select = "SELECT rowid", fields;
        for (const int f : ix.columns) {
            const std::string& name = t.fields[static_cast<std::size_t>(f)].name;
            select += ", " + quote(name);
            fields += (fields.empty() ? "" : " / ") + name;
        }
        select += " FROM " + quote(t.name);
        Statement own(h, select + " WHERE rowid = ?1");
        own.bind(1, row);
        if (!own.step()) continue;
        const std::optional<std::string> key = index_key(own, ix);
        if (!key) continue;
        Statement every(h, select);
        while (every.step()) {
            if (every.column_int(0) == row || index_key(every, ix) != key) continue;
            return "the record \"" + shown_fields(own, ix.columns.size()) + "\" (" + kRowColumn + " " +
                   std::to_string(row) + ") repeats the record \"" + shown_fields(every, ix.columns.size()) + "\" (" +
                   kRowColumn + " " + std::to_string(every.column_int(0)) + ") in the unique index " + ix.def.name +
                   " (" + fields + ")" +
                   (std::find(ix.keyed.begin(), ix.keyed.end(), true) != ix.keyed.end()
                        ? ", which does not tell capitals from small letters"
                        : "");
        }
    }
    return {};
}

}  // namespace

void Connection::check_keys(const TableInfo& t) {
    if (!t.has_key_columns()) return;
    const std::string name = lower(t.name);
    if (keys_checked.count(name)) return;
    sqlite3* h = handle();
    std::vector<std::size_t> keyed;
    std::string select = "SELECT rowid", where;
    for (std::size_t f = 0; f < t.fields.size(); ++f) {
        if (t.key_columns[f].empty()) continue;
        keyed.push_back(f);
        const std::string field = quote(t.fields[f].name), key = quote(t.key_columns[f]);
        select += ", " + field + ", " + key + " IS NULL";
        where += (where.empty() ? "(" : " OR (") + key + " IS NULL AND " + field + " IS NOT NULL)";
    }
    struct Stale {
        std::int64_t row;
        std::size_t field;
        std::string text;
    };
    std::vector<Stale> stale;
    {
        Statement probe(h, select + " FROM " + quote(t.name) + " WHERE " + where);
        while (probe.step()) {
            for (std::size_t i = 0; i < keyed.size(); ++i) {
                const int c = 1 + 2 * static_cast<int>(i);
                if (probe.column_type(c) != SQLITE_NULL && probe.column_int(c + 1) != 0)
                    stale.push_back({probe.column_int(0), keyed[i], probe.column_bytes(c)});
            }
        }
    }
    if (!stale.empty()) {
        std::int64_t row = 0;
        try {
            // A transaction of its own where none is open: a failure (damage met in an
            // index) rolls back whole and leaves the file as it was, not written again.
            Atomic atomic(h, true);
            std::string key;
            for (const Stale& s : stale) {
                row = s.row;
                key.clear();
                append_sort_key(s.text, key);
                Statement write(h, "UPDATE " + quote(t.name) + " SET " + quote(t.key_columns[s.field]) +
                                       " = ?1 WHERE rowid = ?2");
                write.bind_blob(1, key).bind(2, s.row).run();
            }
            atomic.commit();
        } catch (const RuntimeError& e) {
            // Inside the layer's own read, whose commit would write the file again (unchanged
            // but for its change counter), the read ends here by a rollback: the file is left
            // as it was.
            if (in_read && transaction_depth == 0 && !sqlite3_get_autocommit(h))
                sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            const std::string where_text = "the table '" + t.name + "' of the database '" + file_of(h) + "'";
            if (e.number() == error_number::duplicate_key) {
                std::string which;
                try {
                    which = repeated_record(h, t, row);
                } catch (const RuntimeError&) {
                    // Named by its row id alone.
                }
                if (which.empty()) which = "the record with " + std::string(kRowColumn) + " " + std::to_string(row);
                fail(e.number(), "Records added or changed by another program in " + where_text +
                                     " repeat the key of another record in a unique index: " + which +
                                     ". The table is left as it is: correct or delete that record with the program "
                                     "that wrote it.");
            }
            fail(e.number(), "Records added or changed by another program in " + where_text +
                                 " could not be put in their place in the indexes: " + e.description());
        }
        changed();
    }
    keys_checked.insert(name);
}

namespace {

// One table of an earlier file rebuilt in one pass: plain text columns (columns
// declared with another comparison keep it), the sort key of every text field its
// indexes compare by the word order, the same rows under the same row ids with their
// stored values as they are, and the same next row id; then its indexes made again
// under their names over the keys, with the keys' trigger and partial index.
void convert_table(sqlite3* h, const std::string& table) {
    struct Column {
        std::string name, declared;
        std::string collation;  // a comparison to keep; "" for binary and the earlier collation
    };
    std::vector<Column> columns;
    TableInfo info;
    info.name = table;
    {
        Statement s(h, "SELECT name, type FROM pragma_table_info(?1) ORDER BY cid");
        s.bind(1, std::string_view(table));
        while (s.step()) {
            Column c{s.column_text(0), s.column_text(1), {}};
            if (iequals(c.name, kRowColumn)) continue;
            const char* collation = nullptr;
            if (sqlite3_table_column_metadata(h, "main", table.c_str(), c.name.c_str(), nullptr, &collation, nullptr,
                                              nullptr, nullptr) == SQLITE_OK &&
                collation && sqlite3_stricmp(collation, "BINARY") != 0 &&
                sqlite3_stricmp(collation, kTextCollation) != 0)
                c.collation = collation;
            info.fields.push_back(field_from_decl(c.name, c.declared));
            columns.push_back(std::move(c));
        }
    }
    // The fields whose indexes compare them by the word order get a key column.
    std::vector<IndexInfo> indexes;
    std::vector<bool> keyed(columns.size(), false);
    {
        Statement s(h, std::string("SELECT fields, is_unique, sqlite_index FROM ") + kIndexesMeta +
                           " WHERE table_name = ?1 ORDER BY position");
        s.bind(1, std::string_view(table));
        while (s.step()) {
            IndexInfo ix;
            ix.def.fields = s.column_text(0);
            ix.def.unique = s.column_int(1) != 0;
            ix.sqlite_name = s.column_text(2);
            try {
                parse_field_list(ix.def.fields, info, ix);
            } catch (const RuntimeError&) {
                continue;  // an index the table cannot have any more; it was unusable before too
            }
            for (int f : ix.columns) {
                const FieldType type = info.fields[static_cast<std::size_t>(f)].type;
                if ((type == FieldType::Text || type == FieldType::Memo) &&
                    columns[static_cast<std::size_t>(f)].collation.empty())
                    keyed[static_cast<std::size_t>(f)] = true;
            }
            indexes.push_back(std::move(ix));
        }
    }
    const std::string temporary = unique_object_name("velmorak_converting_");
    std::string create = "CREATE TABLE " + quote(temporary) + " (" + quote(kRowColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    std::string list, params;
    for (const Column& c : columns) {
        create += ", " + quote(c.name) + (c.declared.empty() ? "" : " " + c.declared) +
                  (c.collation.empty() ? "" : " COLLATE " + c.collation);
        list += ", " + quote(c.name);
    }
    std::string keys;
    int param = 2 + static_cast<int>(columns.size());
    for (std::size_t f = 0; f < columns.size(); ++f) {
        if (!keyed[f]) continue;
        create += ", " + quote(key_column_name(columns[f].name)) + " BLOB";
        keys += ", " + quote(key_column_name(columns[f].name));
        params += ", ?" + std::to_string(param++);
    }
    exec(h, create + ")");
    {
        std::string values = "?1";
        for (std::size_t i = 0; i < columns.size(); ++i) values += ", ?" + std::to_string(i + 2);
        Statement read(h, "SELECT rowid" + list + " FROM " + quote(table));
        Statement write(h, "INSERT INTO " + quote(temporary) + " (" + quote(kRowColumn) + list + keys + ") VALUES (" +
                               values + params + ")");
        std::string key;
        while (read.step()) {
            write.reset();
            const int n = static_cast<int>(columns.size());
            for (int c = 0; c <= n; ++c) sqlite3_bind_value(write.get(), c + 1, sqlite3_column_value(read.get(), c));
            int p = n + 2;
            for (std::size_t f = 0; f < columns.size(); ++f) {
                if (!keyed[f]) continue;
                const int c = static_cast<int>(f) + 1;
                if (read.column_type(c) == SQLITE_NULL) {
                    write.bind_null(p++);
                    continue;
                }
                key.clear();
                append_sort_key(read.column_bytes(c), key);
                write.bind_blob(p++, key);
            }
            write.run();
        }
    }
    std::int64_t next_row = 0;
    {
        Statement s(h, "SELECT max(seq) FROM sqlite_sequence WHERE name = ?1");
        s.bind(1, std::string_view(table));
        if (s.step()) next_row = s.column_int(0);
    }
    exec(h, "DROP TABLE " + quote(table));
    exec(h, "ALTER TABLE " + quote(temporary) + " RENAME TO " + quote(table));
    {
        Statement s(h, "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
        s.bind(1, std::string_view(table)).bind(2, next_row).run();
        if (sqlite3_changes(h) == 0 && next_row > 0) {
            Statement i(h, "INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)");
            i.bind(1, std::string_view(table)).bind(2, next_row).run();
        }
    }
    for (std::size_t f = 0; f < columns.size(); ++f)
        if (keyed[f]) add_key_guards(h, table, columns[f].name);
    std::shared_ptr<TableInfo> converted = read_table_fields(h, table);
    for (IndexInfo& ix : indexes) create_sqlite_index(h, *converted, ix);
}

}  // namespace

namespace {

// The rule the keys are made by. 2: the apostrophes ` ‘ ʻ ʼ are left out of the letters
// as ' and ’ are (rule 1 kept them as letters).
constexpr std::int64_t kKeyRule = 2;
constexpr std::string_view kKeyRuleRow = "velmorak_key_rule";
// The characters whose keys changed since rule 1, as SQL characters.
constexpr std::array<int, 4> kRekeyedSinceRule1 = {'`', 0x2018, 0x2BB, 0x2BC};

bool has_tables_list(sqlite3* h) {
    Statement s(h, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    s.bind(1, std::string_view(kTablesMeta));
    return s.step();
}

std::int64_t key_rule_of(sqlite3* h) {
    Statement s(h, std::string("SELECT table_id FROM ") + kTablesMeta + " WHERE name = ?1");
    s.bind(1, kKeyRuleRow);
    return s.step() ? s.column_int(0) : 1;
}

}  // namespace

void mark_key_rule(sqlite3* h) {
    Statement s(h, std::string("INSERT OR REPLACE INTO ") + kTablesMeta + " (name, table_id) VALUES (?1, ?2)");
    s.bind(1, kKeyRuleRow).bind(2, kKeyRule).run();
}

void renew_keys_of_earlier_rule(Connection& c) {
    sqlite3* h = c.handle();
    if (!has_tables_list(h) || key_rule_of(h) >= kKeyRule) return;
    std::string holds_one;
    for (int ch : kRekeyedSinceRule1)
        holds_one += std::string(holds_one.empty() ? "" : " OR ") + "instr(%1, char(" + std::to_string(ch) + ")) > 0";
    bool renewed = false;
    try {
        exec(h, "BEGIN IMMEDIATE");
        std::vector<std::string> tables;
        {
            Statement s(h, "SELECT name FROM sqlite_master WHERE type = 'table'");
            while (s.step()) tables.push_back(s.column_text(0));
        }
        std::string key;
        for (const std::string& table : tables) {
            if (is_layer_name(table) || iequals(table.substr(0, std::min<std::size_t>(7, table.size())), "sqlite_"))
                continue;
            const std::shared_ptr<TableInfo> info = read_table_fields(h, table);
            for (std::size_t f = 0; f < info->fields.size(); ++f) {
                if (info->key_columns[f].empty()) continue;
                const std::string field = quote(info->fields[f].name);
                std::string where = holds_one;
                for (std::size_t at; (at = where.find("%1")) != std::string::npos;) where.replace(at, 2, field);
                std::vector<std::pair<std::int64_t, std::string>> rows;
                {
                    Statement read(h, "SELECT rowid, " + field + " FROM " + quote(table) + " WHERE " + field +
                                          " IS NOT NULL AND (" + where + ")");
                    while (read.step()) rows.emplace_back(read.column_int(0), read.column_bytes(1));
                }
                if (rows.empty()) continue;
                Statement write(h, "UPDATE " + quote(table) + " SET " + quote(info->key_columns[f]) +
                                       " = ?1 WHERE rowid = ?2");
                for (const auto& [row, text] : rows) {
                    key.clear();
                    append_sort_key(text, key);
                    write.reset();
                    write.bind_blob(1, key).bind(2, row).run();
                }
                renewed = true;
            }
        }
        mark_key_rule(h);
        exec(h, "COMMIT");
    } catch (const RuntimeError&) {
        // A file this connection may not write (read-only, or another program writing
        // it now) keeps its keys; the next opening that can write renews them. Damage
        // met on the way (an index that lacks a record's entry) is the file's and told.
        const int met = sqlite3_extended_errcode(h) & 0xFF;
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        if (met == SQLITE_CORRUPT || met == SQLITE_NOTADB) throw;
        return;
    }
    if (renewed) c.changed();
}

void convert_earlier_form(Connection& c) {
    sqlite3* h = c.handle();
    auto earlier_tables = [h] {
        std::vector<std::string> tables;
        Statement s(h, "SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE ?1");
        s.bind(1, "%COLLATE " + std::string(kTextCollation) + "%");
        while (s.step()) tables.push_back(s.column_text(0));
        return tables;
    };
    if (earlier_tables().empty()) return;
    try {
        exec(h, "BEGIN IMMEDIATE");
        // Another program may have converted the file while this one waited for it.
        for (const std::string& table : earlier_tables()) convert_table(h, table);
        exec(h, "COMMIT");
    } catch (const RuntimeError& e) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        fail(e.number(), "The database '" + file_of(h) +
                             "' was made by an earlier version of VELMORAK and could not be converted to the "
                             "current form; it is left as it was. " + e.description());
    }
    c.schema_changed();
    // The pages of the old tables are given back to the file system when no other
    // program has the file open; otherwise they are reused as the file grows.
    sqlite3_busy_timeout(h, 0);
    sqlite3_exec(h, "VACUUM", nullptr, nullptr, nullptr);
    wait_for_locks(h);
}

}  // namespace velmorak::db::detail
