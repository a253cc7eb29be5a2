#pragma once
// The record-set layer: table-oriented databases (tables with typed fields and
// named indexes, table-type record sets with a current record, seek on an index,
// edit/add/update/delete, bookmarks) stored in SQLite files.
//
// Errors are RuntimeError with the numbers the program tests for:
//   3010 table exists, 3011 no such table/index, 3020 update without edit/add,
//   3021 no current record, 3022 duplicate key, 3024 file not found,
//   3159 bookmark not valid here, 3163 text too long for its field,
//   3265 no such field, 3343 not a database; also 3001 bad argument, 3019 seek
//   without an index, 3027 read-only file, 3034 commit/rollback without a
//   transaction, 3043 disk or I/O error or a damaged file, 3044 no such folder, 3058
//   Null in a primary-index field, 3125 invalid table or field name, 3191 field
//   defined twice, 3197 the record was changed by another user since edit(), 3204
//   database exists, 3260 file locked, 3264 no fields, 3283/3284 primary key / index
//   exists, 3349 number too large for its field, 3420 database closed, 3421
//   conversion error (a text that is no number, NaN or an infinity for a number
//   field), and 3000 for any other SQLite failure (with SQLite's text). Errors of the
//   file itself (damaged, not a database, read-only, moved away, full, locked) and a
//   missing table name the file.
//
// Navigation. A record set remembers its place as the current record's index key
// and row id, and every move asks for the nearest row beyond that key; so adding,
// changing or deleting records through this or another record set (of this or
// another Database object on the same file) never makes it skip or repeat a record.
// Changes through another Database object are seen at the next move. Each operation
// runs as one read transaction and its statements are prepared once per record set.
// A move that would land before the record it left (a damaged file) raises 3043.
//
// Storage. The files are plain SQLite that any client can read and write. Every table
// is an SQLite table of the same name with a hidden first column "velmorak_row_id"
// (INTEGER PRIMARY KEY AUTOINCREMENT: the row id, never reused, so a bookmark of a
// deleted row stays invalid). Each field is a column whose declared type encodes the
// field type: TEXT(n) Text of width n, LONGTEXT Memo, SMALLINT Integer, INTEGER Long,
// FLOAT Single, DOUBLE Double, BOOLEAN Yes/No (stored -1/0), DATETIME Date (days as a
// number). Text keys order as the English word sort: case never counts ("Müller" and
// "MÜLLER" are one key), letters with diacritics of Latin-1 and Latin Extended-A sort
// beside their plain letters with the accent deciding only between otherwise equal
// texts ("Muller" < "Müller" < "Mullers"; ß as "ss", æ as "ae", œ as "oe"), and hyphens
// and apostrophes count only when all else is equal ("coop" < "co-op" < "cooper").
// Bytes that are not UTF-8 sort after every character. For this each text field an
// index uses has a hidden BLOB column "velmorak_key_<field>" with its sort key, which
// the SQLite index holds in its place (see key_columns.cpp for rows written by other
// programs). Files whose columns were made COLLATE NOCASE (ASCII case only) keep that
// order; files whose columns named the earlier collation VELMORAK_TEXT are converted
// when opened. Index definitions (name, the field list as given, primary, unique) are
// kept in the table "velmorak_indexes", and a per-table id for bookmarks in
// "velmorak_tables"; each index is also an SQLite index (unique for primary and unique
// ones). Reopening a file gives back the same definitions (table_def). These two
// tables and the hidden columns are never listed.
//
// File names: backslashes separate folders too; a name is matched to an existing
// file ignoring the case of every part of the path.

#include "platform/db/journal_check.h"
#include "platform/runtime_error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <utility>
#include <vector>

namespace velmorak::db {

enum class FieldType { Text, Integer, Long, Single, Double, Boolean, Date, Memo };

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 50;  // the width of a Text field in characters; ignored for other types
};

struct IndexDef {
    std::string name;
    // Field list as the program writes it: "F_surname;F_firstname;[f_version]".
    // Names in any letter case; brackets allowed; a leading '-' sorts descending.
    std::string fields;
    bool primary = false;
    bool unique = false;
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

// A field value: Null, a number, a text or a Yes/No. Dates are numbers (a count of
// days). Reading a field gives the value in its field's form:
// Text/Memo a text, Yes/No a bool, every number type a double (a Single field reads as
// the exact double of its 4-byte value, as the runtime widens a Single; where the
// program shows such a value as text it formats it with 7 significant digits).
//
// Two kinds only another program stores are read as they are, so that a record set keeps
// SQLite's order over them: a BLOB (`is_blob`: its bytes read as a text does where a text
// is wanted, and no number: as_double raises 13), and an integer too large for a double
// to hold exactly (beyond 2^53: read as a number, its double where one is wanted).
class Value {
public:
    Value() = default;  // Null
    Value(std::nullptr_t) {}
    Value(double v) : v_(v) {}
    Value(int v) : v_(static_cast<double>(v)) {}
    Value(long v) : v_(static_cast<double>(v)) {}
    Value(long long v) : v_(static_cast<double>(v)) {}
    Value(bool v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    // A BLOB of these bytes.
    static Value blob(std::string bytes) {
        Value v;
        v.v_ = Bytes{std::move(bytes)};
        return v;
    }
    // A stored integer as SQLite holds it: a double where that holds it exactly, else kept whole.
    static Value stored_integer(std::int64_t n) {
        Value v;
        if (n >= -kExactInDouble && n <= kExactInDouble)
            v.v_ = static_cast<double>(n);
        else
            v.v_ = n;
        return v;
    }

    bool is_null() const { return std::holds_alternative<std::monostate>(v_); }
    bool is_text() const { return std::holds_alternative<std::string>(v_); }
    bool is_number() const { return std::holds_alternative<double>(v_) || std::holds_alternative<std::int64_t>(v_); }
    bool is_bool() const { return std::holds_alternative<bool>(v_); }
    bool is_blob() const { return std::holds_alternative<Bytes>(v_); }
    // The integer a stored integer beyond 2^53 holds; nullopt for every other value.
    std::optional<std::int64_t> whole_integer() const {
        const auto* n = std::get_if<std::int64_t>(&v_);
        return n ? std::optional<std::int64_t>(*n) : std::nullopt;
    }

    // Conversions as the program's runtime makes them; a Null raises error 94
    // ("Invalid use of Null") where a number or text is required.
    double as_double() const;
    long long as_long() const;
    bool as_bool() const;          // a number: non-zero; a text "True"/"False" or a number
    std::string as_text() const;   // a number as the runtime writes it (no leading blank)
    // The text, or "" for Null: the form the program reads every optional text field in.
    std::string text_or_empty() const;
    // The characters of a text value (the bytes of a BLOB) without a copy; "" for any other value.
    std::string_view text_view() const {
        if (const auto* s = std::get_if<std::string>(&v_)) return *s;
        if (const auto* b = std::get_if<Bytes>(&v_)) return b->bytes;
        return {};
    }

    bool operator==(const Value& other) const { return v_ == other.v_; }

private:
    static constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
    struct Bytes {
        std::string bytes;
        bool operator==(const Bytes&) const = default;
    };
    std::variant<std::monostate, double, bool, std::string, Bytes, std::int64_t> v_;
};

// How many changes have been made through this layer in this program so far, on any
// database and record set: records added, changed or deleted, transactions rolled back,
// tables and indexes made or deleted, and changes by another connection to a file once
// a record set of this program has noticed them. A value read from a record may be kept
// and used again while this count stays the same.
std::uint64_t write_count();

enum class SeekOp { Less, LessEqual, Equal, GreaterEqual, Greater };
SeekOp seek_op(std::string_view comparison);  // "<", "<=", "=", ">=", ">"

class Database;
class Recordset;

// Which file a table lies in: its device and inode number when it was opened, its birth
// time (from statx; 0 where the file system keeps none) and its path then (absolute,
// symbolic links resolved). A copy of a file holds the same table ids and row ids as the
// file, and a file made after one was deleted may be handed the freed inode number at the
// same path, so none of those alone tells the file from another put in its place. The
// birth time does: a new file cannot inherit it. Two identities are one file for certain
// when both have a birth time and device, inode and birth time agree (whatever the path:
// a bind mount or a hard link reaches the same file). Whether a file that may be the one
// read holds the record is told by the record itself (see Bookmark and
// Recordset::place_of).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t birth = 0;  // nanoseconds since 1970; 0 when the file system gives none
    std::string path;
    bool operator==(const FileIdentity&) const = default;
};

// How two identities relate: the same file for certain; one that may be the same file
// (the same path, or the same device and inode, with no birth time to tell, or another
// birth time at the same place: rewritten, or put back); or another file.
enum class FileRelation { same, maybe_same, other };
FileRelation relation_of(const FileIdentity& read, const FileIdentity& now);

// An opaque position of a record in one table of one file. Valid only on a record set
// of the table it came from, and only while the record exists. `table_id` tells apart
// tables of one name in different files, or a table deleted and made again, and `file`
// a copy of the file: a bookmark never reaches a row of another table, nor of a copy.
// Row ids are never reused within a table.
//
// A bookmark taken from a record (bookmark(), last_modified()) also keeps what the record
// held then: `digest` of all its fields, `key_digest` of the fields of the table's primary
// index (0 when not known: the bookmarks read_all hands out, or a table without a primary
// index). Before a record is written over (place_of) it must still have the primary key it
// was read with, in the file for certain as in one that may be the file (no birth time to
// tell, or the file put back): the same event, whatever else was saved into it since, is
// written over; a row that is another person's now never is (a copy written into the file
// itself, or put in its place). A delete checks what the user was shown as well
// (delete_as_shown). Two bookmarks are equal when they name the same record, whatever each
// kept of it.
struct Bookmark {
    std::string table;
    std::int64_t row = 0;
    std::int64_t table_id = 0;
    FileIdentity file;
    std::uint64_t digest = 0;
    std::uint64_t key_digest = 0;
    bool operator==(const Bookmark& other) const {
        return table == other.table && row == other.row && table_id == other.table_id && file == other.file;
    }

    // The bookmark as one text (for the places that keep bookmarks as texts), and back;
    // from_text gives nullopt for "" or a text that is not a bookmark.
    std::string text() const;
    static std::optional<Bookmark> from_text(std::string_view text);
    // The text of the record's bookmark without what was kept of the record: the same for
    // every bookmark of one record ("" for a text that is not a bookmark).
    static std::string record_text(std::string_view text);
};

// For tests: makes every file system's time stamps step by `ns`, as FAT's step by 2 s, so
// that two writes in one step look alike by their times; 0 (the default) takes each file
// system's stamps at their full resolution. A database file's status-change time is
// compared as the file system keeps it, and a state noted within a step of its change
// (2 s, FAT's, unless a test set another) is confirmed by the watch of the file or its
// bytes: a write in the same clock tick keeps the times.
void set_time_stamp_step(std::int64_t ns);

// Whether connections may watch their files for writes (file_watch.h; on by default).
// Off, a state noted within a time stamp step is confirmed by the file's bytes alone: for
// tests of that rule, which holds on file systems that cannot be watched.
void set_file_watching(bool on);

// Why the program may not read the file at `path`, in the system's words with a small
// first letter ("permission denied"); "" where it may. Asked without opening the file, so
// no lock this process holds on it is dropped (POSIX locks go with any descriptor closed).
std::string unreadable_reason(const std::string& path);

// What the file at a database's path was found to be before a write
// (Database::follow_file_at_path).
enum class FileAtPath {
    as_left,   // the file open, as this connection last left it
    // The file open changed by another writer (a copy of its size written over it among
    // them): opened afresh at the name.
    reopened,
    // Another file at the name (a copy put there, or moved there), or the file open found
    // shorter than this connection left it (emptied, or a smaller file written over it):
    // opened afresh at the name.
    replaced,
    missing,   // nothing at the name (moved or deleted): left open, and a write is refused
};

// Whether two names name one table of a file, as SQLite resolves names: the letters A to Z
// are one with a to z, and every other character is only itself, whatever the locale
// ("Events" and "EVENTS" are one table; "élan" and "ÉLAN", "Kiz" and "Kız", "Case" and
// "Caſe" are two, each with events of its own). Every comparison of table names is this
// one: capitals made for showing a name decide nothing.
bool same_table_name(std::string_view a, std::string_view b);

// Whether two file names are taken for one file's where letter case is ignored, as a name is
// matched to an existing file (Database::resolve_path) and NEW DATABASE refuses a name the
// folder holds already: the letters A to Z are one with a to z, every other character is only
// itself ("Mine.zod.mdb" and "MINE.ZOD.MDB" are one name, "Café" and "CAFÉ" two).
bool same_file_name(std::string_view a, std::string_view b);

class Database {
public:
    // Opens an existing database file for shared read/write. The name is matched to an
    // existing file ignoring letter case. A missing file raises 3024; a file that is not
    // a database (one that does not begin as an SQLite file does, however short) raises
    // 3343 and is left as it is. A file of an earlier form is converted first (an error
    // naming the file if that fails; the file is then left as it was). A hot rollback
    // journal beside the file is settled first (journal_check.h; `notes`: what the program
    // keeps of the files it writes, asked what it last had at this name and told of the file
    // opened before anything is written to it, here and at each reopening; none given: the
    // program's record, db::file_notes), and take_journal_met says what was done.
    static std::shared_ptr<Database> open(const std::string& path, FileNotes notes = {});
    // Creates a new, empty database file (error 3204 when it exists), told to `notes`, with
    // what `fill` writes in it (tables, indexes) where it is given: the layer's own tables and
    // that are written in one transaction, so a make stopped part-way (killed, a failed
    // write) leaves a file whose journal's rollback empties it, never a part of the database.
    static std::shared_ptr<Database> create(const std::string& path, FileNotes notes = {},
                                            const std::function<void(Database&)>& fill = {});
    // Makes a new, empty database in the empty file at `path` (no letter case matched), which
    // the caller made with the permissions the database is to have (error 3204 where no empty
    // file is there).
    static std::shared_ptr<Database> create_in_empty_file(const std::string& path, FileNotes notes = {});
    // The existing file a name refers to, matching letter case loosely; nullopt if none.
    static std::optional<std::string> resolve_path(const std::string& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const;
    // The file as the bookmarks of its tables name it, taken when it was opened.
    const FileIdentity& identity() const;
    // Whether the path led to the file written as the connection's last commit ended:
    // false where another file had been put in its place meanwhile (the file removed and a
    // copy put at its name, a copy renamed over it), so that what the commit wrote went into
    // a file no name leads to. True before any commit.
    bool last_commit_at_its_path() const;
    // Before a write: makes the connection write the file that is at its path now, as it
    // last left it. The file open is as left when the path leads to it (device and inode)
    // and its size and status-change time are as noted after this connection's open and
    // its own last commit. Otherwise the file at the path is opened afresh, every cached
    // page and prepared statement dropped (SQLite keeps its pages while the file's change
    // counter is unchanged, and a copy written over the file may have the same counter), and
    // `check_reopened` is run (an error it raises passes on, and the next call opens and
    // checks the file again). Record sets follow (their bookmarks name the file read: a save
    // through one goes ahead only as Recordset::place_of allows). A state noted within a time
    // stamp step of its change (as one noted just after a commit) proves nothing by its
    // times: the file's bytes are compared with the digest noted with it, and a file whose
    // bytes are as left needs no opening (a file too large for a digest, 16 MiB, is opened
    // afresh, without the check). Inside a transaction: as_left. Something other than a file at the
    // path raises 3024; a file that does not open raises its error; both leave the
    // connection as it was.
    FileAtPath follow_file_at_path(const std::function<void(Database&)>& check_reopened = {});
    // The hot journal met at the last opening of the file (this one or a reopening), and
    // what became of it, once: taken, it is not given again until another opening meets one.
    std::optional<JournalMet> take_journal_met();
    std::vector<std::string> table_names() const;
    bool has_table(std::string_view name) const;
    // What else than a table the file holds under a table's name: "a view" or "an index"
    // (another program's; SQLite gives them the tables' names), or "". A table cannot be made
    // or opened under such a name, and each refusal says what is there.
    std::string other_object_named(std::string_view name) const;
    std::optional<TableDef> table_def(std::string_view name) const;
    void create_table(const TableDef& def);          // 3010 when the table exists
    void delete_table(std::string_view name);        // 3011 when it does not
    void create_index(std::string_view table, const IndexDef& index);

    // A table-type record set on a table; positioned on the first record in natural
    // order (or eof when empty).
    std::unique_ptr<Recordset> open_table(std::string_view name);

    // Bulk writes: everything between begin and commit is one transaction; rollback
    // (or destroying an uncommitted Transaction) undoes it.
    // Transactions nest (inner ones are savepoints). Commit or rollback without a
    // transaction: 3034.
    void begin_transaction();
    void commit_transaction();
    void rollback_transaction();
    // SQLite's quick check of the whole file: "ok", or the first fault it found (a
    // damaged page, an index that does not match its table). Reads every page.
    std::string quick_check();
    // The same check of a file that only this program writes and that it does not write
    // while the check runs (a reference database of the data folder at the start; never an
    // events database, which other programs may write or replace while it is open), read
    // through a map of the file on a connection of its own that lives only for the check,
    // as a page cache reads it costing a system call a page (mapped_check.cpp). A file that
    // shrinks while the check reads it (another program at work on it after all) ends
    // nothing: the check is made again as quick_check() makes it, of the file as it is then.
    std::string quick_check_through_map();
    // Checks a file without writing to it or taking a lock (a copy, a file not open
    // anywhere): "" when it is a database SQLite's quick check finds whole, otherwise
    // what is wrong ("it is empty", "it is not a database", the first fault found).
    static std::string check_file(const std::string& path);

    // Closes the file at once; the database and its record sets raise 3420 afterwards.
    // (Destroying the Database object without close() leaves the file open while any
    // of its record sets lives.)
    void close();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    explicit Database(std::unique_ptr<Impl> impl);
    // A new database in the file at `path`, opened with `flags`, with what `fill` writes.
    static std::shared_ptr<Database> made_at(const std::string& path, int flags, FileNotes notes,
                                             const std::function<void(Database&)>& fill = {});
    std::unique_ptr<Impl> impl_;
};

// Scoped transaction: commits on commit(), rolls back otherwise.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.begin_transaction(); }
    ~Transaction() {
        if (!done_) {
            try { db_.rollback_transaction(); } catch (...) {}
        }
    }
    void commit() { db_.commit_transaction(); done_ = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

// Where a bookmark leads, seen from a record set: to one of its table's records, or why
// not (the first that holds, in this order).
enum class BookmarkPlace {
    record,         // a record of this table
    other_file,     // a table of another file (a copy of this one under another name among them)
    other_table,    // another table of this file, which is still there
    deleted_table,  // a table of this file deleted since (one of its name may be there anew)
    record_gone,    // this table's, but the record is gone (deleted, or moved elsewhere)
    // The row at the bookmark's id holds another event now: not the primary key read
    // (written over, or a file put in the place of the one read whose row is another
    // person's).
    other_event,
    // A file at the place of the one read (its path, or its inode) that is not provably
    // that file, and holds neither the table nor the row the bookmark names (or the
    // bookmark, a list's, kept nothing to tell its record by): another file put there.
    replaced_file,
};

// What delete_as_shown did.
enum class DeleteOutcome {
    deleted,
    not_there,  // the bookmark leads to no record of this table (place_of tells why)
    changed,    // the record no longer holds what the user was shown; it is kept
};

class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    const std::string& table_name() const;
    // The table's fields in their order (names as defined).
    const std::vector<FieldDef>& fields() const;

    // Chooses the index the record set is ordered by; "" for natural order (the order
    // records were added). The current record stays current.
    // Unknown index: 3011 ("... is not an index in this table").
    void set_index(std::string_view index_name);
    const std::string& index() const;

    // Seek on the current index with one key value per index field (fewer values match
    // on the leading fields). Leaves the record set on the first record (in index
    // order) that satisfies the comparison for >=, >, =, and the last one for <, <=;
    // no_match() tells whether one was found; after a failed seek there is no current
    // record (eof() is true). Comparisons follow index order, so on a descending field
    // ">" means "after in the index". Without a current index: 3019.
    void seek(SeekOp op, const std::vector<Value>& keys);
    void seek(std::string_view comparison, const std::vector<Value>& keys) { seek(seek_op(comparison), keys); }
    bool no_match() const;

    void move_first();
    void move_last();
    void move_next();
    void move_previous();
    bool bof() const;
    bool eof() const;
    long record_count() const;

    // Field access by name, ignoring case. No current record: 3021; unknown name: 3265.
    Value get(std::string_view field) const;
    void set(std::string_view field, const Value& value);  // needs edit() or add_new()
    Value operator[](std::string_view field) const { return get(field); }

    // A field's place among fields(), found once for a loop that writes many records:
    // set() by position skips the look-up by name. Unknown name: 3265, as get. A
    // position stays valid while the table's fields stay as they are.
    struct FieldPosition {
        std::size_t index = 0;
    };
    FieldPosition field_position(std::string_view field) const;
    void set(FieldPosition field, const Value& value);  // needs edit() or add_new()

    // While editing or adding, get() reads the edited values; any move cancels the
    // edit. After add_new() + update() the current record stays the one it was (use
    // go_to(last_modified()) to reach the new one); after edit() + update() it stays
    // the edited record, at its new place in the index.
    void edit();          // 3021 with no current record
    void add_new();
    // 3022 duplicate key, 3163 text too long, 3058 Null in a primary-index field,
    // 3020 not editing, 3197 the record was changed (through any connection or record
    // set) since edit() read it. A failed update changes nothing and leaves the edit
    // open; after 3197 the caller cancels it, and get() then reads the record afresh.
    void update();
    void cancel_update();
    void delete_record(); // 3021 with no current record; afterwards no current record
    bool editing() const;

    // 3021 with no current record. The bookmark keeps what the record holds.
    Bookmark bookmark() const;
    // 3159 for a bookmark of another table or file, one whose record is gone, or one of a
    // file that may not be the one read (not the identity it was read with) whose record
    // no longer has the primary key read; its text says what was met there, naming the
    // file (place_of tells it). In the file known by its identity the record is
    // reached whatever it holds now (an editor's bookmark stays valid across its own
    // saves); place_of is the check before a record is written over.
    void go_to(const Bookmark& mark);
    // True when the bookmark was taken from this record set's table in this file (its
    // row may be gone): the file for certain, or with the identity it was read with.
    bool holds(const Bookmark& mark) const;
    // Database::follow_file_at_path for the database of this record set, without a check.
    FileAtPath follow_file_at_path();
    // Where the bookmark leads from here; moves nothing. Reads the record at its row: in
    // any file that may be the one read, a record that no longer has the primary key read
    // is another event (a bookmark without one, a list's, leads only in the file it was
    // read from).
    BookmarkPlace place_of(const Bookmark& mark) const;
    // Deletes the record a bookmark leads to (as place_of) only while it is what the user
    // was shown: `as_shown` is asked with the record set on the record and the record's
    // bookmark as it is now (its digest made from what it holds), and the record is
    // deleted when it answers true (or is empty). The check and the delete are one unit
    // that takes the file's write lock first, so no other connection or process writes in
    // between; errors pass through and leave the record as it was.
    DeleteOutcome delete_as_shown(const Bookmark& mark,
                                  const std::function<bool(const Recordset&, const Bookmark&)>& as_shown);
    // The same for the records of many bookmarks (a list the user was shown, deleted whole)
    // in one unit: `as_shown` is asked with the record set on each record and the place of
    // its bookmark in `marks`, and the outcomes come in the order of `marks`. An error
    // passes through and leaves every record as it was.
    std::vector<DeleteOutcome> delete_as_shown(std::span<const Bookmark> marks,
                                               const std::function<bool(const Recordset&, std::size_t)>& as_shown);
    // The bookmark of the record last added or changed by update(), keeping what the
    // record holds now.
    Bookmark last_modified() const;

    // Reads the given fields of every record, in the order of the index (ties by the
    // order records were added; "" for natural order), and hands each record's values
    // to visit in the order of `fields`: the values get() would give on that record,
    // Null as Null. One statement and one read transaction for the whole table, so a
    // whole table loads at a small fraction of the cost of moving through it. The
    // stored records are read: the current record and an edit in progress stay as they
    // are. Unknown index: 3011, as set_index; unknown field: 3265, as get. An error
    // raised by visit ends the reading and passes through.
    void read_all(std::string_view index_name, std::span<const std::string> fields,
                  const std::function<void(std::span<const Value>)>& visit);
    // The same, handing each record's bookmark with its values (the lists that lead
    // back to their records fill in one read).
    void read_all(std::string_view index_name, std::span<const std::string> fields,
                  const std::function<void(std::span<const Value>, const Bookmark&)>& visit);

    // The same for the records whose first index field holds a number from `from`
    // (included) to `to` (excluded), in the order of the index: a part of a long
    // table read as cheaply as the whole one is read per record. The index's first
    // field must be a number field (3001 otherwise); Null never lies in a range.
    void read_range(std::string_view index_name, std::span<const std::string> fields, double from, double to,
                    const std::function<void(std::span<const Value>)>& visit);

    // The same for the records whose first index field is a text from `from` (included)
    // to `to` (excluded) in the index's text order: the records whose name begins with
    // a prefix's letters are those from key_letters(prefix) to key_letters(prefix)
    // followed by kLastCharacter (text_order.h). The index's first field must be a text
    // field (3001 otherwise).
    void read_text_range(std::string_view index_name, std::span<const std::string> fields, std::string_view from,
                         std::string_view to, const std::function<void(std::span<const Value>)>& visit);
    // The same, handing each record's bookmark with its values. With no fields, only the
    // index is read.
    void read_text_range(std::string_view index_name, std::span<const std::string> fields, std::string_view from,
                         std::string_view to, const std::function<void(std::span<const Value>, const Bookmark&)>& visit);

    // The same for the records whose first index fields hold the values `equal`, one a field
    // in the index's order (a text compared as the index compares texts, Null matching only
    // Null), and whose next field, a text field, lies from `from` (included) to `to`
    // (excluded) as read_text_range has it: the places of one country whose names begin with
    // some letters, through a (country, place) index. More values than the index has fields
    // before the ranged one: 3001.
    void read_text_range(std::string_view index_name, std::span<const std::string> fields,
                         std::span<const Value> equal, std::string_view from, std::string_view to,
                         const std::function<void(std::span<const Value>, const Bookmark&)>& visit);
    // The records whose first index fields hold the values `equal` (compared as above), in
    // the order of the index: the places of one country most populous first, through a
    // (country, -population) index. No value, or more than the index has fields: 3001.
    void read_equal(std::string_view index_name, std::span<const std::string> fields, std::span<const Value> equal,
                    const std::function<void(std::span<const Value>, const Bookmark&)>& visit);

    struct Impl;

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<Impl> impl);
    // read_all and read_range: every record, or those of the range when there is one.
    struct Range {
        double from = 0, to = 0;
        std::string_view text_from, text_to;
        bool text = false;
        // The values of the index's first fields, before the ranged one; with no range after
        // them (`ranged` false), every record holding them.
        std::span<const Value> equal;
        bool ranged = true;
    };
    void read_records(std::string_view index_name, std::span<const std::string> fields, const Range* range,
                      const std::function<void(std::span<const Value>, const Bookmark&)>& visit);
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmorak::db
