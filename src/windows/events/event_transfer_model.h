#pragma once
// The rules of the window "MOVE/COPY EVENTS FROM ONE TABLE TO ANOTHER": two mirrored
// sides, each walking down from a folder to an events database, a table and its
// events; buttons that copy, move or delete the chosen event or every event, and
// delete a side's table.
//
// The sides' choices (folder, file, table) last for the whole run of the program, so a
// later opening starts with empty lists but the same sides. The transfers work on
// connections of their own (EventTransfer); leaving the window opens again the
// active database and table of the moment it was opened.

#include "core/messages.h"
#include "data/chart_slots.h"
#include "data/entry_window_model.h"
#include "data/event_store.h"
#include "data/event_transfer.h"
#include "platform/db/sqlite_support.h"
#include "windows/shell/tool_commands.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmorak {

inline constexpr const char* kEventTransferCaption = "MOVE/COPY EVENTS FROM ONE TABLE TO ANOTHER";

enum class Side { left = 0, right = 1 };
inline Side other_side(Side s) { return s == Side::left ? Side::right : Side::left; }

// The sides' choices; they live as long as the program.
using TransferSides = std::array<TransferSide, 2>;

// What the window shows of a whole-table run: `begin` once the tables are checked (the
// busy pointer), `step` after each event transferred (the progress; false cancels), and
// `end` as the run ends, before anything about it is told (the pointer back, the progress
// gone). A run refused before it begins shows no progress, and nothing covers a message.
struct AllEventsRun {
    std::function<void()> begin;
    TransferProgress step;
    std::function<void()> end;
};

// What one side's lists show.
struct SideView {
    std::vector<std::string> tables;
    int chosen_table = -1;
    std::vector<TransferLine> events;
    int chosen_event = -1;
    // The file the table list was read from: another file chosen on the side that does not
    // open leaves the list as it was, and a table clicked in it reads the side's own file
    // first.
    std::string tables_of;
};

class EventTransferModel {
public:
    // The sides' tables as given count as chosen in the sides' files (a later opening acts on
    // them without a new choice).
    EventTransferModel(TransferSides& sides, EventStore& store, EventsLocation& location, EntryWindowModel& entry,
                       ChartSlots& slots, const SavedEventsLocation& saved, Messages& messages);

    // A fresh opening: the tables and events lists empty. Returns the folder both file
    // lists open at: the active database's.
    std::string open();

    // A click on a database file of a side's folder: the side's folder and file, and
    // its table list. A file that does not open (gone, damaged, or held locked by another
    // program) is told, naming it and why where that is known, and leaves the table list,
    // the side's table name and its events list as they were. A table chosen in another
    // file than the side names no longer counts there: every button that needs the side's
    // table refuses until one of the side's own file is chosen. False where the file did not
    // open.
    bool choose_database(Side side, const std::string& folder, const std::string& file);
    // A click on a table of a side: the side's table, and its events list. A line of a list
    // read from another file than the side names (one that did not open when it was chosen)
    // reads the side's file afresh first: its own tables are listed, and the name clicked is
    // chosen only where that file holds it. A file that does not open, or a table that
    // cannot be read, is told and changes nothing.
    void choose_table(Side side, int line);
    void choose_event(Side side, int line);
    // The side's file, to be marked in a file list showing `folder` (without a final
    // separator): "" where the side's file is of another folder or none is chosen.
    std::string file_shown_chosen(Side side, const std::string& folder) const;

    // The one-event buttons. `to` is the side that receives the event (the arrow of
    // the caption); a double click on an event copies it to the other side. A side whose
    // file or table does not open is told in one message, and no list is read afresh.
    void copy_event(Side to);
    void move_event(Side to);
    // Deletes the chosen event of `side`, after a Yes; a file that does not open is told
    // before anything is asked.
    void delete_event(Side side);

    // The whole-table buttons. A side whose file or table does not open is told in one
    // message, after which the source's events list is empty and the destination's as it
    // was; nothing else is listed afresh.
    void copy_all(Side to, const AllEventsRun& run = {});
    void move_all(Side to, const AllEventsRun& run = {});
    // Deletes every event of the side's table after a Yes, also on a later opening whose
    // list is empty. The question names the table and its file.
    void delete_all(Side side);
    // Deletes the table chosen in the side's table list, after a Yes to a question naming
    // it and its file; never a table of a file SELECT's DELETE SELECTED DATABASE refuses as
    // the database active when the window was opened (active_file_match): the active file by
    // any path, or its path in other capitals.
    void delete_table(Side side);

    // EXIT (and the close box): the transfer connections let go, the active table of
    // the opening opened again, and bookmarks of events gone from it forgotten.
    void leave();

    const SideView& view(Side side) const { return views_[index(side)]; }
    const TransferSide& side(Side s) const { return sides_[index(s)]; }
    EventTransfer& transfer() { return transfer_; }

private:
    static std::size_t index(Side s) { return static_cast<std::size_t>(s); }
    // Both sides (or one) have a table chosen in the side's own file, and not the same one;
    // tells why not.
    bool check_tables(bool left, bool right);
    // The side's table was chosen in the file the side names.
    bool table_counts(Side side) const;
    // Why a side's table does not count: the file it names and the one its table was
    // chosen in ("" where it has no table).
    std::string table_not_of_file_text(Side side) const;
    // "NO TABLE SELECTED": the window's `words`, then table_not_of_file_text where it says why.
    void tell_no_table(Side side, const std::string& words);
    // An event of the side's list is chosen; else tells so, with the `verb` of the button.
    bool event_chosen(Side side, const char* verb);
    // The chosen line of the side's list.
    TransferLine chosen_line(Side side) const;
    // Reads the events of the table `s` names into `lines`, telling what kept them from
    // being read (as fill_events).
    TransferOutcome read_events(const TransferSide& s, std::vector<TransferLine>& lines);
    // Lists the side's table afresh, telling what kept it from being read: done,
    // source_database, source_table (also for a side without a table) or failed. A file
    // that does not open leaves the list as it was.
    TransferOutcome fill_events(Side side);
    // Lists the tables of the side's file; a file that does not open is told, and the
    // list stays as it was (false).
    bool fill_tables(Side side);
    // The side's events list emptied, as a whole-table run empties its source's before
    // it opens the files.
    void clear_events(Side side);
    // Tells what stopped a transfer of one event from the side `from` (to the side `to`,
    // none for a delete), naming the event, the file and the table; true when it was done.
    bool told_one(const TransferResult& result, const TransferLine& line, Side from, std::optional<Side> to);
    // Tells that the chosen event of `side` was not copied, moved or deleted (`verb`, and
    // `done` its past participle) as its record holds another event than its line names,
    // and lists the side afresh; false when the record held the event.
    bool told_changed(const TransferResult& result, Side side, const char* verb, const char* done);
    // Tells how a whole-table run (`run`, its button's name) ended; true when a side did
    // not open, after which no list is read afresh.
    bool tell_all(const TransferResult& result, const char* run);
    void tell(const std::string& title, const std::string& text);
    // Tells what opening a side met in its folder (EventTransfer::take_told), in one message.
    void tell_what_opening_met();
    // Where the side's file did not open when it was last chosen or read: that it does not,
    // and what to choose instead; "" where it opened.
    std::string not_opened_advice(Side side) const;
    // Whether the side's file did not open for a cause that is still there (damage, no such
    // file: not another program's lock) and is unchanged since (the same file, size and
    // times): reading it again would only tell the same.
    bool known_not_to_open(Side side) const;

    TransferSides& sides_;
    EventStore& store_;
    EventsLocation& location_;
    EntryWindowModel& entry_;
    ChartSlots& slots_;
    const SavedEventsLocation& saved_;
    Messages& messages_;
    EventTransfer transfer_;
    std::array<SideView, 2> views_;
    // The file each side's table was chosen in; it lasts as the sides do.
    std::array<std::string, 2> table_chosen_in_;
    // A side's file that did not open as it was last read: its path, whether another
    // program's lock kept it, and the file as it was then (or that there was none).
    struct NotOpened {
        std::string file;
        bool locked = false;
        db::detail::FileLook look;
    };
    std::array<std::optional<NotOpened>, 2> not_opened_;
    // The bookmarks of the events moved to other tables while the window is open, with
    // where they went.
    std::vector<std::pair<std::string, MovedEvent>> moved_;
    void note_moved(const TransferResult& result, Side to);
};

}  // namespace velmorak
