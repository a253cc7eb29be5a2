// The events database and event table: create, open, and the start-up rule.

#include "data/event_record.h"
#include "data/event_store.h"
#include "data/data_backup.h"
#include "data/event_store_internal.h"
#include "data/file_checks.h"
#include "data/locked_files.h"
#include "data/option_database.h"
#include "data/reference_databases.h"

#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "platform/db/disk_full.h"
#include "platform/db/lock_holder.h"
#include "platform/db/read_copy.h"
#include "platform/db/sqlite_support.h"
#include "platform/db/write_ahead_copy.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>


namespace velmorak {

using event_store_detail::locked_by_another_program;
using event_store_detail::kDamagedEventsDatabase;
using event_store_detail::open_checked;
using event_store_detail::open_checked_when_changed;
using event_store_detail::trim_blanks;

namespace {

// The caption of a database: its file name without ".zod.mdb", in capitals.
std::string database_caption(const std::string& file_name) {
    const std::size_t ending = kEventsFileEnding.size();
    return upper_case(file_name.size() > ending ? file_name.substr(0, file_name.size() - ending)
                                                : std::string());
}

// The name of the file a database was opened from, as its folder holds it. A name given in
// other capitals (an older option record's, where no file has exactly that name) finds the
// file that differs from it in capitals alone; from then on the file is called by its own
// name, so that a file of exactly the given capitals, put beside it later, is never taken
// for it. The capitals of the captions are only shown.
std::string file_name_of(const db::Database& database) {
    return std::filesystem::path(database.path()).filename().string();
}

// The hourglass for as long as the object lives.
class BusyPointer {
public:
    explicit BusyPointer(EventStoreHooks& hooks) : hooks_(hooks) { hooks_.set_busy(true); }
    ~BusyPointer() { hooks_.set_busy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    EventStoreHooks& hooks_;
};

// The number of a failure of the start's opening that is neither damage nor a file missing:
// something other than a file stands at the database's name.
constexpr int kNotAFile = error_number::could_not_find_file;

// What keeps the start from opening an events database that is there, and is no damage:
// something other than a file at its name (never opened: a named pipe would hold the start
// for ever), or a lock another program holds on it. The words of the message, "" for
// anything else.
std::string why_not_opened(const std::string& file, const RuntimeError& error) {
    const std::string path = db::Database::resolve_path(file).value_or(file);
    if (error.number() == db::detail::record_locked) return locked_by_another_program(path);
    if (error.number() == db::detail::cannot_read_file) {
        // The system's reason ("permission denied"), asked as the opening asked it.
        const std::string why = db::unreadable_reason(path);
        return why.empty() ? std::string("it cannot be read")
                           : "it cannot be read (" + why + "): its permissions, or its owner, do not let VELMORAK read it";
    }
    if (error.number() != kNotAFile) return {};
    const std::string other = what_stands_instead_of_a_file(path);
    return other.empty() ? std::string() : "where it goes stands " + other + ", not a file";
}

// What the start tells of an events database or table it could not open or use: the file,
// what was met there and that it is left as it is, and what the user may do about it (empty
// where the text says it). Empty when nothing stands at the name (not_opened).
struct NotOpened {
    std::string text;
    std::string advice;
    // The file is of no use at all (damage, another program's lock, a copy written over it):
    // the start has let go of it, and tells nothing more of it.
    bool file_let_go = false;
};

// How the file at `path` is empty or cut short as it stands ("it is empty", "it is cut short:
// ..."), "" where it is whole or cannot be read.
std::string emptied_or_cut_short(const std::string& path) {
    const std::string cut = upgrade::size_fault(path);
    return cut.starts_with("it cannot be read") ? std::string() : cut;
}

// What shows that another program is writing a copy over the file at `path` (a shell's `>`,
// `cp`): it is empty or cut short as it stands ("it is empty", "it is cut short: ..."), and a
// program holds it open to write. "" where it is not so, or the system does not tell. Asked
// only where this process holds no connection on the file (the question drops this process's
// locks on it, and its own connection holds it open to write).
std::string being_written_over(const std::string& path) {
    const std::string cut = emptied_or_cut_short(path);
    if (cut.empty()) return {};
    return db::open_to_write_anywhere(path) == db::OpenToWrite::yes ? cut : std::string();
}

// What the start tells of the events database at `path` that another program is writing a
// copy over (being_written_over: `written_over`), paused part-way: no damage, and no backup to
// put back.
NotOpened being_written_over_told(const std::string& path, const std::string& written_over) {
    NotOpened told;
    told.text = "The events database " + path + " cannot be opened: another program is writing it (a program holds "
                "it open to write, and " + written_over + ").\n\nNothing was written to it: it is left as it is. Try "
                "again once the other program has finished.";
    return told;
}

// What the start tells of the file at `path` that does not open for what SQLite reads beside
// it: a write-ahead log or the log's index (where the file is in that mode) or a rollback
// journal the user may not read (another user's, a killed `sudo sqlite3`'s), named as what it
// is to the database, never the database as damaged nor its folder. Empty text where nothing
// beside it is so.
NotOpened unreadable_beside(const std::string& path) {
    const std::string at = db::detail::path_links_resolved(path);
    NotOpened told;
    try {
        if (db::in_write_ahead_mode(path)) {
            db::raise_if_unreadable(at + "-wal", "write-ahead log");
            db::raise_if_unreadable(at + "-shm", "write-ahead log's index");
        }
        db::raise_if_unreadable(at + "-journal", "rollback journal");
    } catch (const db::UnreadableBeside& beside) {
        told.text = "The events database " + path + " cannot be opened: its " + beside.kind() + " " + beside.path() +
                    " cannot be read (" + db::detail::lower_first(beside.code().message()) +
                    "): its permissions, or its owner, do not let VELMORAK read it.\n\nThe database and its " +
                    beside.kind() + " are left as they are.";
        told.advice = "give the " + beside.kind() +
                      " permissions that let you read and write it (its owner, or the administrator, can)";
    }
    return told;
}

// Asked only where no connection of this process is open on the file (being_written_over).
NotOpened not_opened(const std::string& file, const RuntimeError& error) {
    const auto found = db::Database::resolve_path(file);
    if (!found) return {};
    NotOpened told;
    if (dynamic_cast<const db::detail::WrittenAsRead*>(&error)) {
        // Another program is writing the file (a copy over it, begun or not yet whole): no
        // damage, and no backup to put back. What to do is said here.
        told.text = "The events database " + *found +
                    " cannot be opened: another program is writing it (it changed as VELMORAK read it).\n\n"
                    "Nothing was read from it or written to it: it is left as it is. Try again once the other "
                    "program has finished.";
        return told;
    }
    if (error.number() == db::detail::journal_undecided) {
        // A save's journal the opening could not settle: the file and the journal are as
        // they were, and the error says why, naming both.
        told.text = error.description();
        told.advice = "see to what is named above";
        return told;
    }
    std::string why = why_not_opened(file, error);
    if (why.empty()) {
        if (told = unreadable_beside(*found); !told.text.empty()) return told;
        if (const std::string written_over = being_written_over(*found); !written_over.empty())
            return being_written_over_told(*found, written_over);
        // Damaged, cut short, not a database: never written over.
        why = "it is damaged or is not a database (error " + std::to_string(error.number()) + ": " +
              without_closing_stop(error.description()) + ")";
        told.advice = "move it out of the data folder or put back a copy from a backup";
    } else {
        told.advice = "make the file free (" +
                      std::string(why.starts_with("it is locked")        ? "end the other program"
                                  : why.starts_with("it cannot be read") ? "give it permissions that let you read and "
                                                                           "write it"
                                                                         : "move what stands there out of the data "
                                                                           "folder, or rename it") +
                      ")";
    }
    told.text = "The events database " + *found + " cannot be opened: " + why + ".\n\nIt is left as it is.";
    return told;
}

// The end of the message when the start goes on without an events database.
std::string starts_without(const NotOpened& told) {
    if (told.advice.empty()) return " VELMORAK starts without an events database: start it again once that is done.";
    return " VELMORAK starts without an events database: " + told.advice + ", then start VELMORAK again.";
}

// What the user may do where there is no room for a new events database (`system_error`:
// ENOSPC, EDQUOT or EFBIG, as db::no_room_text tells them).
std::string room_advice(int system_error) {
    if (system_error == EDQUOT) return "make room within the disk quota";
    if (system_error == EFBIG && db::file_size_limit()) return "raise the file-size limit";
    return "make room on the disk";
}

std::string default_opened_instead() {
    return " The default events database " + std::string(kDefaultEventsDatabase) + std::string(kEventsFileEnding) +
           " of the data folder is opened instead.";
}

// Whether two names lead to one file (by device and inode: the standard library's test
// refuses a named pipe, and would call the default database's pipe another file).
bool lead_to_one_file(const std::string& a, const std::string& b) {
    const auto x = db::Database::resolve_path(a), y = db::Database::resolve_path(b);
    // One name, whatever stands there (a link that leads nowhere has no device or inode).
    if (x && y && *x == *y) return true;
    if (!x || !y) return false;
    struct stat sx {}, sy {};
    if (::stat(x->c_str(), &sx) == 0 && ::stat(y->c_str(), &sy) == 0)
        return sx.st_dev == sy.st_dev && sx.st_ino == sy.st_ino;
    // One name in one folder reached by two paths (a link to the folder, the folder's
    // path written otherwise), whatever stands there.
    const std::filesystem::path px(*x), py(*y);
    return px.filename() == py.filename() && ::stat(px.parent_path().c_str(), &sx) == 0 &&
           ::stat(py.parent_path().c_str(), &sy) == 0 && sx.st_dev == sy.st_dev && sx.st_ino == sy.st_ino;
}

// Whether an error met as the start reads an events file it opened (its remembered table,
// the list of its tables, the keys it gives records another program wrote) keeps the whole
// file from use, as when it does not open: damage met after the start's check (a page that
// cannot be read, the file cut short since, a file of another kind), or a lock another
// program took since. Anything else concerns the table alone.
bool keeps_the_file_from_use(const RuntimeError& error) {
    const int number = error.number();
    return number == kDamagedEventsDatabase || number == error_number::unrecognized_database_format ||
           number == db::detail::record_locked;
}

bool keeps_the_file_from_use(const std::exception& error) {
    const auto* runtime = dynamic_cast<const RuntimeError*>(&error);
    return runtime && keeps_the_file_from_use(*runtime);
}

bool is_key_clash(const std::exception& error) {
    const auto* runtime = dynamic_cast<const RuntimeError*>(&error);
    return runtime && runtime->number() == error_number::duplicate_key;
}

// The closing sentence of a table that cannot be opened or made for `error`, where the
// error's own words do not say it (a clash's refusal does).
std::string left_as_it_is(const std::exception& error) {
    return is_key_clash(error) ? std::string() : std::string("\n\nIt is left as it is.");
}

// What the user may do about an events table of `database` that cannot be opened or made
// for `error`: another program's view or index where the table is asked for, a record that
// repeats another's key, or anything else the error names.
std::string table_advice(const db::Database* database, const std::string& table, const std::exception& error) {
    std::string other;
    try {
        if (database) other = database->other_object_named(table);
    } catch (const RuntimeError&) {
        // Told by the error itself.
    }
    if (!other.empty())
        return "remove or rename the " + other.substr(other.find(' ') + 1) + " \"" + table +
               "\" with the program that made it, or move the file out of its folder";
    // A clash's refusal says what to do itself.
    return is_key_clash(error) ? std::string() : std::string("see to what is named above");
}

// A path as a message shows it: whole, or, where it is long, its beginning and its end.
std::string shown_path(const std::string& path) {
    constexpr std::size_t kKept = 60;
    if (path.size() <= 3 * kKept) return path;
    return path.substr(0, kKept) + "..." + path.substr(path.size() - kKept);
}

// A path with the backslashes the program may write as the folders' separators, which the
// database layer reads as such.
std::filesystem::path native_path(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Whether two paths lead to one folder (by device and inode).
bool same_folder(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether two paths name one place in one folder, whether or not anything is there: the
// same folder (by device and inode) and the same name, or one that differs in the capitals
// of A to Z alone, as the program matches a name no file has exactly (an option record of
// an earlier version holds the default database's name in capitals).
bool same_place(const std::string& a, const std::string& b) {
    const std::filesystem::path pa = native_path(a), pb = native_path(b);
    return db::detail::iequals(pa.filename().string(), pb.filename().string()) &&
           same_folder(pa.parent_path().string(), pb.parent_path().string());
}

// What the start tells of a remembered events database that is not at its path, other than
// the default one (which a first start makes without a word): why it cannot be found, as far
// as the path shows. A path without a folder is in the data folder, as its file is opened.
NotOpened not_found(const std::string& file, const std::string& in_use, const std::string& data_folder) {
    const std::filesystem::path path = native_path(file);
    const std::size_t length = path.native().size();
    std::string why;
    for (const auto& part : path)
        if (part.native().size() > NAME_MAX)
            why = "a name in its path is longer than the system allows (" + std::to_string(NAME_MAX) +
                  " bytes; its path has " + std::to_string(length) + " characters)";
    if (why.empty() && length >= PATH_MAX)
        why = "its path is longer than the system allows (" + std::to_string(PATH_MAX - 1) + " bytes; it has " +
              std::to_string(length) + ")";
    if (why.empty()) {
        const std::string folder = path.has_parent_path() ? path.parent_path().string() : data_folder;
        const auto found = db::Database::resolve_path(folder);
        std::error_code ignored;
        if (!found) why = "there is no folder " + shown_path(folder);
        else if (!std::filesystem::is_directory(*found, ignored)) why = shown_path(folder) + " is not a folder";
        else if (same_folder(*found, data_folder))
            why = "there is no file of that name in the data folder " + shown_path(data_folder);
        else why = "there is no file of that name in its folder";
    }
    NotOpened told;
    told.text = "The events database " + shown_path(file) + in_use + " cannot be found: " + why + ".";
    told.advice = "see to what is named above";
    return told;
}

// ---- A new events database, whole or not at all ----------------------------------------
// A new events database is made under a working name in its folder, written to the disk and
// only then given its name, so that its name holds a whole database (with the table the
// start makes in it) or nothing: a make that fails part-way, for want of room among other
// causes, leaves no file of its making behind.

// What a new events database's working name ends with, before the process id.
constexpr std::string_view kMakingMark = ".making-";

// The working name of the new events database `file`: its own name with ".making-" and the
// process id, in its folder ("new.zod.mdb.making-PID" where its name so lengthened is longer
// than the system takes).
std::filesystem::path working_name_of(const std::filesystem::path& file) {
    const std::string ending = std::string(kMakingMark) + std::to_string(::getpid());
    const std::string name = file.filename().string();
    const std::string base = name.size() + ending.size() > NAME_MAX ? "new" + std::string(kEventsFileEnding) : name;
    return file.parent_path() / (base + ending);
}

// The new events database written at `path`: the layer's own tables as a new file holds them,
// and the event table `table` with its indexes where one is named (nothing is noted of it in
// the program's record), all in one transaction: a make killed part-way leaves a file that
// holds nothing once its journal is rolled back, or the whole database. The ids the layer drew
// for it (db::detail::DrawnIds). Raises the layer's error; closed when it returns.
std::vector<std::int64_t> write_new_events_database(const std::filesystem::path& path, const std::string& table) {
    const db::detail::DrawnIds drawn;
    const db::FileNotes nothing_noted{[](const std::string&) { return db::LastSeen{}; }, {}};
    const auto database = db::Database::create(path.string(), nothing_noted, [&](db::Database& made) {
        if (table.empty()) return;
        made.create_table(event_table_definition(table));
        for (const auto& index : event_table_indexes()) made.create_index(table, index);
    });
    database->close();
    return drawn.ids();
}

// A folder of this process's own in the system's temporary folder, removed with what it holds
// when the object goes; empty where none could be made.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "velmorak-make-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// The most a file or journal a make writes takes: its few pages, with room to spare. A larger
// one is no make's, and is not copied to be looked at.
constexpr std::uintmax_t kLargestMake = 1u << 20;

// The bytes of the regular file at `path` (never through a link) where it holds no more than a
// make writes; nullopt otherwise, or where it cannot be read whole. Read into memory left as it
// is (a buffer cleared first would cost a write of every byte).
struct FileBytes {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
};
std::optional<FileBytes> bytes_of_small_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    FileBytes read;
    struct stat st {};
    bool whole = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= kLargestMake) {
        const auto size = static_cast<std::size_t>(st.st_size);
        read.bytes.reset(new unsigned char[size == 0 ? 1 : size]);
        ssize_t got = 1;
        while (read.size < size && got > 0) {
            got = ::pread(fd, read.bytes.get() + read.size, size - read.size, static_cast<off_t>(read.size));
            if (got > 0) read.size += static_cast<std::size_t>(got);
            else if (got < 0 && errno == EINTR) got = 1;
        }
        whole = read.size == size;
    }
    ::close(fd);
    if (!whole) return std::nullopt;
    return read;
}

// A new events database as a make writes it, which a finished make's leftover is page for
// page: each of its bytes but those one make writes otherwise than another, which are the ids
// the layer draws for it (`drawn`: the event table's id, and the names of the layer's indexes
// and triggers, in 16 hexadecimal digits, wherever the file holds them) and the header's
// counters (the change counter and the one SQLite writes with it, "version-valid-for").
class MadeBytes {
public:
    MadeBytes(std::string bytes, const std::vector<std::int64_t>& drawn) : bytes_(std::move(bytes)) {
        free_.push_back({24, 28, false});
        free_.push_back({92, 96, false});
        const auto each_place = [&](const std::string& held, bool hexadecimal) {
            for (std::size_t at = bytes_.find(held); at != std::string::npos; at = bytes_.find(held, at + 1))
                free_.push_back({at, at + held.size(), hexadecimal});
        };
        for (const std::int64_t id : drawn) {
            char digits[17];
            std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(id));
            each_place(digits, true);
            std::string stored(8, '\0');  // an integer of a record: eight bytes, the highest first
            for (int i = 0; i < 8; ++i) stored[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<std::uint64_t>(id) >> (56 - 8 * i));
            each_place(stored, false);
        }
        std::sort(free_.begin(), free_.end(), [](const Free& a, const Free& b) { return a.from < b.from; });
    }

    // Whether `bytes` are this database's, but for what a make draws or counts anew (a drawn
    // name's place holding hexadecimal digits).
    bool made_so(const unsigned char* bytes, std::size_t size) const {
        if (size != bytes_.size()) return false;
        const auto* made = reinterpret_cast<const unsigned char*>(bytes_.data());
        std::size_t at = 0;
        for (const Free& place : free_) {
            if (place.from > at && std::memcmp(bytes + at, made + at, place.from - at) != 0) return false;
            for (std::size_t i = std::max(at, place.from); place.hexadecimal && i < place.to; ++i)
                if (!((bytes[i] >= '0' && bytes[i] <= '9') || (bytes[i] >= 'a' && bytes[i] <= 'f'))) return false;
            at = std::max(at, place.to);
        }
        return std::memcmp(bytes + at, made + at, size - at) == 0;
    }

private:
    struct Free {
        std::size_t from, to;
        bool hexadecimal;
    };
    std::string bytes_;
    std::vector<Free> free_;
};

// What the leftovers of makes are judged against: a new events database of each form a make
// writes, with the event table "Events" and its indexes (the start's) or with no table
// (SELECT's CREATE DATABASE). Each is read once for a whole clean-up, from the database the
// make has just written (`made`, its event table `table`, the ids drawn for it) where it is of
// that form, else from one made for the purpose in a scratch folder, and only once a leftover
// that is a database asks for it.
class NewEventsDatabases {
public:
    NewEventsDatabases() = default;
    NewEventsDatabases(std::filesystem::path made, const std::string& table, std::vector<std::int64_t> drawn) {
        for (Form& form : forms_)
            if (form.table == table) {
                form.made = std::move(made);
                form.drawn = std::move(drawn);
            }
    }

    // Whether `bytes` are a new events database of either form, as a make leaves it whole.
    bool made_by_a_make(const FileBytes& file) {
        for (Form& form : forms_) {
            const MadeBytes* bytes = form.bytes();
            if (bytes && bytes->made_so(file.bytes.get(), file.size)) return true;
        }
        return false;
    }

private:
    struct Form {
        explicit Form(std::string form_table) : table(std::move(form_table)) {}
        std::string table;
        std::filesystem::path made;
        std::vector<std::int64_t> drawn;
        std::optional<MadeBytes> read;
        bool tried = false;

        // nullptr where none can be written or read.
        const MadeBytes* bytes() {
            if (read || tried) return read ? &*read : nullptr;
            tried = true;
            std::optional<ScratchFolder> scratch;
            if (made.empty()) {
                scratch.emplace();
                if (scratch->path.empty()) return nullptr;
                made = scratch->path / "new";
                try {
                    drawn = write_new_events_database(made, table);
                } catch (const std::exception&) {
                    return nullptr;
                }
            }
            if (const std::optional<FileBytes> file = bytes_of_small_file(made))
                read.emplace(std::string(reinterpret_cast<const char*>(file->bytes.get()), file->size), drawn);
            made.clear();
            return read ? &*read : nullptr;
        }
    };
    Form forms_[2] = {Form(std::string(kDefaultEventsTable)), Form(std::string())};
};

// Whether the file at `path` is, page for page, a new events database as a make leaves it once
// its one transaction is written (NewEventsDatabases): a user's database at a working name,
// though it holds little or SQLite reads no event in it, differs from it, and is kept.
bool made_by_a_make(const std::filesystem::path& path, NewEventsDatabases& new_databases) {
    const std::optional<FileBytes> file = bytes_of_small_file(path);
    return file && new_databases.made_by_a_make(*file);
}

// What a make of a new events database leaves under its working name: "" where no process
// holds the file at `path` open to write (the system says so) and it holds nothing yet, or is
// page for page a new events database as a make writes it (made_by_a_make, against
// `new_databases`), as its next opening would give it (an unfinished save of its journal
// undone); else what it is instead. A file with a journal beside it is judged on a copy of both
// in a scratch folder, where SQLite undoes the save; one without, from its bytes as they lie.
// The file and its journal are left as they are, and what cannot be judged so is no make's.
std::string left_by_a_make(const std::filesystem::path& path, NewEventsDatabases& new_databases) {
    namespace fs = std::filesystem;
    // Another program writing under that name (a sqlite3 shell given it) is no make that ended:
    // what it writes is its own, however little it holds yet.
    switch (db::open_to_write_anywhere(path.string())) {
    case db::OpenToWrite::yes: return "a file another program holds open to write";
    case db::OpenToWrite::unknown: return "a file of which the system does not tell whether another program writes it";
    case db::OpenToWrite::no: break;
    }
    const std::string other = "a file other than a new events database as VELMORAK makes one";
    std::error_code ec;
    const fs::path journal = path.string() + "-journal";
    const bool has_journal = fs::exists(fs::symlink_status(journal, ec));
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return "a file that cannot be read";
    if (size > kLargestMake || (has_journal && fs::file_size(journal, ec) > kLargestMake)) return other;
    if (size == 0 && !has_journal) return {};
    if (const std::string database = empty_or_a_database(path); !database.empty()) return database;
    // A make writes its database in SQLite's rollback mode: one read through a write-ahead log
    // (its header says so, or a log lies beside it) may hold what its bytes alone do not.
    if (db::in_write_ahead_mode(path.string())) return other;
    if (!has_journal) return made_by_a_make(path, new_databases) ? std::string() : other;
    const ScratchFolder scratch;
    if (scratch.path.empty()) return other;
    const fs::path copy = scratch.path / "made";
    try {
        // Copied with its journal, whose unfinished save SQLite undoes in the copy as it reads it.
        db::copy_file_bytes(path, copy);
        db::copy_file_bytes(journal, copy.string() + "-journal");
        const db::detail::OwnedHandle undone{db::detail::open_plain_handle(copy.string(), SQLITE_OPEN_READWRITE)};
        if (!undone.db ||
            sqlite3_exec(undone.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            return other;
        if (fs::file_size(copy) == 0) return {};
    } catch (const std::exception&) {
        return other;
    }
    return made_by_a_make(copy, new_databases) ? std::string() : other;
}

// Removes what makings of new events databases in `folder` by processes that ended part-way
// (killed) left: a file under the working name of a process no longer running that no process
// holds open to write and that holds what a make writes there (left_by_a_make, against
// `new_databases`), with its journal; anything else of such a name is the user's, or another
// program's it is writing. Only under the folder's lock, held by this process, so that no other
// process of the program is making one there.
void remove_leftover_makings(const std::filesystem::path& folder, NewEventsDatabases& new_databases) {
    const std::string mark = std::string(kEventsFileEnding) + std::string(kMakingMark);
    const auto pid_in = [&](std::string_view name) {
        const std::size_t at = name.rfind(mark);
        return at == std::string_view::npos ? std::string_view{} : name.substr(at + mark.size());
    };
    for (const std::filesystem::path& path : working_files_of_ended_processes(folder, pid_in))
        clear_working_name(path, [&](const std::filesystem::path& file) { return left_by_a_make(file, new_databases); });
}

// Gives the whole file at `working` its name `file` in the same folder, never in place of what
// stands there by then: false where something does (the working file is then left).
bool give_its_name(const std::filesystem::path& working, const std::filesystem::path& file) {
    const int refused = db::rename_without_replacing(working, file);
    if (refused == EEXIST) return false;
    if (refused != 0) throw std::system_error(refused, std::generic_category());
    return true;
}

// A make refused for want of room, in the words every such refusal uses (db::no_room_text).
[[noreturn]] void no_room_to_make(int system_error, const std::filesystem::path& folder) {
    throw db::detail::NoRoom(db::no_room_text(system_error, 0, folder.string()) + "; nothing of it was kept.",
                             system_error);
}

[[noreturn]] void already_there() {
    throw RuntimeError(db::detail::database_exists, "Database already exists.");
}

// Makes the new events database `file` whole or not at all, with the event table `table` in
// it where one is named, and opens it (`data_folder`'s record told of it, as of every file
// opened). Where the file cannot be made whole nothing of it is left: want of room raises
// db::detail::NoRoom; a name taken (in any capitals, or meanwhile) 3204; a folder that is
// not there 3044; any other failure its own error.
std::shared_ptr<db::Database> make_whole_events_database(const std::string& file, const std::string& table,
                                                         const std::string& data_folder) {
    if (db::Database::resolve_path(file)) already_there();
    const std::filesystem::path path = native_path(file);
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        const auto found = db::Database::resolve_path(folder.string());
        std::error_code ec;
        if (!found || !std::filesystem::is_directory(*found, ec))
            throw RuntimeError(db::detail::not_a_valid_path, "'" + folder.string() + "' isn't a valid path.");
        folder = *found;
    }
    const std::filesystem::path named = folder / path.filename();
    const std::filesystem::path working = working_name_of(named);
    NewEventsDatabases earlier_makes;
    const auto left_by_an_earlier_make = [&](const std::filesystem::path& file) { return left_by_a_make(file, earlier_makes); };
    if (const std::string in_the_way = clear_working_name(working, left_by_an_earlier_make); !in_the_way.empty())
        throw RuntimeError(db::detail::database_exists, "\"" + working.filename().string() +
                                                            "\" is in the way: a new events database is made under "
                                                            "that name, and " + in_the_way + " of that name is there.");
    try {
        std::vector<std::int64_t> drawn = write_new_events_database(working, table);
        db::sync_to_disk(working);
        // What killed makes left beside it is judged against what this one has written.
        NewEventsDatabases new_databases(working, table, std::move(drawn));
        remove_leftover_makings(folder.empty() ? std::filesystem::path(".") : folder, new_databases);
        if (!give_its_name(working, named)) already_there();
    } catch (const db::detail::NoRoom& refused) {
        remove_working_copy(working);
        no_room_to_make(refused.system_error(), folder);
    } catch (const std::system_error& refused) {
        remove_working_copy(working);
        if (db::is_no_room(refused.code().value())) no_room_to_make(refused.code().value(), folder);
        throw RuntimeError(db::detail::disk_or_io_error,
                           "The new database could not be written to the disk: " + refused.code().message() + ".");
    } catch (...) {
        remove_working_copy(working);
        throw;
    }
    // The name's lasting through a crash is only asked for: the file at it is whole.
    try {
        db::sync_folder_of(named);
    } catch (const std::system_error&) {
    }
    return db::Database::open(named.string(), FileChecks{data_folder}.notes());
}

[[noreturn]] void invalid_bookmark() {
    throw RuntimeError(error_number::invalid_bookmark, "Not a valid bookmark.");
}

}  // namespace

namespace event_store_detail {

void check_whole(db::Database& database) {
    // Faults found in a file another program wrote as the check read it are that program's
    // pages met among the file's, not damage: the file is told as being written.
    const std::string path = database.path();
    const db::detail::FileLook look = db::detail::FileLook::of(path);
    std::string check;
    try {
        check = database.quick_check();
    } catch (const db::detail::WrittenAsRead&) {
        throw;
    } catch (const RuntimeError& error) {
        check = error.description();
    }
    if (check == "ok") return;
    if (look.changed(path)) db::detail::changed_as_it_was_read(path);
    throw RuntimeError(kDamagedEventsDatabase,
                       "The database file '" + path + "' is damaged: SQLite's check reports \"" + check + "\".");
}

std::string locked_by_another_program(const std::string& path) {
    return "it is locked by " + db::lock_holder_text(path) +
           ": VELMORAK cannot read it while the other program holds it";
}

std::shared_ptr<db::Database> open_checked(const std::string& file, const db::FileNotes& notes) {
    auto database = db::Database::open(file, notes);
    try {
        check_whole(*database);
    } catch (const RuntimeError&) {
        database->close();
        throw;
    }
    return database;
}

// open_checked, with the check left out when the data folder's record says the file is
// as a check last found it sound; a clean check is recorded.
std::shared_ptr<db::Database> open_checked_when_changed(const std::string& file, const std::string& data_folder) {
    const std::string path = db::Database::resolve_path(file).value_or(file);
    // What is not a file is never opened nor checked: named by the caller.
    if (const std::string other = what_stands_instead_of_a_file(path); !other.empty())
        throw RuntimeError(error_number::could_not_find_file, "Could not find file '" + path + "'.");
    const FileChecks checks{data_folder};
    std::shared_ptr<db::Database> database;
    checks.check_when_changed(path, [&] {
        database = open_checked(path, checks.notes());
        return true;
    });
    return database ? database : db::Database::open(path, checks.notes());
}

}  // namespace event_store_detail

bool is_plain_name(std::string_view name) {
    const std::string trimmed = trim_blanks(name);
    if (trimmed == "." || trimmed == "..") return false;
    for (char c : trimmed) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    }
    return true;
}

db::Database& EventStore::database() const {
    if (!location_.events_database) {
        throw RuntimeError(91, "Object variable or With block variable not set");
    }
    return *location_.events_database;
}

db::Recordset& EventStore::recordset() const {
    if (!location_.events_recordset) {
        throw RuntimeError(91, "Object variable or With block variable not set");
    }
    return *location_.events_recordset;
}

std::string EventStore::current_bookmark() const {
    return recordset().bookmark().text();
}

void EventStore::go_to_bookmark(const std::string& bookmark) {
    db::Recordset& rs = recordset();
    const auto mark = db::Bookmark::from_text(bookmark);
    if (!mark) invalid_bookmark();
    // Read from the file at the name as it is now: one emptied or written over since is
    // told as such, never read through what is left of the file as it was.
    if (location_.recordset_database) follow_file_before_write(*location_.recordset_database);
    try {
        rs.go_to(*mark);  // a bookmark of another table is an error, never another record
    } catch (const RuntimeError& e) {
        if (e.number() != error_number::invalid_bookmark) throw;
        // Said as what was found where the record was (another file put in the file's
        // place, the record deleted, ...): the first paragraph of a save's refusal.
        const std::string refusal = bookmark_refusal(bookmark, true);
        if (refusal.empty()) throw;
        throw RuntimeError(error_number::invalid_bookmark,
                           "The event cannot be read from the events database " + database().path() + ": " +
                               refusal.substr(0, refusal.find("\n\n")));
    }
}

// Makes a newly opened table the active one. The entry window's and the panels'
// bookmarks are kept: each names the table it was taken from, so a save with another
// table active is refused and told (save_event), and once that table is active again
// the edit updates its record. Dropping them would turn the edit into a new record.
void EventStore::replace_recordset(std::unique_ptr<db::Recordset> recordset) {
    location_.events_recordset = std::move(recordset);
    location_.recordset_database = location_.events_database;
}

void EventStore::show_location_captions() {
    hooks_.show_events_database_caption(database_caption(location_.db_name));
    hooks_.show_events_table_caption(upper_case(location_.db_table));
}

bool EventStore::refuse_unless_plain(std::string_view name) {
    if (is_plain_name(name)) return false;
    messages_.show("VELMORAK",
                   "The name cannot contain \\, / or : and cannot be . or ..",
                   MessageIcon::Exclamation, MessageButtons::Ok);
    return true;
}

bool EventStore::create_events_database(std::string& path, std::string_view name, std::string_view first_table) {
    if (refuse_unless_plain(name)) return false;
    const std::string full = trim_blanks(name) + std::string(kEventsFileEnding);
    try {
        location_.events_database = make_whole_events_database(path + full, std::string(first_table), app_folder_);
        hooks_.show_events_database_caption(database_caption(full));
        hooks_.show_events_table_caption("");
        location_.db_table.clear();
        hooks_.set_chart_menus();
        remember([&] { options_.remember_events_database(path, full); });
        return true;
    } catch (const FatalError&) {
        throw;
    } catch (const db::detail::NoRoom&) {
        // Nothing was made, and no other file is made or opened in its place.
        throw;
    } catch (const std::exception&) {
        // The file exists already or the folder cannot be written: open the file of that
        // name in the data folder, where anything stands there (a failure here goes to the
        // caller); else the make's own refusal says why (it was "Could not find file").
        if (!db::Database::resolve_path(app_folder_ + kFolderSeparator + full)) throw;
    }
    path = app_folder_ + kFolderSeparator;
    location_.events_database = open_checked_when_changed(path + full, app_folder_);
    tell_journal_met(*location_.events_database);
    hooks_.set_chart_menus();
    remember([&] { options_.remember_events_database(path, full); });
    return true;
}

void EventStore::tell_journal_met(db::Database& database) {
    if (const std::optional<db::JournalMet> met = database.take_journal_met())
        messages_.show("VELMORAK", db::journal_met_text(database.path(), *met), MessageIcon::Exclamation,
                       MessageButtons::Ok);
}

void EventStore::follow_file_before_write(db::Database& database) {
    const db::FileAtPath found = database.follow_file_at_path([&](db::Database& reopened) {
        FileChecks{app_folder_}.check_when_changed(reopened.path(), [&] {
            event_store_detail::check_whole(reopened);
            return true;
        });
    });
    if (found == db::FileAtPath::replaced) location_.files_replaced.insert(database.path());
    if (found == db::FileAtPath::reopened || found == db::FileAtPath::replaced) tell_journal_met(database);
}

void EventStore::make_events_table(const std::string& table) {
    db::Database& db = database();
    follow_file_before_write(db);
    db.create_table(event_table_definition(table));
    for (const auto& index : event_table_indexes()) db.create_index(table, index);
    db.open_table(table).reset();
    use_table(table);

    location_.db_table = table;
    hooks_.show_events_table_caption(upper_case(table));

    // The search list was of the former table; the entry window and the panels keep
    // their bookmarks (see replace_recordset).
    for (auto& mark : location_.event_bookmarks) mark.clear();

    hooks_.set_chart_menus();
    remember([&] { options_.remember_events_table(table); });
}

void EventStore::use_table(const std::string& table) {
    auto rs = database().open_table(table);
    rs->set_index(kNameEventIndex);
    replace_recordset(std::move(rs));
    location_.events_index = std::string(kNameEventIndex);
}

void EventStore::open_existing_events_table(const std::string& table) {
    use_table(table);
    hooks_.show_index_name(location_.events_index);
    remember([&] { options_.remember_events_table(table); });
}

bool EventStore::create_events_table(std::string_view name) {
    if (refuse_unless_plain(name)) return false;
    // Trimmed throughout, so that the table opened, the caption and the remembered
    // name are the one created.
    const std::string table = trim_blanks(name);
    BusyPointer busy(hooks_);
    int failure = 0;
    std::string description;
    try {
        make_events_table(table);
        return true;
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        failure = e.number();
        description = e.description();
    } catch (const std::exception& e) {
        failure = error_number::database_error + 1000;  // not one of the engine's numbers
        description = e.what();
    }

    if (failure <= error_number::object_not_found) {
        // A table of that name is there already: it becomes the active table.
        open_existing_events_table(table);
    } else if (failure == db::detail::record_locked) {
        // A file another program holds is no old database: it is named with that program.
        messages_.show("CANNOT CREATE NEW TABLE TO THIS DB",
                       "The table could not be made.\n\n" + locked_events_database_text(database().path()),
                       MessageIcon::None, MessageButtons::Ok);
    } else {
        messages_.show("CANNOT CREATE NEW TABLE TO THIS DB",
                       "Cannot add a new table to what is probably an old TARVIK database",
                       MessageIcon::None, MessageButtons::Ok);
    }
    return true;
}

void EventStore::open_events_database(std::string* why) {
    if (why) why->clear();
    if (location_.db_path.empty() || location_.db_name.empty()) return;
    try {
        location_.events_database = open_checked_when_changed(location_.db_path + location_.db_name, app_folder_);
        location_.db_name = file_name_of(*location_.events_database);
        tell_journal_met(*location_.events_database);
        hooks_.show_events_database_caption(database_caption(location_.db_name));
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& error) {
        if (error.number() == kDamagedEventsDatabase || error.number() == db::detail::journal_undecided) {
            if (why)
                *why = error.description();
            else
                messages_.show("VELMORAK",
                               error.number() == kDamagedEventsDatabase
                                   ? error.description() + "\n\nIt is left as it is and is not opened."
                                   : error.description(),
                               MessageIcon::Exclamation, MessageButtons::Ok);
        }
        location_.db_name.clear();
        location_.db_table.clear();
        return;
    } catch (const std::exception&) {
        location_.db_name.clear();
        location_.db_table.clear();
        return;
    }
    options_.remember_events_database(location_.db_path, location_.db_name);
}

void EventStore::open_events_table() {
    if (location_.db_table.empty()) return;
    try {
        use_table(location_.db_table);
        hooks_.show_events_table_caption(upper_case(location_.db_table));
        hooks_.show_index_name(location_.events_index);
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception&) {
        location_.db_table.clear();
        return;
    }
    options_.remember_events_table(location_.db_table);
}

bool EventStore::events_table_at_start() {
    const std::string table(kDefaultEventsTable);
    BusyPointer busy(hooks_);
    try {
        make_events_table(table);
        return true;
    } catch (const RuntimeError& error) {
        // Made already: opened. Anything else (a view or an index of that name among them)
        // is told by the make's error.
        if (error.number() > error_number::object_not_found || !database().has_table(table)) throw;
    }
    open_existing_events_table(table);
    return false;
}

bool EventStore::events_database_open() {
    if (location_.events_database && location_.events_recordset) return true;
    messages_.show("NO EVENTS DATABASE", kNoEventsDatabaseText, MessageIcon::Exclamation, MessageButtons::Ok);
    return false;
}

void EventStore::go_on_without_events_database() {
    not_remembered_.reset();  // nothing in use to remember
    location_.events_recordset.reset();
    location_.recordset_database.reset();
    location_.events_database.reset();
    location_.db_name.clear();
    location_.db_table.clear();
    hooks_.show_events_database_caption("");
    hooks_.show_events_table_caption("");
}

void EventStore::remember(const std::function<void()>& write) {
    try {
        write();
    } catch (const RuntimeError& error) {
        if (!remembering_at_start_) throw;
        if (!not_remembered_) not_remembered_ = error;
    }
}

std::string EventStore::take_not_remembered() {
    if (!not_remembered_) return {};
    const RuntimeError error = *not_remembered_;
    not_remembered_.reset();
    const std::string why = is_lock(error) ? locked_reference_database_text(kOptionDatabaseFile, app_folder_)
                                           : "option.mdb of the data folder " + app_folder_ +
                                                 " cannot be written: " + error.description();
    return "\n\nVELMORAK cannot remember the events database and table in use for the next start: " +
           without_closing_stop(why) + ". VELMORAK goes on with them.";
}

void EventStore::open_events_database_at_start() {
    // What the start met is told once it is over, in one message with the option record's
    // refusal to remember what it opened (where it goes on with an events database).
    remembering_at_start_ = true;
    not_remembered_.reset();
    std::string told;
    try {
        open_at_start(told);
    } catch (...) {
        remembering_at_start_ = false;
        not_remembered_.reset();
        throw;
    }
    remembering_at_start_ = false;
    std::string text = told + take_not_remembered();
    if (text.starts_with("\n\n")) text.erase(0, 2);
    if (!text.empty()) messages_.show("VELMORAK", text, MessageIcon::Exclamation, MessageButtons::Ok);
}

void EventStore::open_at_start(std::string& told_at_start) {
    const auto remembered_path = options_.db_path();
    // The option record names a folder once a start has opened or made an events database:
    // until then no table was in use. A folder remembered empty is the data folder.
    const std::string last_time = remembered_path ? " that was in use last time" : "";
    location_.db_path = remembered_path && !trim_blanks(*remembered_path).empty() ? *remembered_path
                                                                                  : app_folder_ + kFolderSeparator;
    const std::string default_file =
        app_folder_ + kFolderSeparator + std::string(kDefaultEventsDatabase) + std::string(kEventsFileEnding);
    const auto tell = [&](const std::string& text) { told_at_start = text; };
    // The start goes on without the events database open, its connection closed: what is met
    // in its file may then be asked of the system (not_opened).
    const auto let_go = [&] {
        if (location_.events_database) location_.events_database->close();
        go_on_without_events_database();
    };

    // What the start tells of the events table `table` of `file` that cannot be opened (or
    // made, where none was remembered) for `error`: the file as one that does not open
    // where the error keeps the whole file from use (damage, another program's lock).
    const auto table_not_opened = [&](const std::string& file, const std::string& table, const std::string& in_use,
                                      bool or_made, const std::exception& error) {
        if (keeps_the_file_from_use(error)) {
            let_go();
            NotOpened told = not_opened(file, dynamic_cast<const RuntimeError&>(error));
            told.file_let_go = true;
            return told;
        }
        std::string why = without_closing_stop(error.what());
        bool gone = false;
        try {
            // Gone from the file (nothing else of its name there).
            db::Database* database = location_.events_database.get();
            gone = !or_made && database && !database->has_table(table) && database->other_object_named(table).empty();
        } catch (const RuntimeError&) {
            // Said by the error itself.
        }
        NotOpened told;
        if (gone && !emptied_or_cut_short(file).empty()) {
            // Emptied or cut short since it was opened: SQLite read what another program
            // writing a copy over the file (a shell's `>`) had left of it so far. The file is no
            // more of use, and whether a program holds it open to write is asked with the
            // connection let go.
            let_go();
            if (const std::string written_over = being_written_over(file); !written_over.empty()) {
                told = being_written_over_told(file, written_over);
                told.file_let_go = true;
                return told;
            }
            told.file_let_go = true;
        }
        if (gone) why = "it is not there any more";
        told.text = "The events table \"" + table + "\" of the events database " + file + in_use + " cannot be " +
                    (or_made ? "opened or made" : "opened") + ": " + why + "." +
                    (told.file_let_go ? left_as_it_is(error) : std::string());
        told.advice = table_advice(location_.events_database.get(), table, error);
        return told;
    };

    // The remembered file or table cannot be used (`told`, of `told_file`): the default
    // database in the data folder, made or reopened, with its table "Events", unless it is
    // the file told or cannot be used either; then the start goes on without an events
    // database. One message says what was met and what the start does instead.
    const auto go_on_with_the_default_database = [&](const NotOpened& told, const std::string& told_file) {
        const auto together = [&](const std::string& text) {
            return (told.text.empty() ? std::string() : told.text + "\n\n") + text;
        };
        if (!told.text.empty() && lead_to_one_file(told_file, default_file)) {
            tell(told.text + starts_without(told));
            go_on_without_events_database();
            return;
        }
        std::string path = app_folder_ + kFolderSeparator;
        try {
            create_events_database(path, kDefaultEventsDatabase, kDefaultEventsTable);
        } catch (const FatalError&) {
            throw;
        } catch (const RuntimeError& error) {
            NotOpened default_not_opened = not_opened(default_file, error);
            if (default_not_opened.text.empty()) {
                // Nothing at its name, and none can be made there.
                default_not_opened.text = "The default events database " + default_file + " cannot be made: " +
                                          without_closing_stop(error.description()) + ".";
                const auto* no_room = dynamic_cast<const db::detail::NoRoom*>(&error);
                default_not_opened.advice = no_room ? room_advice(no_room->system_error()) : "see to what is named above";
            }
            tell(together(default_not_opened.text) + starts_without(default_not_opened));
            go_on_without_events_database();
            return;
        }
        location_.db_path = path;
        location_.db_name = file_name_of(database());
        try {
            events_table_at_start();
        } catch (const FatalError&) {
            throw;
        } catch (const std::exception& error) {
            NotOpened events_not_opened = table_not_opened(default_file, std::string(kDefaultEventsTable), "", true, error);
            if (!events_not_opened.file_let_go) events_not_opened.text += left_as_it_is(error);
            tell(together(events_not_opened.text) + starts_without(events_not_opened));
            go_on_without_events_database();
            return;
        }
        location_.db_table = std::string(kDefaultEventsTable);
        show_location_captions();
        if (!told.text.empty()) tell(told.text + default_opened_instead());
    };

    // The database: the remembered one, or the default one made (or reopened) where none is
    // (a blank name names none).
    const bool name_remembered = options_.db_name() && !trim_blanks(*options_.db_name()).empty();
    try {
        if (!name_remembered) {
            create_events_database(location_.db_path, kDefaultEventsDatabase, kDefaultEventsTable);
            location_.db_name = file_name_of(database());
        } else {
            location_.db_name = *options_.db_name();
            const std::string file = location_.db_path + location_.db_name;
            try {
                location_.events_database = open_checked_when_changed(file, app_folder_);
                location_.db_name = file_name_of(*location_.events_database);
                tell_journal_met(*location_.events_database);
            } catch (const RuntimeError& error) {
                NotOpened told = not_opened(file, error);
                // Nothing at its name: told unless it is the default one, which a first start makes.
                if (told.text.empty() && !same_place(file, default_file)) told = not_found(file, last_time, app_folder_);
                go_on_with_the_default_database(told, file);
                return;
            }
        }
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception&) {
        go_on_with_the_default_database({}, {});
        return;
    }

    // The table: the table "Events" made (or opened) where no database was remembered; then
    // the remembered one, or "Events" where none is. Read after the create operations, which
    // have just written the option record.
    const std::string file = location_.events_database ? location_.events_database->path()
                                                       : location_.db_path + location_.db_name;
    std::optional<std::string> remembered_table;
    NotOpened told;
    try {
        if (!name_remembered) {
            events_table_at_start();
            location_.db_table = std::string(kDefaultEventsTable);
        }
        remembered_table = options_.db_table();
        if (!remembered_table) {
            events_table_at_start();
            location_.db_table = std::string(kDefaultEventsTable);
        } else {
            location_.db_table = *remembered_table;
            use_table(location_.db_table);
            hooks_.show_index_name(location_.events_index);
        }
        if (!location_.db_path.empty() && !location_.db_name.empty()) {
            hooks_.set_chart_menus();
            show_location_captions();
        }
        return;
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception& error) {
        const std::string table = remembered_table ? *remembered_table : std::string(kDefaultEventsTable);
        told = table_not_opened(file, table, remembered_table ? last_time : "", !remembered_table, error);
        const bool file_unusable = told.file_let_go;
        // The table "Events" of that database in the remembered one's place, unless that is
        // the table that cannot be opened or the file itself cannot be used.
        if (!file_unusable && remembered_table && !db::same_table_name(*remembered_table, kDefaultEventsTable)) {
            try {
                const bool made = events_table_at_start();
                location_.db_table = std::string(kDefaultEventsTable);
                show_location_captions();
                tell(told.text + "\n\n" +
                     (made ? "An empty table \"" + std::string(kDefaultEventsTable) +
                                 "\" is added to that database and opened instead."
                           : "The table \"" + std::string(kDefaultEventsTable) + "\" of that database is opened instead."));
                return;
            } catch (const FatalError&) {
                throw;
            } catch (const std::exception& events_error) {
                if (keeps_the_file_from_use(events_error)) {
                    let_go();
                    const NotOpened file_told = not_opened(file, dynamic_cast<const RuntimeError&>(events_error));
                    told.text += "\n\n" + file_told.text;
                    told.advice = file_told.advice;
                } else {
                    told.text += "\n\nNor can its table \"" + std::string(kDefaultEventsTable) +
                                 "\" be opened or made: " + without_closing_stop(events_error.what()) + "." +
                                 left_as_it_is(events_error);
                }
                go_on_without_events_database();
                go_on_with_the_default_database(told, file);
                return;
            }
        }
        if (!file_unusable) told.text += left_as_it_is(error);
    }
    go_on_without_events_database();
    go_on_with_the_default_database(told, file);
}

}  // namespace velmorak
