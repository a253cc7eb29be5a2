#include "windows/events/event_transfer_model.h"

#include "core/messages.h"
#include "data/event_store_internal.h"
#include "data/event_tables.h"
#include "data/locked_files.h"

#include <algorithm>

namespace velmorak {

namespace {

constexpr const char* kProgramTitle = "VELMORAK";

const char* side_word(Side side) { return side == Side::left ? "left" : "right"; }

// A message that a side's file did not open: the words of the button or list that opened
// it ("Error opening database"), then why where that is known (damage, or the program
// holding it locked), naming the file.
std::string not_opened_text(const std::string& words, const std::string& why) {
    return why.empty() ? words : words + "\n\n" + why + "\n\nIt is left as it is.";
}

// "the table People of the events database /home/me/Other.zod.mdb", for the messages.
std::string table_of_side_text(const TransferSide& side) {
    return "the table " + side.db_table + " of the events database " + side.file();
}

// A folder as the file lists name it: without a final separator.
std::string listed_folder(std::string folder) {
    while (folder.size() > 1 && folder.back() == kFolderSeparator) folder.pop_back();
    return folder;
}

}  // namespace

EventTransferModel::EventTransferModel(TransferSides& sides, EventStore& store, EventsLocation& location,
                                       EntryWindowModel& entry, ChartSlots& slots, const SavedEventsLocation& saved,
                                       Messages& messages)
    : sides_(sides), store_(store), location_(location), entry_(entry), slots_(slots), saved_(saved),
      messages_(messages), transfer_(store.app_folder()) {
    for (Side side : {Side::left, Side::right}) {
        const TransferSide& s = sides_[index(side)];
        if (!s.db_table.empty()) table_chosen_in_[index(side)] = s.file();
    }
}

void EventTransferModel::tell(const std::string& title, const std::string& text) {
    messages_.show(title, text, MessageIcon::Information, MessageButtons::Ok);
}

void EventTransferModel::tell_what_opening_met() {
    std::string text;
    for (const std::string& told : transfer_.take_told()) text += (text.empty() ? "" : "\n\n") + told;
    if (!text.empty()) messages_.show(kProgramTitle, text, MessageIcon::Exclamation, MessageButtons::Ok);
}

std::string EventTransferModel::open() {
    views_ = {};
    return listed_folder(location_.db_path);
}

bool EventTransferModel::choose_database(Side side, const std::string& folder, const std::string& file) {
    TransferSide& s = sides_[index(side)];
    s.db_path = folder.ends_with(kFolderSeparator) ? folder : folder + kFolderSeparator;
    if (file.empty()) return true;
    // The side names the file chosen, whether or not it opens: one that does not open leaves
    // the table list and the side's table name as they were. A table chosen in another file
    // does not count on the side (table_counts), so no button takes anything of the file the
    // side names, nor of the one its lists show, until a table of its own file is chosen.
    s.db_name = file;
    return fill_tables(side);
}

bool EventTransferModel::fill_tables(Side side) {
    SideView& v = views_[index(side)];
    std::string why;
    const std::string file = sides_[index(side)].file();
    const auto tables = transfer_.tables(sides_[index(side)], &why);
    tell_what_opening_met();
    // A file that does not open (gone, damaged, or another program's lock on it) leaves the
    // table list as it was; the buttons and the list then say so.
    if (!tables) {
        not_opened_[index(side)] = NotOpened{file, held_by_another_program(file), db::detail::FileLook::of(file)};
        tell(kProgramTitle, not_opened_text("Error opening database", why));
        return false;
    }
    not_opened_[index(side)].reset();
    v.tables = *tables;
    v.chosen_table = -1;
    v.tables_of = sides_[index(side)].file();
    return true;
}

void EventTransferModel::clear_events(Side side) {
    SideView& v = views_[index(side)];
    v.events.clear();
    v.chosen_event = -1;
}

namespace {

// The same file: one name, or two names of one file.
bool same_file_named(const std::string& a, const std::string& b) {
    return !a.empty() && (a == b || same_file(a, b));
}

}  // namespace

void EventTransferModel::choose_table(Side side, int line) {
    SideView& v = views_[index(side)];
    TransferSide& s = sides_[index(side)];
    if (line < 0 || line >= static_cast<int>(v.tables.size())) {
        v.chosen_table = -1;
        s.db_table.clear();
        clear_events(side);
        return;
    }
    const std::string clicked = v.tables[static_cast<std::size_t>(line)];
    if (!same_file_named(v.tables_of, s.file())) {
        // The list is of a file chosen before the side's own (which did not open then): the
        // side's file is read first, and a name only that other file holds is no table here.
        // A file as it was when it did not open for a cause that lasts is not read again:
        // the user is told what to choose instead.
        if (known_not_to_open(side)) {
            tell(kProgramTitle, not_opened_advice(side));
            return;
        }
        if (!fill_tables(side)) return;
        const auto held = std::find_if(v.tables.begin(), v.tables.end(),
                                       [&](const std::string& name) { return db::same_table_name(name, clicked); });
        if (held == v.tables.end()) {
            tell(kProgramTitle, "The events database " + s.file() + " holds no table " + clicked +
                                    ": its own tables are listed now. Choose one of them.");
            return;
        }
        line = static_cast<int>(held - v.tables.begin());
    }
    TransferSide chosen = s;
    chosen.db_table = v.tables[static_cast<std::size_t>(line)];
    std::vector<TransferLine> lines;
    // A file that does not open is told and changes nothing: the side keeps its table and list.
    if (read_events(chosen, lines) == TransferOutcome::source_database) return;
    s.db_table = chosen.db_table;
    table_chosen_in_[index(side)] = s.file();
    v.chosen_table = line;
    v.events = std::move(lines);
    v.chosen_event = -1;
}

std::string EventTransferModel::file_shown_chosen(Side side, const std::string& folder) const {
    const TransferSide& s = sides_[index(side)];
    return listed_folder(s.db_path) == folder ? s.db_name : std::string();
}

void EventTransferModel::choose_event(Side side, int line) {
    SideView& v = views_[index(side)];
    v.chosen_event = line >= 0 && line < static_cast<int>(v.events.size()) ? line : -1;
}

TransferOutcome EventTransferModel::read_events(const TransferSide& s, std::vector<TransferLine>& lines) {
    lines.clear();
    try {
        SideEvents listed = transfer_.events(s);
        tell_what_opening_met();
        if (listed.outcome == TransferOutcome::source_database)
            tell(kProgramTitle, not_opened_text("Error opening database", listed.failure));
        else if (listed.outcome == TransferOutcome::source_table)
            tell(kProgramTitle, "Error opening table");
        lines = std::move(listed.lines);
        return listed.outcome;
    } catch (const RuntimeError& e) {
        // A lock is no damage: told as a file that does not open, with the program named.
        if (is_lock(e)) {
            tell(kProgramTitle, not_opened_text("Error opening database", locked_events_database_text(s.file())));
            return TransferOutcome::source_database;
        }
        tell("TABLE CORRUPT", "The selected table is corrupt");
        return TransferOutcome::failed;
    }
}

TransferOutcome EventTransferModel::fill_events(Side side) {
    SideView& v = views_[index(side)];
    const TransferSide& s = sides_[index(side)];
    if (s.db_table.empty()) {
        clear_events(side);
        return TransferOutcome::source_table;
    }
    std::vector<TransferLine> lines;
    const TransferOutcome read = read_events(s, lines);
    // A file that does not open leaves the list as it was.
    if (read == TransferOutcome::source_database) return read;
    v.events = std::move(lines);
    v.chosen_event = -1;
    return read;
}

bool EventTransferModel::table_counts(Side side) const {
    const TransferSide& s = sides_[index(side)];
    return s.chosen() && same_file_named(table_chosen_in_[index(side)], s.file());
}

bool EventTransferModel::known_not_to_open(Side side) const {
    const std::optional<NotOpened>& not_opened = not_opened_[index(side)];
    const std::string file = sides_[index(side)].file();
    return not_opened && not_opened->file == file && !not_opened->locked && !not_opened->look.changed(file);
}

std::string EventTransferModel::not_opened_advice(Side side) const {
    const std::optional<NotOpened>& not_opened = not_opened_[index(side)];
    const TransferSide& s = sides_[index(side)];
    if (!not_opened || not_opened->file != s.file()) return {};
    std::string text = std::string("The ") + side_word(side) + " side names the events database " + s.file() +
                       ", which did not open when it was chosen, so no table of it can be chosen";
    // The table chosen in another file, and the file whose tables the list shows.
    const std::string& chosen_in = table_chosen_in_[index(side)];
    const std::string& listed = views_[index(side)].tables_of;
    const bool table_named = s.chosen() && !chosen_in.empty() && !table_counts(side);
    if (table_named) text += ": the table " + s.db_table + " was chosen in " + chosen_in;
    if (!listed.empty() && !same_file_named(listed, s.file()))
        text += table_named && listed == chosen_in ? ", whose tables are listed"
                                                   : " (the tables listed are those of " + listed + ")";
    return text + ". Choose another events database in the side's list of databases, or choose " + s.db_name +
           " there again once " +
           (not_opened->locked ? "the other program holding it has ended." : "it has been put right.");
}

std::string EventTransferModel::table_not_of_file_text(Side side) const {
    const TransferSide& s = sides_[index(side)];
    if (const std::string advice = not_opened_advice(side); !advice.empty()) return advice;
    if (!s.chosen() || table_counts(side)) return {};
    const std::string& chosen_in = table_chosen_in_[index(side)];
    return std::string("The ") + side_word(side) + " side names the events database " + s.file() +
           ", and no table of it has been chosen: the table " + s.db_table + " was chosen in " +
           (chosen_in.empty() ? std::string("another file") : chosen_in) + ". Click one of the side's tables (the " +
           "list then shows those of " + s.db_name + ") and press the button again.";
}

void EventTransferModel::tell_no_table(Side side, const std::string& words) {
    const std::string why = table_not_of_file_text(side);
    tell("NO TABLE SELECTED", why.empty() ? words : words + "\n\n" + why);
}

bool EventTransferModel::check_tables(bool left, bool right) {
    const auto refused = [&](Side side, const char* words) {
        tell_no_table(side, words);
        return false;
    };
    if (left && !table_counts(Side::left)) return refused(Side::left, "You must select a table on the LEFT");
    if (right && !table_counts(Side::right)) return refused(Side::right, "You must select a table on the RIGHT");
    if (left && right && same_table(sides_[0], sides_[1])) {
        tell("IDENTICAL SOURCE AND DESTINATION TABLES!", "The source and destination tables cannot be the same.");
        return false;
    }
    return true;
}

bool EventTransferModel::event_chosen(Side side, const char* verb) {
    if (views_[index(side)].chosen_event >= 0) return true;
    tell("NO EVENT SELECTED", std::string("You must first select an event to ") + verb);
    return false;
}

TransferLine EventTransferModel::chosen_line(Side side) const {
    const SideView& v = views_[index(side)];
    return v.events[static_cast<std::size_t>(v.chosen_event)];
}

namespace {

// Said when the files, read back after an error, show the change made.
std::string made_despite_text(const TransferResult& result, const std::string& what) {
    return what + ", though the disk reported an error as it was finished: " + result.error_after_commit +
           "\nThe files were read back: the tables show the events where they are now.";
}

// Said when the files could not be read back after a failure.
std::string unknown_outcome_text(const TransferResult& result, const std::string& what) {
    return what + " failed: " + result.failure +
           "\nThe files could not be read back to tell what was done: look at both tables before you try again.";
}

}  // namespace

bool EventTransferModel::told_one(const TransferResult& result, const TransferLine& line, Side from,
                                  std::optional<Side> to) {
    const TransferSide& source = sides_[index(from)];
    // The source's file and table, and the destination's, follow the message that names them.
    const std::string source_named = "\n\nThe event " + line.text + " of " + table_of_side_text(source) + ".";
    const std::string destination_named =
        to ? "\n\nThe destination is " + table_of_side_text(sides_[index(*to)]) + "." : std::string();
    if (result.outcome == TransferOutcome::done && !result.error_after_commit.empty())
        tell(kProgramTitle, made_despite_text(result, "The event was transferred"));
    if (result.outcome == TransferOutcome::failed && result.outcome_unknown) {
        tell(kProgramTitle, unknown_outcome_text(result, "The transfer of the event"));
        return false;
    }
    switch (result.outcome) {
    case TransferOutcome::done: return true;
    case TransferOutcome::duplicate:
        tell(kProgramTitle, "Event:  " + line.text +
                                "\nwas not written to the destination table as it contains one with the identical name.");
        return true;
    case TransferOutcome::source_event:
    case TransferOutcome::source_changed: tell(kProgramTitle, "Error opening source event" + source_named); break;
    case TransferOutcome::source_table: tell(kProgramTitle, "Error opening source table" + source_named); break;
    case TransferOutcome::source_database:
        tell(kProgramTitle, not_opened_text("Error opening source database", result.failure) + source_named);
        break;
    case TransferOutcome::destination_table:
        tell(kProgramTitle, "Error opening destination table" + destination_named);
        break;
    case TransferOutcome::destination_database:
        tell(kProgramTitle, not_opened_text("Error opening destination database", result.failure) + destination_named);
        break;
    case TransferOutcome::failed:
    case TransferOutcome::cancelled:
        tell(kProgramTitle, "The event was not transferred: " + result.failure + "\nBoth tables are as they were.");
        break;
    }
    return false;
}

bool EventTransferModel::told_changed(const TransferResult& result, Side side, const char* verb, const char* done) {
    if (result.outcome != TransferOutcome::source_changed) return false;
    tell(kProgramTitle, changed_since_shown(sides_[index(side)].db_table,
                                            "The list now shows the table as it is: choose the event again to " +
                                                std::string(verb) + " it.",
                                            "Nothing has been " + std::string(done) + "."));
    fill_events(side);
    return true;
}

void EventTransferModel::copy_event(Side to) {
    const Side from = other_side(to);
    if (!check_tables(true, true) || !event_chosen(from, "copy")) return;
    const TransferLine line = chosen_line(from);
    const TransferResult result = transfer_.copy_event(sides_[index(from)], line, sides_[index(to)]);
    if (told_changed(result, from, "copy", "copied") || !told_one(result, line, from, to)) return;
    fill_events(Side::left);
    fill_events(Side::right);
}

void EventTransferModel::move_event(Side to) {
    const Side from = other_side(to);
    if (!check_tables(true, true) || !event_chosen(from, "move")) return;
    const TransferLine line = chosen_line(from);
    const TransferResult result = transfer_.move_event(sides_[index(from)], line, sides_[index(to)]);
    note_moved(result, to);
    if (told_changed(result, from, "move", "moved")) return;
    if (!told_one(result, line, from, to) && result.outcome != TransferOutcome::failed) return;
    fill_events(to);
    fill_events(from);
}

void EventTransferModel::delete_event(Side side) {
    if (!check_tables(side == Side::left, side == Side::right) || !event_chosen(side, "delete")) return;
    const TransferLine line = chosen_line(side);
    // The side's file is opened before the question: one that does not open is told, and
    // nothing is asked about it.
    std::string why;
    if (!transfer_.tables(sides_[index(side)], &why)) {
        TransferResult not_opened;
        not_opened.outcome = TransferOutcome::source_database;
        not_opened.failure = why;
        told_one(not_opened, line, side, std::nullopt);
        return;
    }
    if (messages_.show("DELETE SELECTED EVENT ?",
                       "Are you sure you want to delete the selected Event\n\n" + line.text + "\n\nfrom " +
                           table_of_side_text(sides_[index(side)]) + "?",
                       MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const TransferResult result = transfer_.delete_event(sides_[index(side)], line);
    if (told_changed(result, side, "delete", "deleted")) return;
    if (result.outcome == TransferOutcome::failed) {
        tell(kProgramTitle, result.outcome_unknown ? unknown_outcome_text(result, "Deleting the event")
                                                   : "Error deleting event\n" + result.failure);
        fill_events(side);
        return;
    }
    if (!told_one(result, line, side, std::nullopt)) return;
    fill_events(side);
}

bool EventTransferModel::tell_all(const TransferResult& result, const char* run) {
    const std::string name(run);
    if (result.outcome == TransferOutcome::done && !result.error_after_commit.empty())
        tell(kProgramTitle, made_despite_text(result, name + " was done"));
    if (result.outcome == TransferOutcome::failed && result.outcome_unknown) {
        tell(kProgramTitle, unknown_outcome_text(result, name));
        return false;
    }
    switch (result.outcome) {
    case TransferOutcome::done:
        if (result.kept_back == 0) return false;
        if (name == "MOVE ALL")
            tell(kProgramTitle, "MOVE ALL did not delete some source events where duplicate destination names already "
                                "existed (" + std::to_string(result.kept_back) + " left in the source table)");
        else
            tell(kProgramTitle, "COPY ALL did not copy " +
                                    counted(result.kept_back, "event whose name", "events whose names") +
                                    " the destination table holds already");
        return false;
    case TransferOutcome::source_database:
        tell(kProgramTitle, not_opened_text("Error source opening database", result.failure));
        return true;
    case TransferOutcome::source_table: tell(kProgramTitle, "Error source opening table"); return true;
    case TransferOutcome::destination_table: tell(kProgramTitle, "Error opening destination table"); return true;
    case TransferOutcome::destination_database:
        tell(kProgramTitle, not_opened_text("Error opening destination database", result.failure));
        return true;
    case TransferOutcome::cancelled:
        tell(kProgramTitle, name + " was cancelled: both tables are as they were.");
        return false;
    case TransferOutcome::source_event:
    case TransferOutcome::source_changed:
    case TransferOutcome::duplicate:
    case TransferOutcome::failed:
        tell(kProgramTitle, name + " stopped: " + result.failure + "\nNothing was transferred: both tables are as they were.");
        return false;
    }
    return false;
}

namespace {

// A whole-table run between its `begin` and `end`: the end comes before anything is told,
// also when the run ends with an error.
TransferResult between_begin_and_end(const AllEventsRun& run, const std::function<TransferResult()>& work) {
    if (run.begin) run.begin();
    struct Ending {
        const AllEventsRun& run;
        ~Ending() {
            if (run.end) run.end();
        }
    } ending{run};
    return work();
}

}  // namespace

void EventTransferModel::copy_all(Side to, const AllEventsRun& run) {
    if (!check_tables(true, true)) return;
    const Side from = other_side(to);
    const TransferResult result =
        between_begin_and_end(run, [&] { return transfer_.copy_all(sides_[index(from)], sides_[index(to)], run.step); });
    // A side that did not open stops the run: the source's list stays emptied, as the run
    // empties it before it opens the files, and the destination's stays as it was.
    if (tell_all(result, "COPY ALL")) {
        clear_events(from);
        return;
    }
    fill_events(to);
    fill_events(from);
}

void EventTransferModel::move_all(Side to, const AllEventsRun& run) {
    if (!check_tables(true, true)) return;
    const Side from = other_side(to);
    const TransferResult result =
        between_begin_and_end(run, [&] { return transfer_.move_all(sides_[index(from)], sides_[index(to)], run.step); });
    note_moved(result, to);
    if (tell_all(result, "MOVE ALL")) {
        clear_events(from);
        return;
    }
    fill_events(to);
    fill_events(from);
}

// The events a move took out of their table: a panel that holds one keeps its bookmark,
// and a save or a delete of it says where the event went instead of putting it back.
void EventTransferModel::note_moved(const TransferResult& result, Side to) {
    const TransferSide& destination = sides_[index(to)];
    const MovedEvent where{db::Database::resolve_path(destination.file()).value_or(destination.file()),
                           destination.db_table};
    for (const std::string& mark : result.deleted) moved_.emplace_back(mark, where);
}

void EventTransferModel::delete_all(Side side) {
    if (!check_tables(side == Side::left, side == Side::right)) return;
    const TransferSide& s = sides_[index(side)];
    if (messages_.show(kProgramTitle,
                       std::string("Are you sure you want to delete all the events in the ") + side_word(side) +
                           " hand table?\n\n" + table_to_delete_text(s.db_table, s.file()),
                       MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // Every event the table holds goes, whether or not the list shows it (a later opening
    // lists nothing until a table is chosen).
    const TransferResult result = transfer_.delete_all(sides_[index(side)]);
    switch (result.outcome) {
    case TransferOutcome::source_database:
        tell(kProgramTitle, not_opened_text("Error opening database", result.failure));
        return;
    case TransferOutcome::source_table: tell(kProgramTitle, "Error opening table"); return;
    case TransferOutcome::done:
        if (!result.error_after_commit.empty()) tell(kProgramTitle, made_despite_text(result, "The events were deleted"));
        break;
    default:
        tell(kProgramTitle, result.outcome_unknown ? unknown_outcome_text(result, "Deleting the events")
                                                   : "Error deleting event\n" + result.failure + "\nNo event was deleted.");
        break;
    }
    fill_events(side);
}

void EventTransferModel::delete_table(Side side) {
    TransferSide& s = sides_[index(side)];
    SideView& v = views_[index(side)];
    // The guard of SELECT's deletes: the active file by any path, or its path in other
    // capitals; a copy of it in another folder is another database.
    if (const ActiveFileMatch active = active_file_match(s.db_path, s.db_name, saved_.db_path, saved_.db_name);
        active != ActiveFileMatch::none) {
        tell("CANNOT DELETE THIS TABLE",
             active_file_refusal_text(active, Deleting::table, saved_.db_path, saved_.db_name, s.file()));
        return;
    }
    // Only a table chosen in the side's own file's list: a list kept from another file (the
    // side's did not open when chosen) deletes nothing, whatever either file holds now.
    if (v.chosen_table < 0 || !same_file_named(v.tables_of, s.file()) || !table_counts(side)) {
        tell_no_table(side, "You must first select a table to delete");
        return;
    }
    const std::string table = v.tables[static_cast<std::size_t>(v.chosen_table)];
    if (messages_.show("DELETE TABLE AND ITS EVENTS?",
                       "Are you sure you want to delete the selected table and all its events?\n\n" +
                           table_to_delete_text(table, s.file()),
                       MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const TransferSide deleted{s.db_path, s.db_name, table};
    const TransferResult result = transfer_.delete_table(s, table);
    if (result.outcome == TransferOutcome::source_database) {
        tell(kProgramTitle, not_opened_text("Error opening database", result.failure));
        return;
    }
    if (result.outcome == TransferOutcome::failed) tell(kProgramTitle, "The table could not be deleted: " + result.failure);
    // A side that showed the deleted table shows nothing now.
    for (Side each : {Side::left, Side::right}) {
        if (!same_table(sides_[index(each)], deleted)) continue;
        sides_[index(each)].db_table.clear();
        views_[index(each)].events.clear();
        views_[index(each)].chosen_event = -1;
    }
    fill_tables(side);
}

void EventTransferModel::leave() {
    transfer_.close();
    location_.db_name = saved_.db_name;
    location_.db_path = saved_.db_path;
    location_.db_table = saved_.db_table;
    location_.events_index = saved_.events_index;
    store_.open_events_database();
    if (!location_.db_table.empty()) store_.open_events_table();
    // The panels and the entry window keep the bookmarks of events deleted here: a save
    // of one is refused saying that the event was deleted, never made a record again.
    for (auto& [mark, where] : moved_) location_.moved_events[db::Bookmark::record_text(mark)] = std::move(where);
    moved_.clear();
}

}  // namespace velmorak
