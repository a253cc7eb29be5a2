#pragma once
// The rules of the window "OPEN AND CREATE EVENT DATABASES AND TABLES": choosing the
// events database file and the event table that become the program's active table,
// making new databases and tables, and deleting them.
//
// The window works on the active events database and table itself: a click on a
// database opens it at once, a click on a table opens it at once (each opening shows
// the names on the main window and remembers them in the options). "OPEN SELECTED
// TABLE" keeps the last choice; "EXIT" opens again the database and table that were
// active when the window was opened, and where there were none (the start could not open
// or make one), goes back to the main window without an events database: the window always
// has a way out. Every step that needs the chosen database acts on
// the file SELECTED DATABASE names and the table list shows, in the folder it was chosen
// in, whatever folder the folder list has moved to since.

#include "core/messages.h"
#include "data/event_store.h"
#include "data/event_tables.h"
#include "windows/shell/tool_commands.h"

#include <string>
#include <vector>

namespace velmorak {

inline constexpr const char* kEventsDatabaseCaption = "OPEN AND CREATE EVENT DATABASES AND TABLES";

// What the window shows besides the folder and file lists.
struct EventsDatabaseView {
    std::string sel_file;            // the chosen database, in capitals, without ".zod.mdb"
    std::string sel_table;           // the chosen table, in capitals
    std::vector<std::string> tables; // the chosen database's tables
    int chosen_table = -1;           // the line of the table clicked last in `tables`, -1 for none
    std::string chosen_folder;       // the folder of the chosen database (no final separator)
    std::string chosen_file;         // the chosen database's file name as listed, "" for none
    bool del_database = false;       // "DELETE SELECTED DATABASE"
    bool del_table = false;          // "DELETE SELECTED TABLE"
    bool frame_database = false;     // the new database's name box
    bool frame_table = false;        // the new table's name box
    bool saved_pair = true;          // there is a saved database and table for "EXIT" to go back to
};

class EventsDatabaseModel {
public:
    EventsDatabaseModel(EventStore& store, EventsLocation& location, const SavedEventsLocation& saved,
                        Messages& messages)
        : store_(store), location_(location), saved_(saved), messages_(messages) {}

    // A fresh opening: nothing chosen, the name boxes and delete buttons hidden.
    // Returns the folder the file list opens at: the active database's.
    std::string open();
    // The folder list moved: its files are those a click chooses among and where a new
    // database is made. The chosen database stays open and chosen, and db_path its folder.
    void folder_changed(const std::string& folder);
    // A click on a database file of the folder list's folder: it becomes the active
    // database and its tables are listed. A file that does not open is told (one another
    // program holds locked, with that program named); the table list and the labels keep
    // what they had, and the file they name stays the chosen one.
    void choose_database(const std::string& file_name);
    // A click on a table of the list: it becomes the active table, opened from the chosen
    // database.
    void choose_table(const std::string& table);

    void show_database_frame(bool visible) { view_.frame_database = visible; }
    void show_table_frame(bool visible) { view_.frame_table = visible; }
    // "CREATE DATABASE": makes `name.zod.mdb` in the folder list's folder and chooses it.
    // Returns the new file's name ("" when none was made). An empty or blank name makes
    // nothing.
    std::string create_database(const std::string& name);
    // "CREATE TABLE": makes the table in the chosen database and makes it the active
    // table; the table list shows it, not chosen.
    void create_table(const std::string& name);
    // "DELETE SELECTED DATABASE", after a Yes to a question naming the file, of a file
    // without tables; never the database active when the window was opened, by any path,
    // nor its path in other capitals (active_file_match), which are refused before anything
    // is asked, naming the active database. True when the file was deleted (the file list
    // must be read again).
    bool delete_database();
    // "DELETE SELECTED TABLE": the table clicked last, after a Yes to a question naming it
    // and its file; never one of a file DELETE SELECTED DATABASE refuses as the active one
    // (active_file_match), refused before anything is asked, naming the active database. A
    // copy of the active database in another folder is another file.
    void delete_table();
    // "OPEN SELECTED TABLE": true when the window may be left (a table is chosen), with the
    // database and table the labels show open and active (opened again where a file
    // clicked since did not open; told, and the window stays, where they no longer open).
    bool leave_with_choice();
    // "EXIT": the saved database and table are opened again; where there is no saved pair,
    // the program goes on without an events database, as it was when the window opened.
    void leave_without_choice();

    const EventsDatabaseView& view() const { return view_; }
    const std::string& folder() const { return folder_; }

private:
    void tell(const char* title, const char* text, MessageIcon icon = MessageIcon::Information);
    // "Error opening database" for a file (its path) that did not open, in one message with
    // `why` where the opening said why (damage); for one another program holds locked, with
    // the file and that program named.
    void tell_not_opened(const std::string& file, const std::string& why);
    // The window's words, then the lock of the program holding `path`, named.
    void tell_locked(const std::string& words, const std::string& path);
    // The window's words, then why the events file could not be used: a lock with the
    // program holding it, any other failure in its own words (which name the file).
    void tell_failure(const std::string& words, const RuntimeError& error);
    bool ask(const char* title, const std::string& text);
    // The chosen database is the one active when the window was opened, or its path in other
    // capitals (active_file_match): told, under `title`, in the words of what `deleting` asked.
    bool refused_as_active(const char* title, Deleting deleting);
    // A click on the file `file_name` of `folder` (the folder list's, or the chosen
    // database's when it is listed afresh).
    void choose_database_in(const std::string& folder, const std::string& file_name);
    // Opens `file_name` of `folder` as the active database; tells a file that does not open.
    bool open_database_at(const std::string& folder, const std::string& file_name);
    // Opens the database the labels and the table list show chosen; false (told) when none
    // is chosen or it does not open.
    bool open_chosen_database();
    // The main window saved a database and a table in use as it opened the window.
    bool has_saved_pair() const;
    // The location names the chosen database, and a database is open.
    bool chosen_database_active() const;
    // The chosen database's path, "" for none.
    std::string chosen_database() const;
    // The view's line of the table clicked last.
    void mark_chosen_table();

    EventStore& store_;
    EventsLocation& location_;
    const SavedEventsLocation& saved_;
    Messages& messages_;
    EventsDatabaseView view_;
    std::string folder_;         // the folder list's path, without a final separator
    std::string clicked_table_;  // the table last clicked, also when it did not open (the one
                                 // sel_table shows while it shows one)
};

}  // namespace velmorak
