/*
 * Turns the outcome of a reference data upgrade into the sentences shown to the user. An exception
 * is first reduced to a short reason, which the file's outcome then carries as text. The per-file
 * summary picks its wording by the action taken and, for a damaged or foreign file, adds advice on
 * what to do with it. The folder's summary joins those texts and ends with lines about backups and
 * leftovers of earlier runs. Nothing here touches the data files themselves: the texts depend on
 * fields that must be filled in beforehand.
 */
#include "data/reference_upgrade_internal.h"

#include "platform/db/disk_full.h"
#include "platform/db/lock_holder.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace velmorak {

// Why an upgrade step failed, in the words of the message: no room as the layer tells it (a
// full disk, a quota, the file-size limit), an input/output error or a refused write said as
// such, SQLite's own text otherwise.
std::string upgrade::plain_failure(const std::exception& error, const std::filesystem::path& file) {
    // Stays 0 unless the error is a std::system_error, so any other exception that is not SQLite's
    // ends in its own what() at the bottom.
    int code = 0;
    if (const auto* sqlite = dynamic_cast<const SqliteFailure*>(&error)) {
        // The low byte is SQLite's primary result code. Extended codes keep their detail in the
        // higher bits, so SQLITE_IOERR_WRITE (778) gives 778 & 0xff = 10, which is SQLITE_IOERR.
        switch (sqlite->code & 0xff) {
        // SQLITE_FULL by itself already means there was no room, so ENOSPC stands in when no more
        // exact errno was recorded.
        case SQLITE_FULL: return db::no_room_text(sqlite->no_room ? sqlite->no_room : ENOSPC);
        case SQLITE_IOERR:
            // A write that fails for lack of room can also surface as an I/O error; the recorded
            // errno tells the two apart.
            return sqlite->no_room ? db::no_room_text(sqlite->no_room) : "an input/output error of the disk";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: return "the file cannot be written";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            // The holder of the lock can only be looked up by path, so without one the message
            // stays general.
            return file.empty() ? "another program is using the file"
                                : "it is locked by " + db::lock_holder_text(file.string());
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return "the file is damaged";
        default: return error.what();
        }
    }
    // std::filesystem::filesystem_error derives from std::system_error, so failed file operations
    // are caught here too.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) code = system->code().value();
    if (db::is_no_room(code)) return db::no_room_text(code);
    if (code == EIO) return "an input/output error of the disk";
    if (code == EACCES || code == EPERM || code == EROFS) return "the file or its folder cannot be written";
    // Takes the message of the code alone; what() of the original error could also carry its
    // context, such as paths.
    if (code) return std::system_error(code, std::generic_category()).code().message();
    return error.what();
}

// Joins names as a sentence would: "a", "a and b", "a, b and c". An empty list gives an empty
// text.
std::string upgrade::names_listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

namespace {

// "option.mdb" -> "an option.mdb".
std::string with_article(const std::string& file) {
    // The space stands in for an empty name, since front() on an empty string is undefined; it
    // matches no vowel and so leads to "a ".
    const char first = file.empty() ? ' ' : upgrade::lower_char(file.front());
    return (std::string("aeiou").find(first) != std::string::npos ? "an " : "a ") + file;
}

}  // namespace

// The phrases are plural and lower case because they are set into the middle of a sentence, after
// "It still holds". The name is compared without regard to case, and a file not listed gets the
// general wording.
std::string user_entries_of(std::string_view file_name) {
    if (upgrade::iequals(file_name, "option.mdb")) return "your options, zodiacs, aspect sets and colour sets";
    if (upgrade::iequals(file_name, "place.mdb")) return "the places you added or corrected";
    if (upgrade::iequals(file_name, "stars.mdb")) return "the stars and fixed points you changed";
    return "your entries";
}

// Returns whole sentences without a leading space; the callers put the space before them.
std::string last_sound_copy_text(const std::string& backup_folder) {
    if (backup_folder.empty()) return "No backup folder of the data folder holds a sound copy of it.";
    return "The last sound copy of it is in the backup folder \"" + backup_folder +
           "\": copy that into the data folder instead to go on with your entries as they were then.";
}

// The meaning of `failure` depends on the action: for a copied, replaced or upgraded file it tells
// that saving the folder failed though the file itself is in place; for a file in the way it names
// what stands there; for the others that use it, it is the reason.
std::string FileUpgrade::summary() const {
    // Starts with a space so that it can follow "replaced" or "upgraded" directly. From 3 to 3 it
    // reads " to the delivered contents of version 3", from 2 to 3 " from version 2 to 3".
    const std::string versions = from_version == to_version
                                     ? " to the delivered contents of version " + std::to_string(to_version)
                                     : " from version " + std::to_string(from_version) + " to " + std::to_string(to_version);
    // The place file's rows are counted by place (its row and its zone row one place).
    const bool places = upgrade::iequals(file, "place.mdb");
    auto rows = [places](long n) {
        return std::to_string(n) + (places ? (n == 1 ? " place" : " places") : (n == 1 ? " row" : " rows"));
    };
    // There is no default: an action without a case of its own would run on into the text for an
    // upgraded file below.
    switch (action) {
    case Action::Current: return file + ": up to date (version " + std::to_string(from_version) + ")";
    case Action::Copied:
        return file + ": new (version " + std::to_string(to_version) + ")" +
               (failure.empty() ? "" : " (but saving the folder to the disk failed: " + failure + ")");
    case Action::Replaced:
        // A known damage replaces the version wording, leaving only the delivered version to be
        // named.
        return file + (damage.empty() ? ": replaced" + versions
                                      : ": damaged (" + damage + "); replaced by the delivered file of version " +
                                            std::to_string(to_version)) +
               (failure.empty() ? "" : " (but saving the folder to the disk failed: " + failure + ")") +
               (kept_in.empty() ? "" : ". The damaged file was kept as it was in \"" + kept_in + "\".");
    case Action::InTheWay:
        return file + ": not copied: " + failure + " stands where the file goes; it is left as it is";
    case Action::NeedsSetUp:
        return file + ": made by an earlier set-up; tools/prepare_data_folder.sh builds it again, keeping your entries";
    case Action::Damaged:
        return file + ": damaged (" + failure + ")" + (upgrade_due ? "; not upgraded, the file is as it was." : "; the file is as it was.") +
               unfit_advice();
    case Action::Foreign:
        return file + ": not " + with_article(file) + " of VELMORAK (" + failure + "); not upgraded, the file is as it was." +
               unfit_advice();
    case Action::Failed: return file + ": not upgraded (" + failure + "); the file is as it was";
    case Action::Upgraded: break;
    }
    std::string text = file + ": upgraded" + versions + ": ";
    if (rows_updated + rows_added + rows_removed + fields_added == 0) text += "no values changed";
    if (rows_updated) text += rows(rows_updated) + " updated";
    // Each part puts a comma before itself only if an earlier count was not zero. With 0 updated,
    // 3 added and 1 removed the text is "3 rows added, 1 row removed".
    if (rows_added) text += std::string(rows_updated ? ", " : "") + rows(rows_added) + " added";
    if (rows_removed) text += std::string(rows_updated + rows_added ? ", " : "") + rows(rows_removed) + " removed";
    if (fields_added)
        text += std::string(rows_updated + rows_added + rows_removed ? ", " : "") + std::to_string(fields_added) +
                (fields_added == 1 ? " new field" : " new fields");
    // Kept rows are not part of the sum tested above, so this can follow "no values changed".
    if (rows_kept) text += "; " + rows(rows_kept) + (rows_kept == 1 ? " keeps" : " keep") + " values you changed";
    if (rows_added_back_count) {
        text += "; of the delivered rows your file lacked, which may be rows you deleted, " +
                rows(rows_added_back_count) + (rows_added_back_count == 1 ? " was" : " were") + " added: ";
        for (std::size_t i = 0; i < rows_added_back.size(); ++i) text += (i ? "; " : "") + rows_added_back[i];
        // The list may name fewer rows than were counted. With 12 counted and 10 named, the text
        // ends in "; and 2 more".
        if (rows_added_back_count > static_cast<long>(rows_added_back.size()))
            text += "; and " + std::to_string(rows_added_back_count - static_cast<long>(rows_added_back.size())) + " more";
    }
    if (!text_was.empty()) text += "; its text, stored as " + text_was + ", is now UTF-8";
    if (!failure.empty()) text += " (but saving the folder to the disk failed: " + failure + ")";
    return text;
}

// A kept copy takes precedence over a recorded failure to make one; with neither, nothing is said.
// The leading space lets the result be appended to a finished sentence.
std::string kept_copy_text(const std::string& kept_in, const std::string& copy_failure) {
    if (!kept_in.empty()) return " A copy of it as it is was kept in \"" + kept_in + "\".";
    if (!copy_failure.empty()) return " No copy of it could be made (" + copy_failure + ").";
    return {};
}

// Advice is given by whether the user's work could be lost: a file without a rule gets none, one
// that nobody edits only the reason it was not replaced, and one the user edits is called
// deletable only when it is known to hold nothing.
std::string FileUpgrade::unfit_advice() const {
    const ReferenceFileRule* rule = reference_file_rule(file);
    if (!rule) return {};
    // A delivered file nobody edits is replaced only once a copy of it is kept.
    if (!rule->users_edit)
        return copy_failure.empty() ? std::string()
                                    : " It is not replaced by the delivered file while no copy of it can be kept (" +
                                          copy_failure + ").";
    if (holds_nothing)
        return " It holds nothing: no entry of yours is in it." + kept_copy_text(kept_in, copy_failure) +
               " Delete it, or move it out of the data folder: the set-up (./run.sh) then makes a new " + file +
               " as delivered. " + last_sound_copy_text(last_sound_copy);
    // Only for a damaged file is it stated that entries are there; for a foreign one it is merely
    // possible.
    std::string text = action == Action::Damaged ? " It still holds " + user_entries_of(file) + ": do not delete it."
                                                 : " It may hold entries of yours: do not delete it.";
    text += kept_copy_text(kept_in, copy_failure);
    text += " Move it out of the data folder (keep it): the set-up (./run.sh) then makes a new " + file +
            " as delivered, without your entries. " + last_sound_copy_text(last_sound_copy);
    return text;
}

// A file that was copied, replaced or upgraded does not count as failed, even when `failure` holds
// the text about saving the folder.
bool FileUpgrade::failed() const {
    return action == Action::NeedsSetUp || action == Action::Damaged || action == Action::Foreign ||
           action == Action::Failed || action == Action::InTheWay;
}

// Such a file also counts as failed(); this tells apart the damage that held up no upgrade.
bool FileUpgrade::damaged_only() const { return action == Action::Damaged && !upgrade_due; }

bool FolderUpgrade::anything_to_say() const {
    return !earlier_backup_folder.empty() || !upgraded_earlier.empty() || !removed_unfinished.empty() ||
           !finished_earlier.empty() || !unmarked_unfinished.empty() || !removed_working_files.empty() ||
           backup_record_of_another_form || !journals_met.empty() || !folder_not_on_disk.empty() ||
           std::any_of(files.begin(), files.end(), [](const FileUpgrade& f) { return f.action != FileUpgrade::Action::Current; });
}

std::string FolderUpgrade::summary() const {
    std::string text;
    // Files already up to date are left out, so a folder with nothing to report gives an empty
    // text here.
    for (const FileUpgrade& f : files)
        if (f.action != FileUpgrade::Action::Current) text += f.summary() + "\n";
    return text + closing_lines();
}

// Each sentence ends in its own line break, so the result can be appended to the file lines or
// stand alone, and is empty when nothing applies.
std::string FolderUpgrade::closing_lines() const {
    std::string text;
    if (!upgraded_earlier.empty()) {
        text += "An upgrade that was stopped part-way had already upgraded " + upgrade::names_listed(upgraded_earlier) +
                ".\n";
    }
    if (!backup_folder.empty())
        text += "The files as they were are kept in \"" + backup_folder.filename().string() + "\".\n";
    if (!earlier_backup_folder.empty())
        text += "An earlier upgrade that was stopped part-way kept the files as they were then in \"" +
                earlier_backup_folder.filename().string() + "\".\n";
    for (const std::string& folder : removed_unfinished)
        text += "The unfinished folder \"" + folder + "\" of an earlier backup that was stopped part-way was removed.\n";
    for (const std::string& folder : finished_earlier)
        text += "The backup folder \"" + folder + "\" of an earlier backup that was stopped as it ended holds every copy; it is kept.\n";
    for (const std::string& folder : unmarked_unfinished)
        text += "The folder \"" + folder + "\", named as a backup under way, holds copies of data files alone: a backup "
                "stopped as it ended may have left it. It is left as it is; look at it, and delete or rename it.\n";
    if (!removed_working_files.empty()) {
        text += "The working files of an earlier upgrade that was stopped part-way were removed: ";
        // The separator closes one quotation and opens the next; the last one is closed after the
        // loop, giving "a", "b".
        for (std::size_t i = 0; i < removed_working_files.size(); ++i)
            text += (i == 0 ? "\"" : "\", \"") + removed_working_files[i];
        text += "\".\n";
    }
    if (backup_record_of_another_form)
        text += "\"" + std::string(kUpgradeBackupRecord) +
                "\" in the data folder is not the record VELMORAK keeps of an upgrade's backup; it is left as it is. "
                "Move or rename it: VELMORAK keeps that record there while it upgrades the files you edit.\n";
    // These entries are already worded as full lines and are passed on unchanged.
    for (const std::string& met : journals_met) text += met + "\n";
    for (const std::string& line : folder_not_on_disk) text += line + "\n";
    return text;
}

}  // namespace velmorak
