#pragma once
// Internal helpers of the record-set layer: a prepared-statement wrapper, the
// connection shared by a database and its record sets, the table definitions as
// read back from a file, and the mapping of SQLite failures to error numbers.

#include "platform/db/recordset.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak::db::detail {

// Error numbers used only inside this layer (the shared ones are in runtime_error.h).
inline constexpr int invalid_argument = 3001;
inline constexpr int no_current_index = 3019;
inline constexpr int disk_or_io_error = 3043;
inline constexpr int not_a_valid_path = 3044;
inline constexpr int index_null = 3058;
inline constexpr int not_a_valid_name = 3125;
inline constexpr int field_defined_twice = 3191;
inline constexpr int database_exists = 3204;
inline constexpr int record_locked = 3260;
inline constexpr int no_field_defined = 3264;
inline constexpr int primary_key_exists = 3283;
inline constexpr int index_exists = 3284;
inline constexpr int numeric_field_overflow = 3349;
inline constexpr int object_invalid = 3420;
inline constexpr int data_type_conversion = 3421;
inline constexpr int read_only = 3027;

[[noreturn]] void fail(int number, const std::string& description);

// "name" with embedded quotes doubled: the only way a name reaches SQL text.
std::string quote(std::string_view identifier);

bool iequals(std::string_view a, std::string_view b);
std::string lower(std::string_view text);
// Number of characters (UTF-8 code points) of a text.
std::size_t char_count(std::string_view text);

// The collation of Text and Memo columns (see collation.cpp), registered on every
// connection; compare_text is its comparison (<0, 0, >0).
inline constexpr const char* kTextCollation = "VELMORAK_TEXT";
int compare_text(std::string_view a, std::string_view b);
void register_text_collation(sqlite3* db);

// Names of the bookkeeping objects this layer keeps in every file it writes.
inline constexpr const char* kTablesMeta = "velmorak_tables";
inline constexpr const char* kIndexesMeta = "velmorak_indexes";
inline constexpr const char* kRowColumn = "velmorak_row_id";

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
    Statement& operator=(Statement&& other) noexcept;

    // Clears bindings and the previous run; call before binding a new run.
    Statement& reset();
    Statement& bind_null(int i);
    Statement& bind(int i, std::int64_t v);
    Statement& bind(int i, double v);
    Statement& bind(int i, std::string_view v);
    // A value in the stored form of its field (see to_stored): Null, number, text or
    // Yes/No (stored as -1 / 0); integer field types bind as integers.
    Statement& bind_value(int i, const Value& v, FieldType type);
    // true while a row is available; failures raise RuntimeError.
    bool step();
    void run() { step(); }

    int column_type(int c) const { return sqlite3_column_type(stmt_, c); }
    std::int64_t column_int(int c) const { return sqlite3_column_int64(stmt_, c); }
    double column_double(int c) const { return sqlite3_column_double(stmt_, c); }
    std::string column_text(int c) const;
    Value column_value(int c, FieldType type) const;

    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Raises the RuntimeError that matches a SQLite result code.
[[noreturn]] void raise_sqlite(sqlite3* db, int rc, std::string_view context);
void exec(sqlite3* db, const std::string& sql);

struct IndexInfo {
    IndexDef def;
    std::vector<int> columns;        // positions in TableInfo::fields
    std::vector<bool> descending;    // per column
    std::string sqlite_name;
};

struct TableInfo {
    std::string name;                // as stored
    std::int64_t table_id = 0;       // 0 for a table this layer did not create
    std::vector<FieldDef> fields;
    std::vector<IndexInfo> indexes;

    int field_position(std::string_view name) const;  // -1 when unknown
    const IndexInfo* find_index(std::string_view name) const;
    TableDef def() const;
};

// Something that holds prepared statements of a connection (a record set); they are
// finalized when the database is closed, so that the file is really closed then.
struct StatementOwner {
    virtual ~StatementOwner() = default;
    virtual void release_statements() = 0;
};

// Counts one change for write_count() (recordset.h), and the count so far.
void note_layer_write();
std::uint64_t layer_write_count();

// One open SQLite connection, shared by a Database and its record sets so that a
// record set never outlives the handle it uses.
struct Connection {
    sqlite3* db = nullptr;
    std::string path;
    bool closed = false;
    // Bumped on every change this connection makes and whenever another connection
    // changed the file (PRAGMA data_version); record sets compare it to know when
    // their current row must be read again.
    std::uint64_t generation = 1;
    int transaction_depth = 0;
    std::map<std::string, std::shared_ptr<const TableInfo>> schema_cache;  // by lower-case name
    std::unique_ptr<Statement> data_version_stmt;
    std::int64_t last_data_version = -1;

    ~Connection();
    sqlite3* handle() const;   // raises 3420 once closed
    void changed() {
        ++generation;
        note_layer_write();
    }
    // Notices changes by other connections; cheap (one prepared pragma step).
    void poll_external_changes();
    std::shared_ptr<const TableInfo> table(std::string_view name);  // nullptr if none
    void schema_changed() { schema_cache.clear(); changed(); }

    // Outside a caller's transaction, the reads of one record-set operation run as one
    // read transaction: one file lock instead of one per statement.
    std::unique_ptr<Statement> begin_read, end_read;
    bool in_read = false;

    std::vector<StatementOwner*> owners;
    void add_owner(StatementOwner* o) { owners.push_back(o); }
    void remove_owner(StatementOwner* o) { std::erase(owners, o); }
};

class ReadScope {
public:
    explicit ReadScope(Connection& c);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    Connection& c_;
    bool owner_ = false;
};

// The connection a database shares with its record sets.
std::shared_ptr<Connection> connection_of(Database& db);

}  // namespace velmorak::db::detail
