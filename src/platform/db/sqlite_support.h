#pragma once
// Internal helpers of the record-set layer: a prepared-statement wrapper, the
// connection shared by a database and its record sets, the table definitions as
// read back from a file, the sort-key columns of text fields, and the mapping of
// SQLite failures to error numbers.

#include "platform/db/file_watch.h"
#include "platform/db/journal_check.h"
#include "platform/db/recordset.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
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
inline constexpr int data_changed = 3197;
inline constexpr int data_type_conversion = 3421;
inline constexpr int read_only = 3027;
// A file the program may not read (its permissions, another user's file).
inline constexpr int cannot_read_file = 3051;
// A hot journal beside a file that the opening could not settle (its check gave no verdict,
// or the file changed meanwhile): the file and the journal are left, and the file not opened.
inline constexpr int journal_undecided = 3045;

[[noreturn]] void fail(int number, const std::string& description);

// How long a statement waits for another program's lock on the file, and inside a user's
// action how long all its statements wait together (busy_wait.h).
inline constexpr int kBusyTimeoutMs = 5000;

// "name" with embedded quotes doubled: the only way a name reaches SQL text.
std::string quote(std::string_view identifier);

bool iequals(std::string_view a, std::string_view b);
std::string lower(std::string_view text);
// Number of characters (UTF-8 code points) of a text.
std::size_t char_count(std::string_view text);

// The order of text keys (see collation.cpp). sort_key gives the bytes stored in a
// text field's key column: their plain byte order is the order of compare_text (<0, 0,
// >0). compare_text is also the collation earlier versions named in their files'
// schema; it is registered on every connection so that those files can be converted.
inline constexpr const char* kTextCollation = "VELMORAK_TEXT";
int compare_text(std::string_view a, std::string_view b);
void register_text_collation(sqlite3* db);
void append_sort_key(std::string_view text, std::string& out);
std::string sort_key(std::string_view text);
// The first-level letters of a text, as a text (see text_order.h).
std::string key_letters(std::string_view text);

// Names of the bookkeeping objects this layer keeps in every file it writes. Every
// column, index and trigger of its own has a name beginning "velmorak_"; no field may.
inline constexpr const char* kTablesMeta = "velmorak_tables";
inline constexpr const char* kIndexesMeta = "velmorak_indexes";
inline constexpr const char* kRowColumn = "velmorak_row_id";
inline constexpr std::string_view kLayerPrefix = "velmorak_";
inline constexpr std::string_view kKeyColumnPrefix = "velmorak_key_";
bool is_layer_name(std::string_view name);
// The column that holds a text field's sort key: "velmorak_key_" and the field name.
std::string key_column_name(std::string_view field);
// A random name for one of the layer's own indexes or triggers: prefix and 16 hex digits
// (random_id's, "%016llx").
std::string unique_object_name(std::string_view prefix);
// A random table id: positive, odd, and of 63 bits with the highest set, so that every id
// takes SQLite's eight bytes in a record and two files made by the same steps lay their
// pages out alike, whatever was drawn.
std::int64_t random_id();

// Notes every id random_id draws on this thread while it lives (the names of unique_object_name
// among them): what a make of a new database drew, which tells its bytes from another make's.
class DrawnIds {
public:
    DrawnIds();
    ~DrawnIds();
    DrawnIds(const DrawnIds&) = delete;
    DrawnIds& operator=(const DrawnIds&) = delete;
    const std::vector<std::int64_t>& ids() const { return ids_; }

private:
    friend std::int64_t random_id();
    std::vector<std::int64_t> ids_;
    DrawnIds* outer_ = nullptr;
};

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
    Statement& bind_blob(int i, std::string_view v);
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
    std::string column_bytes(int c) const;  // a text or blob as its bytes
    Value column_value(int c, FieldType type) const;

    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The system's words as they stand inside a sentence: "no space left on device".
inline std::string lower_first(std::string words) {
    if (!words.empty()) words.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(words.front())));
    return words;
}

// Raises the RuntimeError that matches a SQLite result code. Failures of the file
// itself (damaged, not a database, read-only, moved, full, locked) name the file.
[[noreturn]] void raise_sqlite(sqlite3* db, int rc, std::string_view context);
void exec(sqlite3* db, const std::string& sql);
// The file of a connection, as the messages name it.
std::string file_of(sqlite3* db);
// SQLite's handle on the connection's own file; nullptr where it has none open.
sqlite3_file* own_file(sqlite3* db);
// Reads bytes of the connection's own file through SQLite's handle on it; false where they
// cannot be read whole (see sqlite_support.cpp).
bool read_own_file(sqlite3* db, void* buffer, int amount, sqlite3_int64 offset);
// A look at a file that may be written by another program meanwhile: the file's status as
// the look began (device, inode, size, modification and status-change times) and the time
// then on the system's real-time clock, which no time the system stamps a file with can
// pass: a file changed later has another status, or a status-change time at or after it
// (where the file system stamps finer than its clock's tick). A change just before the look
// is neither, however fast or slow the machine.
struct FileLook {
    struct stat status {};
    bool there = false;
    std::int64_t began_ns = 0;

    static FileLook of(const std::string& path);
    // Whether the file at `path` changed since the look began.
    bool changed(const std::string& path) const;
};
// The refusal of a file another program was writing as it was read: no damage, and nothing
// was written to it. Its number is 3043, as every input/output refusal of a file's; a caller
// that tells damage apart from a file being written asks for this type.
class WrittenAsRead : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};
// The refusal of a write for want of room, in the words of no_room_text: its number is 3043,
// as every input/output refusal's; `system_error` says which room was wanting (ENOSPC, EDQUOT,
// EFBIG), for a caller that tells it in words of its own.
class NoRoom : public RuntimeError {
public:
    NoRoom(const std::string& description, int system_error)
        : RuntimeError(disk_or_io_error, description), system_error_(system_error) {}
    int system_error() const noexcept { return system_error_; }

private:
    int system_error_;
};
// Raises the refusal of a file another program changed as it was read and that does not
// begin as a database (yet): a copy being written, not a file of another format.
[[noreturn]] void being_written(const std::string& file);
// Raises the refusal of a file another program changed as it was read, whole or not: it was
// not read whole (a check of it that found faults found the other program's pages).
[[noreturn]] void changed_as_it_was_read(const std::string& file);
// Raises the refusal of a file another program holds locked as VELMORAK reads it (3260, a
// lock), naming the program as its lock says: "The database file 'F' is locked by another
// program (sqlite3, process 42), which is writing to it."
[[noreturn]] void locked_as_it_was_read(const std::string& file);
// A time as the system gives it (a file's stamp, a clock's reading), in nanoseconds.
inline std::int64_t ns_of(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }
// The 4-byte big-endian number at `p`, as SQLite writes the numbers of a file's header and
// of a rollback journal.
inline std::uint32_t big_endian_number(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
// The 8 bytes SQLite begins each header of a rollback journal with.
inline constexpr std::array<unsigned char, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// The 16 bytes SQLite begins every database file it has written with.
inline constexpr std::string_view kDatabaseHeader{"SQLite format 3\0", 16};
// The bytes of a file from `offset`, as many as are there up to `count` ("" where none can
// be read); only a plain file is read, never through a link (a named pipe would hold the
// opening for ever).
std::string read_bytes(const std::string& path, std::uint64_t offset, std::size_t count);
// The page size a database header (its first 100 bytes) gives: bytes 16-17, 1 for 65536.
inline std::uint32_t header_page_size(const unsigned char* header) {
    const std::uint32_t size = std::uint32_t{header[16]} << 8 | header[17];
    return size == 1 ? 65536u : size;
}
// A connection of its own on the file with none of the layer's bookkeeping, for a check of
// the whole file: its result codes extended, the layer's wait for locks, the text collation
// registered (the program's tables use it) and no map of the file (a caller may set one);
// nullptr where it cannot be opened.
sqlite3* open_plain_handle(const std::string& file, int flags);
// A connection of its own (open_plain_handle's, or one opened otherwise), closed when it goes.
struct OwnedHandle {
    sqlite3* db = nullptr;
    OwnedHandle() = default;
    explicit OwnedHandle(sqlite3* opened) : db(opened) {}
    ~OwnedHandle() { sqlite3_close_v2(db); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
};
// The path SQLite keeps a file's journal or log beside: the file's, made absolute, links
// resolved; the path as given where it cannot be resolved.
std::string path_links_resolved(const std::string& file);
// The URI SQLite opens the file at `path` by (SQLITE_OPEN_URI): "file:" and the path, each
// character but a letter, a digit and / . - _ written as %XX; its parameters follow after "?".
std::string file_uri(const std::string& path);
// SQLite's quick check of the whole file open on `db` (PRAGMA quick_check(1)), the one check
// of Database::check_file and of a read that met damage: "" where it finds the file whole,
// else the first fault it found ("SQLite's check reports \"...\"") or SQLite's words where
// the check could not run to its end (a lock, an input/output error, no database).
std::string quick_check_fault(sqlite3* db);
// The same by SQLite's whole check (PRAGMA integrity_check(1)), which also finds an index
// whose entries are out of order or lead to no row: what a walk that went back is weighed by.
std::string integrity_check_fault(sqlite3* db);
// The identity of the file a path names now (device and inode 0 when it cannot be read;
// birth 0 where the file system gives no birth time).
FileIdentity file_identity(const std::string& path);

// How a text column compares when an index holds the column itself rather than its
// sort key: files of earlier versions made with NOCASE, and tables of other programs.
enum class ColumnOrder { Binary, NoCase, Other };

struct IndexInfo {
    IndexDef def;
    std::vector<int> columns;        // positions in TableInfo::fields
    std::vector<bool> descending;    // per column
    std::vector<bool> keyed;         // per column: the SQLite index holds the field's sort key
    std::string sqlite_name;
};

// Hashing and comparing names as field_position matches them: letter case ignored.
struct CaseFoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};
struct CaseFoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

struct TableInfo {
    std::string name;                // as stored
    std::int64_t table_id = 0;       // 0 for a table this layer did not create
    std::vector<FieldDef> fields;
    std::vector<std::string> key_columns;  // per field: its sort-key column, "" if none
    std::vector<ColumnOrder> orders;       // per field: the column's own comparison
    std::vector<IndexInfo> indexes;

    // -1 when unknown; the first field of that name, letter case ignored. A lookup in a
    // table of the names (made again whenever fields has grown), as a record set asks
    // for every field of every record it reads or writes by name.
    int field_position(std::string_view name) const;
    const IndexInfo* find_index(std::string_view name) const;
    TableDef def() const;
    bool has_key_columns() const;

private:
    mutable std::unordered_map<std::string, int, CaseFoldedHash, CaseFoldedEqual> positions_;
    mutable std::size_t positions_of_ = static_cast<std::size_t>(-1);  // fields.size() the table was made for
};

// A field or table name the layer can create, index and quote: not empty, no control
// characters, and no name of the layer's own; a field name besides has no blank at
// either end, none of ; [ ] and no leading + or - (an index field list reads those as
// separators, brackets and directions). Others raise 3125 "... is not a valid name".
void check_field_name(std::string_view name);
void check_table_name(std::string_view name);
[[noreturn]] void invalid_name(std::string_view name);

// Something that holds prepared statements of a connection (a record set); they are
// finalized when the database is closed, so that the file is really closed then.
struct StatementOwner {
    virtual ~StatementOwner() = default;
    virtual void release_statements() = 0;
};

// Counts one change for write_count() (recordset.h), and the count so far.
void note_layer_write();
std::uint64_t layer_write_count();

// The file of a connection as the connection last left it: the file at its path, noted
// after its open and after each commit of its own. `noted_ns` is when it was noted;
// `changed_ns` the status-change time at the file system's full resolution: another one,
// or another size, is a write since. A state noted within a time stamp step of its change
// (time_stamp_step_ns) may share its times with a later write in the same clock tick:
// where the file is watched (`watched`, file_watch.h) the watch tells whether anything
// wrote it since; elsewhere `digest` holds a digest of the file's bytes as noted
// (digested), which tells the file as left from one written over since, whatever its times.
struct LeftFile {
    bool known = false;
    bool watched = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t changed_ns = 0;  // st_ctime
    std::int64_t noted_ns = 0;
    bool digested = false;
    std::uint64_t digest = 0;
    std::uint32_t change_counter = 0;  // SQLite's, header bytes 24..27
};

// The step of time stamps within which a file's times prove nothing (database.cpp; 2 s,
// a FAT file system's, unless set_time_stamp_step set another).
std::int64_t time_stamp_step_ns();

// One open SQLite connection, shared by a Database and its record sets so that a
// record set never outlives the handle it uses.
struct Connection {
    sqlite3* db = nullptr;
    std::string path;
    int open_flags = 0;
    FileIdentity identity;  // the file as it was opened
    LeftFile left;          // ... and as this connection last left it
    FileWatch watch;        // of the file left, where it can be watched
    // What the program keeps of the files it writes (journal_check.h): asked at each
    // opening, and told of the file opened before anything is written to it.
    FileNotes notes;
    // The hot rollback journal met beside the file at its last opening, and what became of
    // it (see journal_check.h), until it is told (Database::take_journal_met).
    std::optional<JournalMet> journal_met;
    bool closed = false;
    // Whether the path led to the file written as the last commit ended (note_file_left).
    bool last_commit_at_path = true;
    // Bumped on every change this connection makes and whenever another connection
    // changed the file (PRAGMA data_version); record sets compare it to know when
    // their current row must be read again.
    std::uint64_t generation = 1;
    int transaction_depth = 0;
    std::map<std::string, std::shared_ptr<const TableInfo>> schema_cache;  // by lower-case name
    // Tables whose sort keys were checked since another connection last changed the
    // file (by lower-case name): rows added or changed by other programs are found and
    // given their keys before a record set reads the table.
    std::set<std::string> keys_checked;
    std::uint64_t keys_generation = 1;  // bumped whenever keys_checked is emptied
    void recheck_keys() {
        keys_checked.clear();
        ++keys_generation;
    }
    std::unique_ptr<Statement> data_version_stmt;
    std::int64_t last_data_version = -1;

    ~Connection();
    sqlite3* handle() const;   // raises 3420 once closed
    // Notes the file at the path as this connection leaves it (only while the path
    // leads to the file open).
    void note_file_left();
    // Opens the file at the path afresh in place of the one open (see
    // Database::follow_file_at_path): every cached page and prepared statement is dropped.
    void reopen();
    FileAtPath follow_file_at_path(const std::function<void()>& check_reopened);
    void changed() {
        ++generation;
        note_layer_write();
    }
    // Notices changes by other connections; cheap (one prepared pragma step).
    void poll_external_changes();
    std::shared_ptr<const TableInfo> table(std::string_view name);  // nullptr if none
    // Bumped whenever the table definitions may have changed.
    std::uint64_t schema_generation = 1;
    void schema_changed() {
        schema_cache.clear();
        ++schema_generation;
        changed();
    }
    // Gives rows written by other programs their sort keys (see key_columns.cpp); once
    // per table until another connection changes the file.
    void check_keys(const TableInfo& table);

    // Outside a caller's transaction, the reads of one record-set operation run as one
    // read transaction: one file lock instead of one per statement.
    std::unique_ptr<Statement> begin_read, end_read;
    bool in_read = false;

    std::vector<StatementOwner*> owners;
    void add_owner(StatementOwner* o) { owners.push_back(o); }
    void remove_owner(StatementOwner* o) { std::erase(owners, o); }
};

// Commits and the file a connection leaves (database.cpp): the commit hook notes which
// connection is committing; once the statement that committed returns, that connection
// notes its file (Connection::note_file_left). Statement::step and exec call the second.
int note_commit(void* connection);
void note_finished_commit();
void forget_commit_of(const Connection* c);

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

// Runs a group of statements as one unit inside or outside a caller's transaction.
// `write_first`: outside a transaction the unit takes the file's write lock before its
// first read, so that what it reads stays as read until it has written (another
// connection waits instead of writing in between).
class Atomic {
public:
    explicit Atomic(sqlite3* db, bool write_first = false);
    ~Atomic();
    void commit();
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

private:
    sqlite3* db_;
    bool outermost_;      // no transaction was open when the unit began
    bool began_ = false;  // the unit began the transaction itself (write_first)
    bool done_ = false;
};

// Table definitions as a file holds them (database.cpp).
// The field definition back from a declared column type.
FieldDef field_from_decl(std::string name, const std::string& declared);
// Reads an index's field list ("F_surname;F_firstname;[f_version]", '-' descending)
// against a table's fields: 3265 for an unknown field, 3264 for none.
void parse_field_list(const std::string& list, const TableInfo& table, IndexInfo& out, std::string_view file = {});
// Raises 3011 for a table (or other object) a file does not hold, naming both.
[[noreturn]] void object_not_found(std::string_view name, std::string_view file);
// What else than a table a file holds under a table's name (names compared ignoring case,
// as SQLite compares them): "a view" or "an index" (which share the tables' names), or "".
std::string other_object_named(sqlite3* db, std::string_view name);
// Raises 3265 "Item not found in this collection." for a field a table does not have,
// naming the file, the table and the field (a foreign layout shows which is missing).
[[noreturn]] void field_not_found(std::string_view file, std::string_view table, std::string_view field);
// The fields of a table and their key columns as the file has them (no indexes).
std::shared_ptr<TableInfo> read_table_fields(sqlite3* db, const std::string& table);

// Sort-key columns (key_columns.cpp).
// The comparison a text column was declared with.
ColumnOrder column_order(sqlite3* db, const std::string& table, const std::string& column);
// The definition of the sort-key column of a text field, as a table is given it: its quoted
// name and its type, BLOB.
std::string key_column_definition(std::string_view field);
// Adds the sort-key column of a text field to a table, with the keys of its rows, the
// trigger that marks a key stale when another program changes the text, and the
// partial index that finds rows without a current key. Inside the caller's unit.
void add_key_column(sqlite3* db, const std::string& table, const std::string& field);
// The trigger and the partial index of a key column that is there with its keys.
void add_key_guards(sqlite3* db, const std::string& table, const std::string& field);
// Makes the SQLite index of an index definition (ix.columns and ix.descending set):
// a text field compared by the word order is indexed by its sort key, whose column is
// added when the field has none; a column declared with another comparison is indexed
// itself. Sets ix.keyed.
void create_sqlite_index(sqlite3* db, TableInfo& table, IndexInfo& ix);
// Converts a file whose text columns name the collation of earlier versions, in one
// transaction; on failure the file is left as it was and the error says so.
void convert_earlier_form(Connection& c);
// The sort keys: a file records which rule made its keys (key_columns.cpp). Marks a new
// file's keys as the current rule's; gives the rows of a file keyed by an earlier rule
// whose texts that rule keyed otherwise their keys of the current rule.
void mark_key_rule(sqlite3* db);
void renew_keys_of_earlier_rule(Connection& c);

}  // namespace velmorak::db::detail
