#include "windows/events/event_transfer_model.h"

#include "data/event_store_internal.h"
#include "data/event_tables.h"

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

}  // namespace

void EventTransferModel::tell(const std::string& title, const std::string& text) {
    messages_.show(title, text, MessageIcon::Information, MessageButtons::Ok);
}

std::string EventTransferModel::open() {
    views_ = {};
    std::string folder = location_.db_path;
    while (folder.size() > 1 && folder.back() == kFolderSeparator) folder.pop_back();
    return folder;
}

void EventTransferModel::choose_database(Side side, const std::string& folder, const std::string& file) {
    TransferSide& s = sides_[index(side)];
    s.db_path = folder.ends_with(kFolderSeparator) ? folder : folder + kFolderSeparator;
    if (file.empty()) return;
    // The side names the file chosen, whether or not it opens: one that does not open leaves
    // the table list and the side's table name as they were, and every button opens the
    // side's file checked whole and refuses it, naming it, so nothing of it is taken.
    s.db_name = file;
    fill_tables(side);
}

void EventTransferModel::fill_tables(Side side) {
    SideView& v = views_[index(side)];
    std::string why;
    const auto tables = transfer_.tables(sides_[index(side)], &why);
    // A file that does not open (gone, damaged, or another program's lock on it) leaves the
    // table list as it was; every button opens the side's file and refuses it in turn.
    if (!tables) {
        tell(kProgramTitle, not_opened_text("Error opening database", why));
        return;
    }
    v.tables = *tables;
    v.chosen_table = -1;
}

void EventTransferModel::clear_events(Side side) {
    SideView& v = views_[index(side)];
    v.events.clear();
    v.chosen_event = -1;
    // An empty list shows no table, as on a later opening.
    v.listed = {};
}

void EventTransferModel::choose_table(Side side, int line) {
    SideView& v = views_[index(side)];
    v.chosen_table = line >= 0 && line < static_cast<int>(v.tables.size()) ? line : -1;
    sides_[index(side)].db_table = v.chosen_table >= 0 ? v.tables[static_cast<std::size_t>(line)] : std::string();
    fill_events(side);
}

void EventTransferModel::choose_event(Side side, int line) {
    SideView& v = views_[index(side)];
    v.chosen_event = line >= 0 && line < static_cast<int>(v.events.size()) ? line : -1;
}

TransferOutcome EventTransferModel::fill_events(Side side) {
    SideView& v = views_[index(side)];
    v.events.clear();
    v.chosen_event = -1;
    const TransferSide& s = sides_[index(side)];
    v.listed = s;
    if (s.db_table.empty()) return TransferOutcome::source_table;
    try {
        SideEvents listed = transfer_.events(s);
        // A file that does not open lists no events.
        if (listed.outcome == TransferOutcome::source_database)
            tell(kProgramTitle, not_opened_text("Error opening database", listed.failure));
        else if (listed.outcome == TransferOutcome::source_table) tell(kProgramTitle, "Error opening table");
        v.events = std::move(listed.lines);
        return listed.outcome;
    } catch (const RuntimeError&) {
        tell("TABLE CORRUPT", "The selected table is corrupt");
        return TransferOutcome::failed;
    }
}

bool EventTransferModel::check_tables(bool left, bool right) {
    if (left && !sides_[0].chosen()) {
        tell("NO TABLE SELECTED", "You must select a table on the LEFT");
        return false;
    }
    if (right && !sides_[1].chosen()) {
        tell("NO TABLE SELECTED", "You must select a table on the RIGHT");
        return false;
    }
    if (left && right && same_table(sides_[0], sides_[1])) {
        tell("IDENTICAL SOURCE AND DESTINATION TABLES!", "The source and destination tables cannot be the same.");
        return false;
    }
    return true;
}

bool EventTransferModel::lists_sides_table(Side side) const {
    const TransferSide& listed = views_[index(side)].listed;
    return !listed.chosen() || same_table(listed, sides_[index(side)]);
}

bool EventTransferModel::event_chosen(Side side, const char* verb) {
    if (views_[index(side)].chosen_event >= 0) return true;
    tell("NO EVENT SELECTED", std::string("You must first select an event to ") + verb);
    return false;
}

TransferLine EventTransferModel::chosen_line(Side side) const {
    const SideView& v = views_[index(side)];
    const TransferLine& line = v.events[static_cast<std::size_t>(v.chosen_event)];
    // A line of another file's table names its event: the side's table is searched for it.
    if (!lists_sides_table(side)) return TransferLine{line.text, {}};
    return line;
}

namespace {

// "1 event", "3 events".
std::string events_text(std::size_t count) {
    return count == 1 ? std::string("1 event") : std::to_string(count) + " events";
}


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
            tell(kProgramTitle, "COPY ALL did not copy " + std::to_string(result.kept_back) +
                                    " events whose names the destination table holds already");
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

bool EventTransferModel::delete_all_refused(Side side) {
    if (lists_sides_table(side)) return false;
    const TransferSide listed = views_[index(side)].listed;
    const TransferSide& now = sides_[index(side)];
    // A file that does not open is refused as DELETE ALL refuses it once asked, with nothing
    // asked: it is not opened again (another program's lock is waited for a while each time).
    std::string why;
    if (!transfer_.tables(now, &why)) {
        tell(kProgramTitle, not_opened_text("Error opening database", why));
        return true;
    }
    // The file by its name, or by its folder too where both files have one name.
    const bool one_name = listed.db_name == now.db_name;
    const std::string now_file = one_name ? now.file() : now.db_name;
    const std::string refused = "The list showed the events of the table " + listed.db_table + " of " +
                                (one_name ? listed.file() : listed.db_name) + ", so none has been deleted. ";
    const TransferOutcome read = fill_events(side);
    const std::size_t count = views_[index(side)].events.size();
    switch (read) {
    case TransferOutcome::done:
        tell(kProgramTitle, refused + "It now shows the table " + now.db_table + " of " + now_file +
                                (count == 0 ? std::string(", which holds no events.")
                                            : " (" + events_text(count) + "): press DELETE ALL again to delete " +
                                                  (count == 1 ? "it." : "them.")));
        break;
    case TransferOutcome::source_table:
        tell(kProgramTitle, refused + now_file + " has no table " + now.db_table + ": choose one of its tables.");
        break;
    case TransferOutcome::source_database:
        tell(kProgramTitle, refused + now_file + " could not be opened.");
        break;
    default:
        tell(kProgramTitle, refused + "The table " + now.db_table + " of " + now_file + " could not be read.");
        break;
    }
    return true;
}

void EventTransferModel::delete_all(Side side) {
    if (!check_tables(side == Side::left, side == Side::right) || delete_all_refused(side)) return;
    if (messages_.show(kProgramTitle,
                       std::string("Are you sure you want to delete all the events in the ") + side_word(side) +
                           " hand table?",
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
    if (is_active_database(s.db_path, s.db_name, saved_.db_path, saved_.db_name)) {
        tell("CANNOT DELETE THIS TABLE", "You cannot delete a table from the active database");
        return;
    }
    if (v.chosen_table < 0) {
        tell("NO TABLE SELECTED", "You must first select a table to delete");
        return;
    }
    if (messages_.show("DELETE TABLE AND ITS EVENTS?", "Are you sure you want to delete the selected table and all its events?",
                       MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const std::string table = v.tables[static_cast<std::size_t>(v.chosen_table)];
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
