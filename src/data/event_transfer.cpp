#include "data/event_transfer.h"

#include "data/event_record.h"
#include "data/event_store_internal.h"
#include "data/event_tables.h"
#include "data/file_checks.h"
#include "data/locked_files.h"
#include "platform/db/sqlite_support.h"
#include "platform/db/two_file_transaction.h"
#include "platform/runtime_error.h"

#include <array>
#include <functional>
#include <filesystem>

namespace velmorak {

namespace {

// The names of fields 1 to 53, the fields a copy carries.
const std::vector<std::string>& carried_fields() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int k = 1; k <= event_column::last_event_field; ++k) n.emplace_back(event_field(k).name);
        return n;
    }();
    return names;
}

// Adds an event with the values of fields 1 to 53 to `into`. False when `into` holds
// an event of that surname, first name, event and version already (nothing is added).
// A field without a value stays without one, as the entry window's save leaves an empty
// box (a field of the key as the empty text, so that the key stays whole): a stand-in text
// would make up what the event does not hold (a month without a value arriving as
// January), and the copy is held to the rules as the event is.
bool add_copy(std::span<const db::Value> values, db::Recordset& into) {
    into.add_new();
    try {
        for (int k = 1; k <= event_column::last_event_field; ++k) {
            const EventFieldInfo& field = event_field(k);
            const db::Value& value = values[static_cast<std::size_t>(k - 1)];
            if (value.is_null()) {
                into.set(field.name, event_column::is_key(k) ? db::Value(std::string()) : db::Value());
            } else {
                into.set(field.name, db::Value(value.as_text()));
            }
        }
        into.set(event_field(event_column::options).name, db::Value(kNotUsed));
        into.update();
    } catch (const RuntimeError& e) {
        into.cancel_update();
        if (e.number() == error_number::duplicate_key) return false;
        throw;
    }
    return true;
}

// The fields a line of a side's list shows, and the line: "surname, first name, event,
// version".
const std::array<std::string, 4>& listed_fields() {
    static const std::array<std::string, 4> fields = {"F_Surname", "F_Firstname", "F_Event", "F_Version"};
    return fields;
}
template <typename Value>
std::string line_text(const Value& value) {
    return value(0) + ", " + value(1) + ", " + value(2) + ", " + value(3);
}
// The line of the record a record set is on.
std::string line_of(const db::Recordset& record) {
    return line_text([&](std::size_t i) { return record.get(listed_fields()[i]).text_or_empty(); });
}

// The record a line of a list leads to in `table`: its own, or for a line without a
// bookmark the first event whose line is the same text; nullopt when there is none.
std::optional<db::Bookmark> record_of(db::Recordset& table, const TransferLine& line) {
    if (!line.by_name()) return line.bookmark;
    std::optional<db::Bookmark> found;
    table.read_all("", listed_fields(), [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        if (!found && line_text([&](std::size_t i) { return v[i].text_or_empty(); }) == line.text) found = mark;
    });
    return found;
}

// Thrown by a whole-table run's progress to end the reading when the user cancels.
struct Cancelled {};

TransferResult outcome(TransferOutcome o) { return TransferResult{o, 0, 0, {}, {}, {}, false}; }

TransferResult failed(const std::string& failure) {
    return TransferResult{TransferOutcome::failed, 0, 0, failure, {}, {}, false};
}

// A side's file another program holds locked, named with the program, reading or writing.
std::string locked_side_text(const TransferSide& side) { return locked_events_database_text(side.file()); }

// A side that could not be used: its file not opened (why, where known, in the failure)
// or no such table.
TransferResult refused(TransferOutcome o, const std::string& failure) {
    TransferResult result = outcome(o);
    result.failure = failure;
    return result;
}

// A lock met by a transfer from `from` to `to`: the side whose file the engine names, else the
// one another program holds (the destination first: a copy only reads its source).
TransferResult locked_one_of(const RuntimeError& e, const TransferSide& from, const TransferSide& to) {
    const auto named = [&](const TransferSide& side) {
        const std::string path = db::Database::resolve_path(side.file()).value_or(side.file());
        return e.description().find("'" + path + "'") != std::string::npos;
    };
    const auto held = [](const TransferSide& side) {
        return held_by_another_program(db::Database::resolve_path(side.file()).value_or(side.file()));
    };
    const bool source = named(from) && !named(to) ? true : named(to) && !named(from) ? false : !held(to) && held(from);
    return refused(source ? TransferOutcome::source_database : TransferOutcome::destination_database,
                   locked_side_text(source ? from : to));
}

// A count made over a table on a connection of its own, so nothing cached by the one
// that failed is taken for the file; nullopt when the file cannot be read.
std::optional<long> count_in(const std::string& file, const std::string& table,
                             const std::function<long(db::Recordset&)>& count) {
    try {
        auto database = db::Database::open(file);
        auto rs = database->open_table(table);
        const long n = count(*rs);
        rs.reset();
        database->close();
        return n;
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

// How many of a table's records, named by bookmarks, are gone from the file.
std::optional<long> count_gone(const std::string& file, const std::string& table, const std::vector<db::Bookmark>& marks) {
    return count_in(file, table, [&](db::Recordset& rs) {
        long gone = 0;
        for (const db::Bookmark& mark : marks) {
            try {
                rs.go_to(mark);
            } catch (const RuntimeError& e) {
                if (e.number() != error_number::invalid_bookmark) throw;
                ++gone;
            }
        }
        return gone;
    });
}

// The number of records of a table.
std::optional<long> count_records(const std::string& file, const std::string& table) {
    return count_in(file, table, [](db::Recordset& rs) { return rs.record_count(); });
}

// What a failure left, read back from the files. `removed` are the records the work
// deleted from `removed_file` (a move's or a deletion's source), `added` the number it
// added to `added_file`'s table, which held `added_before` records; the transaction was
// one, so either all of it is in the files or none. `done` is the result the work
// would have had.
TransferResult read_back(const std::string& failure, TransferResult done, const std::string& removed_file,
                         const std::string& removed_table, const std::vector<db::Bookmark>& removed,
                         const std::string& added_file, const std::string& added_table,
                         std::optional<long> added_before) {
    bool any_change = false, all_changes = true, readable = true;
    if (!removed.empty()) {
        const auto gone = count_gone(removed_file, removed_table, removed);
        readable = readable && gone;
        any_change = any_change || (gone && *gone > 0);
        all_changes = all_changes && gone && *gone == static_cast<long>(removed.size());
    }
    if (done.transferred > 0 && !added_file.empty()) {
        const auto now = count_records(added_file, added_table);
        readable = readable && now && added_before;
        if (now && added_before) {
            any_change = any_change || *now != *added_before;
            all_changes = all_changes && *now == *added_before + done.transferred;
        }
    }
    if (readable && any_change && all_changes) {
        done.outcome = TransferOutcome::done;
        done.error_after_commit = failure;
        return done;
    }
    TransferResult result = failed(failure);
    result.outcome_unknown = !readable || any_change;
    return result;
}

}  // namespace

bool same_table(const TransferSide& a, const TransferSide& b) {
    if (!db::same_table_name(a.db_table, b.db_table)) return false;
    return same_file(a.file(), b.file()) || a.file() == b.file();
}

struct EventTransfer::Opened {
    TransferOutcome outcome = TransferOutcome::done;
    std::string failure;  // why the file did not open, where known: damage or a lock, named
    std::shared_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> table;
};

std::shared_ptr<db::Database> EventTransfer::database(const TransferSide& side, std::string* why) {
    const auto found = db::Database::resolve_path(side.file());
    if (!found) return nullptr;
    auto& database = databases_[*found];
    // What kept the file from being used, where the user can be told: damage, or a lock
    // another program holds.
    const auto refuse = [&](const RuntimeError& e) -> std::shared_ptr<db::Database> {
        databases_.erase(*found);
        // A file that cannot be found is said by the window's own words alone.
        if (why && e.number() != error_number::could_not_find_file) *why = events_file_failure_text(e, *found);
        return nullptr;
    };
    // Before anything is read or written through it (and so before a transaction begins):
    // the connection works on the file at the name as it is. A file put in the place of
    // the one opened, or a copy written over it (whose change counter may equal the one
    // the connection read, so SQLite would keep its cached pages), is opened afresh and
    // checked whole.
    if (database) {
        try {
            const auto check_reopened = [&](db::Database& reopened) {
                check(reopened.path(), [&] { event_store_detail::check_whole(reopened); });
            };
            if (database->follow_file_at_path(check_reopened) == db::FileAtPath::missing) database.reset();
        } catch (const FatalError&) {
            throw;
        } catch (const RuntimeError& e) {
            return refuse(e);
        }
    }
    if (!database) {
        // A move killed part-way may have left its super-journal in the folder.
        db::SuperJournalsCleared cleared = db::remove_stale_super_journals(std::filesystem::path(*found).parent_path());
        for (auto& settled : cleared.settled) cleared_.settled.push_back(std::move(settled));
        for (auto& left : cleared.left) cleared_.left.push_back(std::move(left));
        try {
            // Checked whole as the start-up checks the events database (unless the record
            // of checks found it sound and unchanged since), so nothing is written into, or
            // moved out of, a damaged file.
            check(*found, [&] { database = event_store_detail::open_checked(*found); });
            if (!database) database = db::Database::open(*found);
        } catch (const RuntimeError& e) {
            return refuse(e);
        }
        if (on_open) on_open(*database, side);
    }
    return database;
}

void EventTransfer::check(const std::string& path, const std::function<void()>& check_whole) const {
    if (checks_folder_.empty()) return check_whole();
    FileChecks{checks_folder_}.check_when_changed(path, [&] {
        check_whole();
        return true;
    });
}

EventTransfer::Opened EventTransfer::open(const TransferSide& side, bool source) {
    Opened opened;
    opened.database = database(side, &opened.failure);
    if (!opened.database) {
        opened.outcome = source ? TransferOutcome::source_database : TransferOutcome::destination_database;
        return opened;
    }
    try {
        opened.table = opened.database->open_table(side.db_table);
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        opened.outcome = source ? TransferOutcome::source_table : TransferOutcome::destination_table;
        // A file another program has locked since it was opened, or one that cannot be read,
        // is no missing table.
        if (e.number() != error_number::object_not_found) {
            opened.outcome = source ? TransferOutcome::source_database : TransferOutcome::destination_database;
            opened.failure = events_file_failure_text(e, side.file());
        }
    }
    return opened;
}

std::optional<std::vector<std::string>> EventTransfer::tables(const TransferSide& side, std::string* why) {
    auto db = database(side, why);
    if (!db) return std::nullopt;
    try {
        return event_table_names(*db);
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        // Locked by another program since it was opened, or unreadable: told as a file that
        // does not open.
        if (why) *why = events_file_failure_text(e, side.file());
        return std::nullopt;
    }
}

SideEvents EventTransfer::events(const TransferSide& side) {
    SideEvents result;
    auto opened = open(side, true);
    result.outcome = opened.outcome;
    result.failure = opened.failure;
    if (result.outcome != TransferOutcome::done) return result;
    const auto& fields = listed_fields();
    const auto add_line = [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        result.lines.push_back({line_text([&](std::size_t i) { return v[i].text_or_empty(); }), mark});
    };
    try {
        opened.table->read_all(kNameEventIndex, fields, add_line);
    } catch (const RuntimeError& e) {
        if (e.number() == db::detail::record_locked) {
            result.lines.clear();
            result.outcome = TransferOutcome::source_database;
            result.failure = locked_side_text(side);
            return result;
        }
        if (e.number() != error_number::object_not_found) throw;
        result.lines.clear();
        opened.table->read_all("", fields, add_line);  // a table without its name index
    }
    return result;
}

TransferResult EventTransfer::transfer(const TransferSide& from, const TransferLine* event,
                                       const TransferSide& to, bool move, const TransferProgress& progress) {
    // Both files are opened and checked before anything is written.
    auto source = open(from, true);
    if (source.outcome != TransferOutcome::done) return refused(source.outcome, source.failure);
    auto destination = open(to, false);
    if (destination.outcome != TransferOutcome::done) return refused(destination.outcome, destination.failure);

    TransferResult result;
    std::vector<db::Bookmark> removed;  // the source records the transaction deletes
    std::optional<long> added_before;
    try {
        added_before = destination.table->record_count();
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        if (is_lock(e)) return refused(TransferOutcome::destination_database, locked_side_text(to));
        return failed(e.description());
    }
    try {
        // The source is read on a connection of its own: the one that writes keeps its
        // changes to itself until the commit, when the reading has ended.
        std::shared_ptr<db::Database> reader = source.database;
        if (reader == destination.database) reader = db::Database::open(reader->path());
        auto reading = reader->open_table(from.db_table);
        // A move deletes from the source in the transaction that adds to the destination,
        // and holds the source's write lock from before it reads the source to the commit:
        // no other connection or program changes a record between its copy and its
        // deletion, so the record deleted holds what was copied. A copy only adds.
        std::optional<db::TwoFileTransaction> both;
        std::optional<db::Transaction> one;
        if (move) {
            both.emplace(*destination.database, source.database->path());
            both->hold(from.db_table);
        } else {
            one.emplace(*destination.database);
        }
        std::optional<db::Bookmark> chosen;
        if (event) {
            chosen = record_of(*reading, *event);
            if (!chosen) return outcome(TransferOutcome::source_event);
            try {
                reading->go_to(*chosen);
            } catch (const RuntimeError& e) {
                if (e.number() != error_number::invalid_bookmark) throw;
                return outcome(TransferOutcome::source_event);
            }
            // The event its line names, or another by now: a record that holds another
            // event since the list was read is neither copied nor deleted.
            if (line_of(*reading) != event->text) return outcome(TransferOutcome::source_changed);
            // The record as found in the file at the name, which a move deletes: the line's
            // own bookmark names the file the list was read from, which may have been
            // replaced since by a copy whose row holds the event (found there by its key).
            chosen = reading->bookmark();
        }
        const auto transfer_one = [&](std::span<const db::Value> values, const db::Bookmark& mark) {
            if (add_copy(values, *destination.table)) {
                if (both) {
                    removed.push_back(mark);
                    both->delete_record(mark);
                    result.deleted.push_back(mark.text());
                }
                ++result.transferred;
            } else {
                ++result.kept_back;
            }
        };
        if (event) {
            std::vector<db::Value> values;
            for (const std::string& name : carried_fields()) values.push_back(reading->get(name));
            transfer_one(values, *chosen);
        } else {
            const long total = reading->record_count();
            long done = 0;
            reading->read_all("", carried_fields(),
                                             [&](std::span<const db::Value> values, const db::Bookmark& mark) {
                                                 transfer_one(values, mark);
                                                 if (progress && !progress(++done, total)) throw Cancelled{};
                                             });
        }
        if (both) both->commit();
        if (one) one->commit();
    } catch (const Cancelled&) {
        return outcome(TransferOutcome::cancelled);
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        // A lock is met before anything is final (SQLite writes nothing of a commit until it
        // holds every file it writes): both files are as they were, and the one another
        // program holds is named.
        if (is_lock(e)) return locked_one_of(e, from, to);
        // The transaction is gone (rolled back, or committed before the error): the
        // files tell which.
        return read_back(e.description(), result, source.database->path(), from.db_table, removed,
                         destination.database->path(), to.db_table, added_before);
    }
    return result;
}

TransferResult EventTransfer::copy_event(const TransferSide& from, const TransferLine& event, const TransferSide& to) {
    TransferResult result = transfer(from, &event, to, false, {});
    if (result.kept_back) result.outcome = TransferOutcome::duplicate;
    return result;
}

TransferResult EventTransfer::move_event(const TransferSide& from, const TransferLine& event, const TransferSide& to) {
    TransferResult result = transfer(from, &event, to, true, {});
    if (result.kept_back) result.outcome = TransferOutcome::duplicate;
    return result;
}

TransferResult EventTransfer::copy_all(const TransferSide& from, const TransferSide& to,
                                       const TransferProgress& progress) {
    return transfer(from, nullptr, to, false, progress);
}

TransferResult EventTransfer::move_all(const TransferSide& from, const TransferSide& to,
                                       const TransferProgress& progress) {
    return transfer(from, nullptr, to, true, progress);
}

TransferResult EventTransfer::delete_event(const TransferSide& side, const TransferLine& line) {
    auto opened = open(side, true);
    if (opened.outcome != TransferOutcome::done) return refused(opened.outcome, opened.failure);
    std::optional<db::Bookmark> mark;
    try {
        mark = record_of(*opened.table, line);
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        if (is_lock(e)) return refused(TransferOutcome::source_database, locked_side_text(side));
        return failed(e.description());
    }
    if (!mark) return outcome(TransferOutcome::source_event);
    const TransferResult done{TransferOutcome::done, 1, 0, {}, {mark->text()}, {}, false};
    db::DeleteOutcome deleted = db::DeleteOutcome::not_there;
    try {
        // The record is deleted only while it holds the event its line names: one that
        // holds another event by now (written over by another window or program) stays.
        deleted = opened.table->delete_as_shown(
            *mark, [&](const db::Recordset& record, const db::Bookmark&) { return line_of(record) == line.text; });
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        if (is_lock(e)) return refused(TransferOutcome::source_database, locked_side_text(side));
        return read_back(e.description(), done, opened.database->path(), side.db_table, {*mark}, {}, {}, {});
    }
    if (deleted == db::DeleteOutcome::not_there) return outcome(TransferOutcome::source_event);
    if (deleted == db::DeleteOutcome::changed) return outcome(TransferOutcome::source_changed);
    return done;
}

TransferResult EventTransfer::delete_all(const TransferSide& side) {
    auto opened = open(side, true);
    if (opened.outcome != TransferOutcome::done) return refused(opened.outcome, opened.failure);
    // Every event of the table, read and deleted in one unit that takes the file's write
    // lock first: an event another program adds or renames meanwhile waits for the end,
    // and the table is empty when it ends (or, on a failure, as it was).
    std::vector<db::Bookmark> marks;
    const auto all_deleted = [&] {
        TransferResult done;
        done.transferred = static_cast<long>(marks.size());
        for (const db::Bookmark& mark : marks) done.deleted.push_back(mark.text());
        return done;
    };
    try {
        db::TwoFileTransaction unit(*opened.database, opened.database->path());
        unit.hold(side.db_table);
        opened.table->read_all("", listed_fields(),
                               [&](std::span<const db::Value>, const db::Bookmark& mark) { marks.push_back(mark); });
        for (const db::Bookmark& mark : marks) unit.delete_record(mark);
        unit.commit();
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        if (is_lock(e)) return refused(TransferOutcome::source_database, locked_side_text(side));
        return read_back(e.description(), all_deleted(), opened.database->path(), side.db_table, marks, {}, {}, {});
    }
    return all_deleted();
}

TransferResult EventTransfer::delete_table(const TransferSide& side, const std::string& table) {
    std::string why;
    auto db = database(side, &why);
    if (!db) return refused(TransferOutcome::source_database, why);
    try {
        for (const std::string& name : event_table_names(*db)) {
            if (!db::same_table_name(name, table)) continue;
            db->delete_table(name);
            return TransferResult{TransferOutcome::done, 1, 0, {}, {}, {}, false};
        }
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        if (is_lock(e)) return refused(TransferOutcome::source_database, locked_side_text(side));
        return failed(e.description());
    }
    return outcome(TransferOutcome::source_table);
}

void EventTransfer::close() {
    for (auto& [path, database] : databases_) database->close();
    databases_.clear();
}

std::vector<std::string> EventTransfer::take_told() { return db::super_journals_told(cleared_); }

}  // namespace velmorak
