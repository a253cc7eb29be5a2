#pragma once
// The event store: the active events database and event table, saving the entry
// window into it, loading records into chart slots, stepping through the listing
// tables, and moving events between the entry window and the chart slots.
//
// One events database and one event table are active at a time (EventsLocation).
// The window side effects (captions, menus, the whole-window check, the hourglass)
// go through EventStoreHooks, messages through Messages, and the remembered
// location and save mode through EventOptions.

#include "core/messages.h"
#include "data/chart_slots.h"
#include "data/entry_window_model.h"
#include "data/event_options.h"
#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// Separator between a folder and a file name; db_path ends in it.
inline constexpr char kFolderSeparator = '/';
inline constexpr std::string_view kEventsFileEnding = ".zod.mdb";
inline constexpr std::string_view kDefaultEventsDatabase = "Velmorak";
inline constexpr std::string_view kDefaultEventsTable = "Events";
// What a command that needs the events database says when none is open.
inline constexpr const char* kNoEventsDatabaseText =
    "No events database is open: the events database could not be opened when VELMORAK started. "
    "Choose one with SELECT on the main window (OPEN AND CREATE EVENT DATABASES AND TABLES).";

// Where an event moved out of its table by ORGANISE EVENTS went: a panel may still hold
// the bookmark of its record, which is gone, and a save or a delete of it then says where
// the event is now.
struct MovedEvent {
    std::string file;   // the events database it was moved into
    std::string table;  // ... and the event table there
};

// The active events location.
struct EventsLocation {
    std::shared_ptr<db::Database> events_database;
    std::unique_ptr<db::Recordset> events_recordset;
    // The database the table above belongs to: a newly opened database does not
    // close the table of the previous one until another table is opened.
    std::shared_ptr<db::Database> recordset_database;
    std::string db_path;   // folder, ending in kFolderSeparator
    std::string db_name;   // file name with ".zod.mdb"
    std::string db_table;
    std::string events_index;
    // Bookmarks of the event search window's list.
    std::vector<std::string> event_bookmarks;
    // The events moved to other tables in this run, by the bookmark of the record they
    // were moved out of (its record_text).
    std::map<std::string, MovedEvent> moved_events;
    // The events databases found written over or replaced at their names while open in
    // this run (by path): an event read there that the file at the name does not hold is
    // said to be missing from the file as it is now, not deleted.
    std::set<std::string> files_replaced;

    // The file the active table is read from: the table's own database, else the file named.
    std::string table_file() const { return recordset_database ? recordset_database->path() : db_path + db_name; }
};

// When a command that puts another event into the entry window, or ends the program,
// leaves the box holding the focus there. `first`, before anything is asked: what is asked
// about is the event as the box's rule makes it, and a box its rule refuses stops the
// command (the chart window's SAVE). `on_save`, only once the edit is to be saved (the
// question answered Yes, or the save mode saving at once): New, Edit active event, Save
// active event and EXIT PROGRAM save nothing of the window's own (the last two save the
// active panel's event), so an edit let go goes whatever the box holds.
enum class FocusedBoxLeft { first, on_save };

// Where a save is asked for. A refusal ends with the command that saves the event again from
// there: the entry window's SAVE EVENT or ADD EVENT (its own buttons, or the question one of
// its steps asks), the moment window's SAVE, or, for an event kept on a main-window panel
// (Save active event, Copy to Event Number with the entry window hidden, the chart window's
// new time), Save active event on that panel.
struct SaveAskedFrom {
    enum class Place { entry_window, main_window_event, moment };
    Place place = Place::entry_window;
    int panel = 0;  // the main window's event (1 to 4) that keeps the event

    static SaveAskedFrom main_window_event(int panel) { return {Place::main_window_event, panel}; }
    static SaveAskedFrom moment() { return {Place::moment, 0}; }
};

// What a stored event holding what an event may not is told with when it is shown in the
// entry window to be edited.
inline constexpr const char* kPutRightInEntryWindow =
    "Put these right in the event window before the event is used.";

// What the event store asks of the windows. Every hook does nothing by default.
class EventStoreHooks {
public:
    virtual ~EventStoreHooks() = default;
    // Captions of the main window's labels Ac_db and Ac_table.
    virtual void show_events_database_caption(const std::string& /*caption*/) {}
    virtual void show_events_table_caption(const std::string& /*caption*/) {}
    // The text of the event search window's index list.
    virtual void show_index_name(const std::string& /*index*/) {}
    virtual void set_chart_menus() {}
    virtual void apply_display_options() {}
    virtual void build_event_description(int /*slot*/) {}
    // The whole-window check of the entry window; lists the faults itself.
    virtual bool validate_event_entry() { return true; }
    // Runs the rule of the entry window's box holding the focus as leaving it would (a zone
    // typed there fills its meridian and saving); false when the rule refused the box
    // (told, the focus kept on it).
    virtual bool leave_focused_box() { return true; }
    // The hourglass pointer on or off.
    virtual void set_busy(bool /*busy*/) {}
    virtual void show_entry_window() {}
    virtual void hide_entry_window() {}
    // The computer's local clock.
    virtual LocalDateTime local_now() { return local_date_time_now(); }
};

// What a delete (or a copy or move: `not_done` says what was not done) says of an event
// whose record in `table` holds another event (another surname, first name, event or
// version) than the user was shown, with `advice` on how to see it as it is now.
std::string changed_since_shown(const std::string& table, const std::string& advice,
                                const std::string& not_done = "Nothing has been deleted.");

// True when a name typed by the user is only a name: no folder separator, no drive
// colon, not "." or "..". Used for database and table names.
bool is_plain_name(std::string_view name);

class EventStore {
public:
    EventStore(EventsLocation& location, ChartSlots& chart_slots, EntryWindowModel& entry,
               EventOptions& options, EventStoreHooks& hooks, Messages& messages,
               std::string app_folder)
        : location_(location), slots_(chart_slots), entry_(entry), options_(options),
          hooks_(hooks), messages_(messages), app_folder_(std::move(app_folder)) {}

    // --- The events database and event table ---

    // Creates `path` + the trimmed name + ".zod.mdb" and makes it the active database
    // (no table active yet). The file is made whole or not at all: under a working name,
    // with the event table `first_table` in it where one is named (the start's "Events"),
    // and given its name once it is on the disk. Where there is no room for it nothing of
    // it is left, and the refusal (db::detail::NoRoom) goes to the caller. When it fails
    // otherwise (the file exists, the folder cannot be written) `path` becomes the data
    // folder and the file of that name there is opened; a failure of that opening goes to
    // the caller. A name that is not a plain name is refused with a message; returns false
    // then.
    bool create_events_database(std::string& path, std::string_view name, std::string_view first_table = {});
    // Creates the event table `name` (trimmed) with its fields and indexes and makes
    // it the active table; an existing table of that name is opened instead. A name
    // that is not a plain name is refused with a message; returns false then.
    bool create_events_table(std::string_view name);
    // Opens db_path + db_name; on failure empties db_name and db_table. Every events
    // database is checked whole as it is opened (SQLite's quick check): a damaged one
    // is said to be damaged, left as it is and not opened, before anything is written.
    // Where `why` is given, what would be said of a damaged file (or an undecided journal)
    // is put there instead, for the caller's one message; it is emptied otherwise.
    void open_events_database(std::string* why = nullptr);
    // Opens db_table of the active database; on failure empties db_table.
    void open_events_table();
    // Start-up: the remembered database and table, or the default ones. A remembered
    // database that is damaged, locked by another program or no file is named, left as it
    // is, and the default one opened (none when that is the file, or is damaged, locked or
    // no file too: the start goes on without an events database), all told in one message;
    // a remembered table that has vanished is said before the table "Events" takes its
    // place. A folder remembered empty is the data folder, and a name remembered blank names
    // no database, as no name does. The option record's writes that remember what was opened
    // are no part of opening it: one that option.mdb refuses (no room, a lock) is told as
    // option.mdb's, in the same message, and the start goes on with what it opened.
    void open_events_database_at_start();
    // Whether an events database is open; where none is (the start went on without one),
    // says so in one message and how to choose one. Every command that reads or writes
    // events asks this first.
    bool events_database_open();

    // --- Saving ---

    // Writes the window into the record being edited or added (fields 1 to 53), what the
    // window has no box for mended first as its words said (mend_beyond_boxes).
    void write_event_record_from_form();
    // Edits the record named by event_bookmark, or adds a new one when it is empty.
    // A refused save is shown to the user, with the command that saves again where it was
    // asked (`from`), and leaves the table as it was; so is a bookmark whose record the
    // active table does not hold (bookmark_refusal). Returns true when the record was
    // written. After an edit, every main-window event (slots 1 to 4) read from that record
    // that held it as it was before the save (or holds what was saved) holds what was
    // saved, with the window's new bookmark, and so does its epoch slot; a panel holding a
    // variant of the record keeps it.
    bool save_event(const SaveAskedFrom& from = {});
    // Applies the save mode before the window moves on; ok false means the whole-
    // window check failed or the table refused the save (told to the user with what to do
    // instead), and the caller should stay where it is. The edit stays marked as changed,
    // to be asked about again by the next step that would drop it, unless the refusal was
    // a duplicate of another event's key: that counts as answered, as after a save, since
    // every later save would be refused alike until one of the four key fields changes.
    void save_changed_event_prompt(bool force, bool& ok, const SaveAskedFrom& from = {});
    // True when the entry window holds edits that exist nowhere else: it has changed
    // since it was filled, and its event (fields 1 to 53 as a slot holds them) is on no
    // main-window panel (slots 1 to 4) and is not what its record holds.
    bool entry_edits_kept_nowhere() const;
    // Before the main window's New, Edit active event, Save active event and EXIT PROGRAM
    // put another event into the entry window or end: edits kept nowhere else go through
    // the save mode, the question naming the event; any other edit is let go without a
    // question (the flag cleared), as it is kept on a panel or in its record. ok as above.
    // `focused_box` says when the box holding the focus is left (leave_focused_box).
    void settle_entry_edits(bool& ok, FocusedBoxLeft focused_box = FocusedBoxLeft::first);

    // --- Chart slots ---

    // Columns 1 to 54 of the slot from the current record, defaults for Null fields.
    // A record that holds what an event may not (stored_record_faults: a field without a
    // value held to the rules as an empty box) is not loaded: a message names the event and
    // its faults, the slot keeps what it held, and the result is false.
    bool load_event_into_slot(int slot);

    // --- The listing tables ---

    void next_event_in_tables(bool& restart, bool& done, std::int16_t& table_no);

    // --- The entry window ---

    void show_slot_in_input_form(int slot);
    // Fills the window from the record at event_bookmark. A record that holds what an
    // event may not (stored_event_faults) is shown all the same, so that the user can put
    // it right there, with a message naming the event and its faults that ends with
    // `consequence` (what became of the command; with none, nothing is told: a run over
    // many events says how many it passed over). Returns false for such an event: the
    // caller neither stores it in a slot nor charts it.
    bool show_current_event_record(const std::string& consequence = kPutRightInEntryWindow);
    // What the entry window's event, as a slot would hold it, holds that a stored event
    // may not beyond what the window's own check lists: the lines of its stored epoch and
    // of the milliseconds, which have no box to type into, each with what SAVE EVENT does
    // with it (faults_beyond_boxes). Empty when it can be stored.
    std::vector<std::string> entry_event_faults() const;
    void store_event_in_slot(int slot);
    void clear_input_form();

    // --- Bookmarks ---

    // The bookmark text of the current record of the active table.
    std::string current_bookmark() const;
    // Moves the active table to the record a bookmark text names. A bookmark of
    // another table (of this file or another, a copy of the file among them), or an
    // empty one, raises error 3159.
    void go_to_bookmark(const std::string& bookmark);
    // Why the active table cannot take the event a bookmark text names, as the user is
    // told when it would be saved (`saving`) or deleted: "" when the table holds its
    // record (it still has the primary key it was read with). Otherwise it says what was
    // found: the event was read from another file (naming it; a copy of the file among
    // them), another file has been put in the place of its own, its record now holds
    // another event, it was read from another table, the table it came from was deleted,
    // or the event was moved to another table (naming it) or deleted. Where the file may
    // hold the event under another record (put back, renamed, stored again) the advice is
    // to find it with the event search rather than add a second copy.
    // A save's advice to store the event as a new record names ADD EVENT as `from` reaches it.
    std::string bookmark_refusal(const std::string& bookmark, bool saving, const SaveAskedFrom& from = {}) const;
    // Why the record a bookmark text names cannot be read now: a lock another program holds
    // (after the one wait), told naming the program, or the error's own words. "" when the
    // active table can be read there (whether or not it holds the record).
    std::string record_read_failure(const std::string& bookmark) const;

    // --- Deleting ---

    // Deletes the active table's record that a bookmark text leads to, in one unit with
    // the check `as_shown` (asked with the record set on the record and the record's
    // bookmark as it is now) that it still holds the event the user was shown. No text when it
    // was deleted; otherwise what the user is told: for a record changed meanwhile,
    // changed_since_shown with `advice`; for one not there (or a text that is no
    // bookmark), delete_refusal, which is empty where it finds nothing to say. Errors of
    // the table pass through, nothing deleted.
    std::optional<std::string> delete_as_shown(
        const std::string& bookmark, const std::function<bool(const db::Recordset&, const db::Bookmark&)>& as_shown,
        const std::string& advice);
    // The entry window's DELETE EVENT: an event whose record the active table does not
    // hold is refused and told (bookmark_refusal); otherwise, after a Yes, the record at
    // event_bookmark is deleted in one unit with the check that it still holds the event
    // read into the window (its primary key, as a save checks); a record that holds
    // another event or is gone meanwhile is kept and told. True when
    // the record was deleted.
    bool delete_entry_event();

    const std::string& app_folder() const { return app_folder_; }

    // Before a write of an events database: the file at its name is the one written, as the
    // connection last left it (db::Database::follow_file_at_path). A file put in its place or
    // written over is opened afresh and checked whole as an opening checks it (a damaged one
    // raises 3043 and takes nothing); a hot journal that opening met is told.
    void follow_file_before_write(db::Database& database);
    // Tells the user of the hot rollback journal the last opening of `database` met and what
    // became of it (db::journal_met_text), once: a later opening that meets none tells nothing.
    void tell_journal_met(db::Database& database);
    // The program goes on with no events database open: at the start, where the default one
    // is locked by another program or something other than a file stands at its name (told
    // before); in SELECT, left by EXIT where no database and table were in use as it opened.
    void go_on_without_events_database();

private:
    db::Database& database() const;
    db::Recordset& recordset() const;
    void replace_recordset(std::unique_ptr<db::Recordset> recordset);
    void show_location_captions();
    bool refuse_unless_plain(std::string_view name);
    // The table `table` of the events database opened as the active table, in the order of
    // the name index.
    void use_table(const std::string& table);
    // The table of `table` (trimmed) made in the events database and made the active table,
    // as create_events_table makes it; an error is raised, nothing told.
    void make_events_table(const std::string& table);
    // A table that is there made the active table, as create_events_table opens one it finds.
    void open_existing_events_table(const std::string& table);
    // At the start: the table "Events" of the open database made the active table, made where
    // it is not there (true) and opened where it is; an error of either is raised, nothing
    // told (the start tells it with what it does instead).
    bool events_table_at_start();
    // Puts what the entry window has just saved into every main-window event read from
    // its record (bookmark `read_as`) that held it as `before` or holds it as `after`
    // (fields 1 to 53; see save_event).
    void show_saved_event_in_panels(const std::string& read_as, const std::vector<db::Value>& before,
                                    const std::vector<db::Value>& after);
    // Copies the entry window's event, with its bookmark, into a chart slot's columns.
    void copy_entry_into_slot(int slot);
    // The entry window's event as a slot holds it (column 0 its bookmark, the hour on the
    // 24-hour clock; column 54 empty).
    std::array<std::string, ChartSlots::kColumnCount> entry_event() const;
    // What became of a save: written, refused as a duplicate of another event's key, or
    // refused for any other cause (a lock, an input/output error, no room, a file replaced,
    // a record the table does not hold).
    enum class SaveOutcome { saved, duplicate, refused };
    SaveOutcome save_entry_event(const SaveAskedFrom& from);
    // The save mode applied to the entry window's edit, asking `question` where it asks.
    void save_after_question(const std::string& question, bool& ok, const SaveAskedFrom& from = {});
    // After a save's commit: whether the file it wrote was at its name as the commit ended.
    // Where not (another file put there meanwhile), says so (`edit`: an edit, else an
    // addition, as `from` saves them again) and returns false.
    bool written_at_the_name(bool edit, const SaveAskedFrom& from);
    // After an add's commit: the active record set on the record added and the window's
    // bookmark taken from it. Where the file at the name no longer holds it there (written
    // over or replaced just after), says so, clears the bookmark and returns false.
    bool take_added_record(const SaveAskedFrom& from);
    // bookmark_refusal of a delete; a table that cannot be read refuses with its error.
    std::string delete_refusal(const std::string& bookmark) const;
    // The start's opening of open_events_database_at_start, which tells it: what the start
    // will tell of the events database and table goes into `told_at_start`.
    void open_at_start(std::string& told_at_start);
    // One write of the option record that remembers the events database or table in use.
    // At the start a refusal is kept in not_remembered_ (the first one) and goes no further;
    // at any other time it goes to the caller.
    void remember(const std::function<void()>& write);
    // What the start says of a write the option record refused (not_remembered_), "" for
    // none; what it said is not said again.
    std::string take_not_remembered();

    EventsLocation& location_;
    ChartSlots& slots_;
    EntryWindowModel& entry_;
    EventOptions& options_;
    EventStoreHooks& hooks_;
    Messages& messages_;
    std::string app_folder_;
    bool remembering_at_start_ = false;
    std::optional<RuntimeError> not_remembered_;
};

}  // namespace velmorak
